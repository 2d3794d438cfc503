// Filled by the languageeditor_extensions_test.cpp work.
