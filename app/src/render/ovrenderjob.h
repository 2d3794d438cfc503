#pragma once

// The copy of the scene that a background render job renders: the main scene graph stored as
// node-graph XML with the tracer's render settings, and read back into the job's own graph.

#include <QByteArray>

class OVCore;

namespace OVRenderJob {

// The scene of main as a node-graph XML document (indentation 4, the document's own encoding)
// whose root also holds the state of the tracer's render settings ("basetracer"). Empty when
// main has no scene graph.
QByteArray storeScene(OVCore *main);

// Reads content (as storeScene writes it) into job: the job's graph is emptied and loaded, the
// tracer is handed its graph again, the camera is found and every "basetracer" element under the
// root restores the render settings. False, with the job left as it was, when content is empty
// or not a readable document; false also when a node of the document cannot be read (the job's
// graph then holds what was read before it).
bool loadScene(OVCore *job, const QByteArray &content);

} // namespace OVRenderJob
