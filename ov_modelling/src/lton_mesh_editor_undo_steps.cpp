/*
 * Turns stored selections and tool values into the handles, settings and shared commands that
 * geometry edits take, and runs a command so that its geometry exceptions stop here.
 */
#include "lton_mesh_editor_undo_steps.h"

#include "lton_tool.h"

#include "FacetryException.h"

#include "ltu_statusobserver.h"

#include <memory>

namespace LTOVNodes {

namespace MeshEditUndo {

Facetry::SharedPointer<Facetry::Command> asCommand(Facetry::Command *command)
{
    return Facetry::SharedPointer<Facetry::Command>(command);
}

std::vector<int> validIndices(const QList<int> &list, int count)
{
    std::vector<int> result;
    result.reserve(std::size_t(list.size()));
    for (int index : list) {
        // With count 4, the list 2, -1, 4, 2 gives 2, 2: order and duplicates stay.
        if (index >= 0 && index < count)
            result.push_back(index);
    }
    return result;
}

std::vector<Facetry::FaceHandle> faceHandles(const std::vector<int> &faces)
{
    std::vector<Facetry::FaceHandle> handles;
    handles.reserve(faces.size());
    for (int face : faces)
        handles.emplace_back(face);
    return handles;
}

Facetry::MeshOptimizer::RemeshingParams remeshingParams(const FaceRemeshTool::Params &values)
{
    Facetry::MeshOptimizer::RemeshingParams remeshing;
    remeshing.numVerts = values.numVerts;
    remeshing.gradation = double(values.gradation);
    remeshing.subsamplingThreshold = values.subsamplingThreshold;
    return remeshing;
}

void executeWithProgress(Facetry::CommandManager &manager,
    Facetry::SharedPointer<Facetry::Command> command, IToolCallback *callback, const QString &title)
{
    // The observer has to outlive execute(), which gets a raw pointer; unique_ptr deletes it on
    // the way out even when an exception of another type passes through.
    std::unique_ptr<VAZevir::StatusObserver> observer(
        callback ? callback->getProgressDialog(title) : nullptr);
    try {
        manager.execute(command, observer.get());
    } catch (const Facetry::Exception &) { }
}

} // namespace MeshEditUndo

} // namespace LTOVNodes
