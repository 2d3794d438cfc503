/*
 * Renders small scenes through the script-side tracer wrapper and checks three things: which
 * tracer a graph records as its own, which pixels of the image a render writes, and who keeps the
 * image alive. Helpers build a glowing sphere around the camera, lower the render cost and size
 * the camera, and the pixel helpers then judge the result. The camera exists only once a tracer
 * has taken the graph, so setNodeGraph comes before setCameraSize, which comes before render. The
 * last test drives the same path from a script.
 */
#include "heldwrapper.h"
#include "tracerscriptfixture.h"

#include "ngimage.h"
#include "ngnodegraph.h"
#include "ngtracer.h"

#include "itracer.h"
#include "rendersettings.h"
#include "tracertypes.h"

#include "lton_graphutils.h"
#include "lton_nodegraph.h"

#include "ltn_terminal.h"

#include "ltu_color.h"
#include "ltu_params.h"

#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include <angelscript.h>

using namespace AngelScript;
using namespace VEDoriro;

namespace {

// Gives a borrowed pointer, valid only while the graph lives. The cast yields null for a null
// graph or one of another type, so a test that did not make the graph itself would have to check
// the result.
LTOVNodes::OVNodeGraph *sceneOf(NGNodeGraph *wrapper)
{
    return dynamic_cast<LTOVNodes::OVNodeGraph *>(wrapper->nodeGraph());
}

// A white emitting sphere of radius 100 about the origin: every ray of the default camera (at
// 0, -5, 2) meets its inside.
void addEmitterAround(LTOVNodes::OVNodeGraph *root)
{
    // The ASSERT macros below only leave this helper, not the test that called it, so callers wrap
    // the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    LTOVNodes::OVNodeGraph *object = root->addSubGraph(-1);
    LTOVNodes::OVNode *shape = object->addNode(QStringLiteral("geometry.shape"), -1);
    LTOVNodes::OVNode *dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
    LTOVNodes::OVNode *transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
    LTOVNodes::OVNode *material = object->addNode(QStringLiteral("material.material"), -1);
    ASSERT_TRUE(shape && dispatcher && transform && material);
    // Shape and material both feed the dispatcher, and its output goes on to the transform:
    // geometry enters at "geom", the material at "mat1". A connect result of 0 is success.
    ASSERT_EQ(shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
    ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    ASSERT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
    // The primitive is a sphere of radius 0.5.
    for (int axis = 0; axis < 3; ++axis)
        ASSERT_GE(
            transform->paramContainer()->setFloatParam(QStringLiteral("scale"), 200, axis), 0);
    VAZevir::IParameterContainer *params = material->paramContainer();
    // With a black surface colour and white light, the brightness comes from the emission, so the
    // scene needs no lamp.
    ASSERT_GE(params->setIntParam(QStringLiteral("emissionEnable"), 1), 0);
    params->setColorParam(QStringLiteral("light"), VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f));
    params->setColorParam(QStringLiteral("color"), VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f));
}

// The cheapest render the tracer offers: the preview preset without photon maps.
void useLowestQuality(NGTracer *tracer)
{
    // These settings belong to the tracer and not to the graph, so they can be made before a graph
    // is set, and each new tracer needs them again.
    VAZevir::IParameterContainer *settings = tracer->tracer()->paramContainer();
    ASSERT_GE(settings->setListParam(QStringLiteral("rendQuality"), LTTracer::Preview), 0);
    ASSERT_GE(settings->setIntParam(QStringLiteral("enablePhotonMap"), 0), 0);
    ASSERT_GE(settings->setIntParam(QStringLiteral("photonFinalGather"), 0), 0);
}

// Needs a graph that already has its camera, which in these tests means one that a tracer has
// taken. Otherwise findCamera gives null and the assertion fails. The size is stored in the graph
// and stays there for later tracers.
void setCameraSize(LTOVNodes::OVNodeGraph *root, int width, int height)
{
    LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(root);
    ASSERT_NE(camera, nullptr);
    ASSERT_GE(camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), width), 0);
    ASSERT_GE(camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), height), 0);
}

// The camera nodes of root's own sub-graphs named "Camera".
int cameraGraphs(LTOVNodes::OVNodeGraph *root)
{
    // Only direct children of root are looked at. Plain nodes drop out because toNodeGraph gives
    // null for them, and a graph that merely bears the name does not count without a camera node
    // in it.
    int count = 0;
    for (LTNodes::Node *node : root->nodeList()) {
        LTNodes::NodeGraph *graph = node->toNodeGraph();
        if (graph && graph->name() == QLatin1String("Camera")
            && LTOVNodes::GraphUtils::findCamera(graph))
            ++count;
    }
    return count;
}

// A lit pixel: opaque and clearly brighter than black. The sphere's inside shines white, so the
// margin is wide whatever the noise of the samples.
bool lit(QRgb pixel)
{
    // The sum must exceed 60: an opaque grey of 20, 20, 20 is still unlit, while 21, 20, 20 is
    // lit. An untouched, transparent pixel fails on its alpha alone.
    return qAlpha(pixel) == 255 && qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 60;
}

// Checks that the pixels in inside are lit and every other pixel is still transparent black;
// reports the first pixel of each kind that is not.
void expectLitExactly(const QImage &image, const QRect &inside)
{
    // Failures are counted and reported once at the end, since an expectation per pixel could
    // flood the log with 256000 messages for a 640 x 400 image.
    int unlit = 0;
    int touched = 0;
    QPoint firstUnlit;
    QPoint firstTouched;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The order of the operands matters: the counter goes up only for a pixel that failed,
            // and the old value 0 marks the first such pixel, whose position is kept.
            if (inside.contains(x, y) && !lit(pixel) && unlit++ == 0)
                firstUnlit = QPoint(x, y);
            if (!inside.contains(x, y) && pixel != 0 && touched++ == 0)
                firstTouched = QPoint(x, y);
        }
    }
    EXPECT_EQ(unlit, 0) << "first at " << firstUnlit.x() << "," << firstUnlit.y();
    EXPECT_EQ(touched, 0) << "first at " << firstTouched.x() << "," << firstTouched.y();
}

class ScriptTracer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
};

// Suite setup runs per fixture class, so this suite registers the tracer types itself and also
// works when it is run alone.
class TracerScript : public TracerScriptFixture
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
};

} // namespace

TEST_F(ScriptTracer, TakingAGraphNamesItRootAndGivesItOneCamera)
{
    Held<NGNodeGraph> graph(NGNodeGraph_Factory());
    LTOVNodes::OVNodeGraph *root = sceneOf(graph.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Graph");
    EXPECT_EQ(cameraGraphs(root), 0);

    Held<NGTracer> tracer(NGTracer_Factory());
    EXPECT_EQ(tracer->graph(), nullptr);
    tracer->setNodeGraph(graph.get());
    EXPECT_EQ(tracer->graph(), root);
    EXPECT_EQ(tracer->tracer()->graph(), root);
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(cameraGraphs(root), 1);
    EXPECT_EQ(root->getTracer(), static_cast<void *>(tracer->tracer()));

    // Taking it again, or by a second tracer, finds the camera that is there.
    tracer->setNodeGraph(graph.get());
    // The first tracer is still alive and still holds the graph here, so two tracers share one
    // scene and its camera. The node count of 1 further down shows that neither added anything
    // else.
    Held<NGTracer> second(NGTracer_Factory());
    second->setNodeGraph(graph.get());
    EXPECT_EQ(cameraGraphs(root), 1);
    EXPECT_EQ(root->nodeList().size(), 1);
}

TEST_F(ScriptTracer, ThePictureCoversTheCamerasPartOfTheImage)
{
    Held<NGNodeGraph> graph(NGNodeGraph_Factory());
    LTOVNodes::OVNodeGraph *root = sceneOf(graph.get());
    ASSERT_NO_FATAL_FAILURE(addEmitterAround(root));
    struct Case
    {
        int width; // 0: the new camera's size, 600 x 400
        int height;
        QRect lit;
    };
    // The image is 640 x 400, so the lit part is the overlap of camera size and image, anchored at
    // the top left. For 700 x 100 that is min(700, 640) by min(100, 400), or 640 x 100. The
    // default case must stay first: the graph is shared by the cases, and a size set by an earlier
    // one would remain in its camera.
    const Case cases[] = {
        {0, 0, QRect(0, 0, 600, 400)},
        // Larger than the image both ways: the top left 640 x 400 of the picture.
        {800, 600, QRect(0, 0, 640, 400)},
        // Wider but lower: the full width of the image, the rows below the picture untouched.
        {700, 100, QRect(0, 0, 640, 100)},
        // Narrower but higher.
        {50, 480, QRect(0, 0, 50, 400)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // A new tracer brings a new, transparent image. With a shared one, the pixels lit by the
        // 800 x 600 case would still be there and count as touched in the cases after it.
        Held<NGTracer> tracer(NGTracer_Factory());
        ASSERT_NO_FATAL_FAILURE(useLowestQuality(tracer.get()));
        tracer->setNodeGraph(graph.get());
        if (c.width > 0) {
            ASSERT_NO_FATAL_FAILURE(setCameraSize(root, c.width, c.height));
        }
        tracer->render();
        Held<NGImage> image(tracer->image());
        ASSERT_EQ(image->image()->size(), QSize(640, 400));
        EXPECT_EQ(image->image()->format(), QImage::Format_ARGB32);
        expectLitExactly(*image->image(), c.lit);
    }
}

TEST_F(ScriptTracer, WithoutALiveGraphRenderLeavesTheImage)
{
    // A colour that is neither the image's initial transparent black nor the white of the sphere,
    // so that clearing the image would show up as well as drawing into it.
    const QRgb marker = qRgba(16, 32, 48, 255);
    auto allMarked = [&](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != marker)
                    return false;
        return true;
    };
    Held<NGTracer> tracer(NGTracer_Factory());
    ASSERT_NO_FATAL_FAILURE(useLowestQuality(tracer.get()));
    Held<NGImage> image(tracer->image());
    // The handle and the tracer share one image object, so this fills the very picture that render
    // would write to.
    image->image()->fill(marker);

    // Never given a graph.
    EXPECT_EQ(tracer->render(), 0u);
    EXPECT_TRUE(allMarked(*image->image()));

    // Given one that then went.
    {
        // The factory's wrapper takes its graph with it at the end of this block. The tracer keeps
        // neither alive and must notice the loss by itself.
        Held<NGNodeGraph> graph(NGNodeGraph_Factory());
        ASSERT_NO_FATAL_FAILURE(addEmitterAround(sceneOf(graph.get())));
        tracer->setNodeGraph(graph.get());
        ASSERT_NO_FATAL_FAILURE(setCameraSize(sceneOf(graph.get()), 8, 8));
    }
    EXPECT_EQ(tracer->graph(), nullptr);
    EXPECT_EQ(tracer->tracer()->graph(), nullptr);
    EXPECT_EQ(tracer->render(), 0u);
    EXPECT_TRUE(allMarked(*image->image()));

    // Given a wrapper whose graph is gone: the tracer lets go of everything.
    Held<NGNodeGraph> next(NGNodeGraph_Factory());
    ASSERT_NO_FATAL_FAILURE(addEmitterAround(sceneOf(next.get())));
    tracer->setNodeGraph(next.get());
    {
        // Here the test owns the graph and the wrapper only refers to it, so deleting the graph
        // leaves a living wrapper with nothing behind it.
        auto *inner = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
        Held<NGNodeGraph> dead(new NGNodeGraph(inner));
        delete inner;
        tracer->setNodeGraph(dead.get());
    }
    EXPECT_EQ(tracer->graph(), nullptr);
    // Being handed the dead wrapper also ends the tie to the previous graph, although that one is
    // still alive.
    EXPECT_EQ(sceneOf(next.get())->getTracer(), nullptr);
    EXPECT_EQ(tracer->render(), 0u);
    EXPECT_TRUE(allMarked(*image->image()));

    // A live graph again renders as before.
    tracer->setNodeGraph(next.get());
    ASSERT_NO_FATAL_FAILURE(setCameraSize(sceneOf(next.get()), 8, 8));
    tracer->render();
    EXPECT_TRUE(lit(image->image()->pixel(7, 7)));
    EXPECT_EQ(image->image()->pixel(8, 8), marker);
}

TEST_F(ScriptTracer, TheImageIsOneObjectThatOutlivesItsTracer)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Held<NGNodeGraph> graph(NGNodeGraph_Factory());
    ASSERT_NO_FATAL_FAILURE(addEmitterAround(sceneOf(graph.get())));
    Held<NGTracer> tracer(NGTracer_Factory());
    ASSERT_NO_FATAL_FAILURE(useLowestQuality(tracer.get()));
    tracer->setNodeGraph(graph.get());
    ASSERT_NO_FATAL_FAILURE(setCameraSize(sceneOf(graph.get()), 16, 16));

    // Each call hands out a reference that the caller must release. Raw pointers are used here so
    // that the test controls the count itself.
    NGImage *first = tracer->image();
    NGImage *second = tracer->image();
    EXPECT_EQ(first, second);
    // The tracer's own reference and one per handle.
    EXPECT_EQ(first->refCount(), 3);
    first->release();
    second->release();
    // The tracer's reference is left, and with it the image.
    EXPECT_EQ(first->refCount(), 1);

    // Held takes over the reference from this call, making the count 2 again. Once the tracer is
    // reset, this handle's reference is the only one.
    Held<NGImage> image(tracer->image());
    EXPECT_EQ(image.get(), first);
    tracer->render();
    EXPECT_TRUE(lit(image->image()->pixel(15, 15)));
    tracer.reset();
    EXPECT_EQ(image->refCount(), 1);
    const QString fileName = folder.filePath("kept.png");
    image->save(fileName.toStdString());
    const QImage back(fileName);
    ASSERT_EQ(back.size(), QSize(640, 400));
    EXPECT_TRUE(lit(back.pixel(0, 0)));
    // A 16 x 16 camera covers the pixels 0 to 15 both ways, so this is the nearest diagonal pixel
    // outside. It reads back as 0 because PNG keeps the alpha channel.
    EXPECT_EQ(back.pixel(16, 16), 0u);
}

TEST_F(ScriptTracer, ImageTracerAndGraphGoInAnyOrder)
{
    enum Object { Image, Tracer, Graph };
    // next_permutation stops after the last sorted order, so the start must be ascending, as the
    // enum values are, for all six orders to be run.
    std::vector<int> order = {Image, Tracer, Graph};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        // Raw pointers instead of Held, because the loop below gives up each reference at its
        // place in the order. After the graph's release, root is dangling too, which is what
        // graphLives guards.
        NGNodeGraph *graph = NGNodeGraph_Factory();
        LTOVNodes::OVNodeGraph *root = sceneOf(graph);
        ASSERT_NO_FATAL_FAILURE(addEmitterAround(root));
        NGTracer *tracer = NGTracer_Factory();
        ASSERT_NO_FATAL_FAILURE(useLowestQuality(tracer));
        tracer->setNodeGraph(graph);
        ASSERT_NO_FATAL_FAILURE(setCameraSize(root, 16, 16));
        tracer->render();
        NGImage *image = tracer->image();
        bool graphLives = true;
        bool imageLives = true;
        for (int object : order) {
            if (object == Image) {
                image->release();
                imageLives = false;
            } else if (object == Tracer) {
                tracer->release();
                // The image handle still shows the picture.
                if (imageLives) {
                    EXPECT_TRUE(lit(image->image()->pixel(0, 0)));
                }
            } else {
                graph->release();
                graphLives = false;
            }
            // A change of the graph reaches its listeners: a tracer that is gone listens no
            // longer.
            if (graphLives)
                root->addSubGraph(-1);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ScriptTracer, LettingGoPutsTheGraphsEarlierTracerBack)
{
    Held<NGNodeGraph> graph(NGNodeGraph_Factory());
    Held<NGNodeGraph> other(NGNodeGraph_Factory());
    LTOVNodes::OVNodeGraph *root = sceneOf(graph.get());
    // The tracer that renders the scene for the application.
    std::unique_ptr<LTTracer::ITracer> application(LTTracer::createTracer());
    // The graph records its tracer as an untyped pointer, so the tests compare addresses.
    void *const applicationRecord = application.get();
    auto recordOf = [](NGTracer *tracer) { return static_cast<void *>(tracer->tracer()); };

    {
        SCOPED_TRACE("moving to another graph, then going");
        // This tie is kept beyond the block: the cases below expect the application's tracer to be
        // the one found underneath the script tracers.
        application->setGraph(root);
        Held<NGTracer> script(NGTracer_Factory());
        script->setNodeGraph(graph.get());
        EXPECT_EQ(root->getTracer(), recordOf(script.get()));
        script->setNodeGraph(other.get());
        EXPECT_EQ(root->getTracer(), applicationRecord);
        EXPECT_EQ(sceneOf(other.get())->getTracer(), recordOf(script.get()));
        script.reset();
        // The other graph had no tracer before, so there is none to put back and the record
        // becomes null.
        EXPECT_EQ(sceneOf(other.get())->getTracer(), nullptr);
        root->addSubGraph(-1);
        sceneOf(other.get())->addSubGraph(-1);
        // Being displaced in the graph's record did not make the application's tracer forget its
        // graph.
        EXPECT_EQ(application->graph(), root);
    }

    struct Case
    {
        const char *what;
        bool firstGoesFirst;
    };
    const Case cases[] = {
        {"two script tracers, the first going first", true},
        {"two script tracers, the second going first", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Held<NGTracer> first(NGTracer_Factory());
        Held<NGTracer> second(NGTracer_Factory());
        first->setNodeGraph(graph.get());
        second->setNodeGraph(graph.get());
        EXPECT_EQ(root->getTracer(), recordOf(second.get()));
        if (c.firstGoesFirst) {
            // The first tracer goes while it is not the current one, so the record must not
            // change. When the second then goes, it must skip the first, which no longer exists,
            // and reach the application's tracer.
            first.reset();
            EXPECT_EQ(root->getTracer(), recordOf(second.get()));
            second.reset();
        } else {
            second.reset();
            EXPECT_EQ(root->getTracer(), recordOf(first.get()));
            first.reset();
        }
        EXPECT_EQ(root->getTracer(), applicationRecord);
        root->addSubGraph(-1);
    }

    {
        SCOPED_TRACE("the application taking the graph back first");
        Held<NGTracer> script(NGTracer_Factory());
        script->setNodeGraph(graph.get());
        // The script tracer is now no longer the current one, so its going must leave the record
        // alone instead of restoring what it found when it took the graph.
        application->setGraph(root);
        EXPECT_EQ(root->getTracer(), applicationRecord);
        script.reset();
        EXPECT_EQ(root->getTracer(), applicationRecord);
        EXPECT_EQ(application->graph(), root);
        root->addSubGraph(-1);
    }
    application->setGraph(nullptr);
}

TEST_F(TracerScript, AScriptRendersAndSavesTheTracersImage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string fileName = folder.filePath("render.png").toStdString();
    // The path is pasted into a script string literal. Qt writes paths with forward slashes, so no
    // backslash in it can be read as an escape. The scene holds no object, which is enough because
    // only the format and size of the saved file are checked.
    const std::string script = "void main() {\n"
                               "  NodeGraph@ g = NodeGraph();\n"
                               "  Tracer@ t = Tracer();\n"
                               "  t.setNodeGraph(g);\n"
                               "  uint ms = t.render();\n"
                               "  t.image().save(\""
        + fileName
        + "\");\n"
          "  Image@ a = t.image();\n"
          "  Image@ b = t.image();\n"
          "  check(a is b, \"one image\");\n"
          "}\n";
    EXPECT_EQ(run(script), asEXECUTION_FINISHED)
        << messages().join('\n').toStdString() << exception().toStdString();
    EXPECT_TRUE(failures().isEmpty()) << failures().join('\n').toStdString();
    QImageReader reader(QString::fromStdString(fileName));
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(640, 400));
}
