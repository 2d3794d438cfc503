// The OBJ importer node: the first update's load attempt, loading by file name, scaling by the
// ratio of new to applied scale (also back from a scale of 0), file or recomputed normals, a name
// that names nothing, files the import check refuses (one warning each, an empty mesh), the
// renewal of the parent graph and the event after every change of the mesh, and a node-graph XML
// round trip.

#include "lton_modellingtypes.h"
#include "lton_objimporter.h"

#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_nodepublisher.h"

#include "ltu_params.h"

#include "FacetryMesh.h"
#include "FacetryTypes.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

using LTOVNodes::ObjImporter;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

namespace {

// The corners of the cube OBJ below, in file order.
const float CubeCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1},
    {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};

QByteArray cubeObj()
{
    QByteArray text("# a cube of edge 2 about the origin\n");
    for (const auto &c : CubeCorners)
        text += "v " + QByteArray::number(c[0]) + ' ' + QByteArray::number(c[1]) + ' '
            + QByteArray::number(c[2]) + '\n';
    text += "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
    return text;
}

// One triangle in the plane z = 0, wound counter-clockwise seen from +z, whose file normals
// (0.6, 0, 0.8) differ from the geometric normal (0, 0, 1).
const char NormalsObj[] = "v 0 0 0\nv 2 0 0\nv 0 2 0\nvn 0.6 0 0.8\nf 1//1 2//1 3//1\n";

// Counts the events of the node it listens to.
class EventLog : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, LTNodes::NodeSubscriber::Event event) override
    {
        events.push_back(event);
    }
    int count(LTNodes::NodeSubscriber::Event event) const
    {
        return int(std::count(events.begin(), events.end(), event));
    }
    std::vector<LTNodes::NodeSubscriber::Event> events;
};

// The warnings of the message log while it lives.
class WarningLog
{
public:
    WarningLog()
    {
        s_warnings = &warnings;
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
                if (type == QtWarningMsg && s_warnings)
                    s_warnings->append(message);
            });
    }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_warnings = nullptr;
    }
    QStringList warnings;

private:
    static QStringList *s_warnings;
    QtMessageHandler m_previous;
};
QStringList *WarningLog::s_warnings = nullptr;

class ObjImporterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // The cube's corners times factor, as the node's vertices 0 to 7 must be.
    static void expectCube(const ObjImporter &node, float factor)
    {
        const MeshPtr mesh = node.mesh();
        ASSERT_EQ(mesh->vertexCount(), 8);
        EXPECT_EQ(mesh->faceCount(), 6);
        for (int i = 0; i < 8; ++i) {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(mesh->vertex(i)[axis], CubeCorners[i][axis] * factor, 1e-5f)
                    << "vertex " << i << " axis " << axis;
        }
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(ObjImporterTest, FirstUpdateTriesOnceThenTheFileNameLoads)
{
    ObjImporter node(1);
    EXPECT_FALSE(node.loaded());
    EXPECT_EQ(node.mesh()->vertexCount(), 0);

    // The empty name names no file: loaded, still empty.
    node.update();
    EXPECT_TRUE(node.loaded());
    EXPECT_EQ(node.mesh()->vertexCount(), 0);

    const QString path = writeFile(QStringLiteral("cube.obj"), cubeObj());
    ASSERT_EQ(node.setStringParam(QStringLiteral("fileName"), path), 0);
    expectCube(node, 1.0f);
    // The face tree follows: a ray down the z axis meets the top face z = 1 at t = 9.
    LTTracer::HitRecord record;
    ASSERT_EQ(node.hit(VAZevir::Ray(
                           VAZevir::Point(0.25f, 0.25f, 10.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f)),
                  record, -1),
        1);
    EXPECT_NEAR(record.distance, 9.0f, 1e-5f);

    // Loaded once: later updates do not read the file again.
    writeFile(QStringLiteral("cube.obj"), NormalsObj);
    node.update();
    expectCube(node, 1.0f);
}

TEST_F(ObjImporterTest, ScaleMultipliesByTheRatioOfNewToAppliedScale)
{
    ObjImporter node(1);
    node.setStringParam(
        QStringLiteral("fileName"), writeFile(QStringLiteral("cube.obj"), cubeObj()));
    EventLog log;
    log.subscribe(&node);

    struct Step
    {
        float scale;
        float expected; // the vertices as multiples of the file's
        int events; // events 8 the change sends
    };
    const Step steps[] = {
        {2.0f, 2.0f, 1}, // x 2 / 1
        {0.5f, 0.5f, 1}, // x 0.5 / 2 = 0.25
        {4.0f, 4.0f, 1}, // x 8
        {0.0f, 0.0f, 1}, // every vertex on the origin
        {1.0f, 1.0f, 1}, // from 0 no ratio: read again at the new scale
        {3.0f, 3.0f, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.scale);
        log.events.clear();
        ASSERT_EQ(node.setFloatParam(QStringLiteral("scale"), step.scale), 1);
        expectCube(node, step.expected);
        EXPECT_FLOAT_EQ(node.appliedScale(), step.scale);
        EXPECT_EQ(log.count(LTNodes::NodeSubscriber::ContentChanged), step.events);
    }
}

TEST_F(ObjImporterTest, SameScaleAgainRescalesNothingButRenewsTheGraph)
{
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    auto *node
        = dynamic_cast<ObjImporter *>(root.addNode(QStringLiteral("geometry.import.obj"), -1));
    ASSERT_NE(node, nullptr);
    node->setStringParam(
        QStringLiteral("fileName"), writeFile(QStringLiteral("cube.obj"), cubeObj()));
    node->setFloatParam(QStringLiteral("scale"), 2.0f);
    expectCube(*node, 2.0f);

    EventLog log;
    log.subscribe(node);
    root.setDirty();
    ASSERT_TRUE(root.isDirty());
    // The handler called for an unchanged value, as a whole-state load or the panel may do.
    node->paramChanged(node->paramContainer()->getParamByName(QStringLiteral("scale")));
    expectCube(*node, 2.0f);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(root.isDirty());
}

TEST_F(ObjImporterTest, LoadNormalsReadsAgainAtTheCurrentScaleOrRecomputes)
{
    const QString path = writeFile(QStringLiteral("normals.obj"), NormalsObj);
    ObjImporter node(1);
    node.setStringParam(QStringLiteral("fileName"), path);
    node.setFloatParam(QStringLiteral("scale"), 2.0f);
    // Recomputed on load: the triangle faces +z.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(node.mesh()->vertexNormal(i)[2], 1.0f, 1e-6f) << i;

    // On: the file again, its normals, the current scale applied once to the fresh mesh.
    ASSERT_EQ(node.setIntParam(QStringLiteral("loadNormals"), 1), 1);
    ASSERT_EQ(node.mesh()->vertexCount(), 3);
    EXPECT_NEAR(node.mesh()->vertex(1)[0], 4.0f, 1e-6f); // 2 x 2
    EXPECT_NEAR(node.mesh()->vertex(2)[1], 4.0f, 1e-6f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(node.mesh()->vertexNormal(i)[0], 0.6f, 1e-6f) << i;
        EXPECT_NEAR(node.mesh()->vertexNormal(i)[2], 0.8f, 1e-6f) << i;
    }

    // Off: the normals of the current mesh recomputed, the file not read (it changed meanwhile).
    writeFile(QStringLiteral("normals.obj"), cubeObj());
    const MeshPtr before = node.mesh();
    ASSERT_EQ(node.setIntParam(QStringLiteral("loadNormals"), 0), 1);
    EXPECT_EQ(node.mesh().ptr(), before.ptr());
    ASSERT_EQ(node.mesh()->vertexCount(), 3);
    EXPECT_NEAR(node.mesh()->vertex(1)[0], 4.0f, 1e-6f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(node.mesh()->vertexNormal(i)[0], 0.0f, 1e-6f) << i;
        EXPECT_NEAR(node.mesh()->vertexNormal(i)[2], 1.0f, 1e-6f) << i;
    }
}

TEST_F(ObjImporterTest, NameOfNothingKeepsTheMeshAndTheScaleItCarries)
{
    ObjImporter node(1);
    node.setStringParam(
        QStringLiteral("fileName"), writeFile(QStringLiteral("cube.obj"), cubeObj()));
    node.setFloatParam(QStringLiteral("scale"), 2.0f);
    const MeshPtr before = node.mesh();

    WarningLog log;
    node.setStringParam(QStringLiteral("fileName"), folder.filePath(QStringLiteral("gone.obj")));
    EXPECT_EQ(node.loadObj(), -1);
    EXPECT_TRUE(node.loaded());
    EXPECT_EQ(node.mesh().ptr(), before.ptr());
    expectCube(node, 2.0f);
    EXPECT_TRUE(log.warnings.isEmpty()) << qPrintable(log.warnings.join('\n'));

    // The kept mesh still carries scale 2: scale 3 makes it 3 times the file's, not 6.
    node.setFloatParam(QStringLiteral("scale"), 3.0f);
    expectCube(node, 3.0f);
}

TEST_F(ObjImporterTest, RefusedFilesGiveAnEmptyMeshAndOneWarningEach)
{
    // Each exists but is no file the import check lets through to a reader.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.obj")));
    const QString pipe = folder.filePath(QStringLiteral("pipe.obj"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString names[] = {
        folder.filePath(QStringLiteral("folder.obj")),
        // Opening a pipe would wait for a writer for ever.
        pipe,
        writeFile(QStringLiteral("cube.txt"), cubeObj()),
        writeFile(QStringLiteral("letters.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf a b c\n"),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(qPrintable(name));
        ObjImporter node(1);
        node.setStringParam(
            QStringLiteral("fileName"), writeFile(QStringLiteral("cube.obj"), cubeObj()));
        ASSERT_EQ(node.mesh()->vertexCount(), 8);

        WarningLog log;
        ASSERT_EQ(node.setStringParam(QStringLiteral("fileName"), name), 0);
        EXPECT_TRUE(node.loaded());
        EXPECT_EQ(node.mesh()->vertexCount(), 0);
        EXPECT_EQ(node.mesh()->faceCount(), 0);
        ASSERT_EQ(log.warnings.size(), 1) << qPrintable(log.warnings.join('\n'));
        EXPECT_TRUE(log.warnings.first().contains(QFileInfo(name).fileName()))
            << qPrintable(log.warnings.first());
        EXPECT_EQ(node.loadObj(), 0);
    }
}

TEST_F(ObjImporterTest, NodeGraphXmlKeepsTheValuesAndReloads)
{
    const QString path = writeFile(QStringLiteral("normals.obj"), NormalsObj);
    std::unique_ptr<QDomDocument> document;
    {
        LTOVNodes::OVNodeGraph root {nullptr, nullptr};
        LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
        LTOVNodes::OVNode *node = object->addNode(QStringLiteral("geometry.import.obj"), -1);
        ASSERT_NE(node, nullptr);
        node->setStringParam(QStringLiteral("fileName"), path);
        node->setFloatParam(QStringLiteral("scale"), 2.5f);
        node->setIntParam(QStringLiteral("loadNormals"), 1);
        document.reset(root.store(false));
    }
    ASSERT_TRUE(document);

    LTOVNodes::OVNodeGraph loaded {nullptr, nullptr};
    ASSERT_EQ(loaded.load(
                  document->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    auto *node = dynamic_cast<ObjImporter *>(loaded.findFirstNode(ObjImporter::typeId(), true));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getStringParam(QStringLiteral("fileName")), path);
    EXPECT_FLOAT_EQ(node->getFloatParam(QStringLiteral("scale")), 2.5f);
    EXPECT_EQ(node->getIntParam(QStringLiteral("loadNormals")), 1);
    // Read from the file: scaled once, with the file's normals.
    EXPECT_TRUE(node->loaded());
    ASSERT_EQ(node->mesh()->vertexCount(), 3);
    EXPECT_NEAR(node->mesh()->vertex(1)[0], 5.0f, 1e-5f);
    EXPECT_NEAR(node->mesh()->vertexNormal(0)[0], 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(node->appliedScale(), 2.5f);
}
