// Every reader of outside XML text in the application, given a text nested 200,000 levels deep
// (the document reader alone runs out of stack at about 5,000): each refuses it with its reason or
// a warning, and the scene, graph or container it would have read into is as it was.

#include "ovcore.h"
#include "ovnodecommandsupport.h"
#include "ovprojectfile.h"
#include "ovrenderjob.h"
#include "ovutilities.h"

#include "coretestsupport.h"
#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltparamcontrols.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace CoreTest;

namespace {

QByteArray deepText(const QByteArray &root = "graph")
{
    const int levels = 200000;
    return "<!DOCTYPE LathmereGraphNode>\n<" + root + ">" + QByteArray("<g>").repeated(levels)
        + QByteArray("</g>").repeated(levels) + "</" + root + ">\n";
}

class OutsideXml : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counts are taken after the update, so whatever it adds or removes belongs to the
        // baseline. A failed assertion here keeps the test body from running, so no case works on
        // a null graph.
        sphere = makeSmallScene(core);
        ASSERT_NE(sphere.graph, nullptr);
        core.updateAfterChangingGraph(nullptr);
        nodesBefore = root()->totalNumNodes();
        objectsBefore = core.objectList().size();
    }

    LTOVNodes::OVNodeGraph *root() { return core.tracer()->graph(); }
    // Whether the scene holds what it held after SetUp.
    void expectSceneUnchanged(const char *reader)
    {
        // Only counts are compared, which would not show a changed parameter value; the cases that
        // read into a container compare its preset text themselves.
        EXPECT_EQ(root()->totalNumNodes(), nodesBefore) << reader;
        EXPECT_EQ(core.objectList().size(), objectsBefore) << reader;
    }

    FakeCoreHost host;
    FakeMaterialPreview preview;
    // The core holds a pointer to the host, so the host is declared first: it is built before the
    // core and destroyed after it.
    OVCore core {&host};
    SceneObjectGraph sphere;
    int nodesBefore = 0;
    int objectsBefore = 0;
};

TEST_F(OutsideXml, EveryReaderRefusesADeepTextAndLeavesItsTargetAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray deep = deepText();

    // The lambdas capture by reference, so the folder and the deep text are declared before the
    // table and outlive it.
    const struct
    {
        const char *reader;
        // Runs the reader on the deep text; true when it refused.
        std::function<bool(QString *reason)> refuses;
    } cases[] = {
        {"a project file opened",
            [&](QString *reason) {
                const QString fileName = folder.filePath(QStringLiteral("deep.ovg"));
                QFile file(fileName);
                // A file that can't be written in full counts as not refused, so a setup failure
                // fails the case instead of passing as a refusal.
                if (!file.open(QIODevice::WriteOnly) || file.write(deep) != deep.size())
                    return false;
                // Closing flushes the buffered bytes, so the reader, which opens the file by name,
                // finds the whole text.
                file.close();
                QDomDocument document;
                // The document starts with a known root, so a refused read that had cleared or
                // replaced it would show.
                EXPECT_TRUE(document.setContent(QByteArray("<kept/>")));
                const bool read = OVProjectFile::read(fileName, &document, reason);
                EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("kept"));
                return !read;
            }},
        {"an object pasted from a copy buffer",
            [&](QString *) {
                // QBuffer needs a modifiable byte array, so the case wraps its own copy and the
                // shared text stays intact for later cases.
                QByteArray bytes = deep;
                QBuffer buffer(&bytes);
                return OVUtilities::loadObjectFromBuffer(&core, root(), &buffer, 0, true, false)
                    == nullptr;
            }},
        {"an undo step's node snapshot",
            [&](QString *) {
                QByteArray bytes = deep;
                QBuffer buffer(&bytes);
                return !OVNodeCommandSupport::loadSnapshot(
                    sphere.graph, &buffer, LTNodes::LoadConnectionsFound);
            }},
        {"a material of the custom library",
            [&](QString *reason) {
                return OVUtilities::loadLibraryMaterial(
                           sphere.graph, deep, QStringLiteral("deep"), reason)
                    == nullptr;
            }},
        {"a tessellation preset",
            [&](QString *reason) {
                VAZevir::IParameterContainer *container = sphere.shape->paramContainer();
                // The preset text serves as a fingerprint of the container, taken before and after
                // the load.
                const QString before = OVUtilities::tessellationPresetText(container);
                const bool loaded = OVUtilities::loadTessellationPreset(
                    QString::fromLatin1(deepText("preset")), container, reason);
                EXPECT_EQ(OVUtilities::tessellationPresetText(container), before);
                return !loaded;
            }},
        {"a background render job's scene",
            [&](QString *) { return !OVRenderJob::loadScene(&core, deep); }},
        {"a parameter snapshot pasted into a panel",
            [&](QString *) {
                VAZevir::IParameterContainer *container = sphere.shape->paramContainer();
                const QString before = OVUtilities::tessellationPresetText(container);
                QByteArray bytes = deepText("nodes");
                QBuffer buffer(&bytes);
                const bool loaded = LTParamControls::loadParamState(container, &buffer);
                EXPECT_EQ(OVUtilities::tessellationPresetText(container), before);
                return !loaded;
            }},
    };
    // All cases share one scene and one baseline, so a reader that changed the counts would also
    // make later cases fail.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reader);
        QString reason;
        EXPECT_TRUE(c.refuses(&reason));
        // Four of the cases ignore the reason argument and leave it empty, so the wording is
        // checked only where a reader supplied some.
        if (!reason.isEmpty())
            EXPECT_TRUE(reason.contains(QLatin1String("nested deeper"))) << qPrintable(reason);
        expectSceneUnchanged(c.reader);
    }
}

} // namespace
