// The script file format: the writer, and the checked road from the bytes on disk to a record.

#include "ovscriptfile.h"

#include "ltu_fileread.h"
#include "ltu_xmlcheck.h"

#include "ovscript.h"

#include "ltf_template.h"
#include "ltu_savefile.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QUuid>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString documentType = QStringLiteral("OVScript");
const QString rootTag = QStringLiteral("OVScript");
const QString attributeName = QStringLiteral("name");
const QString attributeClassName = QStringLiteral("className");
const QString attributeVersion = QStringLiteral("version");
const QString attributeType = QStringLiteral("type");
const QString attributeDescription = QStringLiteral("description");
const QString attributeCode = QStringLiteral("code");
const QString attributeUuid = QStringLiteral("uuid");
// The element of the paint editor's image-effect script nodes.
const QString imageEffectScriptNodeTag = QStringLiteral("zefscriptnode");

// Text indent of the stored document, per level.
constexpr int documentIndent = 4;
// The length of a braced uuid: "{" + 8-4-4-4-12 hex digits + "}".
constexpr int bracedUuidLength = 38;
// An entity declaration; no script document needs one, and expanding them is how a small file
// becomes a huge document.
const QByteArray entityDeclaration("<!ENTITY");

// The empty text is stored as an empty value rather than a lone byte-order mark, which reads
// back as the empty text all the same.
QString encoded(const QString &text)
{
    return text.isEmpty() ? QString() : LTTemplate::toBase64(text);
}

QString decoded(const QXmlStreamAttributes &attributes, const QString &name)
{
    return LTTemplate::fromBase64(attributes.value(name).toString());
}

// The whole file, at most MaxFileSize bytes.
bool readScriptFile(const QString &path, QByteArray *bytes, QString *reason)
{
    return VAZevir::readFileBounded(
        path, OVScriptFile::MaxFileSize, bytes, reason, QStringLiteral("a script"));
}

void warnUnreadable(const QString &path, const QString &reason)
{
    qWarning("The script file %s was not read: %s", qPrintable(path), qPrintable(reason));
}

// The attributes of the document's root element, whatever its name and document type; false
// (with the reason) when the text is not well-formed XML, has no element or declares entities.
// The whole text is read, so that a fault after the root element is found too.
bool readRootAttributes(const QByteArray &bytes, QXmlStreamAttributes *attributes, QString *reason)
{
    // The text is looked at before the parser sees it, so that no declaration is ever expanded;
    // the declarations the parser reports cover texts in other encodings.
    if (bytes.contains(entityDeclaration)) {
        *reason = QStringLiteral("the document declares entities");
        return false;
    }
    QXmlStreamReader reader(bytes);
    bool rootSeen = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            if (!reader.entityDeclarations().isEmpty()
                || reader.text().toString().contains(QLatin1String(entityDeclaration))) {
                *reason = QStringLiteral("the document declares entities");
                return false;
            }
        } else if (token == QXmlStreamReader::StartElement && !rootSeen) {
            *attributes = reader.attributes();
            rootSeen = true;
        }
    }
    if (reader.hasError()) {
        *reason = QStringLiteral("not well-formed XML (line %1, column %2): %3")
                      .arg(reader.lineNumber())
                      .arg(reader.columnNumber())
                      .arg(reader.errorString());
        return false;
    }
    if (!rootSeen) {
        *reason = QStringLiteral("the document has no element");
        return false;
    }
    return true;
}

void applyAttributes(OVScript *script, const QXmlStreamAttributes &attributes, const QString &path)
{
    script->setName(decoded(attributes, attributeName));
    bool typeRead = false;
    const int type = attributes.value(attributeType).toInt(&typeRead);
    script->setType(typeRead ? OVScript::ScriptType(type) : OVScript::Generic);
    // After the type: the class-name rule of the type just read applies.
    script->setClassName(decoded(attributes, attributeClassName));
    script->setVersion(decoded(attributes, attributeVersion));
    if (attributes.hasAttribute(attributeDescription))
        script->setDescription(decoded(attributes, attributeDescription));
    script->setCode(decoded(attributes, attributeCode));
    const QString uuid = decoded(attributes, attributeUuid);
    if (uuid.isEmpty())
        return;
    // The uuid becomes the record's file name: a stored value such as "../x" would name a file
    // outside the scripts folder.
    if (!OVScriptFile::isScriptFileUuid(uuid)) {
        qWarning("The script file %s names \"%s\" as its uuid, which is not a script uuid; the "
                 "script keeps the uuid \"%s\".",
            qPrintable(path), qPrintable(uuid.left(80)), qPrintable(script->uuid()));
        return;
    }
    script->setUuid(uuid);
}

// The record's fields from the bytes of the file at path (which names it in warnings); a text
// that is not read leaves them as they were, with a warning.
void loadBytes(OVScript *script, const QByteArray &bytes, const QString &path)
{
    QXmlStreamAttributes attributes;
    QString reason;
    if (readRootAttributes(bytes, &attributes, &reason))
        applyAttributes(script, attributes, path);
    else
        warnUnreadable(path, reason);
}

} // namespace

QString OVScriptFile::defaultPath(const OVScript &script)
{
    return folder() + script.uuid();
}

QString OVScriptFile::folder()
{
    return LTTemplate::getStorageLocation() + QStringLiteral("/scripts/");
}

bool OVScriptFile::save(const OVScript &script, const QString &path)
{
    QString target = path;
    if (target.isEmpty()) {
        if (!isScriptFileUuid(script.uuid())) {
            qWarning("The script \"%s\" was not saved: its uuid \"%s\" is no file name.",
                qPrintable(script.name().left(80)), qPrintable(script.uuid().left(80)));
            return false;
        }
        target = defaultPath(script);
        // The scripts folder does not exist before the first script is saved.
        QDir().mkpath(QFileInfo(target).absolutePath());
    }

    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(documentIndent);
    writer.writeDTD(QStringLiteral("<!DOCTYPE ") + documentType + QLatin1Char('>'));
    writer.writeStartElement(rootTag);
    writer.writeAttribute(attributeName, encoded(script.name()));
    writer.writeAttribute(attributeClassName, encoded(script.className()));
    writer.writeAttribute(attributeVersion, encoded(script.version()));
    writer.writeAttribute(attributeType, QString::number(int(script.type())));
    writer.writeAttribute(attributeDescription, encoded(script.description()));
    writer.writeAttribute(attributeCode, encoded(script.code()));
    writer.writeAttribute(attributeUuid, encoded(script.uuid()));
    writer.writeEndElement();
    writer.writeEndDocument();
    // The formatting writer starts the document type on a line of its own; the document starts
    // with it.
    if (bytes.startsWith('\n'))
        bytes.remove(0, 1);

    QString reason;
    if (!VAZevir::writeFileAtomically(target, bytes, &reason)) {
        qWarning("The script \"%s\" was not saved in %s: %s", qPrintable(script.name().left(80)),
            qPrintable(target), qPrintable(reason));
        return false;
    }
    return true;
}

void OVScriptFile::load(OVScript *script, const QString &path)
{
    if (!script)
        return;
    QByteArray bytes;
    QString reason;
    if (readScriptFile(path, &bytes, &reason))
        loadBytes(script, bytes, path);
    else
        warnUnreadable(path, reason);
    script->setIsChanged(false);
}

bool OVScriptFile::loadStored(OVScript *script, const QString &path)
{
    if (!script)
        return true;
    QByteArray bytes;
    QString reason;
    if (readScriptFile(path, &bytes, &reason)) {
        if (isImageEffectScriptNode(bytes, &reason))
            return false;
        // Refused by the outside XML reader, the file is not known to be a script either.
        if (reason.isEmpty())
            loadBytes(script, bytes, path);
    }
    if (!reason.isEmpty())
        warnUnreadable(path, reason);
    script->setIsChanged(false);
    return true;
}

bool OVScriptFile::isScriptFileUuid(const QString &uuid)
{
    if (uuid.size() != bracedUuidLength)
        return false;
    const QUuid parsed(uuid);
    if (parsed.isNull())
        return false;
    return uuid.compare(parsed.toString(), Qt::CaseInsensitive) == 0;
}

bool OVScriptFile::isImageEffectScriptNode(const QString &path)
{
    QByteArray bytes;
    return readScriptFile(path, &bytes, nullptr) && isImageEffectScriptNode(bytes, nullptr);
}

bool OVScriptFile::isImageEffectScriptNode(const QByteArray &bytes, QString *reason)
{
    // The whole document goes through the outside XML reader: a text it refuses (malformed,
    // declaring entities, nested too deep) is no script node, whatever its first element says.
    QDomDocument document;
    QString why;
    if (!VAZevir::readOutsideXml(document, bytes, QStringLiteral("a script file"), &why)) {
        if (reason)
            *reason = why;
        return false;
    }
    // Read without namespace processing, the tag name keeps its prefix.
    const QString tag = document.documentElement().tagName();
    return tag.mid(tag.indexOf(QLatin1Char(':')) + 1) == imageEffectScriptNodeTag;
}
