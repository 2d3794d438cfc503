#include "ovcontentinstall.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextensionengine.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovtemplatecontainer.h"

#include "ltu_savefile.h"
#include "ltu_xmlcheck.h"
#include "scriptconsent.h"
#include "webconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDomDocument>
#include <QSettings>
#include <QXmlStreamReader>

namespace {

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

bool isDocumentWithRoot(const QByteArray &bytes, qint64 maximumBytes, const QString &root,
    const QString &what, QString *reason)
{
    if (bytes.size() > maximumBytes) {
        setReason(reason, QStringLiteral("%1 is larger than %2 bytes").arg(what).arg(maximumBytes));
        return false;
    }
    QDomDocument document;
    QString readError;
    if (!VAZevir::readOutsideXml(document, bytes, what, &readError)) {
        setReason(reason, QStringLiteral("%1 is not readable XML: %2").arg(what, readError));
        return false;
    }
    if (document.documentElement().tagName() != root) {
        setReason(reason, QStringLiteral("%1 has no document element \"%2\"").arg(what, root));
        return false;
    }
    return true;
}

// The bytes as UTF-8 text, the way a text stream would write them.
QByteArray asUtf8Text(const QByteArray &content)
{
    return QString::fromUtf8(content).toUtf8();
}

bool writeContent(const QString &path, const QByteArray &content, QString *reason)
{
    QString writeError;
    if (!VAZevir::writeFileAtomically(path, asUtf8Text(content), &writeError)) {
        setReason(reason, QStringLiteral("%1 was not written: %2").arg(path, writeError));
        return false;
    }
    return true;
}

// Once the file of uuid is written in folder: the files there named by the same uuid in other
// letter case go, so that an update replaces the file it updates and the next start reads one
// file of that uuid (the stores compare uuids without letter case).
void removeOtherCaseFiles(const QString &folder, const QString &uuid)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name != uuid && name.compare(uuid, Qt::CaseInsensitive) == 0) {
            if (!QFile::remove(dir.filePath(name)))
                qWarning("The file \"%s\" of an updated item could not be removed",
                    qPrintable(QDir::toNativeSeparators(dir.filePath(name))));
        }
    }
}

} // namespace

bool OVContentInstall::isTemplateDocument(const QByteArray &bytes, QString *reason)
{
    return isDocumentWithRoot(bytes, MaxTemplateBytes, QStringLiteral("graph"),
        QStringLiteral("a downloaded template"), reason);
}

bool OVContentInstall::isScriptDocument(const QByteArray &bytes, QString *reason)
{
    // The script reader's own refusals: the size cap and entity declarations. Anything else it
    // reads (an unreadable record stays empty), so the bytes are kept as they came.
    if (bytes.size() > OVScriptFile::MaxFileSize) {
        setReason(reason,
            QStringLiteral("a downloaded script is larger than %1 bytes").arg(OVScriptFile::MaxFileSize));
        return false;
    }
    if (bytes.contains("<!ENTITY")) {
        setReason(reason, QStringLiteral("a downloaded script declares entities"));
        return false;
    }
    return true;
}

bool OVContentInstall::isReadableScriptDocument(const QByteArray &bytes, QString *reason)
{
    if (!isScriptDocument(bytes, reason))
        return false;
    // What the reader would not read (an error page, a cut transfer) would leave an empty script
    // in place of a working one: the document must be whole, with the element "OVScript". A
    // document type that declares entities in another encoding (no "<!ENTITY" among the bytes)
    // is refused by the reader as well.
    QXmlStreamReader reader(bytes);
    QString root;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD
            && (!reader.entityDeclarations().isEmpty()
                || reader.text().contains(QLatin1String("<!ENTITY")))) {
            setReason(reason, QStringLiteral("a downloaded script declares entities"));
            return false;
        }
        if (token == QXmlStreamReader::StartElement && root.isEmpty())
            root = reader.name().toString();
    }
    if (reader.hasError()) {
        setReason(reason,
            QStringLiteral("a downloaded script is not well-formed XML: %1").arg(reader.errorString()));
        return false;
    }
    if (root != QLatin1String("OVScript")) {
        setReason(reason, QStringLiteral("a downloaded script has no \"OVScript\" element"));
        return false;
    }
    return true;
}

bool OVContentInstall::installTemplate(OVCore *core, bool isObject, const QString &uuid,
    const QByteArray &content, bool removeLocalChanges, QString *reason)
{
    if (!OVTemplateContainer::isValidTemplateUuid(uuid)) {
        setReason(reason, QStringLiteral("\"%1\" is not a template uuid").arg(uuid.left(80)));
        return false;
    }
    if (!isTemplateDocument(content, reason))
        return false;
    const QString path = core->getStorageLocation()
        + (isObject ? QStringLiteral("/templates/objects_v2/")
                    : QStringLiteral("/templates/materials_v2/"))
        + uuid;
    if (!writeContent(path, content, reason))
        return false;
    removeOtherCaseFiles(QFileInfo(path).path(), uuid);
    VEDoriro::ScriptConsent::markDownloaded(uuid, webApiBaseAddress());
    if (removeLocalChanges) {
        QSettings settings;
        settings.remove(OVLocalChanges::key(uuid));
        settings.sync();
    }
    if (OVTemplateContainer *store = core->templateContainer())
        store->addUpdatedTemplate(isObject, uuid, path);
    return true;
}

bool OVContentInstall::installExtension(
    OVCore *core, const QString &uuid, const QByteArray &content, QString *reason)
{
    if (!OVNLPExtensionEngine::isExtensionUuid(uuid)) {
        setReason(reason, QStringLiteral("\"%1\" is not an extension uuid").arg(uuid.left(80)));
        return false;
    }
    QString documentError;
    if (!OVNLPExtensionEngine::isExtensionDocument(content, &documentError)) {
        setReason(reason, QStringLiteral("a downloaded extension is refused: %1").arg(documentError));
        return false;
    }
    const QString path = core->getStorageLocation() + QStringLiteral("/nlpextensions_v2/") + uuid;
    if (!writeContent(path, content, reason))
        return false;
    removeOtherCaseFiles(QFileInfo(path).path(), uuid);
    VEDoriro::ScriptConsent::markDownloaded(uuid, webApiBaseAddress());
    if (OVNLPExtensionEngine *engine = core->nlpExtensionEngine())
        engine->addUpdatedExtension(uuid, path);
    return true;
}

bool OVContentInstall::installScript(OVCore *core, const QString &uuid, const QByteArray &content,
    QString *reason, bool removeLocalChanges)
{
    if (!OVScriptFile::isScriptFileUuid(uuid)) {
        setReason(reason, QStringLiteral("\"%1\" is not a script uuid").arg(uuid.left(80)));
        return false;
    }
    // Every install replaces a script the user may have: an error page or a cut transfer would
    // leave an empty script in its place.
    if (!isReadableScriptDocument(content, reason))
        return false;
    const QString folder = core->getStorageLocation() + QStringLiteral("/scripts");
    if (!QDir().mkpath(folder)) {
        setReason(reason, QStringLiteral("no folder %1").arg(folder));
        return false;
    }
    const QString path = folder + QLatin1Char('/') + uuid;
    QString writeError;
    if (!VAZevir::writeFileAtomically(path, content, &writeError)) {
        setReason(reason, QStringLiteral("%1 was not written: %2").arg(path, writeError));
        return false;
    }
    removeOtherCaseFiles(folder, uuid);
    VEDoriro::ScriptConsent::markDownloaded(uuid, webApiBaseAddress());
    if (removeLocalChanges) {
        QSettings settings;
        settings.remove(OVLocalChanges::key(uuid));
        settings.sync();
    }
    if (OVScriptEngine *engine = core->scriptEngine())
        engine->addUpdatedScript(uuid, path);
    return true;
}
