#include "ovnlpprocessing.h"

#include "ovcmdprocesstext.h"
#include "ovcore.h"
#include "ovheldscene.h"
#include "ovicorehost.h"
#include "ovimaterialpreview.h"
#include "ovnlpdebug.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpinstancegraph.h"
#include "ovnlpnoun.h"
#include "ovnlpstatus.h"
#include "ovnlpstatusdialog.h"
#include "ovscenecreationdialog.h"
#include "ovscenerender.h"

#include "ltf_ngobject.h"
#include "ltui_userprompts.h"
#include "ltf_template.h"

#include "ltu_memorypolicy.h"
#include "painttool.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QUndoStack>

#include <memory>
#include <optional>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("OVWordstageEdit", text);
}

// Takes the brackets of a parse started from the interface and releases, on every way out, what
// it took: the material previews paused, the paint editor's loading mode (counted, since an
// object description enters it twice), the scene windows frozen. A missing preview thread or
// paint editor is skipped.
class ParseBrackets
{
public:
    explicit ParseBrackets(OVCore *core)
        : m_core(core)
    { }
    ~ParseBrackets()
    {
        thawSceneWindows();
        while (m_loading > 0)
            leaveLoadingMode();
        resumePreviews();
    }

    ParseBrackets(const ParseBrackets &) = delete;
    ParseBrackets &operator=(const ParseBrackets &) = delete;

    void pausePreviews()
    {
        if (m_paused)
            return;
        if (IMaterialPreview *preview = m_core->materialPreview())
            preview->removeAllAndStop();
        m_paused = true;
    }
    void resumePreviews()
    {
        if (!m_paused)
            return;
        m_paused = false;
        if (IMaterialPreview *preview = m_core->materialPreview())
            preview->resumeRendering(m_core);
    }
    void enterLoadingMode()
    {
        ++m_loading;
        if (PaintTool *paint = m_core->paintTool())
            paint->setLoadingMode(true);
    }
    void leaveLoadingMode()
    {
        if (m_loading <= 0)
            return;
        --m_loading;
        if (PaintTool *paint = m_core->paintTool())
            paint->setLoadingMode(false);
    }
    void freezeSceneWindows()
    {
        if (m_frozen)
            return;
        m_core->setBlockSceneWindowsUpdate(true);
        m_frozen = true;
    }
    void thawSceneWindows()
    {
        if (!m_frozen)
            return;
        m_frozen = false;
        m_core->setBlockSceneWindowsUpdate(false);
    }

private:
    OVCore *m_core;
    bool m_paused = false;
    int m_loading = 0;
    bool m_frozen = false;
};

// Marks the routine busy for the lifetime of the scope.
class BusyScope
{
public:
    explicit BusyScope(bool &busy)
        : m_busy(busy)
    {
        m_busy = true;
    }
    ~BusyScope() { m_busy = false; }

private:
    bool &m_busy;
};

} // namespace

OVNLPProcessing::Options OVNLPProcessing::wordstageEditOptions()
{
    Options options;
    options.minimumExtensions = 1;
    options.tooFewTitle = tr("No Language Extensions Installed");
    options.tooFewText = tr("There are currently no Language (NLP) Extensions Installed.\n\n"
                            "Please install the currently available Extensions before using "
                            "Wordstage.");
    return options;
}

OVNLPProcessing::OVNLPProcessing(const Options &options)
    : m_options(options)
{
    m_clock = []() {
        static QElapsedTimer timer;
        if (!timer.isValid())
            timer.start();
        return timer.elapsed();
    };
}

// One parse at a time in the whole program: the editors each own a routine, but share the parser's
// scene and brackets.
bool OVNLPProcessing::s_busy = false;

OVNLPProcessing::~OVNLPProcessing()
{
    QObject::disconnect(m_newSceneConnection);
    delete m_parser;
    delete m_currentInstance;
}

void OVNLPProcessing::setCore(OVCore *core)
{
    QObject::disconnect(m_newSceneConnection);
    m_core = core;
    delete m_parser;
    m_parser = core ? new OVNLP(core) : nullptr;
    // The last text's instance describes the scene it made (its nouns point into it): a new
    // scene ends it, with what it holds (tens of MiB for a long text). A run's own new scene
    // comes before its instance, and a scene given back by it after: neither ends it.
    if (core) {
        m_newSceneConnection = QObject::connect(core, &OVCore::newSceneSetUp, [this]() {
            if (s_busy)
                return;
            delete m_currentInstance;
            m_currentInstance = nullptr;
        });
    }
}

void OVNLPProcessing::deleteParser()
{
    delete m_parser;
    m_parser = nullptr;
}

QString OVNLPProcessing::objectDescription(LTTemplate *templ)
{
    const QString uuid = templ->uuid();
    const QString key = QStringLiteral("AdjectiveSettingsFor_") + uuid;
    QSettings settings;
    if (settings.contains(key))
        return QStringLiteral("a ") + uuid + QStringLiteral(" with ")
            + settings.value(key).toString() + QStringLiteral(". ");
    return QStringLiteral("a ") + uuid + QStringLiteral(". ");
}

OVNLP::NLPFlags OVNLPProcessing::textFlags()
{
    OVNLP::NLPFlags flags = OVNLP::TimeAndDate;
    QSettings settings;
    const QString key = QStringLiteral("WDSG::DefaultOnPlacement");
    if (settings.contains(key) && settings.value(key).toInt() == 1)
        flags |= OVNLP::RandomOnPlacement;
    return flags;
}

namespace {

// The whole positive number the setting key holds, or fallback when it holds none.
int positiveSetting(const QString &key, int fallback)
{
    bool ok = false;
    const int value = QSettings().value(key).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

int OVNLPProcessing::maximumObjectCount()
{
    return positiveSetting(
        QStringLiteral("NLP::MaximumObjectCount"), OVNLP::DefaultMaximumObjectCount);
}

int OVNLPProcessing::maximumNestingDepth()
{
    return positiveSetting(
        QStringLiteral("NLP::MaximumNestingDepth"), OVNLP::DefaultMaximumNestingDepth);
}

void OVNLPProcessing::applyParserSettings()
{
    m_parser->setMaximumObjectCount(maximumObjectCount());
    m_parser->setMaximumNestingDepth(maximumNestingDepth());
}

OVNLPInstance *OVNLPProcessing::parse(const QString &text, bool referenceNounsFromGraph,
    OVNLP::NLPFlags flags, OVNLPStatus *status)
{
    m_parser->setStatus(status);
    return m_parser->processText(text, m_core->nlpExtensionEngine(), referenceNounsFromGraph,
        flags, nullptr, 0, QString());
}

OVNLPInstance *OVNLPProcessing::parseWithStatusWindow(
    const QString &text, OVNLP::NLPFlags flags, QWidget *parent)
{
    OVNLPStatusDialog status(parent);
    // The status window goes with this scope.
    return parseWithStatus(text, flags, status.statusWidget());
}

OVNLPInstance *OVNLPProcessing::parseWithStatus(
    const QString &text, OVNLP::NLPFlags flags, OVNLPStatus *status)
{
    OVNLPInstance *instance = parse(text, false, flags, status);
    instance->setStatus(nullptr);
    m_parser->setStatus(nullptr);
    return instance;
}

bool OVNLPProcessing::askSceneSettings(LTTemplate *templ, QString *year, QString *time)
{
    OVSceneCreationDialog dialog(nullptr, templ);
    OVUserPrompts::execDialog(&dialog);
    if (dialog.buttonRole() != QDialogButtonBox::AcceptRole)
        return false;
    *year = dialog.year();
    *time = dialog.time();
    return true;
}

OVNLPInstance *OVNLPProcessing::processLanguage(
    const QString &text, QPlainTextEdit *output, OVNLPInstanceGraph *graph)
{
    if (!m_core || !m_parser || s_busy)
        return nullptr;
    ICoreHost *host = m_core->mainWindow();
    OVNLPExtensionEngine *engine = m_core->nlpExtensionEngine();
    if (!engine || engine->extensionCount() < m_options.minimumExtensions) {
        OVUserPrompts::message(nullptr, QMessageBox::Critical, m_options.tooFewTitle,
            m_options.tooFewText, QMessageBox::Ok);
        return nullptr;
    }
    BusyScope busy(s_busy);

    // The history the user has stays whole: the new scene the text goes into is no new start of
    // the user's (the window empties the history of a scene that is saved or new).
    std::optional<OVCore::HistoryHold> history;
    history.emplace(m_core);
    // The question whether to save the scene comes before the new scene, so that the scene kept
    // aside is the one left after the answer: saved, it keeps its file's name and its saved
    // state. Cancelled, nothing changes. It comes back selected and laid out as the user had it.
    const OVHeldScene::Look look = OVHeldScene::look(m_core);
    if (!host || !host->maybeSaveScene())
        return nullptr;
    // The scene as the user has it, taken out whole: a text that does not finish gives it back,
    // and the undo step of one that does brings it back.
    std::unique_ptr<OVHeldScene> before = OVHeldScene::takeOut(m_core, &look);
    if (!before)
        return nullptr;
    // Answered, the question is not asked again by the new scene (the history is held).
    m_core->setModified(false);
    // A declined new scene leaves everything as it was: the text's objects must not land in the
    // user's scene.
    if (!host->newScene()) {
        before->putBack(m_core);
        return nullptr;
    }

    if (output)
        output->clear();
    ParseBrackets brackets(m_core);
    brackets.pausePreviews();
    delete m_currentInstance;
    m_currentInstance = nullptr;
    brackets.freezeSceneWindows();
    brackets.enterLoadingMode();

    const qint64 start = m_clock();
    OVNLPDebug::open();
    applyParserSettings();
    // The status window stays until the text's scene stands: it says what goes on after the parse
    // too (the scene renewed and shown), and offers Cancel only while the parse can take it.
    std::unique_ptr<OVNLPStatusDialog> window(new OVNLPStatusDialog(host->dialogParent()));
    OVNLPStatus *status = window->statusWidget();
    status->updateStatusText(0, tr("Processing Main Text"));
    // A cancelled run's scene is taken away whole, to be deleted in slices once the user's scene
    // is back: Cancel does not wait for thousands of objects to go.
    std::unique_ptr<OVHeldScene> cancelledScene;
    m_parser->setTakeCancelledSceneAway(
        [this, &cancelledScene]() { cancelledScene = OVHeldScene::takeAway(m_core); });
    OVNLPInstance *instance = parseWithStatus(text, textFlags(), status);
    m_parser->setTakeCancelledSceneAway(nullptr);
    status->setCancelOffered(false);
    status->setProgress(0, 0);
    m_parser->flushTemplateStorage();
    const qint64 ms = m_clock() - start;
    OVNLPDebug::close();
    m_currentInstance = instance;

    if (instance->isUnfinished()) {
        // Cancelled, or stopped before its objects were made: the user's scene comes back as it
        // was, with its selection and its history, and the report says only what happened.
        // The status window goes first: the scene given back is shown with the main window
        // active, as it was before the run.
        window.reset();
        writeUnfinishedReport(instance, output);
        brackets.thawSceneWindows();
        before->putBack(m_core);
        brackets.resumePreviews();
        brackets.leaveLoadingMode();
        // What the run made and let go again stays with the allocator otherwise; the user sees
        // the program's size stay where the run took it.
        if (cancelledScene)
            m_core->releaseInSlices(std::move(cancelledScene));
        else
            VAZevir::releaseFreedMemory();
        return instance;
    }

    status->updateStatusText(1, tr("Showing the Scene"));
    if (graph && !instance->hasError() && !m_options.graphAfterReport)
        graph->setNLPInstance(instance);
    writeReport(instance, ms, output);
    if (graph && !instance->hasError() && m_options.graphAfterReport)
        graph->setNLPInstance(instance);

    brackets.thawSceneWindows();
    m_core->updateAfterChangingGraph(nullptr);
    // The scene stands; the window selects in it with the main window active, as after any run.
    window.reset();
    const QList<LTNGObject *> objects = m_core->objectList();
    for (LTNGObject *object : objects) {
        if (object && object->canBeDeleted()) {
            m_core->setSelectedObject(object);
            break;
        }
    }
    brackets.resumePreviews();
    // The text's scene is unsaved work, and one step on top of the user's history: undo gives
    // back the scene before it, with the steps that made that scene still below it.
    m_core->setModified(true);
    history.reset();
    if (QUndoStack *undoStack = m_core->undoStack())
        undoStack->push(new OVCmdProcessText(m_core, std::move(before)));
    brackets.leaveLoadingMode();
    return instance;
}

void OVNLPProcessing::writeUnfinishedReport(OVNLPInstance *instance, QPlainTextEdit *output)
{
    if (!output)
        return;
    // The parser's own lines say why (escaped as the parser writes them: HTML).
    for (const QString &line : instance->errorText())
        output->appendHtml(line);
}

void OVNLPProcessing::writeReport(OVNLPInstance *instance, qint64 ms, QPlainTextEdit *output)
{
    if (!output)
        return;
    output->appendHtml(tr("%1 tokens processed in %2 seconds and %3ms")
                           .arg(instance->tokens().size())
                           .arg(ms / 1000)
                           .arg(ms % 1000)
        + QStringLiteral("<br/>"));
    if (!instance->hasError()) {
        const QList<int> skipped = instance->availableTokenPos();
        if (!skipped.isEmpty()) {
            output->appendHtml(tr("<br/><b>NLP Skipped Tokens:</b>"));
            output->appendHtml(QStringLiteral("<br/>"));
            // Tokens are the user's text: escaped, so that "<" or "&" show as written.
            for (int position : skipped)
                output->appendHtml(QStringLiteral("%1: <i>%2</i>")
                                       .arg(position)
                                       .arg(instance->tokenAt(position).toHtmlEscaped()));
        }
    } else if (m_options.reportDebugAndErrors) {
        for (const QString &line : instance->errorText())
            output->appendHtml(QStringLiteral("<br/>") + line);
    }
    if (m_options.reportDebugAndErrors) {
        const QStringList debug = instance->debugText();
        if (!debug.isEmpty()) {
            output->appendHtml(QStringLiteral("\n"));
            for (const QString &line : debug)
                output->appendHtml(line);
        }
    }
    if (m_options.reportResponses) {
        const QStringList responses = instance->responseText();
        if (!responses.isEmpty()) {
            output->appendHtml(QStringLiteral("\n\nWDSG Response:\n"));
            // Responses are HTML as the extensions write them.
            for (const QString &response : responses)
                output->appendHtml(response.mid(7));
        }
    }
}

void OVNLPProcessing::processIncrementalLanguage(OVSceneRender *pane, const QString &text)
{
    // The pane may be closed while the parse runs events; then nobody is answered.
    QPointer<OVSceneRender> guardedPane(pane);
    if (!m_core || !m_parser || s_busy) {
        if (guardedPane)
            guardedPane->incrementalTextProcessingFinished(
                QStringList {QStringLiteral("Another text is being processed.")});
        return;
    }
    BusyScope busy(s_busy);
    ParseBrackets brackets(m_core);
    brackets.pausePreviews();
    if (m_options.lineUsesPaintLoadingMode)
        brackets.enterLoadingMode();
    delete m_currentInstance;
    m_currentInstance = nullptr;
    brackets.freezeSceneWindows();

    OVNLPDebug::open();
    applyParserSettings();
    OVNLPInstance *instance = parse(text, true, textFlags(), nullptr);
    m_currentInstance = instance;
    m_parser->flushTemplateStorage();
    OVNLPDebug::close();

    brackets.thawSceneWindows();
    m_core->updateAfterChangingGraph(nullptr);
    if (!instance->objectsToDelete(true).isEmpty())
        m_core->updateAndSync();
    brackets.resumePreviews();
    m_core->setModified(true);
    brackets.leaveLoadingMode();

    QStringList messages;
    if (instance->hasError())
        messages += instance->errorText();
    messages += instance->debugText();
    if (guardedPane)
        guardedPane->incrementalTextProcessingFinished(messages);
}

LTNGObject *OVNLPProcessing::createNLPObject(LTTemplate *templ)
{
    if (!m_core || !m_parser || !templ || s_busy)
        return nullptr;
    BusyScope busy(s_busy);
    ICoreHost *host = m_core->mainWindow();
    ParseBrackets brackets(m_core);
    brackets.pausePreviews();
    brackets.enterLoadingMode();

    QString description = objectDescription(templ);
    OVNLP::NLPFlags flags = OVNLP::PlainText;
    if (templ->type().contains(QStringLiteral("Scene"), Qt::CaseInsensitive)) {
        // A declined new scene stops here: the description must not go into the old scene.
        if (!host || !host->newScene())
            return nullptr;
        QString year;
        QString time;
        if (!askSceneSettings(templ, &year, &time))
            return nullptr;
        flags = OVNLP::TimeAndDate;
        description += QStringLiteral("it is ") + year + QStringLiteral(". ");
        description += QStringLiteral("it is ") + time + QStringLiteral(". ");
    }

    OVNLPDebug::open();
    brackets.enterLoadingMode();
    applyParserSettings();
    OVNLPInstance *instance = templ->type() == QLatin1String("Scene Description")
        ? parseWithStatusWindow(description, flags, host ? host->dialogParent() : nullptr)
        : parse(description, false, flags, nullptr);
    brackets.leaveLoadingMode();
    OVNLPDebug::close();

    LTNGObject *result = nullptr;
    if (!instance->nouns().isEmpty() && instance->nouns().first())
        result = instance->nouns().first()->nounObject();
    delete instance;

    brackets.resumePreviews();
    m_core->setModified(true);
    brackets.leaveLoadingMode();
    return result;
}
