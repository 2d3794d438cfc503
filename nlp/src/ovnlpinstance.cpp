#include "ovnlpinstance.h"

#include "ovnlpexpression.h"

#include "ovnlp.h"
#include "ovnlpdebug.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ngnodegraph.h"
#include "vedorirocore.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QSet>

#include <angelscript.h>

#include <algorithm>
#include <vector>

QStringList OVNLPInstance::IndefiniteArticles {QStringLiteral("a"), QStringLiteral("an")};
QStringList OVNLPInstance::DefiniteArticles {QStringLiteral("the")};
QStringList OVNLPInstance::LengthUnits;
QStringList OVNLPInstance::ObjectDistribution;
QStringList OVNLPInstance::NounModifiers;
QStringList OVNLPInstance::Directions;

namespace {

const QChar Quote = QLatin1Char('"');
const QChar Blank = QLatin1Char(' ');

// A blank after every "." and "," that is not the last character and that no blank follows;
// before a number character only after ",", so that 1.5 stays one word and 1,5 becomes 1, 5.
QString withPunctuationSpacing(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        result.append(c);
        if ((c != QLatin1Char('.') && c != QLatin1Char(',')) || i + 1 >= size)
            continue;
        const QChar next = text.at(i + 1);
        if (next == Blank)
            continue;
        if (!next.isNumber() || c == QLatin1Char(','))
            result.append(Blank);
    }
    return result;
}

// Every character met while outside quotes is lower-cased, a closing quote included; every
// double quote toggles the state, so that after an unpaired quote the rest keeps its case.
void lowerCaseOutsideQuotes(QString &text)
{
    bool inside = false;
    QChar *characters = text.data();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (characters[i] == Quote)
            inside = !inside;
        if (!inside)
            characters[i] = characters[i].toLower();
    }
}

} // namespace

OVNLPInstance::OVNLPInstance(QString text, LTCore *core, OVNLP *parser, int level)
    : m_text(std::move(text))
    , m_parser(parser)
    , m_core(core)
    , m_script(this)
    , m_expParser(this)
    , m_time(parser ? parser->time() : 1400)
    , m_year(parser ? parser->year() : QDate::currentDate().year())
    , m_level(level)
{ }

OVNLPInstance::~OVNLPInstance()
{
    // Script destructors of the host's module globals may reach the parse through g_ctx: they
    // run while nouns, expressions and the rest are still there.
    m_script.shutDown();
    // A template shared by two camera nouns is deleted once.
    QSet<LTTemplate *> deletedTemplates;
    while (!m_nouns.isEmpty()) {
        OVNLPNoun *noun = m_nouns.takeFirst();
        if (!noun)
            continue;
        if (noun->isCamera()) {
            LTTemplate *cameraTemplate = noun->nounTemplate();
            noun->setNounTemplate(nullptr);
            if (cameraTemplate && !deletedTemplates.contains(cameraTemplate)) {
                deletedTemplates.insert(cameraTemplate);
                delete cameraTemplate;
            }
        }
        delete noun;
    }
    while (!m_adoptedNouns.isEmpty())
        delete m_adoptedNouns.takeFirst();
    while (!m_adjectivesToDelete.isEmpty())
        delete m_adjectivesToDelete.takeFirst();
    // After the nouns, whose lists point to them; with the results made for them.
    while (!m_adoptedExpressions.isEmpty()) {
        OVNLPExpression *expression = m_adoptedExpressions.takeFirst();
        qDeleteAll(expression->results());
        delete expression;
    }
}

// --- Text and tokens -----------------------------------------------------------------------------

void OVNLPInstance::setText(QString text)
{
    text = OVNLPUtilities::stripHashComments(text);
    if (text.contains(QLatin1String("<?"))) {
        text = m_script.embeddedScriptParser(text);
        text = m_script.executeUserScript(this, text);
    }
    m_contextBreaks.clear();
    m_tokens = tokenize(text, true);
    const int count = m_tokens.size();
    m_availableSince.resize(count);
    m_consumedAt.fill(-1, count);
    for (int i = 0; i < count; ++i)
        m_availableSince[i] = m_availabilityClock++;
    m_availableInPositionOrder = true;
}

QStringList OVNLPInstance::tokenize(QString text, bool sentenceMode)
{
    if (!sentenceMode)
        return text.simplified().toLower().split(Blank, Qt::SkipEmptyParts);
    text = withPunctuationSpacing(text).simplified();
    lowerCaseOutsideQuotes(text);
    QStringList tokens = text.split(Blank, Qt::SkipEmptyParts);
    clearTokens(tokens);
    return tokens;
}

void OVNLPInstance::clearTokens(QStringList &tokens)
{
    int quotes = 0;
    // The breaks of one pass come in increasing order (a break at i or i + 1 for token i): a
    // repeated one is the last one recorded.
    int lastBreak = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        QString token = tokens.at(i);
        quotes += token.count(Quote);
        if (quotes % 2 == 0) {
            if (token.endsWith(QLatin1Char('.'))) {
                const int breakPosition = token == QLatin1String(".") ? i : i + 1;
                if (breakPosition != lastBreak) {
                    // Kept sorted and unique for the range lookups; one pass appends in order.
                    const auto at = std::lower_bound(
                        m_contextBreaks.begin(), m_contextBreaks.end(), breakPosition);
                    if (at == m_contextBreaks.end() || *at != breakPosition)
                        m_contextBreaks.insert(at, breakPosition);
                }
                lastBreak = breakPosition;
                while (token.endsWith(QLatin1Char('.')))
                    token.chop(1);
            }
            while (token.endsWith(QLatin1Char(',')))
                token.chop(1);
        }
        tokens[i] = token.simplified();
    }
}

QString OVNLPInstance::tokenAt(int position) const
{
    if (position < 0 || position >= m_tokens.size())
        return QString();
    return m_tokens.at(position);
}

QList<int> OVNLPInstance::availableTokenPos() const
{
    QList<int> positions;
    const int count = m_availableSince.size();
    for (int position = 0; position < count; ++position) {
        if (m_availableSince.at(position) >= 0)
            positions.append(position);
    }
    if (!m_availableInPositionOrder) {
        std::stable_sort(positions.begin(), positions.end(),
            [this](int a, int b) { return m_availableSince.at(a) < m_availableSince.at(b); });
    }
    return positions;
}

bool OVNLPInstance::isTokenAvailable(int position) const
{
    return position >= 0 && position < m_availableSince.size()
        && m_availableSince.at(position) >= 0;
}

void OVNLPInstance::setTokenUnavailable(int from, int to)
{
    if (to == -1)
        to = from;
    const int first = std::max(from, 0);
    const int last = std::min(to, int(m_availableSince.size()) - 1);
    for (int position = first; position <= last; ++position) {
        if (m_availableSince.at(position) < 0)
            continue;
        m_availableSince[position] = -1;
        m_consumedAt[position] = m_availabilityClock++;
    }
}

void OVNLPInstance::setTokenAvailable(int from, int to)
{
    if (to == -1)
        to = from;
    const int first = std::max(from, 0);
    const int last = std::min(to, int(m_availableSince.size()) - 1);
    for (int position = first; position <= last; ++position) {
        if (m_availableSince.at(position) >= 0)
            continue;
        m_availableSince[position] = m_availabilityClock++;
        m_availableInPositionOrder = false;
    }
}

bool OVNLPInstance::consumedSince(int position, qint64 mark) const
{
    return position >= 0 && position < m_availableSince.size() && m_availableSince.at(position) < 0
        && m_consumedAt.at(position) >= mark;
}

bool OVNLPInstance::isTokenAtEqualTo(int position, const QString &word) const
{
    return isTokenAvailable(position) && m_tokens.at(position) == word;
}

bool OVNLPInstance::contextBreakPositionAt(int position) const
{
    return std::binary_search(m_contextBreaks.cbegin(), m_contextBreaks.cend(), position);
}

bool OVNLPInstance::isContextBreakInRange(int from, int to) const
{
    if (from > to)
        return false;
    const auto at = std::lower_bound(m_contextBreaks.cbegin(), m_contextBreaks.cend(), from);
    return at != m_contextBreaks.cend() && *at <= to;
}

// --- Nouns ---------------------------------------------------------------------------------------

void OVNLPInstance::addNoun(OVNLPNoun *noun, bool numbered)
{
    if (!noun)
        return;
    if (numbered)
        noun->setId(m_nounIdCounter++);
    m_nouns.append(noun);
}

void OVNLPInstance::removeNounAtIndex(int index)
{
    if (index >= 0 && index < m_nouns.size())
        m_nouns.removeAt(index);
}

OVNLPNoun *OVNLPInstance::getNounById(int id) const
{
    for (OVNLPNoun *noun : m_nouns) {
        if (noun->id() == id)
            return noun;
    }
    return nullptr;
}

namespace {

// The noun stands for objects of its own (no reference, or one that picked another noun's child
// object) and its first object's graph is graph.
bool nounHasGraph(const OVNLPNoun *noun, const LTNodes::NodeGraph *graph)
{
    if (noun->isReferenceTo() && !noun->isReferenceToAnotherNounsChildObject())
        return false;
    const LTNGObject *object = noun->nounObject();
    return object && object->nodeGraph() == graph;
}

// The graph under which the lookup indexes file noun: its first object's, unless the noun
// refers to another noun (and not to a child object of one); null without one.
const LTNodes::NodeGraph *indexedGraphOf(const OVNLPNoun *noun)
{
    if (noun->isReferenceTo() && !noun->isReferenceToAnotherNounsChildObject())
        return nullptr;
    const LTNGObject *object = noun->nounObject();
    return object ? object->nodeGraph() : nullptr;
}

QList<LTNodes::NodeGraph *> subGraphsOf(LTNodes::NodeGraph *graph)
{
    QList<LTNodes::NodeGraph *> subGraphs;
    for (LTNodes::Node *node : graph->nodeList()) {
        if (auto *subGraph = dynamic_cast<LTNodes::NodeGraph *>(node))
            subGraphs.append(subGraph);
    }
    return subGraphs;
}

// The first noun that nounOf gives graph or, when it gives none, one of the graphs below graph,
// depth first in node order, with a stack of its own: nesting of any depth is searched in constant
// stack depth. Each level holds the sub-graphs still to be searched, the next first.
template<typename NounOf>
OVNLPNoun *firstNounBelow(LTNodes::NodeGraph *graph, const NounOf &nounOf)
{
    if (OVNLPNoun *noun = nounOf(graph))
        return noun;
    std::vector<QList<LTNodes::NodeGraph *>> levels {subGraphsOf(graph)};
    while (!levels.empty()) {
        QList<LTNodes::NodeGraph *> &level = levels.back();
        if (level.isEmpty()) {
            levels.pop_back();
            continue;
        }
        LTNodes::NodeGraph *subGraph = level.takeFirst();
        if (OVNLPNoun *noun = nounOf(subGraph))
            return noun;
        levels.push_back(subGraphsOf(subGraph));
    }
    return nullptr;
}

} // namespace

OVNLPNoun *OVNLPInstance::findNounOfGraph(LTNodes::NodeGraph *graph, bool searchSubGraphs)
{
    if (!graph)
        return nullptr;
    const auto nounOf = [this](const LTNodes::NodeGraph *candidate) -> OVNLPNoun * {
        for (OVNLPNoun *noun : qAsConst(m_nouns)) {
            if (nounHasGraph(noun, candidate))
                return noun;
        }
        return nullptr;
    };
    if (!searchSubGraphs)
        return nounOf(graph);
    return firstNounBelow(graph, nounOf);
}

OVNLPInstance::NounGraphIndex OVNLPInstance::nounGraphIndex() const
{
    NounGraphIndex index;
    for (OVNLPNoun *noun : qAsConst(m_nouns)) {
        const LTNodes::NodeGraph *graph = indexedGraphOf(noun);
        if (graph && !index.contains(graph))
            index.insert(graph, noun);
    }
    return index;
}

OVNLPNoun *OVNLPInstance::findNounOfGraph(LTNodes::NodeGraph *graph, const NounGraphIndex &index)
{
    // Nouns leave a parse only before its placement (and with it): an indexed one is still
    // there.
    OVNLPNoun *indexed = index.value(graph, nullptr);
    if (indexed && nounHasGraph(indexed, graph))
        return indexed;
    return findNounOfGraph(graph, true);
}

QList<OVNLPNoun *> OVNLPInstance::findNounsOfGraph(LTNodes::NodeGraph *graph)
{
    QList<OVNLPNoun *> found;
    if (!graph)
        return found;
    for (OVNLPNoun *noun : qAsConst(m_nouns)) {
        if (nounHasGraph(noun, graph))
            found.append(noun);
    }
    if (!found.isEmpty())
        return found;
    for (LTNodes::NodeGraph *subGraph : subGraphsOf(graph)) {
        if (OVNLPNoun *noun = findNounOfGraph(subGraph, true))
            found.append(noun);
    }
    return found;
}

OVNLPInstance::NounsOfGraphsIndex OVNLPInstance::nounsOfGraphsIndex() const
{
    NounsOfGraphsIndex index;
    for (OVNLPNoun *noun : qAsConst(m_nouns)) {
        if (const LTNodes::NodeGraph *graph = indexedGraphOf(noun))
            index[graph].append(noun);
    }
    return index;
}

QList<OVNLPNoun *> OVNLPInstance::findNounsOfGraph(
    LTNodes::NodeGraph *graph, const NounsOfGraphsIndex &index) const
{
    QList<OVNLPNoun *> found;
    if (!graph)
        return found;
    found = index.value(graph);
    if (!found.isEmpty())
        return found;
    const auto nounOf = [&index](const LTNodes::NodeGraph *candidate) -> OVNLPNoun * {
        const auto it = index.constFind(candidate);
        return it == index.constEnd() ? nullptr : it->first();
    };
    for (LTNodes::NodeGraph *subGraph : subGraphsOf(graph)) {
        if (OVNLPNoun *noun = firstNounBelow(subGraph, nounOf))
            found.append(noun);
    }
    return found;
}

// --- Deletion ------------------------------------------------------------------------------------

QList<LTNGObject *> OVNLPInstance::objectsToDelete(bool deleteNow)
{
    for (OVNLPNoun *noun : qAsConst(m_nouns)) {
        if (!noun->flags.contains(QStringLiteral("DELETE")))
            continue;
        m_objectsToDelete.append(noun->nounObjects());
        noun->clearNounObjects();
    }
    if (!deleteNow)
        return m_objectsToDelete;

    QList<LTNGObject *> listed;
    for (LTNGObject *object : qAsConst(m_objectsToDelete)) {
        if (object && !listed.contains(object))
            listed.append(object);
    }
    m_objectsToDelete.clear();
    // No noun keeps an object that goes: a reference flagged "DELETE" hands over the objects of
    // the nouns it stands for, and those nouns list them too. The stand-in nouns let go as well,
    // and the objects nested in a listed one go with it.
    QList<LTNGObject *> going = listed;
    for (LTNGObject *object : qAsConst(listed))
        going.append(object->getChildObjectList(true));
    for (const QList<OVNLPNoun *> *nouns : {&m_nouns, &m_adoptedNouns}) {
        for (OVNLPNoun *noun : *nouns) {
            for (LTNGObject *object : qAsConst(going))
                noun->removeNounObject(object);
        }
    }
    // Deleting an object deletes the objects nested in it: one listed with its enclosing object
    // is gone by the time its turn comes.
    QList<QPointer<LTNGObject>> guarded;
    for (LTNGObject *object : qAsConst(listed))
        guarded.append(object);
    for (const QPointer<LTNGObject> &object : qAsConst(guarded))
        delete object.data();
    return listed;
}

// --- Results -------------------------------------------------------------------------------------

void OVNLPInstance::addResponse(const QString &text)
{
    m_responses.append(QStringLiteral("#WDSG: ") + text);
}

// --- Scene ---------------------------------------------------------------------------------------

void OVNLPInstance::updateTracer()
{
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *graph = tracer ? tracer->graph() : nullptr;
    if (!graph)
        return;
    OVNLPDebug::startTimedSection(QStringLiteral("Update Tracer"));
    graph->renew();
    graph->updateTransPaths();
    tracer->update();
    OVNLPDebug::stopTimedSection(QStringLiteral("Update Tracer"));
}

namespace {
// The MeasuredBoxes scopes open.
int g_measuredBoxScopes = 0;
} // namespace

OVNLPInstance::MeasuredBoxes::MeasuredBoxes()
{
    ++g_measuredBoxScopes;
}

OVNLPInstance::MeasuredBoxes::~MeasuredBoxes()
{
    --g_measuredBoxScopes;
}

bool OVNLPInstance::boxesMeasured()
{
    return g_measuredBoxScopes > 0;
}

VEDoriro::NGNodeGraph *OVNLPInstance::rootGraph()
{
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    return new VEDoriro::NGNodeGraph(tracer ? tracer->graph() : nullptr);
}

// --- Script-facing operations --------------------------------------------------------------------

void OVNLPInstance::extension_print(const std::string &text)
{
    addDebugText(QString::fromStdString(text));
}

void OVNLPInstance::extension_markNamedTextNounAsBBoxMaster(std::string name, int mode)
{
    if (m_parser)
        m_parser->setMarkedNounNameForBBoxMaster(QString::fromStdString(name), mode);
}

void OVNLPInstance::extension_addResponse(std::string text)
{
    addResponse(QString::fromStdString(text));
}

void OVNLPInstance::extension_messageCallback(const AngelScript::asSMessageInfo *message)
{
    if (!message || message->type != AngelScript::asMSGTYPE_ERROR)
        return;
    const QString row = QString::number(message->row);
    const QString text = QString::fromUtf8(message->message);
    // One substitution pass, so that a "%" in the message or the name stays as it is.
    QString line;
    if (m_currentScriptExtension) {
        line = QCoreApplication::translate("OVNLPInstance",
            "<font color='#ff0000'>Extension Error</font>: Line %1, %2 in <i>%3</i>")
                   .arg(row, text, m_currentScriptExtension->name());
    } else {
        line = QCoreApplication::translate(
            "OVNLPInstance", "<font color='#ff0000'>Script Error</font>: Line %1, %2")
                   .arg(row, text);
        if (!m_additionalScriptErrorText.isEmpty())
            line += Blank + m_additionalScriptErrorText;
    }
    addErrorText(line);
}

float OVNLPInstance::extension_randomFloat(float min, float max)
{
    return OVNLPUtilities::randomFloat(min, max);
}

bool OVNLPInstance::extension_randomArrangeNounObjects(OVNLPNoun *noun)
{
    if (!noun)
        return false;
    const bool hadObjects = !noun->nounObjects().isEmpty();
    OVNLPUtilities::randomArrangeNounObjects(noun, this);
    return hadObjects;
}

OVNLPNoun *OVNLPInstance::extension_scriptNounOfId(int id)
{
    OVNLPNoun *noun = getNounById(id);
    if (!noun)
        VEDoriro::raiseScriptException(
            QStringLiteral("No noun with id %1").arg(id).toUtf8().constData());
    return noun;
}

OVNLPObject *OVNLPInstance::extension_scriptCurrentInstanceTextObject()
{
    if (!m_currentInstanceTextObject)
        VEDoriro::raiseScriptException("No instance text object");
    return m_currentInstanceTextObject;
}
