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

#include "lton_tooltables.h"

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
    void write(const char *message) override { messages.append(QString::fromUtf8(message)); }
    QStringList messages;
};

// assimp's reading of a file with its log; the scene stays with the importer.
struct AssimpRead
{
    explicit AssimpRead(const QString &fileName)
    {
        Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL);
        auto *stream = new AssimpMessages;
        Assimp::DefaultLogger::get()->attachStream(
            stream, Assimp::Logger::Warn | Assimp::Logger::Err);
        scene = importer.ReadFile(QFile::encodeName(fileName).constData(), 0);
        error = importer.GetErrorString();
        messages = stream->messages;
        Assimp::DefaultLogger::kill();
    }

    // The world transform of a node: its own after its parents'.
    static aiMatrix4x4 worldOf(const aiNode *node)
    {
        aiMatrix4x4 world;
        for (; node; node = node->mParent)
            world = node->mTransformation * world;
        return world;
    }

    // Every node that holds meshes, depth first.
    void meshNodes(const aiNode *node, QList<const aiNode *> &out) const
    {
        if (!node)
            return;
        if (node->mNumMeshes > 0)
            out.append(node);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            meshNodes(node->mChildren[i], out);
    }

    Assimp::Importer importer;
    const aiScene *scene = nullptr;
    std::string error;
    QStringList messages;
};

class FbxExport : public WarningCollectingTest
{
protected:
    void SetUp() override
    {
        WarningCollectingTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    int exportTo(const QList<LTOVNodes::OVNodeGraph *> &graphs, const QString &fileName)
    {
        return ExportTest::runExport<FBXExportTool>(
            graphs, {{QStringLiteral("fileName"), fileName}});
    }

    // Our reading of a file; fails the test when it is not well formed.
    static FbxTest::File readBack(const QString &fileName)
    {
        FbxTest::File file = FbxTest::read(readFile(fileName));
        EXPECT_TRUE(file.ok()) << file.error.toStdString();
        EXPECT_EQ(file.version, 7400u);
        return file;
    }

    static const Record *objects(const FbxTest::File &file) { return file.top.child("Objects"); }

    // The "C" records of the file as (kind, child, parent, property).
    struct Link
    {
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
            if (c->properties.size() > 3)
                link.property = c->properties.at(3).bytes;
            out.append(link);
        }
        return out;
    }
    // The ids of the objects linked to parent as children of that record name, in link order.
    static QList<std::int64_t> childrenOf(const FbxTest::File &file, std::int64_t parent,
        const char *recordName)
    {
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
    static const Record *objectOf(const FbxTest::File &file, std::int64_t id)
    {
        for (const auto &object : objects(file)->children) {
            if (object->properties.at(0).integer == id)
                return object.get();
        }
        return nullptr;
    }

    QTemporaryDir folder;
    ExportScene scene;
};

// Two triangles sharing an edge: (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0).
[[maybe_unused]] ExportTest::MeshPtr makeTwoTriangles()
{
    ExportTest::MeshPtr mesh(new Facetry::Mesh);
    const Facetry::VertexHandle a = mesh->addVertex(Facetry::Vec3(0, 0, 0));
    const Facetry::VertexHandle b = mesh->addVertex(Facetry::Vec3(1, 0, 0));
    const Facetry::VertexHandle c = mesh->addVertex(Facetry::Vec3(1, 1, 0));
    const Facetry::VertexHandle d = mesh->addVertex(Facetry::Vec3(0, 1, 0));
    mesh->addFace({a, b, c});
    mesh->addFace({a, c, d});
    mesh->updateNormals(true, true);
    return mesh;
}

// A material node named name with the diffuse colour colour, linked to the dispatcher's
// "mat<slot>".
[[maybe_unused]] LTOVNodes::OVNode *addMaterial(
    ExportObject &object, int slot, const QString &name, const VAZevir::Color &colour)
{
    LTOVNodes::OVNode *material = object.graph->addNode(QStringLiteral("material.material"), -1);
    EXPECT_NE(material, nullptr);
    if (!material)
        return nullptr;
    material->setName(name);
    material->paramContainer()->setColorParam(QStringLiteral("color"), colour);
    EXPECT_EQ(material->connect(QStringLiteral("out"), object.dispatcher,
                  QStringLiteral("mat") + QString::number(slot)),
        0);
    return material;
}

} // namespace

TEST_F(FbxExport, OneTriangleGivesAWellFormedFileWithOneModelUnderTheRoot)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();
    const QString fileName = path(QStringLiteral("tri.fbx"));
    EXPECT_EQ(exportTo({object.graph}, fileName), 2);
    EXPECT_TRUE(InterchangeFailure::text().isEmpty()) << InterchangeFailure::text().toStdString();

    const FbxTest::File file = readBack(fileName);
    QStringList sections;
    for (const auto &record : file.top.children)
        sections.append(QString::fromLatin1(record->name));
    EXPECT_EQ(sections,
        QStringList({"FBXHeaderExtension", "FileId", "CreationTime", "Creator", "GlobalSettings",
            "Documents", "References", "Definitions", "Objects", "Connections"}));
    const QList<const Record *> models = objects(file)->all("Model");
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models.first()->properties.at(1).bytes, FbxTest::objectName("Tri", "Model"));
    EXPECT_EQ(models.first()->properties.at(2).bytes, QByteArray("Mesh"));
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
    EXPECT_EQ(used,
        QStringList({"LayerElementNormal", "LayerElementMaterial", "LayerElementUV"}));
    const Record *uv = geometry.child("LayerElementUV");
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->child("Name")->properties.at(0).bytes, QByteArray("DiffuseUV"));
    EXPECT_EQ(uv->child("MappingInformationType")->properties.at(0).bytes,
        QByteArray("ByPolygonVertex"));
    EXPECT_EQ(uv->child("ReferenceInformationType")->properties.at(0).bytes, QByteArray("Direct"));
    const Record *material = geometry.child("LayerElementMaterial");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->child("MappingInformationType")->properties.at(0).bytes,
        QByteArray("ByPolygon"));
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
