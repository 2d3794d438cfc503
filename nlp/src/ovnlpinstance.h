#pragma once

#include "ovnlpexpparser.h"
#include "ovnlpscript.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include "angelscriptfwd.h"

#include <string>

class LTAdjective;
class LTCore;
class LTNGObject;
class LTTemplate;
class OVNLP;
class OVNLPExtension;
class OVNLPExpression;
class OVNLPExtensionEngine;
class OVNLPNoun;
class OVNLPObject;
class OVNLPStatus;

namespace LTNodes {
class NodeGraph;
}

namespace VEDoriro {
class NGNodeGraph;
}

// One parse of one text: the tokens of the text with the record of which positions the parser has
// consumed, the positions where sentences begin, the nouns, the script binding, the time of day
// and year of the scene, the scene objects to delete at the end, and the error, debug and response
// lists the editors show. Language-extension scripts see it as "Instance"; its script-facing
// operations are named extension_... (scripts see them without the prefix).
//
// Ownership: the instance owns its nouns, the adjectives recorded for deletion, the template of a
// camera noun, its script binding, its expression parser
// (with the expressions it recorded), the expressions adopted with adoptExpression and the
// stand-in nouns adopted with adoptNoun. It owns no scene object (those to delete are deleted
// only by objectsToDelete(true)), no other template, no status display, extension or engine, and
// not the core or the parser. Scripts do not own it: its reference counting does nothing.
//
// Threading: interface thread only; the word lists are process-wide and set by each parse, so one
// parse runs at a time. No locks.
class OVNLPInstance
{
public:
    // An instance for text (kept as given; setText tokenizes). core and parser may be null (then
    // the operations that need the core do nothing); time and year come from the parser, else
    // 1400 and the current year.
    OVNLPInstance(QString text, LTCore *core, OVNLP *parser, int level);
    // Deletes the nouns from the front (a camera noun's template first), then the adjectives
    // recorded for deletion.
    ~OVNLPInstance();

    OVNLPInstance(const OVNLPInstance &) = delete;
    OVNLPInstance &operator=(const OVNLPInstance &) = delete;

    // The words any parse knows: "a", "an"; "the".
    static QStringList IndefiniteArticles;
    static QStringList DefiniteArticles;
    // The patterns of the Length Unit, Distribution, Noun Modifier and Direction extensions,
    // replaced before each parse by the setters. Compared with tokens exactly.
    static QStringList LengthUnits;
    static QStringList ObjectDistribution;
    static QStringList NounModifiers;
    static QStringList Directions;
    static void setLengthUnits(const QStringList &words) { LengthUnits = words; }
    static void setObjectDistribution(const QStringList &words) { ObjectDistribution = words; }
    static void setNounModifier(const QStringList &words) { NounModifiers = words; }
    static void setDirections(const QStringList &words) { Directions = words; }

    // --- Text and tokens ------------------------------------------------------------------------

    // Removes "#" comments (each "#" with the rest of its line, quotes or not), lets the script
    // binding rewrite a text that contains "<?", tokenizes it in sentence mode (recording the
    // sentence breaks anew) and makes every position available. The constructor's text stays.
    void setText(QString text);
    // Sentence mode: a blank after "." and "," unless one follows (and after "." not before a
    // number), white space simplified, lower case outside double quotes (an unpaired quote keeps
    // the rest's case), split at blanks, then clearTokens (which records the sentence breaks).
    // Pattern mode (false): simplified, lower-cased and split only.
    QStringList tokenize(QString text, bool sentenceMode);
    // Strips the trailing full stops, then commas, of every token that ends outside a quoted
    // passage, recording a sentence break at a token that is "." and after any other token that
    // ended with ".". No token is removed: one of marks only becomes empty.
    void clearTokens(QStringList &tokens);
    QStringList &tokens() { return m_tokens; }
    // The token at position, or an empty text outside the list.
    QString tokenAt(int position) const;
    // The available positions in the order they became available: setText makes them available
    // in increasing order, and a position given back comes after every position available then.
    // Made anew on every call (linear in the tokens).
    QList<int> availableTokenPos() const;
    // The position is a token's and not yet consumed; constant time.
    bool isTokenAvailable(int position) const;
    // to -1 means to = from. Consumes each position from..to that is available; positions
    // outside the tokens are ignored.
    void setTokenUnavailable(int from, int to = -1);
    // to -1 means to = from. Gives back each position from..to of the tokens that is consumed,
    // in increasing order (see availableTokenPos).
    void setTokenAvailable(int from, int to = -1);
    // A mark of the availability's history: every position consumed after it was read is
    // consumedSince the mark.
    qint64 availabilityMark() const { return m_availabilityClock; }
    // The position is consumed now, and was consumed after mark was read.
    bool consumedSince(int position, qint64 mark) const;
    // The position is available and its token equals word exactly (case-sensitive).
    bool isTokenAtEqualTo(int position, const QString &word) const;
    // A sentence begins at position (logarithmic in the breaks).
    bool contextBreakPositionAt(int position) const;
    // Some position from..to (inclusive) is a sentence break; false when from > to (logarithmic
    // in the breaks).
    bool isContextBreakInRange(int from, int to) const;

    // --- Nouns ----------------------------------------------------------------------------------

    // Appends noun (the instance owns it from now on); numbered, it gets the id counter's value
    // and the counter goes up by one.
    void addNoun(OVNLPNoun *noun, bool numbered);
    QList<OVNLPNoun *> &nouns() { return m_nouns; }
    // Takes the entry out of the list without deleting the noun; nothing outside the list.
    void removeNounAtIndex(int index);
    // The first noun in list order with that id, or null.
    OVNLPNoun *getNounById(int id) const;
    void setNounIdCounter(int counter) { m_nounIdCounter = counter; }
    void setDefaultNoun(OVNLPNoun *noun) { m_defaultNoun = noun; }
    OVNLPNoun *defaultNoun() const { return m_defaultNoun; }
    // The first noun (no reference, or one that picked another noun's child object) whose first
    // object's graph is graph; with searchSubGraphs then the same search in each sub-graph of
    // graph, depth first, in node order. Null when none.
    OVNLPNoun *findNounOfGraph(LTNodes::NodeGraph *graph, bool searchSubGraphs);
    // Every noun meeting the first test above, in list order; when there is none, the noun of
    // each sub-graph of graph (searched with its sub-graphs), where it has one.
    QList<OVNLPNoun *> findNounsOfGraph(LTNodes::NodeGraph *graph);
    // Every noun that the first test of findNounsOfGraph gives each graph now, in list order, for
    // a run of lookups over many graphs: findNounsOfGraph(graph, index) answers as
    // findNounsOfGraph(graph) while no noun was added and no noun's first object changed since
    // the index was made.
    using NounsOfGraphsIndex = QHash<const LTNodes::NodeGraph *, QList<OVNLPNoun *>>;
    NounsOfGraphsIndex nounsOfGraphsIndex() const;
    QList<OVNLPNoun *> findNounsOfGraph(
        LTNodes::NodeGraph *graph, const NounsOfGraphsIndex &index) const;
    // The first noun of each graph as findNounOfGraph(graph, false) answers now, for a run of
    // lookups over many graphs; and findNounOfGraph(graph, true) that takes an indexed noun still
    // standing for graph at once and searches as above otherwise (nouns made since, graphs
    // without a noun of their own).
    using NounGraphIndex = QHash<const LTNodes::NodeGraph *, OVNLPNoun *>;
    NounGraphIndex nounGraphIndex() const;
    OVNLPNoun *findNounOfGraph(LTNodes::NodeGraph *graph, const NounGraphIndex &index);
    // The template chosen for each noun word, for "the same" to reuse.
    QMap<QString, LTTemplate *> &selectedNounTemplates() { return m_selectedNounTemplates; }

    // --- Deletion -------------------------------------------------------------------------------

    void addObjectToDelete(LTNGObject *object) { m_objectsToDelete.append(object); }
    // Takes object off the list (it has gone some other way).
    void forgetObjectToDelete(LTNGObject *object) { m_objectsToDelete.removeAll(object); }
    // Adds the objects of the nouns flagged "DELETE" to the list and empties those nouns' own
    // lists. With deleteNow, deletes every listed object once (an object already gone with an
    // enclosing one is skipped), takes each from every noun's own object list (the adopted
    // stand-ins' too) and forgets the list. Returns the listed objects (with deleteNow: each once,
    // already deleted: the answer only tells whether anything went).
    QList<LTNGObject *> objectsToDelete(bool deleteNow);
    // The adjective is deleted with the instance.
    void addAdjectiveToDelete(LTAdjective *adjective) { m_adjectivesToDelete.append(adjective); }
    // The instance deletes expression (made outside its expression parser) when it is
    // destroyed, after its nouns; null is ignored, an expression adopted twice is kept once.
    void adoptExpression(OVNLPExpression *expression)
    {
        if (expression && !m_adoptedExpressionSet.contains(expression)) {
            m_adoptedExpressionSet.insert(expression);
            m_adoptedExpressions.append(expression);
        }
    }

    // The instance deletes noun, a stand-in for a scene object that is not one of its nouns (not
    // in nouns()), when it is destroyed, after its nouns: placements and relationship expressions
    // made with it may still point to it until then. Null is ignored, a noun adopted twice is kept
    // once.
    void adoptNoun(OVNLPNoun *noun)
    {
        if (noun && !m_adoptedNounSet.contains(noun)) {
            m_adoptedNounSet.insert(noun);
            m_adoptedNouns.append(noun);
        }
    }

    // --- Results --------------------------------------------------------------------------------

    void addErrorText(const QString &text) { m_errorText.append(text); }
    void addErrorText(const QStringList &texts) { m_errorText.append(texts); }
    QStringList errorText() const { return m_errorText; }
    bool hasError() const { return !m_errorText.isEmpty(); }
    // A user's text the parser stopped early: on Cancel (wasCancelled is then true too), when an
    // object could not be made or the text nested too deep. Both false until the parser says so.
    void setUnfinished(bool unfinished) { m_unfinished = unfinished; }
    bool isUnfinished() const { return m_unfinished; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool wasCancelled() const { return m_cancelled; }
    void addDebugText(const QString &text) { m_debugText.append(text); }
    void addDebugText(const QStringList &texts) { m_debugText.append(texts); }
    QStringList debugText() const { return m_debugText; }
    // Stores "#WDSG: " followed by text.
    void addResponse(const QString &text);
    QStringList responseText() const { return m_responses; }

    // --- Settings and links ---------------------------------------------------------------------

    void setStatus(OVNLPStatus *status) { m_status = status; }
    OVNLPStatus *status() const { return m_status; }
    void setOnPlacementIsRandom(bool random) { m_onPlacementIsRandom = random; }
    bool onPlacementIsRandom() const { return m_onPlacementIsRandom; }
    void setReferenceNounsFromGraph(bool reference) { m_referenceNounsFromGraph = reference; }
    bool referenceNounsFromGraph() const { return m_referenceNounsFromGraph; }
    void setExtensionEngine(OVNLPExtensionEngine *engine) { m_extensionEngine = engine; }
    OVNLPExtensionEngine *extensionEngine() const { return m_extensionEngine; }
    void setTime(int time) { m_time = time; }
    // Time of day in hours times 100; also the scripts' "int time( void )".
    int time() const { return m_time; }
    void setYear(int year) { m_year = year; }
    // Also the scripts' "int year( void )".
    int year() const { return m_year; }
    int level() const { return m_level; }
    LTCore *core() const { return m_core; }
    OVNLPScript &script() { return m_script; }
    // The expression parser of this parse.
    OVNLPExpParser &parser() { return m_expParser; }
    // The extension whose script runs now (names it in compiler messages); null for none.
    void setCurrentlyExecutedScriptExtension(OVNLPExtension *extension)
    {
        m_currentScriptExtension = extension;
    }
    // Appended to compiler messages that come from no extension.
    void setAdditionalScriptErrorText(const QString &text) { m_additionalScriptErrorText = text; }
    void setCurrentInstanceTextObject(OVNLPObject *object) { m_currentInstanceTextObject = object; }

    // --- Scene ----------------------------------------------------------------------------------

    // Renews the root scene graph of the core's tracer and its transformation paths and brings
    // the tracer up to date; nothing without a core, tracer or graph.
    void updateTracer();
    // While one is open, a placement reads the boxes of the scene as they stand without the
    // scene's transformation paths being renewed for it: OVNLPUtilities::worldBox measures each
    // node through its own paths. The relationship runs open one around each placement script.
    // Scopes nest; the state is process-wide, as only one parse runs at a time.
    class MeasuredBoxes
    {
    public:
        MeasuredBoxes();
        ~MeasuredBoxes();
        MeasuredBoxes(const MeasuredBoxes &) = delete;
        MeasuredBoxes &operator=(const MeasuredBoxes &) = delete;
    };
    // Whether a MeasuredBoxes scope is open.
    static bool boxesMeasured();
    // A new non-owning wrapper (count 1, for the caller) of the root scene graph of the core's
    // tracer, or of nothing; also the scripts' "NodeGraph@ rootGraph( void )".
    VEDoriro::NGNodeGraph *rootGraph();

    // --- Copies of nouns and objects (ovnlpinstance_materials.cpp) -----------------------------

    // A new numbered noun standing for one more object of source's template: the same token
    // range, template and relations, copies of source's material records (without their default
    // adjectives), its own scene object carrying source's materials (and those of the nouns
    // referring to source), embedded where source is, marked as a copy and recorded on source,
    // with source's facing and looking-at ids and flags. When the template yields no object the
    // copy is still added and returned, without object (the object steps are skipped).
    OVNLPNoun *createNounCopy(OVNLPNoun *source);
    // One more scene object for noun, made from the template of the noun it stands for (its
    // referenced noun for a reference), carrying noun's materials, listed by noun and embedded
    // where noun is. The index of the object in noun->nounObjects(); -1 when no object was made.
    int createObjectCopy(OVNLPNoun *noun);

    // --- Materials of nouns on objects (ovnlpinstance_materials.cpp) ----------------------------

    // Puts the noun's materials (with withReferences also those of the nouns referring to it,
    // except "Of Noun" references) onto object: builder main components ("...;main") get their
    // material object replaced, other builder objects get the material at the dispatcher input of
    // their default area alias (none without alias), plain objects through the core. The
    // template "Default" is never applied as a material. Then every paired colour adjective goes
    // to the nodes named "main color", else to the first material.
    void applyNounMaterialsToObject(OVNLPNoun *noun, LTNGObject *object, bool withReferences);
    // Replaces the material object of a builder component (its only child object) by a copy of
    // the material template of that uuid, wired where the old material was. Without such a
    // template, or without a material node, the component stays as it was.
    void replaceBuilderMaterial(LTNGObject *component, QString materialUuid);
    // Wires a copy of the material template into the dispatcher input "mat<index + 1>" of the
    // object's own first dispatcher, after taking that input's links away. Without a dispatcher
    // or such a template nothing changes; the material that fed the input before stays
    // unconnected in the object.
    void changeMaterialForComponentAtIndex(LTNGObject *object, QString materialUuid, int index);
    // Applies the adjectives to the object's nodes named tag (a sub-graph of that name with its
    // last node), else to the graph of the object's first material. noun is not used.
    void applyDefaultColorTag(
        OVNLPNoun *noun, LTNGObject *object, QList<LTAdjective *> adjectives, QString tag);

    // --- Script-facing operations ---------------------------------------------------------------

    // The script engine's reference counting: the instance is not the scripts'.
    void extension_AddRef() { }
    void extension_Release() { }
    // "void print(const string &in)": a debug line.
    void extension_print(const std::string &text);
    // "float randomFloat( float, float )": OVNLPUtilities::randomFloat (one seed drawn).
    float extension_randomFloat(float min, float max);
    // "bool randomArrangeNounObjects( Noun &noun )": OVNLPUtilities::randomArrangeNounObjects
    // with this instance. True when the noun had objects to arrange, false when it had none (or
    // for a null noun).
    bool extension_randomArrangeNounObjects(OVNLPNoun *noun);
    // "Noun& nounOfId( int )": getNounById.
    OVNLPNoun *extension_nounOfId(int id) { return getNounById(id); }
    // "Object& currentInstanceTextObject( void )".
    OVNLPObject *extension_currentInstanceTextObject() { return m_currentInstanceTextObject; }
    // The scripts' "Noun& nounOfId( int )" and "Object& currentInstanceTextObject( void )": as
    // above; when there is none, null after raising the script exception "No noun with id <id>"
    // or "No instance text object" on the running script, which would otherwise go on with a
    // reference to nothing.
    OVNLPNoun *extension_scriptNounOfId(int id);
    OVNLPObject *extension_scriptCurrentInstanceTextObject();
    // "void markNamedTextNounAsBBoxMaster( string, int mode )": hands both to the parser.
    void extension_markNamedTextNounAsBBoxMaster(std::string name, int mode);
    // "void addResponse( string response )".
    void extension_addResponse(std::string text);
    // "string materialForTag( string )": the name of the material template that
    // OVNLPUtilities::chooseMaterial picks for tag among the material templates of the core's
    // base store; empty when none fits (or there is no core or store). The record made by the
    // choice is not kept.
    std::string extension_materialForTag(std::string tag);
    // Emission of the noun's materials on or off (each on a fair coin with random); not for
    // scripts.
    void extension_turnNounLightsOnOff(OVNLPNoun *noun, bool on, bool random);
    // The same for every material of the scene.
    void extension_turnAllLightsOnOff(bool on, bool random);
    // The script engine's message callback: a compiler error becomes an error text, naming the
    // running extension, or followed by the additional script error text when none runs.
    // Warnings and information are dropped.
    void extension_messageCallback(const AngelScript::asSMessageInfo *message);

private:
    QList<OVNLPNoun *> m_nouns;
    int m_nounIdCounter = 0;
    QString m_text;
    QStringList m_tokens;
    // Per token position: the clock reading when it became available, or -1 while consumed; and
    // the reading when it was last consumed, or -1. The clock counts every change of a position.
    QVector<qint64> m_availableSince;
    QVector<qint64> m_consumedAt;
    qint64 m_availabilityClock = 0;
    // No position has been given back since setText: the available ones are in position order.
    bool m_availableInPositionOrder = true;
    OVNLP *m_parser;
    LTCore *m_core;
    QStringList m_errorText;
    bool m_unfinished = false;
    bool m_cancelled = false;
    QStringList m_debugText;
    OVNLPExtensionEngine *m_extensionEngine = nullptr;
    OVNLPScript m_script;
    // The sentence breaks, sorted, each once.
    QList<int> m_contextBreaks;
    QList<LTAdjective *> m_adjectivesToDelete;
    // In the order adopted, and as sets for the test of a second adoption.
    QList<OVNLPExpression *> m_adoptedExpressions;
    QSet<const OVNLPExpression *> m_adoptedExpressionSet;
    QList<OVNLPNoun *> m_adoptedNouns;
    QSet<const OVNLPNoun *> m_adoptedNounSet;
    OVNLPExpParser m_expParser;
    bool m_referenceNounsFromGraph = false;
    OVNLPExtension *m_currentScriptExtension = nullptr;
    OVNLPObject *m_currentInstanceTextObject = nullptr;
    QString m_additionalScriptErrorText;
    int m_time;
    int m_year;
    QMap<QString, LTTemplate *> m_selectedNounTemplates;
    OVNLPNoun *m_defaultNoun = nullptr;
    int m_level;
    bool m_onPlacementIsRandom = false;
    QList<LTNGObject *> m_objectsToDelete;
    OVNLPStatus *m_status = nullptr;
    QStringList m_responses;
};
