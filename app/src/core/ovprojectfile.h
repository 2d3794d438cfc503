#pragma once

// The project file (".ovg", also read under ".wdsg"): the root scene graph as node-graph XML,
// stored either as plain UTF-8 text or, by default, compressed. Every rule of the format lives
// here, as free functions without a window, so that the main window, the tests and the fuzz
// target share them.
//
// Compressed form, all integers big-endian:
//   bytes 0..3  N, the number of bytes that follow (4 + length of the zlib stream)
//   bytes 4..7  L, the length of the uncompressed XML text
//   bytes 8..   the XML text as one zlib stream (qCompress at the default level)
// that is a qCompress block written as a byte array through a QDataStream; nothing follows it.
// Plain form: the XML text alone. The text begins with "<!DOCTYPE LathmereGraphNode" (the
// node-graph writer puts no XML declaration in front), and readers tell the two forms apart by
// that alone: leading bytes that start with "<!DOCTYPE" in any letter case are plain text,
// anything else (an XML declaration or a byte-order mark too) is taken for the compressed form.
//
// Reading checks everything before it trusts it: a file above the size cap is refused before it
// is read, the frame must match the file size, the inflater never grows beyond the cap, the text
// must nest no deeper than the document reader can take, and it must parse. Each refusal comes
// with a reason for the user. No state; any thread.

#include <QByteArray>
#include <QString>

QT_BEGIN_NAMESPACE
class QDomDocument;
QT_END_NAMESPACE

namespace OVProjectFile {

// Largest project, in bytes, that is read: the file itself and its inflated text alike (the cap
// of the bounded inflater).
extern const int MaxProjectSize;

enum Encoding {
    Plain = 0,
    Compressed = 1,
};

// The encoding new project files get: Plain when the setting "General::DontCompressProjectFiles"
// is true, Compressed when it is false or absent.
Encoding encodingFromSettings();

// The UTF-8 bytes of the document's text, indented by 4, exactly as the project holds them (no
// locale codec on the way). The document is saved through a text stream into the bytes piece by
// piece, never held whole as UTF-16 text.
QByteArray documentText(const QDomDocument &document);

// The same bytes, in place of what *text holds. They grow by reallocating the block *text holds,
// which stays in the heap arena of the thread that made it: a worker given a block reserved by
// the window's thread keeps no more than the stream's small pieces in its own arena.
void documentText(const QDomDocument &document, QByteArray *text);

// The file's bytes for the XML text: the text unchanged, or the framed compressed block. Empty
// where the form below refuses the text; a save calls that form, which gives the reason.
QByteArray encode(const QByteArray &xmlText, Encoding encoding);

// The same bytes, in place of what *bytes holds; the compressed block grows by reallocating the
// block *bytes holds, as documentText's bytes do (the plain form shares the text). False, with the
// reason in *errorText when given, and *bytes left empty, when the text is larger than maxSize
// (the reader would refuse the file: it would not open again) or the compressor cannot run (out
// of memory).
bool encode(const QByteArray &xmlText, Encoding encoding, QByteArray *bytes,
    QString *errorText = nullptr, int maxSize = MaxProjectSize);

// Writes bytes to fileName as a whole or not at all: through a temporary file that replaces the
// target only once everything was written, so a failed save leaves an older file as it was.
// False, with the reason in *errorText when given, when the file cannot be opened, written or
// committed (a folder, a path below a regular file, a full disk).
bool write(const QString &fileName, const QByteArray &bytes, QString *errorText = nullptr);

// True when the leading bytes of a file mark it as plain text: they start with "<!DOCTYPE",
// compared without regard to letter case. Only the first 10 bytes count.
bool isPlainText(const QByteArray &leadingBytes);

// The XML text held by a project file's bytes. Plain text of at most maxSize bytes is returned
// as it is; a compressed file must be at least 8 bytes long with a length prefix equal to its
// size - 4, and its block must inflate within maxSize bytes. An empty text is refused too. False, with the reason in
// *errorText when given, and *xmlText left empty, when refused.
bool decode(const QByteArray &fileBytes, QByteArray *xmlText, QString *errorText = nullptr,
    int maxSize = MaxProjectSize);

// Parses the XML text of a project into document, through the guarded reader of outside XML.
// Refused when it is not well-formed (the reason names the line and column), nests deeper than
// VAZevir::OutsideXmlDepth or when its document element is not the node-graph root "graph".
bool parse(const QByteArray &xmlText, QDomDocument *document, QString *errorText = nullptr);

// The bytes of the project file fileName, as they are on disk. A file larger than maxSize is
// refused before it is read, and a device that reports no size (a pipe) once it goes beyond
// maxSize. False, with the reason in *errorText when given, and *fileBytes left empty, when the
// file cannot be opened or read or is too large.
bool readFile(const QString &fileName, QByteArray *fileBytes, QString *errorText = nullptr,
    int maxSize = MaxProjectSize);

// Reads (readFile), decodes and parses the project file fileName. A file larger than maxSize is
// refused before it is read. False, with the reason in *errorText when given, when it cannot be
// read or any step refuses it; document is then left as it was.
bool read(const QString &fileName, QDomDocument *document, QString *errorText = nullptr,
    int maxSize = MaxProjectSize);

} // namespace OVProjectFile
