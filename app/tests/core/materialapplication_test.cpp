// Material application on the faces of an editable mesh and on single dispatcher inputs: a whole
// object's material replaces every other one and sets every face to id 0; a face selection of
// "Edit Faces" gives its faces the first free id and the material that id's input, or is refused
// with a status-bar message when all sixteen ids are taken; a template on one dispatcher input;
// image textures on a material's colour input; and keys that name nothing.
//
// The object under test is "Box": an editable unit cube (six faces) feeding a material dispatcher
// that feeds a transform. Its materials "Old1", "Old2", ... are sub-graphs (each a scene object
// in the core's material list) whose material node "OldPaint<k>" feeds "mat<k>", and face f starts
// with the id f % count. The material template "Brick" is a file holding a sub-graph "Brick" with
// the material node "BrickPaint".

#include "coretestsupport.h"
#include "mesheditortestsupport.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_drawershareddata.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "lton_tool.h"
#include "lton_tooltables.h"

#include "FacetryMesh.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace CoreTest;

namespace {

const QString brickUuid = QStringLiteral("{4e2b7a10-8c3d-4f65-a9e1-2d7c0b5f8a36}");
const QUuid editFacesRow(QStringLiteral("b5b9f32d-6680-4917-a0ee-607c9f9d383b"));
const QUuid editVerticesRow(QStringLiteral("9f05a2a4-2f12-4b50-9905-6c2236e09264"));
const QString refusal
    = QStringLiteral("No free material id: an object can hold at most 16 materials.");

// The template lookup of the core: material templates the test lists, deleted with the list.
class TemplateShelf : public LTTemplateContainer
{
public:
    void addMaterialTemplate(LTTemplate *t) { m_materialTemplates.append(t); }
};

// A running element tool of the mesh editor whose face selection the case sets, faces that the
// mesh does not have included.
class FaceSelectionTool : public LTOVNodes::ITool, public LTOVNodes::IMeshElementSelection
{
public:
    explicit FaceSelectionTool(const QVector<int> &faces)
        : m_faces(faces)
    { }

    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }
    QVector<int> facesSelected() const override { return m_faces; }
    QVector<int> edgesSelected() const override { return {}; }
    QVector<int> verticesSelected() const override { return {}; }
    const LTOVNodes::SrmControlState *srmControlState() const override { return nullptr; }
    int selectedFaceCount(const LTNodes::NodeGraph *) const override { return m_faces.size(); }
    int selectedVertexCount(const LTNodes::NodeGraph *) const override { return 0; }
    int selectedEdgeCount(const LTNodes::NodeGraph *) const override { return 0; }
    bool editsFaces() const override { return true; }

private:
    QVector<int> m_faces;
};

LTNodes::Node *addNamed(LTNodes::NodeGraph *graph, const QString &type, const QString &name)
{
    LTNodes::Node *node = graph->addNode(type, -1);
    EXPECT_NE(node, nullptr) << type.toStdString();
    if (node)
        node->setName(name);
    return node;
}

// The node linked to the node's input, null when none.
LTNodes::Node *linkedTo(const LTNodes::Node *node, const QString &input)
{
    LTNodes::Terminal *terminal = node ? node->getTerminal(input) : nullptr;
    return terminal && terminal->numConnections() > 0 ? terminal->connectedToHost(0) : nullptr;
}

QString linkedName(const LTNodes::Node *node, const QString &input)
{
    LTNodes::Node *linked = linkedTo(node, input);
    return linked ? linked->name() : QString();
}

// The names of the nodes directly in graph, sorted.
QStringList nodeNames(const LTNodes::NodeGraph *graph)
{
    QStringList names;
    for (LTNodes::Node *node : graph->nodeList())
        names.append(node->name());
    names.sort();
    return names;
}

// The object's graph as node-graph XML with every link that touches it: equal texts mean equal
// nodes, parameters and links. The mesh's packed data is left out (it also holds state the
// mesh derives on the fly); the cases compare its face ids apart.
std::string objectXml(LTNodes::NodeGraph *graph)
{
    std::unique_ptr<QDomDocument> document(
        graph->topLevelGraph()->store(QList<LTNodes::Node *> {graph}, false, false, false));
    const QDomNodeList meshes = document->elementsByTagName(QStringLiteral("mesh"));
    for (int i = 0; i < meshes.count(); ++i)
        meshes.at(i).toElement().removeAttribute(QStringLiteral("data"));
    return document->toString(4).toStdString();
}

// A material document of one sub-graph named name holding one material node named paint.
QByteArray materialDocument(const QString &name, const QString &paint)
{
    LTOVNodes::OVNodeGraph scratch(nullptr, nullptr);
    LTNodes::NodeGraph *graph = scratch.addSubGraph(-1);
    graph->setName(name);
    addNamed(graph, QStringLiteral("material.material"), paint);
    std::unique_ptr<QDomDocument> document(scratch.store({graph}, false, false, false));
    return document->toByteArray(4);
}

class MaterialApplication : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_storage.isValid());
        QSettings().clear();
        core = std::make_unique<OVCore>(&host);
        core->setExternalTemplaceContainer(&shelf);
    }

    void TearDown() override
    {
        if (core)
            core->deactivateCurrentTool(false, false);
        core.reset();
        shelf.clear();
    }

    LTOVNodes::OVNodeGraph *rootGraph() { return core->tracer()->graph(); }

    // "Box" with count materials, face f with id f % count (0 without materials).
    void makeBox(int count)
    {
        graph = rootGraph()->addSubGraph(-1);
        ASSERT_NE(graph, nullptr);
        graph->setName(QStringLiteral("Box"));
        editor = new LTOVNodes::NodeMeshEditor(0);
        graph->addNode(editor, -1);
        editor->setName(QStringLiteral("Editor"));
        editor->setMesh(MeshEditorTest::makeCube());
        dispatcher = addNamed(graph, QStringLiteral("matdispatcher"), QStringLiteral("Dispatcher"));
        LTNodes::Node *transform
            = addNamed(graph, QStringLiteral("geometry.afftrans"), QStringLiteral("Transform"));
        ASSERT_TRUE(dispatcher && transform);
        ASSERT_EQ(editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        for (int k = 1; k <= count; ++k) {
            LTNodes::NodeGraph *material = graph->addSubGraph(-1);
            material->setName(QStringLiteral("Old%1").arg(k));
            LTNodes::Node *paint = addNamed(
                material, QStringLiteral("material.material"), QStringLiteral("OldPaint%1").arg(k));
            ASSERT_EQ(
                paint->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat%1").arg(k)),
                0);
        }
        for (int face = 0; face < mesh().faceCount(); ++face)
            mesh().setMaterialId(face, count > 0 ? face % count : 0);
        core->updateAfterChangingGraph(nullptr);
        box = LTNGObject::objectOf(graph);
        ASSERT_NE(box, nullptr);
        // The box's object made the objects of its material sub-graphs (and put its transform
        // last); the core lists them as materials.
        ASSERT_EQ(graph->lastNode()->name(), QStringLiteral("Transform"));
        for (int k = 1; k <= count; ++k) {
            LTNGObject *material = nullptr;
            for (LTNodes::Node *node : graph->nodeList()) {
                if (node->name() == QStringLiteral("Old%1").arg(k))
                    material = LTNGObject::objectOf(node->toNodeGraph());
            }
            ASSERT_NE(material, nullptr) << "Old" << k;
            OVCoreTestAccess::addMaterial(*core, material);
            oldMaterials.append(material);
        }
    }

    // The template "Brick", listed in the shelf, with its file.
    void addBrickTemplate()
    {
        const QString fileName = m_storage.path() + QStringLiteral("/brick.ovt");
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(materialDocument(QStringLiteral("Brick"), QStringLiteral("BrickPaint")));
        file.close();
        auto *brick = new LTTemplate(fileName);
        brick->setName(QStringLiteral("Brick"));
        brick->setUuid(brickUuid);
        shelf.addMaterialTemplate(brick);
    }

    // The running tool of the core: a face selection tool under the descriptor of row.
    void runFaceTool(const QUuid &row, const QVector<int> &faces)
    {
        descriptor.uuid = row;
        descriptor.name = QStringLiteral("Face selection");
        OVCoreTestAccess::setTool(*core, new FaceSelectionTool(faces), {box});
        OVCoreTestAccess::setToolDescriptor(*core, &descriptor);
    }

    Facetry::Mesh &mesh() const { return *editor->mesh(); }
    QList<int> faceIds() const
    {
        QList<int> ids;
        for (int face = 0; face < mesh().faceCount(); ++face)
            ids.append(mesh().materialId(face));
        return ids;
    }
    LTNodes::NodeGraph *brickGraph() const
    {
        for (LTNodes::Node *node : graph->nodeList()) {
            if (node->name() == QStringLiteral("Brick"))
                return node->toNodeGraph();
        }
        return nullptr;
    }
    QStringList statusMessages() const
    {
        QStringList texts;
        for (const auto &message : host.statusMessages)
            texts.append(message.first);
        return texts;
    }

    // Declared first: the core borrows them and goes before them.
    TemplateShelf shelf;
    LTOVNodes::ToolDescriptor descriptor;
    FakeCoreHost host;
    SettingsSandbox settings;
    std::unique_ptr<OVCore> core;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    LTNodes::Node *dispatcher = nullptr;
    LTNGObject *box = nullptr;
    QList<QPointer<LTNGObject>> oldMaterials;

private:
    CoreTest::StorageSandbox m_storage;
};

// --- Whole object and face selections ----------------------------------------------------------

struct ApplyCase
{
    const char *name;
    int materials;
    // The running tool: none (null row), or a face selection tool under that row.
    const QUuid *row;
    QVector<int> faces;
    // What the dispatcher inputs "mat1".."mat4" show afterwards, and the face ids.
    QStringList linked;
    QList<int> idsAfter;
    // Which old materials are still there (their sub-graphs and objects), by number.
    QList<int> oldKept;
    bool refused;
};

TEST_F(MaterialApplication, WholeObjectsAndFaceSelections)
{
    const QList<ApplyCase> cases = {
        // Whole object: only the new material stays, on "mat1"; every face takes id 0; the old
        // sub-graphs go with their objects.
        {"three materials replaced", 3, nullptr, {}, {"BrickPaint", "", "", ""}, {0, 0, 0, 0, 0, 0},
            {}, false},
        {"first material", 0, nullptr, {}, {"BrickPaint", "", "", ""}, {0, 0, 0, 0, 0, 0}, {},
            false},
        // "mat1" taken and four faces selected: they take the first free id, 1, and the new
        // material sits on "mat2"; the other faces and "mat1" are as they were.
        {"four faces", 1, &editFacesRow, {0, 2, 3, 5}, {"OldPaint1", "BrickPaint", "", ""},
            {1, 0, 1, 1, 0, 1}, {1}, false},
        // Ids 0 and 1 taken (faces 0, 2, 4 have 0; 1, 3, 5 have 1): the faces take 2, "mat3".
        {"two materials, two faces", 2, &editFacesRow, {1, 4},
            {"OldPaint1", "OldPaint2", "BrickPaint", ""}, {0, 2, 0, 1, 2, 1}, {1, 2}, false},
        // Indices the mesh does not have are skipped; the faces that exist take the id.
        {"faces outside the mesh", 1, &editFacesRow, {-1, 1, 6, 99},
            {"OldPaint1", "BrickPaint", "", ""}, {0, 1, 0, 0, 0, 0}, {1}, false},
        // Another tool's selection is no face selection: the whole object.
        {"vertex tool", 2, &editVerticesRow, {0, 1}, {"BrickPaint", "", "", ""}, {0, 0, 0, 0, 0, 0},
            {}, false},
        // "Edit Faces" with nothing selected: the whole object.
        {"no face selected", 2, &editFacesRow, {}, {"BrickPaint", "", "", ""}, {0, 0, 0, 0, 0, 0},
            {}, false},
        // All sixteen ids taken: refused, no face changes, nothing is connected; the loaded
        // material stays unconnected in the object's graph.
        {"sixteen ids", 16, &editFacesRow, {0, 1},
            {"OldPaint1", "OldPaint2", "OldPaint3", "OldPaint4"}, {0, 1, 2, 3, 4, 5},
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, true},
    };

    for (const ApplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        oldMaterials.clear();
        ASSERT_NO_FATAL_FAILURE(makeBox(c.materials));
        addBrickTemplate();
        if (c.row)
            runFaceTool(*c.row, c.faces);
        host.statusMessages.clear();

        OVUtilities::applyMaterialTemplateToObject(core.get(), brickUuid, box, false);

        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(linkedName(dispatcher, QStringLiteral("mat%1").arg(k)), c.linked.at(k - 1))
                << "mat" << k;
        }
        if (c.materials < 16)
            EXPECT_EQ(linkedTo(dispatcher, QStringLiteral("mat5")), nullptr);
        EXPECT_EQ(faceIds(), c.idsAfter);
        for (int k = 1; k <= c.materials; ++k) {
            const bool kept = c.oldKept.contains(k);
            EXPECT_EQ(!oldMaterials.at(k - 1).isNull(), kept) << "Old" << k;
            EXPECT_EQ(nodeNames(graph).contains(QStringLiteral("Old%1").arg(k)), kept)
                << "Old" << k;
        }
        // The new material is a sub-graph of the box with a scene object of its own.
        LTNodes::NodeGraph *brick = brickGraph();
        ASSERT_NE(brick, nullptr);
        EXPECT_NE(LTNGObject::objectOf(brick), nullptr);
        if (c.refused) {
            EXPECT_EQ(statusMessages(), QStringList {refusal});
            const LTNodes::Terminal *out = brick->lastNode()->getTerminal(QStringLiteral("out"));
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->numConnections(), 0);
        } else {
            EXPECT_FALSE(statusMessages().contains(refusal));
        }
    }
}

// The faces of the real "Edit Faces" tool, selected as its clicks select them.
TEST_F(MaterialApplication, FacesOfTheRunningEditFacesTool)
{
    ASSERT_NO_FATAL_FAILURE(makeBox(1));
    addBrickTemplate();
    core->setSelectedObject(box);
    core->activateTool(LTOVNodes::BuiltinTools::find(editFacesRow), {box}, false, nullptr);
    ASSERT_NE(core->currentToolDescriptor(), nullptr);
    ASSERT_EQ(core->currentToolDescriptor()->uuid, editFacesRow);
    auto *shared = LTOVNodes::DrawerSingleton::instance()
                       .getSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared>(editor)
                       .data();
    ASSERT_NE(shared, nullptr);
    shared->selection.clear();
    shared->selection.faces = {2, 5};
    const auto *selection
        = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(core->currentTool());
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->facesSelected(), (QVector<int> {2, 5}));

    OVUtilities::applyMaterialTemplateToObject(core.get(), brickUuid, box, false);

    EXPECT_EQ(faceIds(), (QList<int> {0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(linkedName(dispatcher, QStringLiteral("mat1")), QStringLiteral("OldPaint1"));
    EXPECT_EQ(linkedName(dispatcher, QStringLiteral("mat2")), QStringLiteral("BrickPaint"));
}

// --- One dispatcher input ----------------------------------------------------------------------

TEST_F(MaterialApplication, TemplateOnOneDispatcherInput)
{
    struct Case
    {
        const char *name;
        int index;
        QString uuid;
        // The input the material lands on; empty: nothing changes.
        const char *input;
    };
    const QList<Case> cases = {
        // "mat1" and "mat2" are taken; index 2 names the free "mat3".
        {"free input", 2, brickUuid, "mat3"},
        {"taken input", 1, brickUuid, ""},
        // The dispatcher offers "mat1" to "mat3" only.
        {"missing input", 5, brickUuid, ""},
        {"unknown template", 2, QStringLiteral("{00000000-1111-4222-8333-444444444444}"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        oldMaterials.clear();
        ASSERT_NO_FATAL_FAILURE(makeBox(2));
        addBrickTemplate();
        const std::string before = objectXml(graph);
        const QList<int> idsBefore = faceIds();
        const int nodesBefore = graph->numNodes();

        OVUtilities::applyMaterialTemplateToDispatcher(core.get(), c.uuid, box, c.index, QImage());

        if (QLatin1String(c.input).isEmpty()) {
            EXPECT_EQ(objectXml(graph), before);
            EXPECT_EQ(faceIds(), idsBefore);
            continue;
        }
        EXPECT_EQ(graph->numNodes(), nodesBefore + 1);
        EXPECT_EQ(linkedName(dispatcher, QLatin1String(c.input)), QStringLiteral("BrickPaint"));
        EXPECT_EQ(linkedName(dispatcher, QStringLiteral("mat1")), QStringLiteral("OldPaint1"));
        EXPECT_EQ(linkedName(dispatcher, QStringLiteral("mat2")), QStringLiteral("OldPaint2"));
        LTNodes::NodeGraph *brick = brickGraph();
        ASSERT_NE(brick, nullptr);
        EXPECT_NE(LTNGObject::objectOf(brick), nullptr);
        // No face changes.
        EXPECT_EQ(faceIds(), (QList<int> {0, 1, 0, 1, 0, 1}));
    }
}

// --- Image textures on the colour input --------------------------------------------------------

enum class ColourInput { Unlinked, Image, OtherNode, NoMaterial };

struct TextureCase
{
    const char *name;
    ColourInput input;
    bool unconnected;
    bool image;
    // What removeTexture answers before and after attachTexture("wood.png").
    const char *removedBefore;
    const char *removedAfter;
    // The number of image nodes in the material's graph after attachTexture.
    int imagesAfter;
};

TEST_F(MaterialApplication, TexturesOnTheColourInput)
{
    const TextureCase cases[] = {
        // attachTexture puts a new image node reading the file on the free input.
        {"unlinked", ColourInput::Unlinked, true, false, "", "wood.png", 1},
        // An image already there: its file is answered, and a linked input is left alone.
        {"image node", ColourInput::Image, false, true, "stone.png", "stone.png", 1},
        {"other node", ColourInput::OtherNode, false, false, "", "", 0},
        {"no material", ColourInput::NoMaterial, false, false, "", "", 0},
    };
    for (const TextureCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        oldMaterials.clear();
        ASSERT_NO_FATAL_FAILURE(makeBox(c.input == ColourInput::NoMaterial ? 0 : 1));
        LTNodes::Node *paint = linkedTo(dispatcher, QStringLiteral("mat1"));
        LTNodes::NodeGraph *paintGraph = paint ? paint->parentGraph() : graph;
        if (c.input == ColourInput::Image) {
            LTNodes::Node *image = addNamed(
                paintGraph, QStringLiteral("material.texture.image"), QStringLiteral("Stone"));
            image->paramContainer()->setStringParam(
                QStringLiteral("fileName"), QStringLiteral("stone.png"));
            ASSERT_EQ(image->connect(QStringLiteral("rgb"), paint, QStringLiteral("color")), 0);
        } else if (c.input == ColourInput::OtherNode) {
            LTNodes::Node *noise = addNamed(
                paintGraph, QStringLiteral("material.generator.noise"), QStringLiteral("Noise"));
            ASSERT_EQ(noise->connect(QStringLiteral("out"), paint, QStringLiteral("color")), 0);
        }
        box->setNeedsUpdate(false);

        EXPECT_EQ(OVUtilities::colorTerminalIsUnconnected(core.get(), box), c.unconnected);
        EXPECT_EQ(OVUtilities::colorTerminalIsConnectedToImageNode(core.get(), box), c.image);
        EXPECT_EQ(OVUtilities::removeTexture(core.get(), box), QLatin1String(c.removedBefore));

        OVUtilities::attachTexture(core.get(), box, QStringLiteral("wood.png"));

        QList<LTNodes::Node *> images;
        paintGraph->findNode(
            QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}"), &images, false);
        EXPECT_EQ(images.size(), c.imagesAfter);
        EXPECT_EQ(OVUtilities::removeTexture(core.get(), box), QLatin1String(c.removedAfter));
        if (c.input == ColourInput::Unlinked) {
            ASSERT_EQ(images.size(), 1);
            // The node stays linked after removeTexture answered its file.
            EXPECT_EQ(linkedTo(paint, QStringLiteral("color")), images.first());
            EXPECT_FALSE(OVUtilities::colorTerminalIsUnconnected(core.get(), box));
            EXPECT_TRUE(OVUtilities::colorTerminalIsConnectedToImageNode(core.get(), box));
        }
        if (c.input == ColourInput::OtherNode)
            EXPECT_EQ(linkedName(paint, QStringLiteral("color")), QStringLiteral("Noise"));
    }
}

// --- Keys ----------------------------------------------------------------------------------------

// A key that is neither a material template's uuid nor a braced uuid (a drop from another
// application) never addresses the settings, even where they hold a readable material under it.
TEST_F(MaterialApplication, KeysThatNameNoLibraryEntryReadNoSetting)
{
    ASSERT_NO_FATAL_FAILURE(makeBox(1));
    const QByteArray marble = materialDocument(QStringLiteral("Marble"), QStringLiteral("Veins"));
    const QString libraryKey = QStringLiteral("{6d0c2f48-91b3-4a7e-8e05-3c1a9f7b2d64}");
    const QStringList keys = {QStringLiteral("a/b"), QStringLiteral("General"),
        QStringLiteral("6d0c2f48-91b3-4a7e-8e05-3c1a9f7b2d64"), libraryKey};
    for (const QString &key : keys) {
        QSettings().setValue(key + QStringLiteral("_data"), marble);
        QSettings().setValue(key + QStringLiteral("_name"), QStringLiteral("Marble"));
    }
    const std::string before = objectXml(graph);
    const QList<int> idsBefore = faceIds();
    for (const QString &key : keys.mid(0, 3)) {
        SCOPED_TRACE(key.toStdString());
        OVUtilities::applyMaterialTemplateToObject(core.get(), key, box, false);
        EXPECT_EQ(objectXml(graph), before);
        EXPECT_EQ(faceIds(), idsBefore);
    }

    // The braced uuid is a library key.
    OVUtilities::applyMaterialTemplateToObject(core.get(), libraryKey, box, false);
    EXPECT_EQ(linkedName(dispatcher, QStringLiteral("mat1")), QStringLiteral("Veins"));
    LTNodes::NodeGraph *marbleGraph = linkedTo(dispatcher, QStringLiteral("mat1"))->parentGraph();
    EXPECT_EQ(marbleGraph->name(), QStringLiteral("Marble"));
    LTNGObject *material = LTNGObject::objectOf(marbleGraph);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->getTemplate(), nullptr);
    EXPECT_TRUE(material->getTemplate()->name().isEmpty());
}

} // namespace
