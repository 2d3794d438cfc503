// Whole scenes saved as the application saves a project (the root scene graph stored with the
// view-state hooks, framed by the project file format and written through a temporary file) and
// opened again in a second core as the application opens one (read, decoded and parsed by the
// project reader, the root emptied and the document read into it with the hooks). The reloaded
// graph must hold what the saved one held, node for node: types, names, uids, parameters and
// links, and it must save to the same text (a scene of nodes made afresh, from its first
// reopening on).
//
// Object graphs are read through the graph type's own create function; the types a root offers
// beyond the built-in list (addNodeType) must reach them, so the scenes hold every type the
// program registered, offered by the root or not, inside an object graph.

#include "coretestsupport.h"
#include "mesheditortestsupport.h"

#include "ovcore.h"
#include "ovnodegraphiocallbacks.h"
#include "ovprojectfile.h"

#include "lton_createloftingobjectundo.h"
#include "lton_lofter.h"
#include "lton_loftercommands.h"
#include "lton_mesheditor.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using LTOVNodes::OVNodeDescriptor;
using LTOVNodes::OVNodeGraph;

OVNodeGraph *rootOf(OVCore &core)
{
    return core.tracer() ? core.tracer()->graph() : nullptr;
}

// Offers on root every built-in type that has its create function (the program's entry registers
// them as the application does at start-up) and that root does not list yet; returns every type
// root then lists and can create, in list order.
QList<const OVNodeDescriptor *> offerRegisteredTypes(OVNodeGraph &root)
{
    for (const OVNodeDescriptor *type : LTOVNodes::BuiltinNodeTypes::all()) {
        if (type->create && !root.availableNodeList()->contains(type))
            root.addNodeType(type);
    }
    QList<const OVNodeDescriptor *> creatable;
    for (const OVNodeDescriptor *type : *root.availableNodeList()) {
        if (type->create)
            creatable.append(type);
    }
    return creatable;
}

// The project file's bytes for the scene of core: the root graph stored whole with the
// view-state hooks, as text in the encoding given.
QByteArray projectBytes(OVCore &core, OVProjectFile::Encoding encoding)
{
    OVNodeGraph *root = rootOf(core);
    OVNodeGraphIOCallbacks callbacks(&core, false, true);
    LTNodes::NodeGraphStoreCallback registration(root, &xmlStoreCallback, &callbacks);
    const std::unique_ptr<QDomDocument> document(root->store(true));
    return OVProjectFile::encode(OVProjectFile::documentText(*document), encoding);
}

// Opens the project file fileName in core: the scene there goes, the file's root graph is read
// into the core's root with the view-state hooks, every stored uid kept and every link made.
// False, with the reason in *reason, when the file does not read or the graph does not load.
bool openProject(OVCore &core, const QString &fileName, QString *reason)
{
    QDomDocument document;
    if (!OVProjectFile::read(fileName, &document, reason))
        return false;
    OVNodeGraph *root = rootOf(core);
    root->removeNodes(true);
    root->unload();
    OVNodeGraphIOCallbacks callbacks(&core, false, true);
    LTNodes::NodeGraphLoadCallback registration(root, &xmlLoadCallback, &callbacks);
    if (root->load(
            document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr)
        < 0) {
        *reason = QStringLiteral("the graph did not load");
        return false;
    }
    root->paramContainer()->setCurrentFrame(0);
    core.tracer()->setGraph(root);
    core.initCamera(false);
    return true;
}

// A text form of element for comparisons: attributes sorted by name (the document writer puts
// them in hash order), then the children in order, except those of "nodes" and "connections",
// which are sorted: a graph writes its nodes in the order of its last renewal and its links in
// node order, and neither order carries meaning.
QString canonicalText(const QDomElement &element)
{
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes.append(attribute.name() + QLatin1Char('=') + attribute.value());
    }
    attributes.sort();
    QStringList children;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            children.append(canonicalText(child.toElement()));
        else if (child.isText())
            children.append(QLatin1Char('"') + child.toText().data() + QLatin1Char('"'));
    }
    if (element.tagName() == QLatin1String("nodes")
        || element.tagName() == QLatin1String("connections"))
        children.sort();
    return element.tagName() + QLatin1Char('(') + attributes.join(QLatin1Char(' '))
        + QStringLiteral(")[") + children.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString canonicalProject(const QByteArray &bytes)
{
    QByteArray text;
    QDomDocument document;
    if (!OVProjectFile::decode(bytes, &text) || !OVProjectFile::parse(text, &document))
        return QString();
    return canonicalText(document.documentElement());
}

// The stored form of one parameter: its value, keyframes and flags.
QString storedText(const VAZevir::Parameter *parameter)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("parameter"));
    document.appendChild(element);
    parameter->store(element, document);
    return canonicalText(element);
}

// Every parameter of node's container by list and name, with its stored form.
QMap<QString, QString> parametersOf(const LTNodes::Node *node)
{
    QMap<QString, QString> parameters;
    const VAZevir::IParameterContainer *container = node->paramContainer();
    if (!container)
        return parameters;
    for (const VAZevir::ParameterList &list : container->paramLists()) {
        for (const VAZevir::Parameter *parameter : list.parameters)
            parameters.insert(
                list.name + QLatin1Char('/') + parameter->name(), storedText(parameter));
    }
    return parameters;
}

// The links of node's own terminals: terminal name -> "partner uid:partner terminal" entries.
QStringList linksOf(const LTNodes::Node *node)
{
    QStringList links;
    if (node->toNodeGraph())
        return links;
    for (const LTNodes::Terminal *terminal : node->terminalList()) {
        for (int i = 0; i < terminal->numConnections(); ++i) {
            const LTNodes::Terminal *partner = terminal->connectedTo(i);
            links.append(terminal->name() + QStringLiteral(" -> ")
                + QString::number(partner->hostNode()->graphUid()) + QLatin1Char(':')
                + partner->name());
        }
    }
    links.sort();
    return links;
}

// Compares the nodes of reloaded with those of saved, by uid and recursively into sub-graphs:
// the same uids, types, names, parameters and links. Returns the number of nodes compared.
int expectSameGraph(const LTNodes::NodeGraph *saved, const LTNodes::NodeGraph *reloaded)
{
    EXPECT_EQ(reloaded->numNodes(), saved->numNodes()) << saved->name().toStdString();
    int compared = 0;
    for (const LTNodes::Node *node : saved->nodeList()) {
        const QString typeName = node->descriptor() ? node->descriptor()->path : QString();
        SCOPED_TRACE(typeName.toStdString() + " uid " + std::to_string(node->graphUid()));
        const LTNodes::Node *twin = reloaded->findNode(node->graphUid(), false);
        if (!twin) {
            ADD_FAILURE() << "no node of that uid after the reload";
            continue;
        }
        ++compared;
        EXPECT_EQ(twin->descriptor(), node->descriptor());
        EXPECT_EQ(twin->name(), node->name());
        EXPECT_EQ(parametersOf(twin), parametersOf(node));
        EXPECT_EQ(linksOf(twin), linksOf(node));
        const LTNodes::NodeGraph *graph = node->toNodeGraph();
        EXPECT_EQ(twin->toNodeGraph() != nullptr, graph != nullptr);
        if (graph && twin->toNodeGraph())
            compared += expectSameGraph(graph, twin->toNodeGraph());
    }
    return compared;
}

// Moves every float group of node's container away from its defaults, to values inside its
// range with two decimals: value i of a group over [min, max] becomes min + (0.3 + 0.05 i) of the
// range, rounded to hundredths. A node may adjust what it is given (a direction to unit length);
// the reload must give back what the node then holds. Groups without a usable range stay.
void moveFloatGroups(LTNodes::Node *node)
{
    VAZevir::IParameterContainer *container = node->paramContainer();
    if (!container)
        return;
    for (const VAZevir::ParameterList &list : container->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            auto *group = static_cast<VAZevir::NumGroupParameter<float> *>(*parameter);
            if (!group)
                continue;
            float minimum = 0.0f;
            float maximum = 0.0f;
            float fallback = 0.0f;
            group->getRange(&minimum, &maximum, &fallback);
            const float span = maximum - minimum;
            if (!(span > 0.0f) || span > 1.0e6f)
                continue;
            QVector<float> values(group->numValues());
            for (int i = 0; i < values.size(); ++i)
                values[i]
                    = std::round((minimum + (0.3f + 0.05f * float(i)) * span) * 100.0f) / 100.0f;
            group->setValues(values.data(), values.size());
        }
    }
}

// A saved scene of a core and a second core that opens it.
class SceneReload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_NE(rootOf(saved), nullptr);
        ASSERT_NE(rootOf(reloaded), nullptr);
        savedTypes = offerRegisteredTypes(*rootOf(saved));
        reloadedTypes = offerRegisteredTypes(*rootOf(reloaded));
    }

    // How the text the reloaded scene saves must relate to the saved one.
    enum class SavedText {
        // The same document at once.
        Same,
        // The same document from the first reopening on: a node made afresh may settle its stored
        // form when it is first read (a new lofted object stores no network builder; once read,
        // it holds an empty one and stores that).
        SameOnceReopened,
    };

    // Saves the scene of saved in the encoding given, opens it in reloaded and compares the two
    // graphs, then the text the reloaded scene saves. Returns the number of nodes compared.
    int saveReloadAndCompare(OVProjectFile::Encoding encoding, SavedText savedText)
    {
        const QByteArray bytes = projectBytes(saved, encoding);
        const QByteArray reloadedBytes = reopen(bytes, reloaded);
        if (reloadedBytes.isEmpty())
            return 0;
        const int compared = expectSameGraph(rootOf(saved), rootOf(reloaded));
        EXPECT_EQ(rootOf(reloaded)->totalNumNodes(), rootOf(saved)->totalNumNodes());
        const QString text = canonicalProject(bytes);
        EXPECT_FALSE(text.isEmpty());
        if (savedText == SavedText::Same) {
            EXPECT_EQ(canonicalProject(reloadedBytes).toStdString(), text.toStdString());
        } else {
            // The saved core is done with: it opens what the reloaded scene saved.
            EXPECT_EQ(canonicalProject(reopen(reloadedBytes, saved)).toStdString(),
                canonicalProject(reloadedBytes).toStdString());
        }
        return compared;
    }

    // Writes bytes as the project file, opens it in core and returns what core then saves in the
    // same encoding; empty when the file does not open.
    QByteArray reopen(const QByteArray &bytes, OVCore &core)
    {
        const QString fileName = folder.filePath(QStringLiteral("scene.ovg"));
        QString reason;
        EXPECT_TRUE(OVProjectFile::write(fileName, bytes, &reason)) << reason.toStdString();
        const bool opened = openProject(core, fileName, &reason);
        EXPECT_TRUE(opened) << reason.toStdString();
        if (!opened)
            return QByteArray();
        return projectBytes(core,
            OVProjectFile::isPlainText(bytes) ? OVProjectFile::Plain : OVProjectFile::Compressed);
    }

    QTemporaryDir folder;
    OVCore saved {nullptr};
    OVCore reloaded {nullptr};
    QList<const OVNodeDescriptor *> savedTypes;
    QList<const OVNodeDescriptor *> reloadedTypes;
};

} // namespace

// One node of every type the program registered, each made by its type name inside one object
// graph: the lofted object among them, which roots list only once it is offered to them.
TEST_F(SceneReload, OneNodeOfEveryRegisteredTypeInAnObjectGraph)
{
    EXPECT_EQ(reloadedTypes, savedTypes);
    // The tracer's nine types and the modelling library's four at least.
    ASSERT_GE(savedTypes.size(), 13);
    EXPECT_TRUE(savedTypes.contains(&LTOVNodes::NodeLofter::m_descriptor));
    EXPECT_TRUE(savedTypes.contains(&LTOVNodes::NodeMeshEditor::m_descriptor));

    OVNodeGraph *object = rootOf(saved)->addSubGraph(-1);
    ASSERT_NE(object, nullptr);
    object->setName(QStringLiteral("Every Type"));
    for (const OVNodeDescriptor *type : qAsConst(savedTypes)) {
        SCOPED_TRACE(type->path.toStdString());
        LTNodes::Node *node = object->addNode(type->path, -1);
        ASSERT_NE(node, nullptr);
        node->setName(QStringLiteral("Node of ") + type->path);
        moveFloatGroups(node);
    }

    const int compared
        = saveReloadAndCompare(OVProjectFile::Compressed, SavedText::SameOnceReopened);
    // The object graph and one node per type at least (the core's camera object comes with them).
    EXPECT_GE(compared, savedTypes.size() + 1);
    QList<LTNodes::Node *> found;
    for (const OVNodeDescriptor *type : qAsConst(savedTypes)) {
        SCOPED_TRACE(type->path.toStdString());
        found.clear();
        EXPECT_GE(rootOf(reloaded)->findNode(type->uuid.toString(), &found, true), 1);
    }
}

// A lofted object as its creator makes it (lofter, dispatcher, transform, the material collapsed
// into a graph of its own), lofted from a closed square of lines, beside an editable box with a
// material graph of its own: both encodings read back equal.
TEST_F(SceneReload, ALoftedObjectAMeshEditorAndAMaterialGraphInObjectGraphs)
{
    OVNodeGraph *root = rootOf(saved);
    auto *creation = new LTOVNodes::CreateLoftingObjectUndo(
        QStringLiteral("Create Lofted Object"), root, &saved);
    saved.notifyChange(creation);
    LTOVNodes::NodeLofter *lofter = creation->lofter();
    ASSERT_NE(lofter, nullptr);
    // The four sides of the unit square, each through its midpoint, closing into one face.
    const Facetry::Vec3 corners[]
        = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (int side = 0; side < 4; ++side) {
        const Facetry::Vec3 &a = corners[side];
        const Facetry::Vec3 &b = corners[(side + 1) % 4];
        Facetry::PolylineT<Facetry::Vec3> line;
        line.pushBack(a);
        line.pushBack(Facetry::Vec3((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2));
        line.pushBack(b);
        lofter->polylines.push_back(line);
    }
    lofter->faces = {{0, 1, 2, 3}};
    lofter->rebuildNet();
    saved.notifyChange(
        new LTOVNodes::CreateObjectCmd(QStringLiteral("Create Object"), 1, false, lofter, &saved));
    ASSERT_TRUE(lofter->mesh());
    ASSERT_GT(lofter->mesh()->faceCount(), 0);
    lofter->creaseFlags = {1, 0, 1, 0};
    lofter->rebuildNet();

    OVNodeGraph *editable = root->addSubGraph(-1);
    editable->setName(QStringLiteral("Editable"));
    auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
        editable->addNode(LTOVNodes::NodeMeshEditor::m_descriptor.path, -1));
    ASSERT_NE(editor, nullptr);
    editor->setMesh(MeshEditorTest::makeBox(0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 0.5f));
    editor->meshUpdated();
    LTNodes::Node *dispatcher = editable->addNode(QStringLiteral("matdispatcher"), -1);
    LTNodes::Node *transform = editable->addNode(QStringLiteral("geometry.afftrans"), -1);
    LTNodes::NodeGraph *materialGraph = editable->addSubGraph(-1);
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(materialGraph, nullptr);
    materialGraph->setName(QStringLiteral("Material"));
    LTNodes::Node *material = materialGraph->addNode(QStringLiteral("material.material"), -1);
    ASSERT_NE(material, nullptr);
    material->setName(QStringLiteral("Oak"));
    moveFloatGroups(material);
    ASSERT_EQ(editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
    ASSERT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
    ASSERT_EQ(dispatcher->connect(transform), 0);
    const float position[3] = {1.5f, -2.0f, 0.25f};
    transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);

    for (OVProjectFile::Encoding encoding : {OVProjectFile::Compressed, OVProjectFile::Plain}) {
        SCOPED_TRACE(encoding == OVProjectFile::Plain ? "plain" : "compressed");
        // Lofter, dispatcher, transform, material graph and material twice over (an editor in
        // place of the lofter) and the two object graphs.
        EXPECT_GE(saveReloadAndCompare(encoding, SavedText::Same), 12);

        QList<LTNodes::Node *> found;
        ASSERT_EQ(rootOf(reloaded)->findNode(
                      LTOVNodes::NodeLofter::m_descriptor.uuid.toString(), &found, true),
            1);
        const auto *reloadedLofter = dynamic_cast<LTOVNodes::NodeLofter *>(found.first());
        ASSERT_NE(reloadedLofter, nullptr);
        EXPECT_EQ(reloadedLofter->polylines.size(), 4u);
        EXPECT_EQ(reloadedLofter->faces, lofter->faces);
        EXPECT_EQ(reloadedLofter->creaseFlags, lofter->creaseFlags);
        EXPECT_EQ(reloadedLofter->iterations, lofter->iterations);
        ASSERT_TRUE(reloadedLofter->mesh());
        EXPECT_EQ(reloadedLofter->mesh()->faceCount(), lofter->mesh()->faceCount());
        EXPECT_EQ(reloadedLofter->mesh()->vertexCount(), lofter->mesh()->vertexCount());

        found.clear();
        ASSERT_EQ(rootOf(reloaded)->findNode(
                      LTOVNodes::NodeMeshEditor::m_descriptor.uuid.toString(), &found, true),
            1);
        const auto *reloadedEditor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(found.first());
        ASSERT_NE(reloadedEditor, nullptr);
        ASSERT_TRUE(reloadedEditor->mesh());
        EXPECT_EQ(reloadedEditor->mesh()->faceCount(), 6);
        EXPECT_EQ(reloadedEditor->mesh()->vertexCount(), 8);
    }
}
