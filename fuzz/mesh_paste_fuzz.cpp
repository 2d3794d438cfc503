// Fuzz target of the face paste: the input is one copy buffer (a node-graph document of an object,
// as the face-mode copy writes it), pasted into a small editable object that has a material on
// "mat1", then undone and redone (twice). After the undo the object's vertex, face, material and
// texture counts and its node count equal those before the paste; the redo must not fail.

#include "fuzz_support.h"

#include "lton_copypaste.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"

#include "materialdispatcher.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltn_terminal.h"

#include "FacetryMesh.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

class Host : public LTOVNodes::IToolCallback
{
public:
    ~Host() override { qDeleteAll(buffers); }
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

struct Counts
{
    int vertices, faces, materials, textures, nodes;
    bool operator==(const Counts &o) const
    {
        return vertices == o.vertices && faces == o.faces && materials == o.materials
            && textures == o.textures && nodes == o.nodes;
    }
};

Counts countsOf(const LTOVNodes::NodeMeshEditor &editor, const LTNodes::NodeGraph &root)
{
    const Facetry::Mesh &mesh = *editor.mesh();
    return {mesh.vertexCount(), mesh.faceCount(), mesh.materialsNum(), mesh.texturesNum(),
        root.totalNumNodes()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(registered)

    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    // The material first, so that the object's uids differ from those of the seed clip and its
    // networks are moved (a clip of the object itself would be pasted back without moving any).
    LTNodes::Node *material = object->addNode(QStringLiteral("material.material"), -1);
    auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
        object->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
    LTNodes::Node *dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
    LTNodes::Node *transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
    FuzzSupport::require(editor && dispatcher && transform && material, "the object is built");
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    mesh->addFace({mesh->addVertex(Facetry::Vec3(0, 0, 0)), mesh->addVertex(Facetry::Vec3(1, 0, 0)),
        mesh->addVertex(Facetry::Vec3(0, 1, 0))});
    editor->setMesh(mesh);
    editor->getTerminal(QStringLiteral("out"))
        ->connect(dispatcher->getTerminal(QStringLiteral("geom")));
    dispatcher->getTerminal(QStringLiteral("out"))
        ->connect(transform->getTerminal(QStringLiteral("in")));
    material->getTerminal(QStringLiteral("out"))
        ->connect(dispatcher->getTerminal(QStringLiteral("mat1")));
    root.updateTransPaths();

    Host host;
    auto *buffer = new QBuffer;
    buffer->setData(FuzzSupport::bytesOf(data, size));
    host.buffers.append(buffer);

    const Counts before = countsOf(*editor, root);
    LTOVNodes::PasteUndo paste({object}, &host);
    paste.redo();
    paste.undo();
    FuzzSupport::require(countsOf(*editor, root) == before, "undo brings the counts back");
    paste.redo();
    paste.undo();
    FuzzSupport::require(countsOf(*editor, root) == before, "a second undo brings them back too");
    return 0;
}
