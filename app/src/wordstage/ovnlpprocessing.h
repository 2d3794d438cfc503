#pragma once

// The processing of English text into the scene shared by the text-to-scene tab and the language
// editor: a whole text into a new scene with a report, one line from a Raytracing pane applied
// to the current scene, and the description sentence of a template built into one object. The
// two editors differ in a few switches (Options). Each editor owns one routine; the routine owns
// its parser and the instance of the last whole text or line. Interface thread only.

#include "ovnlp.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QPlainTextEdit;
class QWidget;
QT_END_NAMESPACE

class LTNGObject;
class LTTemplate;
class OVCore;
class OVNLPInstance;
class OVNLPInstanceGraph;
class OVNLPStatus;
class OVSceneRender;

class OVNLPProcessing
{
public:
    // What tells the two editors apart. The defaults are the text-to-scene tab's.
    struct Options
    {
        // A whole text needs at least this many installed extensions; below it the message box
        // with tooFewTitle and tooFewText is shown and nothing else happens.
        int minimumExtensions = 1;
        QString tooFewTitle;
        QString tooFewText;
        // The parse graph is given a faultless parse after the report line (true) or before it.
        bool graphAfterReport = false;
        // The report lists the debug lines, and the error lines of a parse with errors.
        bool reportDebugAndErrors = false;
        // The report lists the responses of the parse.
        bool reportResponses = true;
        // A single line puts the paint editor into its loading mode while it is parsed.
        bool lineUsesPaintLoadingMode = true;
    };

    // The tab's options, with its translated message texts.
    static Options wordstageEditOptions();

    explicit OVNLPProcessing(const Options &options);
    virtual ~OVNLPProcessing();

    OVNLPProcessing(const OVNLPProcessing &) = delete;
    OVNLPProcessing &operator=(const OVNLPProcessing &) = delete;

    // Binds the routine to the core (not owned) and makes its parser.
    void setCore(OVCore *core);
    OVCore *core() const { return m_core; }
    OVNLP *parser() const { return m_parser; }
    // Deletes the parser early (before the core goes); nothing is processed afterwards.
    void deleteParser();

    // The instance of the last whole text or line; null before the first and once a new scene is
    // set up (OVCore::newSceneSetUp) after it.
    OVNLPInstance *currentInstance() const { return m_currentInstance; }
    // True while a text, a line or a description is being processed.
    bool isBusy() const { return s_busy; }

    // The clock of the report's time, in milliseconds from any fixed start (the tests set one).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Processes a whole text into a new scene, writing the report into output and a faultless
    // parse into graph (either may be null). A finished text over a scene with objects of the
    // user's is one step of the core's history (undo brings back the scene before it); one that did not finish (Cancel, an object that
    // could not be made, a text nested too deep) gives the scene before it back as it was, and
    // the report holds only the parser's lines on why. Returns the parse's instance (owned by the
    // routine, the new current instance), or null when nothing was processed: too few extensions,
    // the new scene declined, or another text under way.
    OVNLPInstance *processLanguage(
        const QString &text, QPlainTextEdit *output, OVNLPInstanceGraph *graph);
    // Applies one line to the current scene and answers the pane (unless it has gone meanwhile)
    // with the error lines (when there are errors) and then the debug lines.
    void processIncrementalLanguage(OVSceneRender *pane, const QString &text);
    // The first object of the first noun of the template's description; null when none was
    // made, when the scene dialog was not accepted or the new scene declined, or while another
    // text is under way.
    LTNGObject *createNLPObject(LTTemplate *templ);

    // The description sentence of a template without the scene sentences: "a {uuid}. " or
    // "a {uuid} with <stored adjectives>. ".
    static QString objectDescription(LTTemplate *templ);
    // The flags of a whole text or a line: 2, plus 4 when "WDSG::DefaultOnPlacement" reads 1.
    static OVNLP::NLPFlags textFlags();
    // The most objects one noun may make: the setting "NLP::MaximumObjectCount" when it reads as
    // a positive integer, else OVNLP::DefaultMaximumObjectCount. The parser gets it before every
    // text, line and description.
    static int maximumObjectCount();
    // The deepest a text may nest its objects: the setting "NLP::MaximumNestingDepth" when it
    // reads as a positive integer, else OVNLP::DefaultMaximumNestingDepth. The parser gets it with
    // the object count.
    static int maximumNestingDepth();

protected:
    // Runs the parser; the tests replace it with hand-made parses.
    virtual OVNLPInstance *parse(const QString &text, bool referenceNounsFromGraph,
        OVNLP::NLPFlags flags, OVNLPStatus *status);
    // Runs the scene dialog for the template; true when it ended through OK, with its year and
    // time of day.
    virtual bool askSceneSettings(LTTemplate *templ, QString *year, QString *time);

private:
    // Hands the parser the settings read anew (maximumObjectCount, maximumNestingDepth).
    void applyParserSettings();
    // Parses a main text with a status window over parent, which goes before this returns.
    OVNLPInstance *parseWithStatusWindow(
        const QString &text, OVNLP::NLPFlags flags, QWidget *parent);
    // Parses a main text reporting to status, which neither the instance nor the parser keeps.
    OVNLPInstance *parseWithStatus(const QString &text, OVNLP::NLPFlags flags, OVNLPStatus *status);
    void writeReport(OVNLPInstance *instance, qint64 ms, QPlainTextEdit *output);
    // The report of a text that did not finish: its error lines alone.
    void writeUnfinishedReport(OVNLPInstance *instance, QPlainTextEdit *output);

    Options m_options;
    OVCore *m_core = nullptr;
    OVNLP *m_parser = nullptr;
    OVNLPInstance *m_currentInstance = nullptr;
    // The core's announcement of a new scene, which ends the last text's instance.
    QMetaObject::Connection m_newSceneConnection;
    // Set while any routine processes a text, a line or a description.
    static bool s_busy;
    std::function<qint64()> m_clock;
};
