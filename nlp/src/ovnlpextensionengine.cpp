// The extension store: the list of extensions, its lookups, the extension file format (reader and
// writer in one place) and the lifetime of extensions taken out of the list during a parse.
//
// The file: one XML document per extension, "/nlpextensions_v2/<uuid>" below the storage folder,
// with the document type "NLPExtension" and one empty element that carries every field as an
// attribute. Texts are Base64 of their UTF-16 form (LTTemplate::toBase64), the type is a plain
// decimal integer, and the patterns are stored unexpanded, joined with "::" (so a pattern holding
// "::" reads back as two).

#include "ovnlpextensionengine.h"

#include "ltf_template.h"
#include "ltu_fileread.h"
#include "ltu_savefile.h"
#include "ltu_versiontext.h"
#include "ltu_xmlcheck.h"
#include "scriptconsent.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString folderName = QStringLiteral("/nlpextensions_v2/");
const QString documentType = QStringLiteral("NLPExtension");
const QString rootTag = QStringLiteral("NLPExtension");
const QString attributeName = QStringLiteral("name");
const QString attributeClassName = QStringLiteral("className");
const QString attributeVersion = QStringLiteral("version");
const QString attributeType = QStringLiteral("type");
const QString attributeDescription = QStringLiteral("description");
const QString attributeSupportedLanguage = QStringLiteral("supportedLanguage");
const QString attributeCode = QStringLiteral("code");
const QString patternSeparator = QStringLiteral("::");

// Text indent of the stored document, per level.
constexpr int documentIndent = 4;
// "{" + 8-4-4-4-12 hex digits + "}".
constexpr int bracedUuidLength = 38;
// Deeper texts are refused before the document reader sees them.
constexpr int maximumElementDepth = 64;

QString decoded(const QDomElement &element, const QString &name)
{
    return LTTemplate::fromBase64(element.attribute(name));
}

bool parseDocument(const QByteArray &bytes, QDomDocument *document, QString *reason)
{
    // An extension file is one element without declarations; the document reader must neither
    // expand entities nor recurse into a deep text.
    if (!VAZevir::readOutsideXml(
            *document, bytes, QStringLiteral("a language extension"), reason, maximumElementDepth))
        return false;
    if (document->documentElement().isNull()) {
        *reason = QStringLiteral("the document has no element");
        return false;
    }
    return true;
}

void applyAttributes(OVNLPExtension *extension, const QDomElement &root)
{
    extension->setName(decoded(root, attributeName));
    extension->setClassName(decoded(root, attributeClassName));
    extension->setVersion(decoded(root, attributeVersion));
    bool typeRead = false;
    const int type = root.attribute(attributeType).toInt(&typeRead, 10);
    extension->setType(typeRead ? OVNLPExtension::ExtensionType(type) : OVNLPExtension::NounNoun);
    if (root.hasAttribute(attributeDescription))
        extension->setDescription(decoded(root, attributeDescription));
    if (root.hasAttribute(attributeSupportedLanguage))
        extension->setSupportedLanguage(
            decoded(root, attributeSupportedLanguage).split(patternSeparator, Qt::KeepEmptyParts));
    extension->setCode(decoded(root, attributeCode));
}

QByteArray documentBytes(const OVNLPExtension &extension)
{
    QDomDocument document(documentType);
    QDomElement root = document.createElement(rootTag);
    root.setAttribute(attributeName, LTTemplate::toBase64(extension.name()));
    root.setAttribute(attributeClassName, LTTemplate::toBase64(extension.className()));
    root.setAttribute(attributeVersion, LTTemplate::toBase64(extension.version()));
    root.setAttribute(attributeType, QString::number(int(extension.type())));
    root.setAttribute(attributeDescription, LTTemplate::toBase64(extension.description()));
    const QString patterns = extension.supportedLanguage(false).join(patternSeparator);
    if (!patterns.isEmpty())
        root.setAttribute(attributeSupportedLanguage, LTTemplate::toBase64(patterns));
    root.setAttribute(attributeCode, LTTemplate::toBase64(extension.code()));
    document.appendChild(root);
    return document.toByteArray(documentIndent);
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

OVNLPExtensionEngine::OVNLPExtensionEngine(const QString &storageRoot)
    : m_storageRoot(storageRoot)
{
    loadExtensions();
}

OVNLPExtensionEngine::~OVNLPExtensionEngine()
{
    // A pointer added twice, or retired and still listed, is destroyed once.
    QSet<OVNLPExtension *> owned;
    for (OVNLPExtension *extension : qAsConst(m_extensions))
        owned.insert(extension);
    for (OVNLPExtension *extension : qAsConst(m_retired))
        owned.insert(extension);
    qDeleteAll(owned);
}

bool OVNLPExtensionEngine::isExtensionUuid(const QString &text)
{
    if (text.size() != bracedUuidLength || text.front() != QLatin1Char('{')
        || text.back() != QLatin1Char('}'))
        return false;
    for (int i = 1; i < bracedUuidLength - 1; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text.at(i) != QLatin1Char('-') : !isHexDigit(text.at(i)))
            return false;
    }
    return true;
}

QString OVNLPExtensionEngine::getStorageLocation() const
{
    return m_storageRoot.isEmpty() ? LTTemplate::getStorageLocation() : m_storageRoot;
}

QString OVNLPExtensionEngine::extensionFolder() const
{
    return getStorageLocation() + folderName;
}

void OVNLPExtensionEngine::addExtension(OVNLPExtension *extension)
{
    if (extension)
        m_extensions.append(extension);
}

QList<OVNLPExtension *> OVNLPExtensionEngine::getExtensionListOfType(
    OVNLPExtension::ExtensionType type) const
{
    QList<OVNLPExtension *> extensions;
    for (OVNLPExtension *extension : m_extensions) {
        if (extension->type() == type)
            extensions.append(extension);
    }
    return extensions;
}

QStringList OVNLPExtensionEngine::getExtensionLanguageOfType(
    OVNLPExtension::ExtensionType type) const
{
    QStringList patterns;
    for (OVNLPExtension *extension : m_extensions) {
        if (extension->type() == type)
            patterns.append(extension->supportedLanguage(true));
    }
    return patterns;
}

OVNLPExtension *OVNLPExtensionEngine::getExtensionFromUuid(const QString &uuid) const
{
    for (OVNLPExtension *extension : m_extensions) {
        if (extension->uuid().compare(uuid, Qt::CaseInsensitive) == 0)
            return extension;
    }
    return nullptr;
}

void OVNLPExtensionEngine::loadExtensionFromFile(OVNLPExtension *extension, const QString &path)
{
    if (!extension)
        return;
    QByteArray bytes;
    QDomDocument document;
    QString reason;
    if (VAZevir::readFileBounded(path, OVNLPExtensionEngine::MaxExtensionFileSize, &bytes,
            &reason, QStringLiteral("an extension"))
        && parseDocument(bytes, &document, &reason))
        applyAttributes(extension, document.documentElement());
    else
        qWarning("The language extension file %s was not read: %s", qPrintable(path),
            qPrintable(reason));
    extension->setIsChanged(false);
}

bool OVNLPExtensionEngine::isExtensionDocument(const QByteArray &bytes, QString *reason)
{
    QString why;
    QDomDocument document;
    if (bytes.size() > MaxExtensionFileSize)
        why = QStringLiteral("the text is larger than an extension may be (%1 bytes)")
                  .arg(MaxExtensionFileSize);
    else if (parseDocument(bytes, &document, &why)
        && document.documentElement().tagName() != rootTag)
        why = QStringLiteral("its document element is no \"%1\"").arg(rootTag);
    if (reason)
        *reason = why;
    return why.isEmpty();
}

bool OVNLPExtensionEngine::saveExtensionToFile(OVNLPExtension *extension)
{
    if (!extension)
        return false;
    // The uuid becomes the file name: only a braced uuid stays inside the folder.
    if (!isExtensionUuid(extension->uuid())) {
        qWarning("The language extension \"%s\" was not saved: its uuid \"%s\" is no file name.",
            qPrintable(extension->name().left(80)), qPrintable(extension->uuid().left(80)));
        return false;
    }
    const QString folder = extensionFolder();
    if (!QDir().mkpath(folder)) {
        qWarning("The language extension \"%s\" was not saved: the folder %s cannot be made.",
            qPrintable(extension->name().left(80)), qPrintable(folder));
        return false;
    }
    const QString path = folder + extension->uuid();
    QString reason;
    if (!VAZevir::writeFileAtomically(path, documentBytes(*extension), &reason)) {
        qWarning("The language extension \"%s\" was not saved in %s: %s",
            qPrintable(extension->name().left(80)), qPrintable(path), qPrintable(reason));
        return false;
    }
    return true;
}

void OVNLPExtensionEngine::deleteExtension(OVNLPExtension *extension)
{
    if (!extension)
        return;
    emit extensionAboutToBeRemoved(extension);
    m_extensions.removeAll(extension);
    const QString uuid = extension->uuid();
    if (isExtensionUuid(uuid)) {
        const QString path = extensionFolder() + uuid;
        QFile file(path);
        // A file that was never written is no failure.
        if (!file.remove() && QFileInfo::exists(path))
            qWarning("The file %s of the deleted language extension could not be removed: %s",
                qPrintable(path), qPrintable(file.errorString()));
        // While a parse runs the extension's code may still run in it, under its mark: the mark
        // goes when the parse has ended, unless the uuid has been installed again by then.
        if (m_parseDepth > 0)
            m_marksToForget.append(uuid);
        else
            VEDoriro::ScriptConsent::forget(uuid);
    } else {
        qWarning("No file was removed for the deleted language extension: its uuid \"%s\" is no "
                 "file name.",
            qPrintable(uuid.left(80)));
    }
    retire(extension);
}

void OVNLPExtensionEngine::addUpdatedExtension(const QString &uuid, const QString &path)
{
    if (!isExtensionUuid(uuid)) {
        qWarning("The language extension \"%s\" was not installed: it is no extension uuid.",
            qPrintable(uuid.left(80)));
        return;
    }
    auto *extension = new OVNLPExtension(uuid);
    loadExtensionFromFile(extension, path);
    // Patterns past the expansion bound: not used (the expansion has said so); the extension
    // installed before stays.
    if (!extension->isLanguageWithinBound()) {
        delete extension;
        return;
    }
    if (OVNLPExtension *old = getExtensionFromUuid(uuid)) {
        emit extensionAboutToBeRemoved(old);
        m_extensions.removeAll(old);
        retire(old);
    }
    m_extensions.append(extension);
    emit extensionUpdated(extension);
}

void OVNLPExtensionEngine::clear()
{
    // A pointer added twice is destroyed once.
    QList<OVNLPExtension *> extensions;
    for (OVNLPExtension *extension : qAsConst(m_extensions)) {
        if (!extensions.contains(extension))
            extensions.append(extension);
    }
    for (OVNLPExtension *extension : qAsConst(extensions))
        emit extensionAboutToBeRemoved(extension);
    m_extensions.clear();
    for (OVNLPExtension *extension : qAsConst(extensions))
        retire(extension);
}

void OVNLPExtensionEngine::beginParse()
{
    ++m_parseDepth;
}

void OVNLPExtensionEngine::endParse()
{
    if (m_parseDepth == 0) {
        qWarning("OVNLPExtensionEngine::endParse without a parse");
        return;
    }
    if (--m_parseDepth > 0)
        return;
    const QList<OVNLPExtension *> retired = m_retired;
    m_retired.clear();
    // Whoever took up a retired pointer meanwhile hears of it once more before it is freed.
    for (OVNLPExtension *extension : retired)
        emit extensionAboutToBeRemoved(extension);
    qDeleteAll(retired);
    const QStringList marks = m_marksToForget;
    m_marksToForget.clear();
    for (const QString &uuid : marks) {
        if (!getExtensionFromUuid(uuid))
            VEDoriro::ScriptConsent::forget(uuid);
    }
}

void OVNLPExtensionEngine::loadExtensions()
{
    const QString folder = extensionFolder();
    // Regular files only: QDir lists neither hidden files, links nor special files here.
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    // Names compared without regard to case; names equal that way keep a fixed order.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo &file : qAsConst(files)) {
        const QString uuid = file.fileName();
        if (!isExtensionUuid(uuid)) {
            qWarning("The file %s in the language extension folder was skipped: its name is no "
                     "extension uuid.",
                qPrintable(file.absoluteFilePath()));
            continue;
        }
        auto *extension = new OVNLPExtension(uuid);
        loadExtensionFromFile(extension, file.absoluteFilePath());
        // Patterns past the expansion bound: not used (the expansion has said so).
        if (!extension->isLanguageWithinBound()) {
            delete extension;
            continue;
        }
        OVNLPExtension *other = getExtensionFromUuid(uuid);
        if (!other) {
            m_extensions.append(extension);
            continue;
        }
        // Two files of one uuid in other letter case (an update written under the uuid as the
        // service wrote it, or a copy): the newer version stays, at equal versions the file
        // changed last. Both files stay where they are; only the store forgets one.
        const QString otherPath = folder + other->uuid();
        int order = VAZevir::compareVersionTexts(extension->version(), other->version());
        if (order == 0)
            order = file.lastModified() > QFileInfo(otherPath).lastModified() ? 1 : -1;
        OVNLPExtension *kept = order > 0 ? extension : other;
        qWarning("The files %s and %s hold the language extension %s; the version %s of %s is "
                 "kept.",
            qPrintable(otherPath), qPrintable(file.absoluteFilePath()), qPrintable(uuid),
            qPrintable(kept->version().left(80)),
            qPrintable(kept == extension ? file.absoluteFilePath() : otherPath));
        if (kept == extension) {
            m_extensions.replace(m_extensions.indexOf(other), extension);
            retire(other);
        } else {
            delete extension;
        }
    }
}

void OVNLPExtensionEngine::retire(OVNLPExtension *extension)
{
    if (m_retired.contains(extension))
        return;
    if (m_parseDepth > 0)
        m_retired.append(extension);
    else
        delete extension;
}

