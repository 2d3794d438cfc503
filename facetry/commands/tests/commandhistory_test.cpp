// A history of mixed commands run through one manager: every undo gives back the mesh exactly as
// it was before that command, every redo exactly as the command left it, while the commands in
// between compact the mesh and renumber its elements.

#include "FacetryAttributeCommands.h"
#include "FacetryElementCommands.h"
#include "FacetryTriangulateCmd.h"
#include "FacetryWholeMeshCommands.h"

#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Facetry;
using namespace CommandTest;

namespace {

// Turns an id into the handle its vertex has at this moment. The steps name elements by id because
// an index kept from an earlier step could belong to another element once a command has compacted
// the mesh.
VertexHandle vertexWithId(const Mesh &mesh, std::int64_t id)
{
    return mesh.getVertexHandle(VertexDynHandle(id));
}

FaceHandle faceWithId(const Mesh &mesh, std::int64_t id)
{
    return mesh.getFaceHandle(FaceDynHandle(id));
}

} // namespace

TEST(CommandHistory, UndoAndRedoRestoreEveryStepAcrossGarbageCollection)
{
    SharedPointer<Mesh> mesh = makeGrid();
    std::int64_t addedVertex = -1;

    // Each step builds its command right before it runs, from the mesh as it is then.
    using Step = std::function<Command *()>;
    // makeGrid gives ids 0 to 9 to its ten vertices and 10 to 13 to its four faces, so face 10 is
    // the first quad and face 12 the third.
    const std::vector<Step> steps = {
        [&] { return new SetVertexCmd(mesh, vertexWithId(*mesh, 8), Vec3(2, 2, 1), "Set Vertex"); },
        [&] { return new DeleteFaceCmd(mesh, {faceWithId(*mesh, 10)}, true, "Delete Face"); },
        [&] { return new SetVertexCmd(mesh, vertexWithId(*mesh, 8), Vec3(2, 2, 2), "Set Vertex"); },
        [&] { return new DeleteVertexCmd(mesh, vertexWithId(*mesh, 5), "Delete Vertex"); },
        [&] { return new AddVertexCmd(mesh, Vec3(4, 4, 0), "Add Vertex"); },
        [&] {
            // The step before has just appended its vertex, so it has the highest index. Its id
            // can be read only now, when that step has run.
            addedVertex = storedId(*mesh, VertexHandle(mesh->vertexCount() - 1));
            const std::vector<Vec3> uvs = {Vec3(0.1f, 0, 0), Vec3(0.2f, 0, 0), Vec3(0.3f, 0, 0)};
            return new AddFaceCmd(mesh,
                {vertexWithId(*mesh, 1), vertexWithId(*mesh, 2), vertexWithId(*mesh, addedVertex)},
                false, "Create Face", &uvs, 1, 3);
        },
        [&] {
            const EdgeHandle edge
                = edgeBetween(*mesh, vertexWithId(*mesh, 3).idx(), vertexWithId(*mesh, 4).idx());
            return new SetEdgeSharpnessCmd(mesh, edge, true, "Set Edge Sharpness");
        },
        [&] { return new SetFacesSelectionCmd(mesh, true, "Select Faces"); },
        [&] {
            // The group reaches the manager as one command, so a single undo has to take back the
            // new normals and the triangulation together.
            CompositeCommand *group = new CompositeCommand("Triangulate Face");
            group->add(new TriangulateFaceCmd(mesh, {faceWithId(*mesh, 12)}, "Triangulate Face"));
            group->add(new UpdateNormalsCmd(mesh, true, true, "Update Normals"));
            return group;
        },
        [&] {
            const EdgeHandle edge
                = edgeBetween(*mesh, vertexWithId(*mesh, 1).idx(), vertexWithId(*mesh, 2).idx());
            return new DeleteEdgeCmd(mesh, edge, true, "Delete Edge");
        },
    };

    CommandManager manager(100);
    // states[0] is the untouched grid and states[i] the mesh after step i, so ten steps leave
    // eleven entries.
    std::vector<MeshDescription> states = {describe(*mesh)};
    for (const Step &step : steps) {
        ASSERT_TRUE(manager.execute(step(), nullptr));
        states.push_back(describe(*mesh));
        // A step without effect would let its undo and redo checks pass while proving nothing.
        ASSERT_NE("", difference(states[states.size() - 2], states.back()))
            << "step " << states.size() - 1 << " changed nothing";
    }

    // Undoing step i must lead back to states[i - 1]: the first pass undoes step 10 and compares
    // with states[9]. A failed undo ends the test, while a mere difference is reported and the
    // walk goes on.
    for (size_t i = steps.size(); i > 0; --i) {
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ("", difference(states[i - 1], describe(*mesh))) << "undo of step " << i;
    }
    for (size_t i = 1; i <= steps.size(); ++i) {
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ("", difference(states[i], describe(*mesh))) << "redo of step " << i;
    }
}
