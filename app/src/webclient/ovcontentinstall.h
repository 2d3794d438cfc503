#pragma once

// The one path by which downloaded content reaches the per-user storage folder and the running
// stores: object and material templates ("templates/objects_v2", "templates/materials_v2"),
// language extensions ("nlpextensions_v2") and scripts ("scripts"), each file named by the uuid
// exactly as received. Every install runs the same steps, and each refusal stops it with nothing
// changed:
// 1. the uuid must be the braced form the store accepts (so it is a plain file name);
// 2. the content must be a document of its kind, so that an error page or a cut transfer never
//    replaces a working file;
// 3. the file is replaced whole or not at all (VAZevir::writeFileAtomically);
// 4. only then is the uuid marked as downloaded (downloaded code runs only with the user's
//    consent), a template's local-changes mark removed when the caller asks for it, and the store
//    told. A failed write keeps the old file and the mark and tells no store.
// The template and extension folders are not created; the script folder is, as scripts always
// were. Interface thread only, where the stores live.

#include <QByteArray>
#include <QString>

class OVCore;

class OVContentInstall
{
public:
    // The largest template document taken, as large as a reply may be.
    static constexpr qint64 MaxTemplateBytes = qint64(128) * 1024 * 1024;

    // Whether bytes are a template document: within MaxTemplateBytes, readable by the outside XML
    // reader (no entities, not nested too deeply) and with the document element "graph".
    static bool isTemplateDocument(const QByteArray &bytes, QString *reason = nullptr);
    // Whether bytes pass the script reader's refusals: within OVScriptFile::MaxFileSize and
    // without entity declarations. Scripts are stored byte for byte.
    static bool isScriptDocument(const QByteArray &bytes, QString *reason = nullptr);
    // isScriptDocument, and also a whole XML document whose document element is "OVScript" and
    // whose document type declares no entities (in whatever encoding), so that the reader reads
    // a script from it. What installScript takes: an error page or a cut transfer would leave an
    // empty script in place of one the user has.
    static bool isReadableScriptDocument(const QByteArray &bytes, QString *reason = nullptr);

    // Installs an object (isObject) or material template. removeLocalChanges drops the uuid's
    // "LocalChanges_" mark (written out at once) after the file is in place. False with the
    // reason when refused or not written.
    static bool installTemplate(OVCore *core, bool isObject, const QString &uuid,
        const QByteArray &content, bool removeLocalChanges, QString *reason = nullptr);
    // Installs a language extension; the settings' local-changes marks are left alone.
    static bool installExtension(
        OVCore *core, const QString &uuid, const QByteArray &content, QString *reason = nullptr);
    // Installs a script, when isReadableScriptDocument (the folder is made when missing).
    // removeLocalChanges drops the uuid's "LocalChanges_" mark (written out at once) after the
    // file is in place and before the engine is told, so that every list shows the installed
    // script unmarked.
    static bool installScript(OVCore *core, const QString &uuid, const QByteArray &content,
        QString *reason = nullptr, bool removeLocalChanges = false);
};
