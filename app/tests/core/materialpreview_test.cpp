// The material preview: the queue with its pauses and render generations, the test scenes of the
// resources folder and their reader, renders of queued material objects on the preview thread
// while the interface edits or deletes them, and the simple scene rendered on the caller's thread.
// Renders are tiny (16 x 16, Preview quality, 1 sample); every wait is bounded.

#include "coretestsupport.h"
#include "warningrecorder.h"

#include "ovcore.h"
#include "ovmaterialpreview.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_params_color.h"
#include "ovnlputilities.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int waitMs = 60000;

// A material object as the template store makes them: a parentless graph holding one material
// node of the given diffuse colour. The graph goes with the record.
struct MaterialObject
{
    explicit MaterialObject(const VAZevir::Color &colour)
    {
        CoreTest::registerNodeTypes();
        graph = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
        graph->setName(QStringLiteral("Red"));
        material = graph->addNode(QStringLiteral("material.material"), -1);
        if (material)
            material->paramContainer()->setColorParam(QStringLiteral("color"), colour);
        object = new LTNGObject(graph);
    }
    ~MaterialObject()
    {
        delete object;
        delete graph;
    }
    MaterialObject(const MaterialObject &) = delete;
    MaterialObject &operator=(const MaterialObject &) = delete;

    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::OVNode *material = nullptr;
    LTNGObject *object = nullptr;
};

const VAZevir::Color red(0.9f, 0.05f, 0.05f, 1.0f);
const VAZevir::Color blue(0.05f, 0.05f, 0.9f, 1.0f);

// The centre pixel is clearly of the colour's dominant channel.
bool centreIsRed(const QImage &image)
{
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.red() > c.green() + 20 && c.red() > c.blue() + 20;
}

bool centreIsBlue(const QImage &image)
{
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.blue() > c.green() + 20 && c.blue() > c.red() + 20;
}

// Takes the image a materialPreviewRendered signal carried.
std::unique_ptr<QImage> takeImage(const QList<QVariant> &arguments)
{
    return std::unique_ptr<QImage>(*static_cast<QImage *const *>(arguments.at(1).constData()));
}

// A preview that renders tiny and cheap.
void makeTiny(OVMaterialPreview &preview)
{
    preview.setSize(16, 16);
    preview.tracer()->paramContainer()->setListParam(QStringLiteral("rendQuality"), 0);
    preview.setPrimaryRays(1);
    preview.tracer()->paramContainer()->setIntParam(QStringLiteral("shadowRays"), 1);
}

class MaterialPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        preview = std::make_unique<OVMaterialPreview>();
        makeTiny(*preview);
    }
    void TearDown() override
    {
        // Results on their way are the preview's; it deletes them.
        preview.reset();
    }

    // Deletes every preview the spy holds.
    static void dropImages(QSignalSpy &spy)
    {
        for (const QList<QVariant> &arguments : spy)
            takeImage(arguments);
        spy.clear();
    }

    // Makes the next renders slow (a large image at the most samples), so that the preview
    // thread is still rendering when the test acts; removeAllAndStop aborts such a render at
    // once.
    void makeSlow()
    {
        preview->setSize(1024, 1024);
        preview->setPrimaryRays(200);
    }

    // Queues object and waits until the thread has taken it and is rendering.
    void startRendering(LTNGObject *object)
    {
        preview->materialNeedsUpdate(object);
        ASSERT_TRUE(preview->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(preview->queuedCount() == 0, waitMs);
        ASSERT_TRUE(preview->isRunning());
    }

    std::unique_ptr<OVMaterialPreview> preview;
};

} // namespace

// --- Queue and pauses ----------------------------------------------------------------------------

TEST_F(MaterialPreviewTest, ConstructionSettingsAreThoseOfQueuedPreviews)
{
    OVMaterialPreview fresh;
    const VAZevir::IParameterContainer *settings = fresh.tracer()->paramContainer();
    EXPECT_EQ(fresh.size(), QSize(100, 100));
    EXPECT_EQ(settings->getListParam(QStringLiteral("rendQuality"))->id, 3);
    EXPECT_EQ(settings->getIntParam(QStringLiteral("enablePhotonMap")), 0);
    EXPECT_EQ(settings->getIntParam(QStringLiteral("samples")), 25);
    EXPECT_EQ(settings->getIntParam(QStringLiteral("shadowRays")), 100);
    fresh.setSimplePreviewMode();
    EXPECT_EQ(fresh.size(), QSize(180, 180));
}

TEST_F(MaterialPreviewTest, AnObjectQueuedWhileOneRendersIsQueuedOnce)
{
    MaterialObject first(red);
    MaterialObject second(red);
    makeSlow();
    startRendering(first.object);
    for (int i = 0; i < 3; ++i)
        preview->materialNeedsUpdate(second.object);
    EXPECT_EQ(preview->queuedCount(), 1);
    EXPECT_TRUE(second.object->materialPreviewIsDirty());

    // The pause aborts the slow render and empties the queue.
    preview->removeAllAndStop();
    EXPECT_FALSE(preview->isRunning());
    EXPECT_EQ(preview->queuedCount(), 0);
    makeTiny(*preview);
    preview->resumeRendering(nullptr);
}

TEST_F(MaterialPreviewTest, ARequestMadeAsTheThreadRunsOutOfWorkIsRendered)
{
    // The second request comes as soon as the thread has taken the first, so that it meets the
    // thread rendering or finishing: it is rendered all the same.
    MaterialObject first(red);
    MaterialObject second(blue);
    QSignalSpy rendered(preview.get(), &OVMaterialPreview::materialPreviewRendered);
    for (int round = 1; round <= 20; ++round) {
        preview->materialNeedsUpdate(first.object);
        QElapsedTimer taken;
        taken.start();
        while (preview->queuedCount() != 0 && taken.elapsed() < waitMs)
            QThread::yieldCurrentThread();
        preview->materialNeedsUpdate(second.object);
        QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 2 * round, waitMs);
    }
    dropImages(rendered);
}

TEST_F(MaterialPreviewTest, WhilePausedARequestOnlyMarksTheObjectDirty)
{
    MaterialObject material(red);
    QSignalSpy rendered(preview.get(), &OVMaterialPreview::materialPreviewRendered);
    preview->removeAllAndStop();
    material.object->setMaterialPreviewIsDirty(false);
    preview->materialNeedsUpdate(material.object);
    EXPECT_TRUE(material.object->materialPreviewIsDirty());
    EXPECT_EQ(preview->queuedCount(), 0);
    EXPECT_FALSE(preview->isRunning());
    preview->resumeRendering(nullptr);
    EXPECT_EQ(preview->pauseCount(), 0);
    // Nothing was queued, so the resume starts nothing.
    EXPECT_FALSE(rendered.wait(200));
}

TEST_F(MaterialPreviewTest, NestedPausesNeedAsManyResumesAndTheLastRequeuesDirtyInstances)
{
    // A hosted core (only those have a template store) over a temporary storage folder.
    CoreTest::SettingsSandbox settings;
    QTemporaryDir storage;
    ASSERT_TRUE(storage.isValid());
    const QByteArray previousStorage = qgetenv("OVALDRA_STORAGE_DIR");
    qputenv("OVALDRA_STORAGE_DIR", storage.path().toUtf8());
    CoreTest::FakeCoreHost host;
    OVCore core(&host);
    qputenv("OVALDRA_STORAGE_DIR", previousStorage);
    OVTemplateContainer *store = core.templateContainer();
    ASSERT_NE(store, nullptr);
    LTTemplate *dirtyTemplate = store->createMaterialTemplate(nullptr);
    LTTemplate *cleanTemplate = store->createMaterialTemplate(nullptr);
    ASSERT_NE(dirtyTemplate, nullptr);
    ASSERT_NE(cleanTemplate, nullptr);
    LTNGObject *dirty = dirtyTemplate->materialInstance();
    LTNGObject *clean = cleanTemplate->materialInstance();
    ASSERT_NE(dirty, nullptr);
    ASSERT_NE(clean, nullptr);
    clean->setMaterialPreviewIsDirty(false);

    QSignalSpy rendered(preview.get(), &OVMaterialPreview::materialPreviewRendered);
    preview->removeAllAndStop();
    preview->removeAllAndStop();
    preview->materialNeedsUpdate(dirty);
    preview->resumeRendering(&core);
    EXPECT_EQ(preview->pauseCount(), 1);
    EXPECT_EQ(preview->queuedCount(), 0);
    EXPECT_FALSE(preview->isRunning());

    preview->resumeRendering(&core);
    EXPECT_EQ(preview->pauseCount(), 0);
    ASSERT_TRUE(rendered.wait(waitMs));
    preview->wait(waitMs);
    QCoreApplication::processEvents();
    ASSERT_EQ(rendered.size(), 1);
    EXPECT_EQ(CoreTest::carriedObject(rendered.at(0).at(0)), dirty);
    dropImages(rendered);
}

TEST_F(MaterialPreviewTest, ResultsThatAreNoLongerCurrentNeverArrive)
{
    // What happens between the end of the render and the delivery of its result on the
    // interface thread (the thread has finished, its result waits in the event queue).
    enum class Between { Nothing, PauseAndResume, ObjectDeleted };
    struct Case
    {
        Between between;
        int delivered;
    };
    const Case cases[] = {
        {Between::Nothing, 1},
        {Between::PauseAndResume, 0}, // an older render generation
        {Between::ObjectDeleted, 0},
    };
    for (const Case &c : cases) {
        auto material = std::make_unique<MaterialObject>(red);
        QSignalSpy rendered(preview.get(), &OVMaterialPreview::materialPreviewRendered);
        preview->materialNeedsUpdate(material->object);
        ASSERT_TRUE(preview->wait(waitMs));
        if (c.between == Between::PauseAndResume) {
            preview->removeAllAndStop();
            preview->resumeRendering(nullptr);
        } else if (c.between == Between::ObjectDeleted) {
            material.reset();
        }
        if (c.delivered > 0)
            ASSERT_TRUE(rendered.wait(waitMs)) << int(c.between);
        else
            EXPECT_FALSE(rendered.wait(300)) << int(c.between);
        EXPECT_EQ(rendered.size(), c.delivered) << int(c.between);
        dropImages(rendered);
    }
}

TEST_F(MaterialPreviewTest, ARenderUnderWayWhenAPauseBeginsIsAbortedAndDropped)
{
    MaterialObject material(red);
    QSignalSpy rendered(preview.get(), &OVMaterialPreview::materialPreviewRendered);
    makeSlow();
    startRendering(material.object);
    // Without the abort this render would take far longer than the suite's time limit.
    preview->removeAllAndStop();
    EXPECT_FALSE(preview->isRunning());
    makeTiny(*preview);
    preview->resumeRendering(nullptr);
    EXPECT_FALSE(rendered.wait(300));
}

TEST_F(MaterialPreviewTest, DestroyingThePreviewDuringARenderStopsTheThreadFirst)
{
    MaterialObject material(red);
    makeSlow();
    startRendering(material.object);
    preview.reset();
    SUCCEED();
}

TEST_F(MaterialPreviewTest, ProgressIsReportedPerPreviewWhenThePercentageChanges)
{
    OVMaterialPreview other;
    QSignalSpy first(preview.get(), &OVMaterialPreview::renderProgress);
    QSignalSpy second(&other, &OVMaterialPreview::renderProgress);
    LTTracer::TraceStat stat;
    stat.percent = 100;
    preview->renderCallback(&stat);
    other.renderCallback(&stat);
    preview->renderCallback(&stat);
    stat.percent = 50;
    preview->renderCallback(&stat);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.at(0).at(0).toInt(), 100);
    EXPECT_EQ(first.at(1).at(0).toInt(), 50);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.at(0).at(0).toInt(), 100);
}

// --- Renders in the test scenes ------------------------------------------------------------------

TEST_F(MaterialPreviewTest, AQueuedRedMaterialRendersARedSphereInEachTestScene)
{
    MaterialObject material(red);
    QSignalSpy rendered(preview.get(), &OVMaterialPreview::materialPreviewRendered);
    // The test scene of each batch; an unknown name keeps the scene loaded last.
    struct Case
    {
        QString requested;
        QString loaded;
    };
    const Case cases[] = {
        {QStringLiteral("Default"), QStringLiteral("Default")},
        {QStringLiteral("Centimeter"), QStringLiteral("Centimeter")},
        {QStringLiteral("Nowhere"), QStringLiteral("Centimeter")},
        {QStringLiteral("centimeter"), QStringLiteral("Centimeter")},
    };
    for (const Case &c : cases) {
        preview->setTestScene(c.requested);
        preview->materialNeedsUpdate(material.object);
        ASSERT_TRUE(rendered.wait(waitMs)) << c.requested.toStdString();
        ASSERT_EQ(rendered.size(), 1);
        EXPECT_EQ(CoreTest::carriedObject(rendered.at(0).at(0)), material.object);
        const std::unique_ptr<QImage> image = takeImage(rendered.takeFirst());
        ASSERT_TRUE(preview->wait(waitMs));
        EXPECT_EQ(preview->loadedTestScene(), c.loaded) << c.requested.toStdString();
        EXPECT_EQ(image->size(), QSize(16, 16));
        EXPECT_TRUE(centreIsRed(*image)) << c.requested.toStdString();
    }
}

TEST_F(MaterialPreviewTest, EditingTheMaterialWhileItsPreviewRendersTouchesNoSharedGraph)
{
    MaterialObject material(blue);
    QSignalSpy rendered(preview.get(), &OVMaterialPreview::materialPreviewRendered);
    for (int round = 0; round < 5; ++round) {
        material.material->paramContainer()->setColorParam(QStringLiteral("color"), blue);
        preview->materialNeedsUpdate(material.object);
        // The interface rebuilds the graph while the thread renders what was queued, and ends
        // on red: the preview shows the material as it was when it was queued.
        LTOVNodes::OVNode *extra = material.graph->addNode(QStringLiteral("material.material"), -1);
        ASSERT_NE(extra, nullptr);
        material.graph->removeNode(extra);
        material.material->paramContainer()->setColorParam(QStringLiteral("color"), red);
        ASSERT_TRUE(preview->wait(waitMs));
    }
    QCoreApplication::processEvents();
    QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 5, waitMs);
    for (const QList<QVariant> &arguments : rendered)
        EXPECT_TRUE(centreIsBlue(*takeImage(arguments)));
    rendered.clear();
}

TEST_F(MaterialPreviewTest, PreviewMaterialForRendersOnTheCallersThreadWhenIdle)
{
    MaterialObject material(red);
    const std::unique_ptr<QImage> image(preview->previewMaterialFor(material.object, nullptr));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), QImage::Format_ARGB32);
    EXPECT_EQ(image->size(), QSize(16, 16));
    EXPECT_EQ(preview->loadedTestScene(), QStringLiteral("Default"));
    EXPECT_TRUE(centreIsRed(*image));
}

// --- Test scene files ----------------------------------------------------------------------------

TEST_F(MaterialPreviewTest, TestSceneNamesMapToTheirFiles)
{
    EXPECT_TRUE(OVMaterialPreview::testSceneFileName(QStringLiteral("Default"))
                    .endsWith(QStringLiteral("/material_test_default.ovg")));
    EXPECT_TRUE(OVMaterialPreview::testSceneFileName(QStringLiteral("Centimeter"))
                    .endsWith(QStringLiteral("/material_test_centimeter.ovg")));
    EXPECT_TRUE(OVMaterialPreview::testSceneFileName(QStringLiteral("default")).isEmpty());
    EXPECT_TRUE(OVMaterialPreview::testSceneFileName(QString()).isEmpty());
    for (const QString &name : {QStringLiteral("Default"), QStringLiteral("Centimeter")})
        EXPECT_TRUE(QFile::exists(OVMaterialPreview::testSceneFileName(name)))
            << name.toStdString();
}

TEST_F(MaterialPreviewTest, TheSceneReaderRefusesBadFilesAndLeavesTheGraphAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile plainScene(OVMaterialPreview::testSceneFileName(QStringLiteral("Default")));
    ASSERT_TRUE(plainScene.open(QIODevice::ReadOnly));
    const QByteArray plain = plainScene.readAll();

    // The compressed form: a serialised byte array holding a qCompress block.
    const auto serialised = [](const QByteArray &block) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << block;
        return bytes;
    };
    QByteArray forged = qCompress(plain);
    // A header that claims 2 GB.
    forged[0] = char(0x7f);
    forged[1] = char(0xff);
    forged[2] = char(0xff);
    forged[3] = char(0xff);

    struct Case
    {
        const char *name;
        QByteArray content; // null: no file
        bool loads;
    };
    const Case cases[] = {
        {"plain", plain, true},
        {"compressed", serialised(qCompress(plain)), true},
        {"missing", QByteArray(), false},
        {"empty", QByteArray(""), false},
        {"not a document", QByteArray("<!DOCTYPE LathmereGraphNode>\n<graph><nodes>"), false},
        {"damaged block", serialised(QByteArray("\0\0\0\x10garbage", 11)), false},
        {"forged size", serialised(forged), false},
        {"truncated stream", serialised(qCompress(plain)).left(40), false},
    };
    for (const Case &c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        if (!c.content.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        LTOVNodes::OVNodeGraph graph(nullptr, nullptr);
        graph.addNode(QStringLiteral("material.material"), -1);
        const int before = graph.totalNumNodes();
        EXPECT_EQ(OVMaterialPreview::loadTestScene(&graph, path), c.loads) << c.name;
        if (c.loads) {
            LTNodes::Node *tester
                = OVNLPUtilities::findNodeByName(&graph, QStringLiteral("Material tester"));
            EXPECT_TRUE(tester && tester->toNodeGraph()) << c.name;
        } else {
            EXPECT_EQ(graph.totalNumNodes(), before) << c.name;
        }
    }
    LTOVNodes::OVNodeGraph graph(nullptr, nullptr);
    EXPECT_FALSE(OVMaterialPreview::loadTestScene(&graph, QString()));
    EXPECT_FALSE(OVMaterialPreview::loadTestScene(nullptr, folder.filePath("plain")));
}

// --- Simple previews -----------------------------------------------------------------------------

TEST_F(MaterialPreviewTest, TheSimpleSceneShowsTheShapeNamedInTheGraph)
{
    // Looking along the second axis, a torus turned 90 degrees about the first axis shows its
    // hole at the centre of the image with the ring around it; the sphere fills the centre.
    preview->setSize(32, 32);
    struct Case
    {
        QString primitive; // empty: no aux entry
        bool centreRed;
    };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("Sphere"), true},
        {QStringLiteral("Torus"), false},
    };
    for (const Case &c : cases) {
        MaterialObject material(red);
        if (!c.primitive.isEmpty())
            material.graph->graphAuxData().insert(QStringLiteral("Primitive"), c.primitive);
        LTOVNodes::OVNodeGraph *before = preview->tracer()->graph();
        const std::unique_ptr<QImage> image(
            preview->previewMaterialSimpleFor(material.object, nullptr));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), QSize(32, 32));
        EXPECT_EQ(image->format(), QImage::Format_ARGB32);
        EXPECT_EQ(centreIsRed(*image), c.centreRed) << c.primitive.toStdString();
        // Both sides of the ring (or of the sphere) halfway down.
        for (const QPoint &side : {QPoint(5, 16), QPoint(26, 16)}) {
            const QColor colour = image->pixelColor(side);
            EXPECT_GT(colour.red(), colour.green() + 20) << c.primitive.toStdString();
        }
        // The next preview starts from an empty scene (the tracer adds its camera).
        LTOVNodes::OVNodeGraph *after = preview->tracer()->graph();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_TRUE(LTOVNodes::GraphUtils::getMaterialList(after).isEmpty());
    }
}

TEST_F(MaterialPreviewTest, OfSeveralMaterialsTheSimplePreviewShowsTheLastWithAWarningEach)
{
    // The materials of the object's graph in node order: (name, colour). "Light" and "Pattern"
    // are no candidates.
    struct Material
    {
        QString name;
        VAZevir::Color colour;
    };
    struct Case
    {
        QList<Material> materials;
        int warnings;
        bool blue;
    };
    const QString plain = QStringLiteral("Material");
    const Case cases[] = {
        {{{plain, red}, {plain, blue}}, 1, true},
        {{{plain, blue}, {plain, red}}, 1, false},
        {{{plain, red}, {plain, red}, {plain, blue}}, 2, true},
        {{{QStringLiteral("Pattern"), red}, {plain, blue}}, 0, true},
        {{{plain, blue}, {QStringLiteral("Light"), red}}, 0, true},
    };
    const QString warning = QStringLiteral("Several valid materials found in a single object");
    int index = 0;
    for (const Case &c : cases) {
        MaterialObject object(c.materials.first().colour);
        object.material->setName(c.materials.first().name);
        for (int i = 1; i < c.materials.size(); ++i) {
            LTOVNodes::OVNode *node
                = object.graph->addNode(QStringLiteral("material.material"), -1);
            ASSERT_NE(node, nullptr);
            node->setName(c.materials.at(i).name);
            node->paramContainer()->setColorParam(
                QStringLiteral("color"), c.materials.at(i).colour);
        }
        WarningRecorder recorder;
        const std::unique_ptr<QImage> image(
            preview->previewMaterialSimpleFor(object.object, nullptr));
        EXPECT_EQ(WarningRecorder::warnings().count(warning), c.warnings) << index;
        EXPECT_EQ(centreIsBlue(*image), c.blue) << index;
        EXPECT_EQ(centreIsRed(*image), !c.blue) << index;
        ++index;
    }
}

TEST_F(MaterialPreviewTest, TheSimplePreviewAppliesTheGivenAndTheObjectsDefaultAdjectives)
{
    // "bluish" sets the diffuse colour of the node named "Material" (or of the node it is given)
    // to blue.
    const auto bluish = [] {
        auto *adjective = new LTAdjective();
        adjective->setName(QStringLiteral("bluish"));
        const QString uuid = QStringLiteral("{0b1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e4f}");
        LTAttribute attribute(LTAttribute::NodeParameter);
        attribute.setValue(QStringLiteral("uuid"), uuid);
        attribute.setValue(QStringLiteral("parameterName"), QStringLiteral("Diffuse Color"));
        attribute.setValue(QStringLiteral("isDynamic"), false);
        attribute.setValue(QStringLiteral("nodeName"), QStringLiteral("Material"));
        adjective->setAttribute(attribute);
        adjective->setAttributeParameter(uuid,
            new VAZevir::ColorParameter(
                QStringLiteral("value"), QStringLiteral("Value:"), nullptr, nullptr, blue, 1));
        return adjective;
    };
    struct Case
    {
        const char *name;
        bool given; // the adjective passed to the preview
        bool templateHasIt; // the object's template carries the adjective
        bool defaultOfGraph; // the graph names it among its default adjectives
        bool blue;
    };
    const Case cases[] = {
        {"none", false, false, false, false},
        {"given", true, false, false, true},
        {"default of the object", false, true, true, true},
        {"in the template but no default", false, true, false, false},
        {"default without a template", false, false, true, false},
    };
    for (const Case &c : cases) {
        MaterialObject material(red);
        material.material->setName(QStringLiteral("Material"));
        if (c.templateHasIt || c.defaultOfGraph) {
            // The object owns its template, which owns its adjectives.
            auto *templ = new LTTemplate(QString());
            if (c.templateHasIt)
                templ->appendAdjective(bluish());
            material.object->setTemplate(templ);
        }
        if (c.defaultOfGraph)
            OVUtilities::addMaterialAdjective(material.graph, QStringLiteral("bluish"));
        const std::unique_ptr<LTAdjective> given(c.given ? bluish() : nullptr);
        const std::unique_ptr<QImage> image(
            preview->previewMaterialSimpleFor(material.object, given.get()));
        EXPECT_EQ(centreIsBlue(*image), c.blue) << c.name;
        EXPECT_EQ(centreIsRed(*image), !c.blue) << c.name;
        // The object's own material is never changed: the preview works on a copy.
        EXPECT_EQ(
            material.material->paramContainer()->getColorParam(QStringLiteral("color"))[0], red[0])
            << c.name;
    }
}
