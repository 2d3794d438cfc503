// The material dispatcher's viewport drawer: the shared per-node texture it builds from the
// dispatcher's UV texture (size by probe, filtering setting, image size), binds, shares between
// views and rebuilds after a change; the node-graph drawer drawing a textured object through it;
// and the shaded drawing of the shape below the dispatcher following its material's colour. Runs
// on a real OpenGL context.

#include "uvtexturetestnodes.h"

#include "gltestsupport.h"

#include "basegeometricdrawer.h"
#include "materialdispatcher.h"
#include "materialdispatcherdrawer.h"
#include "nodematerial.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodegraphdrawer.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

#include "ltu_color.h"

#include "FacetryBufferObject.h"
#include "FacetryMeshDrawObject.h"
#include "FacetryVBOPack.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using LTTracer::BaseGeometricDrawer;
using LTTracer::MaterialDispatcherDrawer;
using LTTracer::NodeMaterial;
using LTTracer::NodeMaterialDispatcher;
using Shared = LTTracer::MaterialDispatcherDrawer::MaterialShared;
using UvTextureTest::FaceSpec;
using UvTextureTest::FunctionSource;
using UvTextureTest::MeshNode;
using VAZevir::Color;
using Vec3 = Facetry::Vec3;

namespace {

const char TexFilterKey[] = "OpenGL::TexFilter";

// A drawer whose probe takes the time the test says.
class TimedDrawer : public MaterialDispatcherDrawer
{
public:
    TimedDrawer(LTOVNodes::OVNode *node, qint64 probeTime)
        : MaterialDispatcherDrawer(nullptr, node, nullptr)
        , probeTime(probeTime)
    {
        init();
    }

    qint64 probeTime;

protected:
    qint64 probeMilliseconds(const QElapsedTimer &) const override { return probeTime; }
};

// A quad over (0, 0)..(2, 2) with UVs over the unit square, on the given UV texture.
FaceSpec quad(int textureId)
{
    return {{Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 2, 0), Vec3(0, 2, 0)},
        {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)}, textureId, 0};
}

struct TextureState
{
    int width = 0;
    int height = 0;
    int minFilter = 0;
    int magFilter = 0;
    int wrapS = 0;
    int wrapT = 0;
};

// A dispatcher in an object graph under a root, with a material, a mesh and a texture source,
// and a transformation path record naming the mesh's shape and the dispatcher. The application
// settings live in a folder of the test's own.
class DispatcherDrawerTest : public GlTest::GlFixture
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        static QTemporaryDir settingsFolder;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tracer_uvtexture_tests"));
    }

    void SetUp() override
    {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSettings().remove(QLatin1String(TexFilterKey));
        graph = root->addSubGraph(-1);
        dispatcher = new NodeMaterialDispatcher(0);
        graph->addNode(dispatcher, -1);
        material = new NodeMaterial(0);
        graph->addNode(material, -1);
        link(material, QStringLiteral("mat1"));
        source = new FunctionSource(Color(0.0f, 1.0f, 0.0f, 1.0f), 1.0f);
        graph->addNode(source, -1);
        link(source, QStringLiteral("tex1"));
        link(source, QStringLiteral("alpha1"));
    }

    void TearDown() override
    {
        // Textures go while the context is current.
        drawers.clear();
        graphDrawer.reset();
        root.reset();
        QSettings().remove(QLatin1String(TexFilterKey));
        GlFixture::TearDown();
    }

    void link(LTNodes::Node *node, const QString &terminal)
    {
        ASSERT_EQ(
            node->getTerminal(QStringLiteral("out"))->connect(dispatcher->getTerminal(terminal)), 0)
            << qPrintable(terminal);
    }

    // Links a mesh of the given faces to "geom" and points the path record at it.
    void setMesh(const std::vector<FaceSpec> &faces)
    {
        meshNode = new MeshNode(UvTextureTest::makeMesh(faces));
        graph->addNode(meshNode, -1);
        link(meshNode, QStringLiteral("geom"));
        path.shape = meshNode->shape();
        path.materialProvider = static_cast<LTTracer::MaterialProvider *>(*dispatcher);
        ref.path = &path;
    }

    MaterialDispatcherDrawer *makeDrawer(qint64 probeTime = 0)
    {
        drawers.emplace_back(new TimedDrawer(dispatcher, probeTime));
        return drawers.back().get();
    }

    static TextureState boundTexture()
    {
        TextureState s;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &s.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &s.height);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &s.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &s.magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s.wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &s.wrapT);
        return s;
    }

    static GLuint boundTextureName() { return boundBuffer(GL_TEXTURE_BINDING_2D); }

    // The texels of the bound texture, RGBA bytes.
    static std::vector<unsigned char> texels(const TextureState &s)
    {
        std::vector<unsigned char> bytes(std::size_t(s.width) * std::size_t(s.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    std::unique_ptr<LTOVNodes::OVNodeGraph> root {new LTOVNodes::OVNodeGraph(nullptr, nullptr)};
    LTOVNodes::OVNodeGraph *graph = nullptr;
    NodeMaterialDispatcher *dispatcher = nullptr;
    NodeMaterial *material = nullptr;
    FunctionSource *source = nullptr;
    MeshNode *meshNode = nullptr;
    LTOVNodes::TransformPath path;
    LTOVNodes::TransPathRef ref;
    std::vector<std::unique_ptr<MaterialDispatcherDrawer>> drawers;
    std::unique_ptr<LTOVNodes::IDrawer> graphDrawer;
};

// Size and filtering of the texture of a mesh: slots of 256 x 256 (one per UV texture, plus one
// for untextured faces) when the probe at one eighth per side (32 x 32 per slot) takes under
// 15 ms, else the probe's size; nearest filtering when "OpenGL::TexFilter" is false.
TEST_F(DispatcherDrawerTest, TextureSizeFollowsTheProbeAndFilterSetting)
{
    struct Case
    {
        const char *what;
        int uvTextures;
        const char *filterSetting; // null: no key
        qint64 probeTime;
        int width;
        int height;
        int filter;
    } cases[] = {
        {"fast probe", 1, nullptr, 14, 512, 256, GL_LINEAR},
        {"slow probe", 1, nullptr, 15, 64, 32, GL_LINEAR},
        {"filter setting true", 1, "true", 0, 512, 256, GL_LINEAR},
        // Two UV textures: three slots, so no image size even without filtering.
        {"nearest, two UV textures", 2, "false", 0, 768, 256, GL_NEAREST},
        {"nearest, two UV textures, slow probe", 2, "false", 20, 96, 32, GL_NEAREST},
        // One UV texture but no image node on "tex1": the probed size.
        {"nearest without image", 1, "false", 0, 512, 256, GL_NEAREST},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.filterSetting)
            QSettings().setValue(QLatin1String(TexFilterKey), QString::fromLatin1(c.filterSetting));
        else
            QSettings().remove(QLatin1String(TexFilterKey));
        if (meshNode) {
            graph->removeNode(meshNode);
            meshNode = nullptr;
        }
        std::vector<FaceSpec> faces;
        for (int t = 0; t < c.uvTextures; ++t)
            faces.push_back(quad(t));
        setMesh(faces);
        drawers.clear();
        MaterialDispatcherDrawer *drawer = makeDrawer(c.probeTime);
        glBindTexture(GL_TEXTURE_2D, 0);
        drawer->draw(&ref);
        ASSERT_TRUE(drawer->sharedData()->textureValid);
        ASSERT_NE(drawer->sharedData()->textureName, 0u);
        EXPECT_EQ(boundTextureName(), drawer->sharedData()->textureName);
        const TextureState s = boundTexture();
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.minFilter, c.filter);
        EXPECT_EQ(s.magFilter, c.filter);
        EXPECT_EQ(s.wrapS, GL_MIRRORED_REPEAT);
        EXPECT_EQ(s.wrapT, GL_MIRRORED_REPEAT);
    }
}

// The uploaded texels are the dispatcher's UV texture: slot 0 transparent black, slot 1 the
// colour of "tex1" (green, alpha 1).
TEST_F(DispatcherDrawerTest, UploadsTheUvTexture)
{
    setMesh({quad(0)});
    MaterialDispatcherDrawer *drawer = makeDrawer(100);
    drawer->draw(&ref);
    const TextureState s = boundTexture();
    ASSERT_EQ(s.width, 64);
    ASSERT_EQ(s.height, 32);
    const std::vector<unsigned char> bytes = texels(s);
    for (int y = 0; y < 32; y += 31) {
        for (int x : {0, 31, 32, 63}) {
            const std::size_t i = (std::size_t(y) * 64 + std::size_t(x)) * 4;
            const std::vector<int> texel = {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
            const std::vector<int> expected
                = x < 32 ? std::vector<int> {0, 0, 0, 0} : std::vector<int> {0, 255, 0, 255};
            EXPECT_EQ(texel, expected) << x << ", " << y;
        }
    }
}

// With "OpenGL::TexFilter" false, one UV texture and an image node on "tex1", the texture has
// the image's size per slot, without a probe: one sampling pass of the image's size.
TEST_F(DispatcherDrawerTest, SingleImageTextureKeepsItsPixelSize)
{
    QSettings().setValue(QLatin1String(TexFilterKey), false);
    setMesh({quad(0)});
    auto *image = new UvTextureTest::ImageNode(QImage(6, 4, QImage::Format_ARGB32));
    graph->addNode(image, -1);
    link(image, QStringLiteral("tex1"));
    // The colour comes from the image node now, which offers no source: the slot stays empty.
    MaterialDispatcherDrawer *drawer = makeDrawer(0);
    drawer->draw(&ref);
    const TextureState s = boundTexture();
    EXPECT_EQ(s.width, 12);
    EXPECT_EQ(s.height, 4);
    EXPECT_EQ(s.minFilter, GL_NEAREST);

    // An empty picture gives no size, and neither does one whose two slots would exceed the
    // largest texture OpenGL takes: the probed size is used.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    for (const QImage &picture : {QImage(), QImage(largest / 2 + 1, 1, QImage::Format_ARGB32)}) {
        image->picture = picture;
        drawer->sharedData()->textureValid = false;
        drawer->draw(&ref);
        EXPECT_EQ(boundTexture().width, 512) << picture.width();
        EXPECT_EQ(boundTexture().height, 256) << picture.width();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// A path without a shape or a material provider binds nothing and leaves the state alone.
TEST_F(DispatcherDrawerTest, PathWithoutShapeOrProviderBindsNothing)
{
    setMesh({quad(0)});
    MaterialDispatcherDrawer *drawer = makeDrawer();
    LTOVNodes::TransformPath withoutProvider = path;
    withoutProvider.materialProvider = nullptr;
    LTOVNodes::TransformPath withoutShape = path;
    withoutShape.shape = nullptr;
    for (const LTOVNodes::TransformPath *p : {&withoutProvider, &withoutShape}) {
        LTOVNodes::TransPathRef r;
        r.path = p;
        glBindTexture(GL_TEXTURE_2D, 0);
        drawer->draw(&r);
        EXPECT_EQ(boundTextureName(), 0u);
        EXPECT_FALSE(drawer->sharedData()->textureValid);
        EXPECT_EQ(drawer->sharedData()->textureName, 0u);
    }
    drawer->draw(nullptr);
    EXPECT_EQ(boundTextureName(), 0u);
    EXPECT_EQ(source->colourSamples.load(), 0);
}

// Two views of one node share one texture: the second draws it without sampling again; a second
// draw of the same view only binds.
TEST_F(DispatcherDrawerTest, ViewsOfOneNodeShareTheTexture)
{
    setMesh({quad(0)});
    MaterialDispatcherDrawer *first = makeDrawer(100);
    MaterialDispatcherDrawer *second = makeDrawer(100);
    ASSERT_EQ(first->sharedData(), second->sharedData());
    first->draw(&ref);
    const GLuint name = first->sharedData()->textureName;
    const int samples = source->colourSamples.load();
    EXPECT_GT(samples, 0);

    glBindTexture(GL_TEXTURE_2D, 0);
    second->draw(&ref);
    EXPECT_EQ(boundTextureName(), name);
    glBindTexture(GL_TEXTURE_2D, 0);
    first->draw(&ref);
    EXPECT_EQ(boundTextureName(), name);
    EXPECT_EQ(source->colourSamples.load(), samples);

    // Destroying one view deletes the shared texture; the other builds a new one.
    drawers.erase(drawers.begin());
    EXPECT_FALSE(second->sharedData()->textureValid);
    EXPECT_EQ(second->sharedData()->textureName, 0u);
    EXPECT_FALSE(glIsTexture(name));
    second->draw(&ref);
    EXPECT_TRUE(second->sharedData()->textureValid);
    EXPECT_TRUE(glIsTexture(second->sharedData()->textureName));
    EXPECT_GT(source->colourSamples.load(), samples);
}

// Any event from the dispatcher or from its material makes the next draw rebuild the texture,
// and so does a painted texture of the dispatcher (textureUpdated).
TEST_F(DispatcherDrawerTest, ChangesOfDispatcherOrMaterialRebuildTheTexture)
{
    setMesh({quad(0)});
    MaterialDispatcherDrawer *drawer = makeDrawer(100);
    struct Case
    {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"dispatcher parameter",
            [&]() { dispatcher->paramContainer()->setIntParam(QStringLiteral("enableTrans"), 1); }},
        {"material edited",
            [&]() { material->sendNotification(LTNodes::NodeSubscriber::ValuesChanged); }},
        {"painted texture", [&]() { dispatcher->textureUpdated(nullptr); }},
        {"new link on the dispatcher",
            [&]() {
                auto *other = new FunctionSource(Color(1, 0, 0, 1), 1.0f);
                graph->addNode(other, -1);
                link(other, QStringLiteral("tex2"));
            }},
    };
    for (const Case &c : cases) {
        drawer->draw(&ref);
        ASSERT_TRUE(drawer->sharedData()->textureValid) << c.what;
        const int samples = source->colourSamples.load();
        c.change();
        EXPECT_FALSE(drawer->sharedData()->textureValid) << c.what;
        drawer->draw(&ref);
        EXPECT_TRUE(drawer->sharedData()->textureValid) << c.what;
        EXPECT_GT(source->colourSamples.load(), samples) << c.what;
    }

    // Once the dispatcher has left its graph (that event still counts), its events no longer
    // reach the texture.
    drawer->notify(dispatcher, LTNodes::NodeSubscriber::NodeRemoved);
    EXPECT_FALSE(drawer->sharedData()->textureValid);
    drawer->draw(&ref);
    drawer->notify(dispatcher, LTNodes::NodeSubscriber::ContentChanged);
    EXPECT_TRUE(drawer->sharedData()->textureValid);
    // A painted texture of the dispatcher marks the node's texture stale itself, heard or not.
    dispatcher->textureUpdated(nullptr);
    EXPECT_FALSE(drawer->sharedData()->textureValid);
}

// The drawer follows the material node on the dispatcher's lowest linked material input.
TEST_F(DispatcherDrawerTest, MaterialFollowsTheFirstMaterialInput)
{
    setMesh({quad(0)});
    MaterialDispatcherDrawer *drawer = makeDrawer(100);
    EXPECT_EQ(drawer->material(), material);

    auto *other = new NodeMaterial(0);
    graph->addNode(other, -1);
    link(other, QStringLiteral("mat1"));
    EXPECT_EQ(drawer->material(), other);
    // Events of the old material no longer reach the drawer; the new one's do.
    drawer->draw(&ref);
    material->sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    EXPECT_TRUE(drawer->sharedData()->textureValid);
    other->sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    EXPECT_FALSE(drawer->sharedData()->textureValid);

    // Removing the material forgets it.
    graph->removeNode(other);
    EXPECT_EQ(drawer->material(), nullptr);
}

// A node between the material and "mat1" (taking and passing on material links, flag 16) is
// looked through: the drawer follows the nearest material node above it.
TEST_F(DispatcherDrawerTest, MaterialIsFoundAboveANodeBetween)
{
    struct Relay : public LTOVNodes::OVNode
    {
        Relay()
            : LTNodes::NodePublisher(this)
            , LTNodes::Node(0, QStringLiteral("relay"), nullptr)
            , LTOVNodes::OVNode(0, QStringLiteral("relay"), nullptr)
            , container(this, QStringLiteral("test.relay"), QString())
        {
            addTerminal(QStringLiteral("in"), 16, 0, VAZevir::HelpItem());
            addTerminal(QStringLiteral("out"), 0, 16, VAZevir::HelpItem());
        }
        VAZevir::IParameterContainer *paramContainer() override { return &container; }
        const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
        void *objectPtr() override { return this; }
        const LTOVNodes::OVNodeDescriptor *descriptor() const override
        {
            return &UvTextureTest::sourceType();
        }
        LTNodes::NodeParameterContainer container;
    };
    setMesh({quad(0)});
    auto *above = new NodeMaterial(0);
    graph->addNode(above, -1);
    auto *relay = new Relay;
    graph->addNode(relay, -1);
    ASSERT_EQ(above->getTerminal(QStringLiteral("out"))
                  ->connect(relay->getTerminal(QStringLiteral("in"))),
        0);
    MaterialDispatcherDrawer *drawer = makeDrawer(100);
    link(relay, QStringLiteral("mat1"));
    EXPECT_EQ(drawer->material(), above);
}

// A dispatcher that goes while its drawer lives deletes the shared state with its scene-node
// part; neither the events of its last moments nor later draws may reach that state (the
// sanitizer checks). Removed from its graph, and deleted outright while still linked.
TEST_F(DispatcherDrawerTest, DispatcherDeletedBeforeItsDrawer)
{
    setMesh({quad(0)});
    MaterialDispatcherDrawer *drawer = makeDrawer(100);
    drawer->draw(&ref);
    graph->removeNode(dispatcher);
    dispatcher = nullptr;
    EXPECT_EQ(drawer->sharedData(), nullptr);
    drawer->draw(&ref);
    drawers.clear();

    UvTextureTest::PointMaterial linked(Color(1, 0, 0, 1));
    auto *lone = new NodeMaterialDispatcher(0);
    ASSERT_EQ(linked.getTerminal(QStringLiteral("out"))
                  ->connect(lone->getTerminal(QStringLiteral("mat1"))),
        0);
    drawers.emplace_back(new TimedDrawer(lone, 100));
    drawer = drawers.back().get();
    LTOVNodes::TransformPath lonePath = path;
    lonePath.materialProvider = static_cast<LTTracer::MaterialProvider *>(*lone);
    LTOVNodes::TransPathRef loneRef;
    loneRef.path = &lonePath;
    drawer->draw(&loneRef);
    EXPECT_TRUE(drawer->sharedData()->textureValid);
    delete lone;
    EXPECT_EQ(drawer->sharedData(), nullptr);
    drawers.clear();
}

TEST_F(DispatcherDrawerTest, ModesAreAllOnAndFixed)
{
    MaterialDispatcherDrawer *drawer = makeDrawer();
    for (int mode = 0; mode < LTOVNodes::IDrawer::ModeCount; ++mode) {
        drawer->setMode(LTOVNodes::IDrawer::Mode(mode), false);
        EXPECT_TRUE(drawer->getMode(LTOVNodes::IDrawer::Mode(mode))) << mode;
    }
}

// The node-graph drawer of the scene creates the dispatcher's drawer through the registered
// type and, in textured mode, draws the object with the dispatcher's texture: the quad over
// (0, 0)..(2, 2) shows the green of "tex1" at its centre (pixel 48, 48).
TEST_F(DispatcherDrawerTest, SceneDrawerDrawsTheObjectTextured)
{
    QSettings().setValue(QLatin1String(TexFilterKey), false);
    setMesh({quad(0)});
    material->paramContainer()->setColorParam(QStringLiteral("color"), Color(1, 1, 1, 1));
    graphDrawer.reset(LTOVNodes::NodeGraphDrawer::create(nullptr, root.get(), nullptr));
    graphDrawer->setMode(LTOVNodes::IDrawer::ModeSmooth, true);

    graphDrawer->setMode(LTOVNodes::IDrawer::ModeTextured, false);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    graphDrawer->draw(false, nullptr, false);
    const std::vector<int> plain = pixel(48, 48);

    graphDrawer->setMode(LTOVNodes::IDrawer::ModeTextured, true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    graphDrawer->draw(false, nullptr, false);
    const std::vector<int> textured = pixel(48, 48);

    EXPECT_NE(plain, textured);
    EXPECT_EQ(textured[0], 0);
    EXPECT_GT(textured[1], 200);
    EXPECT_EQ(textured[2], 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    auto *shared = dynamic_cast<Shared *>(dispatcher->sharedDrawerData());
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->textureValid);
}

// Textured, the texture lies over the shaded surface by its alpha: an opaque texel shows the
// texture's colour; a transparent one, and a face without a texture (its slot is never filled),
// show the surface in the material's colour (white) instead of vanishing or turning black.
TEST_F(DispatcherDrawerTest, TransparentTexelsShowTheSurfaceBelow)
{
    struct Case
    {
        const char *name;
        int textureId;
        float alpha;
        bool showsTexture;
    };
    const Case cases[] = {
        {"opaque texel", 0, 1.0f, true},
        {"transparent texel", 0, 0.0f, false},
        {"face without a texture", -1, 1.0f, false},
    };
    QSettings().setValue(QLatin1String(TexFilterKey), false);
    material->paramContainer()->setColorParam(QStringLiteral("color"), Color(1, 1, 1, 1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (meshNode)
            graph->removeNode(meshNode);
        setMesh({quad(c.textureId)});
        const float alpha = c.alpha;
        source->alphaAt = [alpha](float, float) { return alpha; };
        graphDrawer.reset(LTOVNodes::NodeGraphDrawer::create(nullptr, root.get(), nullptr));
        graphDrawer->setMode(LTOVNodes::IDrawer::ModeSmooth, true);
        graphDrawer->setMode(LTOVNodes::IDrawer::ModeTextured, true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        graphDrawer->draw(false, nullptr, false);
        const std::vector<int> shown = pixel(48, 48);
        ASSERT_EQ(shown.size(), 4u);
        if (c.showsTexture) {
            EXPECT_LT(shown[0], 50);
            EXPECT_GT(shown[1], 200);
            EXPECT_LT(shown[2], 50);
        } else {
            EXPECT_GT(shown[0], 200);
            EXPECT_GT(shown[1], 200);
            EXPECT_GT(shown[2], 200);
        }
        // The drawing leaves the texture environment as it found it.
        GLint environment = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
        EXPECT_EQ(environment, GL_MODULATE);
    }
}

// The colour floats (red, green, blue per buffer vertex) of a draw object.
std::vector<float> colourFloats(const Facetry::SharedPointer<Facetry::MeshDrawObject> &object)
{
    if (!object)
        return {};
    unsigned type = 0;
    unsigned stride = 0;
    const Facetry::SharedPointer<Facetry::BufferObject> buffer
        = object->drawDataBuffer()->getColorVBO(type, stride);
    if (!buffer)
        return {};
    std::vector<float> values(std::size_t(buffer->getDataSize()) / sizeof(float));
    buffer->getData(buffer->getDataSize(), values.data(), 0);
    Facetry::BufferObject::unbind(GL_ARRAY_BUFFER);
    return values;
}

// The state of a parameter as an element "parameter" of its own document, as the adjectives of
// the text-to-scene parser keep the values they apply.
QDomElement parameterState(QDomDocument &document, const VAZevir::Parameter *parameter)
{
    QDomElement element = document.createElement(QStringLiteral("parameter"));
    document.appendChild(element);
    parameter->store(element, document);
    return element;
}

// The shaded drawing of the mesh below the dispatcher colours its faces with the material on
// "mat1". Whichever way that colour changes, the drawer of the mesh rebuilds its buffers at its
// next draw with the new colour: the change reaches the dispatcher from upstream, and the
// dispatcher tells its drawers.
TEST_F(DispatcherDrawerTest, ShadedDrawingFollowsTheMaterialsColour)
{
    setMesh({quad(0)});
    meshNode->transPathRefs().append(ref);
    VAZevir::IParameterContainer *settings = material->paramContainer();
    VAZevir::Parameter *colour = settings->getParamByName(QStringLiteral("color"));
    ASSERT_NE(colour, nullptr);
    const Color templateColour(0.1f, 0.2f, 0.9f, 1.0f);
    const Color red(0.9f, 0.1f, 0.1f, 1.0f);
    const Color green(0.2f, 0.8f, 0.3f, 1.0f);

    struct Case
    {
        const char *route;
        // Gives the material's "color" the value, by the route.
        std::function<void(const Color &)> apply;
    };
    const Case cases[] = {
        // Panels, scripts and the builder set the value by name.
        {"set by name",
            [&](const Color &c) { settings->setColorParam(QStringLiteral("color"), c); }},
        // A colour word of a text loads the state its adjective keeps into the parameter.
        {"stored parameter state",
            [&](const Color &c) {
                auto scratch = std::make_unique<NodeMaterial>(0);
                scratch->paramContainer()->setColorParam(QStringLiteral("color"), c);
                QDomDocument document;
                const QDomElement state = parameterState(
                    document, scratch->paramContainer()->getParamByName(QStringLiteral("color")));
                colour->load(state);
                colour->notifyUpdate();
            }},
        // Undo reads a snapshot of the whole container back.
        {"container snapshot",
            [&](const Color &c) {
                auto scratch = std::make_unique<NodeMaterial>(0);
                scratch->paramContainer()->setColorParam(QStringLiteral("color"), c);
                QDomDocument document;
                QDomElement nodes = document.createElement(QStringLiteral("nodes"));
                document.appendChild(nodes);
                scratch->paramContainer()->storeState(document, nodes, false, false);
                settings->loadState(nodes.firstChild().toElement());
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        settings->setColorParam(QStringLiteral("color"), templateColour);
        std::unique_ptr<LTOVNodes::IDrawer> owned(
            BaseGeometricDrawer::create(nullptr, meshNode, nullptr));
        auto *drawer = static_cast<BaseGeometricDrawer *>(owned.get());
        ASSERT_EQ(drawer->materialProvider(),
            static_cast<const LTTracer::MaterialProvider *>(*dispatcher));
        drawer->setMode(LTOVNodes::IDrawer::ModeSmooth, true);
        drawer->setMode(LTOVNodes::IDrawer::ModeTextured, true);

        for (const Color &wanted : {templateColour, red, green}) {
            SCOPED_TRACE(wanted.r);
            if (&wanted != &templateColour)
                c.apply(wanted);
            drawer->draw(&ref);
            ASSERT_FALSE(drawer->sharedData()->dirty);
            const std::vector<float> floats = colourFloats(drawer->sharedData()->drawObject);
            // One colour per corner of the quad.
            ASSERT_EQ(floats.size(), 12u);
            for (std::size_t k = 0; k < floats.size(); k += 3) {
                EXPECT_NEAR(floats[k], wanted.r, 1e-5f) << k / 3;
                EXPECT_NEAR(floats[k + 1], wanted.g, 1e-5f) << k / 3;
                EXPECT_NEAR(floats[k + 2], wanted.b, 1e-5f) << k / 3;
            }
        }
    }
    meshNode->transPathRefs().clear();
}

} // namespace
