// Fuzz target of the angle-based flattening (directABF) and of the UV projections of the UV
// mapping step, whose input is whatever mesh and face selection the user has made: the bytes
// build a small mesh (at most 64 vertices and faces: raw faces, a grid, or a closed cube of
// divided sides, with moved vertices) and a face list with bad and repeated indices among the good
// ones, and flatten it with a copy of the mesh as geometry. The same mesh is then mapped by the UV
// mapping step (UVMappingUndo) with each of the planar, cylindrical, cubic and spherical
// projections, in an editable object placed by a transform, the list as its face selection.
//
// Checks of the flattening: every corner UV it wrote is finite and lies in [0, 1]; every other
// corner keeps its UV (every corner starts at a UV outside [0, 1]); corners of faces that are not
// listed never change; the geometry keeps its vertex and face counts and its positions.
// Checks of each projection: the mapped faces (those of the list inside the mesh, every face when
// there is none) get finite UVs within [0, 1] and the new texture id, the other corners keep
// theirs; undo puts back every UV, every texture id and the texture count; redo gives the mapped
// UVs again, bit for bit.
//
// Input layout (every read past the end gives 0):
//   byte     shape: 0 raw, 1 grid, 2 cube (modulo 3), then the shape's bytes
//            raw: vertex count - 1 (modulo 64), three coordinate bytes per vertex, face count
//                 (modulo 65), per face a corner count - 3 (modulo 4) and a vertex byte per corner
//                 (faces with a repeated corner are left out)
//            grid: width - 1 and height - 1 (modulo 7 each)
//            cube: divisions per side - 1 (modulo 3)
//   byte     moves: a count (modulo 9), each a vertex byte and three coordinate bytes
//   byte     list: bit 0 every face in order first; then a count (modulo 33) of entries, each an
//            index from -1 to the face count + 1
//   byte     projections: the axis (modulo 3), bit 2 world coordinates
//   3 bytes  the projection centre (coordinate bytes); 3 bytes the object's position
// A coordinate byte is a signed byte divided by 4.

#include "fuzz_bytes.h"
#include "fuzz_meshbuild.h"
#include "fuzz_mesh.h"
#include "fuzz_support.h"

#include "lton_material_tools.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_modellingtypes.h"

#include "tracertypes.h"

#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryABF.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QBuffer>
#include <QUndoCommand>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace Facetry;
using FuzzSupport::ByteReader;
using FuzzSupport::require;

namespace {

const int maxVertices = 64;
// The UV every corner starts with: outside [0, 1], so that any corner the flattening writes
// shows.
const Vec3 unwritten(-2.0f, 3.0f, 0.0f);

// The closed cube (0, 0, 0) - (n, n, n) with n x n outward quads per side (at most 56 vertices).
void buildCube(Mesh &mesh, ByteReader &in)
{
    const int n = 1 + in.below(3);
    std::map<std::vector<int>, int> vertexAt;
    const auto vertex = [&](int x, int y, int z) {
        const std::vector<int> key = {x, y, z};
        const auto found = vertexAt.find(key);
        if (found != vertexAt.end())
            return VertexHandle(found->second);
        const VertexHandle added = mesh.addVertex(Vec3(float(x), float(y), float(z)));
        vertexAt[key] = added.idx();
        return added;
    };
    // Each side: the axis it is normal to, its place (0 or n), and two in-plane axes ordered so
    // that the quads face outwards.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int a = (axis + (side ? 1 : 2)) % 3;
            const int b = (axis + (side ? 2 : 1)) % 3;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    std::vector<VertexHandle> corners;
                    const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    for (const auto &step : steps) {
                        int p[3];
                        p[axis] = side * n;
                        p[a] = i + step[0];
                        p[b] = j + step[1];
                        corners.push_back(vertex(p[0], p[1], p[2]));
                    }
                    mesh.addFace(corners);
                }
            }
        }
    }
}

bool inUnitRange(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

// The normalisation's rounding may pass the square's border by a little.
bool nearUnitRange(float value)
{
    return std::isfinite(value) && value >= -1e-5f && value <= 1.0f + 1e-5f;
}

class Host : public LTOVNodes::IToolCallback
{
public:
    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &) override { return nullptr; }
    void notifyChange(QUndoCommand *command) override { delete command; }
    void redrawScene() override { }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *) override { }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &) override { }
    QList<QBuffer *> buffers;
};

using Uvs = std::vector<Vec3>;

// Every corner's UV, face by face in corner order.
Uvs cornerUvs(const Mesh &mesh)
{
    Uvs uvs;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        for (int c = 0; c < corners.vertexCount(); ++c)
            uvs.push_back(mesh.vertexTexCoord(corners.v(c).idx(), f));
    }
    return uvs;
}

std::vector<int> textureIds(const Mesh &mesh)
{
    std::vector<int> ids;
    for (int f = 0; f < mesh.faceCount(); ++f)
        ids.push_back(mesh.textureId(f));
    return ids;
}

bool sameBits(const Uvs &a, const Uvs &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 2; ++k) {
            if (std::memcmp(&a[i][k], &b[i][k], sizeof(float)) != 0)
                return false;
        }
    }
    return true;
}

// Maps a copy of mesh with each projection through the UV mapping step and checks it.
void mapByProjections(const Mesh &mesh, const std::vector<int> &ids, const std::set<int> &listed,
    int axis, bool world, const Vec3 &pivot, const Vec3 &position)
{
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(registered)

    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
        object->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
    LTNodes::Node *dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
    LTNodes::Node *transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
    require(editor && dispatcher && transform, "the object is built");
    editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom"));
    dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
    const float place[3] = {position[0], position[1], position[2]};
    transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), place);
    LTOVNodes::DrawerSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared> shared
        = LTOVNodes::DrawerSingleton::instance()
              .getSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared>(editor);
    require(shared.data(), "the editor has its shared state");
    shared.data()->selection.faces = QList<int>(ids.begin(), ids.end());

    const int faceCount = mesh.faceCount();
    Host host;
    for (int type = 0; type < 4; ++type) {
        Facetry::SharedPointer<Mesh> target(new Mesh(mesh));
        editor->setMesh(target);
        root.updateTransPaths();
        const Uvs before = cornerUvs(*target);
        const std::vector<int> idsBefore = textureIds(*target);
        const int texturesBefore = target->texturesNum();

        VAZevir::IParameterContainer *params = nullptr;
        LTOVNodes::UVMappingTool::status({}, &params, false);
        std::unique_ptr<VAZevir::IParameterContainer> owned(params);
        static_cast<VAZevir::ListParameter *>(*params->getParamByName(QStringLiteral("mapType")))
            ->setValue(type, false);
        static_cast<VAZevir::ListParameter *>(*params->getParamByName(QStringLiteral("axis")))
            ->setValue(axis, false);
        static_cast<VAZevir::NumGroupParameter<int> *>(
            *params->getParamByName(QStringLiteral("worldCoordinates")))
            ->setValue(world ? 1 : 0, 0, false);
        LTOVNodes::UVMappingUndo step(
            QStringLiteral("UV Mapping"), editor, pivot, &host, params);

        step.redo();
        const Uvs mapped = cornerUvs(*target);
        require(target->faceCount() == faceCount, "the mapping keeps the faces");
        require(target->texturesNum() == texturesBefore + 1, "the mapping adds one texture");
        size_t corner = 0;
        for (int f = 0; f < faceCount; ++f) {
            const bool mappedFace = listed.empty() || listed.count(f) == 1;
            require(target->textureId(f) == (mappedFace ? texturesBefore : idsBefore[size_t(f)]),
                "mapped faces take the new texture, the others keep theirs");
            const int corners = target->face(f).vertexCount();
            for (int c = 0; c < corners; ++c, ++corner) {
                const Vec3 &uv = mapped[corner];
                if (mappedFace) {
                    require(nearUnitRange(uv[0]) && nearUnitRange(uv[1]),
                        "every mapped UV is finite and within [0, 1]");
                } else {
                    require(uv == before[corner], "corners of faces not mapped keep their UV");
                }
            }
        }

        step.undo();
        require(sameBits(cornerUvs(*target), before), "undo puts every UV back");
        require(textureIds(*target) == idsBefore, "undo puts every texture id back");
        require(target->texturesNum() == texturesBefore, "undo puts the texture count back");
        step.redo();
        require(sameBits(cornerUvs(*target), mapped), "redo gives the mapped UVs again");
        require(target->texturesNum() == texturesBefore + 1, "redo adds the texture again");
    }
    shared.data()->selection.faces.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceMeshLog();
    FuzzSupport::silenceQtLog();
    ByteReader in(data, size);
    Mesh mesh;
    switch (in.below(3)) {
    case 0:
        FuzzSupport::buildRawMesh(mesh, in, maxVertices);
        break;
    case 1:
        FuzzSupport::buildGridMesh(mesh, in);
        break;
    default:
        buildCube(mesh, in);
        break;
    }
    const int moves = in.below(9);
    for (int m = 0; m < moves && mesh.vertexCount() > 0; ++m) {
        const VertexHandle moved(in.below(mesh.vertexCount()));
        mesh.setVertex(moved, mesh.vertex(moved) + in.vector<Vec3>());
    }
    const int faceCount = mesh.faceCount();
    for (int f = 0; f < faceCount; ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        for (int c = 0; c < corners.vertexCount(); ++c)
            mesh.setVertexTexCoord(corners.v(c).idx(), f, unwritten);
    }

    const int mode = in.byte();
    std::vector<int> ids;
    if (mode & 1) {
        for (int f = 0; f < faceCount; ++f)
            ids.push_back(f);
    }
    const int entries = in.below(33);
    for (int e = 0; e < entries; ++e)
        ids.push_back(in.index(faceCount));
    std::set<int> listed;
    for (int id : ids) {
        if (id >= 0 && id < faceCount)
            listed.insert(id);
    }

    // The projections read the same mesh, before the flattening wrote any corner.
    const Mesh unflattened(mesh);
    Mesh geometry(mesh);
    const int geometryVertices = geometry.vertexCount();
    std::vector<Vec3> positions;
    for (int v = 0; v < geometryVertices; ++v)
        positions.push_back(geometry.vertex(v));
    directABF(nullptr, &mesh.getMeshData().data(), &geometry.getMeshData().data(), ids);

    require(geometry.vertexCount() == geometryVertices && geometry.faceCount() == faceCount,
        "the geometry keeps its vertex and face counts");
    for (int v = 0; v < geometryVertices; ++v)
        require(geometry.vertex(v) == positions[size_t(v)], "the geometry keeps its positions");
    require(mesh.faceCount() == faceCount, "the target keeps its faces");
    for (int f = 0; f < faceCount; ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Vec3 uv = mesh.vertexTexCoord(corners.v(c).idx(), f);
            if (uv == unwritten)
                continue;
            require(listed.count(f) == 1, "only corners of listed faces are written");
            require(inUnitRange(uv[0]) && inUnitRange(uv[1]),
                "every written UV is finite and within [0, 1]");
        }
    }

    const int projection = in.byte();
    const Vec3 pivot = in.vector<Vec3>();
    const Vec3 position = in.vector<Vec3>();
    mapByProjections(unflattened, ids, listed, projection % 3, (projection & 4) != 0, pivot,
        position);
    return 0;
}
