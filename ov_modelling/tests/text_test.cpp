#include "lton_text.h"
#include "lton_text_tool.h"
#include "lton_textoutline.h"

#include "kernelerrorlog.h"
#include "texttestsupport.h"
#include "warningcollectingtest.h"

#include "lton_nodegraph.h"

#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"

#include "ltu_params.h"

#include "FacetryMesh.h"

#include <OpenMesh/Core/System/omstream.hh>

#include <QDomDocument>
#include <QDomElement>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using LTOVNodes::NodeText;
using LTOVNodes::OVNodeGraph;

namespace {

const char MaterialDispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";

// Counts the content-changed events (8) of a node: one per rebuild.
class RebuildCounter : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, LTNodes::NodeSubscriber::Event event) override
    {
        if (event == LTNodes::NodeSubscriber::ContentChanged)
            ++rebuilds;
    }
    int rebuilds = 0;
};

// An object graph with a text node and a material dispatcher, not linked yet; the text node uses
// DejaVu Sans.
struct TextScene
{
    TextScene()
        : root(nullptr, nullptr)
    {
        object = root.addSubGraph(-1);
        text = dynamic_cast<NodeText *>(
            object->addNode(NodeText::m_descriptor.uuid.toString(), -1));
        dispatcher = object->addNode(QLatin1String(MaterialDispatcherType), -1);
        text->subscribe_(&counter);
        text->paramContainer()->setListParam(QStringLiteral("font"), TextTest::dejaVuSans());
    }
    ~TextScene()
    {
        if (text)
            text->unsubscribe_(&counter);
    }

    bool connect()
    {
        return text->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")) == 0;
    }
    void disconnect() { text->getTerminal(QStringLiteral("out"))->disconnectAll(false); }

    Facetry::Mesh &mesh() const { return *text->mesh(); }

    OVNodeGraph root;
    OVNodeGraph *object = nullptr;
    NodeText *text = nullptr;
    LTOVNodes::OVNode *dispatcher = nullptr;
    RebuildCounter counter;
};

// Edge use of the mesh's faces: (smaller, larger vertex index) -> number of faces.
std::map<std::pair<int, int>, int> edgeUse(const Facetry::Mesh &mesh)
{
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const auto face = mesh.face(f);
        const int n = face.vertexCount();
        for (int i = 0; i < n; ++i) {
            const int a = face.v(i).idx();
            const int b = face.v((i + 1) % n).idx();
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    }
    return edges;
}

bool closed(const Facetry::Mesh &mesh)
{
    const auto edges = edgeUse(mesh);
    return !edges.empty()
        && std::all_of(edges.begin(), edges.end(), [](const auto &e) { return e.second == 2; });
}

int quadCount(const Facetry::Mesh &mesh)
{
    int quads = 0;
    for (int f = 0; f < mesh.faceCount(); ++f)
        quads += mesh.face(f).vertexCount() == 4 ? 1 : 0;
    return quads;
}

using MeshKernelTest::KernelErrorLog;

struct Layout
{
    QString family;
    int pixelSize;
    bool bold;
    bool italic;
    double splitFactor;
};

// The faces a text must get, from its outlines and their triangulation as the node makes them:
// two caps of every triangle with three distinct corners (once placed in the plane), and a wall
// quad for every outline side whose ends lie apart (the depth being above 0).
int expectedFaces(const QString &text, const Layout &layout, double height, double depth)
{
    QFont font;
    font.setFamily(layout.family);
    font.setPixelSize(layout.pixelSize);
    font.setBold(layout.bold);
    font.setItalic(layout.italic);
    font.setStretch(100);
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    LTOVNodes::PainterPathConverter converter;
    converter.setMaximumHeight(height);
    converter.setSplitFactor(double(float(layout.splitFactor)));
    const QList<QPolygonF> outlines = converter.convertPath(path);
    const QList<QPolygonF> triangles
        = LTOVNodes::PolygonTriangulation().triangulatePolygons(outlines, nullptr);
    using LTOVNodes::PainterPathConverter;
    int faces = 0;
    for (const QPolygonF &triangle : triangles) {
        if (LTOVNodes::isNullTriangle(triangle))
            continue;
        const Facetry::Vec3 a = PainterPathConverter::convertPoint(triangle.at(0), depth / 2);
        const Facetry::Vec3 b = PainterPathConverter::convertPoint(triangle.at(1), depth / 2);
        const Facetry::Vec3 c = PainterPathConverter::convertPoint(triangle.at(2), depth / 2);
        if (!(a == b) && !(b == c) && !(a == c))
            faces += 2;
    }
    for (const QPolygonF &outline : outlines) {
        int count = outline.size();
        if (count > 1 && outline.first() == outline.last())
            --count;
        if (count <= 1)
            continue;
        for (int i = 0; i < count; ++i) {
            const int j = i + 1 < count ? i + 1 : 0;
            if (!(PainterPathConverter::convertPoint(outline.at(i), depth / 2)
                    == PainterPathConverter::convertPoint(outline.at(j), depth / 2)))
                ++faces;
        }
    }
    return faces;
}

class TextNodeTest : public WarningCollectingTest
{
protected:
    void SetUp() override
    {
        WarningCollectingTest::SetUp();
        if (!TextTest::hasFamily(TextTest::dejaVuSans()))
            GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
};

} // namespace

TEST_F(TextNodeTest, ANewNodeHasTheListTextAndTheFontListOfTheSystem)
{
    NodeText node(1);
    const QList<VAZevir::ParameterList> &lists = node.paramContainer()->paramLists();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.first().name, QStringLiteral("Text"));
    QStringList names;
    for (const VAZevir::Parameter *parameter : lists.first().parameters)
        names.append(parameter->name());
    EXPECT_EQ(names,
        (QStringList {"textBox", "text", "split_factor", "font_size", "font", "text_height",
            "text_depth", "italic", "bold", "underlined", "font_stretch"}));
    EXPECT_EQ(node.text(), QStringLiteral("Ovaldra"));
    EXPECT_EQ(node.paramContainer()->getStringParam(QStringLiteral("text")),
        QStringLiteral("Ovaldra"));

    const QStringList families = QFontDatabase().families();
    ASSERT_EQ(node.fontList().size(), static_cast<std::size_t>(families.size()));
    for (std::size_t i = 0; i < node.fontList().size(); ++i) {
        EXPECT_EQ(node.fontList()[i].id, static_cast<int>(i));
        EXPECT_EQ(node.fontList()[i].name, families.at(static_cast<int>(i)));
    }
    // The default is the first family of whatever the machine lists.
    EXPECT_EQ(node.font(), 0);
    EXPECT_EQ(node.fontFamily(), families.first());
    // Italic, bold and underlined are plain integers 0 to 1.
    EXPECT_EQ(node.paramContainer()->getIntParam(QStringLiteral("bold")), 0);
    EXPECT_EQ(node.paramContainer()->setIntParam(QStringLiteral("bold"), 2), -1);
    // The mesh waits for a connection.
    EXPECT_EQ(node.mesh()->faceCount(), 0);
    EXPECT_NE(LTOVNodes::TextDrawer::shared(&node), nullptr);
}

TEST_F(TextNodeTest, TheMeshIsBuiltOnlyWhileOutIsConnectedAndKeptAfterwards)
{
    TextScene scene;
    // Never connected: no mesh whatever the parameters say.
    scene.text->paramContainer()->setStringParam(QStringLiteral("text"), QStringLiteral("IL"));
    scene.text->paramContainer()->setFloatParam(QStringLiteral("text_height"), 3.0f);
    EXPECT_EQ(scene.mesh().faceCount(), 0);
    EXPECT_EQ(scene.mesh().vertexCount(), 0);
    EXPECT_EQ(scene.counter.rebuilds, 0);

    // Connecting builds at once.
    ASSERT_TRUE(scene.connect());
    EXPECT_EQ(scene.counter.rebuilds, 1);
    const int faces = scene.mesh().faceCount();
    EXPECT_GT(faces, 0);
    EXPECT_TRUE(closed(scene.mesh()));

    // While connected every change rebuilds.
    scene.text->paramContainer()->setStringParam(QStringLiteral("text"), QStringLiteral("ILI"));
    EXPECT_EQ(scene.counter.rebuilds, 2);
    const int moreFaces = scene.mesh().faceCount();
    EXPECT_GT(moreFaces, faces);

    // Disconnected: the last mesh stays and changes no longer rebuild.
    scene.disconnect();
    scene.text->paramContainer()->setStringParam(QStringLiteral("text"), QStringLiteral("I"));
    EXPECT_EQ(scene.counter.rebuilds, 2);
    EXPECT_EQ(scene.mesh().faceCount(), moreFaces);
}

TEST_F(TextNodeTest, LettersGiveClosedSolidsOfTheTextHeightAndDepthCentredOnTheXzPlane)
{
    const struct
    {
        const char *text;
        int outlinePoints; // corners of the letter's outlines (straight edges only)
        int eulerCharacteristic; // V - E + F: 2 for a solid without hole, 0 for one with a hole
        float heightTolerance; // curves are sampled: their extremes may fall between samples
    } cases[] = {
        {"I", 4, 2, 1e-5f},
        {"L", 6, 2, 1e-5f},
        {"O", -1, 0, 1e-3f}, // curves: the point count depends on the sampling
    };
    for (const auto &c : cases) {
        TextScene scene;
        scene.text->paramContainer()->setStringParam(
            QStringLiteral("text"), QLatin1String(c.text));
        ASSERT_TRUE(scene.connect());
        const Facetry::Mesh &mesh = scene.mesh();
        ASSERT_GT(mesh.faceCount(), 0) << c.text;
        EXPECT_TRUE(closed(mesh)) << c.text;
        const int edges = static_cast<int>(edgeUse(mesh).size());
        EXPECT_EQ(mesh.vertexCount() - edges + mesh.faceCount(), c.eulerCharacteristic) << c.text;
        // One wall quad per outline point (both rings for "O"), two vertices per point.
        if (c.outlinePoints > 0) {
            EXPECT_EQ(quadCount(mesh), c.outlinePoints) << c.text;
            EXPECT_EQ(mesh.vertexCount(), 2 * c.outlinePoints) << c.text;
        }
        EXPECT_EQ(quadCount(mesh) * 2, mesh.vertexCount()) << c.text;

        // Height 2 along z, depth 0.5 along y around 0 (the defaults).
        Facetry::Vec3 low;
        Facetry::Vec3 high;
        scene.text->mesh()->computeAABoundingBox(low, high);
        EXPECT_NEAR(high[2] - low[2], 2.0f, c.heightTolerance) << c.text;
        EXPECT_FLOAT_EQ(low[1], -0.25f) << c.text;
        EXPECT_FLOAT_EQ(high[1], 0.25f) << c.text;
    }
}

TEST_F(TextNodeTest, DegenerateDepthAndHeightAndSmoothingChanges)
{
    // Depth 0: both caps and the walls meet the front cap's vertices (-0 and +0 are one
    // position), so there are only the four corners of "I" and no wall.
    {
        TextScene scene;
        scene.text->paramContainer()->setStringParam(QStringLiteral("text"), QStringLiteral("I"));
        scene.text->paramContainer()->setFloatParam(QStringLiteral("text_depth"), 0.0f);
        ASSERT_TRUE(scene.connect());
        EXPECT_EQ(scene.mesh().vertexCount(), 4);
        EXPECT_EQ(quadCount(scene.mesh()), 0);
    }
    // Height 0: every point at the origin; no cap triangle survives and the walls repeat
    // vertices: no face at all, and the rebuild is reported all the same.
    {
        TextScene scene;
        scene.text->paramContainer()->setFloatParam(QStringLiteral("text_height"), 0.0f);
        ASSERT_TRUE(scene.connect());
        EXPECT_EQ(scene.mesh().faceCount(), 0);
        EXPECT_EQ(scene.counter.rebuilds, 1);
    }
    // The shape's own smoothing parameters (not in the node's container) set the mesh's angle
    // and rebuild the connected node.
    const struct
    {
        const char *name;
        bool isFloat;
        float value;
        float angle; // the shape's edge angle afterwards, in degrees
    } changes[] = {
        {"edgeSmoothingAngle", true, 30.0f, 30.0f},
        {"smoothShading", false, 0.0f, 45.0f},
    };
    for (const auto &c : changes) {
        TextScene scene;
        ASSERT_TRUE(scene.connect());
        EXPECT_EQ(scene.text->paramContainer()->getParamByName(QLatin1String(c.name)), nullptr);
        VAZevir::IParameterContainer *shapeParams
            = scene.text->LTTracer::TriangleMesh::paramContainer();
        if (c.isFloat)
            shapeParams->setFloatParam(QLatin1String(c.name), c.value);
        else
            shapeParams->setIntParam(QLatin1String(c.name), static_cast<int>(c.value));
        EXPECT_EQ(scene.counter.rebuilds, 2) << c.name;
        EXPECT_FLOAT_EQ(scene.mesh().smoothShadingAngle(), c.angle) << c.name;
    }
}

TEST_F(TextNodeTest, OverlongTextsBuildTheirFirst4096CharactersAndKeepTheWholeText)
{
    // Blanks lay out no outline: the "I" is built only when it is among the first 4096.
    const struct
    {
        int blanks;
        bool built;
    } cases[] = {
        {NodeText::MaximumBuiltLength - 1, true},
        {NodeText::MaximumBuiltLength, false},
    };
    for (const auto &c : cases) {
        warnings().clear();
        TextScene scene;
        const QString text = QString(c.blanks, QLatin1Char(' ')) + QLatin1Char('I');
        scene.text->paramContainer()->setStringParam(QStringLiteral("text"), text);
        ASSERT_TRUE(scene.connect());
        EXPECT_EQ(scene.mesh().faceCount() > 0, c.built) << c.blanks;
        EXPECT_EQ(scene.text->text(), text);
        EXPECT_EQ(warnings().size(), c.built ? 0 : 1) << c.blanks;
        // An empty mesh still ends the rebuild as usual.
        EXPECT_EQ(scene.counter.rebuilds, 1);
    }
}

TEST_F(TextNodeTest, TheFontTravelsByNameBetweenSystemsWhoseListsDiffer)
{
    const QString serif = QStringLiteral("DejaVu Serif");
    if (!TextTest::hasFamily(serif))
        GTEST_SKIP() << "DejaVu Serif is not installed";
    NodeText stored(1);
    ASSERT_EQ(stored.paramContainer()->setListParam(QStringLiteral("font"), serif), 0);
    QDomDocument document;
    QDomElement nodes = document.createElement(QStringLiteral("nodes"));
    document.appendChild(nodes);
    ASSERT_EQ(stored.storeState(document, nodes, false, false), 0);
    QDomElement element = nodes.firstChildElement();
    EXPECT_EQ(element.attribute(QStringLiteral("font_name")), serif);

    // The stored element as another system's list would give it: the id of another family.
    int sansId = -1;
    for (const VAZevir::ListItem &item : stored.fontList()) {
        if (item.name == TextTest::dejaVuSans())
            sansId = item.id;
    }
    ASSERT_GE(sansId, 0);
    const auto storedIdAs = [&element](int id) {
        for (QDomElement set = element.firstChildElement(QStringLiteral("paramset"));
             !set.isNull(); set = set.nextSiblingElement(QStringLiteral("paramset"))) {
            for (QDomElement param = set.firstChildElement(); !param.isNull();
                 param = param.nextSiblingElement()) {
                if (param.attribute(QStringLiteral("name")) == QLatin1String("font"))
                    param.setAttribute(QStringLiteral("value"), id);
            }
        }
    };
    storedIdAs(sansId);

    const struct
    {
        QString fontName;
        QString expected;
    } cases[] = {
        {serif, serif}, // found by name, whatever the id says
        {QStringLiteral("No Such Family 1234"), TextTest::dejaVuSans()}, // the stored id stays
    };
    for (const auto &c : cases) {
        element.setAttribute(QStringLiteral("font_name"), c.fontName);
        TextScene scene;
        ASSERT_EQ(scene.text->loadState(element), 0);
        EXPECT_EQ(scene.text->fontFamily(), c.expected) << qPrintable(c.fontName);
        EXPECT_EQ(scene.text->paramContainer()->getListParam(QStringLiteral("font"))->name,
            c.expected);
        // Loading does not build the mesh; the connection does.
        EXPECT_EQ(scene.counter.rebuilds, 0);
        EXPECT_EQ(scene.mesh().faceCount(), 0);
    }

    // An id past this system's list is refused by the parameter: the selection stays.
    storedIdAs(static_cast<int>(stored.fontList().size()) + 5);
    element.removeAttribute(QStringLiteral("font_name"));
    NodeText fresh(2);
    ASSERT_EQ(fresh.loadState(element), 0);
    EXPECT_EQ(fresh.font(), 0);
    EXPECT_EQ(fresh.fontFamily(), stored.fontList().front().name);
}

// Run by CTest a second time with a font configuration that names no font folder
// (data/nofonts.conf); skipped wherever the machine lists a family.
TEST(TextNodeWithoutFontsTest, NoFamilyGivesAnEmptyMeshAndAnEmptyFontName)
{
    if (!QFontDatabase().families().isEmpty())
        GTEST_SKIP() << "the machine lists font families";
    TextScene scene;
    EXPECT_TRUE(scene.text->fontList().empty());
    EXPECT_TRUE(scene.text->fontFamily().isEmpty());
    ASSERT_TRUE(scene.connect());
    EXPECT_EQ(scene.mesh().faceCount(), 0);
    EXPECT_EQ(scene.mesh().vertexCount(), 0);
    // Rebuilt all the same, as for an empty text.
    EXPECT_EQ(scene.counter.rebuilds, 1);

    QDomDocument document;
    QDomElement nodes = document.createElement(QStringLiteral("nodes"));
    document.appendChild(nodes);
    ASSERT_EQ(scene.text->storeState(document, nodes, false, false), 0);
    const QDomElement element = nodes.firstChildElement();
    EXPECT_TRUE(element.hasAttribute(QStringLiteral("font_name")));
    EXPECT_TRUE(element.attribute(QStringLiteral("font_name")).isEmpty());
}

// Every triangle of the glyphs' caps and every side of their walls becomes a face, whatever the
// font, its size and style: where the triangulation overlaps itself or outlines touch, the
// kernel would refuse a face on the shared corners; the face then gets corners of its own.
TEST_F(TextNodeTest, EveryFaceOfTheGlyphsIsBuiltForEveryFontAndSize)
{
    const struct
    {
        Layout layout;
        const char *text;
    } cases[] = {
        {{TextTest::dejaVuSans(), 24, false, false, 1.0}, "Ovaldra"},
        {{TextTest::dejaVuSans(), 8, false, false, 1.0}, "&%@8Bg"},
        {{TextTest::dejaVuSans(), 200, true, true, 0.01}, "Ovaldra"}, // the most detailed settings
        {{QStringLiteral("DejaVu Serif"), 200, false, true, 0.01}, "B&g"},
        {{QStringLiteral("DejaVu Serif"), 48, true, false, 0.5}, "&%@8Bg"},
        {{QStringLiteral("DejaVu Sans Mono"), 120, true, true, 0.05}, "Ovaldra"},
    };
    for (const auto &entry : cases) {
        const Layout &layout = entry.layout;
        const char *const text = entry.text;
        if (!TextTest::hasFamily(layout.family))
            continue;
        SCOPED_TRACE(testing::Message()
            << layout.family.toStdString() << " " << layout.pixelSize
            << (layout.bold ? " bold" : "") << (layout.italic ? " italic" : "") << " split "
            << layout.splitFactor << ": " << text);
        TextScene scene;
        VAZevir::IParameterContainer *params = scene.text->paramContainer();
        params->setListParam(QStringLiteral("font"), layout.family);
        params->setStringParam(QStringLiteral("text"), QLatin1String(text));
        params->setIntParam(QStringLiteral("font_size"), layout.pixelSize);
        params->setIntParam(QStringLiteral("bold"), layout.bold ? 1 : 0);
        params->setIntParam(QStringLiteral("italic"), layout.italic ? 1 : 0);
        params->setFloatParam(QStringLiteral("split_factor"), float(layout.splitFactor));
        KernelErrorLog errors;

        ASSERT_TRUE(scene.connect());

        const int expected = expectedFaces(QLatin1String(text), layout,
            double(params->getFloatParam(QStringLiteral("text_height"))),
            double(params->getFloatParam(QStringLiteral("text_depth"))));
        ASSERT_GT(expected, 0);
        const Facetry::Mesh &mesh = scene.mesh();
        EXPECT_EQ(mesh.faceCount(), expected);
        EXPECT_EQ(errors.text(), "");
        // The two caps face opposite ways, every triangle of a cap the same way as the
        // others (a cap the kernel refused in its own winding was once turned round).
        int outward = 0;
        int inward = 0;
        for (int f = 0; f < mesh.faceCount(); ++f) {
            const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
            if (face.vertexCount() != 3)
                continue;
            const Facetry::Vec3 a = mesh.vertex(face.v(0));
            const Facetry::Vec3 b = mesh.vertex(face.v(1));
            const Facetry::Vec3 c = mesh.vertex(face.v(2));
            const double normalY = (double(b[2]) - a[2]) * (double(c[0]) - a[0])
                - (double(b[0]) - a[0]) * (double(c[2]) - a[2]);
            ++((normalY > 0) == (a[1] > 0) ? outward : inward);
        }
        EXPECT_EQ(std::min(outward, inward), 0)
            << outward << " one way, " << inward << " the other";
    }
}
