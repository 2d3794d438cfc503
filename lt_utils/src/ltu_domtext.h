#pragma once

// The text of a DOM document, written straight into UTF-8: the same bytes as Qt's own writer
// gives (QDomDocument::toByteArray), in less time. Qt's writer runs every character through a
// text stream and asks the stream's codec whether it can encode it, which was about a third of
// the time of storing a large scene's objects for an undo.

#include <QByteArray>

class QDomDocument;

namespace VAZevir {

// Appends to text the bytes document.toByteArray(indent) gives (indent -1 writes no line
// breaks; a document saved to a UTF-8 text stream gives the same), reusing text's block, and
// returns true. Documents of elements, attributes, text, CDATA sections, comments and processing
// instructions under a document type of a name alone are written here; for any other document
// (a document type with identifiers, entities or notations, namespaces, entity references, an
// XML declaration naming an encoding other than UTF-8, text holding UTF-16 surrogates) the result
// is false and text is left as it was, for the caller's own Qt writer.
bool appendDocumentText(const QDomDocument &document, int indent, QByteArray &text);

// The bytes document.toByteArray(indent) gives: appendDocumentText's, or Qt's writer's where
// that leaves the document to it.
QByteArray documentText(const QDomDocument &document, int indent);

} // namespace VAZevir
