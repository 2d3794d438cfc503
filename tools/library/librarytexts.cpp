// Reading the extension and script sources (librarytexts.h describes their fields), writing the
// store files, and the pavilion's builder document.

#include "librarytexts.h"

#include "librarycatalogue.h"

#include "ltu_params_xml.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

namespace Library {

namespace {

// Only an unbroken run of these lines at the very start of a source counts as fields; the first
// line without the prefix ends the run, and a later one stays in the code.
const QString FieldPrefix = QStringLiteral("//!");

// The type names of the language editor and the script engine, by type number.
const QStringList ExtensionTypes {QStringLiteral("Noun...Noun"), QStringLiteral("Length Unit"),
    QStringLiteral("Distribution"), QStringLiteral("Noun Modifier"), QStringLiteral("Direction"),
    QStringLiteral("Interface"), QStringLiteral("Tools")};
// The position in the list is the number stored as the record's type, so reordering or inserting a
// name changes what existing numbers mean. IncludeType below must stay the position of "Include".
const QStringList ScriptTypes {QStringLiteral("Generic"), QStringLiteral("Tool"),
    QStringLiteral("Include"), QStringLiteral("Component")};
const int IncludeType = 2;

QString encoded(const QString &text)
{
    return VAZevir::toBase64(text);
}

// The fields of the source's opening "//!" lines, and the code after them; false with the reason
// when a line is no field.
bool splitSource(const QString &text, QMap<QString, QString> *fields, QString *code, QString *error)
{
    // One space, a lower-case name, a colon, then the text, which may be empty: "//! name: On"
    // gives "name" and "On".
    static const QRegularExpression fieldLine(QStringLiteral("^//! ([a-z]+): ?(.*)$"));
    // At least two spaces must follow the prefix here, while a field line has one space and then a
    // letter, so no line can match both forms.
    static const QRegularExpression continuation(QStringLiteral("^//!   *(\\S.*)$"));
    int position = 0;
    QString last;
    while (text.midRef(position).startsWith(FieldPrefix)) {
        int end = text.indexOf(QLatin1Char('\n'), position);
        // The last line may lack a newline. Position then ends one past the text, where midRef()
        // and mid() give nothing, so the loop stops and the code is empty.
        if (end < 0)
            end = text.size();
        const QString line = text.mid(position, end - position);
        position = end + 1;
        const QRegularExpressionMatch more = continuation.match(line);
        const QRegularExpressionMatch field = fieldLine.match(line);
        if (field.hasMatch()) {
            last = field.captured(1);
            // Checked before the insert, because QMap::insert() would silently replace the first
            // value.
            if (fields->contains(last)) {
                *error = QStringLiteral("the field %1 is given twice").arg(last);
                return false;
            }
            fields->insert(last, field.captured(2).trimmed());
        } else if (more.hasMatch() && !last.isEmpty()) {
            (*fields)[last] += QLatin1Char(' ') + more.captured(1).trimmed();
        } else {
            *error = QStringLiteral("\"%1\" is no field").arg(line);
            // Reached by a bare "//!" line too, and by a continuation that comes before the first
            // field.
            return false;
        }
    }
    *code = text.mid(position);
    return true;
}

bool isBracedUuid(const QString &text)
{
    // Accepting lower case only gives each uuid a single spelling, so readRecords can find
    // duplicates by comparing plain text.
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    return form.match(text).hasMatch();
}

// Fills the record first and checks it afterwards, so after a failure the record may be partly
// filled and must not be used. The checks run in order and only the first problem is reported.
bool readRecord(Store store, const QString &path, StoreRecord *record, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QMap<QString, QString> fields;
    if (!splitSource(QString::fromUtf8(file.readAll()), &fields, &record->code, error))
        return false;

    // The names a source may use. "phrases" joins them for extensions only, so a script that gives
    // phrases is refused as having an unknown field.
    QStringList known {QStringLiteral("name"), QStringLiteral("uuid"), QStringLiteral("type"),
        QStringLiteral("class"), QStringLiteral("version"), QStringLiteral("description")};
    if (store == Store::Extensions)
        known.append(QStringLiteral("phrases"));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!known.contains(it.key())) {
            *error = QStringLiteral("the field %1 is not one of %2")
                         .arg(it.key(), known.join(QStringLiteral(", ")));
            return false;
        }
    }
    record->file = path;
    // A field that was left out reads as an empty string here, so the checks below treat missing
    // and empty alike.
    record->name = fields.value(QStringLiteral("name"));
    record->uuid = fields.value(QStringLiteral("uuid"));
    record->className = fields.value(QStringLiteral("class"));
    record->version = fields.value(QStringLiteral("version"));
    record->description = fields.value(QStringLiteral("description"));
    const QStringList &types = store == Store::Extensions ? ExtensionTypes : ScriptTypes;
    // The match is exact, including case, and gives -1 for a missing or unknown name. "Include" is
    // 2 for a script but -1 for an extension.
    record->type = types.indexOf(fields.value(QStringLiteral("type")));
    // "on :: on top of" becomes the two phrases "on" and "on top of". Without the field the list
    // stays empty, which is refused further down for extensions.
    for (const QString &phrase :
        fields.value(QStringLiteral("phrases")).split(QStringLiteral("::"), Qt::SkipEmptyParts))
        record->phrases.append(phrase.trimmed());

    if (record->name.isEmpty() || record->version.isEmpty() || record->description.isEmpty()) {
        *error = QStringLiteral("name, version and description are needed");
        return false;
    }
    if (!isBracedUuid(record->uuid)) {
        *error = QStringLiteral("the uuid is no braced lower-case uuid");
        return false;
    }
    if (record->type < 0) {
        *error = QStringLiteral("the type is not one of %1").arg(types.join(QStringLiteral(", ")));
        return false;
    }
    if (store == Store::Extensions && record->phrases.isEmpty()) {
        *error = QStringLiteral("an extension needs its phrases");
        return false;
    }
    // The store has to be tested as well as the number: type 2 is "Include" among scripts but
    // "Distribution" among extensions, and that one does need a class.
    const bool needsClass = store == Store::Extensions || record->type != IncludeType;
    // True when the need for a class and its presence disagree, so it catches both a missing class
    // and an include that names one.
    if (needsClass != !record->className.isEmpty()) {
        *error = needsClass ? QStringLiteral("the class is missing")
                            : QStringLiteral("an include has no class");
        return false;
    }
    // The word boundaries keep a longer name from passing: "class Blocks" does not declare
    // "Block".
    if (needsClass
        && !record->code.contains(
            QRegularExpression(QStringLiteral("\\bclass %1\\b").arg(record->className)))) {
        *error = QStringLiteral("the code declares no class %1").arg(record->className);
        return false;
    }
    return true;
}

// An empty root element carrying the attributes in the order given, after the document type, as
// the stores' writers lay it out.
QByteArray storeDocument(const QString &type, const QList<QPair<QString, QString>> &attributes)
{
    // The attributes come as a list of pairs, not a map, because their order in the file is the
    // order given. The writer escapes the values itself.
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeDTD(QStringLiteral("<!DOCTYPE ") + type + QLatin1Char('>'));
    writer.writeStartElement(type);
    for (const auto &attribute : attributes)
        writer.writeAttribute(attribute.first, attribute.second);
    writer.writeEndElement();
    writer.writeEndDocument();
    // With auto-formatting the writer may put a newline before the document type; the stored file
    // has to begin with the document type itself.
    if (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    return bytes;
}

QString attributes(const QList<QPair<QString, QString>> &pairs)
{
    // Values are placed between the quotes unescaped, so callers must pass text that needs no
    // escaping. Giving both arguments to one arg() call keeps a "%2" inside a name from being
    // replaced.
    QStringList texts;
    for (const auto &pair : pairs)
        texts.append(QStringLiteral("%1=\"%2\"").arg(pair.first, pair.second));
    return texts.join(QLatin1Char(' '));
}

// One component of the builder document: the component script, its name, the side of its parent
// it stands at in x (0 minimum, 1 middle, 2 maximum), its children and attribute bindings to
// variables.
QString component(const StoreRecord &script, const QString &name, int xMode,
    const QStringList &children = QStringList(),
    const QList<QPair<QString, QString>> &bindings = {})
{
    // materialPath0 is what ties a component to its material: a script named "Floor" gives
    // "floor.main.0", the group, subGroup and subGroupId that material() writes.
    QList<QPair<QString, QString>> pairs {{QStringLiteral("uuid"), script.uuid},
        {QStringLiteral("className"), encoded(script.className)},
        {QStringLiteral("name"), encoded(name)}, {QStringLiteral("active"), QStringLiteral("1")},
        {QStringLiteral("activeVariableBinding"), encoded(QString())},
        {QStringLiteral("relXPosMode"), QString::number(xMode)},
        {QStringLiteral("relYPosMode"), QStringLiteral("1")},
        {QStringLiteral("relZPosMode"), QStringLiteral("0")},
        {QStringLiteral("relXPosOffset"), encoded(QString())},
        {QStringLiteral("relYPosOffset"), encoded(QString())},
        {QStringLiteral("relZPosOffset"), encoded(QString())},
        {QStringLiteral("rotationX"), QStringLiteral("0")},
        {QStringLiteral("rotationY"), QStringLiteral("0")},
        {QStringLiteral("rotationZ"), QStringLiteral("0")},
        {QStringLiteral("placementFaceName"), encoded(QStringLiteral("front"))},
        {QStringLiteral("materialPath0"), script.name.toLower() + QStringLiteral(".main.0")},
        {QStringLiteral("materialAreas0"), QStringLiteral("all")}};
    // Each binding becomes three attributes sharing a number from 0. The pair "high", "height"
    // gives bindingAttribute0="high", bindingType0="1" and bindingValue0="height".
    for (int i = 0; i < bindings.size(); ++i) {
        pairs.append({QStringLiteral("bindingAttribute%1").arg(i), bindings.at(i).first});
        pairs.append({QStringLiteral("bindingType%1").arg(i), QStringLiteral("1")});
        pairs.append({QStringLiteral("bindingValue%1").arg(i), bindings.at(i).second});
    }
    const QStringList areas {
        QStringLiteral("Default"), QStringLiteral("Inside"), QStringLiteral("Outside")};
    for (int i = 0; i < areas.size(); ++i) {
        pairs.append({QStringLiteral("areaNameAlias%1").arg(i), areas.at(i)});
        pairs.append({QStringLiteral("areaNameAliasValue%1").arg(i), QString()});
    }
    // Children are finished Component elements and go inside this one, so they must be built
    // before their parent.
    return QStringLiteral("<Component %1>%2</Component>")
        .arg(attributes(pairs), children.join(QString()));
}

// The material of a group of components: its material template and keywords.
QString material(const QString &group, const QString &uuid, const QString &keywords)
{
    // The group must be the lower-case name of the component script, or no materialPath0 from
    // component() will match it.
    return QStringLiteral("<Material %1/>")
        .arg(attributes(
            {{QStringLiteral("group"), group}, {QStringLiteral("subGroup"), QStringLiteral("main")},
                {QStringLiteral("subGroupId"), QStringLiteral("0")},
                {QStringLiteral("materialUuid"), uuid},
                {QStringLiteral("materialDefaultAdjectives"), encoded(QString())},
                {QStringLiteral("materialAdjective"), encoded(QString())},
                {QStringLiteral("materialWDSGKeywords"), encoded(keywords)}}));
}

} // namespace

// Appends to records without clearing it. After a failure it still holds the records read before
// the bad file.
bool readRecords(Store store, const QString &folder, QList<StoreRecord> *records, QString *error)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.as")}, QDir::Files, QDir::Name);
    // A folder that does not exist also lists no names and ends here.
    if (names.isEmpty()) {
        *error = QStringLiteral("%1 holds no .as file").arg(folder);
        return false;
    }
    // Covers this call only; a uuid shared between an extension folder and a script folder is not
    // noticed.
    QSet<QString> uuids;
    for (const QString &name : names) {
        // A new record for each file, since readRecord appends to phrases and would otherwise add
        // to those of the file before.
        StoreRecord record;
        QString reason;
        if (!readRecord(store, dir.filePath(name), &record, &reason)) {
            *error = dir.filePath(name) + QStringLiteral(": ") + reason;
            return false;
        }
        if (uuids.contains(record.uuid)) {
            *error
                = dir.filePath(name) + QStringLiteral(": another file has the uuid ") + record.uuid;
            return false;
        }
        uuids.insert(record.uuid);
        records->append(record);
    }
    return true;
}

// The phrases are joined again without the spaces of the source, so "on :: on top of" is stored as
// "on::on top of". The type stays a plain decimal number.
QByteArray extensionFile(const StoreRecord &record)
{
    // The fields the extension engine writes, in its order; the uuid is the file's name.
    return storeDocument(QStringLiteral("NLPExtension"),
        {{QStringLiteral("name"), encoded(record.name)},
            {QStringLiteral("className"), encoded(record.className)},
            {QStringLiteral("version"), encoded(record.version)},
            {QStringLiteral("type"), QString::number(record.type)},
            {QStringLiteral("description"), encoded(record.description)},
            {QStringLiteral("supportedLanguage"),
                encoded(record.phrases.join(QStringLiteral("::")))},
            {QStringLiteral("code"), encoded(record.code)}});
}

// Unlike an extension's file, this one carries the uuid inside. An include has no class, so its
// className is written as an empty value.
QByteArray scriptFile(const StoreRecord &record)
{
    // As the script engine writes it: the empty text as an empty value.
    const auto text
        = [](const QString &value) { return value.isEmpty() ? QString() : encoded(value); };
    return storeDocument(QStringLiteral("OVScript"),
        {{QStringLiteral("name"), text(record.name)},
            {QStringLiteral("className"), text(record.className)},
            {QStringLiteral("version"), text(record.version)},
            {QStringLiteral("type"), QString::number(record.type)},
            {QStringLiteral("description"), text(record.description)},
            {QStringLiteral("code"), text(record.code)},
            {QStringLiteral("uuid"), text(record.uuid)}});
}

// Works from the inside out: the blocks, then the floor that contains them, then the code and
// variable elements, and last the frame around them all.
QString pavilionDocument(const StoreRecord &floor, const StoreRecord &block)
{
    // The default material for the floor, wood for the blocks.
    const QString defaultMaterial = QLatin1String(DefaultMaterialUuid);
    const QString woodMaterial = QLatin1String(WoodMaterialUuid);
    const QStringList blocks {
        component(block, QStringLiteral("Left Block"), 0, {},
            {{QStringLiteral("high"), QStringLiteral("height")}}),
        component(block, QStringLiteral("Right Block"), 2),
    };
    const QString base = component(floor, QStringLiteral("Base Area"), 1, blocks);
    QString codes;
    // Each script's code is written once, though two components use the block; components refer to
    // their script by uuid.
    for (const StoreRecord *script : {&floor, &block}) {
        codes += QStringLiteral("<Code %1/>")
                     .arg(attributes({{QStringLiteral("uuid"), script->uuid},
                         {QStringLiteral("className"), encoded(script->className)},
                         {QStringLiteral("code"), encoded(script->code)}}));
    }
    // The name must remain the one the left block's "high" is bound to. The right block has no
    // binding, so this variable does not affect it.
    const QString variables
        = QStringLiteral("<Variable name=\"%1\" value=\"%2\"/>")
              .arg(encoded(QStringLiteral("height")), encoded(QStringLiteral("1 meter")));
    // All five parts go into a single arg() call, which does not search inserted text for further
    // markers as chained calls would.
    return QStringLiteral("<!DOCTYPE LathmereBuilder>\n<Builder><Components>%1</Components>"
                          "<Materials>%2%3</Materials><Variables>%4</Variables>"
                          "<ComponentCodes>%5</ComponentCodes></Builder>\n")
        .arg(base, material(QStringLiteral("floor"), defaultMaterial, QStringLiteral("main")),
            material(QStringLiteral("block"), woodMaterial, QString()), variables, codes);
}

} // namespace Library
