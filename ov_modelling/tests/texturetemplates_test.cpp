// The starter library's "bricks" and "road" materials: what they are made of once loaded, and a
// render of each on a flat box (kept as textures_bricks_road.png when OVALDRA_SCREENSHOT_DIR names
// a folder).

#include "proceduraltestsupport.h"

#include "lton_pattern.h"
#include "lton_road.h"

#include "mcpathtracer.h"
#include "pinhole.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"
#include "ltu_params_base.h"
#include "ltu_vector.h"
#include "ltu_xmlcheck.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <set>
#include <vector>

using ProceduralTest::ProceduralNodes;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

using TextureTemplatesTest = ProceduralNodes;

// Both paths begin with a slash because the TemplateScene constructor appends them directly to
// OVALDRA_LIBRARY_DIR.
const char BricksFile[] = "/templates/materials_v2/{3f1b7a52-6c0e-4d8a-9b21-5e7d2c4a8f13}";
const char RoadFile[] = "/templates/materials_v2/{8d4e2f61-1a3b-4c7d-a5e9-0b6f3c2d1e74}";

// A material template loaded into a root, with a flat box of the given size under it: box ->
// dispatcher "geom", the template's material -> dispatcher "mat1", dispatcher -> transform.
struct TemplateScene
{
    // ASSERT_* returns from the enclosing function and cannot be used in a constructor, so
    // failures here are recorded with EXPECT and followed by an early return. Object or material
    // may therefore still be null afterwards, and a test has to check what it needs before using
    // it.
    explicit TemplateScene(const char *file, float sx, float sy)
    {
        QFile input(QStringLiteral(OVALDRA_LIBRARY_DIR) + QLatin1String(file));
        EXPECT_TRUE(input.open(QIODevice::ReadOnly));
        QDomDocument document;
        EXPECT_TRUE(VAZevir::readOutsideXml(document, input.readAll(), input.fileName()));
        EXPECT_EQ(root.load(document.documentElement(), false, LTNodes::LoadAllConnections, nullptr,
                      nullptr),
            0);
        // The template's own graph is expected as node 0 of the root. If that node is absent or of
        // another type, the cast gives null and the scene stays without an object.
        object = dynamic_cast<LTOVNodes::OVNodeGraph *>(root.LTNodes::NodeGraph::node(0));
        if (!object)
            return;
        // The material is recognised by its descriptor path, not by its position in the graph. The
        // loop has no break, so with several matches the last one is kept.
        for (int i = 0; i < object->numNodes(); ++i) {
            auto *node = dynamic_cast<LTOVNodes::OVNode *>(object->LTNodes::NodeGraph::node(i));
            if (node && node->descriptor()
                && node->descriptor()->path == QLatin1String("material.material"))
                material = node;
        }
        if (!material)
            return;
        LTOVNodes::OVNode *box = object->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_TRUE(box && dispatcher && transform);
        if (!box || !dispatcher || !transform)
            return;
        box->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2);
        // Components 0 and 1 take the requested size, while component 2 is fixed at 0.1 to keep
        // the box thin along z, the axis the camera looks down.
        transform->paramContainer()->setFloatParam(QStringLiteral("scale"), sx, 0);
        transform->paramContainer()->setFloatParam(QStringLiteral("scale"), sy, 1);
        transform->paramContainer()->setFloatParam(QStringLiteral("scale"), 0.1f, 2);
        EXPECT_EQ(box->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    }

    // Returns the first node of type T in the template's graph, or null when there is none or the
    // template did not load.
    template<typename T>
    T *find() const
    {
        QList<T *> found;
        if (object)
            object->findNodesWithType(found);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The source linked to the material's input, as a node.
    const LTNodes::Node *linkedTo(const char *input) const
    {
        // Exactly one connection is required: a missing material, a missing terminal, an
        // unconnected input and an input with several links all give null, so a comparison with
        // the expected node fails without a dereference.
        const LTNodes::Terminal *terminal
            = material ? material->getTerminal(QLatin1String(input)) : nullptr;
        return terminal && terminal->numConnections() == 1 ? terminal->connectedToHost(0) : nullptr;
    }

    // The scene seen from above by the tracer, one sample per pixel.
    QImage render(int size)
    {
        LTTracer::MCPathTracer tracer;
        tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 1);
        tracer.setGraph(&root);
        LTTracer::PinholeCamera camera;
        // The eye sits on the z axis at 12 and looks at the origin, so the x-y face of the box is
        // seen head on. The up vector is y because it must not be parallel to the viewing
        // direction.
        camera.setUp(size, size, Point(0.0f, 0.0f, 12.0f), Point(0.0f, 0.0f, 0.0f),
            Vector(0.0f, 1.0f, 0.0f), 60.0f, true, nullptr);
        QImage image(size, size, QImage::Format_ARGB32);
        // A QImage created by size has uninitialised pixels, so the fill gives any pixel the
        // tracer leaves untouched a defined colour.
        image.fill(Qt::black);
        // Format_ARGB32 stores 0xAARRGGBB words, which on a little-endian machine lie in memory as
        // B, G, R, A, matching Bgra32.
        EXPECT_EQ(tracer.trace(image.bits(), LTTracer::Bgra32, image.bytesPerLine(),
                      LTTracer::RenderQuality(-1), &camera),
            0);
        // The tracer only borrows root, which outlives it, so the graph is detached before the
        // tracer is destroyed.
        tracer.setGraph(nullptr);
        return image;
    }

    // The graph is held by value, while object and material point to nodes found inside it, so
    // they must not be used after the scene is gone.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = nullptr;
    LTOVNodes::OVNode *material = nullptr;
};

// Alpha is forced to opaque before counting, so 0x00112233 and 0xff112233 are one colour. An image
// left entirely at the black fill counts as 1.
int distinctColours(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) | 0xff000000u);
    return int(colours.size());
}

} // namespace

TEST_F(TextureTemplatesTest, TheBricksMaterialIsABricksPatternOnColourAndBump)
{
    TemplateScene scene(BricksFile, 8.0f, 8.0f);
    auto *pattern = scene.find<LTOVNodes::NodePattern>();
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(scene.linkedTo("color"), pattern);
    EXPECT_EQ(scene.linkedTo("bumps"), pattern);
    // Both inputs lead to the same node, so the output terminal's name is what tells the colour
    // link from the groove link.
    EXPECT_EQ(scene.material->getTerminal(QStringLiteral("color"))->connectedTo(0)->name(),
        QStringLiteral("color"));
    EXPECT_EQ(scene.material->getTerminal(QStringLiteral("bumps"))->connectedTo(0)->name(),
        QStringLiteral("groove"));
    // The preset of "Bricks", as stored.
    const VAZevir::IParameterContainer *params = pattern->paramContainer();
    EXPECT_FLOAT_EQ(params->getFloatParam(QStringLiteral("hPeriod")), 0.26f);
    EXPECT_FLOAT_EQ(params->getFloatParam(QStringLiteral("vPeriod")), 0.075f);
    EXPECT_EQ(params->getIntParam(QStringLiteral("seamWidth")), 50);
    EXPECT_FLOAT_EQ(params->getFloatParam(QStringLiteral("hPeriodVar")), 0.0f);
    // Rows shift by half a brick: u 0.14 is in column 1 of row 1 (0.14 + 0.13 over 0.26).
    float u = 0.14f;
    // v 0.11 over 0.075 is 1.47, hence row 1. Without the row shift, u would give 0.14 / 0.26 =
    // 0.54 and column 0, so this point detects a lost shift.
    float v = 0.11f;
    EXPECT_EQ(pattern->selectIdx(u, v), 1024 + 1 + 256);
}

TEST_F(TextureTemplatesTest, TheRoadMaterialIsTheDefaultRoadOnColour)
{
    TemplateScene scene(RoadFile, 8.0f, 8.0f);
    auto *road = scene.find<LTOVNodes::NodeRoad>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(scene.linkedTo("color"), road);
    // The count is asserted, not merely expected, because the next check indexes the first point.
    ASSERT_EQ(road->controlPoints().size(), 4);
    EXPECT_FLOAT_EQ(road->controlPoints()[0][0], -50.0f);
    EXPECT_FLOAT_EQ(road->laneWidth(), 3.0f);
}

TEST_F(TextureTemplatesTest, RendersOfBothMaterials)
{
    const int size = 96;
    TemplateScene bricks(BricksFile, 8.0f, 8.0f);
    // Without a material the constructor returns before building the box, so there would be
    // nothing meaningful to render.
    ASSERT_TRUE(bricks.material);
    const QImage bricksImage = bricks.render(size);
    TemplateScene road(RoadFile, 8.0f, 8.0f);
    ASSERT_TRUE(road.material);
    const QImage roadImage = road.render(size);
    // Bricks and seams under light: more than a handful of colours.
    EXPECT_GT(distinctColours(bricksImage), 4);
    // More than one colour means that something other than the uniform black fill was drawn.
    EXPECT_GT(distinctColours(roadImage), 1);

    // An unset and an empty variable both read as an empty string. The test then ends here, with
    // the colour checks already made.
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        return;
    // The sheet is 192 x 96: bricks in columns 0 to 95, road in 96 to 191.
    QImage both(2 * size, size, QImage::Format_ARGB32);
    QPainter painter(&both);
    painter.drawImage(0, 0, bricksImage);
    painter.drawImage(size, 0, roadImage);
    // Painting is ended explicitly so that the image is complete and no longer in use by the
    // painter when it is saved.
    painter.end();
    // QImage::save does not create directories, so a target folder that does not exist makes this
    // check fail.
    EXPECT_TRUE(both.save(QDir(target).filePath(QStringLiteral("textures_bricks_road.png"))));
}
