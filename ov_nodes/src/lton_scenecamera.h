#pragma once

namespace LTOVNodes {

// What the scene graph needs of its camera node: to be told when the transformation paths were
// recomputed, so that the camera can rebuild its frame from its own path. The camera node class
// of the tracer library implements it beside its node base; the path upkeep reaches it by a
// checked cast of the node found by its type. No data, no ownership.
class ISceneCamera
{
public:
    virtual ~ISceneCamera() = default;

    // The paths through the camera node changed (or were rebuilt); called on the thread that
    // updates the paths.
    virtual void pathsUpdated() = 0;
};

} // namespace LTOVNodes
