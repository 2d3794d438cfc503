// The mesh editor node's scene element: exactly what is written for a cube with named areas, the
// round trip, the stored subdivision, and hostile elements (damaged, oversized and foreign data,
// level counts out of bounds, broken area lists).

#include "lton_mesheditor.h"
#include "lton_meshsubdivision.h"

#include "mesheditortestsupport.h"
#include "warningcollectingtest.h"

#include "tracerecords.h"

#include "ltu_params_xml.h"

#include "FacetryBlobText.h"
#include "FacetryCCMeshSubdivider.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QSet>
#include <QStringList>

#include <limits>
#include <vector>

using LTOVNodes::NodeMeshEditor;
using MeshEditorTest::edgeBetween;
using MeshEditorTest::makeCube;
using MeshEditorTest::makeSheet;
using MeshEditorTest::MeshPtr;

namespace {

const QString NodeTag = QStringLiteral("geometry.modifier.mesheditor");

// The node's element as a scene stores it, read back from its text.
QDomElement storedElement(const NodeMeshEditor &node)
{
    QDomDocument document;
    QDomElement element = document.createElement(NodeTag);
    document.appendChild(element);
    EXPECT_EQ(node.storeStateSpecific(document, element, false), 0);
    QDomDocument reread;
    EXPECT_TRUE(reread.setContent(document.toString()));
    return reread.documentElement();
}

QSet<QString> attributeNames(const QDomElement &element)
{
    QSet<QString> names;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        names.insert(attributes.item(i).nodeName());
    return names;
}

QStringList childTags(const QDomElement &element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        tags.append(child.tagName());
    return tags;
}

// A node element with a "mesh" child carrying the given attributes (areas as a second map).
QDomElement handWritten(QDomDocument &document, const QList<QPair<QString, QString>> &mesh,
    const QList<QPair<QString, QString>> &areas = {})
{
    QDomElement element = document.createElement(NodeTag);
    document.appendChild(element);
    QDomElement meshElement = document.createElement(QStringLiteral("mesh"));
    for (const auto &attribute : mesh)
        meshElement.setAttribute(attribute.first, attribute.second);
    element.appendChild(meshElement);
    if (!areas.isEmpty()) {
        QDomElement areasElement = document.createElement(QStringLiteral("areas"));
        for (const auto &attribute : areas)
            areasElement.setAttribute(attribute.first, attribute.second);
        meshElement.appendChild(areasElement);
    }
    return element;
}

// The "data" text of a blob holding the mesh.
QString meshData(const MeshPtr &mesh)
{
    Facetry::IOBuffer buffer;
    buffer.addMesh(mesh);
    return Facetry::BlobText::encode(buffer);
}

// The meshes of a "data" text, read without the node.
std::vector<MeshPtr> meshesOf(const QString &data)
{
    Facetry::IOBuffer buffer;
    std::vector<MeshPtr> meshes;
    if (Facetry::BlobText::decode(data, buffer))
        buffer.getMeshes(meshes);
    return meshes;
}

void expectSameGeometry(const Facetry::Mesh &actual, const Facetry::Mesh &expected)
{
    ASSERT_EQ(actual.vertexCount(), expected.vertexCount());
    ASSERT_EQ(actual.faceCount(), expected.faceCount());
    for (int v = 0; v < expected.vertexCount(); ++v)
        EXPECT_EQ(actual.vertex(v), expected.vertex(v)) << "vertex " << v;
    for (int f = 0; f < expected.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> a = actual.face(f);
        const Facetry::FaceT<Facetry::VertexHandle> e = expected.face(f);
        ASSERT_EQ(a.vertexCount(), e.vertexCount()) << "face " << f;
        for (int k = 0; k < e.vertexCount(); ++k)
            EXPECT_EQ(a.v(k).idx(), e.v(k).idx()) << "face " << f << " corner " << k;
    }
}

class MeshEditorXmlTest : public WarningCollectingTest
{
protected:
    // The warnings of the node itself (the geometry library logs its own besides).
    static QStringList editorWarnings()
    {
        QStringList found;
        for (const QString &warning : warnings()) {
            if (warning.startsWith(QStringLiteral("Mesh editor")))
                found.append(warning);
        }
        return found;
    }
};

} // namespace

TEST_F(MeshEditorXmlTest, CubeWithAreasWritesExactlyTheMeshAndAreaAttributes)
{
    NodeMeshEditor node(1);
    const MeshPtr cube = makeCube();
    node.setMesh(cube);
    node.areas().insert(QStringLiteral("door"), {1, 2});
    node.areas().insert(QStringLiteral("empty"), {});

    const QDomElement element = storedElement(node);
    ASSERT_EQ(childTags(element), QStringList({QStringLiteral("mesh")}));
    const QDomElement mesh = element.firstChildElement();
    EXPECT_EQ(attributeNames(mesh),
        QSet<QString>({QStringLiteral("data"), QStringLiteral("subdiv_iter")}));
    EXPECT_EQ(mesh.attribute(QStringLiteral("subdiv_iter")), QStringLiteral("0"));
    ASSERT_EQ(childTags(mesh), QStringList({QStringLiteral("areas")}));
    const QDomElement areas = mesh.firstChildElement();
    // In name order: "door" is area 0, "empty" area 1 without ids.
    EXPECT_EQ(attributeNames(areas),
        QSet<QString>({QStringLiteral("area0"), QStringLiteral("ids0"), QStringLiteral("area1")}));
    // Base64 of the UTF-16 code units behind the little-endian mark FF FE.
    EXPECT_EQ(areas.attribute(QStringLiteral("area0")),
        QString::fromLatin1(QByteArray("\xff\xfe"
                                       "d\0o\0o\0r\0",
            10)
                                .toBase64()));
    EXPECT_EQ(areas.attribute(QStringLiteral("area1")),
        QString::fromLatin1(QByteArray("\xff\xfe"
                                       "e\0m\0p\0t\0y\0",
            12)
                                .toBase64()));
    // The ids: a qCompress block (big-endian length 8) of 1 and 2 as little-endian int32.
    const QByteArray block
        = QByteArray::fromBase64(areas.attribute(QStringLiteral("ids0")).toLatin1());
    ASSERT_GE(block.size(), 4);
    EXPECT_EQ(block.left(4), QByteArray("\0\0\0\x08", 4));
    EXPECT_EQ(qUncompress(block), QByteArray("\x01\0\0\0\x02\0\0\0", 8));

    // "data": a qCompress block of a blob holding the cube.
    const QByteArray data
        = QByteArray::fromBase64(mesh.attribute(QStringLiteral("data")).toLatin1());
    EXPECT_FALSE(qUncompress(data).isEmpty());
    const std::vector<MeshPtr> written = meshesOf(mesh.attribute(QStringLiteral("data")));
    ASSERT_EQ(written.size(), 1u);
    expectSameGeometry(*written.front(), *cube);

    // Read into a fresh node: the same positions, faces and areas.
    NodeMeshEditor read(2);
    ASSERT_EQ(read.loadStateSpecific(element), 0);
    expectSameGeometry(*read.mesh(), *cube);
    EXPECT_FALSE(bool(read.base_mesh()));
    EXPECT_EQ(read.areas().keys(), QStringList({QStringLiteral("door"), QStringLiteral("empty")}));
    EXPECT_EQ(read.areas().value(QStringLiteral("door")), QList<int>({1, 2}));
    EXPECT_TRUE(read.areas().value(QStringLiteral("empty")).isEmpty());
    EXPECT_TRUE(editorWarnings().isEmpty());
}

TEST_F(MeshEditorXmlTest, ANodeWithoutAreasWritesNoAreasElement)
{
    NodeMeshEditor node(1);
    node.setMesh(makeCube());
    EXPECT_TRUE(childTags(storedElement(node).firstChildElement()).isEmpty());
}

TEST_F(MeshEditorXmlTest, ReadMeshIsMadeReadyAndUnboundFromTheInput)
{
    NodeMeshEditor node(1);
    node.paramContainer()->setFloatParam(QStringLiteral("edgeSmoothingAngle"), 30.0f, 0);
    QDomDocument document;
    const QDomElement element = handWritten(document,
        {{QStringLiteral("data"), meshData(makeCube())},
            {QStringLiteral("subdiv_iter"), QStringLiteral("0")}});
    ASSERT_EQ(node.loadStateSpecific(element), 0);
    ASSERT_EQ(node.mesh()->faceCount(), 6);
    // Face 5 is the top (z = 1): its normal was computed on reading.
    EXPECT_NEAR(node.mesh()->faceNormal(5)[2], 1.0f, 1e-5f);
    const Facetry::MeshKernel &kernel = node.mesh()->getMeshData().data();
    OpenMesh::MPropHandleT<float> angle;
    ASSERT_TRUE(kernel.get_property_handle(angle, Facetry::MeshPropertyName::smoothShadingAngle));
    EXPECT_EQ(kernel.property(angle), 30.0f);
    EXPECT_EQ(node.sourceGeometricNode(), nullptr);
    LTTracer::HitRecord record;
    EXPECT_EQ(
        node.hit(VAZevir::Ray(VAZevir::Point(0.5f, 0.5f, 5.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f)),
            record, -1),
        1);
}

TEST_F(MeshEditorXmlTest, StoredLevelsAreAppliedToTheBaseWithSharpBoundaries)
{
    // An open 2 x 2 sheet: its 8 border edges are the boundary.
    const MeshPtr sheet = makeSheet(2);
    QDomDocument document;
    const QDomElement element = handWritten(document,
        {{QStringLiteral("data"), meshData(sheet)},
            {QStringLiteral("subdiv_iter"), QStringLiteral("2")}});
    NodeMeshEditor node(1);
    ASSERT_EQ(node.loadStateSpecific(element), 0);
    EXPECT_TRUE(editorWarnings().isEmpty());
    EXPECT_EQ(node.subdivIterations, 2);
    const MeshPtr base = node.base_mesh();
    ASSERT_TRUE(bool(base));
    expectSameGeometry(*base, *sheet);
    // Border edges sharp, the four inner edges not. Vertex (i, j) is 3 j + i.
    const int border[8][2] = {{0, 1}, {1, 2}, {2, 5}, {5, 8}, {8, 7}, {7, 6}, {6, 3}, {3, 0}};
    const int inner[4][2] = {{1, 4}, {3, 4}, {4, 5}, {4, 7}};
    for (const int(&e)[2] : border)
        EXPECT_TRUE(base->edgeSharpness(edgeBetween(*base, e[0], e[1]))) << e[0] << "-" << e[1];
    for (const int(&e)[2] : inner)
        EXPECT_FALSE(base->edgeSharpness(edgeBetween(*base, e[0], e[1]))) << e[0] << "-" << e[1];

    // The edited mesh is the base subdivided twice: 4 quads become 4 * 4 * 4.
    MeshPtr expected(new Facetry::Mesh(*base));
    Facetry::CCMeshSubdivider().subdivide(expected, 2, nullptr);
    ASSERT_EQ(node.mesh()->faceCount(), 64);
    expectSameGeometry(*node.mesh(), *expected);
    EXPECT_NE(node.mesh().ptr(), base.ptr());

    // Writing stores the base and the count; from the second round on the text stays.
    const QDomElement first = storedElement(node);
    const QDomElement firstMesh = first.firstChildElement();
    EXPECT_EQ(firstMesh.attribute(QStringLiteral("subdiv_iter")), QStringLiteral("2"));
    const std::vector<MeshPtr> written = meshesOf(firstMesh.attribute(QStringLiteral("data")));
    ASSERT_EQ(written.size(), 1u);
    expectSameGeometry(*written.front(), *sheet);
    QString previous = firstMesh.attribute(QStringLiteral("data"));
    QDomElement current = first;
    for (int round = 2; round <= 3; ++round) {
        SCOPED_TRACE(round);
        NodeMeshEditor again(round);
        ASSERT_EQ(again.loadStateSpecific(current), 0);
        current = storedElement(again);
        EXPECT_EQ(current.firstChildElement().attribute(QStringLiteral("data")), previous);
        EXPECT_EQ(current.firstChildElement().attribute(QStringLiteral("subdiv_iter")),
            QStringLiteral("2"));
        previous = current.firstChildElement().attribute(QStringLiteral("data"));
    }
}

TEST_F(MeshEditorXmlTest, LevelCountsOutsideTheBoundsAreKeptButNotApplied)
{
    struct Case
    {
        const char *name;
        const char *levels; // null: no attribute
        int faces; // the stored sheet is faces x faces quads
        int expectedIterations;
        bool applied;
        bool warned;
    };
    // A sheet of 2 x 2 = 4 faces, or of 5 x 5 = 25 faces: 25 * 4^10 > 2^24 with 10 levels. 11
    // levels are beyond the level bound for any mesh.
    const Case cases[] = {
        {"zero", "0", 2, 0, false, false},
        {"negative", "-3", 2, 0, false, false},
        {"not a number", "two", 2, 0, false, false},
        {"beyond int", "99999999999", 2, 0, false, false},
        {"absent", nullptr, 2, 0, false, false},
        {"one", "1", 2, 1, true, false},
        {"eleven", "11", 2, 11, false, true},
        {"too many faces", "10", 5, 10, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        warnings().clear();
        const MeshPtr sheet = makeSheet(c.faces);
        QList<QPair<QString, QString>> attributes = {{QStringLiteral("data"), meshData(sheet)}};
        if (c.levels)
            attributes.append({QStringLiteral("subdiv_iter"), QString::fromLatin1(c.levels)});
        QDomDocument document;
        NodeMeshEditor node(1);
        ASSERT_EQ(node.loadStateSpecific(handWritten(document, attributes)), 0);

        const int storedFaces = c.faces * c.faces;
        if (c.expectedIterations == 0) {
            EXPECT_FALSE(bool(node.base_mesh()));
            EXPECT_EQ(node.mesh()->faceCount(), storedFaces);
        } else {
            ASSERT_TRUE(bool(node.base_mesh()));
            EXPECT_EQ(node.subdivIterations, c.expectedIterations);
            expectSameGeometry(*node.base_mesh(), *sheet);
            EXPECT_NE(node.mesh().ptr(), node.base_mesh().ptr());
            EXPECT_EQ(node.mesh()->faceCount(), c.applied ? storedFaces * 4 : storedFaces);
        }
        const QStringList expectedWarnings = c.warned
            ? QStringList({QStringLiteral("Mesh editor: subdivision of %1 levels not applied")
                               .arg(QLatin1String(c.levels))})
            : QStringList();
        EXPECT_EQ(editorWarnings(), expectedWarnings);

        // Writing keeps the stored mesh and the count.
        const QDomElement mesh = storedElement(node).firstChildElement();
        EXPECT_EQ(
            mesh.attribute(QStringLiteral("subdiv_iter")), QString::number(c.expectedIterations));
        const std::vector<MeshPtr> written = meshesOf(mesh.attribute(QStringLiteral("data")));
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written.front()->faceCount(), storedFaces);
    }
}

TEST_F(MeshEditorXmlTest, SubdivisionBoundsCountLevelsAndTheFaceEstimate)
{
    struct Case
    {
        int faces;
        qint64 levels;
        bool fits;
    };
    const Case cases[] = {
        {6, 0, false},
        {6, -1, false},
        {6, 1, true},
        {1, 10, true}, // 4^10 = 2^20
        {16, 10, true}, // 16 * 4^10 = 2^24 exactly
        {17, 10, false},
        {0, 10, true},
        {6, 11, false}, // beyond the level bound
        {1 << 20, 2, true}, // 2^20 * 16 = 2^24
        {(1 << 20) + 1, 2, false},
        {std::numeric_limits<int>::max(), 1, false},
        {1, std::numeric_limits<qint64>::max(), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LTOVNodes::subdivisionFits(c.faces, c.levels), c.fits)
            << c.faces << " faces, " << c.levels << " levels";
    }
}

TEST_F(MeshEditorXmlTest, DataThatGivesNoMeshLeavesTheMeshAndStillReadsTheRest)
{
    Facetry::IOBuffer polylineOnly;
    polylineOnly.addPolyline(Facetry::PolylineT<Facetry::Vec3>());
    QByteArray oversized("\xff\xff\xff\xff", 4);
    oversized.append(qCompress(QByteArray(64, 'x')).mid(4));
    struct Case
    {
        const char *name;
        QString data; // null: no attribute
    };
    const Case cases[] = {
        {"absent", QString()},
        {"empty", QStringLiteral("")},
        {"not Base64 of a block", QStringLiteral("!!!not a block!!!")},
        {"not a zlib stream",
            QString::fromLatin1(QByteArray("\0\0\0\x10garbagegarbage!!", 20).toBase64())},
        {"claims more than the bound", QString::fromLatin1(oversized.toBase64())},
        {"a block cut short",
            QString::fromLatin1(
                QByteArray::fromBase64(meshData(makeCube()).toLatin1()).left(40).toBase64())},
        {"no blob inside",
            QString::fromLatin1(qCompress(QByteArray("\x08\x96\x01junk", 7)).toBase64())},
        {"a blob without meshes", Facetry::BlobText::encode(polylineOnly)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeMeshEditor node(1);
        const MeshPtr before = makeCube();
        node.setMesh(before);
        node.paramContainer()->setIntParam(QStringLiteral("showAsBox"), 1);
        QList<QPair<QString, QString>> attributes
            = {{QStringLiteral("subdiv_iter"), QStringLiteral("0")}};
        if (!c.data.isNull())
            attributes.append({QStringLiteral("data"), c.data});
        QDomDocument document;
        const QDomElement element = handWritten(document, attributes,
            {{QStringLiteral("area0"), VAZevir::toBase64(QStringLiteral("roof"))}});
        // The box is rebuilt from the kept mesh: a mesh moved since shows in the new box.
        before->setVertex(Facetry::VertexHandle(7), Facetry::Vec3(2.0f, 2.0f, 2.0f));
        ASSERT_EQ(node.loadStateSpecific(element), 0);
        EXPECT_EQ(node.mesh().ptr(), before.ptr());
        EXPECT_EQ(node.mesh()->faceCount(), 6);
        EXPECT_EQ(node.areas().keys(), QStringList({QStringLiteral("roof")}));
        EXPECT_EQ(node.previewBounds().max.x(), 2.0f);
    }
}

TEST_F(MeshEditorXmlTest, ReadingReplacesTheSubdivisionStateOnlyWithAMeshRead)
{
    // A node subdivided once over the 2 x 2 sheet.
    QDomDocument subdividedDocument;
    const QDomElement subdivided = handWritten(subdividedDocument,
        {{QStringLiteral("data"), meshData(makeSheet(2))},
            {QStringLiteral("subdiv_iter"), QStringLiteral("1")}});

    // An element with a mesh and no levels: the node is unsubdivided afterwards, and writes the
    // mesh it read, not the old base.
    {
        NodeMeshEditor node(1);
        ASSERT_EQ(node.loadStateSpecific(subdivided), 0);
        ASSERT_TRUE(bool(node.base_mesh()));
        QDomDocument document;
        ASSERT_EQ(node.loadStateSpecific(handWritten(document,
                      {{QStringLiteral("data"), meshData(makeCube())},
                          {QStringLiteral("subdiv_iter"), QStringLiteral("0")}})),
            0);
        EXPECT_FALSE(bool(node.base_mesh()));
        EXPECT_EQ(node.subdivIterations, 0);
        const std::vector<MeshPtr> written
            = meshesOf(storedElement(node).firstChildElement().attribute(QStringLiteral("data")));
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written.front()->faceCount(), 6);
    }
    // An element whose data does not read: the subdivided node stays as it was, and its mesh is
    // not subdivided a second time.
    {
        NodeMeshEditor node(1);
        ASSERT_EQ(node.loadStateSpecific(subdivided), 0);
        const MeshPtr base = node.base_mesh();
        ASSERT_EQ(node.mesh()->faceCount(), 16);
        QDomDocument document;
        ASSERT_EQ(node.loadStateSpecific(handWritten(document,
                      {{QStringLiteral("data"), QStringLiteral("AAAA")},
                          {QStringLiteral("subdiv_iter"), QStringLiteral("1")}})),
            0);
        EXPECT_EQ(node.base_mesh().ptr(), base.ptr());
        EXPECT_EQ(node.subdivIterations, 1);
        EXPECT_EQ(node.mesh()->faceCount(), 16);
    }
}

TEST_F(MeshEditorXmlTest, AreaListsEndAtAMissingOrEmptyNameAndKeepTheirIndicesAsStored)
{
    auto name = [](const char *text) { return VAZevir::toBase64(QString::fromLatin1(text)); };
    auto ids
        = [](const QByteArray &bytes) { return QString::fromLatin1(qCompress(bytes).toBase64()); };
    struct Case
    {
        const char *name;
        QList<QPair<QString, QString>> areas;
        QMap<QString, QList<int>> expected;
    };
    const Case cases[] = {
        // Indices are not checked: -5 and 1000 of a 6-face cube stay.
        {"indices as stored",
            {{QStringLiteral("area0"), name("a")},
                {QStringLiteral("ids0"), ids(QByteArray("\xfb\xff\xff\xff\xe8\x03\0\0", 8))}},
            {{QStringLiteral("a"), {-5, 1000}}}},
        // Seven bytes: one whole integer, the three left over are ignored.
        {"trailing bytes",
            {{QStringLiteral("area0"), name("a")},
                {QStringLiteral("ids0"), ids(QByteArray("\x04\0\0\0\x01\x02\x03", 7))}},
            {{QStringLiteral("a"), {4}}}},
        // Ids that do not inflate give the area without faces.
        {"damaged ids",
            {{QStringLiteral("area0"), name("a")},
                {QStringLiteral("ids0"), QStringLiteral("AAAAAAAA")}},
            {{QStringLiteral("a"), {}}}},
        // Area 1 is missing: area 2 is not read.
        {"gap", {{QStringLiteral("area0"), name("a")}, {QStringLiteral("area2"), name("c")}},
            {{QStringLiteral("a"), {}}}},
        // The empty name (the bare mark FF FE) ends the list as a missing one does.
        {"empty name", {{QStringLiteral("area0"), name("")}, {QStringLiteral("area1"), name("b")}},
            {}},
        {"blank attribute",
            {{QStringLiteral("area0"), QString()}, {QStringLiteral("area1"), name("b")}}, {}},
        // A name met again replaces the earlier entry.
        {"name again",
            {{QStringLiteral("area0"), name("x")},
                {QStringLiteral("ids0"), ids(QByteArray("\x01\0\0\0", 4))},
                {QStringLiteral("area1"), name("x")},
                {QStringLiteral("ids1"), ids(QByteArray("\x02\0\0\0", 4))}},
            {{QStringLiteral("x"), {2}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeMeshEditor node(1);
        node.areas().insert(QStringLiteral("old"), {0});
        QDomDocument document;
        ASSERT_EQ(node.loadStateSpecific(handWritten(
                      document, {{QStringLiteral("data"), meshData(makeCube())}}, c.areas)),
            0);
        EXPECT_EQ(node.areas(), c.expected);
    }

    // Written and read again, the unchecked indices come back as they were; an area whose name
    // is empty ends the list on reading, so the areas after it are lost with it.
    NodeMeshEditor node(1);
    node.setMesh(makeCube());
    node.areas().insert(QStringLiteral("a"), {-5, 1000, 3});
    NodeMeshEditor read(2);
    ASSERT_EQ(read.loadStateSpecific(storedElement(node)), 0);
    EXPECT_EQ(read.areas().value(QStringLiteral("a")), QList<int>({-5, 1000, 3}));
    node.areas().insert(QString(), {1});
    NodeMeshEditor cut(3);
    ASSERT_EQ(cut.loadStateSpecific(storedElement(node)), 0);
    EXPECT_TRUE(cut.areas().isEmpty());
}

TEST_F(MeshEditorXmlTest, AnElementWithoutMeshClearsTheAreasAndKeepsTheMesh)
{
    NodeMeshEditor node(1);
    const MeshPtr cube = makeCube();
    node.setMesh(cube);
    node.areas().insert(QStringLiteral("a"), {1});
    QDomDocument document;
    QDomElement element = document.createElement(NodeTag);
    ASSERT_EQ(node.loadStateSpecific(element), 0);
    EXPECT_EQ(node.mesh().ptr(), cube.ptr());
    EXPECT_TRUE(node.areas().isEmpty());
}
