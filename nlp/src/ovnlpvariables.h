#pragma once

// The vocabulary of template variables: the keys of a variable attribute of an adjective (an
// attribute of type LTAttribute::Variable), the variable type codes in the order the attribute
// editor offers them, the suffixes of the entries a randomly chosen material adds to a noun's
// variable map, and the graph aux data keys under which an object's variables record is saved.
// The parser fills the variables (ovnlp_variables.cpp); the adjective search writes
// "variableValue" and "variableMaterialName"; the change of an object's template reads the record.

#include <QString>

namespace OVNLPVariables {

// "variableType": what a variable holds and where its value comes from. Stored in template files
// as these integers; any other code stores nothing.
enum Type {
    // "variableBooleanValue".
    FixedBoolean = 0,
    // "variableValue" as an integer, or a random integer between the integer bounds.
    LanguageInteger = 1,
    // "variableValue" as a float, or a random float between the float bounds.
    LanguageFloat = 2,
    // "variableMaterialName", or a material template chosen at random by tags.
    Material = 3,
    // "variableFixedIntegerValue".
    FixedInteger = 4,
    // "variableValue": the id of the noun the text named.
    NounId = 5,
    // "variableValue" as a text.
    LanguageText = 6,
};

// Keys of a variable attribute. A key the attribute lacks reads as false, 0, 0.0 or empty text.
inline const QString TypeKey = QStringLiteral("variableType");
inline const QString NameKey = QStringLiteral("variableName");
inline const QString BooleanValueKey = QStringLiteral("variableBooleanValue");
inline const QString ValueKey = QStringLiteral("variableValue");
inline const QString FixedIntegerValueKey = QStringLiteral("variableFixedIntegerValue");
inline const QString IntGenerateRandomKey = QStringLiteral("variableIntGenerateRandomValue");
inline const QString IntMinimumKey = QStringLiteral("variableIntMinimumValue");
inline const QString IntMaximumKey = QStringLiteral("variableIntMaximumValue");
inline const QString FloatGenerateRandomKey = QStringLiteral("variableFloatGenerateRandomValue");
inline const QString FloatMinimumKey = QStringLiteral("variableFloatMinimumValue");
inline const QString FloatMaximumKey = QStringLiteral("variableFloatMaximumValue");
inline const QString MaterialNameKey = QStringLiteral("variableMaterialName");
inline const QString MaterialChooseRandomKey = QStringLiteral("variableMaterialChooseRandom");
inline const QString MaterialRandomTagsKey = QStringLiteral("variableMaterialRandomTags");

// A material variable chosen at random also holds, under its name followed by these suffixes,
// the chosen template's uuid and the names of the chosen adjectives joined by
// AdjectiveSeparator (only when there are any).
inline const QString UuidSuffix = QStringLiteral("Uuid");
inline const QString AdjectivesSuffix = QStringLiteral("Adjectives");

// The variables record: "key=value" items joined by ItemSeparator, in key order. An adjective of
// the noun without a variable attribute is an item whose value is PlainAdjectiveValue.
inline const QString ItemSeparator = QStringLiteral("::");
inline const QString KeyValueSeparator = QStringLiteral("=");
inline const QString AdjectiveSeparator = QStringLiteral("::");
inline const QString PlainAdjectiveValue = QStringLiteral("adjective");

// Graph aux data keys of the record: an object the parse created, an existing object that a
// noun stands for.
inline const QString RecordKey = QStringLiteral("variables");
inline const QString IncrementalRecordKey = QStringLiteral("incrementalVariables");

} // namespace OVNLPVariables
