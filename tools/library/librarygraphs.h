#pragma once

// The template files of the starter library: the catalogue's object and material templates built
// as node graphs through the node API (every parameter as its node type writes it) and stored as
// the template store stores them: the graph's XML with the template's element at the end.

#include "librarycatalogue.h"

#include <QByteArray>

QT_BEGIN_NAMESPACE
class QDomDocument;
QT_END_NAMESPACE

namespace Library {

// The bytes of the template file of the object or material template. The node types must be
// registered (LTTracer::registerTracerTypes). Empty, with the reason in *error, when a node
// cannot be made or a parameter is refused.
QByteArray objectTemplateFile(const ObjectTemplate &templ, QString *error);
QByteArray materialTemplateFile(const MaterialTemplate &templ, QString *error);

// The document as text, the same on every run: the document type, then every element on a line
// of its own, four spaces of indent per level, its attributes in the order of their names
// (rather than the document's hash order). Elements without children close themselves.
QByteArray documentText(const QDomDocument &document);

} // namespace Library
