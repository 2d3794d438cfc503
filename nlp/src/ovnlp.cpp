#include "ovnlp.h"

#include "ovnlpdebug.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpset.h"
#include "ovnlpstatus.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "basenodeinstancer.h"
#include "itracer.h"
#include "lton_nodegraph.h"

#include "ltu_memorypolicy.h"
#include "ltu_params_container.h"
#include "scriptconsent.h"

#include <QDate>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <optional>

OVNLP::OVNLP(LTCore *core)
    : m_core(core)
    , m_year(QDate::currentDate().year())
{ }

OVNLP::~OVNLP()
{
    flushTemplateStorage();
}

namespace {

// The top-level parse under way in the process; the parse script host keeps process-wide state
// for it, so a second one must not start while it runs.
bool g_topLevelParseRunning = false;

// Marks a top-level parse as running for its lifetime.
class TopLevelParse
{
public:
    TopLevelParse() { g_topLevelParseRunning = true; }
    ~TopLevelParse() { g_topLevelParseRunning = false; }
    TopLevelParse(const TopLevelParse &) = delete;
    TopLevelParse &operator=(const TopLevelParse &) = delete;

private:
    // One parse asks once about each downloaded item, though its progress lets the event loop
    // run.
    VEDoriro::ScriptConsentScope m_consentScope;
};

// Brackets a parse on its extension engine, so that extensions taken out of the engine while the
// parse runs live until it ends.
class EngineParse
{
public:
    explicit EngineParse(OVNLPExtensionEngine *engine)
        : m_engine(engine)
    {
        if (m_engine)
            m_engine->beginParse();
    }
    ~EngineParse()
    {
        if (m_engine)
            m_engine->endParse();
    }
    EngineParse(const EngineParse &) = delete;
    EngineParse &operator=(const EngineParse &) = delete;

private:
    OVNLPExtensionEngine *m_engine;
};

// The largest year magnitude a phrase may give; a number beyond it reads as no year.
constexpr double maximumYear = 1.0e9;

} // namespace

OVNLPInstance *OVNLP::processText(QString text, OVNLPExtensionEngine *engine,
    bool referenceNounsFromGraph, NLPFlags flags, OVNLPNoun *defaultNoun, int level,
    QString nounName)
{
    if (level == 0 && g_topLevelParseRunning) {
        auto *refused = new OVNLPInstance(text, m_core, this, level);
        refused->addErrorText(
            tr("<font color='#ff0000'>Error</font>: Another text is being processed."));
        return refused;
    }
    std::optional<TopLevelParse> topLevel;
    if (level == 0)
        topLevel.emplace();

    // 1. Header line.
    QTextStream &out = *OVNLPDebug::debug();
    out << '\n'
        << OVNLPDebug::padding() << "OVNLP::processText( \"See tokens\", ExtensionEngine "
        << static_cast<const void *>(engine) << ", referenceNounsFromGraph "
        << (referenceNounsFromGraph ? 1 : 0) << ", customCore , defaultNoun "
        << static_cast<const void *>(defaultNoun) << ", level " << level << ", nounName "
        << nounName;
    if (defaultNoun) {
        out << ' ' << (defaultNoun->nounTemplate() ? defaultNoun->nounTemplate()->name() : QString())
            << " id " << defaultNoun->id() << " isReferenceTo "
            << (defaultNoun->isReferenceTo() ? 1 : 0);
    }
    out << " )\n";
    OVNLPDebug::addPadding();

    // 2. The "set" commands of a user's text.
    if (level == 0)
        text = OVNLPSet::extractAndStoreCmds(m_core, text);

    // 3. The instance.
    auto *instance = new OVNLPInstance(text, m_core, this, level);
    instance->setStatus(m_status);
    if (flags.testFlag(RandomOnPlacement))
        instance->setOnPlacementIsRandom(true);
    m_extensionEngine = engine;
    EngineParse engineParse(engine);
    // A user's text can be cancelled: the objects it made then go again. A Cancel asked for
    // before the parse began (the status window shows, and takes clicks, before this point)
    // stops it too: a status belongs to one run, whose caller resets a status it reuses.
    QList<LTNGObject *> objectsBefore;
    if (level == 0 && m_core)
        objectsBefore = m_core->objectList();

    // 4. Status.
    if (m_status) {
        m_status->updateStatusPush();
        if (level == 0)
            m_status->updateStatusText(0, tr("Processing Main Text"));
        else
            m_status->updateStatusText(
                0, tr("Processing Text for \"%1\" - Level %2").arg(nounName).arg(level));
    }

    // 5. Word lists; a parse without an engine knows no extension words.
    auto language = [engine](OVNLPExtension::ExtensionType type) {
        return engine ? engine->getExtensionLanguageOfType(type) : QStringList();
    };
    OVNLPInstance::setLengthUnits(language(OVNLPExtension::LengthUnit));
    OVNLPInstance::setObjectDistribution(language(OVNLPExtension::Distribution));
    OVNLPInstance::setNounModifier(language(OVNLPExtension::NounModifier));
    OVNLPInstance::setDirections(language(OVNLPExtension::Direction));
    instance->setExtensionEngine(engine);

    // 6. Tokens. The script blocks of a template's text are that template's code: the
    // instance knows the outer noun before the text runs them.
    if (defaultNoun)
        instance->setDefaultNoun(defaultNoun);
    instance->setText(text);
    instance->setReferenceNounsFromGraph(referenceNounsFromGraph);

    // 7. The noun of the outer parse whose template text this is.
    if (defaultNoun) {
        instance->addNoun(defaultNoun, false);
        instance->setNounIdCounter(30000);
    }

    // 8. Token list.
    out << OVNLPDebug::padding() << "Tokens: ";
    const QStringList &tokens = instance->tokens();
    for (int i = 0; i < tokens.size(); ++i)
        out << '\n' << OVNLPDebug::padding() << i << ": \"" << tokens.at(i) << "\" ";
    out << "\n\n";

    // 9. Existing objects.
    if (referenceNounsFromGraph) {
        setProcessingLine(tr("Initialising Existing Objects"));
        addVisibleExistingObjects(instance);
        checkForIncrementalNounAdjective(instance);
    }

    // 10. Time and date.
    if (flags.testFlag(TimeAndDate))
        applyTimeAndDate(instance, referenceNounsFromGraph);

    // 11. and 12. Nouns, and the templates they need.
    OVNLPDebug::startTimedSection(QStringLiteral("Collect Nouns"));
    setProcessingLine(tr("Collecting Nouns"));
    collectNouns(instance);
    setProcessingLine(tr("Downloading Required Objects and Materials"));
    fetchRequiredTemplates(instance);
    OVNLPDebug::stopTimedSection(QStringLiteral("Collect Nouns"));

    // 13. Attributes.
    OVNLPDebug::startTimedSection(QStringLiteral("Search for Adjectives"));
    setProcessingLine(tr("Searching and Analyzing Adjectives"));
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (cancelled(instance))
            break;
        if (noun->flags.contains(QStringLiteral("Incremental Object")))
            continue;
        searchForNounAttributes(instance, noun, true);
        searchForNounAttributes(instance, noun, false);
    }
    OVNLPDebug::stopTimedSection(QStringLiteral("Search for Adjectives"));

    // 14. and 15. References.
    resolveOfPhrases(instance);
    resolveReferences(instance);

    // A text nested too deep is refused before any of it is built.
    const int depth = nestingDepth(instance, engine);
    const bool tooDeep = depth > m_maximumNestingDepth;
    bool initialised = !tooDeep && !cancelled(instance);
    if (tooDeep)
        instance->addErrorText(
            tr("The text nests its objects %1 levels deep, deeper than the %2 levels allowed "
               "(the setting \"NLP::MaximumNestingDepth\"): nothing of it is built.")
                .arg(depth)
                .arg(m_maximumNestingDepth));

    // 16. Objects: first the nouns that depend on no other noun, then the others.
    if (initialised)
        setProcessingLine(tr("Loading and Initialising Objects"));
    for (int pass = 0; pass < 2 && initialised; ++pass) {
        const QList<OVNLPNoun *> current = instance->nouns();
        for (OVNLPNoun *noun : current) {
            if ((noun->dependsOnAnotherNoun() == nullptr) != (pass == 0))
                continue;
            if (level == 0)
                setProgress(noun->startPos(), instance->tokens().size());
            if (cancelled(instance) || !initializeNoun(instance, noun, defaultNoun)) {
                initialised = false;
                break;
            }
        }
    }

    if (initialised) {
        // 17. to 19. Child objects.
        resolveChildObjectReferences(instance);
        resolveOfNouns(instance);
        applyChildReferenceAttributes(instance);

        // 20. to 24. Placement.
        instance->updateTracer();
        if (engine) {
            OVNLPDebug::startTimedSection(QStringLiteral("Apply Noun Relationships"));
            setProcessingLine(tr("Applying Noun Relationships"));
            // The relations embed object after object; the core renews the scene once after
            // them (the placements measure their nouns' boxes themselves).
            const LTCore::GraphChanges relations(m_core);
            engine->applyNounRelationships(instance, m_status);
            OVNLPDebug::stopTimedSection(QStringLiteral("Apply Noun Relationships"));
            // Cancelled here, the objects go before the core renews the scene they made.
            if (level == 0 && cancelled(instance))
                cancelRun(instance, objectsBefore);
        }
    }
    // A cancelled parse stops where it was asked to.
    if (initialised && !cancelled(instance)) {
        {
            // So do the modifiers and the placements inside others.
            const LTCore::GraphChanges modifiers(m_core);
            if (engine) {
                OVNLPDebug::startTimedSection(QStringLiteral("Apply Noun Modifiers"));
                setProcessingLine(tr("Applying Noun Modifiers"));
                engine->applyNounModifiers(instance);
            }
            if (level == 0)
                applyEndOfParseFlags(instance);
            if (engine) {
                engine->applyInsidePlacements(instance);
                OVNLPDebug::stopTimedSection(QStringLiteral("Apply Noun Modifiers"));
            }
            // What nothing placed would stand at one point, inside one another.
            if (level == 0)
                OVNLPExtensionEngine::spreadUnplacedNouns(instance);
            if (level == 0 && cancelled(instance))
                cancelRun(instance, objectsBefore);
        }

        // 25. to 27., unless Cancel came during the modifiers.
        if (!instance->wasCancelled()) {
            reportUnresolvedReferences(instance);
            placeFlatSpots(instance);
            restInstancersOnGround(instance);
        }
    }
    if (level == 0 && !instance->wasCancelled() && cancelled(instance))
        cancelRun(instance, objectsBefore);
    // A run stopped before its objects were all made (Cancel, an object that could not be made,
    // a text nested too deep) did not finish: its caller gives the scene back as it was.
    if (level == 0 && (!initialised || instance->wasCancelled()))
        instance->setUnfinished(true);
    if (level == 0)
        setProgress(0, 0);

    // 28. Close the parse.
    out << OVNLPDebug::padding() << "---\n\n";
    OVNLPDebug::removePadding();
    if (m_status)
        m_status->updateStatusPull();
    if (level == 0)
        m_status = nullptr;
    return instance;
}

int OVNLP::nestingDepth(OVNLPInstance *instance, OVNLPExtensionEngine *engine)
{
    if (!instance || !engine)
        return 0;
    // Two neighbouring nouns of a sentence are joined when a relation phrase begins on one of
    // the free tokens between them (the phrases are only read, not taken).
    const QList<OVNLPNoun *> nouns = instance->nouns();
    int depth = 0;
    int run = 0;
    for (int i = 0; i + 1 < nouns.size(); ++i) {
        const OVNLPNoun *left = nouns.at(i);
        const OVNLPNoun *right = nouns.at(i + 1);
        bool joined = false;
        if (left && right && right->startPos() > left->startPos()
            && !instance->isContextBreakInRange(left->startPos(), right->startPos())) {
            const int end = std::min(right->attributeStartPos(), right->startPos());
            for (int p = left->attributeEndPos() + 1; p < end && !joined; ++p)
                joined = instance->isTokenAvailable(p)
                    && engine->testForExtensionExpressionsOfType(
                        OVNLPExtension::NounNoun, instance, p);
        }
        run = joined ? run + 1 : 0;
        depth = std::max(depth, run);
    }
    return depth;
}

void OVNLP::setProgress(int done, int total)
{
    if (m_status)
        m_status->setProgress(done, total);
}

bool OVNLP::cancelled(OVNLPInstance *instance)
{
    OVNLPStatus *status = instance ? instance->status() : nullptr;
    return status && status->cancelRequested();
}

void OVNLP::cancelRun(OVNLPInstance *instance, const QList<LTNGObject *> &before)
{
    removeObjectsOfRun(instance, before);
    instance->addErrorText(tr("Processing was cancelled: the scene is as it was before."));
    instance->setCancelled(true);
}

void OVNLP::removeObjectsOfRun(OVNLPInstance *instance, const QList<LTNGObject *> &before)
{
    if (!m_core)
        return;
    const QSet<LTNGObject *> kept(before.cbegin(), before.cend());
    // What the run made: the new objects of the core's list, and the objects of its nouns (an
    // object nested in another leaves the list), but not those of the objects that were there.
    QList<LTNGObject *> made;
    QSet<LTNGObject *> going;
    const auto take = [&](LTNGObject *object) {
        if (object && !kept.contains(object) && !going.contains(object)) {
            made.append(object);
            going.insert(object);
        }
    };
    for (LTNGObject *object : m_core->objectList())
        take(object);
    for (OVNLPNoun *noun : instance->nouns()) {
        if (noun->flags.contains(QStringLiteral("Incremental Object")))
            continue;
        for (LTNGObject *object : noun->ownNounObjects())
            take(object);
    }
    for (OVNLPNoun *noun : instance->nouns()) {
        for (LTNGObject *object : noun->ownNounObjects()) {
            if (going.contains(object))
                noun->removeNounObject(object);
        }
    }
    for (LTNGObject *object : qAsConst(made))
        instance->forgetObjectToDelete(object);
    if (m_takeAway) {
        m_takeAway();
        instance->updateTracer();
        return;
    }
    for (LTNGObject *object : qAsConst(made))
        m_core->removeObject(object);
    // One change of the scene graph (an object nested in another that goes is deleted with it),
    // then one renewal of the scene.
    {
        const VAZevir::ScopedBulkRelease bulk;
        LTNGObject::deleteObjects(made);
    }
    instance->updateTracer();
}

void OVNLP::setProcessingLine(const QString &line)
{
    if (m_status)
        m_status->updateStatusText(1, line);
}

void OVNLP::applyTimeAndDate(OVNLPInstance *instance, bool referenceNounsFromGraph)
{
    setProcessingLine(tr("Applying Time and Date"));
    m_time = 1400;
    m_year = QDate::currentDate().year();
    instance->setTime(m_time);
    instance->setYear(m_year);

    const QString it = QStringLiteral("it");
    const QString is = QStringLiteral("is");
    // Reads the value token of an "it is" phrase at p with one of the two suffixes, written as
    // a token of its own or at the end of the value; marks the phrase's tokens consumed. Empty
    // suffix when there is none (then nothing is marked).
    auto readPhrase = [instance](int p, const QString &first, const QString &second,
                          QString &value) -> QString {
        value = instance->tokenAt(p + 2);
        if (instance->isTokenAtEqualTo(p + 3, first) || instance->isTokenAtEqualTo(p + 3, second)) {
            instance->setTokenUnavailable(p, p + 3);
            return instance->tokenAt(p + 3);
        }
        if (value.endsWith(first) || value.endsWith(second)) {
            instance->setTokenUnavailable(p, p + 2);
            const QString suffix = value.right(2);
            value.chop(2);
            return suffix;
        }
        return QString();
    };

    bool timeGiven = false;
    const QList<int> positions = instance->availableTokenPos();
    for (int p : positions) {
        // Time of day: "it is 7 pm", "it is 7.5am".
        if (instance->isTokenAtEqualTo(p, it) && instance->isTokenAtEqualTo(p + 1, is)) {
            QString value;
            const QString suffix =
                readPhrase(p, QStringLiteral("pm"), QStringLiteral("am"), value);
            bool ok = false;
            const double hours = suffix.isEmpty() ? 0.0 : value.toDouble(&ok);
            // 12 am is midnight and 12 pm noon; other hours from 13 up, or below 0, are no
            // time of a twelve-hour clock.
            if (ok && std::isfinite(hours) && hours >= 0.0 && hours < 13.0) {
                double time = hours;
                if (hours >= 12.0)
                    time = suffix == QLatin1String("am") ? hours - 12.0 : hours;
                else if (suffix == QLatin1String("pm"))
                    time = hours + 12.0;
                m_time = static_cast<int>(time * 100.0);
                timeGiven = true;
            }
        }
        // Year: "it is 1850", "it is 44 bc", "it is 1850ad".
        if (instance->isTokenAtEqualTo(p, it) && instance->isTokenAtEqualTo(p + 1, is)) {
            QString value;
            const QString suffix =
                readPhrase(p, QStringLiteral("bc"), QStringLiteral("ad"), value);
            bool ok = false;
            const double year = value.toDouble(&ok);
            if (ok && std::isfinite(year) && std::fabs(year) < maximumYear)
                m_year = static_cast<int>(suffix == QLatin1String("bc") ? -year : year);
        }
    }
    instance->setTime(m_time);
    instance->setYear(m_year);

    if (referenceNounsFromGraph && !timeGiven)
        return;
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    VAZevir::IParameterContainer *settings = tracer ? tracer->paramContainer() : nullptr;
    if (!settings)
        return;
    settings->setListParam(QStringLiteral("envLightMode"), 2);
    settings->setIntParam(QStringLiteral("enableAmbLight"), 1, 0);
    settings->setFloatParam(QStringLiteral("hour"), static_cast<float>(m_time / 100), 0);
}

void OVNLP::collectNouns(OVNLPInstance *instance)
{
    QTextStream &out = *OVNLPDebug::debug();
    // The nouns found from here on follow each other in the text (see searchForNoun).
    m_collectionStart = instance->nouns().size();
    int p = 0;
    while (p < instance->tokens().size()) {
        // The search only consumes: what it consumed is what was consumed after the mark.
        const qint64 beforeSearch = instance->availabilityMark();
        OVNLPNoun *noun = searchForNoun(instance, p, -1);
        if (!noun)
            break;
        if (!noun->nounTemplate() && !noun->isCamera()) {
            // A word group that names no template takes no part in the parse: the articles
            // the search consumed for it (within its attribute range) are given back; what it
            // consumed at positions it passed over stays consumed.
            for (int position = std::max(noun->attributeStartPos(), 0); position <= noun->endPos();
                 ++position) {
                if (instance->consumedSince(position, beforeSearch))
                    instance->setTokenAvailable(position);
            }
            p = noun->endPos() + 1;
            delete noun;
            continue;
        }
        instance->addNoun(noun, true);
        instance->setTokenUnavailable(noun->startPos(), noun->endPos());
        if (instance->level() == 0)
            setProgress(noun->endPos() + 1, instance->tokens().size());
        out << OVNLPDebug::padding() << "Found Noun \"" << noun->nounTemplate()->name()
            << "\", id " << noun->id() << ", template " << noun->nounTemplate()->uuid()
            << " with given name \"" << noun->names().value(0) << "\" at token "
            << noun->startPos() << '\n';
        p = noun->endPos() + 1;
        if (cancelled(instance))
            break;
    }
    m_collectionStart = -1;
}

void OVNLP::fetchRequiredTemplates(OVNLPInstance *instance)
{
    if (!m_core)
        return;
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (noun->nounTemplate() && !noun->nounTemplate()->objectInstance())
            m_core->dynamicObjectFetch(noun->nounTemplate(), m_status);
    }
    LTTemplateContainer *store = m_core->baseTemplateContainer();
    if (!store)
        return;
    const QList<LTTemplate *> materials = store->materialTemplates();
    for (LTTemplate *material : materials) {
        if (material->name() == QLatin1String("Default") && !material->materialInstance())
            m_core->dynamicMaterialFetch(material, m_status);
    }
}

void OVNLP::applyEndOfParseFlags(OVNLPInstance *instance)
{
    const QString deleteFlag = QStringLiteral("DELETE");
    // An object inside another one is marked deleted; a component built by the builder is
    // rebuilt without it and its children are embedded again.
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (!noun->flags.contains(deleteFlag) || !noun->nounTemplate()
            || noun->nounTemplate()->positionModifier() != 2)
            continue;
        LTNGObject *object = noun->nounObject();
        LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
        if (!graph)
            continue;
        graph->paramContainer()->auxData().insert(deleteFlag, 1);
        LTNodes::NodeGraph *parent = graph->parentGraph();
        if (parent && parent->graphAuxData().contains(QStringLiteral("builderUuid"))
            && m_extensionEngine) {
            auto *parentObject = static_cast<LTNGObject *>(parent->ngObjectPtr());
            m_extensionEngine->rebuildComponent(instance, parent);
            if (parentObject)
                reembedChildsOfComponent(instance, noun, parentObject, parentObject);
        }
    }
    for (OVNLPNoun *noun : nouns) {
        LTNGObject *object = noun->nounObject();
        if (object && noun->flags.contains(QStringLiteral("REBUILD_COMPONENT")))
            reembedChildsOfComponent(instance, noun, object, object);
    }
    for (OVNLPNoun *noun : nouns) {
        if (noun->flags.contains(QStringLiteral("CHANGE"))
            || noun->flags.contains(QStringLiteral("SCRIPT_MODIFY")))
            changeNounObject(instance, noun);
    }
}

void OVNLP::restInstancersOnGround(OVNLPInstance *instance)
{
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    if (!root)
        return;
    QList<LTNodes::Node *> instancers;
    root->findNode(QStringLiteral("geometry.instancing.array"), &instancers, true);
    root->findNode(QStringLiteral("geometry.instancing.circle"), &instancers, true);
    for (LTNodes::Node *node : instancers) {
        if (auto *instancer = dynamic_cast<LTTracer::BaseNodeInstancer *>(node))
            instancer->restOnGround();
    }
    if (!instancers.isEmpty())
        instance->updateTracer();
}

void OVNLP::flushTemplateStorage()
{
    const QList<LTNodes::NodeGraph *> graphs = m_templateStorage.values();
    m_templateStorage.clear();
    for (LTNodes::NodeGraph *graph : graphs) {
        // A graph read from a file sits in the free-standing scene graph it was loaded into.
        if (graph)
            delete graph->topLevelGraph();
    }
}

void OVNLP::setThreadParameters(QString text, OVNLPExtensionEngine *engine,
    bool referenceNounsFromGraph, NLPFlags flags)
{
    m_threadText = text;
    m_threadEngine = engine;
    m_threadReferenceNounsFromGraph = referenceNounsFromGraph;
    m_threadFlags = flags;
}

void OVNLP::run()
{
    OVNLPInstance *instance = processText(m_threadText, m_threadEngine,
        m_threadReferenceNounsFromGraph, m_threadFlags, nullptr, 0, QString());
    emit nlpFinished(instance);
}

void OVNLP::setMarkedNounNameForBBoxMaster(const QString &name, int mode)
{
    m_markedNounNameForBBoxMaster = name;
    m_markedNounNameForBBoxMasterMode = mode;
}
