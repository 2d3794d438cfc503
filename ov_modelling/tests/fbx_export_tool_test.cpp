// "FBX Export": the file read back by our own strict reader and by Debian's assimp, the models of
// the instances with their meshes in world coordinates and the two conversions on the models,
// the materials per terminal and picture with the polygons' indices, the pictures beside the file
// and inside it, unit corner normals, the status and parameters, and whole-or-nothing writing
// with the failure report.

#include "exporttestsupport.h"
#include "fbxtestreader.h"
#include "mesheditortestsupport.h"
#include "warningcollectingtest.h"

#include "lton_fbx_export_tool.h"
#include "lton_obj_export_tool.h"

#include "lton_tooltables.h"

#include "FacetryMeshImpl.h"

#include <QDir>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using ExportTest::ExportObject;
using ExportTest::ExportScene;
using ExportTest::readFile;
using FbxTest::Record;
using LTOVNodes::FBXExportTool;
using LTOVNodes::InterchangeFailure;

namespace {

// The warnings and errors assimp logs while it reads, kept for the test.
class AssimpMessages : public Assimp::LogStream
{
public:
    // The text is copied into a QString, so the list does not depend on assimp's buffer after the
    // call.
    void write(const char *message) override { messages.append(QString::fromUtf8(message)); }
    QStringList messages;
};

// assimp's reading of a file with its log; the scene stays with the importer.
struct AssimpRead
{
    // The logger has to exist with the stream attached before ReadFile, or the messages of the
    // reading would be missed. The constructor does not fail on an unreadable file: scene is then
    // null and error holds the reason, which callers check first.
    explicit AssimpRead(const QString &fileName)
    {
        Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL);
        auto *stream = new AssimpMessages;
        Assimp::DefaultLogger::get()->attachStream(
            stream, Assimp::Logger::Warn | Assimp::Logger::Err);
        // The flags are 0, so assimp runs no optional post-processing such as triangulation or
        // joining of vertices. The tests can therefore count faces and corners as the file gives
        // them.
        scene = importer.ReadFile(QFile::encodeName(fileName).constData(), 0);
        error = importer.GetErrorString();
        // Copied before kill, because the logger owns the attached stream and deletes it along
        // with itself.
        messages = stream->messages;
        Assimp::DefaultLogger::kill();
    }

    // The world transform of a node: its own after its parents'.
    static aiMatrix4x4 worldOf(const aiNode *node)
    {
        aiMatrix4x4 world;
        // The loop climbs to the root and puts each parent's matrix on the left, so a node N under
        // a parent P ends up as P * N. A null node leaves the identity.
        for (; node; node = node->mParent)
            world = node->mTransformation * world;
        return world;
    }

    // Every node that holds meshes, depth first.
    void meshNodes(const aiNode *node, QList<const aiNode *> &out) const
    {
        // Lets the caller pass a root node that is null; the recursion itself visits existing
        // children.
        if (!node)
            return;
        if (node->mNumMeshes > 0)
            out.append(node);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            meshNodes(node->mChildren[i], out);
    }

    Assimp::Importer importer;
    // Owned by the importer above. Node and mesh pointers taken from it are valid only as long as
    // this AssimpRead lives.
    const aiScene *scene = nullptr;
    std::string error;
    QStringList messages;
};

// Every test gets its own temporary folder and its own scene, so fixed file names cannot clash
// between tests. The helpers turn the record tree of a written file into links and ids, which the
// tests then follow from model to geometry, material, texture and video.
class FbxExport : public WarningCollectingTest
{
protected:
    // The base class is set up first. A fatal failure here makes GoogleTest skip the test body, so
    // no test exports into a folder that was not created.
    void SetUp() override
    {
        WarningCollectingTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Runs the whole tool with the file name as its one changed parameter. Problems with writing
    // are reported through InterchangeFailure::text(), so tests read that and not only the
    // returned number.
    int exportTo(const QList<LTOVNodes::OVNodeGraph *> &graphs, const QString &fileName)
    {
        return ExportTest::runExport<FBXExportTool>(
            graphs, {{QStringLiteral("fileName"), fileName}});
    }

    // Our reading of a file; fails the test when it is not well formed.
    static FbxTest::File readBack(const QString &fileName)
    {
        // The checks here are EXPECT and not ASSERT, because a function that returns a value
        // cannot use the fatal form. Version 7400 is FBX 7.4.
        FbxTest::File file = FbxTest::read(readFile(fileName));
        EXPECT_TRUE(file.ok()) << file.error.toStdString();
        EXPECT_EQ(file.version, 7400u);
        return file;
    }

    // Returns a pointer into file, so the file must be kept in a variable for as long as its
    // records are used.
    static const Record *objects(const FbxTest::File &file) { return file.top.child("Objects"); }

    // The "C" records of the file as (kind, child, parent, property).
    struct Link
    {
        // FBX names a link between two objects "OO" and one from an object to a property "OP".
        // Only the latter carries the property name; for the former it stays empty. The parent 0
        // stands for the root of the scene.
        QByteArray kind;
        std::int64_t child;
        std::int64_t parent;
        QByteArray property;
    };
    static QList<Link> links(const FbxTest::File &file)
    {
        QList<Link> out;
        const Record *connections = file.top.child("Connections");
        if (!connections)
            return out;
        for (const Record *c : connections->all("C")) {
            Link link {c->properties.at(0).bytes, c->properties.at(1).integer,
                c->properties.at(2).integer, QByteArray()};
            // The fourth value is optional, so the count is checked before it is read.
            if (c->properties.size() > 3)
                link.property = c->properties.at(3).bytes;
            out.append(link);
        }
        return out;
    }
    // The ids of the objects linked to parent as children of that record name, in link order.
    static QList<std::int64_t> childrenOf(
        const FbxTest::File &file, std::int64_t parent, const char *recordName)
    {
        // A link holds nothing but ids, so the kind of the child has to be found by searching the
        // objects with that record name. The order of the links is kept, because a polygon's
        // material index counts the materials in the order they are linked to the model.
        QList<std::int64_t> ids;
        const Record *all = objects(file);
        for (const Link &link : links(file)) {
            if (link.parent != parent)
                continue;
            for (const Record *object : all->all(recordName)) {
                if (object->properties.at(0).integer == link.child)
                    ids.append(link.child);
            }
        }
        return ids;
    }
    // Searches all objects by id, whatever their record name, and gives null when no object has
    // it. An id is the first value of each object's record.
    static const Record *objectOf(const FbxTest::File &file, std::int64_t id)
    {
        for (const auto &object : objects(file)->children) {
            if (object->properties.at(0).integer == id)
                return object.get();
        }
        return nullptr;
    }

    // The folder and what the test wrote into it are removed when the fixture is destroyed.
    QTemporaryDir folder;
    ExportScene scene;
};

// A material node named name with the diffuse colour colour, linked to the dispatcher's
// "mat<slot>".
LTOVNodes::OVNode *addMaterial(
    ExportObject &object, int slot, const QString &name, const VAZevir::Color &colour)
{
    // The slots count from 1 while the faces' material ids count from 0: the material in "mat1"
    // serves faces with material id 0. Null is returned when the node could not be added, so
    // callers that go on to use it check for that.
    LTOVNodes::OVNode *material = object.graph->addNode(QStringLiteral("material.material"), -1);
    EXPECT_NE(material, nullptr);
    if (!material)
        return nullptr;
    material->setName(name);
    material->paramContainer()->setColorParam(QStringLiteral("color"), colour);
    // connect returns 0 on success.
    EXPECT_EQ(material->connect(QStringLiteral("out"), object.dispatcher,
                  QStringLiteral("mat") + QString::number(slot)),
        0);
    return material;
}

} // namespace

TEST_F(FbxExport, OneTriangleGivesAWellFormedFileWithOneModelUnderTheRoot)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    // The export works from the transform paths, so they are renewed after the last change to the
    // graph and before the export runs. The tests below keep the same order.
    scene.renewPaths();
    const QString fileName = path(QStringLiteral("tri.fbx"));
    EXPECT_EQ(exportTo({object.graph}, fileName), 2);
    EXPECT_TRUE(InterchangeFailure::text().isEmpty()) << InterchangeFailure::text().toStdString();

    const FbxTest::File file = readBack(fileName);
    QStringList sections;
    for (const auto &record : file.top.children)
        sections.append(QString::fromLatin1(record->name));
    // The whole list is compared, so a missing, extra or misplaced section fails.
    EXPECT_EQ(sections,
        QStringList({"FBXHeaderExtension", "FileId", "CreationTime", "Creator", "GlobalSettings",
            "Documents", "References", "Definitions", "Objects", "Connections"}));
    const QList<const Record *> models = objects(file)->all("Model");
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models.first()->properties.at(1).bytes, FbxTest::objectName("Tri", "Model"));
    EXPECT_EQ(models.first()->properties.at(2).bytes, QByteArray("Mesh"));
    // A parent of 0 is the scene's root, so this finds the model by its link and not just by its
    // presence in the file.
    EXPECT_EQ(childrenOf(file, 0, "Model").size(), 1);

    const QList<const Record *> geometries = objects(file)->all("Geometry");
    ASSERT_EQ(geometries.size(), 1);
    const Record &geometry = *geometries.first();
    EXPECT_EQ(geometry.properties.at(1).bytes, FbxTest::objectName("Tri", "Geometry"));
    EXPECT_EQ(geometry.child("Vertices")->properties.at(0).numbers,
        std::vector<double>({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // The last corner of a polygon as -(i + 1).
    EXPECT_EQ(geometry.child("PolygonVertexIndex")->properties.at(0).integers,
        std::vector<std::int64_t>({0, 1, -3}));
    const Record *layer = geometry.child("Layer");
    ASSERT_NE(layer, nullptr);
    QStringList used;
    for (const Record *element : layer->all("LayerElement"))
        used.append(element->child("Type")->properties.at(0).text());
    EXPECT_EQ(used, QStringList({"LayerElementNormal", "LayerElementMaterial", "LayerElementUV"}));
    const Record *uv = geometry.child("LayerElementUV");
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->child("Name")->properties.at(0).bytes, QByteArray("DiffuseUV"));
    EXPECT_EQ(
        uv->child("MappingInformationType")->properties.at(0).bytes, QByteArray("ByPolygonVertex"));
    // Direct means that the pairs stand in corner order without an index array, which is why later
    // tests compare the "UV" numbers with the corners one to one.
    EXPECT_EQ(uv->child("ReferenceInformationType")->properties.at(0).bytes, QByteArray("Direct"));
    const Record *material = geometry.child("LayerElementMaterial");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(
        material->child("MappingInformationType")->properties.at(0).bytes, QByteArray("ByPolygon"));
    // The material numbers are indices into the list of materials linked to the model, one for
    // each polygon.
    EXPECT_EQ(material->child("ReferenceInformationType")->properties.at(0).bytes,
        QByteArray("IndexToDirect"));

    // The object has no materials: the polygon's index 0 has nothing to name, which assimp says
    // (the only thing it says).
    AssimpRead read(fileName);
    ASSERT_NE(read.scene, nullptr) << read.error;
    ASSERT_EQ(read.messages.size(), 1) << read.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(read.messages.first().contains(QLatin1String("material index out of bounds")));
    ASSERT_EQ(read.scene->mNumMeshes, 1u);
    EXPECT_EQ(read.scene->mMeshes[0]->mNumFaces, 1u);
}

// Follows two materials and one picture through the whole file: the order of the materials, their
// colours, the linked textures, the pictures on disk and inside the file, the polygons' indices,
// and finally what assimp makes of it.
TEST_F(FbxExport, TwoTerminalsAndOnePictureGiveFourMaterialsAndTheIndicesOfTheFaces)
{
    // Four quads: (material, texture) (0, none), (0, 0), (1, none), (1, 0), so that every one of
    // the four materials serves a face. The mesh counts one texture.
    ExportTest::MeshPtr mesh = MeshEditorTest::makeSheet(2);
    ASSERT_EQ(mesh->faceCount(), 4);
    // Pairs of material id and texture id, where -1 means no texture. The highest texture id is 0,
    // so the mesh counts 0 + 1 = 1 texture.
    const int faceMaterials[4][2] = {{0, -1}, {0, 0}, {1, -1}, {1, 0}};
    for (int f = 0; f < 4; ++f) {
        mesh->setMaterialId(f, faceMaterials[f][0]);
        mesh->setTextureId(f, faceMaterials[f][1]);
    }
    ASSERT_EQ(mesh->texturesNum(), 1);
    ExportObject object = scene.addObject(QStringLiteral("Pair"), mesh);
    LTOVNodes::OVNode *red = addMaterial(object, 1, QStringLiteral("Red"), {1, 0, 0, 1});
    LTOVNodes::OVNode *blue = addMaterial(object, 2, QStringLiteral("Blue"), {0, 0, 1, 1});
    ASSERT_TRUE(red && blue);
    // Only the first material gets these values. They are checked after the loop, whereas the loop
    // checks what the four materials have in common.
    red->paramContainer()->setColorParam(QStringLiteral("light"), {0.5f, 0.25f, 0, 1});
    red->paramContainer()->setColorParam(QStringLiteral("specColor"), {0, 1, 0, 1});
    red->paramContainer()->setFloatParam(QStringLiteral("transp"), 0.25f);
    red->paramContainer()->setFloatParam(QStringLiteral("gloss"), 0.75f);
    // The picture: its left half opaque green, its right half transparent.
    ExportTest::PreviewImageNode *image = scene.addImage(object, qRgb(0, 255, 0));
    image->picture = QImage(4, 2, QImage::Format_ARGB32);
    image->picture.fill(Qt::transparent);
    // In the picture of 4 by 2 pixels, the columns 0 and 1 are made opaque and 2 and 3 stay
    // transparent. Both the picture's own colour and the blended background can then be checked on
    // a single image.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x)
            image->picture.setPixel(x, y, qRgba(0, 255, 0, 255));
    }
    ASSERT_EQ(object.linkTexture(1, image), 0);
    scene.renewPaths();

    const QString fileName = path(QStringLiteral("pair.fbx"));
    exportTo({object.graph}, fileName);
    EXPECT_TRUE(InterchangeFailure::text().isEmpty()) << InterchangeFailure::text().toStdString();
    const FbxTest::File file = readBack(fileName);
    const QList<const Record *> models = objects(file)->all("Model");
    ASSERT_EQ(models.size(), 1);
    const QList<std::int64_t> materials
        = childrenOf(file, models.first()->properties.at(0).integer, "Material");
    // Two terminals, each with one untextured material and one for the picture: 2 * (1 + 1) = 4.
    ASSERT_EQ(materials.size(), 4);

    // Untextured 1, textured 1, untextured 2, textured 2.
    struct Expected
    {
        const char *name;
        double diffuse[3];
        const char *picture;
    };
    // A textured material is white, because its colour is already blended into the picture and
    // would otherwise be applied twice. For the same reason the one image gives two files: texture
    // 0 is blended with red and texture 1 with blue.
    const Expected expected[] = {
        {"Red", {1, 0, 0}, nullptr},
        {"Red", {1, 1, 1}, "pair_texture_0.png"},
        {"Blue", {0, 0, 1}, nullptr},
        {"Blue", {1, 1, 1}, "pair_texture_1.png"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Record *material = objectOf(file, materials.at(i));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(
            material->properties.at(1).bytes, FbxTest::objectName(expected[i].name, "Material"));
        // A property record begins with its name, two type strings and its flags, so the values
        // start at index 4. A colour takes the indices 4, 5 and 6.
        const Record *diffuse = material->property70("DiffuseColor");
        ASSERT_NE(diffuse, nullptr);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(diffuse->properties.at(4 + std::size_t(c)).number, expected[i].diffuse[c]);
        EXPECT_EQ(
            material->property70("ShadingModel")->properties.at(4).bytes, QByteArray("Phong"));
        EXPECT_EQ(material->property70("ShininessExponent")->properties.at(4).number, 0.5);
        EXPECT_EQ(material->property70("AmbientFactor")->properties.at(4).number, 1.0);
        EXPECT_EQ(material->property70("AmbientColor")->properties.at(4).number, 0.0);

        // Textures hang on a property of the material, so they are found through the "OP" links
        // whose parent is this material.
        QList<Link> textures;
        for (const Link &link : links(file)) {
            if (link.parent == materials.at(i) && link.kind == "OP")
                textures.append(link);
        }
        if (!expected[i].picture) {
            EXPECT_TRUE(textures.isEmpty());
            continue;
        }
        ASSERT_EQ(textures.size(), 1);
        EXPECT_EQ(textures.first().property, QByteArray("DiffuseColor"));
        const Record *texture = objectOf(file, textures.first().child);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->name, QByteArray("Texture"));
        EXPECT_EQ(texture->properties.at(1).bytes, FbxTest::objectName("texture", "Texture"));
        const QString picture = path(QLatin1String(expected[i].picture));
        EXPECT_EQ(texture->child("FileName")->properties.at(0).text(), picture);
        EXPECT_EQ(texture->property70("CurrentTextureBlendMode")->properties.at(4).integer, 4);
        EXPECT_EQ(texture->property70("CurrentMappingType")->properties.at(4).integer, 6);
        EXPECT_EQ(texture->property70("Texture alpha")->properties.at(4).number, 1.0);
        // The picture is embedded as it lies beside the file.
        const QList<std::int64_t> videos = childrenOf(file, textures.first().child, "Video");
        ASSERT_EQ(videos.size(), 1);
        // The picture on disk is the reference: the embedded bytes have to equal it exactly, not
        // merely show the same image.
        const QByteArray png = readFile(picture);
        ASSERT_FALSE(png.isEmpty());
        EXPECT_EQ(objectOf(file, videos.first())->child("Content")->properties.at(0).bytes, png);
        // The material's colour shows through the transparent half, converted with 1 / 2.2.
        const QImage written = QImage::fromData(png, "PNG");
        EXPECT_EQ(written.size(), QSize(4, 2));
        // Pixel (0, 1) lies in the opaque half and keeps its green. Pixel (3, 0) lies in the
        // transparent half and shows the material's colour. Channels of 0 and 1 are left unchanged
        // by any power, so the colours can be compared exactly despite the conversion.
        EXPECT_EQ(written.pixel(0, 1), qRgb(0, 255, 0));
        EXPECT_EQ(written.pixel(3, 0), i == 1 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
    // The values read from the first material node.
    const Record *first = objectOf(file, materials.at(0));
    // "light" was set to (0.5, 0.25, 0), so index 4 holds the red part 0.5 and index 5 the green
    // part 0.25.
    EXPECT_EQ(first->property70("EmissiveColor")->properties.at(4).number, 0.5);
    EXPECT_EQ(first->property70("EmissiveColor")->properties.at(5).number, 0.25);
    EXPECT_EQ(first->property70("SpecularColor")->properties.at(5).number, 1.0);
    // The values started as floats, so the comparison goes back to float and allows for its
    // rounding.
    EXPECT_FLOAT_EQ(float(first->property70("TransparencyFactor")->properties.at(4).number), 0.25f);
    EXPECT_FLOAT_EQ(float(first->property70("SpecularFactor")->properties.at(4).number), 0.75f);

    // m * (N + 1) + t + 1 with N = 1: (0, none) 0, (0, 0) 1, (1, none) 2, (1, 0) 1 * 2 + 0 + 1 = 3.
    const Record *geometry = objects(file)->child("Geometry");
    EXPECT_EQ(
        geometry->child("LayerElementMaterial")->child("Materials")->properties.at(0).integers,
        std::vector<std::int64_t>({0, 1, 2, 3}));
    // Only the textured materials use up picture numbers, 0 for Red and 1 for Blue, so there must
    // be no number 2.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pair_texture_2.png"))));

    // assimp reads it without a word, with both pictures embedded.
    AssimpRead read(fileName);
    ASSERT_NE(read.scene, nullptr) << read.error;
    EXPECT_TRUE(read.messages.isEmpty()) << read.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(read.scene->mNumTextures, 2u);
    // One part per material, each holding its one face.
    ASSERT_EQ(read.scene->mNumMaterials, 4u);
    ASSERT_EQ(read.scene->mNumMeshes, 4u);
    QStringList names;
    for (unsigned m = 0; m < read.scene->mNumMaterials; ++m)
        names.append(QString::fromUtf8(read.scene->mMaterials[m]->GetName().C_Str()));
    // Sorted, so that the check does not depend on the order in which assimp lists the materials.
    names.sort();
    EXPECT_EQ(names, QStringList({"Blue", "Blue", "Red", "Red"}));
}

TEST_F(FbxExport, WithoutADispatcherTheModelHasNoMaterialsAndThePolygonsKeepTheirIndices)
{
    // The mesh editor feeds the transform directly. Face material 2, no texture, N = 0:
    // 2 * (0 + 1) - 1 + 1 = 2.
    ExportTest::MeshPtr mesh = MeshToolTest::makeTriangle();
    mesh->setMaterialId(0, 2);
    LTOVNodes::OVNodeGraph *graph = scene.root.addSubGraph(-1);
    graph->setName(QStringLiteral("Bare"));
    auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
        graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
    ASSERT_NE(editor, nullptr);
    editor->setMesh(mesh);
    LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    // The editor is joined to the transform without a dispatcher between them, so there are no
    // terminals to take materials or textures from.
    ASSERT_EQ(editor->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    scene.renewPaths();
    // One transform path means one model. Without this check an export of nothing would be harder
    // to tell from a wrong one.
    ASSERT_EQ(editor->transPathRefs().size(), 1);

    const QString fileName = path(QStringLiteral("bare.fbx"));
    exportTo({graph}, fileName);
    const FbxTest::File file = readBack(fileName);
    ASSERT_EQ(objects(file)->all("Model").size(), 1);
    EXPECT_TRUE(objects(file)->all("Material").isEmpty());
    // The index 2 is kept although the model has no material for it to name.
    EXPECT_EQ(objects(file)
                  ->child("Geometry")
                  ->child("LayerElementMaterial")
                  ->child("Materials")
                  ->properties.at(0)
                  .integers,
        std::vector<std::int64_t>({2}));
}

// A face may ask for a texture that was not written. If its index were computed from the mesh's
// texture count instead of the pictures written, the faces of Blue could land on entries of Red or
// beyond the list. The test follows every index back to the name of the material.
TEST_F(FbxExport, EveryPolygonNamesItsOwnMaterialWhenTheTextureListIsShorterThanTheMesh)
{
    // The four quads of materials Red and Blue with texture ids that the dispatcher's list does
    // not all hold: no texture linked, a procedural one, or one picture for a mesh counting two.
    // A face names its own material's entry, the untextured one for a texture not written.
    enum class Source { None, Procedural, OnePicture };
    // With no picture written there is one entry for each terminal, so the index is just the
    // material id: 0, 0, 1, 1. With one picture the list is Red plain 0, Red textured 1, Blue
    // plain 2, Blue textured 3. Faces 1 and 3 ask for the missing texture 1 and fall back to 0 and
    // 2; face 2 has texture 0 and gets 1 * 2 + 0 + 1 = 3.
    const struct
    {
        const char *name;
        Source source;
        int textures[4];
        int materialCount;
        std::vector<std::int64_t> indices;
    } cases[] = {
        {"nothing linked", Source::None, {-1, 0, -1, 0}, 2, {0, 0, 1, 1}},
        {"procedural", Source::Procedural, {-1, 0, -1, 0}, 2, {0, 0, 1, 1}},
        {"one picture", Source::OnePicture, {-1, 1, 0, 1}, 4, {0, 0, 3, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExportTest::MeshPtr mesh = MeshEditorTest::makeSheet(2);
        ASSERT_EQ(mesh->faceCount(), 4);
        for (int f = 0; f < 4; ++f) {
            // f / 2 gives the material ids 0, 0, 1, 1, so the first two faces are Red and the last
            // two Blue.
            mesh->setMaterialId(f, f / 2);
            mesh->setTextureId(f, c.textures[f]);
        }
        // The scene is shared by the cases and gains an object in each round. Only the new
        // object's graph is exported, and each round writes over the same file.
        ExportObject object = scene.addObject(QStringLiteral("Pair"), mesh);
        ASSERT_TRUE(addMaterial(object, 1, QStringLiteral("Red"), {1, 0, 0, 1}));
        ASSERT_TRUE(addMaterial(object, 2, QStringLiteral("Blue"), {0, 0, 1, 1}));
        // With Source::None neither branch is taken, and the dispatcher's list stays empty
        // although faces carry the texture id 0.
        if (c.source == Source::Procedural) {
            auto *procedural = new DispatcherTest::ConstantSource(VAZevir::Color(1, 1, 1, 1), 1.0f);
            object.graph->addNode(procedural, -1);
            ASSERT_EQ(object.linkTexture(1, procedural), 0);
        } else if (c.source == Source::OnePicture) {
            ExportTest::PreviewImageNode *image = scene.addImage(object, qRgb(0, 255, 0));
            // The image node needs a picture of its own to count as a texture that can be written.
            image->picture = QImage(2, 2, QImage::Format_ARGB32);
            image->picture.fill(qRgba(0, 255, 0, 255));
            ASSERT_EQ(object.linkTexture(1, image), 0);
        }
        scene.renewPaths();

        const QString fileName = path(QStringLiteral("pair.fbx"));
        exportTo({object.graph}, fileName);
        const FbxTest::File file = readBack(fileName);
        const QList<const Record *> models = objects(file)->all("Model");
        ASSERT_EQ(models.size(), 1);
        const QList<std::int64_t> materials
            = childrenOf(file, models.first()->properties.at(0).integer, "Material");
        ASSERT_EQ(materials.size(), c.materialCount);
        const std::vector<std::int64_t> indices = objects(file)
                                                      ->child("Geometry")
                                                      ->child("LayerElementMaterial")
                                                      ->child("Materials")
                                                      ->properties.at(0)
                                                      .integers;
        EXPECT_EQ(indices, c.indices);
        // The count and the range are checked with fatal assertions, because the values are used
        // as positions in the lists right after.
        ASSERT_EQ(indices.size(), 4u);
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(f);
            ASSERT_GE(indices.at(std::size_t(f)), 0);
            ASSERT_LT(indices.at(std::size_t(f)), materials.size());
            const Record *material = objectOf(file, materials.at(int(indices.at(std::size_t(f)))));
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->properties.at(1).bytes,
                FbxTest::objectName(f < 2 ? "Red" : "Blue", "Material"));
        }
    }
}

// A procedural texture at the start of the list leaves no picture to write, so each of the two
// terminals gives just its plain material and no file appears beside the export.
TEST_F(FbxExport, AProceduralFirstTextureGivesOneUntexturedMaterialPerTerminal)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    addMaterial(object, 1, QStringLiteral("First"), {1, 1, 0, 1});
    addMaterial(object, 2, QStringLiteral("Second"), {0, 1, 1, 1});
    auto *procedural = new DispatcherTest::ConstantSource(VAZevir::Color(1, 1, 1, 1), 1.0f);
    object.graph->addNode(procedural, -1);
    ASSERT_EQ(object.linkTexture(1, procedural), 0);
    // An image after it is not reached: the list ends at the procedural texture.
    ASSERT_EQ(object.linkTexture(2, scene.addImage(object, qRgb(9, 9, 9))), 0);
    // This image node is in the graph but linked to nothing, so its presence alone must not add a
    // texture either.
    scene.addImage(object, qRgb(1, 1, 1));
    scene.renewPaths();

    exportTo({object.graph}, path(QStringLiteral("tri.fbx")));
    const FbxTest::File file = readBack(path(QStringLiteral("tri.fbx")));
    const QList<const Record *> materials = objects(file)->all("Material");
    ASSERT_EQ(materials.size(), 2);
    EXPECT_EQ(materials.at(0)->properties.at(1).bytes, FbxTest::objectName("First", "Material"));
    EXPECT_EQ(materials.at(1)->properties.at(1).bytes, FbxTest::objectName("Second", "Material"));
    EXPECT_TRUE(objects(file)->all("Texture").isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("tri_texture_0.png"))));
}

// A linked image without a picture still takes its place in the list of materials, so the indices
// of the entries after it do not shift. It takes no picture number, though.
TEST_F(FbxExport, AnImageNodeWithoutPictureKeepsItsMaterialWithoutTextureAndWarns)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    addMaterial(object, 1, QStringLiteral("Plain"), {1, 1, 1, 1});
    ExportTest::PreviewImageNode *empty = scene.addImage(object, qRgb(0, 0, 0));
    ExportTest::PreviewImageNode *full = scene.addImage(object, qRgb(0, 0, 0));
    full->picture = QImage(2, 2, QImage::Format_ARGB32);
    full->picture.fill(qRgba(10, 20, 30, 255));
    ASSERT_TRUE(empty->picture.isNull());
    ASSERT_EQ(object.linkTexture(1, empty), 0);
    ASSERT_EQ(object.linkTexture(2, full), 0);
    scene.renewPaths();

    // Cleared after the graph is built, so that the single warning counted below comes from the
    // export.
    warnings().clear();
    exportTo({object.graph}, path(QStringLiteral("tri.fbx")));
    const FbxTest::File file = readBack(path(QStringLiteral("tri.fbx")));
    // Untextured, picture 1 (none), picture 2: three materials, one texture, numbered 0.
    const QList<const Record *> materials = objects(file)->all("Material");
    ASSERT_EQ(materials.size(), 3);
    const QList<Link> all = links(file);
    // Collects the materials that have a texture. It should be one, the third in the file, because
    // the second belongs to the image without a picture.
    QList<std::int64_t> textured;
    for (const Link &link : all) {
        if (link.kind == "OP")
            textured.append(link.parent);
    }
    ASSERT_EQ(textured.size(), 1);
    EXPECT_EQ(textured.first(), materials.at(2)->properties.at(0).integer);
    // The only picture written is number 0 although it belongs to the second image: numbers are
    // given to written pictures and not to slots.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("tri_texture_0.png"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("tri_texture_1.png"))));
    ASSERT_EQ(warnings().size(), 1) << warnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings().first().contains(QLatin1String("has no picture")));
}

// Vertices are written in world coordinates, so two instances cannot share a geometry and each
// needs its own. Materials do not depend on the placement and appear once, linked to both models.
TEST_F(FbxExport, TwoInstancesGiveTwoModelsOfOneNameWithOwnMeshesSharingTheMaterials)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    addMaterial(object, 1, QStringLiteral("Only"), {1, 0, 1, 1});
    scene.addInstance(object);
    // The index 1 addresses the instance just added; the first one stays at the origin.
    object.setPosition(1, 10.0f, 20.0f, 30.0f);
    scene.renewPaths();
    // Two paths from the mesh through a transform are what makes the export write two models.
    ASSERT_EQ(object.editor->transPathRefs().size(), 2);

    const QString fileName = path(QStringLiteral("two.fbx"));
    exportTo({object.graph}, fileName);
    const FbxTest::File file = readBack(fileName);
    const QList<const Record *> models = objects(file)->all("Model");
    ASSERT_EQ(models.size(), 2);
    QList<std::int64_t> geometries;
    QList<QList<std::int64_t>> materials;
    for (const Record *model : models) {
        EXPECT_EQ(model->properties.at(1).bytes, FbxTest::objectName("Tri", "Model"));
        const std::int64_t id = model->properties.at(0).integer;
        const QList<std::int64_t> own = childrenOf(file, id, "Geometry");
        ASSERT_EQ(own.size(), 1);
        geometries.append(own.first());
        materials.append(childrenOf(file, id, "Material"));
    }
    EXPECT_NE(geometries.at(0), geometries.at(1));
    EXPECT_EQ(materials.at(0).size(), 1);
    // The ids are compared, so both models must link to the same material object and not to equal
    // copies.
    EXPECT_EQ(materials.at(0), materials.at(1));
    EXPECT_EQ(objects(file)->all("Material").size(), 1);
    // The second copy's control points are moved by (10, 20, 30) in the file's own values.
    EXPECT_EQ(objectOf(file, geometries.at(1))->child("Vertices")->properties.at(0).numbers,
        std::vector<double>({10, 20, 30, 11, 20, 30, 10, 21, 30}));

    AssimpRead read(fileName);
    ASSERT_NE(read.scene, nullptr) << read.error;
    QList<const aiNode *> nodes;
    read.meshNodes(read.scene->mRootNode, nodes);
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(read.scene->mNumMeshes, 2u);
    EXPECT_EQ(read.scene->mNumMaterials, 1u);
}

TEST_F(FbxExport, TheConversionsTurnAndScaleTheModelsSoThatAReaderSeesTheWorldAtYUpCentimetres)
{
    // A cube placed and turned, and a triangle with a quad beside it: assimp applies the models'
    // transforms, and every corner lands at (100x, 100z, -100y) of its world position.
    ExportObject box = scene.addObject(QStringLiteral("Box"), MeshEditorTest::makeCube());
    box.setPosition(0, 1.5f, -2.0f, 3.25f);
    const float rotation[3] = {10.0f, 20.0f, 30.0f};
    box.transforms.first()->paramContainer()->setFloatGroupParam(
        QStringLiteral("rotation"), rotation);
    scene.renewPaths();
    // Read after the paths were renewed, so that the expected points come from the transform the
    // export uses.
    const VAZevir::AffineTransform *transform = box.editor->transPathRefs().first().ownTransform;
    ASSERT_NE(transform, nullptr);
    const ExportTest::MeshPtr mesh = box.editor->mesh();
    std::vector<aiVector3D> expected;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        const Facetry::Vec3 v = mesh->vertex(i);
        const VAZevir::Point w = transform->toWorld(VAZevir::Point(v[0], v[1], v[2]));
        // A turn by -90 degrees about x takes (x, y, z) to (x, z, -y), and the scale multiplies by
        // 100. The world point (1, 2, 3) is thus expected at (100, 300, -200).
        expected.emplace_back(100.0f * w.x(), 100.0f * w.z(), -100.0f * w.y());
    }

    const QString fileName = path(QStringLiteral("box.fbx"));
    exportTo({box.graph}, fileName);
    const FbxTest::File file = readBack(fileName);
    const Record *model = objects(file)->child("Model");
    ASSERT_NE(model, nullptr);
    const Record *turn = model->property70("Lcl Rotation");
    const Record *scale = model->property70("Lcl Scaling");
    ASSERT_TRUE(turn && scale);
    // The turn and the scale are the same for every model and hold only the change of axes and
    // unit. The cube's own rotation by 10, 20 and 30 degrees must not show up here, being part of
    // the vertices already.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(turn->properties.at(4 + std::size_t(c)).number, c == 0 ? -90.0 : 0.0);
        EXPECT_EQ(scale->properties.at(4 + std::size_t(c)).number, 100.0);
    }
    EXPECT_EQ(model->child("Shading")->properties.at(0).integer, 'T');
    const Record *settings = file.top.child("GlobalSettings");
    ASSERT_NE(settings, nullptr);
    // Axis numbers are 0 for x, 1 for y and 2 for z, and the unit factor counts centimetres. The
    // file declares y up in centimetres and records that the scene had z up in metres. This has to
    // agree with the model transforms, or a reader would convert twice or not at all.
    const std::pair<const char *, double> declared[] = {{"UpAxis", 1}, {"UpAxisSign", 1},
        {"FrontAxis", 2}, {"FrontAxisSign", 1}, {"CoordAxis", 0}, {"CoordAxisSign", 1},
        {"UnitScaleFactor", 1}, {"OriginalUpAxis", 2}, {"OriginalUnitScaleFactor", 100}};
    for (const auto &entry : declared) {
        const Record *p = settings->property70(entry.first);
        ASSERT_NE(p, nullptr) << entry.first;
        const FbxTest::Property &value = p->properties.at(4);
        // Some of these properties are stored as doubles and some as integers, so the value is
        // taken from the field its type fills.
        EXPECT_EQ(value.type == 'D' ? value.number : double(value.integer), entry.second)
            << entry.first;
    }

    AssimpRead read(fileName);
    ASSERT_NE(read.scene, nullptr) << read.error;
    QList<const aiNode *> nodes;
    read.meshNodes(read.scene->mRootNode, nodes);
    ASSERT_EQ(nodes.size(), 1);
    // The whole chain of parents is applied, because assimp may put part of a model's transform on
    // nodes above the one that holds the mesh.
    const aiMatrix4x4 world = AssimpRead::worldOf(nodes.first());
    unsigned corners = 0;
    for (unsigned m = 0; m < nodes.first()->mNumMeshes; ++m) {
        const aiMesh *part = read.scene->mMeshes[nodes.first()->mMeshes[m]];
        for (unsigned f = 0; f < part->mNumFaces; ++f) {
            const aiFace &face = part->mFaces[f];
            EXPECT_EQ(face.mNumIndices, 4u);
            for (unsigned k = 0; k < face.mNumIndices; ++k) {
                const aiVector3D p = world * part->mVertices[face.mIndices[k]];
                // assimp's vertex order need not match the mesh's, so each corner is compared with
                // its nearest expected point. The distance is in centimetres, and 1e-3 leaves room
                // for float rounding at coordinates in the hundreds.
                float nearest = 1e30f;
                for (const aiVector3D &e : expected)
                    nearest = std::min(nearest, (p - e).Length());
                EXPECT_LT(nearest, 1e-3f);
                ++corners;
            }
        }
    }
    // Six quads with four corners each give 24, so no face of the cube was dropped or cut into
    // triangles.
    EXPECT_EQ(corners, 24u);
}

TEST_F(FbxExport, EveryCornerHasItsUnitNormalItsUvAndThePolygonsTheirCornerCounts)
{
    // A triangle and a quad: (0, 0, 0), (1, 0, 0), (1, 1, 0) and (1, 0, 0), (2, 0, 0), (2, 1, 0),
    // (1, 1, 0); every corner gets a UV of its own.
    ExportTest::MeshPtr mesh(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> v;
    // The last point, (0, 1), belongs to no face. The polygon indices use only 0 to 4.
    const float points[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 1}};
    for (const auto &p : points)
        v.push_back(mesh->addVertex(Facetry::Vec3(p[0], p[1], 0)));
    mesh->addFace({v[0], v[1], v[2]});
    mesh->addFace({v[1], v[3], v[4], v[2]});
    mesh->updateNormals(true, true);
    std::vector<double> uvs;
    for (int f = 0; f < 2; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        for (int k = 0; k < int(face.vertexCount()); ++k) {
            // Each corner gets its own multiple of one eighth: the first corner of the triangle 0,
            // the last of the quad 0.125 * (4 + 3) = 0.875. Such values and their differences from
            // 1 are exact in a float, so the file's doubles can be compared without a tolerance.
            const float u = 0.125f * float(f * 4 + k);
            // Set by vertex and face, because vertices 1 and 2 are shared by both polygons and
            // need a different UV in each.
            mesh->setVertexTexCoord(face.v(k).idx(), f, Facetry::Vec3(u, 1.0f - u, 0));
            uvs.push_back(double(u));
            uvs.push_back(double(1.0f - u));
        }
    }
    ExportObject object = scene.addObject(QStringLiteral("Mixed"), mesh);
    // A scaled instance: the normals stay of unit length all the same.
    const float scale[3] = {3.0f, 3.0f, 3.0f};
    object.transforms.first()->paramContainer()->setFloatGroupParam(QStringLiteral("scale"), scale);
    scene.renewPaths();

    const QString fileName = path(QStringLiteral("mixed.fbx"));
    exportTo({object.graph}, fileName);
    const FbxTest::File file = readBack(fileName);
    const Record *geometry = objects(file)->child("Geometry");
    ASSERT_NE(geometry, nullptr);
    // Both polygons end at vertex 2 and so both close with -3. The sign is the only mark of where
    // the triangle stops and the quad begins.
    EXPECT_EQ(geometry->child("PolygonVertexIndex")->properties.at(0).integers,
        std::vector<std::int64_t>({0, 1, -3, 1, 3, 4, -3}));
    EXPECT_EQ(geometry->child("LayerElementUV")->child("UV")->properties.at(0).numbers, uvs);
    const std::vector<double> &normals
        = geometry->child("LayerElementNormal")->child("Normals")->properties.at(0).numbers;
    // 3 + 4 = 7 corners with three coordinates each.
    ASSERT_EQ(normals.size(), 7u * 3u);
    for (std::size_t c = 0; c < 7; ++c) {
        EXPECT_NEAR(normals[3 * c], 0.0, 1e-6);
        EXPECT_NEAR(normals[3 * c + 1], 0.0, 1e-6);
        EXPECT_NEAR(normals[3 * c + 2], 1.0, 1e-6);
    }

    AssimpRead read(fileName);
    ASSERT_NE(read.scene, nullptr) << read.error;
    ASSERT_EQ(read.scene->mNumMeshes, 1u);
    const aiMesh *part = read.scene->mMeshes[0];
    ASSERT_EQ(part->mNumFaces, 2u);
    EXPECT_EQ(part->mFaces[0].mNumIndices, 3u);
    EXPECT_EQ(part->mFaces[1].mNumIndices, 4u);
    ASSERT_TRUE(part->HasNormals());
    ASSERT_TRUE(part->HasTextureCoords(0));
    // assimp keeps one vertex per polygon corner.
    ASSERT_EQ(part->mNumVertices, 7u);
    // With one vertex for each corner, in the order of the file, vertex i can be compared with the
    // i-th UV pair.
    for (unsigned i = 0; i < part->mNumVertices; ++i) {
        EXPECT_NEAR(part->mNormals[i].Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(part->mTextureCoords[0][i].x, uvs[2 * i], 1e-6);
        EXPECT_NEAR(part->mTextureCoords[0][i].y, uvs[2 * i + 1], 1e-6);
    }
}

// Gives every corner data that no other corner has, so a value taken from a neighbouring corner,
// face or vertex cannot pass unnoticed. The expected lists are built in the same loop that fills
// the mesh, in the order of the written polygons.
TEST_F(FbxExport, EveryCornerReadsBackWithTheValuesOfItsOwnCornerAndDeletedFacesAreLeftOut)
{
    // Triangle 0 (0, 1, 2), quad 1 (1, 3, 4, 2) and triangle 2 (3, 5, 4); corner k of face f has
    // the UV (f + k / 8, 1 - k / 4) and, stored on its halfedge, the normal (k + 1, f + 1, 3), so
    // that no two corners share a UV or a normal. Vertex v has the normal (1, v, 2) for the
    // export without corner normals. Face f has material f % 2 and texture id f - 1 (none, 0, 1):
    // with two textures its index m * 3 + t + 1 is 0 * 3 - 1 + 1 = 0, 1 * 3 + 0 + 1 = 4 and
    // 0 * 3 + 1 + 1 = 2.
    struct Case
    {
        const char *what;
        bool cornerNormals;
        bool deleteQuad;
    };
    const Case cases[] = {
        {"corner normals", true, false},
        {"vertex normals", false, false},
        {"quad deleted", true, true},
    };
    // The coordinates are sums of powers of two, so they are exact as floats and equal their
    // doubles in the file.
    const float points[6][3]
        = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}, {2, 0, 0.25f}, {2, 1, 0}, {3, 0.5f, -1}};
    // The -1 pads the triangles to the length of the quad and is skipped when the corners are
    // collected.
    const int faces[3][4] = {{0, 1, 2, -1}, {1, 3, 4, 2}, {3, 5, 4, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ExportTest::MeshPtr mesh(new Facetry::Mesh);
        for (const auto &p : points)
            mesh->addVertex(Facetry::Vec3(p[0], p[1], p[2]));
        for (const auto &face : faces) {
            std::vector<Facetry::VertexHandle> corners;
            for (int v : face) {
                if (v >= 0)
                    corners.push_back(Facetry::VertexHandle(v));
            }
            mesh->addFace(corners);
        }
        ASSERT_EQ(mesh->faceCount(), 3);
        mesh->updateNormals(true, true);
        // The kernel is used directly to put a chosen normal on a single halfedge. This happens
        // after updateNormals, which would otherwise replace the values with computed ones.
        Facetry::MeshKernel &kernel = mesh->getMeshData().data();
        std::vector<std::int64_t> polygonVertices;
        std::vector<double> uvs;
        std::vector<Facetry::Vec3> normals;
        std::vector<std::int64_t> materials;
        const std::int64_t indexOfFace[3] = {0, 4, 2};
        for (int f = 0; f < 3; ++f) {
            mesh->setMaterialId(f, f % 2);
            mesh->setTextureId(f, f - 1);
            // The quad's data is stored in the mesh in every case; only the expected lists leave
            // it out when it is going to be deleted.
            const bool written = !(c.deleteQuad && f == 1);
            if (written)
                materials.push_back(indexOfFace[f]);
            const int count = faces[f][3] < 0 ? 3 : 4;
            for (int k = 0; k < count; ++k) {
                const int v = faces[f][k];
                // A corner is addressed by the halfedge that belongs to vertex v within face f. A
                // negative result would mean that the face does not contain the vertex.
                const int halfedge = mesh->halfedgeIdx(v, f);
                ASSERT_GE(halfedge, 0);
                const float u = float(f) + 0.125f * float(k);
                mesh->setHalfedgeTexCoord(halfedge, Facetry::Vec3(u, 1.0f - 0.25f * float(k), 0));
                const Facetry::Vec3 cornerNormal(float(k + 1), float(f + 1), 3.0f);
                kernel.set_normal(OpenMesh::HalfedgeHandle(halfedge), Facetry::cvt(cornerNormal));
                if (!written)
                    continue;
                // The last corner is written as -(v + 1): triangle 2 with the vertices 3, 5, 4
                // gives 3, 5, -5.
                polygonVertices.push_back(k + 1 == count ? -(v + 1) : v);
                uvs.push_back(double(u));
                uvs.push_back(double(1.0f - 0.25f * float(k)));
                normals.push_back(
                    c.cornerNormals ? cornerNormal : Facetry::Vec3(1.0f, float(v), 2.0f));
            }
        }
        // The highest texture id is 1, from face 2, which makes two textures. The expected indices
        // 0, 4 and 2 depend on that count.
        ASSERT_EQ(mesh->texturesNum(), 2);
        for (int v = 0; v < 6; ++v)
            mesh->setVertexNormal(Facetry::VertexHandle(v), Facetry::Vec3(1.0f, float(v), 2.0f));
        // Without halfedge normals the export has to fall back to the vertex normals, so a vertex
        // shared by two polygons then gives the same normal in both.
        if (!c.cornerNormals) {
            kernel.release_halfedge_normals();
            // Releasing a property in OpenMesh lowers a count of requests, so the check makes sure
            // that the normals are really gone and the case tests what it claims.
            ASSERT_FALSE(kernel.has_halfedge_normals());
        }
        // Deleted last, after all data has been set by face index. The faces 0 and 2 keep their
        // own materials, so the list becomes 0, 2.
        if (c.deleteQuad)
            mesh->deleteFace(Facetry::FaceHandle(1), false);

        // Each case has its own scene, so no object of an earlier case is left in it.
        ExportScene own;
        ExportObject object = own.addObject(QStringLiteral("Corners"), mesh);
        own.renewPaths();
        const QString fileName = path(QStringLiteral("corners.fbx"));
        exportTo({object.graph}, fileName);
        const FbxTest::File file = readBack(fileName);
        const Record *geometry = objects(file)->child("Geometry");
        ASSERT_NE(geometry, nullptr);
        // The control points are the vertices, deleted faces or not, at their exact values.
        std::vector<double> vertices;
        for (const auto &p : points)
            vertices.insert(vertices.end(), {double(p[0]), double(p[1]), double(p[2])});
        EXPECT_EQ(geometry->child("Vertices")->properties.at(0).numbers, vertices);
        EXPECT_EQ(
            geometry->child("PolygonVertexIndex")->properties.at(0).integers, polygonVertices);
        EXPECT_EQ(geometry->child("LayerElementUV")->child("UV")->properties.at(0).numbers, uvs);
        EXPECT_EQ(
            geometry->child("LayerElementMaterial")->child("Materials")->properties.at(0).integers,
            materials);
        const std::vector<double> &written
            = geometry->child("LayerElementNormal")->child("Normals")->properties.at(0).numbers;
        // The size is checked first, as the loop below indexes the written numbers by corner.
        ASSERT_EQ(written.size(), normals.size() * 3);
        for (std::size_t corner = 0; corner < normals.size(); ++corner) {
            const Facetry::Vec3 &n = normals[corner];
            // The stored normals are deliberately not of unit length. The first corner's (1, 1, 3)
            // has the length sqrt(11), about 3.317, and should be written as about (0.302, 0.302,
            // 0.905).
            const double length
                = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(written[3 * corner + std::size_t(i)], double(n[i]) / length, 1e-6)
                    << "corner " << corner << ", coordinate " << i;
        }
    }
}

// The export must write the direction of the stored corner normal at length 1, whatever its angle
// to the axes and whatever the instance's scale.
TEST_F(FbxExport, CornerNormalsAreWrittenAtUnitLengthInTheirDirection)
{
    struct Case
    {
        const char *what;
        Facetry::Vec3 normal;
        float scale;
        double expected[3];
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        // The construction alone would give n (1 - x^2) = 0.5 n here.
        {"45 degrees", Facetry::Vec3(float(h), float(h), 0), 1.0f, {h, h, 0}},
        // Along x the tangent comes from (0, 1, 0); scaled by 3 the length would be 9.
        {"along x, scaled", Facetry::Vec3(1, 0, 0), 3.0f, {1, 0, 0}},
        {"along z", Facetry::Vec3(0, 0, 1), 1.0f, {0, 0, 1}},
        {"zero", Facetry::Vec3(0, 0, 0), 1.0f, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ExportScene own;
        ExportTest::MeshPtr mesh = MeshToolTest::makeTriangle();
        // The corner normals, as the kernel stores them on the face's halfedges.
        Facetry::MeshKernel &kernel = mesh->getMeshData().data();
        ASSERT_TRUE(kernel.has_halfedge_normals());
        // The same normal goes onto all three corners, so the nine written numbers repeat the
        // expected triple.
        for (int i = 0; i < 3; ++i)
            kernel.set_normal(OpenMesh::HalfedgeHandle(mesh->halfedgeIdx(i, 0)),
                OpenMesh::Vec3f(c.normal[0], c.normal[1], c.normal[2]));
        ExportObject object = own.addObject(QStringLiteral("N"), mesh);
        const float scale[3] = {c.scale, c.scale, c.scale};
        object.transforms.first()->paramContainer()->setFloatGroupParam(
            QStringLiteral("scale"), scale);
        own.renewPaths();
        exportTo({object.graph}, path(QStringLiteral("normals.fbx")));
        const FbxTest::File file = readBack(path(QStringLiteral("normals.fbx")));
        const std::vector<double> &normals = objects(file)
                                                 ->child("Geometry")
                                                 ->child("LayerElementNormal")
                                                 ->child("Normals")
                                                 ->properties.at(0)
                                                 .numbers;
        ASSERT_EQ(normals.size(), 9u);
        // k % 3 picks the coordinate: the numbers 0, 3 and 6 are the x parts of the three corners.
        for (std::size_t k = 0; k < 9; ++k)
            EXPECT_NEAR(normals[k], c.expected[k % 3], 1e-6) << k;
    }
}

// Goes through the ways in which writing can fail and what must be left on disk each time. The
// object has a picture, so it can be seen whether pictures are touched when the file itself cannot
// be written.
TEST_F(FbxExport, AFileThatCannotBeWrittenKeepsTheOldOneAndASecondExportReplacesIt)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    addMaterial(object, 1, QStringLiteral("M"), {1, 1, 1, 1});
    ExportTest::PreviewImageNode *image = scene.addImage(object, qRgb(0, 0, 0));
    image->picture = QImage(2, 2, QImage::Format_ARGB32);
    image->picture.fill(qRgba(1, 2, 3, 255));
    ASSERT_EQ(object.linkTexture(1, image), 0);
    scene.renewPaths();

    // A folder that does not exist: nothing is written, not even the pictures.
    const QString missing = path(QStringLiteral("missing/model.fbx"));
    exportTo({object.graph}, missing);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing/model_texture_0.png"))));
    EXPECT_TRUE(InterchangeFailure::text().contains(QDir::toNativeSeparators(missing)))
        << InterchangeFailure::text().toStdString();

    // A folder in the file's place stays, and so does an older picture beside it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.fbx")));
    ASSERT_TRUE(ExportTest::writeFile(path(QStringLiteral("taken_texture_0.png")), "old picture"));
    exportTo({object.graph}, path(QStringLiteral("taken.fbx")));
    // The old text must still be there, which means that a picture is not replaced when its file
    // cannot be written.
    EXPECT_EQ(readFile(path(QStringLiteral("taken_texture_0.png"))), QByteArray("old picture"));
    EXPECT_FALSE(InterchangeFailure::text().isEmpty());

    // A picture that cannot be saved is reported; the file, which embeds it, is written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("blocked")));
    // Here the folder takes the name of the picture and not of the file, so only the saving of the
    // picture fails.
    ASSERT_TRUE(QDir(path(QStringLiteral("blocked"))).mkdir(QStringLiteral("model_texture_0.png")));
    const QString blocked = path(QStringLiteral("blocked/model.fbx"));
    exportTo({object.graph}, blocked);
    // The picture is inside the file as well, so the file is complete without the one on disk. The
    // report still has to name the path that failed.
    EXPECT_TRUE(FbxTest::read(readFile(blocked)).ok());
    EXPECT_TRUE(InterchangeFailure::text().contains(
        QDir::toNativeSeparators(path(QStringLiteral("blocked/model_texture_0.png")))))
        << InterchangeFailure::text().toStdString();

    // A second export replaces the first, and its report is empty.
    const QString fileName = path(QStringLiteral("model.fbx"));
    exportTo({object.graph}, fileName);
    const QByteArray first = readFile(fileName);
    // Moving the object by 5 along x makes the second export differ from the first, and the first
    // vertex's x goes from 0 to 5.
    object.setPosition(0, 5.0f, 0.0f, 0.0f);
    scene.renewPaths();
    exportTo({object.graph}, fileName);
    const QByteArray second = readFile(fileName);
    EXPECT_TRUE(InterchangeFailure::text().isEmpty()) << InterchangeFailure::text().toStdString();
    EXPECT_NE(first, second);
    // The file that is read here is a temporary, so its records may be used within this expression
    // but not kept.
    EXPECT_EQ(objects(FbxTest::read(second))
                  ->child("Geometry")
                  ->child("Vertices")
                  ->properties.at(0)
                  .numbers.at(0),
        5.0);
    // Picture and file have to come from the same export, so the bytes beside the file equal those
    // inside it.
    EXPECT_EQ(readFile(path(QStringLiteral("model_texture_0.png"))),
        objects(FbxTest::read(second))->child("Video")->child("Content")->properties.at(0).bytes);
}

// The two formats name their pictures differently: the OBJ export of "model" writes
// model0_texture_0.png and the FBX export model_texture_0.png. Neither may overwrite what the
// other file refers to.
TEST_F(FbxExport, ExportsOfBothFormatsIntoOneFolderKeepEachOthersPictures)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    addMaterial(object, 1, QStringLiteral("M"), {1, 1, 1, 1});
    ExportTest::PreviewImageNode *image = scene.addImage(object, qRgb(0, 0, 0));
    image->picture = QImage(3, 2, QImage::Format_ARGB32);
    image->picture.fill(qRgba(200, 10, 10, 255));
    ASSERT_EQ(object.linkTexture(1, image), 0);
    scene.renewPaths();

    // The OBJ first, then the FBX of the same name, then a second FBX: each file's pictures stay
    // as its export wrote them, under the name that file gives.
    ASSERT_EQ(ExportTest::runExport<LTOVNodes::ObjExportTool>(
                  {object.graph}, {{QStringLiteral("fileName"), path(QStringLiteral("model.obj"))}}),
        2);
    // Kept in memory, to be compared after both FBX exports have run.
    const QByteArray objPicture = readFile(path(QStringLiteral("model0_texture_0.png")));
    ASSERT_FALSE(objPicture.isEmpty());
    EXPECT_TRUE(
        readFile(path(QStringLiteral("model0.mtl"))).contains("map_Kd model0_texture_0.png\n"));

    exportTo({object.graph}, path(QStringLiteral("model.fbx")));
    exportTo({object.graph}, path(QStringLiteral("other.fbx")));
    EXPECT_EQ(readFile(path(QStringLiteral("model0_texture_0.png"))), objPicture);
    // For each file, the name it gives must be that of a picture on disk whose bytes are those it
    // embeds.
    for (const char *name : {"model", "other"}) {
        SCOPED_TRACE(name);
        const QString picture = QLatin1String(name) + QStringLiteral("_texture_0.png");
        const FbxTest::File file
            = readBack(path(QLatin1String(name) + QStringLiteral(".fbx")));
        const Record *video = objects(file)->child("Video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->child("RelativeFilename")->properties.at(0).bytes, picture.toUtf8());
        EXPECT_EQ(readFile(path(picture)), video->child("Content")->properties.at(0).bytes);
    }
}

// With no name given, the export falls back to export.dmx. The contents are the same FBX format in
// spite of the ending, and the picture takes its name from the fallback too.
TEST_F(FbxExport, AnEmptyFileNameWritesExportDmxInTheCurrentFolder)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    addMaterial(object, 1, QStringLiteral("M"), {1, 1, 1, 1});
    ExportTest::PreviewImageNode *image = scene.addImage(object, qRgb(0, 0, 0));
    image->picture = QImage(1, 1, QImage::Format_ARGB32);
    image->picture.fill(qRgba(1, 2, 3, 255));
    ASSERT_EQ(object.linkTexture(1, image), 0);
    scene.renewPaths();

    // The current folder belongs to the whole process, so it is set back right after the export,
    // before any check that could fail.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    exportTo({object.graph}, QString());
    QDir::setCurrent(before);
    EXPECT_TRUE(FbxTest::read(readFile(path(QStringLiteral("export.dmx")))).ok());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("export_texture_0.png"))));
}

TEST_F(FbxExport, StatusParametersAndTheRow)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    LTOVNodes::OVNodeGraph *empty = scene.root.addSubGraph(-1);
    LTOVNodes::OVNodeGraph *outer = scene.root.addSubGraph(-1);
    // The mesh editor lies one level down, so the status is found only if sub-graphs are searched
    // as well.
    outer->addSubGraph(-1)->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1);
    struct Case
    {
        const char *what;
        QList<const LTOVNodes::OVNodeGraph *> graphs;
        int expected;
    };
    // Only the first graph decides: an empty graph before one with a mesh editor gives 0. The root
    // passes because the search goes down into the objects.
    const Case cases[] = {
        {"an empty list", {}, 0},
        {"a graph with a mesh editor", {object.graph}, 2},
        {"one in a sub-graph", {outer}, 2},
        {"a first graph without one", {empty, object.graph}, 0},
        {"the root", {&scene.root}, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FBXExportTool::status(c.graphs, nullptr), c.expected) << c.what;

    VAZevir::IParameterContainer *container = nullptr;
    // The parameters are made even for an empty list, where the status is 0. The caller owns the
    // container and frees it through the pointer below.
    FBXExportTool::status({}, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("FBX Export"));
    ASSERT_EQ(container->paramLists().size(), 1);
    const VAZevir::ParameterList &list = container->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("DMXExport"));
    EXPECT_TRUE(list.active);
    QStringList names;
    for (const VAZevir::Parameter *parameter : list.parameters)
        names.append(parameter->name());
    EXPECT_EQ(names, QStringList({"generalBox", "fileName"}));
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("FBX Export Tool"));
    EXPECT_TRUE(container->helpItem().body().isEmpty());
    ASSERT_EQ(container->helpItem().links().size(), 1);
    EXPECT_EQ(container->helpItem().links().first().name(), QStringLiteral("Wikipedia"));
    EXPECT_EQ(
        container->helpItem().links().first().url().host(), QStringLiteral("en.wikipedia.org"));

    const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(
        QUuid(QStringLiteral("d714e76c-713f-4eb1-bc1b-9b6bde1f8d0b")));
    ASSERT_NE(row, nullptr);
    // The row must lead to these very functions, as the table is the way from the uuid to the
    // tool.
    EXPECT_EQ(row->create, &FBXExportTool::create);
    EXPECT_EQ(row->status, &FBXExportTool::status);
    warnings().clear();
    EXPECT_EQ(FBXExportTool::create({}, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(warnings(),
        QStringList({"FBXExportTool tool creation failed: nodegraph is not specified"}));
    scene.renewPaths();
    bool created = false;
    // Starts at a value other than the expected 0, so the check proves that the run really filled
    // it in. A tool that is inactive right after creation has done its work in create.
    int active = -1;
    ExportTest::runExport<FBXExportTool>({object.graph},
        {{QStringLiteral("fileName"), path(QStringLiteral("a.fbx"))}}, nullptr, &created, &active);
    EXPECT_TRUE(created);
    EXPECT_EQ(active, 0);
}

TEST_F(FbxExport, TransparencyAndGlossAreTheValuesAtFrameZero)
{
    // "transp" has keys at frames 4 (0.5) and 8 (0.9) while its live value is 0.1: before the
    // first key the value is held at it, so frame 0 reads 0.5. "gloss" has no key: its live value.
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    LTOVNodes::OVNode *material = addMaterial(object, 1, QStringLiteral("Keyed"), {1, 1, 1, 1});
    ASSERT_NE(material, nullptr);
    VAZevir::Parameter *parameter
        = material->paramContainer()->getParamByName(QStringLiteral("transp"));
    // The parameter converts to a pointer, which is cast to the type of the float values without a
    // check at run time. This holds only as long as "transp" is a float parameter, and the null
    // test covers a missing one.
    auto *transp
        = parameter ? static_cast<VAZevir::NumGroupParameter<float> *>(*parameter) : nullptr;
    ASSERT_NE(transp, nullptr);
    const float early = 0.5f;
    const float late = 0.9f;
    ASSERT_EQ(transp->setKeyframeAt(4, &early), 0);
    ASSERT_EQ(transp->setKeyframeAt(8, &late), 0);
    // Set after the keys and different from both of them, so an export that took the live value
    // would write 0.1 and fail.
    ASSERT_EQ(transp->setValue(0.1f, 0), 1);
    material->paramContainer()->setFloatParam(QStringLiteral("gloss"), 0.3f);
    scene.renewPaths();

    exportTo({object.graph}, path(QStringLiteral("keyed.fbx")));
    const FbxTest::File file = readBack(path(QStringLiteral("keyed.fbx")));
    const Record *written = objects(file)->child("Material");
    ASSERT_NE(written, nullptr);
    // Frame 0 lies before the first key at frame 4, so the value of that key, 0.5, is expected.
    // "gloss" has no keys and keeps 0.3.
    EXPECT_FLOAT_EQ(
        float(written->property70("TransparencyFactor")->properties.at(4).number), 0.5f);
    EXPECT_FLOAT_EQ(float(written->property70("SpecularFactor")->properties.at(4).number), 0.3f);
}
