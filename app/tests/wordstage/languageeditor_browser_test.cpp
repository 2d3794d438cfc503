// Filled by the languageeditor_browser_test.cpp work.
