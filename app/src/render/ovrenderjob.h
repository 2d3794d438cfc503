#pragma once

// The copy of the scene that a background render job renders: the main scene graph stored as
// node-graph XML with the tracer's render settings, and read back into the job's own graph.

#include <QByteArray>

#include <memory>

class OVCore;

QT_BEGIN_NAMESPACE
class QDomDocument;
QT_END_NAMESPACE

namespace OVRenderJob {

// The scene of main as a node-graph document whose root also holds the state of the tracer's
// render settings ("basetracer"). Null when main has no scene graph. On the scene's thread.
std::unique_ptr<QDomDocument> storeDocument(OVCore *main);

// The text of storeDocument's document (indentation 4, the document's own encoding). Empty when
// main has no scene graph.
QByteArray storeScene(OVCore *main);

// Parses content (as storeScene writes it) into *document through the guarded reader of outside
// XML. False, with *document left as it was, when content is empty or not a readable document.
// No state; any thread.
bool readScene(const QByteArray &content, QDomDocument *document);

// Reads the document (as readScene gives it) into job: the job's graph is emptied and loaded, the
// tracer is handed its graph again, the camera is found and every "basetracer" element under the
// root restores the render settings. False, with the job left as it was, when the document has no
// root; false also when a node of the document cannot be read (the job's graph then holds what
// was read before it).
bool loadScene(OVCore *job, const QDomDocument &document);

// readScene and loadScene in one: false, with the job left as it was, when content is empty or
// not a readable document.
bool loadScene(OVCore *job, const QByteArray &content);

} // namespace OVRenderJob
