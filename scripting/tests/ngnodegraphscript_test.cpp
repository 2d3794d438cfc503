// Node graphs in whole scripts: a handle kept past its graph stops the script, a script builds,
// renders and saves a scene of its own, and the template operations reach the host with the
// defaults a script leaves out.

#include "scriptenginefixture.h"

#include "lton_nodegraph.h"
#include "tracertypes.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <angelscript.h>

using namespace AngelScript;

namespace {

class GraphScripts : public ScriptEngineFixture
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    void expectRuns(const std::string &source)
    {
        EXPECT_EQ(run(source), asEXECUTION_FINISHED)
            << messages().join('\n').toStdString() << exception().toStdString();
        EXPECT_TRUE(failures().isEmpty()) << failures().join('\n').toStdString();
    }
};

// What the host's template functions were last called with.
QStringList g_loadCalls;
QStringList g_listCalls;
LTNodes::NodeGraph *g_loaded = nullptr;

LTNodes::NodeGraph *loadTemplate(const VEDoriro::VEDoriroCore *, bool object,
    LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
    const QString &tags, const QString &adjectives)
{
    g_loadCalls.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                           .arg(object)
                           .arg(graph ? graph->name() : QStringLiteral("null"))
                           .arg(name)
                           .arg(year)
                           .arg(style, tags, adjectives));
    return name == QLatin1String("known") ? g_loaded : nullptr;
}

QStringList listTemplates(const VEDoriro::VEDoriroCore *, bool object, const QString &category,
    const QString &subCategory, const QString &style, const QString &tags)
{
    g_listCalls.append(
        QStringLiteral("%1|%2|%3|%4|%5").arg(object).arg(category, subCategory, style, tags));
    return category == QLatin1String("trees") ? QStringList {"{oak}", "{elm}"} : QStringList();
}

} // namespace

TEST_F(GraphScripts, AHandleKeptPastItsGraphStopsTheScript)
{
    EXPECT_EQ(run(R"AS(
        void main()
        {
            NodeGraph scene;
            NodeGraph@ room = scene.addSubGraph();
            room.setName("room");
            check(scene.removeNodeGraph(room), "removed");
            check(scene.findNodeGraphByName("room") is null, "gone from the scene");
            room.name();
            check(false, "the script goes on past the lost graph");
        }
    )AS"),
        asEXECUTION_EXCEPTION);
    EXPECT_EQ(exception(), "NodeGraph no longer exists");
    EXPECT_TRUE(failures().isEmpty()) << failures().join('\n').toStdString();
}

TEST_F(GraphScripts, AScriptBuildsRendersAndSavesAScene)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fileName = folder.filePath("scene.png");
    // A white emitting sphere of radius 100 about the origin, so that every ray of the camera
    // meets its inside, seen by a camera of 8 x 5 pixels to keep the render short.
    expectRuns(R"AS(
        void main()
        {
            NodeGraph@ scene = NodeGraph();
            NodeGraph@ ball = scene.addSubGraph();
            Node@ shape = ball.addNode("geometry.shape");
            Node@ dispatcher = ball.addNode("matdispatcher");
            Node@ transform = ball.addNode("geometry.afftrans");
            Node@ material = ball.addNode("material.material");
            check(shape !is null && dispatcher !is null && transform !is null
                && material !is null, "nodes");
            check(shape.connect("out", dispatcher, "geom") == 1, "shape");
            check(dispatcher.connect("out", transform, "in") == 1, "dispatcher");
            check(material.connect("out", dispatcher, "mat1") == 1, "material");
            check(transform.setFloatGroupParam3("scale", 200, 200, 200) >= 0, "scale");
            check(material.setIntParam("emissionEnable", 1) >= 0, "emission");
            material.setColorParam("light", Rgb(255, 255, 255));
            material.setColorParam("color", Rgb(0, 0, 0));

            Tracer tracer;
            tracer.setNodeGraph(scene);
            NodeList@ cameras = scene.findNodes("aux.camera");
            check(cameras.count() == 1, "one camera");
            check(cameras.at(0).setIntParam("pixWidth", 8) >= 0, "width");
            check(cameras.at(0).setIntParam("pixHeight", 5) >= 0, "height");
            tracer.render();
            tracer.image().save(")AS"
        + fileName.toStdString() + R"AS(");
        }
    )AS");
    QImageReader reader(fileName);
    EXPECT_EQ(reader.size(), QSize(640, 400));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    // The camera's corner shows the shining sphere; the rest of the image stays empty.
    const QRgb inside = image.pixel(3, 2);
    EXPECT_EQ(qAlpha(inside), 255);
    EXPECT_GT(qRed(inside) + qGreen(inside) + qBlue(inside), 60);
    EXPECT_EQ(image.pixel(100, 100), 0u);
}

TEST_F(GraphScripts, TemplateOperationsPassTheDefaultsAScriptLeavesOut)
{
    g_loadCalls.clear();
    g_listCalls.clear();
    LTOVNodes::OVNodeGraph loaded(nullptr, nullptr);
    loaded.setName("loaded");
    g_loaded = &loaded;
    VEDoriro::LoadTemplateCallback loader(core, &loadTemplate);
    VEDoriro::GetTemplateCategoryListCallback lister(core, &listTemplates);

    expectRuns(R"AS(
        void main()
        {
            NodeGraph scene;
            scene.setName("scene");
            check(scene.loadObjectTemplate("missing") is null, "nothing loaded");
            NodeGraph@ found = scene.loadMaterialTemplate("known", 1920, "deco");
            check(found !is null && found.name() == "loaded", "the host's graph");
            StringList@ none = scene.getObjectTemplateCategoryList("rocks", "");
            check(none !is null && none.count() == 0, "an empty list");
            StringList@ trees = scene.getObjectTemplateCategoryList("trees", "leafy", "", "tall");
            check(trees.count() == 2 && trees.at(0) == "{oak}" && trees.at(1) == "{elm}",
                "the host's names in order");
        }
    )AS");
    EXPECT_EQ(g_loadCalls, (QStringList {"1|scene|missing|-1|||", "0|scene|known|1920|deco||"}));
    EXPECT_EQ(g_listCalls, (QStringList {"1|rocks|||", "1|trees|leafy||tall"}));
    g_loaded = nullptr;
}
