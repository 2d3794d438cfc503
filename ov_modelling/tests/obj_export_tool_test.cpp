// "OBJ Export": the OBJ text line by line for small scenes, the MTL library and the pictures of
// the dispatchers' image textures, the names, the axes (Y up in the file), the material prefix,
// the status, whole-or-nothing files with the failure report, and a round trip through Debian's
// assimp reader.

#include "exporttestsupport.h"
#include "mesheditortestsupport.h"

#include "lton_obj_export_tool.h"

#include "lton_tooltables.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>

using ExportTest::ExportObject;
using ExportTest::ExportScene;
using ExportTest::readFile;
using LTOVNodes::InterchangeFailure;
using LTOVNodes::ObjExportTool;

namespace {

// The whole library of an export that writes no picture, and the first block of one that does. It
// ends in a line feed, so splitting it at line feeds leaves an empty last part, which the test
// that builds its expected lines from it has to drop.
const char DummyMaterial[] = "newmtl texture_dummy\n"
                             "Ka 1.000 1.000 1.000\n"
                             "Kd 1.000 1.000 1.000\n"
                             "Ks 0.000 0.000 0.000\n"
                             "d 1.0\n"
                             "illum 1\n";

// Each test gets a fixture of its own, so files and graph nodes of one test are not seen by
// another. The folder is deleted with the fixture, together with what the exports wrote into it.
class ObjExport : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test exports to paths under a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Joins the name to the folder without creating or checking anything, so it serves for files
    // yet to be written and for ones that must be missing.
    QString path(const QString &name) const { return folder.filePath(name); }

    // Exports graphs to fileName with an empty material prefix.
    int exportTo(const QList<LTOVNodes::OVNodeGraph *> &graphs, const QString &fileName)
    {
        // Only the file name is set. With the prefix left empty, the library and the pictures take
        // their names from the file: "model.obj" comes with "model0.mtl" and
        // "model0_texture_0.png". The result is handed on from the test helper, and the tests
        // expect 2 for a graph with a mesh editor.
        return ExportTest::runExport<ObjExportTool>(
            graphs, {{QStringLiteral("fileName"), fileName}});
    }

    // The lines of a text file (the last, empty part after the final line feed dropped).
    static QStringList linesOf(const QString &fileName)
    {
        // An empty text splits into one empty part, which the next step drops, so it gives an
        // empty list.
        QStringList lines = QString::fromUtf8(readFile(fileName)).split(QLatin1Char('\n'));
        // Only one empty part goes, so blank lines of the file stay in the list. "f 1\n\n" splits
        // into "f 1", "" and "", and keeps one "" at its end. Expected lists that run to the end
        // of an OBJ file therefore close with an empty string.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir folder;
    ExportScene scene;
};

// Two triangles sharing an edge: (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0).
ExportTest::MeshPtr makeTwoTriangles()
{
    // Both faces start at a and run counter-clockwise seen from +z, so their normals agree. The
    // order of adding fixes the numbers the tests rely on: face 0 is a, b, c and face 1 is a, c,
    // d, with 4 vertices but 6 face corners, which lets a test tell indices per vertex from
    // indices per corner.
    ExportTest::MeshPtr mesh(new Facetry::Mesh);
    const Facetry::VertexHandle a = mesh->addVertex(Facetry::Vec3(0, 0, 0));
    const Facetry::VertexHandle b = mesh->addVertex(Facetry::Vec3(1, 0, 0));
    const Facetry::VertexHandle c = mesh->addVertex(Facetry::Vec3(1, 1, 0));
    const Facetry::VertexHandle d = mesh->addVertex(Facetry::Vec3(0, 1, 0));
    mesh->addFace({a, b, c});
    mesh->addFace({a, c, d});
    // Comes after both faces, since vertex normals are worked out from the faces around them.
    mesh->updateNormals(true, true);
    return mesh;
}

} // namespace

// Compares the complete file byte by byte, so blank lines, the order of the sections and the
// number format are pinned here; the later tests look only at chosen lines.
TEST_F(ObjExport, OneTriangleGivesTheListedLinesInYUpAxes)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();
    // One path stands for one placed instance, and each gives a block in the file. Checking the
    // count first tells a faulty scene from a faulty export.
    ASSERT_EQ(object.editor->transPathRefs().size(), 1);

    EXPECT_EQ(exportTo({object.graph}, path(QStringLiteral("model.obj"))), 2);
    // World (x, y, z) is written (x, z, -y): (0, 1, 0) becomes (0, 0, -1) and the normal
    // (0, 0, 1) becomes (0, 1, 0). No UVs were set: every corner reads (0, 0).
    const QByteArray expected = "mtllib model0.mtl\n"
                                "o Tri\n"
                                "# instance of the object Tri\n"
                                "g Tri\n"
                                "v 0 0 0\n"
                                "v 1 0 0\n"
                                "v 0 0 -1\n"
                                "\n"
                                "vn 0 1 0\n"
                                "vn 0 1 0\n"
                                "vn 0 1 0\n"
                                "\n"
                                "vt 0 0\n"
                                "vt 0 0\n"
                                "vt 0 0\n"
                                "\n"
                                "usemtl texture_dummy\n"
                                "f -3/-3/-3 -2/-2/-2 -1/-1/-1\n"
                                "\n";
    // The face indices are relative: -1 is the latest line of its kind and -3 the first of three.
    // The exact text also demands that a y of 0, whose sign is turned for the file, is written as
    // "0" and not as "-0".
    EXPECT_EQ(readFile(path(QStringLiteral("model.obj"))), expected);
    EXPECT_EQ(readFile(path(QStringLiteral("model0.mtl"))), QByteArray(DummyMaterial));
    EXPECT_TRUE(InterchangeFailure::text().isEmpty());
}

// Relative indices are what lets both blocks carry the same face line: each counts back from its
// own last vertex, while absolute ones would have to run on from 1, 2, 3 to 4, 5, 6.
TEST_F(ObjExport, TwoInstancesGiveTwoBlocksWithTheSameIndicesAndTheTexturesOnce)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.addInstance(object);
    // Index 1 is the instance just added; the one from addObject has index 0. The move is made
    // before renewPaths, as are all changes of transforms in these tests.
    object.setPosition(1, 10.0f, 20.0f, 30.0f);
    ASSERT_EQ(object.linkTexture(1, scene.addImage(object, qRgb(255, 0, 0))), 0);
    scene.renewPaths();
    ASSERT_EQ(object.editor->transPathRefs().size(), 2);

    exportTo({object.graph}, path(QStringLiteral("model.obj")));
    const QStringList lines = linesOf(path(QStringLiteral("model.obj")));
    EXPECT_EQ(lines.count(QStringLiteral("# instance of the object Tri")), 2);
    EXPECT_EQ(lines.count(QStringLiteral("f -3/-3/-3 -2/-2/-2 -1/-1/-1")), 2);
    // The first instance at the origin, the second moved by (10, 20, 30): (x, z, -y).
    EXPECT_TRUE(lines.contains(QStringLiteral("v 0 0 -1")));
    // The three corners after the move are (10, 20, 30), (11, 20, 30) and (10, 21, 30) in the
    // world. With (x, z, -y) they become (10, 30, -20), (11, 30, -20) and (10, 30, -21).
    EXPECT_TRUE(lines.contains(QStringLiteral("v 10 30 -20")));
    EXPECT_TRUE(lines.contains(QStringLiteral("v 11 30 -20")));
    EXPECT_TRUE(lines.contains(QStringLiteral("v 10 30 -21")));
    // One material and one picture for the node, however many instances it has.
    const QStringList library = linesOf(path(QStringLiteral("model0.mtl")));
    // The count must be exactly one: a material written per instance could repeat the same name,
    // which a plain search for the line would not notice.
    EXPECT_EQ(library.count(QStringLiteral("newmtl texture_0")), 1);
    EXPECT_FALSE(library.contains(QStringLiteral("newmtl texture_1")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("model0_texture_0.png"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("model0_texture_1.png"))));
}

// Pictures are numbered per mesh node and not per image, so an image reached from two nodes is
// written once for each. The numbers run on through the file: the second node starts at 1, where
// the first one stopped.
TEST_F(ObjExport, TwoNodesThroughOneDispatcherWriteItsPicturesTwiceUnderTheNextNumbers)
{
    ExportObject object = scene.addObject(QStringLiteral("Pair"), MeshToolTest::makeTriangle());
    LTOVNodes::OVNode *second
        = object.graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1);
    ASSERT_NE(second, nullptr);
    static_cast<LTOVNodes::NodeMeshEditor *>(*second)->setMesh(MeshToolTest::makeTriangle());
    // The second editor goes into the dispatcher the first one already feeds, so both share its
    // texture links. A dispatcher of its own would not test the sharing.
    ASSERT_EQ(second->connect(QStringLiteral("out"), object.dispatcher, QStringLiteral("geom")), 0);
    ASSERT_EQ(object.linkTexture(1, scene.addImage(object, qRgb(0, 255, 0))), 0);
    scene.renewPaths();
    // Without a path of its own the second editor would have no instance to write, and the missing
    // second picture would be blamed on the numbering.
    ASSERT_EQ(static_cast<LTOVNodes::NodeMeshEditor *>(*second)->transPathRefs().size(), 1);

    exportTo({object.graph}, path(QStringLiteral("model.obj")));
    const QStringList library = linesOf(path(QStringLiteral("model0.mtl")));
    EXPECT_EQ(library.count(QStringLiteral("newmtl texture_0")), 1);
    EXPECT_EQ(library.count(QStringLiteral("newmtl texture_1")), 1);
    EXPECT_TRUE(library.contains(QStringLiteral("map_Kd model0_texture_1.png")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("model0_texture_0.png"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("model0_texture_1.png"))));
}

TEST_F(ObjExport, OnlyImageTexturesGivePicturesTheirOwnAtTheirSizeWithTheirAlpha)
{
    // Face 0 uses texture index 0, face 1 texture index 1; "tex1" is procedural, "tex2" an image
    // node, so the only picture is texture_0 and it serves texture index 0.
    ExportTest::MeshPtr mesh = makeTwoTriangles();
    // The first argument is the face and the second its texture index. The terminals count from 1
    // instead, so "tex1" and "tex2" are the numbers 1 and 2 given to linkTexture below.
    mesh->setTextureId(0, 0);
    mesh->setTextureId(1, 1);
    ExportObject object = scene.addObject(QStringLiteral("Sheet"), mesh);
    DispatcherTest::ConstantSource *procedural
        = new DispatcherTest::ConstantSource(VAZevir::Color(1, 1, 1, 1), 1.0f);
    object.graph->addNode(procedural, -1);
    ASSERT_EQ(object.linkTexture(1, procedural), 0);
    ExportTest::PreviewImageNode *image = scene.addImage(object, qRgb(0, 0, 255));
    // The node's own picture, of another size and aspect than the preview's, transparent but for
    // a black stroke (a painted texture): written as it is, not as the preview.
    image->picture = QImage(16, 64, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before the stroke is drawn; otherwise the
    // check of a transparent pixel would depend on chance.
    image->picture.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 64; ++y)
        image->picture.setPixel(7, y, qRgba(0, 0, 0, 255));
    ASSERT_EQ(object.linkTexture(2, image), 0);
    scene.renewPaths();

    exportTo({object.graph}, path(QStringLiteral("model.obj")));
    // The preview was not even asked for: a node with a picture of its own is not rendered in
    // addition.
    EXPECT_EQ(image->previews, 0);
    QImage written(path(QStringLiteral("model0_texture_0.png")));
    EXPECT_EQ(written.size(), QSize(16, 64));
    EXPECT_TRUE(written.hasAlphaChannel());
    // Column 3 lies beside the stroke and column 7 on it. Both are black, so only the alpha tells
    // them apart, and a picture written without alpha would fail here.
    EXPECT_EQ(written.pixel(3, 10), qRgba(0, 0, 0, 0));
    EXPECT_EQ(written.pixel(7, 10), qRgba(0, 0, 0, 255));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("model0_texture_1.png"))));

    const QStringList lines = linesOf(path(QStringLiteral("model.obj")));
    // Three corners per face before: face 0 has corners 0..2 of 6 (-6..-4), face 1 3..5.
    const int first = lines.indexOf(QStringLiteral("usemtl texture_0"));
    // indexOf gives -1 for a missing line, and first + 1 would then quietly point at the top of
    // the file, so the test stops here instead.
    ASSERT_GE(first, 0);
    // Each corner reads position/UV/normal. Positions and normals are written per vertex (4 lines
    // each), UVs per corner (6 lines). Corner 0 of face 0 is vertex 0, hence -4, UV 0 of 6, hence
    // -6, and normal 0 of 4, hence -4.
    EXPECT_EQ(lines.value(first + 1), QStringLiteral("f -4/-6/-4 -3/-5/-3 -2/-4/-2"));
    // The search starts at the first group, since the groups follow the texture index and face 1
    // has the higher one. Its corners are the vertices 0, 2 and 3 of 4, so the positions read -4,
    // -2, -1 and the UVs -3, -2, -1.
    const int second = lines.indexOf(QStringLiteral("usemtl texture_dummy"), first);
    ASSERT_GT(second, first);
    EXPECT_EQ(lines.value(second + 1), QStringLiteral("f -4/-3/-4 -2/-2/-2 -1/-1/-1"));
    const QStringList library = linesOf(path(QStringLiteral("model0.mtl")));
    const QStringList expected = QString::fromLatin1(DummyMaterial).split(QLatin1Char('\n'))
        + QStringList({QStringLiteral("newmtl texture_0"), QStringLiteral("Ka 1.000 1.000 1.000"),
            QStringLiteral("Kd 1.000 1.000 1.000"), QStringLiteral("Ks 0.000 0.000 0.000"),
            QStringLiteral("d 1.0"), QStringLiteral("illum 1"),
            QStringLiteral("map_Ka model0_texture_0.png"),
            QStringLiteral("map_Kd model0_texture_0.png"),
            QStringLiteral("map_Ks model0_texture_0.png")});
    QStringList expectedLines = expected;
    // Takes out the empty part left by the dummy block's final line feed. The list read from the
    // file is not treated so, which means the library may hold no blank line between its
    // materials.
    expectedLines.removeAll(QString());
    EXPECT_EQ(library, expectedLines);
}

TEST_F(ObjExport, AnImageNodeWithoutAPictureOfItsOwnGivesItsPreviewAtEightHundredBySixHundred)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    ExportTest::PreviewImageNode *image = scene.addImage(object, qRgb(0, 0, 255));
    // The case needs a null picture: with one set, the export would write that and leave the
    // preview alone.
    ASSERT_TRUE(image->picture.isNull());
    ASSERT_EQ(object.linkTexture(1, image), 0);
    scene.renewPaths();

    exportTo({object.graph}, path(QStringLiteral("model.obj")));
    EXPECT_EQ(image->previewSize, QSize(800, 600));
    QImage written(path(QStringLiteral("model0_texture_0.png")));
    EXPECT_EQ(written.size(), QSize(800, 600));
    EXPECT_EQ(written.pixel(400, 300), qRgb(0, 0, 255));
}

// A missing link differs from a procedural texture: behind a linked procedural "tex1" an image at
// "tex2" is still exported, but here the open "tex1" leaves the library with the dummy alone,
// although "tex2" holds an image.
TEST_F(ObjExport, AnUnlinkedFirstTextureWritesNoPicture)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    ExportTest::PreviewImageNode *first = scene.addImage(object, qRgb(1, 2, 3));
    ExportTest::PreviewImageNode *second = scene.addImage(object, qRgb(4, 5, 6));
    ASSERT_EQ(object.linkTexture(1, first), 0);
    ASSERT_EQ(object.linkTexture(2, second), 0);
    // "tex1" loses its link; "tex2" keeps its own.
    first->disconnect(object.dispatcher);
    // Shows that "tex2" outlived the disconnection with its link, so the absent picture comes from
    // the open first terminal and not from a lost second one.
    ASSERT_NE(object.dispatcher->getTerminal(QStringLiteral("tex2")), nullptr);
    ASSERT_EQ(object.dispatcher->getTerminal(QStringLiteral("tex2"))->numConnections(), 1);
    scene.renewPaths();

    exportTo({object.graph}, path(QStringLiteral("model.obj")));
    EXPECT_EQ(second->previews, 0);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("model0_texture_0.png"))));
    EXPECT_EQ(readFile(path(QStringLiteral("model0.mtl"))), QByteArray(DummyMaterial));
}

TEST_F(ObjExport, NamesStayOnOneLineAndBlanksBecomeUnderscores)
{
    // One name and the three header lines it must give. The comment line keeps blanks, since
    // nothing parses it into words, while the "o" and "g" lines turn them into underscores; line
    // breaks are replaced in all three, each character by one underscore, so "\r\n" gives two.
    struct Case
    {
        const char *name;
        const char *objectLine;
        const char *comment;
        const char *groupLine;
    };
    const Case cases[] = {
        {"My Box", "o My_Box", "# instance of the object My Box", "g My_Box"},
        // A line break would start a new line of another meaning.
        {"Two\nLines", "o Two_Lines", "# instance of the object Two_Lines", "g Two_Lines"},
        {"Cr\r\nLf", "o Cr__Lf", "# instance of the object Cr__Lf", "g Cr__Lf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.objectLine);
        // A scene per case, so the graph exported holds nothing of the cases before; the file
        // itself is overwritten each time.
        ExportScene own;
        ExportObject object
            = own.addObject(QString::fromUtf8(c.name), MeshToolTest::makeTriangle());
        own.renewPaths();
        exportTo({object.graph}, path(QStringLiteral("names.obj")));
        const QStringList lines = linesOf(path(QStringLiteral("names.obj")));
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines.at(1), QLatin1String(c.objectLine));
        EXPECT_EQ(lines.at(2), QLatin1String(c.comment));
        EXPECT_EQ(lines.at(3), QLatin1String(c.groupLine));
    }
}

TEST_F(ObjExport, TheRootGraphGivesOneObjectLineAndABlockPerInstance)
{
    ExportObject first = scene.addObject(QStringLiteral("First"), MeshToolTest::makeTriangle());
    ExportObject second = scene.addObject(QStringLiteral("Second One"), MeshEditorTest::makeCube());
    // Makes two instances of the second object against one of the first, so three blocks are
    // expected under a single "o" line.
    scene.addInstance(second);
    scene.renewPaths();
    ASSERT_EQ(second.editor->transPathRefs().size(), 2);

    EXPECT_EQ(exportTo({&scene.root}, path(QStringLiteral("scene.obj"))), 2);
    const QStringList lines = linesOf(path(QStringLiteral("scene.obj")));
    // Gathers the header lines in file order, so the comparison covers their sequence as well as
    // their number. The blank after each keyword keeps longer words that start with the same
    // letter out.
    QStringList headers;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("o ")) || line.startsWith(QLatin1String("# "))
            || line.startsWith(QLatin1String("g ")))
            headers.append(line);
    }
    EXPECT_EQ(headers,
        QStringList({QStringLiteral("o Scene"), QStringLiteral("# instance of the object First"),
            QStringLiteral("g First"), QStringLiteral("# instance of the object Second One"),
            QStringLiteral("g Second_One"), QStringLiteral("# instance of the object Second One"),
            QStringLiteral("g Second_One")}));
    // A cube has six quads: each block has one face line per quad.
    int quadLines = 0;
    // A quad line is "f" and four corners, which makes four blanks; a triangle has three and adds
    // 0. That leaves the first object's triangle out, and the cube's two blocks give 6 + 6 = 12.
    for (const QString &line : lines)
        quadLines += line.startsWith(QLatin1String("f ")) && line.count(QLatin1Char(' ')) == 4;
    EXPECT_EQ(quadLines, 12);
    Q_UNUSED(first)
}

// The status is 2 when the first graph holds a mesh editor at some depth and 0 otherwise; graphs
// further on in the list do not count. The root passes because the search goes down into its
// sub-graphs.
TEST_F(ObjExport, StatusNeedsAMeshEditorInTheFirstGraph)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    LTOVNodes::OVNodeGraph *empty = scene.root.addSubGraph(-1);
    LTOVNodes::OVNodeGraph *outer = scene.root.addSubGraph(-1);
    // A mesh editor one level down counts.
    LTOVNodes::OVNodeGraph *inner = outer->addSubGraph(-1);
    inner->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1);
    struct Case
    {
        const char *what;
        QList<const LTOVNodes::OVNodeGraph *> graphs;
        int expected;
    };
    const Case cases[] = {
        {"an empty list", {}, 0},
        {"a graph with a mesh editor", {object.graph}, 2},
        {"one in a sub-graph", {outer}, 2},
        {"a first graph without one", {empty, object.graph}, 0},
        {"the root", {&scene.root}, 2},
    };
    for (const Case &c : cases) {
        // A null second argument is allowed when only the status is wanted.
        EXPECT_EQ(ObjExportTool::status(c.graphs, nullptr), c.expected) << c.what;
    }

    // The status function also hands out a parameter container, even for an empty list. The caller
    // owns it, so it goes into a unique_ptr before the first check that could leave the test.
    VAZevir::IParameterContainer *container = nullptr;
    ObjExportTool::status({}, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("Obj Export"));
    ASSERT_EQ(container->paramLists().size(), 1);
    const VAZevir::ParameterList &list = container->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("ObjExport"));
    QStringList names;
    for (const VAZevir::Parameter *parameter : list.parameters)
        names.append(parameter->name());
    // These names are the keys by which a value is set: exportTo passes its path under "fileName".
    // The order is checked too.
    EXPECT_EQ(names,
        QStringList({QStringLiteral("generalBox"), QStringLiteral("fileName"),
            QStringLiteral("materialPrefix")}));
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("OBJ Export Tool"));
}

// The row in the table of tools must point at this tool's own functions, so both function pointers
// are compared, not just the presence of the row.
TEST_F(ObjExport, TheRowCreatesNothingForAnEmptyListAndIsNeverActive)
{
    const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(
        QUuid(QStringLiteral("9852a101-3e63-4436-b28e-274956409cd2")));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->create, &ObjExportTool::create);
    EXPECT_EQ(row->status, &ObjExportTool::status);
    EXPECT_EQ(ObjExportTool::create({}, nullptr, nullptr, nullptr), nullptr);

    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();
    // Both start at values the checks below reject, so a run that never fills them in cannot pass.
    bool created = false;
    int active = -1;
    ExportTest::runExport<ObjExportTool>({object.graph},
        {{QStringLiteral("fileName"), path(QStringLiteral("a.obj"))}}, nullptr, &created, &active);
    EXPECT_TRUE(created);
    EXPECT_EQ(active, 0);
}

// The function works on the text alone, so the cases need neither a folder nor a scene, and their
// paths do not exist. The last dot of the file name ends the prefix, unless it is the name's first
// character.
TEST(ObjExportPrefix, TheFileNameAloneLosesItsExtension)
{
    struct Case
    {
        const char *fileName;
        const char *prefix;
    };
    const Case cases[] = {
        {"/d/a.b/model.obj", "/d/a.b/model"}, // dots of folder names do not count
        {"/d/model.v2.obj", "/d/model.v2"}, // only the extension goes
        {"/d/model.v3.obj", "/d/model.v3"}, // so names that differ before it stay apart
        {"model.obj", "model"}, // no folder
        {"/d/.hidden.obj", "/d/.hidden"}, // a leading dot starts no extension
        {"/d/.hidden", "/d/.hidden"},
        {"/d/noext", "/d/noext"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ObjExportTool::materialPrefixOf(QString::fromUtf8(c.fileName)),
            QString::fromUtf8(c.prefix))
            << c.fileName;
}

TEST_F(ObjExport, ExportsOfOtherNamesIntoOneFolderKeepTheirOwnLibrariesAndPictures)
{
    // Two objects, each with a picture of its own: a red 4 x 2 one and a green 3 x 5 one.
    struct Case
    {
        const char *fileName;
        const char *library;
        const char *picture;
        QRgb colour;
        QSize size;
    };
    // The library name is the prefix with "0.mtl" added: "room.v2.obj" has the prefix "room.v2"
    // and so the library "room.v20.mtl". Cut at the first dot, both names would give "room0.mtl"
    // and the second export would overwrite the files of the first.
    const Case cases[] = {
        {"room.obj", "room0.mtl", "room0_texture_0.png", qRgba(200, 0, 0, 255), QSize(4, 2)},
        {"room.v2.obj", "room.v20.mtl", "room.v20_texture_0.png", qRgba(0, 200, 0, 255),
            QSize(3, 5)},
    };
    QList<ExportObject> objects;
    for (const Case &c : cases) {
        ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
        // The preview colour is black, unlike either picture, and the sizes differ as well, so a
        // preview or the other object's picture in the file's place would be noticed.
        ExportTest::PreviewImageNode *image = scene.addImage(object, qRgb(0, 0, 0));
        image->picture = QImage(c.size, QImage::Format_ARGB32);
        image->picture.fill(c.colour);
        ASSERT_EQ(object.linkTexture(1, image), 0);
        objects.append(object);
    }
    scene.renewPaths();
    for (int i = 0; i < 2; ++i)
        exportTo({objects.at(i).graph}, path(QString::fromUtf8(cases[i].fileName)));

    // The checks wait until both exports are done; checked one by one, the first would pass even
    // if the second then overwrote its files.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_TRUE(readFile(path(QString::fromUtf8(c.fileName)))
                        .startsWith(QByteArray("mtllib ") + c.library + '\n'));
        EXPECT_TRUE(linesOf(path(QString::fromUtf8(c.library)))
                        .contains(QStringLiteral("map_Kd ") + QString::fromUtf8(c.picture)));
        const QImage written(path(QString::fromUtf8(c.picture)));
        // Stops on a picture that could not be read, whose size is not the expected one, before a
        // pixel is taken from it.
        ASSERT_EQ(written.size(), c.size);
        EXPECT_EQ(written.pixel(0, 0), c.colour);
    }
    // No picture under the names every export wrote before.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("texture_0.png"))));
}

TEST_F(ObjExport, DottedFoldersAndNonLatinFoldersKeepEveryFileInPlace)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    ASSERT_EQ(object.linkTexture(1, scene.addImage(object, qRgb(9, 9, 9))), 0);
    scene.renewPaths();
    // A dot in the folder name, and a folder name outside Latin-1.
    const QString folders[] = {QStringLiteral("a.b"), QString::fromUtf8("模型 Ωmega")};
    for (const QString &name : folders) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QDir(folder.path()).mkdir(name));
        const QString sub = path(name) + QLatin1Char('/');
        exportTo({object.graph}, sub + QStringLiteral("model.v2.obj"));
        EXPECT_TRUE(
            readFile(sub + QStringLiteral("model.v2.obj")).startsWith("mtllib model.v20.mtl\n"));
        // Two materials: the dummy and texture_0.
        EXPECT_EQ(readFile(sub + QStringLiteral("model.v20.mtl")).count("newmtl"), 2);
        EXPECT_TRUE(QFile::exists(sub + QStringLiteral("model.v20_texture_0.png")));
        EXPECT_TRUE(InterchangeFailure::text().isEmpty());
    }
    // Nothing went beside the folders.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(ObjExport, FacesWithAnUncountedTextureIndexGoWithTheUntexturedOnes)
{
    // Face 1 keeps texture index 2 while the mesh counts two textures (0 and 1).
    ExportTest::MeshPtr mesh = makeTwoTriangles();
    mesh->setTextureId(1, 2);
    // Brings the count down to two without touching face 1's index, which now lies one past the
    // last valid index, 1. The three checks below hold this state fast, since the test means
    // nothing without it.
    mesh->removeTexture(3);
    ASSERT_EQ(mesh->texturesNum(), 2);
    ASSERT_EQ(mesh->textureId(1), 2);
    ASSERT_EQ(mesh->textureId(0), -1);
    ExportObject object = scene.addObject(QStringLiteral("Sheet"), mesh);
    scene.renewPaths();

    exportTo({object.graph}, path(QStringLiteral("model.obj")));
    const QStringList lines = linesOf(path(QStringLiteral("model.obj")));
    // The last group is the one for faces without a counted texture. The two counted textures have
    // no image, so their groups are named texture_dummy too and come earlier, without faces.
    const int last = lines.lastIndexOf(QStringLiteral("usemtl texture_dummy"));
    ASSERT_GE(last, 0);
    // Both faces, in face order, after the two empty texture groups.
    EXPECT_EQ(lines.mid(last + 1),
        QStringList({QStringLiteral("f -4/-6/-4 -3/-5/-3 -2/-4/-2"),
            QStringLiteral("f -4/-3/-4 -2/-2/-2 -1/-1/-1"), QString()}));
    // One group for each of the two counted textures and one for the rest.
    EXPECT_EQ(lines.count(QStringLiteral("usemtl texture_dummy")), 3);
}

TEST_F(ObjExport, NormalsAreWrittenAsUnitVectors)
{
    struct Case
    {
        const char *what;
        Facetry::Vec3 normal;
        float scale;
        const char *line;
    };
    // About 0.707107, so (h, h, 0) has length 1. In the file's axes it is (h, 0, -h).
    const float h = float(std::sqrt(0.5));
    const Case cases[] = {
        // (0, 1, 0) in Y-up is (0, 0, -1).
        {"unit along y", Facetry::Vec3(0, 1, 0), 1.0f, "vn 0 0 -1"},
        // 45 degrees between x and y: |t|^2 = 1/2, written at unit length all the same.
        {"45 degrees", Facetry::Vec3(h, h, 0), 1.0f, "vn 0.707107 0 -0.707107"},
        // Along x: the tangent comes from (0, 1, 0); scaled by 3, still unit.
        {"along x, scaled", Facetry::Vec3(1, 0, 0), 3.0f, "vn 1 0 0"},
        {"zero", Facetry::Vec3(0, 0, 0), 1.0f, "vn 0 0 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ExportScene own;
        ExportTest::MeshPtr mesh = MeshToolTest::makeTriangle();
        // Replaces the normals the triangle was made with by the case's own on all three vertices,
        // whatever the face's real direction.
        for (int i = 0; i < 3; ++i)
            mesh->setVertexNormal(Facetry::VertexHandle(i), c.normal);
        ExportObject object = own.addObject(QStringLiteral("N"), mesh);
        const float scale[3] = {c.scale, c.scale, c.scale};
        object.transforms.first()->paramContainer()->setFloatGroupParam(
            QStringLiteral("scale"), scale);
        own.renewPaths();
        exportTo({object.graph}, path(QStringLiteral("normals.obj")));
        // Three vertices with the same normal give three equal lines. The zero case must come out
        // as plain zeros: a division by its length would write no such text.
        EXPECT_EQ(linesOf(path(QStringLiteral("normals.obj"))).count(QLatin1String(c.line)), 3);
    }
}

// A box with edges harder than its smoothing angle is written flat: the corners of each side
// name normals along the side's own normal (one "vn" per corner, as "vt"), not the averaged
// vertex normals another program would shade round; its 8 "v" lines stay shared.
TEST_F(ObjExport, ABoxWithHardEdgesIsWrittenFlat)
{
    // The sides of a box meet at 90 degrees, well above the 30 given here, so every edge counts as
    // hard.
    ExportObject object
        = scene.addObject(QStringLiteral("Box"), ExportTest::boxWithSmoothingAngle(30.0f));
    scene.renewPaths();
    exportTo({object.graph}, path(QStringLiteral("box.obj")));

    // Both lists grow as the lines are read, and a face's negative indices count back from what
    // has been read up to then. The lines must therefore be handled in file order.
    std::vector<Facetry::Vec3> positions;
    std::vector<Facetry::Vec3> normals;
    int faces = 0;
    const QStringList lines = linesOf(path(QStringLiteral("box.obj")));
    // Part 0 is the keyword, so the coordinates are parts 1 to 3.
    const auto triple = [](const QStringList &parts) {
        return Facetry::Vec3(parts.at(1).toFloat(), parts.at(2).toFloat(), parts.at(3).toFloat());
    };
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        if (parts.first() == QLatin1String("v"))
            positions.push_back(triple(parts));
        else if (parts.first() == QLatin1String("vn"))
            normals.push_back(triple(parts));
        if (parts.first() != QLatin1String("f"))
            continue;
        ++faces;
        ASSERT_EQ(parts.size(), 5) << line.toStdString();
        std::vector<Facetry::Vec3> corners;
        std::vector<Facetry::Vec3> cornerNormals;
        for (int k = 1; k < 5; ++k) {
            const QStringList indices = parts.at(k).split(QLatin1Char('/'));
            // The negative index wraps round as an unsigned number and the sum wraps back: with 8
            // positions, -8 gives 0 and -1 gives 7. An index out of range makes at() throw instead
            // of reading past the end.
            corners.push_back(positions.at(positions.size() + std::size_t(indices.at(0).toInt())));
            cornerNormals.push_back(
                normals.at(normals.size() + std::size_t(indices.at(2).toInt())));
        }
        // The cross product of two successive edges points along the side's outward normal if the
        // corners keep their winding. Divided by both lengths, the dot product is the cosine of
        // the angle: 1 for a flat side, but about 0.577 for a normal averaged over the three sides
        // at a corner.
        const Facetry::Vec3 along = corners[1] - corners[0];
        const Facetry::Vec3 side = along.cross(corners[2] - corners[1]);
        for (const Facetry::Vec3 &n : cornerNormals)
            EXPECT_NEAR((n * side) / (n.length() * side.length()), 1.0f, 1e-4f)
                << line.toStdString();
    }
    EXPECT_EQ(faces, 6);
    EXPECT_EQ(positions.size(), 8u);
    // Six sides with four corners each give 24 normals, while the 8 positions are shared.
    EXPECT_EQ(normals.size(), 24u);
}

TEST_F(ObjExport, AFileThatCannotBeWrittenKeepsTheOldOneAndIsReported)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();

    // A folder that does not exist: nothing is written, the report names the file.
    const QString missing = path(QStringLiteral("missing/model.obj"));
    exportTo({object.graph}, missing);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing/model0.mtl"))));
    EXPECT_TRUE(InterchangeFailure::text().contains(QDir::toNativeSeparators(missing)))
        << qPrintable(InterchangeFailure::text());

    // A folder in the OBJ file's place: the folder stays, and so does the old library beside it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.obj")));
    // Known content in the old library shows whether it was touched. The library and the OBJ file
    // belong together, so a failure of one must not leave the other renewed.
    ASSERT_TRUE(ExportTest::writeFile(path(QStringLiteral("taken0.mtl")), "old library"));
    exportTo({object.graph}, path(QStringLiteral("taken.obj")));
    EXPECT_EQ(readFile(path(QStringLiteral("taken0.mtl"))), QByteArray("old library"));
    EXPECT_FALSE(InterchangeFailure::text().isEmpty());

    // A written export clears the report of the one before.
    exportTo({object.graph}, path(QStringLiteral("fine.obj")));
    EXPECT_TRUE(InterchangeFailure::text().isEmpty());
}

TEST_F(ObjExport, ABoxReadBackByAssimpAndTurnedBackLiesWhereTheWorldHasIt)
{
    ExportObject object = scene.addObject(QStringLiteral("Box"), MeshEditorTest::makeCube());
    // Three different offsets and, below, three different angles leave the cube without symmetry
    // about the axes, so a swapped axis or a wrong sign moves corners off their places.
    object.setPosition(0, 1.5f, -2.0f, 3.25f);
    const float rotation[3] = {10.0f, 20.0f, 30.0f};
    object.transforms.first()->paramContainer()->setFloatGroupParam(
        QStringLiteral("rotation"), rotation);
    scene.renewPaths();
    ASSERT_EQ(object.editor->transPathRefs().size(), 1);
    const VAZevir::AffineTransform *transform = object.editor->transPathRefs().first().ownTransform;
    ASSERT_NE(transform, nullptr);
    // The expected corners: the mesh's own vertices, taken to the world by the transform of the
    // single path, without any use of the exported file.
    std::vector<VAZevir::Point> world;
    const ExportTest::MeshPtr mesh = object.editor->mesh();
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        const Facetry::Vec3 v = mesh->vertex(i);
        world.push_back(transform->toWorld(VAZevir::Point(v[0], v[1], v[2])));
    }

    const QString fileName = path(QStringLiteral("box.obj"));
    exportTo({object.graph}, fileName);
    // The importer owns the scene it returns, so it has to live as long as the scene is read.
    Assimp::Importer importer;
    // With no flags assimp does no extra processing and leaves the quads whole, which the count of
    // corners at the end relies on; split into triangles they would give 36.
    const aiScene *read = importer.ReadFile(QFile::encodeName(fileName).constData(), 0);
    ASSERT_NE(read, nullptr) << importer.GetErrorString();
    ASSERT_GE(read->mNumMeshes, 1u);
    unsigned corners = 0;
    for (unsigned m = 0; m < read->mNumMeshes; ++m) {
        const aiMesh *part = read->mMeshes[m];
        for (unsigned f = 0; f < part->mNumFaces; ++f) {
            const aiFace &face = part->mFaces[f];
            for (unsigned k = 0; k < face.mNumIndices; ++k) {
                // The import's rule: the file's (x, y, z) is the world's (x, -z, y).
                const aiVector3D &p = part->mVertices[face.mIndices[k]];
                // Undoes the export's turn: the world's (1, 2, 3) is written as (1, 3, -2), and
                // (x, -z, y) of that is (1, 2, 3) again.
                const VAZevir::Point turned(p.x, -p.z, p.y);
                // The reader may order or repeat vertices as it likes, so each corner is compared
                // with the nearest world corner and not with one of the same index. distTo2 gives
                // the squared distance, hence the root.
                float nearest = 1e30f;
                for (const VAZevir::Point &w : world)
                    nearest = std::min(nearest, std::sqrt(turned.distTo2(w)));
                EXPECT_LT(nearest, 1e-5f);
                ++corners;
            }
        }
    }
    // Six quads: 24 corners.
    EXPECT_EQ(corners, 24u);
}
