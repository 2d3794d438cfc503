#pragma once

// The material preview thread as the application core sees it.

class LTNGObject;
class OVCore;

// Renders preview images of the scene's materials. Owned by the main window; the core only asks
// it to stop, resume and render again. Interface thread only.
class IMaterialPreview
{
public:
    virtual ~IMaterialPreview() = default;

    // Empties the queue and pauses rendering (one pause; resumeRendering undoes it).
    virtual void removeAllAndStop() = 0;
    // Lifts one pause and queues the materials of core's scene again.
    virtual void resumeRendering(OVCore *core) = 0;
    // Queues the material object for a new preview.
    virtual void materialNeedsUpdate(LTNGObject *object) = 0;
};
