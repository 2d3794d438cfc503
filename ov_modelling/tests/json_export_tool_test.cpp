// "Json Geometry Export": the document byte for byte for a small scene, meshes once and their
// placements as references, the face arrays by corner count, the numbers' six digits, the
// status, the progress receiver's calls (and its deletion), and a file that cannot be written.

#include "exporttestsupport.h"
#include "mesheditortestsupport.h"

#include "lton_json_export_tool.h"

#include "ltu_statusobserver.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ExportTest::ExportObject;
using ExportTest::ExportScene;
using ExportTest::readFile;
using LTOVNodes::InterchangeFailure;
using LTOVNodes::JsonGeomteryExportTool;

namespace {

// Writes every call into a journal; notes its own deletion.
class RecordingObserver : public VAZevir::StatusObserver
{
public:
    // Both pointers are borrowed. The journal and the flag must outlive the observer, because its
    // destructor still writes through one of them.
    RecordingObserver(QStringList *journal, bool *deleted)
        : journal(journal)
        , deleted(deleted)
    { }
    // The flag lies outside the object, so a test can read it once the observer is gone.
    ~RecordingObserver() override { *deleted = true; }

    void started() override { journal->append(QStringLiteral("started")); }
    void statusChanged(const QString &text) override
    {
        journal->append(QStringLiteral("status ") + text);
    }
    // The expected journals hold no "operation" entry, so a call that arrives here makes the
    // comparison fail instead of passing unnoticed.
    void operationStarted(double share) override
    {
        journal->append(QStringLiteral("operation ") + QString::number(share));
    }
    // QString::number keeps six significant digits by default, so a third is noted as 0.333333.
    // Expected strings have to be formatted the same way.
    void completePercentChanged(double current, double total) override
    {
        journal->append(
            QStringLiteral("percent %1 %2").arg(QString::number(current), QString::number(total)));
    }
    void completed() override { journal->append(QStringLiteral("completed")); }
    // Answers no so that a run goes to its end. The query itself leaves no entry in the journal.
    bool cancelationRequested() override { return false; }

    QStringList *journal;
    bool *deleted;
};

// A host whose progress receivers record into one journal; it notes the titles asked for.
class ProgressHost : public MeshToolTest::FakeHost
{
public:
    // Hands out a new observer that the host neither keeps nor deletes, so whoever asked for it
    // has to delete it. Journal and flag belong to the host and are shared by all observers it
    // makes.
    VAZevir::StatusObserver *getProgressDialog(const QString &title) override
    {
        titles.append(title);
        deleted = false;
        return new RecordingObserver(&journal, &deleted);
    }

    QStringList titles;
    QStringList journal;
    // True as long as no observer is alive, which includes the time before the first request.
    bool deleted = true;
};

// Every test gets its own folder and scene, since gtest builds a new fixture object for each one.
class JsonExport : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder to write to.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Runs the tool on the graphs with the two parameters and returns the bytes of the file it
    // wrote. The message id is passed even when empty; the document then carries "id":"".
    QByteArray exportToFile(const QList<LTOVNodes::OVNodeGraph *> &graphs,
        LTOVNodes::IToolCallback *callback = nullptr, const QString &messageId = QString())
    {
        const QString fileName = path(QStringLiteral("scene.json"));
        ExportTest::runExport<JsonGeomteryExportTool>(graphs,
            {{QStringLiteral("fileName"), fileName}, {QStringLiteral("messageId"), messageId}},
            callback);
        return readFile(fileName);
    }

    // Removes the directory with its contents when destroyed. Being declared before the scene, it
    // is destroyed after it.
    QTemporaryDir folder;
    ExportScene scene;
};

// Builds a mesh from positions, corner index lists and one normal given to every vertex. An index
// in a face is a place in the list of points, so the vertices must be added first and in that
// order.
ExportTest::MeshPtr meshOf(const std::vector<Facetry::Vec3> &points,
    const std::vector<std::vector<int>> &faces, const Facetry::Vec3 &normal)
{
    ExportTest::MeshPtr mesh(new Facetry::Mesh);
    for (const Facetry::Vec3 &p : points)
        mesh->addVertex(p);
    for (const std::vector<int> &face : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (int v : face)
            corners.push_back(Facetry::VertexHandle(v));
        mesh->addFace(corners);
    }
    // The normals are set by hand, not computed from the faces, so even a mesh without faces has
    // known ones, such as the 0,0.5,0 of the "no faces" case.
    for (int i = 0; i < int(points.size()); ++i)
        mesh->setVertexNormal(Facetry::VertexHandle(i), normal);
    return mesh;
}

} // namespace

TEST_F(JsonExport, OneTriangleMovedAlongXGivesTheDocumentByteForByte)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    object.setPosition(0, 2.0f, 0.0f, 0.0f);
    // Comes after the last change of position and before the export, an order kept by the
    // exporting tests here.
    scene.renewPaths();
    // Keys stand in alphabetical order at each level, so "data" precedes "id" and "type". The move
    // by 2 along x is the thirteenth number of the matrix: the translation fills places 12 to 14,
    // counted from 0.
    EXPECT_EQ(exportToFile({object.graph}),
        QByteArray("{\"data\":{\"scene\":{\"meshes\":[{\"faces3\":[0,1,2],\"faces4\":[],"
                   "\"normals\":[0,0,1,0,0,1,0,0,1],\"vertices\":[0,0,0,1,0,0,0,1,0]}],"
                   "\"references\":[{\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,2,0,0,1],\"mesh\":0}]}},"
                   "\"id\":\"\",\"type\":\"result\"}"));
    // A run that succeeds leaves no failure text behind.
    EXPECT_TRUE(InterchangeFailure::text().isEmpty());
}

TEST_F(JsonExport, TwoInstancesShareOneMeshAndTheMessageIdIsWritten)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.addInstance(object);
    // Index 1 is the added instance; index 0 stays where it was, which gives the identity matrix
    // first in the list.
    object.setPosition(1, 0.0f, 0.0f, 5.0f);
    scene.renewPaths();
    const QByteArray text = exportToFile({object.graph}, nullptr, QStringLiteral("msg-7"));
    EXPECT_EQ(text.count("\"vertices\""), 1);
    // Both references name mesh 0 and differ only in the 5 at place 14, the z translation.
    EXPECT_TRUE(text.contains("\"references\":[{\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1],"
                              "\"mesh\":0},{\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,5,1],"
                              "\"mesh\":0}]"))
        << text.constData();
    EXPECT_TRUE(text.endsWith("\"id\":\"msg-7\",\"type\":\"result\"}"));
}

TEST(JsonExportMesh, FaceArraysByCornerCountAndNumbersOfSixDigits)
{
    struct Case
    {
        const char *what;
        ExportTest::MeshPtr mesh;
        const char *expected;
    };
    const Case cases[] = {
        // A triangle and a pentagon: faces5 after faces4, before normals.
        {"a pentagon",
            meshOf({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}, {0, -1, 0}},
                {{0, 1, 2, 3, 4}, {5, 1, 0}}, {0, 0, 1}),
            "{\"faces3\":[5,1,0],\"faces4\":[],\"faces5\":[0,1,2,3,4],"
            "\"normals\":[0,0,1,0,0,1,0,0,1,0,0,1,0,0,1,0,0,1],"
            "\"vertices\":[0,0,0,2,0,0,3,1,0,1,2,0,-1,1,0,0,-1,0]}"},
        // No faces: both face arrays empty. 1234567 and 0.00001 in exponent form.
        {"no faces", meshOf({{1234567, 0.00001f, 0.5f}, {3, 0, 0}}, {}, {0, 0.5f, 0}),
            "{\"faces3\":[],\"faces4\":[],\"normals\":[0,0.5,0,0,0.5,0],"
            "\"vertices\":[1.23457e+06,1e-05,0.5,3,0,0]}"},
        // A quad.
        {"a quad", meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, {0, 0, 1}),
            "{\"faces3\":[],\"faces4\":[0,1,2,3],\"normals\":[0,0,1,0,0,1,0,0,1,0,0,1],"
            "\"vertices\":[0,0,0,1,0,0,1,1,0,0,1,0]}"},
    };
    // The meshes go straight to the serializer, without a scene or a file, so a mismatch can only
    // come from the mesh object's own text.
    for (const Case &c : cases) {
        EXPECT_EQ(JsonGeomteryExportTool::serializeMesh(c.mesh.reference()).serialize(false),
            QByteArray(c.expected))
            << c.what;
    }
}

TEST_F(JsonExport, TheRootGraphHoldsEveryGeometricNodeWithAMesh)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    // Puts a second graph beside the first under the root, so that exporting the root has two
    // meshes to find.
    MeshToolTest::addShapeGraph(scene.root, 2, QStringLiteral("Cube"));
    scene.renewPaths();
    const QByteArray text = exportToFile({&scene.root});
    // The mesh editor and the cube's display tessellation, each placed once.
    EXPECT_EQ(text.count("\"vertices\""), 2);
    EXPECT_EQ(text.count("\"matrix\""), 2);
    // The second mesh is referred to by its own index, so the two placements do not share mesh 0.
    EXPECT_TRUE(text.contains("\"mesh\":1}"));
    Q_UNUSED(object)
}

TEST_F(JsonExport, StatusIsAlwaysAvailableWithItsParameters)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    LTOVNodes::OVNodeGraph *empty = scene.root.addSubGraph(-1);
    const QList<QList<const LTOVNodes::OVNodeGraph *>> lists
        = {{}, {empty}, {object.graph}, {&scene.root}};
    // The status has to be 2 for no graph, an empty graph, a filled one and the root alike, and a
    // null container pointer is accepted.
    for (const QList<const LTOVNodes::OVNodeGraph *> &graphs : lists)
        EXPECT_EQ(JsonGeomteryExportTool::status(graphs, nullptr), 2) << graphs.size();

    VAZevir::IParameterContainer *container = nullptr;
    // With a pointer given, the call also supplies a parameter container, which the caller then
    // owns; the unique_ptr below deletes it at the end of the test.
    JsonGeomteryExportTool::status({}, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("Obj Export"));
    ASSERT_EQ(container->paramLists().size(), 1);
    EXPECT_EQ(container->paramLists().first().name, QStringLiteral("JsonExport"));
    QStringList names;
    for (const VAZevir::Parameter *parameter : container->paramLists().first().parameters)
        names.append(parameter->name());
    // The order counts as well as the names, because whole lists are compared.
    EXPECT_EQ(names,
        QStringList({QStringLiteral("generalBox"), QStringLiteral("fileName"),
            QStringLiteral("messageId"), QStringLiteral("objectExport")}));
    EXPECT_EQ(container->getIntParam(QStringLiteral("objectExport"), 0), 0);
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("JSON Export Tool"));
    // Without graphs nothing is created. The container is only lent to the call and stays with its
    // owner.
    EXPECT_EQ(JsonGeomteryExportTool::create({}, nullptr, nullptr, container), nullptr);
}

TEST_F(JsonExport, TheProgressReceiverHearsTheRunInOrderAndIsDeletedAfterIt)
{
    ExportObject first = scene.addObject(QStringLiteral("First"), MeshToolTest::makeTriangle());
    ExportObject second = scene.addObject(QStringLiteral("Second"), MeshToolTest::makeTriangle());
    scene.renewPaths();
    ProgressHost host;
    exportToFile({first.graph, second.graph}, &host);
    // One receiver serves the whole run, although two graphs are exported.
    EXPECT_EQ(host.titles, QStringList({QStringLiteral("Export Json Geometry")}));
    // Each graph holds three geometric nodes (editor, dispatcher, transform): the fraction
    // starts from 0 for each graph and reaches 1/3, 2/3 and 1.
    const QString third = QString::number(1.0 / 3.0);
    // Formatted as the observer does it, giving 0.666667.
    const QString twoThirds = QString::number(2.0 / 3.0);
    // The receiver gets the same fraction as current and as total, hence the repeated marker,
    // which one arg() call fills in both places.
    QStringList perGraph
        = {QStringLiteral("percent 0 0"), QStringLiteral("percent %1 %1").arg(third),
            QStringLiteral("percent %1 %1").arg(twoThirds), QStringLiteral("percent 1 1")};
    // The full journal has twelve entries: two at the start, four for each graph and two at the
    // end. An extra, lost or swapped call breaks the equality.
    EXPECT_EQ(host.journal,
        QStringList({QStringLiteral("started"),
            QStringLiteral("status Creation of the json scene started")})
            + perGraph + perGraph
            + QStringList({QStringLiteral("status Creation of the json scene finished"),
                QStringLiteral("completed")}));
    EXPECT_TRUE(host.deleted);
}

TEST_F(JsonExport, AFileThatCannotBeWrittenLeavesTheReceiverUnstartedAndIsReported)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();
    ProgressHost host;
    // The subfolder "missing" is never made, so the file cannot be opened for writing.
    const QString missing = path(QStringLiteral("missing/scene.json"));
    ExportTest::runExport<JsonGeomteryExportTool>(
        {object.graph}, {{QStringLiteral("fileName"), missing}}, &host);
    EXPECT_FALSE(QFile::exists(missing));
    // Not even "started" may be heard, so the failure has to be noticed before the receiver is
    // told of a run.
    EXPECT_TRUE(host.journal.isEmpty());
    EXPECT_TRUE(host.deleted);
    // The message shows the path with the platform's separators, so the expected path is converted
    // before the search.
    EXPECT_TRUE(InterchangeFailure::text().contains(QDir::toNativeSeparators(missing)));
}

// A box whose edges are harder than its smoothing angle keeps them in the file: every corner
// of a side carries the side's normal (one vertex per side and corner, 24 in all); smoothed, it
// keeps its 8 vertices with their averaged normals.
TEST(JsonExportMesh, HardEdgesStayHardAndSmoothOnesShared)
{
    struct Case
    {
        // In degrees, to be compared with the 90 between neighbouring sides of a box: 30 and 0 lie
        // below it and leave the edges hard, 120 lies above and smooths them.
        float smoothingAngle;
        int vertices;
        bool flat;
    };
    const Case cases[] = {{30.0f, 24, true}, {0.0f, 24, true}, {120.0f, 8, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.smoothingAngle);
        const ExportTest::MeshPtr box = ExportTest::boxWithSmoothingAngle(c.smoothingAngle);
        VAZevir::JsonValue object = JsonGeomteryExportTool::serializeMesh(box.reference());
        const VAZevir::JsonValue vertices = object["vertices"];
        const VAZevir::JsonValue normals = object["normals"];
        const VAZevir::JsonValue quads = object["faces4"];
        // Three numbers per vertex: 72 for the hard box, 24 for the smoothed one. These checks are
        // fatal because the loops below index into the arrays.
        ASSERT_EQ(vertices.itemCount(), c.vertices * 3);
        ASSERT_EQ(normals.itemCount(), c.vertices * 3);
        // Six sides of four corners give 24 indices in both cases; only the vertices they point to
        // are split or shared.
        ASSERT_EQ(quads.itemCount(), 24);
        // Reads one vertex out of a flat array: vertex 5 takes the numbers 15, 16 and 17.
        const auto at = [](const VAZevir::JsonValue &array, int vertex) {
            return Facetry::Vec3(float(array[3 * vertex]), float(array[3 * vertex + 1]),
                float(array[3 * vertex + 2]));
        };
        for (int f = 0; f < 6; ++f) {
            // The side's outward normal from its first three corners.
            const Facetry::Vec3 a = at(vertices, int(quads[4 * f]));
            const Facetry::Vec3 b = at(vertices, int(quads[4 * f + 1]));
            const Facetry::Vec3 d = at(vertices, int(quads[4 * f + 2]));
            // Two successive edges of the side span its plane, and their cross product points
            // outward if the corners run counter-clockwise seen from outside. Its length is
            // divided out in the cosine.
            const Facetry::Vec3 along = b - a;
            const Facetry::Vec3 side = along.cross(d - b);
            for (int k = 0; k < 4; ++k) {
                // One index serves both arrays, since normals and vertices run in parallel.
                const Facetry::Vec3 n = at(normals, int(quads[4 * f + k]));
                // Flat: the side's unit normal; smooth: the corner's diagonal, at 54.7 degrees.
                const float cosine = (n * side) / (n.length() * side.length());
                // For a smoothed corner, the diagonal (1,1,1) against a side's (1,0,0) gives
                // 1/sqrt(3), about 0.57735. A normal pointing inward would give a negative cosine
                // and fail.
                EXPECT_NEAR(cosine, c.flat ? 1.0f : 0.57735f, 1e-4f) << "side " << f;
            }
        }
    }
}
