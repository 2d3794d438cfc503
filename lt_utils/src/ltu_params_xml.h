#ifndef LTU_PARAMS_XML_H
#define LTU_PARAMS_XML_H

// The XML form of parameters: the shared encoders of text, numbers and binary payloads, the
// factory of free-standing parameters, and the process-wide record of the file paths the user
// chose. The parameters' and containers' own XML operations (Parameter::store/load, the kinds'
// storeSpecific/loadSpecific, ParameterContainer::storeState/loadState) are implemented in
// ltu_params_xml.cpp beside these, so the format's rules live in one place.
//
// Encodings. Text that may hold any character is Base64 of its UTF-16LE form with a byte-order
// mark. Floats are written as printf's %g with precision 6 in the C locale. Binary payloads are
// Base64 of a qCompress block (4-byte big-endian length, then a zlib stream at level 9). Readers
// of outside input bound what they inflate: see uncompressBounded.

#include <QByteArray>
#include <QString>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace VAZevir {

class Parameter;

// Largest payload, in bytes, that a reader inflates from a document (embedded files, images,
// the aux map of a node graph).
constexpr int MaxUncompressedSize = 512 * 1024 * 1024;

// Number text. floatToText writes value as printf("%g") does with precision 6 in the C locale
// (0.5, 1e-06, 1.23457e+08). The readers accept surrounding white space and a sign; text that
// does not parse (or a float beyond the float range) gives 0 and sets *ok to false.
QString floatToText(double value);
int intFromText(const QString &text, bool *ok = nullptr);
unsigned int uintFromText(const QString &text, bool *ok = nullptr);
float floatFromText(const QString &text, bool *ok = nullptr);

// Encoded text: Base64 (standard alphabet, padding, no line breaks) of the bytes FF FE followed
// by the string's UTF-16 code units, little-endian. fromBase64 skips characters outside the
// alphabet, honours a leading FE FF (big-endian) or FF FE (little-endian) mark, reads unmarked
// bytes as little-endian and drops an odd trailing byte.
QString toBase64(const QString &text);
QString fromBase64(const QString &text);

// The block qCompress(bytes, level) makes, byte for byte (a level outside -1 to 9 is -1; empty
// bytes give the header alone), with a deflate state kept per thread and level: qCompress sets a
// new one up for every call, a quarter of a megabyte allocated and freed each time, which took
// most of the time of the many small blocks of a scene's store (a graph's aux map, a parameter's
// payload) and made the heap merge its freed small blocks again and again.
QByteArray compressBlock(const QByteArray &bytes, int level);

// Inflates a qCompress block: the 4-byte big-endian length header, then a zlib stream. Refused
// (empty result, *ok false) when the block is shorter than the header, the header claims more
// than maxSize, the stream is damaged or truncated, or it inflates to more bytes than the header
// claims. The output buffer never grows beyond the claimed length, so a forged header cannot
// make the reader allocate more than maxSize.
QByteArray uncompressBounded(
    const QByteArray &block, int maxSize = MaxUncompressedSize, bool *ok = nullptr);

// Binary payloads, appended to element as one Base64 text node.
// - From a file: -1, and nothing appended, when the file cannot be opened; else its whole
//   content, compressed.
// - From bytes: -1 for a null array (an empty one is stored); the qCompress block at level 9
//   when compress is set, else the bytes as they are (callers that compressed them already).
// - From a raw buffer of size bytes: compressed; the result of the byte-array form.
int storeBinaryData(QDomDocument &document, QDomElement &element, const QString &fileName);
int storeBinaryData(
    QDomDocument &document, QDomElement &element, const QByteArray &bytes, bool compress);
int storeBinaryData(
    QDomDocument &document, QDomElement &element, const unsigned char *data, int size);
// Reads the payload of element into bytes. An element without text leaves bytes unchanged; a
// damaged block, or one that inflates beyond maxSize, gives an empty array. Always 0.
int loadBinaryData(
    const QDomElement &element, QByteArray &bytes, int maxSize = MaxUncompressedSize);

// A new free-standing parameter, owned by the caller, built from a parameter element that
// carries "type", "name" and "ui_text" (float, int and check groups with 1 to 4 values, colour,
// list of 1 to 999 items, text), then loaded from the same element. Null for a missing or
// unsupported type and for counts outside those ranges.
Parameter *createParameter(const QDomElement &element);

// File paths the user chose for a file-name parameter during this run of the program
// (StringParameter::setValue records them). Only such a file is read from disk when a document
// embeds its data; a path that merely arrived with a loaded document embeds only the bytes that
// document carried. Process-wide and thread-safe, so that undo snapshots, copies and pastes made
// without embedding still embed the user's files at the next save.
void rememberUserChosenFile(const QString &path);
bool isUserChosenFile(const QString &path);

} // namespace VAZevir

#endif // LTU_PARAMS_XML_H
