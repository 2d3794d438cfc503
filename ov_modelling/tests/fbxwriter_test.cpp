// Our FBX layer on its own: the bytes of the header and footer, the record tree with plain and
// compressed arrays read back strictly, the options that leave parts out, the polygons' marked
// last corners, and the axis and unit conversions on the children of the root.

#include "fbxtestreader.h"

#include "lton_fbxwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace LTOVNodes;
using FbxTest::Record;

namespace {

// A scene of one model with a two-polygon mesh over four points, one material and its texture.
struct SmallScene
{
    SmallScene()
        : scene("Scene")
    {
        model = scene.createModel("Part");
        mesh = scene.createMesh("Part");
        model->mesh = mesh;
        material = scene.createPhongMaterial("Paint");
        texture = scene.createFileTexture("texture");
        texture->fileName = "/pictures/texture_0.png";
        texture->content = QByteArray("\x89PNG picture bytes", 18);
        material->diffuseTexture = texture;
        model->addMaterial(material);
        scene.rootNode().addChild(model);

        Fbx::Layer &layer = mesh->layer0();
        layer.materials = mesh->createMaterialElement(
            Fbx::MappingMode::ByPolygon, Fbx::ReferenceMode::IndexToDirect);
        mesh->initControlPoints(4);
        const double points[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        std::memcpy(mesh->controlPoints(), points, sizeof points);
        mesh->beginPolygon(0);
        for (int i : {0, 1, 2})
            mesh->addPolygon(i);
        mesh->endPolygon();
        // A polygon without corners is dropped with its material index.
        mesh->beginPolygon(7);
        mesh->endPolygon();
        mesh->beginPolygon(0);
        for (int i : {0, 2, 3})
            mesh->addPolygon(i);
        mesh->endPolygon();
    }

    Fbx::Scene scene;
    Fbx::Model *model;
    Fbx::Mesh *mesh;
    Fbx::PhongMaterial *material;
    Fbx::FileTexture *texture;
};

} // namespace

TEST(FbxWriter, HeaderFooterAndTheRecordTreeReadBackStrictly)
{
    SmallScene small;
    const QByteArray bytes = Fbx::Writer::write(small.scene, Fbx::ExportOptions(), "test");
    // "Kaydara FBX Binary", two blanks, a zero byte, 0x1a, 0, then the version 7400.
    ASSERT_GE(bytes.size(), 27);
    EXPECT_EQ(bytes.left(23), QByteArray("Kaydara FBX Binary  \0\x1a\0", 23));
    EXPECT_EQ(bytes.mid(23, 4), QByteArray("\xe8\x1c\0\0", 4));
    const FbxTest::File file = FbxTest::read(bytes);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    EXPECT_EQ(file.version, 7400u);
    // The same scene gives the same bytes.
    EXPECT_EQ(Fbx::Writer::write(small.scene, Fbx::ExportOptions(), "test"), bytes);

    const Record *objects = file.top.child("Objects");
    ASSERT_NE(objects, nullptr);
    QStringList kinds;
    for (const auto &object : objects->children)
        kinds.append(QString::fromLatin1(object->name));
    EXPECT_EQ(kinds, QStringList({"Model", "Geometry", "Material", "Texture", "Video"}));
    const Record *geometry = objects->child("Geometry");
    EXPECT_EQ(geometry->child("PolygonVertexIndex")->properties.at(0).integers,
        std::vector<std::int64_t>({0, 1, -3, 0, 2, -4}));
    EXPECT_EQ(
        geometry->child("LayerElementMaterial")->child("Materials")->properties.at(0).integers,
        std::vector<std::int64_t>({0, 0}));
    EXPECT_EQ(small.mesh->polygonCount(), 2);
    // Ids from 1 in the order met: model, mesh, material, texture; the picture after them.
    const std::pair<const char *, std::int64_t> ids[]
        = {{"Model", 1}, {"Geometry", 2}, {"Material", 3}, {"Texture", 4}, {"Video", 5}};
    for (const auto &id : ids)
        EXPECT_EQ(objects->child(id.first)->properties.at(0).integer, id.second) << id.first;
    const Record *video = objects->child("Video");
    EXPECT_EQ(video->child("Content")->properties.at(0).bytes, small.texture->content);
    EXPECT_EQ(
        video->child("RelativeFilename")->properties.at(0).bytes, QByteArray("texture_0.png"));

    QList<QByteArray> links;
    for (const Record *c : file.top.child("Connections")->all("C")) {
        QByteArray text = c->properties.at(0).bytes + ' '
            + QByteArray::number(qlonglong(c->properties.at(1).integer)) + ' '
            + QByteArray::number(qlonglong(c->properties.at(2).integer));
        if (c->properties.size() > 3)
            text += ' ' + c->properties.at(3).bytes;
        links.append(text);
    }
    EXPECT_EQ(
        links, QList<QByteArray>({"OO 1 0", "OO 2 1", "OO 3 1", "OP 4 3 DiffuseColor", "OO 5 4"}));
}

TEST(FbxWriter, ArraysArePlainBelowTheThresholdAndCompressedFromIt)
{
    struct Case
    {
        const char *what;
        int threshold;
        std::uint32_t vertices;
        std::uint32_t indices;
    };
    // Vertices: 12 doubles, 96 bytes; polygon-vertex indices: 6 ints, 24 bytes.
    const Case cases[] = {
        {"never", -1, 0, 0},
        {"from 96 bytes", 96, 1, 0},
        {"from 97 bytes", 97, 0, 0},
        {"always", 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SmallScene small;
        Fbx::ExportOptions options;
        options.compressionThreshold = c.threshold;
        const FbxTest::File file = FbxTest::read(Fbx::Writer::write(small.scene, options, "t"));
        ASSERT_TRUE(file.ok()) << file.error.toStdString();
        const Record *geometry = file.top.child("Objects")->child("Geometry");
        const FbxTest::Property &vertices = geometry->child("Vertices")->properties.at(0);
        const FbxTest::Property &indices = geometry->child("PolygonVertexIndex")->properties.at(0);
        EXPECT_EQ(vertices.encoding, c.vertices);
        EXPECT_EQ(indices.encoding, c.indices);
        EXPECT_EQ(vertices.numbers, std::vector<double>({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
        EXPECT_EQ(indices.integers, std::vector<std::int64_t>({0, 1, -3, 0, 2, -4}));
    }
}

TEST(FbxWriter, TheOptionsLeaveOutWhatTheyTurnOff)
{
    struct Case
    {
        const char *what;
        bool material;
        bool texture;
        bool embedded;
        bool globalSettings;
        QStringList objects;
    };
    const Case cases[] = {
        {"everything", true, true, true, true,
            {"Model", "Geometry", "Material", "Texture", "Video"}},
        {"not embedded", true, true, false, true, {"Model", "Geometry", "Material", "Texture"}},
        {"no textures", true, false, true, true, {"Model", "Geometry", "Material"}},
        {"no materials", false, true, true, false, {"Model", "Geometry"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SmallScene small;
        Fbx::ExportOptions options;
        options.material = c.material;
        options.texture = c.texture;
        options.embedded = c.embedded;
        options.globalSettings = c.globalSettings;
        const FbxTest::File file = FbxTest::read(Fbx::Writer::write(small.scene, options, "t"));
        ASSERT_TRUE(file.ok()) << file.error.toStdString();
        QStringList kinds;
        for (const auto &object : file.top.child("Objects")->children)
            kinds.append(QString::fromLatin1(object->name));
        EXPECT_EQ(kinds, c.objects);
        EXPECT_EQ(file.top.child("GlobalSettings") != nullptr, c.globalSettings);
        const Record *texture = file.top.child("Objects")->child("Texture");
        if (texture)
            EXPECT_EQ(texture->child("Media") != nullptr, c.embedded);
    }
}

TEST(FbxWriter, ConversionsTurnAndScaleTheRootsChildrenOnly)
{
    // From Z up to Y up a point (x, y, z) goes to (x, z, -y): the rotation -90 about x.
    struct Case
    {
        const char *what;
        double translation[3];
        double rotation[3];
        double expectedTranslation[3];
        double expectedRotation[3];
    };
    const Case cases[] = {
        {"at the origin", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-90, 0, 0}},
        // (1, 2, 3) -> (1, 3, -2), then times 100 for metres to centimetres.
        {"moved", {1, 2, 3}, {0, 0, 0}, {100, 300, -200}, {-90, 0, 0}},
        // A turn of 90 about x first: the two turns cancel.
        {"turned about x", {0, 0, 0}, {90, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        // A turn of 90 about z: Rx(-90) Rz(90) = [[0, -1, 0], [0, 0, 1], [-1, 0, 0]], which is
        // Rz(0) Ry(90) Rx(-90) (the angles taken x first, then y, then z).
        {"turned about z", {0, 0, 0}, {0, 0, 90}, {0, 0, 0}, {-90, 90, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fbx::Scene scene("Scene");
        scene.convertAxisSystem(Fbx::AxisSystem::zUpRightHanded());
        scene.convertUnit(Fbx::SystemUnit::metre());
        Fbx::Model *child = scene.createModel("child");
        Fbx::Model *grandchild = scene.createModel("grandchild");
        std::copy(c.translation, c.translation + 3, child->translation);
        std::copy(c.rotation, c.rotation + 3, child->rotation);
        child->addChild(grandchild);
        scene.rootNode().addChild(child);
        scene.convertAxisSystem(Fbx::AxisSystem::yUpRightHanded());
        scene.convertUnit(Fbx::SystemUnit::centimetre());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(child->translation[i], c.expectedTranslation[i], 1e-9) << i;
            EXPECT_NEAR(child->rotation[i], c.expectedRotation[i], 1e-9) << i;
            EXPECT_EQ(child->scaling[i], 100.0);
            // Only the root's children move.
            EXPECT_EQ(grandchild->rotation[i], 0.0);
            EXPECT_EQ(grandchild->scaling[i], 1.0);
        }
        EXPECT_TRUE(scene.axisSystem() == Fbx::AxisSystem::yUpRightHanded());
        EXPECT_TRUE(scene.originalAxisSystem() == Fbx::AxisSystem::zUpRightHanded());
        EXPECT_EQ(scene.unit().centimetres, 1.0);
        EXPECT_EQ(scene.originalUnit().centimetres, 100.0);
    }
}

TEST(FbxWriter, RecordsPastTheSizeOfTheArraysReadBackWhole)
{
    // The writer makes room for the arrays, the pictures and some hundred bytes per object; names
    // of 50,000 bytes (each written twice, for the model and its mesh) and fifty materials take
    // the records well past that room, plain and compressed.
    for (int threshold : {-1, 0}) {
        SCOPED_TRACE(threshold);
        SmallScene small;
        const QByteArray longName(50000, 'n');
        Fbx::Model *model = small.scene.createModel(longName);
        Fbx::Mesh *mesh = small.scene.createMesh(longName + 'm');
        model->mesh = mesh;
        small.scene.rootNode().addChild(model);
        mesh->initControlPoints(1);
        mesh->controlPoints()[2] = 0.5;
        for (int i = 0; i < 50; ++i)
            model->addMaterial(
                small.scene.createPhongMaterial(QByteArray(1000, char('a' + i % 26))));
        Fbx::ExportOptions options;
        options.compressionThreshold = threshold;
        const QByteArray bytes = Fbx::Writer::write(small.scene, options, "t");
        const FbxTest::File file = FbxTest::read(bytes);
        ASSERT_TRUE(file.ok()) << file.error.toStdString();
        const QList<const Record *> models = file.top.child("Objects")->all("Model");
        ASSERT_EQ(models.size(), 2);
        EXPECT_EQ(models.at(1)->properties.at(1).bytes,
            FbxTest::objectName(longName.constData(), "Model"));
        const QList<const Record *> geometries = file.top.child("Objects")->all("Geometry");
        ASSERT_EQ(geometries.size(), 2);
        EXPECT_EQ(geometries.at(1)->properties.at(1).bytes,
            FbxTest::objectName((longName + 'm').constData(), "Geometry"));
        EXPECT_EQ(geometries.at(1)->child("Vertices")->properties.at(0).numbers,
            std::vector<double>({0, 0, 0.5}));
        // The first model's mesh, written before the room ran out, is whole too.
        EXPECT_EQ(geometries.at(0)->child("PolygonVertexIndex")->properties.at(0).integers,
            std::vector<std::int64_t>({0, 1, -3, 0, 2, -4}));
        const QList<const Record *> materials = file.top.child("Objects")->all("Material");
        ASSERT_EQ(materials.size(), 51);
        EXPECT_EQ(materials.at(50)->properties.at(1).bytes,
            FbxTest::objectName(QByteArray(1000, char('a' + 49 % 26)).constData(), "Material"));
        // The footer closes the file: its last sixteen bytes are the format's closing magic.
        EXPECT_EQ(bytes.right(16).toHex(), QByteArray("f85a8c6adef5d97eece90ce3758f290b"));
    }
}

TEST(FbxWriter, ALargeArrayIsCompressedInPiecesIntoOneStream)
{
    // 300,001 points: 900,003 doubles, 7.2 MB, more than one piece of 1 MiB and not a whole
    // number of them; every value differs, so that a piece out of place would show.
    Fbx::Scene scene("Scene");
    Fbx::Model *model = scene.createModel("Big");
    Fbx::Mesh *mesh = scene.createMesh("Big");
    model->mesh = mesh;
    scene.rootNode().addChild(model);
    const int points = 300001;
    mesh->initControlPoints(points);
    for (int i = 0; i < 3 * points; ++i)
        mesh->controlPoints()[i] = std::sin(double(i)) * 1000.0;
    const std::vector<double> expected = mesh->controlPointArray();
    for (int level : {1, 6}) {
        SCOPED_TRACE(level);
        Fbx::ExportOptions options;
        options.compressionLevel = level;
        const QByteArray bytes = Fbx::Writer::write(scene, options, "t");
        const FbxTest::File file = FbxTest::read(bytes);
        ASSERT_TRUE(file.ok()) << file.error.toStdString();
        const FbxTest::Property &vertices
            = file.top.child("Objects")->child("Geometry")->child("Vertices")->properties.at(0);
        EXPECT_EQ(vertices.encoding, 1u);
        EXPECT_EQ(vertices.numbers, expected);
        EXPECT_LT(bytes.size(), int(expected.size() * 8));
    }
}
