#include "effects/zeffiltertool.h"

#include "chaintestsupport.h"
#include "base/imagepart.h"
#include "base/paintchain.h"
#include "effects/zeffilterdialog.h"
#include "zefslowgraph.h"
#include "zefdownloadfiles.h"
#include "zeftoolprompts.h"

#include "ltf_template.h"
#include "ltparamatom.h"
#include "ltparamcrucial.h"
#include "ltui_userprompts.h"
#include "ltn_terminal.h"
#include "ltzn_bilateral.h"
#include "ltzn_colouradjustment.h"
#include "ltzn_nodegraph.h"
#include "ltzn_passbuffer.h"
#include "ltzn_script.h"
#include "document/undostack.h"
#include "effects/zefscriptapi.h"
#include "effects/zefscriptnodehandler.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDomDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUuid>

#include <functional>
#include <memory>

namespace {

class ZefFilterToolTest : public ::testing::Test
{
protected:
    // A node of a chain and the names of its colour input and output.
    struct Step
    {
        LTNodes::Node *node;
        QString in;
        QString out;
    };

    void SetUp() override
    {
        ASSERT_TRUE(storage.isValid());
        previousStorage = qgetenv("OVALDRA_STORAGE_DIR");
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toLocal8Bit());
        surface.image = QImage(40, 20, QImage::Format_ARGB32);
        surface.image.fill(qRgba(200, 40, 10, 255));
        chain.addTarget(&surface);
    }
    void TearDown() override { qputenv("OVALDRA_STORAGE_DIR", previousStorage); }

    // A pass-through project (source straight to result), with a script node marked with
    // scriptUuid when one is given.
    QString writeProject(const QString &name, const QString &scriptUuid = QString())
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(0);
        LTZEFNodes::ZEFNodeGraph graph(nullptr);
        EXPECT_EQ(graph.setUp(&image, nullptr, nullptr, false), 0);
        if (!scriptUuid.isEmpty())
            graph.addNode(new LTZEFNodes::NodeScript(-1), -1);
        const std::unique_ptr<QDomDocument> stored(graph.store(false));
        QDomElement nodes = stored->documentElement().firstChildElement(QStringLiteral("nodes"));
        for (QDomElement e = nodes.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (QUuid(e.attribute(QStringLiteral("uuid"))) == LTZEFNodes::NodeScript::m_descriptor.uuid)
                e.setAttribute(QStringLiteral("ZEFScriptNodeUuid"), scriptUuid);
        }
        return writeBytes(name, stored->toByteArray());
    }
    // An installed project: a root holding one pass-through project graph named name, whose
    // element carries the template (type, uuid, name).
    // With steps, the project is source → each step in order → result (colour), its script
    // nodes marked with scriptUuid.
    QString writeInstalled(const QString &file, const QString &name, const QString &type,
        const QString &uuid, const QList<Step> &steps = {}, const QString &scriptUuid = QString())
    {
        const QByteArray bytes = ZefDownloadFiles::templateDocument(name, type, uuid, QString(),
            QPixmap(), [&steps](LTZEFNodes::ZEFNodeGraph *project) { linkChain(project, steps); },
            scriptUuid);
        QDir().mkpath(storage.filePath(QStringLiteral("templates")));
        return writeBytes(QStringLiteral("templates/") + file, bytes);
    }
    // An installed filter "Endless" (uuid) whose script node, the installed script node
    // scriptUuid, loops in every sample until the run guard stops it, the limit of a run set to
    // 50 ms.
    void installEndlessFilter(const QString &scriptUuid, const QString &uuid)
    {
        writeScriptNode(scriptUuid, QStringLiteral("Looping"),
            QStringLiteral("class ZEFScript {\n"
                           "  Rgb@ getSample( Instance &instance, int x, int y ) {\n"
                           "    int i = 0;\n"
                           "    while ( i >= 0 ) { i = i + 1; if ( i > 1000000 ) i = 0; }\n"
                           "    return Rgb();\n  }\n}\n"));
        writeInstalled(QStringLiteral("loop.xml"), QStringLiteral("Endless"),
            QStringLiteral("Filter"), uuid,
            {{new LTZEFNodes::NodeScript(-1), QStringLiteral("in"), QStringLiteral("out")}},
            scriptUuid);
        ZEFScriptLimits::set(
            ZEFScriptLimits::defaultParameters, ZEFScriptLimits::defaultFilterStart, 50);
    }
    // A local project file: source → each step → result (colour).
    QString writeChain(const QString &name, const QList<Step> &steps)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(0);
        LTZEFNodes::ZEFNodeGraph graph(nullptr);
        EXPECT_EQ(graph.setUp(&image, nullptr, nullptr, false), 0);
        linkChain(&graph, steps);
        const std::unique_ptr<QDomDocument> stored(graph.store(false));
        return writeBytes(name, stored->toByteArray());
    }
    static void linkChain(LTZEFNodes::ZEFNodeGraph *graph, const QList<Step> &steps)
    {
        if (steps.isEmpty())
            return;
        LTNodes::Node *previous = graph->findFirstNode(LTZEFNodes::originalImageUuid(), false);
        LTNodes::Node *result = graph->findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        result->getTerminal(QStringLiteral("rgb"))->disconnectAll(false);
        QString out = QStringLiteral("rgb");
        for (const Step &step : steps) {
            ASSERT_NE(graph->addNode(step.node, -1), nullptr);
            EXPECT_EQ(previous->getTerminal(out)->connect(step.node->getTerminal(step.in)), 0);
            previous = step.node;
            out = step.out;
        }
        EXPECT_EQ(previous->getTerminal(out)->connect(result->getTerminal(QStringLiteral("rgb"))), 0);
    }
    // An installed script node file named fileName with the code.
    QString writeScriptNode(const QString &fileName, const QString &name, const QString &code)
    {
        const auto encoded = [](const QString &text) {
            QByteArray bytes("\xff\xfe", 2);
            for (const QChar c : text) {
                bytes.append(char(c.unicode() & 0xff));
                bytes.append(char(c.unicode() >> 8));
            }
            return QString::fromLatin1(bytes.toBase64());
        };
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("zefscriptnode"));
        element.setAttribute(QStringLiteral("name"), encoded(name));
        element.setAttribute(QStringLiteral("code"), encoded(code));
        document.appendChild(element);
        QDir().mkpath(storage.filePath(QStringLiteral("scripts")));
        return writeBytes(QStringLiteral("scripts/") + fileName, document.toByteArray());
    }
    // The texts of the dialog's project list, in order.
    QStringList listed(ZefFilterTool &tool) const
    {
        QStringList texts;
        QTreeWidget *list = tool.dialog()->form()->treeWidget;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(0));
        return texts;
    }
    // A file one byte over the project bound (sparse: nothing is written).
    QString oversized(const QString &name)
    {
        const QString path = writeBytes(name, "<graph/>");
        QFile file(path);
        EXPECT_TRUE(file.resize(64 * 1024 * 1024 + 1));
        return path;
    }
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = storage.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir storage;
    QByteArray previousStorage;
    SurfaceTarget surface {QSize(40, 20)};
    PaintChain chain;
};

TEST_F(ZefFilterToolTest, MenuActionsAndConstants)
{
    ZefFilterTool tool;
    EXPECT_EQ(tool.uuid(), QStringLiteral("c1f8f657-aa96-446a-ad55-e32d174baa7b"));
    EXPECT_EQ(tool.toolName(), QStringLiteral("ZEF filters pack"));
    EXPECT_EQ(tool.category(), QStringLiteral("Filters"));
    EXPECT_EQ(ZefFilterTool::PrevireSize, QSize(320, 320));
    EXPECT_EQ(ZefFilterTool::UuidRoleId, 256);
    EXPECT_EQ(ZefFilterTool::GraphPointerRoleId, 257);
    EXPECT_EQ(ZefFilterTool::NodeTypeRoleId, 258);
    EXPECT_EQ(ZefFilterTool::NodeIdRoleId, 259);
    EXPECT_EQ(ZefFilterTool::TemplatesLocation(), storage.path() + QStringLiteral("/templates"));
    EXPECT_EQ(ZefFilterTool::ScriptsLocation(), storage.path() + QStringLiteral("/scripts"));
    const ActionList actions = tool.toolActions();
    ASSERT_EQ(actions.size(), 5);
    const QStringList texts {"ZEF Filters...", "ZEF Effects...", "", "Load Local ZEF Project...",
        "Download Zefyrine filters..."};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(actions.at(i).first, 0x100u);
        EXPECT_EQ(actions.at(i).second->text(), texts.at(i));
    }
    EXPECT_TRUE(actions.at(2).second->isSeparator());
    QProgressDialog *progress = tool.progress();
    EXPECT_EQ(progress->labelText(), QStringLiteral("Processing..."));
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_EQ(progress->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(progress->minimumDuration(), 100);
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(ZefFilterToolTest, EmptyStorageLoadsNothingAndAnnounces)
{
    ZefFilterTool tool;
    QSignalSpy changed(&tool, &ZefFilterTool::filtersListChanged);
    tool.loadLocal();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(tool.loadedTemplates().isEmpty());
    EXPECT_EQ(tool.findTemplateByUuid(QStringLiteral("anything")), nullptr);
    EXPECT_FALSE(tool.isRegisteredScript(QStringLiteral("anything")));
    EXPECT_EQ(tool.toolActions().size(), 5);
}

TEST_F(ZefFilterToolTest, UpdateWithoutWebServiceSaysSoAndLeavesButtonsOff)
{
    ZefFilterTool tool;
    ToolPrompts prompts;
    prompts.onDialog = [&](QDialog *) {
        EXPECT_EQ(tool.dialog()->updateForm()->statusLabel->text(),
            QStringLiteral("The web service is not available."));
        EXPECT_FALSE(tool.dialog()->updateForm()->install->isEnabled());
        return 0;
    };
    tool.showUpdateFiltersDialog();
    EXPECT_EQ(prompts.dialogs, 1);
}

TEST_F(ZefFilterToolTest, UnreadableLocalProjectShowsOneBoxAndNothingElse)
{
    struct Case
    {
        const char *what;
        QString path;
    };
    const Case cases[] = {
        {"missing", storage.filePath(QStringLiteral("none.zefsg"))},
        {"not XML", writeBytes(QStringLiteral("junk.zefsg"), "this is not xml")},
        {"a folder", storage.path()},
        {"over 64 MiB", oversized(QStringLiteral("big.zefsg"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZefFilterTool tool;
        tool.setCanvas(&chain);
        ToolPrompts prompts;
        tool.onLoadLocalZefProject(c.path);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages.at(0),
            QStringLiteral("Information: The project %1 could not be read.")
                .arg(QFileInfo(c.path).fileName()));
        EXPECT_EQ(prompts.dialogs, 0);
        EXPECT_EQ(tool.dialog()->currentMode(), ZefFilterDialog::NoMode);
    }
}

TEST_F(ZefFilterToolTest, LocalProjectPreviewsInItsOwnDialogAndRejectCommitsNothing)
{
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    ToolPrompts prompts;
    const QString path = writeProject(QStringLiteral("pass.zefsg"));
    QImage shown;
    prompts.onDialog = [&](QDialog *dialog) {
        EXPECT_EQ(dialog, tool.dialog());
        EXPECT_EQ(tool.dialog()->currentMode(), ZefFilterDialog::PreviewMode);
        EXPECT_EQ(tool.dialog()->form()->treeWidget->topLevelItemCount(), 1);
        EXPECT_EQ(tool.dialog()->form()->treeWidget->currentItem()->text(0), QStringLiteral("pass"));
        EXPECT_NE(tool.getCurrentGraph(), nullptr);
        // A local project's panel shows its nodes' crucial parameters: a pass has none.
        EXPECT_NE(tool.settings(), nullptr);
        if (tool.settings())
            EXPECT_TRUE(tool.settings()->findChildren<LTParamAtom *>().isEmpty());
        shown = tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).toImage();
        return 0;
    };
    const int received = surface.received.size();
    tool.onLoadLocalZefProject(path);
    EXPECT_EQ(prompts.dialogs, 1);
    EXPECT_TRUE(prompts.messages.isEmpty());
    // The 40 x 20 image fits 320 x 320 as 320 x 160, passed through unchanged.
    ASSERT_EQ(shown.size(), QSize(320, 160));
    EXPECT_EQ(QColor(shown.pixel(100, 50)), QColor(200, 40, 10));
    EXPECT_EQ(surface.received.size(), received);
}

TEST_F(ZefFilterToolTest, TheDialogPreviewIsThePassOverTheStraightPictureScaledToFitByNearestPixels)
{
    // An odd canvas whose alpha varies: the preview is the pass over the canvas picture in
    // straight alpha, scaled to fit 320 x 320 by nearest pixels (641 x 283 fits as 320 x 141),
    // shown over white.
    SurfaceTarget odd {QSize(641, 283)};
    for (int y = 0; y < odd.image.height(); ++y) {
        for (int x = 0; x < odd.image.width(); ++x) {
            const int alpha = (x * 3 + y) % 256;
            odd.image.setPixel(x, y,
                qPremultiply(qRgba((x * 7) & 0xff, (y * 11) & 0xff, (x ^ y) & 0xff, alpha)));
        }
    }
    PaintChain oddChain;
    oddChain.addTarget(&odd);
    ZefFilterTool tool;
    tool.setCanvas(&oddChain);
    ToolPrompts prompts;
    QImage shown;
    prompts.onDialog = [&](QDialog *) {
        shown = tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).toImage();
        return 0;
    };
    tool.onLoadLocalZefProject(writeProject(QStringLiteral("pass.zefsg")));
    ASSERT_EQ(prompts.dialogs, 1);
    const QImage straight
        = odd.image.convertToFormat(QImage::Format_ARGB32)
              .scaled(QSize(320, 320), Qt::KeepAspectRatio, Qt::FastTransformation);
    ASSERT_EQ(straight.size(), QSize(320, 141));
    QImage expected(straight.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, straight);
    }
    ASSERT_EQ(shown.size(), expected.size());
    const QImage seen = shown.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x)
            differing += seen.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

namespace {

// A canvas whose picture lies inside a larger one, as a layer's data that reaches past the
// document: input() is the copy of that part, inputView() reads it in place (a row of the larger
// picture apart), as the layer manager answers them.
class InsetTarget : public SurfaceTarget
{
public:
    InsetTarget(const QImage &larger, const QRect &part)
        : SurfaceTarget(part.size())
        , larger(larger)
        , part(part)
    {
        image = larger.copy(part);
    }
    QImage inputView() override
    {
        ++views;
        return sharedImagePart(larger, part);
    }

    QImage larger;
    QRect part;
    int views = 0;
};

} // namespace

TEST_F(ZefFilterToolTest, APictureReadInPlacePreviewsAndRendersAsItsCopy)
{
    // The same pass, shown in the dialog and rendered, over a canvas read in place from a larger
    // picture and over a canvas holding the copy: the previews and the committed results are
    // the same, for an opaque picture (read as it lies) and a half-transparent one (converted).
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "half-transparent");
        QImage larger(97, 61, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < larger.height(); ++y)
            for (int x = 0; x < larger.width(); ++x)
                larger.setPixel(x, y,
                    qPremultiply(qRgba((x * 7) & 0xff, (y * 11) & 0xff, (x ^ y) & 0xff,
                        opaque ? 255 : 30 + (x * 3 + y) % 226)));
        const QRect part(13, 9, 71, 43);
        InsetTarget inset(larger, part);
        SurfaceTarget copied(part.size());
        copied.image = larger.copy(part);
        QList<QImage> previews;
        QList<QImage> results;
        for (SurfaceTarget *target : {static_cast<SurfaceTarget *>(&inset), &copied}) {
            PaintChain canvas;
            canvas.addTarget(target);
            ZefFilterTool tool;
            tool.setCanvas(&canvas);
            ToolPrompts prompts;
            prompts.onDialog = [&](QDialog *) {
                previews.append(
                    tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).toImage());
                return int(QDialog::Accepted);
            };
            QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
            tool.onLoadLocalZefProject(writeProject(QStringLiteral("pass.zefsg")));
            ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
            QCoreApplication::processEvents();
            ASSERT_TRUE(tool.filterRenderer()->completedSucceeded());
            ASSERT_FALSE(target->received.isEmpty());
            results.append(target->received.last().image);
        }
        EXPECT_GT(inset.views, 0);
        ASSERT_EQ(previews.size(), 2);
        EXPECT_FALSE(previews.at(0).isNull());
        EXPECT_TRUE(previews.at(0) == previews.at(1));
        ASSERT_EQ(results.size(), 2);
        EXPECT_EQ(results.at(0).size(), part.size());
        EXPECT_TRUE(results.at(0) == results.at(1));
        EXPECT_TRUE(inset.image == copied.image);
    }
}

TEST_F(ZefFilterToolTest, LocalProjectWithMissingScriptNodeTellsTheUser)
{
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    ToolPrompts prompts;
    const QString missing = QStringLiteral("{0d0d0d0d-1111-2222-3333-444444444444}");
    tool.onLoadLocalZefProject(writeProject(QStringLiteral("script.zefsg"), missing));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages.at(0),
        QStringLiteral("Information: The project uses script nodes that are not installed or may "
                       "not run: %1. They pass their input through.")
            .arg(missing));
    EXPECT_EQ(prompts.dialogs, 1);
}

TEST_F(ZefFilterToolTest, AcceptedLocalProjectRendersAndCommitsOnce)
{
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    ToolPrompts prompts;
    prompts.onDialog = [](QDialog *) { return int(QDialog::Accepted); };
    QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
    const int received = surface.received.size();
    tool.onLoadLocalZefProject(writeProject(QStringLiteral("pass.zefsg")));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(tool.filterRenderer()->completedSucceeded());
    EXPECT_EQ(surface.received.size(), received + 1);
    EXPECT_FALSE(tool.progress()->isVisible());
    // The canvas took the result: the graph keeps no full-size buffer of the render.
    LTZEFNodes::ZEFNodeGraph *graph = tool.getCurrentGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->filteredImage(), nullptr);
    EXPECT_EQ(graph->passBufferBytes(), 0u);
}

// As a document closes, the tool gives back what earlier passes left in the keep of freed pass
// buffers, also when it has no graph to release.
TEST_F(ZefFilterToolTest, ReleasingPassBuffersEmptiesTheKeepWithoutAGraph)
{
    ZefFilterTool tool;
    ASSERT_EQ(tool.getCurrentGraph(), nullptr);
    LTZEFNodes::PassBuffer::releaseKept();
    // Made and freed at once: its block goes into the keep.
    ASSERT_TRUE(LTZEFNodes::PassBuffer(LTZEFNodes::PassBuffer::MappedBytes).isMapped());
    ASSERT_EQ(LTZEFNodes::PassBuffer::keptBlocks(), 1);
    tool.releasePassBuffers();
    EXPECT_EQ(LTZEFNodes::PassBuffer::keptBlocks(), 0);
    EXPECT_EQ(LTZEFNodes::PassBuffer::keptBytes(), 0u);
}

TEST_F(ZefFilterToolTest, TheHiddenDialogDropsItsPreviewAndTheShownOneKeepsIt)
{
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    ToolPrompts prompts;
    const QString path = writeProject(QStringLiteral("pass.zefsg"));
    QSize shownWhileOpen;
    prompts.onDialog = [&](QDialog *dialog) {
        // While the dialog is up its preview stays.
        dialog->show();
        tool.dropDialogPreview();
        shownWhileOpen = tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).size();
        dialog->hide();
        return 0;
    };
    tool.onLoadLocalZefProject(path);
    ASSERT_EQ(prompts.dialogs, 1);
    EXPECT_EQ(shownWhileOpen, QSize(320, 160));
    // Closed, the dialog still holds the reduced picture of the document until it is dropped.
    ASSERT_FALSE(tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).isNull());
    tool.dropDialogPreview();
    EXPECT_TRUE(tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).isNull());
    // The next showing makes the preview anew.
    QSize shownAgain;
    prompts.onDialog = [&](QDialog *) {
        shownAgain = tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).size();
        return 0;
    };
    tool.onLoadLocalZefProject(path);
    EXPECT_EQ(shownAgain, QSize(320, 160));
}

TEST_F(ZefFilterToolTest, AcceptWithoutCurrentItemDeactivatesAndCommitsNothing)
{
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    ToolPrompts prompts;
    prompts.onDialog = [](QDialog *) { return int(QDialog::Accepted); };
    QSignalSpy deactivated(&tool, &Tool::deactivated);
    const int received = surface.received.size();
    tool.showFiltersDialog();
    EXPECT_EQ(prompts.dialogs, 1);
    EXPECT_GE(deactivated.count(), 1);
    EXPECT_FALSE(tool.filterRenderer()->isRunning());
    EXPECT_EQ(surface.received.size(), received);
}

TEST_F(ZefFilterToolTest, InstalledProjectsFillListsActionsAndLookups)
{
    const QString filterUuid = QStringLiteral("{aaaaaaaa-1111-2222-3333-444444444444}");
    const QString effectUuid = QStringLiteral("{bbbbbbbb-1111-2222-3333-444444444444}");
    const QString otherUuid = QStringLiteral("{cccccccc-1111-2222-3333-444444444444}");
    const QString filterPath = writeInstalled(QStringLiteral("a.xml"), QStringLiteral("Glow"),
        QStringLiteral("Filter"), filterUuid);
    writeInstalled(QStringLiteral("b.xml"), QStringLiteral("Aged"), QStringLiteral("Special FX"),
        effectUuid);
    writeInstalled(QStringLiteral("c.xml"), QStringLiteral("Odd"), QStringLiteral("Scene"), otherUuid);
    writeBytes(QStringLiteral("templates/junk.xml"), "not xml");
    oversized(QStringLiteral("templates/big.xml"));
    QDir().mkpath(storage.filePath(QStringLiteral("templates/sub")));
    ASSERT_TRUE(QFile::link(filterPath, storage.filePath(QStringLiteral("templates/link.xml"))));

    ZefFilterTool tool;
    tool.setCanvas(&chain);
    tool.setup(nullptr);
    EXPECT_EQ(tool.loadedTemplates().size(), 3);
    // Found ignoring case, also a type listed nowhere.
    ASSERT_NE(tool.findTemplateByUuid(filterUuid.toUpper()), nullptr);
    EXPECT_EQ(tool.findTemplateByUuid(filterUuid)->name(), QStringLiteral("Glow"));
    ASSERT_NE(tool.findTemplateByUuid(otherUuid), nullptr);
    EXPECT_EQ(ZefFilterTool::projectKind(tool.findTemplateByUuid(otherUuid)), 0);

    const ActionList actions = tool.toolActions();
    ASSERT_EQ(actions.size(), 7);
    QMap<QString, unsigned> flags;
    for (int i = 5; i < actions.size(); ++i)
        flags.insert(actions.at(i).second->text(), actions.at(i).first);
    EXPECT_EQ(flags.value(QStringLiteral("Glow")), 0x40000u);
    EXPECT_EQ(flags.value(QStringLiteral("Aged")), 0x80000u);

    ToolPrompts prompts;
    QStringList listed;
    prompts.onDialog = [&](QDialog *) {
        listed.clear();
        QTreeWidget *list = tool.dialog()->form()->treeWidget;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed.append(list->topLevelItem(i)->text(0));
        return 0;
    };
    tool.showFiltersDialog();
    EXPECT_EQ(listed, QStringList {QStringLiteral("Glow")});
    tool.showEffectsDialog();
    EXPECT_EQ(listed, QStringList {QStringLiteral("Aged")});

    // Replaced on disk and reloaded: the new version is found, nothing is listed twice.
    writeInstalled(QStringLiteral("a.xml"), QStringLiteral("Glow 2"), QStringLiteral("Filter"),
        filterUuid);
    tool.showFiltersDialog();
    EXPECT_EQ(listed, QStringList {QStringLiteral("Glow 2")});
    EXPECT_EQ(tool.findTemplateByUuid(filterUuid)->name(), QStringLiteral("Glow 2"));
    EXPECT_EQ(tool.loadedTemplates().size(), 3);
    EXPECT_EQ(tool.toolActions().size(), 7);
}

TEST_F(ZefFilterToolTest, SelectedProjectShowsItsSettingsPanelAndPreview)
{
    const QString uuid = QStringLiteral("{dddddddd-1111-2222-3333-444444444444}");
    writeInstalled(QStringLiteral("d.xml"), QStringLiteral("Plain"), QStringLiteral("Filter"), uuid);
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    tool.setup(nullptr);
    ToolPrompts prompts;
    QImage shown;
    prompts.onDialog = [&](QDialog *) {
        EXPECT_EQ(tool.dialog()->currentMode(), ZefFilterDialog::PreviewMode);
        EXPECT_NE(tool.settings(), nullptr);
        EXPECT_EQ(tool.dialog()->settingsWidget(), static_cast<QWidget *>(tool.settings()));
        shown = tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).toImage();
        return 0;
    };
    tool.showSpecifiedFilterDialog(uuid.toUpper());
    EXPECT_EQ(prompts.dialogs, 1);
    ASSERT_EQ(shown.size(), QSize(320, 160));
    EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(200, 40, 10));
}

TEST_F(ZefFilterToolTest, CancelInTheProgressDialogCommitsNothingAndDeactivates)
{
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    // 20 rows of 1 s for each thread of the pass: far longer than the test.
    QImage image(4, 20 * ZefSlow::passThreads(), QImage::Format_ARGB32);
    image.fill(0);
    ZefSlow::SlowGraph slow(image, 1000);
    slow.graph.setName(QStringLiteral("Slow"));
    QSignalSpy deactivated(&tool, &Tool::deactivated);
    QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
    const int received = surface.received.size();
    tool.apply(&slow.graph, true);
    ASSERT_TRUE(tool.filterRenderer()->isRunning());
    EXPECT_EQ(tool.progress()->windowTitle(), QStringLiteral("Slow..."));
    EXPECT_EQ(tool.filterRenderer()->jobName(), QStringLiteral("Slow"));

    // Met while the render runs: a browser preview is skipped, not run after the render: the
    // render (at least 20 s) still runs when it returns.
    PaintChain preview;
    SurfaceTarget previewSurface {QSize(8, 8)};
    preview.addTarget(&previewSurface);
    tool.setPreviewCanvas(&preview);
    tool.apply(&slow.graph, false);
    EXPECT_TRUE(tool.filterRenderer()->isRunning());
    EXPECT_TRUE(previewSurface.received.isEmpty());

    // The cancel stops the render within its row: it has ended, before its last row.
    emit tool.progress()->canceled();
    EXPECT_FALSE(tool.filterRenderer()->isRunning());
    EXPECT_LT(slow.slow->rowsStarted.load(), image.height());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tool.filterRenderer()->completedSucceeded());
    EXPECT_EQ(surface.received.size(), received);
    EXPECT_GE(deactivated.count(), 1);
}

TEST_F(ZefFilterToolTest, AnEarlierRendersEndDeliveredLateIsNotTakenForTheNextOne)
{
    // A render ends (by itself, or stopped in the progress dialog) and the next starts before the
    // event loop delivers the first one's end. That end must not be taken for the second
    // render's, which is held running at its gate: nothing is committed, the progress dialog stays,
    // the tool stays active and nothing is said. The second render's own end commits once.
    struct Case
    {
        const char *name;
        bool stopFirst;
    };
    const Case cases[] = {{"first ends by itself", false}, {"first stopped", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QUndoStack stack;
        UndoStack::instance()->setStack(&stack);
        {
            ZefFilterTool tool;
            tool.setCanvas(&chain);
            ToolPrompts prompts;
            QImage image(4, 20, QImage::Format_ARGB32);
            image.fill(0);
            // A pass-through first render, or one of 20 rows of 1 s that is stopped.
            ZefSlow::SlowGraph first(image, c.stopFirst ? 1000 : 0);
            first.graph.setName(QStringLiteral("First"));
            ZefSlow::GateNode *gate = new ZefSlow::GateNode();
            ZefSlow::SlowGraph second(image, gate);
            second.graph.setName(QStringLiteral("Second"));
            QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
            const int received = surface.received.size();

            tool.apply(&first.graph, true);
            if (c.stopFirst)
                emit tool.progress()->canceled();
            // Ended, its end not yet delivered: no event loop runs until the second has started.
            ASSERT_TRUE(tool.filterRenderer()->wait(60000));
            ASSERT_EQ(finished.count(), 1);
            QSignalSpy deactivated(&tool, &Tool::deactivated);
            tool.apply(&second.graph, true);
            QElapsedTimer guard;
            guard.start();
            while (!gate->entered.load() && guard.elapsed() < 60000)
                QThread::msleep(1);
            ASSERT_TRUE(gate->entered.load());

            QCoreApplication::processEvents();
            EXPECT_TRUE(tool.filterRenderer()->isRunning());
            EXPECT_EQ(surface.received.size(), received);
            EXPECT_EQ(stack.count(), 0);
            EXPECT_TRUE(tool.progress()->isVisible());
            EXPECT_EQ(deactivated.count(), 0);
            EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();

            gate->open();
            ASSERT_TRUE(finished.count() > 1 || finished.wait(60000));
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_TRUE(tool.filterRenderer()->completedSucceeded());
            EXPECT_EQ(surface.received.size(), received + 1);
            ASSERT_EQ(stack.count(), 1);
            EXPECT_EQ(stack.text(0), QStringLiteral("Second"));
            EXPECT_FALSE(tool.progress()->isVisible());
            EXPECT_GE(deactivated.count(), 1);
            EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
        }
        UndoStack::instance()->setStack(nullptr);
    }
}

TEST_F(ZefFilterToolTest, BrowserPreviewRendersOnThePreviewChain)
{
    ZefFilterTool tool;
    PaintChain preview;
    SurfaceTarget previewSurface {QSize(8, 8)};
    previewSurface.image.fill(qRgba(1, 2, 3, 255));
    preview.addTarget(&previewSurface);
    tool.setPreviewCanvas(&preview);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(0);
    ZefSlow::SlowGraph pass(image, 0);
    tool.apply(&pass.graph, false);
    ASSERT_EQ(previewSurface.received.size(), 1);
    EXPECT_EQ(previewSurface.received.at(0).rect, QRect(0, 0, 8, 8));
    EXPECT_EQ(QColor(previewSurface.image.pixel(3, 3)), QColor(1, 2, 3));
    // The main chain is not touched.
    EXPECT_TRUE(surface.received.isEmpty());
}

// The graph of a browser preview keeps the picture it was given after the preview: its source
// node's thumbnail shows the preview chain's picture, also once a second preview of another
// picture has replaced the first one's pixels.
TEST_F(ZefFilterToolTest, AGraphKeepsReadingTheBrowserPreviewsPicture)
{
    ZefFilterTool tool;
    PaintChain preview;
    SurfaceTarget previewSurface {QSize(8, 8)};
    preview.addTarget(&previewSurface);
    tool.setPreviewCanvas(&preview);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(0);
    ZefSlow::SlowGraph pass(image, 0);
    for (const QColor &colour : {QColor(1, 2, 3), QColor(90, 80, 70)}) {
        SCOPED_TRACE(colour.name().toStdString());
        previewSurface.image.fill(colour);
        tool.apply(&pass.graph, false);
        auto *source = dynamic_cast<LTZEFNodes::ZEFNode *>(
            pass.graph.findFirstNode(LTZEFNodes::originalImageUuid(), false));
        ASSERT_NE(source, nullptr);
        QImage thumbnail(4, 4, QImage::Format_ARGB32);
        ASSERT_EQ(source->getPreview(&thumbnail), 0);
        ASSERT_EQ(thumbnail.size(), QSize(4, 4));
        EXPECT_EQ(QColor(thumbnail.pixel(1, 2)), colour);
    }
}

TEST_F(ZefFilterToolTest, AGraphPointerTheToolDidNotLoadIsNoCurrentGraph)
{
    ZefFilterTool tool;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(0);
    ZefSlow::SlowGraph foreign(image, 0);
    auto *item = new QTreeWidgetItem();
    item->setData(0, ZefFilterTool::GraphPointerRoleId, QVariant::fromValue<void *>(&foreign.graph));
    tool.dialog()->addFilterItem(item, true);
    EXPECT_EQ(tool.getCurrentGraph(), nullptr);
}

TEST_F(ZefFilterToolTest, UuidsDifferingOnlyInCaseNameOneEntryAndTheFirstLoadedWins)
{
    const QString lower = QStringLiteral("{eeeeeeee-aaaa-2222-3333-444444444444}");
    writeInstalled(QStringLiteral("e1.xml"), QStringLiteral("First"), QStringLiteral("Filter"), lower);
    writeInstalled(
        QStringLiteral("e2.xml"), QStringLiteral("Second"), QStringLiteral("Filter"), lower.toUpper());
    const QString code = QStringLiteral("class ZEFScript {}\n");
    writeScriptNode(lower, QStringLiteral("lower"), code);
    writeScriptNode(lower.toUpper(), QStringLiteral("upper"), code);
    ZefFilterTool tool;
    tool.setup(nullptr);
    // Both load (the listing order is the folder's); every spelling finds the first of them.
    ASSERT_EQ(tool.loadedTemplates().size(), 2);
    ASSERT_EQ(tool.loadedScriptNodes().size(), 2);
    for (const QString &spelling : {lower, lower.toUpper(), lower.mid(1, 36)}) {
        SCOPED_TRACE(spelling.toStdString());
        EXPECT_EQ(tool.findTemplateByUuid(spelling), tool.loadedTemplates().first());
        EXPECT_EQ(tool.findScriptByUuid(spelling), tool.loadedScriptNodes().first());
    }
    // A reload finds the first again, not an entry of the earlier load.
    tool.loadLocal();
    EXPECT_EQ(tool.findTemplateByUuid(lower), tool.loadedTemplates().first());
    EXPECT_EQ(tool.loadedTemplates().size(), 2);
}

TEST_F(ZefFilterToolTest, FiltersDialogInFilterModeDoesNotReloadAndAModeChangeDoes)
{
    const QString glow = QStringLiteral("{aaaaaaaa-1111-2222-3333-555555555555}");
    const QString later = QStringLiteral("{aaaaaaaa-1111-2222-3333-666666666666}");
    writeInstalled(QStringLiteral("a.xml"), QStringLiteral("Glow"), QStringLiteral("Filter"), glow);
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    tool.setup(nullptr);
    ToolPrompts prompts;
    QStringList shown;
    prompts.onDialog = [&](QDialog *) {
        shown = listed(tool);
        return 0;
    };
    tool.showFiltersDialog();
    EXPECT_EQ(shown, QStringList {QStringLiteral("Glow")});

    writeInstalled(QStringLiteral("b.xml"), QStringLiteral("Later"), QStringLiteral("Filter"), later);
    tool.showFiltersDialog();
    EXPECT_EQ(shown, QStringList {QStringLiteral("Glow")});
    EXPECT_EQ(tool.findTemplateByUuid(later), nullptr);

    tool.showEffectsDialog();
    EXPECT_TRUE(shown.isEmpty());
    tool.showFiltersDialog();
    shown.sort();
    EXPECT_EQ(shown, (QStringList {QStringLiteral("Glow"), QStringLiteral("Later")}));
    EXPECT_NE(tool.findTemplateByUuid(later), nullptr);
}

TEST_F(ZefFilterToolTest, BrowserPreviewStopsAtItsHalfSecondAndShowsNothing)
{
    ZefFilterTool tool;
    PaintChain preview;
    SurfaceTarget previewSurface {QSize(8, 40)};
    preview.addTarget(&previewSurface);
    tool.setPreviewCanvas(&preview);
    // 40 rows of 100 ms: 4 s without the budget.
    QImage image(8, 40, QImage::Format_ARGB32);
    image.fill(0);
    ZefSlow::SlowGraph slow(image, 100);
    QElapsedTimer clock;
    clock.start();
    tool.apply(&slow.graph, false);
    // Not stopped before its budget, and stopped before its last row (however slow the machine,
    // a row takes 100 ms at least).
    EXPECT_GE(clock.elapsed(), ZefFilterTool::BrowserPreviewBudgetMSec);
    EXPECT_LT(slow.slow->rowsStarted.load(), image.height());
    EXPECT_TRUE(previewSurface.received.isEmpty());
}

TEST_F(ZefFilterToolTest, DialogPreviewStopsAtItsTwoSecondsAndKeepsTheUnfilteredPicture)
{
    // A bilateral filter of kernel 200 on the 320 x 160 preview, far more than 2 s, then an
    // inversion: a finished pass would show the inverted colour.
    LTNodes::Node *bilateral = LTZEFNodes::NodeBilateral::create(-1);
    auto *size = dynamic_cast<VAZevir::NumGroupParameter<int> *>(
        bilateral->paramContainer()->getParamByName(
            QStringLiteral("size"), VAZevir::ParamAny, VAZevir::ParamAny));
    ASSERT_NE(size, nullptr);
    ASSERT_GE(size->setValue(200, 0), 0);
    const QString path = writeChain(QStringLiteral("heavy.zefsg"),
        {{bilateral, QStringLiteral("in"), QStringLiteral("out")},
            {new LTZEFNodes::NodeInversion(-1), QStringLiteral("inRgb"), QStringLiteral("outRgb")}});
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    ToolPrompts prompts;
    QImage shown;
    LTZEFNodes::ZEFNodeGraph *graph = nullptr;
    prompts.onDialog = [&](QDialog *) {
        shown = tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).toImage();
        graph = tool.getCurrentGraph();
        return 0;
    };
    QElapsedTimer clock;
    clock.start();
    tool.onLoadLocalZefProject(path);
    // Two previews run before the dialog shows (the item made current, then the dialog's own
    // refresh), each stopped at its budget: not before it, and before the pass's last row, which
    // a finished pass writes opaque and a stopped one leaves transparent.
    EXPECT_GE(clock.elapsed(), ZefFilterTool::DialogPreviewBudgetMSec);
    ASSERT_NE(graph, nullptr);
    const QImage *filtered = graph->filteredImage();
    if (filtered) {
        ASSERT_EQ(filtered->size(), QSize(320, 160));
        EXPECT_EQ(qAlpha(filtered->pixel(319, 159)), 0);
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
    ASSERT_EQ(shown.size(), QSize(320, 160));
    EXPECT_EQ(QColor(shown.pixel(160, 80)), QColor(200, 40, 10));
}

TEST_F(ZefFilterToolTest, ScriptNodeStoppedForRunningTooLongCommitsNothingAndSaysSo)
{
    // Bound in an installed project; every sample runs until its limit stops it.
    const QString uuid = QStringLiteral("{5d5d5d5d-1111-2222-3333-444444444444}");
    installEndlessFilter(QStringLiteral("{5c5c5c5c-1111-2222-3333-444444444444}"), uuid);
    QUndoStack stack;
    UndoStack::instance()->setStack(&stack);
    {
        ZefFilterTool tool;
        tool.setCanvas(&chain);
        tool.setup(nullptr);
        ToolPrompts prompts;
        QImage shown;
        prompts.onDialog = [&](QDialog *) {
            shown = tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).toImage();
            return int(QDialog::Accepted);
        };
        QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
        const int received = surface.received.size();
        tool.showSpecifiedFilterDialog(uuid);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
        QCoreApplication::processEvents();
        // The preview stopped too: the dialog keeps the unfiltered picture.
        ASSERT_EQ(shown.size(), QSize(320, 160));
        EXPECT_EQ(QColor(shown.pixel(160, 80)), QColor(200, 40, 10));
        ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join('\n').toStdString();
        EXPECT_EQ(prompts.messages.at(0),
            QStringLiteral("Information: A script node of Endless was stopped after running too "
                           "long; nothing was changed."));
        EXPECT_EQ(surface.received.size(), received);
        EXPECT_EQ(stack.count(), 0);
    }
    UndoStack::instance()->setStack(nullptr);
    ZEFScriptLimits::reset();
}

TEST_F(ZefFilterToolTest, AReloadDuringARenderKeepsTheRenderedGraphsHandlerUntilTheRenderEnds)
{
    // The render of an installed project whose script node is stopped by its limit; the projects
    // are loaded again before the render's end is reported. The render still calls its handler
    // and its end still learns the run was stopped; the handler goes once that is reported.
    const QString uuid = QStringLiteral("{5d5d5d5d-1111-2222-3333-555555555555}");
    installEndlessFilter(QStringLiteral("{5c5c5c5c-1111-2222-3333-555555555555}"), uuid);
    QUndoStack stack;
    UndoStack::instance()->setStack(&stack);
    {
        ZefFilterTool tool;
        tool.setCanvas(&chain);
        tool.setup(nullptr);
        ASSERT_EQ(tool.findChildren<ZEFScriptNodeHandler *>().size(), 1);
        ToolPrompts prompts;
        prompts.onDialog = [&](QDialog *) { return int(QDialog::Accepted); };
        QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
        const int received = surface.received.size();
        tool.showSpecifiedFilterDialog(uuid);
        // The end is reported through the event loop, which has not run yet.
        tool.loadLocal();
        EXPECT_EQ(tool.findChildren<ZEFScriptNodeHandler *>().size(), 2);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join('\n').toStdString();
        EXPECT_EQ(prompts.messages.at(0),
            QStringLiteral("Information: A script node of Endless was stopped after running too "
                           "long; nothing was changed."));
        EXPECT_EQ(surface.received.size(), received);
        EXPECT_EQ(stack.count(), 0);
        // Reported: only the current load's handler is left.
        EXPECT_EQ(tool.findChildren<ZEFScriptNodeHandler *>().size(), 1);
    }
    UndoStack::instance()->setStack(nullptr);
    ZEFScriptLimits::reset();
}

} // namespace
