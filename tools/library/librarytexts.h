#pragma once

// The text stores of the starter library: language extensions and scripts, each read from a
// readable AngelScript file whose opening "//!" lines give the record's fields, and written in
// the store's file format; and the builder document of the pavilion, made of the Floor and Block
// component scripts.
//
// A source file begins with its fields, one per line, then the code, which is stored as it
// stands:
//   //! name: On
//   //! uuid: {a8e3a887-6754-4525-8153-15d2140fc4d6}
//   //! type: Noun...Noun
//   //! class: NLPExtension_On
//   //! phrases: on :: on top of
//   //! version: 01.000
//   //! description: Places one noun on top of another.
// A field's text may go on over further "//!" lines indented by two spaces or more. Extensions
// need name, uuid, type (as the language editor names the types), class, phrases (separated by
// "::"), version and description; scripts the same without phrases, and class only when their
// type has one (an Include has none). The code must declare the class it names.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Library {

struct StoreRecord
{
    QString file; // the source file, for messages
    QString name;
    QString uuid;
    int type = 0;
    QString className;
    QStringList phrases;
    QString version;
    QString description;
    QString code;
};

enum class Store { Extensions, Scripts };

// Reads every "*.as" file of folder, in name order. False, with the reason in *error, when a
// file cannot be read, a field is missing, unknown or malformed, or two records share a uuid.
bool readRecords(Store store, const QString &folder, QList<StoreRecord> *records, QString *error);

// The record's file as the language extension engine and the script engine store them.
QByteArray extensionFile(const StoreRecord &record);
QByteArray scriptFile(const StoreRecord &record);

// The pavilion's builder document: a Floor with a Block standing at each of two opposite edges,
// the left one as high as the variable "height". floor and block are the component scripts.
QString pavilionDocument(const StoreRecord &floor, const StoreRecord &block);

} // namespace Library
