#pragma once

// Steps shared by the first runs of the mesh editor's one-shot and whole-mesh edits
// (lton_mesh_editor_undo_elements.cpp, lton_mesh_editor_undo_wholemesh.cpp): restoring a tool's
// parameters from the stored state, reading the valid indices of a selection list, and running a
// long geometry command under a progress observer. Private to ov_modelling's sources.

#include "lton_elementoperationtools.h"
#include "lton_tool_container.h"

#include "FacetryCommand.h"
#include "FacetryMeshOptimizer.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <QDomElement>
#include <QList>
#include <QString>

#include <vector>

namespace LTOVNodes {

class IToolCallback;

namespace MeshEditUndo {

// The share that owns a newly made geometry command.
Facetry::SharedPointer<Facetry::Command> asCommand(Facetry::Command *command);

// The entries of list that name an element of a mesh with count elements, in list order.
std::vector<int> validIndices(const QList<int> &list, int count);

// One face handle per index, in order.
std::vector<Facetry::FaceHandle> faceHandles(const std::vector<int> &faces);

// Runs the long command through the manager under a progress observer of the callback titled
// with the entry's text (none without a callback, or when the host has none), deleted afterwards.
// The remeshing, filling and subdivision code refuses input it cannot convert with an exception
// and leaves the mesh as it was; out of the undo stack's push it would end the program, so the
// entry stays one without a step instead.
void executeWithProgress(Facetry::CommandManager &manager,
    Facetry::SharedPointer<Facetry::Command> command, IToolCallback *callback,
    const QString &title);

// The remesher's settings from the remesh tool's values: vertex count, gradation and subsampling
// threshold (the merge switch is the caller's).
Facetry::MeshOptimizer::RemeshingParams remeshingParams(const FaceRemeshTool::Params &values);

} // namespace MeshEditUndo

} // namespace LTOVNodes
