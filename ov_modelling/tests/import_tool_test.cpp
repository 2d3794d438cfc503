// The OBJ import over hand-written OBJ and MTL files in a temporary folder: positions, normals and
// texture coordinates, the face forms and the references that name nothing, objects and groups
// with their clean-up, material libraries, switches and texture maps, the bounds of outside input,
// the failures the user sees, progress and cancellation, and a round trip through the OBJ export.

#include "exporttestsupport.h"
#include "warningcollectingtest.h"

#include "lton_imagenode.h"
#include "lton_import_tool.h"
#include "lton_obj_export_tool.h"

#include "lton_graphutils.h"

#include "ltu_color.h"
#include "ltu_params_choice.h"
#include "ltu_statusobserver.h"

#include "FacetryMesh.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using LTNodes::Node;
using LTNodes::NodeGraph;
using LTOVNodes::ImportTool;
using LTOVNodes::OVNodeGraph;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

const char MaterialUuid[] = "53dc9f4f-f30d-4723-8636-bb3c99242a28";

// What the progress receiver was told; the receiver itself belongs to the tool.
struct ProgressLog
{
    int started = 0;
    int completed = 0;
    int reports = 0;
    int asks = 0;
    int deleted = 0;
    // The ask (1 the first) from which on cancelling is requested; 0 never.
    int cancelFrom = 0;
};

class RecordingProgress : public VAZevir::StatusObserver
{
public:
    explicit RecordingProgress(ProgressLog &log)
        : log(log)
    { }
    ~RecordingProgress() override { ++log.deleted; }
    void started() override { ++log.started; }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { ++log.reports; }
    void completed() override { ++log.completed; }
    bool cancelationRequested() override
    {
        ++log.asks;
        return log.cancelFrom > 0 && log.asks >= log.cancelFrom;
    }
    ProgressLog &log;
};

class ProgressHost : public MeshToolTest::FakeHost
{
public:
    VAZevir::StatusObserver *getProgressDialog(const QString &title) override
    {
        titles.append(title);
        return new RecordingProgress(log);
    }
    ProgressLog log;
    QStringList titles;
};

struct Options
{
    int unit = 2;
    int loadNormals = 0;
    int compatibility = 0;
};

class ImportToolTest : public WarningCollectingTest
{
protected:
    void SetUp() override
    {
        WarningCollectingTest::SetUp();
        MeshToolTest::registerTypes();
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        ASSERT_TRUE(dir.isValid());
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString fileName = path(name);
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        EXPECT_TRUE(ExportTest::writeFile(fileName, bytes));
        return fileName;
    }

    // Runs the row as the main window does: the container from status, then the create function.
    void run(const QString &fileName, const Options &options = Options(),
        LTOVNodes::IToolCallback *host = nullptr)
    {
        VAZevir::IParameterContainer *container = nullptr;
        ASSERT_EQ(ImportTool::status({root.get()}, &container), 1);
        std::unique_ptr<VAZevir::IParameterContainer> owner(container);
        ASSERT_TRUE(ExportTest::setString(container, QStringLiteral("fileName"), fileName));
        container->setListParam(QStringLiteral("lengthUnits"), options.unit);
        container->setIntParam(QStringLiteral("loadNormals"), options.loadNormals);
        container->setIntParam(QStringLiteral("compatibilityMode"), options.compatibility);
        std::unique_ptr<LTOVNodes::ITool> tool(
            ImportTool::create({root.get()}, nullptr, host, container));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    }

    QList<NodeGraph *> objects() const
    {
        QList<NodeGraph *> graphs;
        for (Node *node : root->nodeList()) {
            if (NodeGraph *graph = node->toNodeGraph())
                graphs.append(graph);
        }
        return graphs;
    }

    // The mesh of the only object's first editor; empty when there is none.
    MeshPtr onlyMesh() const
    {
        const QList<NodeGraph *> graphs = objects();
        if (graphs.size() != 1)
            return MeshPtr();
        const QList<LTOVNodes::NodeMeshEditor *> editors
            = LTOVNodes::exportMeshEditors(dynamic_cast<OVNodeGraph *>(graphs.first()));
        return editors.isEmpty() ? MeshPtr() : editors.first()->mesh();
    }

    static QList<Node *> materialsIn(NodeGraph *graph)
    {
        QList<Node *> found;
        graph->findNode(QLatin1String(MaterialUuid), &found, true);
        return found;
    }

    static Node *material(NodeGraph *graph, const QString &name)
    {
        for (Node *node : materialsIn(graph)) {
            if (node->name() == name)
                return node;
        }
        return nullptr;
    }

    static QString dispatcherInputOf(Node *material)
    {
        LTNodes::Terminal *out = material ? material->getTerminal(QStringLiteral("out")) : nullptr;
        return out && out->numConnections() ? out->connectedTo(0)->name() : QString();
    }

    static NodeGraph *subGraphNamed(NodeGraph *graph, const QString &name)
    {
        for (Node *node : graph->nodeList()) {
            if (node->toNodeGraph() && node->name() == name)
                return node->toNodeGraph();
        }
        return nullptr;
    }

    static void expectNear(const Facetry::Vec3 &actual, float x, float y, float z, float tolerance)
    {
        EXPECT_NEAR(actual[0], x, tolerance);
        EXPECT_NEAR(actual[1], y, tolerance);
        EXPECT_NEAR(actual[2], z, tolerance);
    }

    QTemporaryDir dir;
    std::unique_ptr<OVNodeGraph> root;
};

// Each of three vertices and a face; the first vertex as the scene holds it.
TEST_F(ImportToolTest, PositionsTurnToSceneAxesAndScaleByTheUnit)
{
    const struct Case
    {
        const char *firstLine;
        int unit;
        float x, y, z;
    } cases[] = {
        // (x, y, z) in the file is (x, -z, y) in the scene, times the unit.
        {"v 1 2 3", 2, 1.0f, -3.0f, 2.0f},
        {"v 1 2 3", 1, 0.01f, -0.03f, 0.02f},
        {"v 1 2 3", 3, 0.0254f, -0.0762f, 0.0508f},
        // Missing numbers read 0; so do non-numbers and non-finite numbers; more are ignored.
        {"v 1", 2, 1.0f, 0.0f, 0.0f},
        {"v nan inf 1e39", 2, 0.0f, 0.0f, 0.0f},
        {"v x +2 3 9 9", 2, 0.0f, -3.0f, 2.0f},
        // A comment after the data.
        {"v 4 5 6 # 7", 2, 4.0f, -6.0f, 5.0f},
    };
    for (const Case &c : cases) {
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        run(write(QStringLiteral("p.obj"),
                QByteArray(c.firstLine) + "\nv 10 0 0\nv 0 10 0\nf 1 2 3\n"),
            Options {c.unit, 0, 0});
        const MeshPtr mesh = onlyMesh();
        ASSERT_TRUE(mesh) << c.firstLine;
        ASSERT_EQ(mesh->vertexCount(), 3) << c.firstLine;
        expectNear(mesh->vertex(0), c.x, c.y, c.z, 1e-6f);
    }
}

TEST_F(ImportToolTest, FaceFormsAndReferences)
{
    const QByteArray head = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 1 0\n";
    const struct Case
    {
        const char *face;
        int faces; // faces of the object; 0: nothing stays
        int corners;
    } cases[] = {
        {"f 1 2 3", 1, 3},
        {"f 1/1 2/2 3/3", 1, 3},
        {"f 1//1 2//1 3//1", 1, 3},
        {"f 1/1/1 2/2/1 3/3/1", 1, 3},
        {"f -3 -2 -1", 1, 3},
        {"f 1 2 3 # a comment", 1, 3},
        // Repeated corners collapse; fewer than three distinct ones are no face.
        {"f 1 2 2 3", 1, 3},
        {"f 1 2 1", 0, 0},
        // A position reference that names nothing drops the face.
        {"f 1 2 4", 0, 0},
        {"f 0 1 2", 0, 0},
        {"f -4 1 2", 0, 0},
        {"f 1 2 x", 0, 0},
        {"f 1.5 2 3", 0, 0},
        // A texture or normal reference that names nothing is ignored for its corner.
        {"f 1/9 2/0 3/x", 1, 3},
        {"f 1//7 2//0 3//-9", 1, 3},
    };
    for (const Case &c : cases) {
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        run(write(QStringLiteral("f.obj"), head + c.face + "\n"));
        const MeshPtr mesh = onlyMesh();
        if (c.faces == 0) {
            EXPECT_TRUE(objects().isEmpty()) << c.face;
            continue;
        }
        ASSERT_TRUE(mesh) << c.face;
        ASSERT_EQ(mesh->faceCount(), c.faces) << c.face;
        EXPECT_EQ(mesh->face(0).vertexCount(), c.corners) << c.face;
    }
}

TEST_F(ImportToolTest, ByteOrderMarkAndCrLfLinesRead)
{
    run(write(QStringLiteral("bom.obj"),
        "\xEF\xBB\xBFv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\no first\r\nf 1 2 3\r\n"));
    ASSERT_EQ(objects().size(), 1);
    EXPECT_EQ(objects().first()->name(), QStringLiteral("first"));
    ASSERT_TRUE(onlyMesh());
    EXPECT_EQ(onlyMesh()->faceCount(), 1);
}

TEST_F(ImportToolTest, NegativeTextureReferencesPickInOrderAndNormalsStayWhenAsked)
{
    run(write(QStringLiteral("t.obj"),
            "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.1 0.2\nvt 0.3 0.4\nvt 0.5 0.6\nvn 0 1 0\n"
            "f 1/-3/1 2/-2/1 3/-1/1\n"),
        Options {2, 1, 0});
    const MeshPtr mesh = onlyMesh();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->faceCount(), 1);
    const float expected[3][2] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
    for (int v = 0; v < 3; ++v) {
        const Facetry::Vec3 uv = mesh->vertexTexCoord(v, 0);
        EXPECT_NEAR(uv[0], expected[v][0], 1e-6f);
        EXPECT_NEAR(uv[1], expected[v][1], 1e-6f);
        // The file's (0, 1, 0) is the scene's (0, 0, 1), kept with "Load Normals:".
        expectNear(mesh->vertexNormal(v), 0.0f, 0.0f, 1.0f, 1e-6f);
    }
}

TEST_F(ImportToolTest, NormalsAreRecomputedWithoutLoadNormals)
{
    // The triangle lies in the file's x-z plane; the file's normal points along x.
    run(write(QStringLiteral("n.obj"), "v 0 0 0\nv 1 0 0\nv 0 0 -1\nvn 1 0 0\nf 1//1 2//1 3//1\n"));
    const MeshPtr mesh = onlyMesh();
    ASSERT_TRUE(mesh);
    // Scene positions (0,0,0), (1,0,0), (0,1,0): the recomputed normal is +z.
    expectNear(mesh->vertexNormal(0), 0.0f, 0.0f, 1.0f, 1e-5f);
}

TEST_F(ImportToolTest, QuadsStayPentagonsSplitDuplicatesGo)
{
    const QByteArray five = "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\n";
    const struct Case
    {
        const char *faces;
        int vertices;
        int faceCount;
        int firstCorners;
    } cases[] = {
        {"f 1 2 3 4", 4, 1, 4},
        {"f 1 2 3 4 5", 5, 3, 3},
        // The back side of a face goes; its vertices stay.
        {"f 1 2 3\nf 3 2 1", 3, 1, 3},
    };
    for (const Case &c : cases) {
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        run(write(QStringLiteral("q.obj"), five + c.faces + "\n"));
        const MeshPtr mesh = onlyMesh();
        ASSERT_TRUE(mesh) << c.faces;
        EXPECT_EQ(mesh->vertexCount(), c.vertices) << c.faces;
        EXPECT_EQ(mesh->faceCount(), c.faceCount) << c.faces;
        EXPECT_EQ(mesh->face(0).vertexCount(), c.firstCorners) << c.faces;
    }
}

TEST_F(ImportToolTest, ObjectNames)
{
    const QByteArray tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const struct Case
    {
        const char *file;
        QByteArray text;
        QStringList names;
    } cases[] = {
        {"car.old.obj", tri + "f 1 2 3\n", {QStringLiteral("car")}},
        {"two.obj", tri + "o A\nf 1 2 3\no B\nf 1 2 3\n",
            {QStringLiteral("A"), QStringLiteral("B")}},
        // A nameless object takes the file's base name.
        {"plain.obj", tri + "o A\nf 1 2 3\no\nf 1 2 3\n",
            {QStringLiteral("A"), QStringLiteral("plain")}},
    };
    for (const Case &c : cases) {
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        run(write(QLatin1String(c.file), c.text));
        QStringList names;
        for (NodeGraph *graph : objects())
            names.append(graph->name());
        EXPECT_EQ(names, c.names) << c.file;
    }
}

TEST_F(ImportToolTest, ObjectsAndGroupsAfterCleanUp)
{
    run(write(QStringLiteral("g.obj"),
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
        "o two\ng a\nf 1 2 3\ng b\nf 2 4 3\ng empty\n"
        "o three\ng single\nf 1 2 3\n"
        "o gone\ng none\ng nothing\n"
        "o one\ng only\nf 1 2 3\n"));
    const QList<NodeGraph *> graphs = objects();
    ASSERT_EQ(graphs.size(), 3);
    // "two": groups a and b stay as sub-graphs; the empty one goes, as do the object's own empty
    // editor and dispatcher.
    EXPECT_FALSE(graphs[0]->findFirstNode(LTOVNodes::NodeMeshEditor::m_descriptor.uuid, false));
    EXPECT_TRUE(subGraphNamed(graphs[0], QStringLiteral("a")));
    EXPECT_TRUE(subGraphNamed(graphs[0], QStringLiteral("b")));
    EXPECT_FALSE(subGraphNamed(graphs[0], QStringLiteral("empty")));
    EXPECT_EQ(LTOVNodes::exportMeshEditors(dynamic_cast<OVNodeGraph *>(graphs[0])).size(), 2);
    // "three" keeps its single group: only the last object's is expanded.
    EXPECT_TRUE(subGraphNamed(graphs[1], QStringLiteral("single")));
    // "gone", whose groups were all empty, leaves nothing, not even its transform; "one", the
    // last object, holds the group's nodes itself.
    EXPECT_EQ(graphs[2]->name(), QStringLiteral("one"));
    EXPECT_FALSE(subGraphNamed(graphs[2], QStringLiteral("only")));
    EXPECT_TRUE(graphs[2]->findFirstNode(LTOVNodes::NodeMeshEditor::m_descriptor.uuid, false));
}

TEST_F(ImportToolTest, MaterialSwitches)
{
    write(QStringLiteral("m.mtl"),
        "newmtl mat1\nKd 1 0 0\nnewmtl mat2\nKd 0 1 0\nnewmtl mat3\nKd 0 0 1\n");
    const QByteArray head = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 0 0\n";
    // Before the first face: no Default Material, first-switch order takes mat1, mat2, mat3.
    run(write(QStringLiteral("a.obj"),
        head
            + "usemtl mat2\nf 1 2 3\nusemtl mat1\nf 2 4 3\nusemtl mat3\nf 2 5 4\nusemtl mat2\nf 1 "
              "3 5\n"));
    ASSERT_EQ(objects().size(), 1);
    NodeGraph *object = objects().first();
    EXPECT_FALSE(subGraphNamed(object, QStringLiteral("Default Material")));
    EXPECT_EQ(dispatcherInputOf(material(object, QStringLiteral("mat2"))), QStringLiteral("mat1"));
    EXPECT_EQ(dispatcherInputOf(material(object, QStringLiteral("mat1"))), QStringLiteral("mat2"));
    EXPECT_EQ(dispatcherInputOf(material(object, QStringLiteral("mat3"))), QStringLiteral("mat3"));
    MeshPtr mesh = onlyMesh();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->faceCount(), 4);
    // Switching back to mat2 takes its index again.
    const int ids[4] = {0, 1, 2, 0};
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(mesh->materialId(f), ids[f]) << f;

    // After the first face the Default Material keeps "mat1"; the switched one takes "mat2".
    root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
    run(write(QStringLiteral("b.obj"), head + "f 1 2 3\nusemtl mat3\nf 2 4 3\n"));
    ASSERT_EQ(objects().size(), 1);
    object = objects().first();
    EXPECT_TRUE(subGraphNamed(object, QStringLiteral("Default Material")));
    EXPECT_EQ(dispatcherInputOf(material(object, QStringLiteral("mat3"))), QStringLiteral("mat2"));
    // The materials never switched to go.
    EXPECT_EQ(material(object, QStringLiteral("mat1")), nullptr);
}

TEST_F(ImportToolTest, MaterialInForceCarriesIntoTheNextObjectAndGroup)
{
    write(QStringLiteral("m.mtl"), "newmtl red\nKd 1 0 0\n");
    run(write(QStringLiteral("c.obj"),
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\no A\nusemtl red\nf 1 2 3\no B\nf 1 2 3\n"
        "g part\nf 1 2 3\n"));
    const QList<NodeGraph *> graphs = objects();
    ASSERT_EQ(graphs.size(), 2);
    for (NodeGraph *graph : graphs) {
        const QList<LTOVNodes::NodeMeshEditor *> editors
            = LTOVNodes::exportMeshEditors(dynamic_cast<OVNodeGraph *>(graph));
        for (LTOVNodes::NodeMeshEditor *editor : editors) {
            NodeGraph *holder = editor->LTNodes::Node::parentGraph();
            // Each graph switched to its own wired copy of "red", at the index its faces carry.
            Node *red = nullptr;
            for (Node *node : materialsIn(holder)) {
                if (node->name() == QStringLiteral("red")
                    && node->parentGraph()->parentGraph() == holder)
                    red = node;
            }
            ASSERT_TRUE(red) << qPrintable(holder->name());
            const QString input = dispatcherInputOf(red);
            ASSERT_TRUE(input.startsWith(QLatin1String("mat"))) << qPrintable(holder->name());
            EXPECT_EQ(editor->mesh()->materialId(0), input.midRef(3).toInt() - 1);
            // The Default Material went at the switch before the first face.
            EXPECT_FALSE(subGraphNamed(holder, QStringLiteral("Default Material")));
        }
    }
}

TEST_F(ImportToolTest, ObjectsOwnMeshBesideItsGroups)
{
    write(QStringLiteral("m.mtl"), "newmtl red\nKd 1 0 0\n");
    const QByteArray head = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\no A\n";
    const struct Case
    {
        const char *body;
        bool ownEditor; // the object keeps a mesh editor and a dispatcher of its own
    } cases[] = {
        // Switched before the first group without a face of its own: the object's editor and
        // dispatcher go; each group wires its own copy of the library's material.
        {"usemtl red\ng a\nf 1 2 3\ng b\nf 1 2 3\n", false},
        // A face before the first group keeps them, in the material the groups take too.
        {"usemtl red\nf 1 2 3\ng a\nf 1 2 3\ng b\nf 1 2 3\n", true},
    };
    for (const Case &c : cases) {
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        run(write(QStringLiteral("own.obj"), head + c.body));
        ASSERT_EQ(objects().size(), 1) << c.body;
        NodeGraph *object = objects().first();
        EXPECT_EQ(
            object->findFirstNode(LTOVNodes::NodeMeshEditor::m_descriptor.uuid, false) != nullptr,
            c.ownEditor)
            << c.body;
        EXPECT_EQ(object->findFirstNode(
                      QUuid(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4")), false)
                != nullptr,
            c.ownEditor)
            << c.body;
        for (const char *group : {"a", "b"})
            EXPECT_TRUE(subGraphNamed(object, QLatin1String(group))) << c.body << group;
        // Every material left is "red" and wired: the library's unswitched graph is gone.
        const QList<Node *> materials = materialsIn(object);
        EXPECT_EQ(materials.size(), c.ownEditor ? 3 : 2) << c.body;
        for (Node *node : materials) {
            EXPECT_EQ(node->name(), QStringLiteral("red")) << c.body;
            EXPECT_EQ(dispatcherInputOf(node), QStringLiteral("mat1")) << c.body;
        }
        const QList<LTOVNodes::NodeMeshEditor *> editors
            = LTOVNodes::exportMeshEditors(dynamic_cast<OVNodeGraph *>(object));
        ASSERT_EQ(editors.size(), c.ownEditor ? 3 : 2) << c.body;
        for (LTOVNodes::NodeMeshEditor *editor : editors)
            EXPECT_EQ(editor->mesh()->materialId(0), 0) << c.body;
    }
}

TEST_F(ImportToolTest, MtlLinesSetTheMaterial)
{
    const struct Case
    {
        const char *lines;
        float color[3]; // red below 0: not set by the case
        float gloss;
        float transp;
        float refraction;
        const char *name;
    } cases[] = {
        {"newmtl m\nKd 0.8 0.2 0.2", {0.8f, 0.2f, 0.2f}, 0.9f, 0.0f, 1.0f, "m"},
        {"newmtl m\nKd 0.8 0.2 0.2\nKa 0 0 0", {0.0f, 0.0f, 0.0f}, 0.9f, 0.0f, 1.0f, "m"},
        {"newmtl m\nKd spectral 0.5\nKa xyz 1 1 1\nKd 0.5", {0.5f, 0.5f, 0.5f}, 0.9f, 0.0f, 1.0f,
            "m"},
        {"newmtl m\nKd 0.5 0.25", {0.5f, 0.25f, 0.0f}, 0.9f, 0.0f, 1.0f, "m"},
        // 1 - 0.25; a usual exponent above 1 is refused, 0.5 taken; the refraction index.
        {"newmtl m\nd 0.25\nNs 96\nNi 1.45", {-1.0f, 0.0f, 0.0f}, 0.9f, 0.75f, 1.45f, "m"},
        {"newmtl m\nNs 0.5 # shiny", {-1.0f, 0.0f, 0.0f}, 0.5f, 0.0f, 1.0f, "m"},
        // Lines before the first material change nothing; a name is the whole rest of the line.
        {"Kd 0 0 0\nd 0.5\nnewmtl  my mat \nKd 0 1 0", {0.0f, 1.0f, 0.0f}, 0.9f, 0.0f, 1.0f,
            "my mat"},
    };
    for (const Case &c : cases) {
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        write(QStringLiteral("lib.mtl"), QByteArray(c.lines) + "\n");
        run(write(QStringLiteral("o.obj"),
            QByteArray("mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl ") + c.name
                + "\nf 1 2 3\n"));
        ASSERT_EQ(objects().size(), 1) << c.lines;
        Node *node = material(objects().first(), QLatin1String(c.name));
        ASSERT_TRUE(node) << c.lines;
        auto *ovNode = dynamic_cast<LTOVNodes::OVNode *>(node);
        const VAZevir::IParameterContainer *params = ovNode->paramContainer();
        const VAZevir::Color color = params->getColorParam(QStringLiteral("color"));
        // A negative red: the case sets no colour.
        for (int i = 0; i < 3 && c.color[0] >= 0.0f; ++i)
            EXPECT_NEAR(color[i], c.color[i], 1e-6f) << c.lines;
        EXPECT_NEAR(params->getFloatParam(QStringLiteral("gloss")), c.gloss, 1e-6f) << c.lines;
        EXPECT_NEAR(params->getFloatParam(QStringLiteral("transp")), c.transp, 1e-6f) << c.lines;
        EXPECT_NEAR(params->getFloatParam(QStringLiteral("refrIdx")), c.refraction, 1e-6f)
            << c.lines;
    }
}

// The bytes of a w x h PNG of one colour.
QByteArray pngBytes(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ImportToolTest, TextureMapsStayInsideTheLibraryFolder)
{
    write(QStringLiteral("obj/tex/wood.png"), pngBytes(3, 2, qRgb(200, 140, 32)));
    write(QStringLiteral("obj/stone.png"), pngBytes(2, 2, qRgb(90, 90, 97)));
    write(QStringLiteral("obj/gloss.png"), pngBytes(1, 4, qRgb(128, 128, 128)));
    const QString outside = write(QStringLiteral("secret.png"), pngBytes(5, 5, qRgb(0, 0, 0)));
    write(QStringLiteral("obj/lib.mtl"),
        "newmtl m\n"
        "map_Kd -s 1 1 1 tex/wood.png\n" // options skipped; below the folder
        "map_Ks C:\\textures\\stone.png\n" // found by its backslash-free tail
        "map_Ns gloss.png\n" // a scalar input takes "luma"
        "map_d ../secret.png\n" // outside the folder: not taken
        "bump "
            + outside.toUtf8() + "\n"); // an absolute path outside: not taken
    run(write(QStringLiteral("obj/o.obj"),
        "mtllib sub/folder/lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n"));
    ASSERT_EQ(objects().size(), 1);
    Node *node = material(objects().first(), QStringLiteral("m"));
    ASSERT_TRUE(node);
    const struct Case
    {
        const char *input;
        const char *output;
        QString file;
        QSize size; // of the picture the image node shows; empty for none
    } cases[] = {
        {"color", "rgb", QFileInfo(path(QStringLiteral("obj/tex/wood.png"))).canonicalFilePath(),
            QSize(3, 2)},
        {"specColor", "rgb", QFileInfo(path(QStringLiteral("obj/stone.png"))).canonicalFilePath(),
            QSize(2, 2)},
        {"gloss", "luma", QFileInfo(path(QStringLiteral("obj/gloss.png"))).canonicalFilePath(),
            QSize(1, 4)},
        {"transp", "luma", QString(), QSize()},
        {"bumps", "luma", QString(), QSize()},
    };
    for (const Case &c : cases) {
        LTNodes::Terminal *input = node->getTerminal(QLatin1String(c.input));
        ASSERT_TRUE(input && input->numConnections() == 1) << c.input;
        const LTNodes::Terminal *source = input->connectedTo(0);
        EXPECT_EQ(source->name(), QLatin1String(c.output)) << c.input;
        auto *image = dynamic_cast<LTOVNodes::NodeImage *>(source->hostNode());
        ASSERT_TRUE(image) << c.input;
        EXPECT_EQ(image->fileNameParameter()->value(), c.file) << c.input;
        if (c.size.isEmpty()) {
            EXPECT_TRUE(image->getImage().isNull()) << c.input;
        } else {
            EXPECT_EQ(image->getImage().size(), c.size) << c.input;
        }
    }
    // The colour map shows the wood's pixels in the material's colour input.
    const auto *colour = dynamic_cast<LTOVNodes::NodeImage *>(
        node->getTerminal(QStringLiteral("color"))->connectedTo(0)->hostNode());
    const float uv[2] = {0.5f, 0.5f};
    float rgb[3];
    colour->getSample3(VAZevir::Point(0.0f, 0.0f, 0.0f), uv, rgb, nullptr);
    EXPECT_EQ(rgb[0], VAZevir::pow_22_tab[200]);
    EXPECT_EQ(rgb[2], VAZevir::pow_22_tab[32]);
}

TEST_F(ImportToolTest, TextureLinesWithoutAFileAddNothing)
{
    write(QStringLiteral("lib.mtl"), "newmtl m\nmap_Kd\nmap_Ks\n");
    run(write(
        QStringLiteral("o.obj"), "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n"));
    ASSERT_EQ(objects().size(), 1);
    Node *node = material(objects().first(), QStringLiteral("m"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getTerminal(QStringLiteral("color"))->numConnections(), 0);
    EXPECT_EQ(node->parentGraph()->nodeList().size(), 1);
}

TEST_F(ImportToolTest, FailuresAreReportedAndLeaveNothing)
{
    const QString missing = path(QStringLiteral("missing.obj"));
    const QString empty = write(QStringLiteral("empty.obj"), QByteArray());
    const QString noLibrary = write(
        QStringLiteral("nolib.obj"), "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const struct Case
    {
        QString file;
        Options options;
        int objects;
        QString failureNames; // a file the failure text names; empty: no failure
    } cases[] = {
        {missing, Options(), 0, QStringLiteral("missing.obj")},
        {missing, Options {2, 0, 1}, 0, QStringLiteral("missing.obj")},
        {dir.path(), Options(), 0, QDir::toNativeSeparators(dir.path())},
        {empty, Options(), 0, QString()},
        {empty, Options {2, 0, 1}, 0, QStringLiteral("empty.obj")},
        {noLibrary, Options(), 1, QStringLiteral("gone.mtl")},
    };
    for (const Case &c : cases) {
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        LTOVNodes::InterchangeFailure::add(QStringLiteral("older"), QStringLiteral("run"));
        run(c.file, c.options);
        EXPECT_EQ(objects().size(), c.objects) << qPrintable(c.file);
        const QString failure = LTOVNodes::InterchangeFailure::text();
        EXPECT_FALSE(failure.contains(QLatin1String("older"))) << qPrintable(c.file);
        if (c.failureNames.isEmpty())
            EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
        else
            EXPECT_TRUE(failure.contains(c.failureNames)) << qPrintable(failure);
    }
    LTOVNodes::InterchangeFailure::clear();
}

TEST_F(ImportToolTest, OneWarningCountsTheDroppedFacesAndAnUnreadableFileIsNamed)
{
    // Two faces name nothing, one has too few corners; the last one is built.
    run(write(QStringLiteral("d.obj"),
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\nf 0 1 2\nf 1 2 2\nf 1 2 3\n"));
    ASSERT_TRUE(onlyMesh());
    EXPECT_EQ(onlyMesh()->faceCount(), 1);
    const QStringList dropped = warnings().filter(QStringLiteral("dropped"));
    ASSERT_EQ(dropped.size(), 1) << qPrintable(warnings().join(QLatin1Char('\n')));
    EXPECT_TRUE(dropped.first().startsWith(QStringLiteral("OBJ Import: 3 faces")))
        << qPrintable(dropped.first());

    warnings().clear();
    const QString missing = path(QStringLiteral("missing.obj"));
    run(missing);
    EXPECT_TRUE(warnings().contains(QStringLiteral("OBJ Import: cannot read ") + missing))
        << qPrintable(warnings().join(QLatin1Char('\n')));
    LTOVNodes::InterchangeFailure::clear();
}

// What the import says: a failure only when it failed, the dropped faces and a library it went
// on without in its own report, as notes, and no file name where none was chosen.
TEST_F(ImportToolTest, TheReportSaysWhatHappenedToTheFile)
{
    const struct Case
    {
        const char *what;
        QString file;
        bool failed;
        int objects;
        QStringList says;
    } cases[] = {
        {"no file", QString(), true, 0, {QStringLiteral("No file was chosen.")}},
        {"a missing library and two dropped faces",
            write(QStringLiteral("noted.obj"),
                "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\nf 1 1 2\n"),
            false, 1,
            {QDir::toNativeSeparators(path(QStringLiteral("gone.mtl")))
                    + QStringLiteral(": The material library was not found; the objects keep "
                                     "the default material."),
                QDir::toNativeSeparators(path(QStringLiteral("noted.obj")))
                    + QStringLiteral(": 2 faces were dropped: they name vertices the file does "
                                     "not have, have fewer than three corners, or cannot join "
                                     "the mesh.")}},
        {"a clean file", write(QStringLiteral("clean.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"),
            false, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
        warnings().clear();
        run(c.file);
        EXPECT_EQ(objects().size(), c.objects);
        EXPECT_EQ(LTOVNodes::InterchangeFailure::failed(), c.failed);
        EXPECT_EQ(LTOVNodes::InterchangeFailure::text().toStdString(),
            c.says.join(QLatin1Char('\n')).toStdString());
        // The log speaks of a failure only for a failed import.
        EXPECT_EQ(
            warnings().filter(QStringLiteral("Model interchange failed")).isEmpty(), !c.failed)
            << qPrintable(warnings().join(QLatin1Char('\n')));
    }
    LTOVNodes::InterchangeFailure::clear();
}

TEST_F(ImportToolTest, CompatibilityModeKeepsTheFilesAxes)
{
    run(write(QStringLiteral("c.obj"), "v 1 2 3\nv 2 2 3\nv 1 3 3\nf 1 2 3\n"), Options {1, 0, 1});
    const MeshPtr mesh = onlyMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(objects().first()->name(), QStringLiteral("c"));
    expectNear(mesh->vertex(0), 0.01f, 0.02f, 0.03f, 1e-6f);
}

TEST_F(ImportToolTest, BoundedReads)
{
    // A library over 64 MiB is not read (a sparse file of that size).
    const QString big = write(QStringLiteral("big.mtl"), "newmtl m\nKd 1 0 0\n");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(ImportTool::MaxLibraryBytes + 1));
    }
    // A line over 16 MiB is skipped, the next one read.
    QByteArray longLine = "v 5 5 5 ";
    longLine.append(ImportTool::MaxLineBytes, '1');
    run(write(QStringLiteral("b.obj"),
        "mtllib big.mtl\n" + longLine + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n"));
    const MeshPtr mesh = onlyMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), 3);
    expectNear(mesh->vertex(0), 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(material(objects().first(), QStringLiteral("m")), nullptr);
    EXPECT_TRUE(LTOVNodes::InterchangeFailure::text().contains(QStringLiteral("big.mtl")));
    LTOVNodes::InterchangeFailure::clear();
}

TEST_F(ImportToolTest, ProgressIsToldOnceAndCancelRemovesEverything)
{
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += "v " + QByteArray::number(i) + " 0 0\nv " + QByteArray::number(i) + " 1 0\nv "
            + QByteArray::number(i) + " 0 1\nf -3 -2 -1\n";
    const QString file = write(QStringLiteral("many.obj"), "o A\n" + text + "o B\n" + text);

    ProgressHost host;
    run(file, Options(), &host);
    EXPECT_EQ(host.titles, QStringList {QStringLiteral("Import OBJ")});
    EXPECT_EQ(host.log.started, 1);
    EXPECT_EQ(host.log.completed, 1);
    EXPECT_EQ(host.log.deleted, 1);
    // Reports are timed, not one per line; each asks whether to stop.
    EXPECT_GE(host.log.reports, 1);
    EXPECT_LT(host.log.reports, 1000);
    EXPECT_EQ(host.log.asks, host.log.reports);
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(objects().size(), 2);

    root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
    ProgressHost cancelling;
    cancelling.log.cancelFrom = 1;
    run(file, Options(), &cancelling);
    EXPECT_TRUE(objects().isEmpty());
    EXPECT_EQ(cancelling.log.completed, 1);
    EXPECT_EQ(cancelling.log.deleted, 1);
}

TEST_F(ImportToolTest, StatusAndContainer)
{
    VAZevir::IParameterContainer *container = nullptr;
    EXPECT_EQ(ImportTool::status({}, nullptr), 0);
    OVNodeGraph *object = root->addSubGraph(-1);
    EXPECT_EQ(ImportTool::status({object}, nullptr), 0);
    EXPECT_EQ(ImportTool::status({root.get(), root.get()}, nullptr), 0);
    ASSERT_EQ(ImportTool::status({root.get()}, &container), 1);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    ASSERT_EQ(container->paramLists().size(), 1);
    const VAZevir::ParameterList &list = container->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("Import Tool"));
    QStringList names;
    for (const VAZevir::Parameter *parameter : list.parameters)
        names.append(parameter->name());
    EXPECT_EQ(names,
        QStringList({QStringLiteral("generalBox"), QStringLiteral("lengthUnits"),
            QStringLiteral("fileName"), QStringLiteral("loadNormals"),
            QStringLiteral("compatibilityMode")}));
    EXPECT_EQ(container->getListParam(QStringLiteral("lengthUnits"))->name, QStringLiteral("m"));
    EXPECT_EQ(ImportTool::create({}, nullptr, nullptr, container), nullptr);
}

TEST_F(ImportToolTest, BoxWrittenByTheObjExportComesBackAtItsPositions)
{
    ExportTest::ExportScene scene;
    MeshPtr box(new Facetry::Mesh);
    const float corners[8][3]
        = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
    std::vector<Facetry::VertexHandle> v;
    for (const auto &c : corners)
        v.push_back(box->addVertex(Facetry::Vec3(c[0] + 0.25f, c[1] - 0.5f, c[2] + 0.125f)));
    const int quads[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto &q : quads)
        box->addFace({v[q[0]], v[q[1]], v[q[2]], v[q[3]]});
    box->updateNormals(true, true);
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("Box"), box);
    scene.renewPaths();
    const QString file = path(QStringLiteral("box.obj"));
    ExportTest::runExport<LTOVNodes::ObjExportTool>(
        {object.graph}, {{QStringLiteral("fileName"), file}});

    run(file);
    ASSERT_EQ(objects().size(), 1);
    const MeshPtr mesh = onlyMesh();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertexCount(), 8);
    EXPECT_EQ(mesh->faceCount(), 6);
    for (int i = 0; i < 8; ++i) {
        const Facetry::Vec3 expected = box->vertex(i);
        bool found = false;
        for (int k = 0; k < 8 && !found; ++k) {
            const Facetry::Vec3 p = mesh->vertex(k);
            found = std::fabs(p[0] - expected[0]) < 1e-5f && std::fabs(p[1] - expected[1]) < 1e-5f
                && std::fabs(p[2] - expected[2]) < 1e-5f;
        }
        EXPECT_TRUE(found) << i;
    }
}

} // namespace
