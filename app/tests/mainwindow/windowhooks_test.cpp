// The main window's hooks between the core, the workspace panes, the browsers, the text-to-scene
// editor and the script engine: the end of a render and the image layers on Raytracing panes the
// case builds, saving the image, material previews, template updates, the text log, the script
// shell title, and the download of a missing script with its file writing. The web requests go to
// the loopback web service on 127.0.0.1, whose records, stalls and slow replies the cases set,
// and every wait is capped at a few seconds.

#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovlocalchanges.h"
#include "ovmaterialpreview.h"
#include "ovscenerender.h"
#include "ovtemplatecontainer.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_nodegraph.h"
#include "ltui_document.h"

#include "ovmaterialbrowser.h"
#include "ovobjectbrowser.h"
#include "ovprojectbrowser.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "scriptconsent.h"
#include "scriptrequests.h"
#include "webservicefixture.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The Raytracing pane's inner widgets, for the checks of what it shows.
class OVSceneRenderTestAccess
{
public:
    static QLineEdit *textLine(OVSceneRender &pane) { return pane.m_textLine; }
    static QStackedWidget *bottomStack(OVSceneRender &pane) { return pane.m_bottomStack; }
    static QPlainTextEdit *textHistory(OVSceneRender &pane) { return pane.m_textHistory; }
    static QTextEdit *textErrors(OVSceneRender &pane) { return pane.m_textErrors; }
};

namespace {

using Access = OVSceneRenderTestAccess;

// Warnings of the message log while the capture lives.
class WarningCapture
{
public:
    WarningCapture()
    {
        warnings().clear();
        m_previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    static QStringList &warnings()
    {
        static QStringList list;
        return list;
    }
    // The warnings about scripts (the platform adds its own now and then).
    static QStringList scriptWarnings()
    {
        return warnings().filter(QStringLiteral("script"), Qt::CaseInsensitive);
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            warnings().append(text);
    }
    QtMessageHandler m_previous = nullptr;
};

// Every file below folder, as paths relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

const QString ValidUuid = QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");

// The bytes of an include script under ValidUuid, as the script writer stores one.
QByteArray scriptDocument(const QString &name, const QString &version, const QString &code)
{
    OVScript script(ValidUuid);
    script.setName(name);
    script.setClassName(name);
    script.setType(OVScript::Include);
    script.setVersion(version);
    script.setCode(code);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("script"));
    return OVScriptFile::save(script, path) ? readAll(path) : QByteArray();
}

// The script "Noise" the loopback service holds in the download cases.
QByteArray noiseDocument()
{
    return scriptDocument(QStringLiteral("Noise"), QStringLiteral("01.000"),
        QStringLiteral("float noise(float x) { return x; }"));
}

class WindowHooksTest : public WindowTest
{
protected:
    // Some cases run with the loopback service as the base address and live long.
    void SetUp() override
    {
        WindowTest::SetUp();
        closeFirstStartDownloads();
    }
    void TearDown() override
    {
        if (window)
            window->documentEditorList.clear();
        panes.clear();
        WindowTest::TearDown();
    }

    // A pane as the workspace makes it (the document in its editor, its content, then its
    // type), listed among the window's panes; a Raytracing pane gets an image view wired to the
    // window as the workspace wires it.
    LTDocumentEditor *addPane(OVDocument::Type type)
    {
        OVSceneRender *view = nullptr;
        if (type == OVDocument::Raytracing) {
            view = new OVSceneRender(nullptr, window->core);
            QObject::connect(view, &OVSceneRender::executeIncrementalNLPText, window.get(),
                &OVMainWindow::executeIncrementalNLPText);
            QObject::connect(view, &OVSceneRender::appendToTextLog, window.get(),
                &OVMainWindow::appendToTextLog);
        }
        LTDocumentEditor *pane = panes.emplace_back(makePane(type, view)).get();
        window->documentEditorList.append(pane);
        return pane;
    }

    static OVDocument *documentOf(LTDocumentEditor *pane)
    {
        return qobject_cast<OVDocument *>(pane->document());
    }
    static OVSceneRender *imageViewOf(LTDocumentEditor *pane)
    {
        return qobject_cast<OVSceneRender *>(documentOf(pane)->widget());
    }

    // Settings that let a script download run, then the window.
    // The window over the loopback service, with script includes downloaded; the service holds
    // the script "Noise" under ValidUuid, with content as its downloaded bytes.
    void buildOnlineWindow(const QByteArray &content = noiseDocument())
    {
        web = std::make_unique<WebServiceFixture>();
        ASSERT_TRUE(web->listening);
        web->service.addRecord(QStringLiteral("ov_script"),
            QJsonObject {{"name", "Noise"}, {"uuid", ValidUuid}, {"version", "01.000"},
                {"xml_content", QString::fromUtf8(content)}});
        QSettings settings;
        settings.setValue(QStringLiteral("Scripts::DownloadMissingIncludes"), true);
        settings.sync();
        buildWindow();
        // A wait that a fault leaves without an answer must not hold the run for a minute.
        window->scriptRequestWaitLimitMs = 3000;
        watchEngine();
    }

    // Counts the installs the window's own script engine is told of from now on.
    void watchEngine()
    {
        installs = std::make_unique<QSignalSpy>(
            window->core->scriptEngine(), &OVScriptEngine::scriptUpdated);
    }
    int installCount() const { return installs ? installs->count() : 0; }

    // Sets a fault for one method of the service.
    void setFault(
        const char *method, WebServiceFault::Kind kind, int pieces = 5, int intervalMs = 40)
    {
        WebServiceFault fault;
        fault.kind = kind;
        fault.pieces = pieces;
        fault.intervalMs = intervalMs;
        web->service.setFault(QLatin1String(method), fault);
    }

    // The search and download requests the service received, in order (the start-up requests of
    // a slow run left out).
    QStringList scriptRequests() const
    {
        QStringList requests;
        if (!web)
            return requests;
        for (const QString &method : web->methodsOfTheCase()) {
            if (method == QLatin1String("search_ov_scripts")
                || method == QLatin1String("download_ov_script_xml_content"))
                requests.append(method);
        }
        return requests;
    }

    QString scriptPath(const QString &uuid) const
    {
        return WindowTestEnvironment::storageRoot() + QStringLiteral("/scripts/") + uuid;
    }

    std::vector<std::unique_ptr<LTDocumentEditor>> panes;
    std::unique_ptr<QSignalSpy> installs;
    std::unique_ptr<WebServiceFixture> web;
};

// --- Renders and image layers ----------------------------------------------------------------

TEST_F(WindowHooksTest, RenderEndShowsTheFinalImageInEveryRaytracingPaneAndFreesThePanes)
{
    buildWindow();
    LTDocumentEditor *first = addPane(OVDocument::Raytracing);
    LTDocumentEditor *front = addPane(OVDocument::Front);
    LTDocumentEditor *second = addPane(OVDocument::Raytracing);
    for (LTDocumentEditor *pane : {first, front, second}) {
        documentOf(pane)->renderingStarts();
        if (OVSceneRender *view = imageViewOf(pane))
            view->renderingStarts();
    }
    window->core->image()->fill(qRgba(10, 20, 30, 255));

    window->renderingFinished();

    for (LTDocumentEditor *pane : {first, front, second})
        EXPECT_TRUE(pane->titleBar()->comboBox()->isEnabled());
    for (LTDocumentEditor *pane : {first, second}) {
        OVSceneRender *view = imageViewOf(pane);
        ASSERT_NE(view, nullptr);
        const QImage &shown = view->renderView()->image();
        ASSERT_EQ(shown.size(), window->core->image()->size());
        EXPECT_EQ(shown.pixel(0, 0), qRgb(10, 20, 30));
        EXPECT_EQ(Access::bottomStack(*view)->currentWidget(), Access::textLine(*view));
        EXPECT_FALSE(view->renderView()->blockInteractiveMode());
    }
}

TEST_F(WindowHooksTest, LayerChoiceSwitchesEveryRaytracingPaneWithoutRendering)
{
    buildWindow();
    LTDocumentEditor *first = addPane(OVDocument::Raytracing);
    addPane(OVDocument::Top);
    LTDocumentEditor *second = addPane(OVDocument::Raytracing);
    // Straight (not premultiplied) ARGB: colour (200, 100, 50), alpha 64.
    window->core->image()->fill(qRgba(200, 100, 50, 64));

    window->alphaLayerSelected();
    for (LTDocumentEditor *pane : {first, second}) {
        OVRenderView *view = imageViewOf(pane)->renderView();
        EXPECT_EQ(view->viewMode(), OVRenderView::AlphaChannel);
        // The alpha channel as grey: 64 in every colour channel.
        EXPECT_EQ(qRed(view->image().pixel(3, 3)), 64);
        EXPECT_EQ(qGreen(view->image().pixel(3, 3)), 64);
        EXPECT_EQ(qBlue(view->image().pixel(3, 3)), 64);
    }

    window->imageLayerSelected();
    for (LTDocumentEditor *pane : {first, second}) {
        OVRenderView *view = imageViewOf(pane)->renderView();
        EXPECT_EQ(view->viewMode(), OVRenderView::ImageRgb);
        // The colour, alpha dropped.
        EXPECT_EQ(view->image().pixel(3, 3), qRgb(200, 100, 50));
    }
}

TEST_F(WindowHooksTest, SaveImageWritesTheRenderImageWhereTheUserChose)
{
    buildWindow();
    window->core->image()->fill(qRgba(0, 255, 0, 255));
    const QString path = WindowTestEnvironment::storageRoot() + QStringLiteral("/saved.png");
    prompts->chooseFile(path, QStringLiteral("Image (*.png)"));

    window->saveImage();

    EXPECT_EQ(prompts->prompts().size(), 1);
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), window->core->image()->size());
    EXPECT_EQ(saved.pixel(0, 0) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
}

// --- Material previews and templates -----------------------------------------------------------

TEST_F(WindowHooksTest, MaterialPreviewReachesTheProjectBrowserAndTheImageIsDeleted)
{
    buildWindow();
    LTNGObject material(nullptr);
    // Leak detection fails the run if the window keeps or leaks the image it was handed.
    auto *image = new QImage(8, 8, QImage::Format_ARGB32);
    image->fill(0);

    window->materialPreviewRendered(&material, image);
    // The browser keeps nothing of the image: the material's rows are unchanged.
    EXPECT_EQ(material.projectBrowserMaterialTreeWidgetItem(), nullptr);
}

TEST_F(WindowHooksTest, TheWindowsOwnMaterialPreviewRendersAQueuedMaterialForTheBrowsers)
{
    buildWindow();
    // The window made the preview and hands it to its core.
    auto *preview = dynamic_cast<OVMaterialPreview *>(window->core->materialPreview());
    ASSERT_NE(preview, nullptr);
    preview->setSize(16, 16);
    preview->tracer()->paramContainer()->setListParam(QStringLiteral("rendQuality"), 0);
    preview->setPrimaryRays(1);

    LTTemplate *templ = window->core->templateContainer()->createMaterialTemplate(nullptr);
    ASSERT_NE(templ, nullptr);
    LTNGObject *instance = templ->materialInstance();
    ASSERT_NE(instance, nullptr);
    auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(instance->nodeGraph());
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->addNode(QStringLiteral("material.material"), -1), nullptr);

    window->core->materialPreviewNeedsUpdate(instance);
    // The finished image reaches the window's slot, which passes it on and deletes it (leak
    // detection fails the run otherwise).
    EXPECT_TRUE(preview->wait(60000));
    QCoreApplication::processEvents();
}

TEST_F(WindowHooksTest, StoreTemplateUpdatesRefreshTheFilterOrOnlyTheDefaultAdjectives)
{
    struct Case
    {
        bool objects;
        const char *name;
        // The object browser's filter ran: it leaves no row current.
        bool filtered;
        // The default adjectives were listed anew: the marker row is gone.
        bool refilled;
    };
    const Case cases[] = {
        {true, "Default", true, false},
        {true, "Chair", true, false},
        {false, "Default", false, true},
        // The name is compared exactly: case and spaces count.
        {false, "default", false, false},
        {false, "DEFAULT", false, false},
        {false, "Default ", false, false},
        {false, "Wood", false, false},
    };
    buildWindow();
    QTreeWidget *objectTree = window->objectBrowser->objectBrowserTreeWidget();
    QTreeWidget *adjectives = window->materialBrowser->defaultAdjectivesBrowserTreeWidget();
    ASSERT_GT(objectTree->topLevelItemCount(), 0);
    const auto markerListed = [adjectives]() {
        return !adjectives->findItems(QStringLiteral("marker row"), Qt::MatchExactly).isEmpty();
    };
    const auto addMarker = [adjectives, &markerListed]() {
        if (!markerListed())
            new QTreeWidgetItem(adjectives, QStringList {QStringLiteral("marker row")});
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.objects ? " (object)" : " (material)"));
        LTTemplate templ(QString {});
        templ.setName(QString::fromLatin1(c.name));
        objectTree->setCurrentItem(objectTree->topLevelItem(0));
        addMarker();

        window->templateHasBeenAddedOrUpdated(c.objects, &templ);

        EXPECT_EQ(objectTree->currentItem() == nullptr, c.filtered);
        EXPECT_EQ(markerListed(), !c.refilled);
    }

    addMarker();
    window->updateDefaultMaterialAdjectives();
    EXPECT_FALSE(markerListed());
}

TEST_F(WindowHooksTest, EditedTemplateGoesToItsBrowserAndTheProjectBrowser)
{
    buildWindow();
    QTreeWidget *objectTree = window->objectBrowser->objectBrowserTreeWidget();
    QTreeWidget *materialTree = window->materialBrowser->materialBrowserTreeWidget();

    for (const bool hasObjectInstance : {true, false}) {
        SCOPED_TRACE(hasObjectInstance ? "object template" : "material template");
        // A row in each browser's tree, owned by the instances as the store's rows are.
        LTNGObject instance(nullptr);
        auto *row = new QTreeWidgetItem(objectTree);
        instance.setObjectEditorTreeWidgetItem(row);
        LTNGObject material(nullptr);
        auto *materialRow = new QTreeWidgetItem(materialTree);
        material.setObjectEditorMaterialTreeWidgetItem(materialRow);
        LTTemplate templ(QString {});
        templ.setName(QStringLiteral("Chair"));
        templ.setHasUnsavedChanges(true);
        templ.setObjectInstance(hasObjectInstance ? &instance : nullptr);
        templ.setMaterialInstance(&material);
        window->templateHasBeenAddedOrUpdated(&templ);

        // The browser of the template's kind marks its row as unsaved; the other leaves its own.
        EXPECT_EQ(row->text(OVObjectBrowser::StatusColumn),
            hasObjectInstance ? QStringLiteral("U") : QString());
        EXPECT_EQ(materialRow->text(OVMaterialBrowser::StatusColumn),
            hasObjectInstance ? QString() : QStringLiteral("U"));
        templ.setObjectInstance(nullptr);
        templ.setMaterialInstance(nullptr);
    }
}

// --- Text lines and the text log ---------------------------------------------------------------

TEST_F(WindowHooksTest, ThreeAcceptedLinesLeaveALogOfThreeShownByEveryRaytracingPane)
{
    buildWindow();
    LTDocumentEditor *first = addPane(OVDocument::Raytracing);
    addPane(OVDocument::NodeGraph);
    LTDocumentEditor *second = addPane(OVDocument::Raytracing);
    const QStringList lines {QStringLiteral("a red ball"), QStringLiteral("a floor below it"),
        QStringLiteral("the sun from the left")};

    // Each line accepted by the first pane, as the end of its processing reports it.
    OVSceneRender *view = imageViewOf(first);
    for (const QString &line : lines) {
        Access::textLine(*view)->setText(line);
        view->incrementalTextProcessingFinished(QStringList {});
    }

    EXPECT_EQ(window->textLog, lines);
    for (LTDocumentEditor *pane : {first, second}) {
        EXPECT_EQ(Access::textHistory(*imageViewOf(pane))->toPlainText(),
            QStringLiteral("a red ball\na floor below it\nthe sun from the left"));
    }

    // The log only grows: a fourth line keeps the first three in place.
    window->appendToTextLog(QStringLiteral("a blue sky"));
    EXPECT_EQ(window->textLog, lines + QStringList {QStringLiteral("a blue sky")});
}

TEST_F(WindowHooksTest, TextLineIsAppliedToTheSceneAndTheLineIsEnabledAgain)
{
    buildWindow();
    LTDocumentEditor *pane = addPane(OVDocument::Raytracing);
    OVSceneRender *view = imageViewOf(pane);
    Access::textLine(*view)->setText(QStringLiteral("a red ball"));
    window->core->setModified(false);

    // Return in the line: the pane disables it and hands it to the window, whose text-to-scene
    // tab parses it into the current scene.
    Access::textLine(*view)->setEnabled(false);
    emit view->executeIncrementalNLPText(view, QStringLiteral("a red ball"));

    QLineEdit *line = Access::textLine(*view);
    EXPECT_TRUE(line->isEnabled());
    // A parse without messages: the line goes to the log and the text line is emptied.
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_EQ(window->textLog, QStringList {QStringLiteral("a red ball")});
    // A line changes the scene it is applied to.
    EXPECT_TRUE(window->core->isModified());
}

TEST_F(WindowHooksTest, ShellScriptExecutedRenamesOnlyScriptShellPanes)
{
    buildWindow();
    LTDocumentEditor *shell = addPane(OVDocument::ScriptShell);
    LTDocumentEditor *raytracing = addPane(OVDocument::Raytracing);
    documentOf(shell)->currentGraphField()->setText(QStringLiteral("stale"));
    documentOf(raytracing)->currentGraphField()->setText(QStringLiteral("untouched"));

    window->shellScriptExecuted();

    // The script engine's current graph is the scene's root graph.
    EXPECT_EQ(documentOf(shell)->currentGraphField()->text(), QStringLiteral("Root"));
    EXPECT_EQ(documentOf(raytracing)->currentGraphField()->text(), QStringLiteral("untouched"));
}

// --- Script files ------------------------------------------------------------------------------

TEST(ScriptSearchTest, OnlyAnExactNameGivesTheUuidOfItsFirstHit)
{
    using Hits = QList<QPair<QString, QString>>;
    struct Case
    {
        const char *label;
        Hits hits;
        const char *name;
        const char *expected;
    };
    const Case cases[] = {
        {"single exact hit", {{"Noise", "{A}"}}, "Noise", "{A}"},
        {"first of two exact hits", {{"Noise", "{A}"}, {"Noise", "{B}"}}, "Noise", "{A}"},
        {"case differs, later hit exact", {{"noise", "{A}"}, {"Noise", "{B}"}}, "Noise", "{B}"},
        {"longer name only", {{"Noise Helpers", "{A}"}}, "Noise", ""},
        {"trailing space", {{"Noise ", "{A}"}}, "Noise", ""},
        {"no hits", {}, "Noise", ""},
    };
    // Each case's hits are the reply of a search answered by the loopback service.
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    ApiInteractor dispatcher(web.apiAddress());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QJsonArray hits;
        for (const auto &hit : c.hits)
            hits.append(QJsonObject {{"name", hit.first}, {"uuid", hit.second}, {"version", "1"}});
        WebServiceFault reply;
        reply.kind = WebServiceFault::RawReply;
        reply.body = QJsonDocument(hits).toJson(QJsonDocument::Compact);
        web.service.setFault(QStringLiteral("search_ov_scripts"), reply);
        SearchOVScriptMethod search;
        QSignalSpy finished(&search, &AbstractApiMethod::finished);
        dispatcher.executeMethod(&search);
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }));
        EXPECT_EQ(OVMainWindow::exactMatchUuid(search, QString::fromLatin1(c.name)),
            QString::fromLatin1(c.expected));
    }
    // A search never sent has no hits: no uuid.
    SearchOVScriptMethod unanswered;
    EXPECT_EQ(OVMainWindow::exactMatchUuid(unanswered, QStringLiteral("Noise")), QString());
}

TEST(ScriptFileNameTest, OnlyABracedNonNullUuidNamesAScriptFile)
{
    struct Case
    {
        const char *uuid;
        bool accepted;
    };
    const Case cases[] = {
        {"{6f9619ff-8b86-d011-b42d-00c04fc964ff}", true},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true},
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", false}, // no braces
        {"{00000000-0000-0000-0000-000000000000}", false}, // the null uuid
        {"{6f9619ff-8b86-d011-b42d-00c04fc964ff}/../y", false},
        {"{6f9619ff-8b86-d011-b42d-00c04fc964f}/", false}, // 38 characters, not a uuid
        {"{6f9619ff-8b86-d011-b42d-00c04fc964fg}", false}, // "g" is no hex digit
        {"{6f9619ff8b86-d011-b42d-00c04fc964ff-}", false}, // dash misplaced
        {"../x", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uuid);
        EXPECT_EQ(OVMainWindow::isScriptFileUuid(QString::fromLatin1(c.uuid)), c.accepted);
    }
}

TEST_F(WindowHooksTest, DownloadedScriptIsStoredByteForByteAndThenTheEngineIsTold)
{
    buildWindow();
    watchEngine();
    // Line ends and bytes that are no UTF-8 (the document is in Latin-1) must come through
    // unchanged.
    QByteArray bytes = noiseDocument();
    ASSERT_FALSE(bytes.isEmpty());
    bytes.replace("\n", "\r\n");
    bytes.prepend("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!-- caf\xe9 \xff -->\r\n");

    EXPECT_TRUE(window->installDownloadedScript(ValidUuid, bytes));

    EXPECT_EQ(readAll(scriptPath(ValidUuid)), bytes);
    ASSERT_EQ(installCount(), 1);
    // The engine read the file, and the record is marked as downloaded code.
    OVScript *installed = window->core->scriptEngine()->getScriptFromUuid(ValidUuid);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(qvariant_cast<OVScript *>(installs->at(0).at(0)), installed);
    EXPECT_EQ(installed->name(), QStringLiteral("Noise"));
    EXPECT_EQ(installed->version(), QStringLiteral("01.000"));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(ValidUuid));

    // A newer version replaces the older, longer one completely.
    const QByteArray newer
        = scriptDocument(QStringLiteral("Noise"), QStringLiteral("2"), QStringLiteral("x"));
    ASSERT_LT(newer.size(), bytes.size());
    EXPECT_TRUE(window->installDownloadedScript(ValidUuid, newer));
    EXPECT_EQ(readAll(scriptPath(ValidUuid)), newer);
    EXPECT_EQ(installCount(), 2);
    EXPECT_EQ(window->core->scriptEngine()->getScriptFromUuid(ValidUuid)->version(),
        QStringLiteral("2"));
    // One record under that uuid (the store also holds the starter scripts of the first start).
    int records = 0;
    for (OVScript *script : window->core->scriptEngine()->getScriptListOfType(OVScript::Include))
        records += script->uuid() == ValidUuid ? 1 : 0;
    EXPECT_EQ(records, 1);
}

TEST_F(WindowHooksTest, HostileUuidsWriteNothingAndTellNobody)
{
    buildWindow();
    watchEngine();
    const QString root = WindowTestEnvironment::storageRoot();
    const QStringList before = filesBelow(root);
    // "../../outside" from the scripts folder would land beside the storage root.
    const QString outside = QDir(root).absoluteFilePath(QStringLiteral("../outside"));
    const bool outsideExisted = QFileInfo::exists(outside);
    const char *hostile[] = {"../x", "{6f9619ff-8b86-d011-b42d-00c04fc964ff}/../y", "",
        "6f9619ff-8b86-d011-b42d-00c04fc964ff", "../../outside",
        "{6f9619ff-8b86-d011-b42d-00c04fc964ff}.xml"};
    for (const char *uuid : hostile) {
        SCOPED_TRACE(uuid);
        WarningCapture capture;
        EXPECT_FALSE(window->installDownloadedScript(QString::fromLatin1(uuid), noiseDocument()));
        EXPECT_EQ(WarningCapture::scriptWarnings().size(), 1);
    }
    EXPECT_EQ(filesBelow(root), before);
    EXPECT_EQ(QFileInfo::exists(outside), outsideExisted);
    EXPECT_EQ(installCount(), 0);
}

TEST_F(WindowHooksTest, FailedWriteWarnsAndTellsNobody)
{
    buildWindow();
    watchEngine();
    // A folder where the file should go: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(scriptPath(ValidUuid)));
    WarningCapture capture;

    EXPECT_FALSE(window->installDownloadedScript(ValidUuid, noiseDocument()));

    EXPECT_EQ(WarningCapture::scriptWarnings().size(), 1);
    EXPECT_TRUE(QFileInfo(scriptPath(ValidUuid)).isDir());
    EXPECT_EQ(installCount(), 0);
}

// --- Script download ---------------------------------------------------------------------------

TEST_F(WindowHooksTest, DownloadSearchesThenDownloadsAndStoresBeforeReturning)
{
    buildOnlineWindow();
    // A slow download, so that the case can look at the window while it waits.
    setFault("download_ov_script_xml_content", WebServiceFault::Trickle, 5, 60);
    bool waitingDuringDownload = false;
    int methodsAfterSecondCall = -1;
    QObject::connect(&web->service, &LoopbackWebService::requestLogged, window.get(), [&]() {
        if (web->service.log().last().apiMethod != QLatin1String("download_ov_script_xml_content")
            || methodsAfterSecondCall >= 0)
            return;
        QTimer::singleShot(0, window.get(), [&]() {
            waitingDuringDownload = window->scriptDownloadWaiting();
            // A second download while this one waits is refused at once.
            window->downloadScriptByName(QStringLiteral("Other"));
            methodsAfterSecondCall = scriptRequests().size();
        });
    });

    window->downloadScriptByName(QStringLiteral("Noise"));

    EXPECT_EQ(scriptRequests(),
        (QStringList {QStringLiteral("search_ov_scripts"),
            QStringLiteral("download_ov_script_xml_content")}));
    const QList<WebServiceLogEntry> requests = web->requestsOfTheCase();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).field(QStringLiteral("keyword")), QByteArray("Noise"));
    EXPECT_TRUE(waitingDuringDownload);
    EXPECT_EQ(methodsAfterSecondCall, 2);
    // The search's exact hit names the script to download.
    EXPECT_EQ(requests.at(1).field(QStringLiteral("uuid")), ValidUuid.toLatin1());
    EXPECT_EQ(readAll(scriptPath(ValidUuid)), noiseDocument());
    EXPECT_EQ(installCount(), 1);
    EXPECT_FALSE(window->scriptDownloadWaiting());
    // The search request went once it had finished.
    EXPECT_EQ(window->findChild<SearchOVScriptMethod *>(), nullptr);
}

TEST_F(WindowHooksTest, FailedDownloadEndsTheWaitWithoutWritingOrTelling)
{
    buildOnlineWindow();
    // What the first start put into the folder (the starter scripts) stays all there is.
    const QString scripts = WindowTestEnvironment::storageRoot() + QStringLiteral("/scripts");
    const QStringList before = filesBelow(scripts);
    WebServiceFault refused;
    refused.kind = WebServiceFault::RawReply;
    refused.status = 500;
    refused.body = "{\"ov_script\": null}";
    web->service.setFault(QStringLiteral("download_ov_script_xml_content"), refused);

    window->downloadScriptByName(QStringLiteral("Noise"));

    EXPECT_EQ(scriptRequests().size(), 2);
    EXPECT_FALSE(window->scriptContentRequest.isSuccess());
    EXPECT_EQ(filesBelow(scripts), before);
    EXPECT_EQ(installCount(), 0);
    EXPECT_FALSE(window->scriptDownloadWaiting());
}

// A reply that is no script document would replace the installed include by an empty script:
// it is refused with a warning, the installed file stays as it was and the engine is not told.
TEST_F(WindowHooksTest, DownloadThatIsNoScriptDocumentKeepsTheInstalledScript)
{
    const QByteArray noise = noiseDocument();
    ASSERT_FALSE(noise.isEmpty());
    struct Case
    {
        const char *label;
        QByteArray content;
    };
    const Case cases[] = {
        {"error page", QByteArray("<html><body><h1>502 Bad Gateway</h1></body></html>")},
        {"cut transfer", noise.left(noise.size() / 2)},
        {"other document", QByteArray("<!DOCTYPE graph>\n<graph/>\n")},
        {"not xml", QByteArray("float noise(float x) { return x; }")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        buildOnlineWindow(c.content);
        // The installed version the download would replace.
        const QByteArray installedBytes
            = scriptDocument(QStringLiteral("Noise"), QStringLiteral("00.900"), QStringLiteral("y"));
        ASSERT_TRUE(window->installDownloadedScript(ValidUuid, installedBytes));
        watchEngine();
        WarningCapture capture;

        window->downloadScriptByName(QStringLiteral("Noise"));

        EXPECT_EQ(scriptRequests().size(), 2);
        EXPECT_TRUE(window->scriptContentRequest.isSuccess());
        EXPECT_EQ(WarningCapture::warnings().filter(QStringLiteral("not stored")).size(), 1);
        EXPECT_EQ(readAll(scriptPath(ValidUuid)), installedBytes);
        EXPECT_EQ(installCount(), 0);
        OVScript *installed = window->core->scriptEngine()->getScriptFromUuid(ValidUuid);
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(installed->version(), QStringLiteral("00.900"));
        EXPECT_FALSE(window->scriptDownloadWaiting());
        destroyWindow();
        web.reset();
    }
}

// An include fetched in the background replaces no script of its uuid that was saved here since
// its download (renamed here, so the include is looked up and fetched by its old name).
TEST_F(WindowHooksTest, DownloadKeepsAScriptWithChangesOfItsOwn)
{
    buildOnlineWindow();
    const QByteArray mine
        = scriptDocument(QStringLiteral("My Noise"), QStringLiteral("01.000"), QStringLiteral("m"));
    ASSERT_TRUE(window->installDownloadedScript(ValidUuid, mine));
    OVLocalChanges::mark(ValidUuid);
    watchEngine();
    WarningCapture capture;

    window->downloadScriptByName(QStringLiteral("Noise"));

    EXPECT_EQ(scriptRequests().size(), 2);
    EXPECT_EQ(WarningCapture::warnings().filter(QStringLiteral("not stored")).size(), 1);
    EXPECT_EQ(readAll(scriptPath(ValidUuid)), mine);
    EXPECT_EQ(installCount(), 0);
    OVScript *kept = window->core->scriptEngine()->getScriptFromUuid(ValidUuid);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->name(), QStringLiteral("My Noise"));
    EXPECT_TRUE(OVLocalChanges::has(ValidUuid));
    OVLocalChanges::forget(ValidUuid);
}

TEST_F(WindowHooksTest, OfflineOrWithoutOptInNothingIsSentAndTheCallReturnsAtOnce)
{
    struct Case
    {
        const char *label;
        const char *address; // null: not set; "service": the loopback service's
        const char *optIn; // null: not set
    };
    const Case cases[] = {
        {"no web address", nullptr, "true"},
        {"empty web address", "", "true"},
        {"opt-in not set", "service", nullptr},
        {"opt-in off", "service", "false"},
    };
    WebServiceFixture service;
    ASSERT_TRUE(service.listening);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        {
            QSettings settings;
            settings.clear();
            settings.setValue(
                QStringLiteral("Web::ApplicationToken"), WebServiceFixture::testToken());
            if (c.address)
                settings.setValue(QStringLiteral("Web::BaseAddress"),
                    qstrcmp(c.address, "service") == 0 ? service.service.address()
                                                       : QString::fromLatin1(c.address));
            if (c.optIn)
                settings.setValue(QStringLiteral("Scripts::DownloadMissingIncludes"), c.optIn);
            settings.sync();
        }
        buildWindow();
        window->scriptRequestWaitLimitMs = 2000;

        window->downloadScriptByName(QStringLiteral("Noise"));
        WebServiceFixture::waitFor([] { return false; }, 100);

        EXPECT_FALSE(service.loggedMethods().contains(QStringLiteral("search_ov_scripts")));
        EXPECT_FALSE(
            service.loggedMethods().contains(QStringLiteral("download_ov_script_xml_content")));
        EXPECT_EQ(window->findChild<SearchOVScriptMethod *>(), nullptr);
        destroyWindow();
    }
}

TEST_F(WindowHooksTest, UnansweredSearchEndsTheWaitAtTheLimitAndALateAnswerFreesIt)
{
    buildOnlineWindow();
    setFault("search_ov_scripts", WebServiceFault::Stall);
    window->scriptRequestWaitLimitMs = 100;
    // The web client gives up on the silent search later than the window.
    window->apiInteractor.setTimeoutInterval(1500);
    {
        WarningCapture capture;
        window->downloadScriptByName(QStringLiteral("Noise"));
        EXPECT_EQ(WarningCapture::scriptWarnings().size(), 1);
    }

    EXPECT_FALSE(window->scriptDownloadWaiting());
    // The search is still under way: it stays alive until it finishes (here by the client's
    // time-out) and goes then.
    ASSERT_NE(window->findChild<SearchOVScriptMethod *>(), nullptr);
    // No download was asked for without a search result (a busy machine's service may log the
    // search only after the window's wait has ended).
    EXPECT_TRUE(WebServiceFixture::waitFor(
        [&] { return scriptRequests() == QStringList {QStringLiteral("search_ov_scripts")}; },
        3000));
    EXPECT_TRUE(WebServiceFixture::waitFor(
        [&] { return window->findChild<SearchOVScriptMethod *>() == nullptr; }, 8000));

    // The window is free for the next download.
    {
        WarningCapture capture;
        window->downloadScriptByName(QStringLiteral("Noise"));
    }
    EXPECT_EQ(scriptRequests().size(), 2);
}

TEST_F(WindowHooksTest, UnansweredDownloadKeepsItsRequestUntilItFinishes)
{
    buildOnlineWindow();
    setFault("download_ov_script_xml_content", WebServiceFault::Stall);
    // The search must be answered within the wait, also on a busy machine; the stalled download
    // outlasts the wait and ends by the client's time-out.
    window->scriptRequestWaitLimitMs = 1500;
    window->apiInteractor.setTimeoutInterval(3000);
    {
        WarningCapture capture;
        window->downloadScriptByName(QStringLiteral("Noise"));
        EXPECT_EQ(WarningCapture::scriptWarnings().size(), 1);
    }
    EXPECT_EQ(scriptRequests().size(), 2);
    EXPECT_FALSE(window->scriptDownloadWaiting());

    // The download request is still under way: a new download must not reuse it.
    window->downloadScriptByName(QStringLiteral("Other"));
    EXPECT_EQ(scriptRequests().size(), 2);

    // Its late end (the client's time-out) frees the window for the next download.
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [&] { return !window->apiInteractor.isMethodInProgress(&window->scriptContentRequest); },
        8000));
    {
        WarningCapture capture;
        window->downloadScriptByName(QStringLiteral("Other"));
    }
    EXPECT_EQ(scriptRequests(),
        (QStringList {QStringLiteral("search_ov_scripts"),
            QStringLiteral("download_ov_script_xml_content"), QStringLiteral("search_ov_scripts"),
            QStringLiteral("download_ov_script_xml_content")}));
}

TEST_F(WindowHooksTest, CloseRequestDuringTheWaitIsCarriedOutAfterIt)
{
    buildOnlineWindow();
    setFault("search_ov_scripts", WebServiceFault::Trickle, 4, 50);
    window->show();
    runPendingEvents();
    ASSERT_TRUE(window->isVisible());
    bool closedDuringWait = true;
    bool visibleDuringWait = false;
    QTimer::singleShot(10, window.get(), [&]() {
        closedDuringWait = window->close();
        visibleDuringWait = window->isVisible();
    });

    window->downloadScriptByName(QStringLiteral("Noise"));

    EXPECT_FALSE(closedDuringWait);
    EXPECT_TRUE(visibleDuringWait);
    // The download request still ran after the close request: the caller was not cut short.
    EXPECT_EQ(scriptRequests().size(), 2);
    EXPECT_TRUE(window->isVisible());
    runPendingEvents();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
