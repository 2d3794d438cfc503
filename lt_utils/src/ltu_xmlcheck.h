#ifndef LTU_XMLCHECK_H
#define LTU_XMLCHECK_H

#include <QByteArray>
#include <QString>

class QDomDocument;

namespace VAZevir {

// The nesting every outside XML text is held to (the document element counts 1): far beyond the
// program's own documents (about ten levels, and a few more for each nested graph), and well
// within the document reader's reach, which runs out of a thread's 8 MiB stack at about 5,000.
constexpr int OutsideXmlDepth = 2000;

// Whether bytes are an XML text the document reader (QDomDocument) may be given without running
// out of stack: well-formed as far as the streaming reader sees, and no element nested deeper
// than maximumDepth (the document element counts 1). The document reader recurses per level, and
// a short text can nest hundreds of thousands of levels; the streaming reader builds nothing, so
// this look costs no memory. A document type that declares entities is refused before any is
// expanded. Text the streaming reader stops at (malformed, or an encoding it does
// not know, which the document reader may still read) is refused too, since its depth was not
// seen whole. False with the reason in reason (when given).
bool xmlNestingWithin(const QByteArray &bytes, int maximumDepth, QString *reason = nullptr);
// The same for a text that is already characters (any encoding declaration in it is not read).
bool xmlNestingWithin(const QString &text, int maximumDepth, QString *reason = nullptr);
// The check by the streaming reader's whole pass alone, the verdict and reason that define it:
// xmlNestingWithin answers plain texts (as the program writes them) from a quick look of its own
// that only ever accepts, and every other text from this pass. For holding the two to the same
// verdicts; readers call xmlNestingWithin.
bool xmlNestingWithinByReader(const QByteArray &bytes, int maximumDepth, QString *reason = nullptr);
bool xmlNestingWithinByReader(const QString &text, int maximumDepth, QString *reason = nullptr);

// The one way into the document reader for XML text from outside the running program: files,
// downloads, the clipboard, drops, settings, undo buffers restored from outside. The nesting check
// above, then QDomDocument::setContent (without namespace processing). True with document
// holding the text. Otherwise false and document left as it was; the reason (for a reader error
// with its line and column) goes to reason when given, for the caller to word its own message,
// else into a warning in the Qt log that names source (a file name, or what the text is: "a copy
// buffer", "a dropped node").
bool readOutsideXml(QDomDocument &document, const QByteArray &bytes, const QString &source,
    QString *reason = nullptr, int maximumDepth = OutsideXmlDepth);
// The same for a text that is already characters (kept as such in the settings, say).
bool readOutsideXml(QDomDocument &document, const QString &text, const QString &source,
    QString *reason = nullptr, int maximumDepth = OutsideXmlDepth);

// The elements named tagName of an outside XML text, for a reader that needs a few elements of a
// large document (a template's description, after its nodes): one pass of the streaming reader,
// held to the checks above, that builds only those elements with all they hold. True with
// document holding an element named as the text's document element (without its attributes),
// whose children are the elements named tagName that no other such element holds, in the order
// of the text. As readOutsideXml reads them: no namespace processing, all-white-space text left
// out, adjacent text one node, comments and processing instructions kept. Otherwise false with
// document and the reason as readOutsideXml leaves them.
bool readOutsideXmlElements(QDomDocument &document, const QByteArray &bytes,
    const QString &tagName, const QString &source, QString *reason = nullptr,
    int maximumDepth = OutsideXmlDepth);

} // namespace VAZevir

#endif // LTU_XMLCHECK_H
