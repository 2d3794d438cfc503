#pragma once

#include <QByteArray>
#include <QString>

class OVScript;

// The script file format, read and written in one place: one XML document of document type
// "OVScript" whose root element "OVScript" carries the record's fields as attributes, every text
// as Base64 of UTF-16 with a byte-order mark (LTTemplate::toBase64), the type as a decimal. The
// same document is a script's file in the storage folder's "scripts" (named by its uuid) and the
// ".ovscript" import and export file of the script editors.
//
// Files come from anywhere (downloads, imports, a folder the user can fill), so the reader
// refuses, as unreadable, files over MaxFileSize bytes and documents that declare entities, and
// takes a stored uuid only when it may serve as a file name (isScriptFileUuid). Only static
// functions; they keep no state. Interface thread only, like the records.
class OVScriptFile
{
public:
    // The largest file the reader reads: 16 MiB.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // The default path of a record: storage location + "/scripts/" + uuid.
    static QString defaultPath(const OVScript &script);
    // The storage folder's "scripts", ending in "/".
    static QString folder();
    // Writes the record (path empty: its default path, whose folder is made when missing) as
    // the "OVScript" document; through a QSaveFile, so a failed write keeps the old file; false
    // when the file could not be written. A default path is refused (false, with a warning) when
    // the record's uuid is not a plain file name (empty, "." or "..", or holding a separator).
    static bool save(const OVScript &script, const QString &path);
    // Reads the file into the record as the reading rules say; the changed flag ends false in
    // every case. A missing, unreadable, oversized (over 16 MiB) or malformed file, or one with
    // entity declarations, leaves the record's fields as they were (with a warning). A stored
    // uuid that is not a script file uuid is ignored with a warning: the record keeps its own.
    static void load(OVScript *script, const QString &path);
    // Whether a text may serve as a script's file name: a braced uuid (38 characters) that
    // QUuid reads back equal ignoring letter case, not the null uuid.
    static bool isScriptFileUuid(const QString &uuid);
    // Reads a file of the scripts folder into the record, reading its bytes once for both
    // questions: false, the record as it was, when the file is one of the paint editor's
    // image-effect script nodes (which the store leaves out); otherwise true, and the record read
    // as load reads it. A file whose document the outside XML reader refuses (see
    // isImageEffectScriptNode), or that cannot be read or is oversized, leaves the record's
    // fields as they were, with a warning. The changed flag ends false whenever true is returned.
    static bool loadStored(OVScript *script, const QString &path);
    // Whether the file is one of the paint editor's image-effect script nodes, which share the
    // scripts folder with the scripts but are no scripts: a document that the outside XML reader
    // takes (VAZevir::readOutsideXml) whose element is "zefscriptnode" (a namespace prefix aside).
    // A file that cannot be read or is larger than MaxFileSize is none.
    static bool isImageEffectScriptNode(const QString &path);
    // The same for a file's bytes. False with the reason in reason (when given) when the reader
    // refuses the text (malformed, declaring entities, nested deeper than it allows); false with
    // reason untouched when the document's element has another name.
    static bool isImageEffectScriptNode(const QByteArray &bytes, QString *reason = nullptr);
};
