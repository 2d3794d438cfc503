#pragma once

// Shared by the export tests: object graphs as a scene holds them after Make Editable (a mesh
// editor feeding the material dispatcher's "geom", the dispatcher feeding a transform node), more
// instances of an object through more transforms fed by its dispatcher, an image texture node of
// one colour under the image node's type uuid, running an export row's status and create as the
// main window does, and reading files back.

#include "dispatchertestnodes.h"
#include "meshtooltestsupport.h"

#include "lton_exportsupport.h"
#include "lton_mesheditor.h"

#include "materialdispatcher.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace ExportTest {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// An image texture node (the image node's type uuid) whose preview fills the picture with one
// colour; it notes the size of the last picture it was asked for.
class PreviewImageNode : public DispatcherTest::TestImageNode
{
public:
    explicit PreviewImageNode(QRgb colour)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , DispatcherTest::TestImageNode(0)
        , colour(colour)
    {
        noPainter = true;
    }

    int getPreview(QImage *image) const override
    {
        ++previews;
        previewSize = image->size();
        image->fill(colour);
        return 0;
    }

    QRgb colour;
    mutable int previews = 0;
    mutable QSize previewSize;
};

// One object graph: editor -> dispatcher "geom", dispatcher -> transform "in".
struct ExportObject
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    LTTracer::NodeMaterialDispatcher *dispatcher = nullptr;
    QList<LTOVNodes::OVNode *> transforms;

    // Places instance i (its transform) at (x, y, z).
    void setPosition(int instance, float x, float y, float z)
    {
        const float position[3] = {x, y, z};
        transforms.at(instance)->paramContainer()->setFloatGroupParam(
            QStringLiteral("position"), position);
    }
    // Links node's "out" to the dispatcher's "tex<slot>"; 0 when accepted.
    int linkTexture(int slot, LTNodes::Node *node)
    {
        return node->connect(
            QStringLiteral("out"), dispatcher, QStringLiteral("tex") + QString::number(slot));
    }
};

// A root with the modelling types registered; the test renews its paths after building.
struct ExportScene
{
    ExportScene()
        : root(nullptr, nullptr)
    {
        MeshToolTest::registerTypes();
        root.setName(QStringLiteral("Scene"));
    }

    ExportObject addObject(const QString &name, const MeshPtr &mesh)
    {
        ExportObject object;
        object.graph = root.addSubGraph(-1);
        object.graph->setName(name);
        object.editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            object.graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        object.dispatcher = dynamic_cast<LTTracer::NodeMaterialDispatcher *>(
            object.graph->addNode(QStringLiteral("matdispatcher"), -1));
        EXPECT_TRUE(object.editor && object.dispatcher);
        object.editor->setMesh(mesh);
        EXPECT_EQ(object.editor->connect(
                      QStringLiteral("out"), object.dispatcher, QStringLiteral("geom")),
            0);
        addInstance(object);
        return object;
    }

    // One more transform fed by the object's dispatcher: one more instance of its mesh.
    void addInstance(ExportObject &object)
    {
        LTOVNodes::OVNode *transform
            = object.graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(
            object.dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        object.transforms.append(transform);
    }

    // An image node of one colour added to the object's graph.
    PreviewImageNode *addImage(ExportObject &object, QRgb colour)
    {
        auto *image = new PreviewImageNode(colour);
        object.graph->addNode(image, -1);
        return image;
    }

    void renewPaths() { root.updateTransPaths(); }

    LTOVNodes::OVNodeGraph root;
};

// Sets the string parameter name of container to value; false when it has none.
inline bool setString(
    VAZevir::IParameterContainer *container, const QString &name, const QString &value)
{
    VAZevir::Parameter *parameter = container ? container->getParamByName(name) : nullptr;
    auto *text = parameter ? static_cast<VAZevir::StringParameter *>(*parameter) : nullptr;
    if (!text)
        return false;
    text->setValue(value, false);
    return true;
}

// Runs an export row as the main window does: the status function hands out the container, the
// strings go into it, the create function exports. Returns the status; *created (when given)
// tells whether a tool came back, and *active its activeStatus.
template<typename ToolT>
int runExport(const QList<LTOVNodes::OVNodeGraph *> &graphs, const QMap<QString, QString> &strings,
    LTOVNodes::IToolCallback *callback = nullptr, bool *created = nullptr, int *active = nullptr)
{
    QList<const LTOVNodes::OVNodeGraph *> constGraphs;
    for (LTOVNodes::OVNodeGraph *graph : graphs)
        constGraphs.append(graph);
    VAZevir::IParameterContainer *container = nullptr;
    const int status = ToolT::status(constGraphs, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    EXPECT_NE(container, nullptr);
    for (auto it = strings.cbegin(); it != strings.cend(); ++it)
        EXPECT_TRUE(setString(container, it.key(), it.value())) << qPrintable(it.key());
    std::unique_ptr<LTOVNodes::ITool> tool(ToolT::create(graphs, nullptr, callback, container));
    if (created)
        *created = tool != nullptr;
    if (active && tool)
        *active = tool->activeStatus(nullptr, true);
    return status;
}

// A unit box of 8 vertices and 6 outward quads, its normals computed at the smoothing angle
// (degrees): below 90 its edges are hard, above they are smoothed.
inline MeshPtr boxWithSmoothingAngle(float degrees)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(Facetry::Vec3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
    const int quads[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &quad : quads) {
        mesh->addFace({Facetry::VertexHandle(quad[0]), Facetry::VertexHandle(quad[1]),
            Facetry::VertexHandle(quad[2]), Facetry::VertexHandle(quad[3])});
    }
    mesh->setSmoothShadingAngle(degrees, false);
    mesh->updateNormals(true, true);
    return mesh;
}

inline QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace ExportTest
