#pragma once

// A whole scene of a core as text: what a project file holds (the root scene graph with its
// objects' view state, the render and world settings, the snap settings and the render range).
// Two scenes are the same when their texts are; the tests and benchmarks of the text-to-scene
// editors' history compare scenes so.
//
// A plain value; it holds no pointer into the scene. Interface thread only.

#include <QByteArray>

class OVCore;

class OVSceneState
{
public:
    // An empty state.
    OVSceneState() = default;

    // The scene of core as it is now.
    static OVSceneState take(OVCore *core);

    // The project text of the scene, as a project file would hold it uncompressed.
    QByteArray text() const { return m_text; }

private:
    QByteArray m_text;
};
