#pragma once

// Static helpers of the text-to-scene engine. The class has no state; each concern keeps its
// implementation in its own source:
//   ovnlputilities_words.cpp  word matching at a token position, quoted names, name lists,
//                             "#" comments and the "#import " preprocessors.
//   ovnlputilities_arrangement.cpp  the engine's seeded random numbers, bounding boxes of scene
//                             objects and nouns, and the random arrangement of a noun's objects.
//   ovnlputilities_embedding.cpp  splitting a noun's transform, embedding objects in other
//                             objects' graphs, holes cut for inside objects, subtraction shapes.
//   ovnlputilities_adjectives.cpp  applying adjectives' attributes to object graphs, node lookup
//                             by name, adjective group names and random adjectives of a group.
//   ovnlputilities_tags.cpp   time ranges and tag parameters of templates, material choice by
//                             tag and year, switching the emission of materials.

#include "ltu_boundingbox.h"
#include "ltu_vector.h"

#include <QList>
#include <QString>
#include <QStringList>

class LTAdjective;
class LTAttribute;
class LTCore;
class LTNGObject;
class LTTemplate;
class OVNLPExtension;

namespace LTTracer {
class BaseGeometricNode;
}
class OVNLPInstance;
class OVNLPMaterial;
class OVNLPNoun;

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

// The seed counter of every random draw of the text-to-scene engine: set once at program start
// from the milliseconds of the time of day, advanced by one per draw and never reset, so that a
// text parsed again in the same run gives other choices. Interface thread only; no lock.
extern unsigned int gNlpSeed;

// Moves every connection of from to to, in the old order; nothing when either is null.
void transferConnections(LTNodes::Terminal *from, LTNodes::Terminal *to);

// The tokens of one parse as the word matchers read them: whether a position is still unconsumed
// and the token there (an empty text past the end). A parse instance is read through this view
// (see OVNLPUtilities::checkForWordAtPos), so the matchers need nothing else of it.
class OVNLPTokenView
{
public:
    virtual ~OVNLPTokenView() = default;
    virtual bool isTokenAvailable(int position) const = 0;
    virtual QString tokenAt(int position) const = 0;
};

// The view over anything with the parse instance's token accessors isTokenAvailable(int) and
// tokenAt(int); it holds the pointer only.
template<typename Instance>
class OVNLPInstanceTokenView : public OVNLPTokenView
{
public:
    explicit OVNLPInstanceTokenView(Instance *instance)
        : m_instance(instance)
    { }
    bool isTokenAvailable(int position) const override
    {
        return m_instance->isTokenAvailable(position);
    }
    QString tokenAt(int position) const override { return m_instance->tokenAt(position); }

private:
    Instance *m_instance;
};

// Text operations of the parser, the expression parser, the parse instance and the script hosts.
// All static; interface thread only.
class OVNLPUtilities
{
public:
    // Whether the node is an affine transform node ("geometry.afftrans", by its type uuid).
    static bool isTransformNode(const LTNodes::Node *node);
    // The geometric side of a scene node, or null (no node, or one without geometry).
    static LTTracer::BaseGeometricNode *geometryOf(LTNodes::Node *node);
    // The world box of a geometric node: while a placement reads the scene without renewing its
    // paths (OVNLPInstance::MeasuredBoxes), measured through the node's own paths; otherwise the
    // box the scene's paths gave the node.
    static VAZevir::BoundingBox worldBox(LTTracer::BaseGeometricNode *geometry);

    // True when one of the words (lower-cased; a word with blanks is a phrase matched token by
    // token) matches the available tokens from pos on; end gets the position of the last matched
    // token. The words are tried in order and the first match wins. An unavailable pos fails
    // whatever the list; when nothing matches, end is left as it was.
    static bool checkForWordAtPos(
        const OVNLPTokenView &tokens, const QStringList &words, int pos, int &end);
    // The token read as a decimal number in the C locale when it is a finite one: "inf" and "nan"
    // read as numbers there, but no size, count, distance or coordinate can be one.
    static bool finiteNumber(const QString &token, float &value);
    // The same over a parse instance (null: no match).
    template<typename Instance>
    static bool checkForWordAtPos(
        Instance *instance, const QStringList &words, int pos, int &end)
    {
        if (!instance)
            return false;
        return checkForWordAtPos(OVNLPInstanceTokenView<Instance>(instance), words, pos, end);
    }

    // The name in double quotes or apostrophes that opens at token pos and may run over several
    // tokens (joined with one blank); end gets the position of the token holding the closing
    // quote. An empty text, and end left as it was, when no quote opens at pos or the name is not
    // closed before the tokens end or reach a consumed one.
    static QString parseNameInQuotes(const OVNLPTokenView &tokens, int pos, int &end);
    template<typename Instance>
    static QString parseNameInQuotes(Instance *instance, int pos, int &end)
    {
        if (!instance)
            return QString();
        return parseNameInQuotes(OVNLPInstanceTokenView<Instance>(instance), pos, end);
    }

    // The comma-separated names in lower case, each trimmed and with inner white space runs
    // reduced to one blank, in their order with duplicates; empty parts are dropped, a part of
    // blanks only stays as an empty entry.
    static QStringList createCleanAlternativeNamesList(QString names);
    // How many entries of a's clean list (each occurrence counted) b's clean list contains.
    static int coincidenceCount(const QString &a, const QString &b);

    // The text with every "#" comment removed: the "#", the rest of its line and the line end
    // itself give way to one blank, so the next line joins this one. A "#" in quotes counts too.
    static QString stripHashComments(QString text);

    // The extension's code with its "#import <class name>;" directives removed and the code of
    // every extension of the list with that class name appended, two line feeds before each. The
    // appended code is scanned too. Each class name is expanded once per call (the extension's own
    // one counts as expanded), so cyclic and repeated imports end. A directive without ";" takes
    // its name to the end of its line and is removed up to there. importedClassNames, when
    // given, receives the class names expanded, in the order expanded (also those no extension
    // of the list has).
    static QString extensionPreprocessor(OVNLPExtension *extension,
        QList<OVNLPExtension *> &extensions, QStringList *importedClassNames = nullptr);
    // The same directives in template instance scripts: each is removed and two line feeds and the
    // include script that the core fetches for its name (LTCore::dynamicScriptIncludeFetch; empty
    // when none is found, or without a core) are appended. Each name is fetched once per call.
    // refused, given, receives the names whose include is downloaded code that the user did not
    // allow to run (LTCore::scriptIncludeRefused); nothing of theirs is appended.
    static QString scriptIncludePreprocessor(
        LTCore *core, QString code, QStringList *refused = nullptr);

    // --- Random numbers, bounding boxes, arrangement (ovnlputilities_arrangement.cpp) ----------

    // An integer in [min, max] from the seed gNlpSeed (which then advances by one); clamped into
    // the bounds, so max < min gives max.
    static int randomInt(int min, int max);
    // A value in [min, max) from the seed gNlpSeed (which then advances by one).
    static float randomFloat(float min, float max);
    // The first affine transform node, in list order, whose "bboxMaster" is non-zero; sub-graphs
    // of the same object (no template link) are searched in place, embedded template objects
    // are not. Null when there is none.
    static LTNodes::Node *findBBoxMasterTransform(LTNodes::NodeGraph *graph);
    // The world box of the object's bbox master, else of its last node; the empty box (minimum
    // 1000000, maximum -1000000) without nodes or geometry.
    static VAZevir::BoundingBox getObjectBBox(LTNGObject *object);
    // getObjectBBox with x and y exchanged in both corners when the object's last transform (or,
    // when that one is unturned, the last transform it feeds) turns it by more than 45 and less
    // than 135 degrees either way about z.
    static VAZevir::BoundingBox getUnrotatedObjectBBox(LTNGObject *object);
    // The extents of the world box of the object's last node; (0, 0, 0) when that node has no
    // geometry (or the object no nodes).
    static VAZevir::Point getObjectBBoxSize(LTNGObject *object);
    // Maximum minus minimum per axis.
    static VAZevir::Point getBBoxSize(const VAZevir::BoundingBox &box);
    // The world box of the local (local true) or master transform of the noun's first object;
    // the empty box when there is no such node or it has no geometry.
    static VAZevir::BoundingBox getNounBBox(OVNLPNoun *noun, bool local);
    // Scatters the noun's objects without overlap inside the range its extension position asks
    // for on one axis, or on two; with none or all three axes flagged nothing moves. A two-axis
    // placement that leaves an object out moves nothing and warns "Object arrangement failed".
    // instance is not used.
    static void randomArrangeNounObjects(OVNLPNoun *noun, OVNLPInstance *instance);

    // --- Embedding (ovnlputilities_embedding.cpp) -----------------------------------------------

    // Splits the transform of the noun's object into a local transform (scale) and a new master
    // transform after it (position, rotation); a plural noun is left alone, and a noun of the
    // template "Terrain" gets its local transform as master.
    static void prepareNounForEmbedding(OVNLPInstance *instance, OVNLPNoun *noun);
    // Moves the graphs of all of the noun's objects into the graph of the host noun's object,
    // below its master transform, and records the host as the noun's embedded-in noun.
    static void embeddObject(OVNLPInstance *instance, OVNLPNoun *noun, OVNLPNoun *hostNoun);
    // The same for one object.
    static void embeddObject(OVNLPInstance *instance, LTNGObject *object, OVNLPNoun *hostNoun);
    // Moves node (as a rule an object's graph) into the graph of target's scene object, else into
    // target taken as a graph, keeping its uid. Nothing moves when node has no parent graph or the
    // target lies inside node.
    static void moveNodeToNodeGraph(LTCore *core, LTNodes::Node *node, LTNodes::Node *target);
    // Cuts a hole where the noun's object sits into the first primitive shape of the object it is
    // embedded in and raises the shape's "holesNumber".
    static void processInsideNoun(OVNLPInstance *instance, OVNLPNoun *noun);
    // Puts a subtraction of a box of the noun object's place and size into the host's graph;
    // nothing when the host's graph cannot create the subtraction or the shape node.
    static void embeddAndInsertObject(
        OVNLPInstance *instance, OVNLPNoun *noun, OVNLPNoun *hostNoun);

    // --- Adjectives (ovnlputilities_adjectives.cpp) ---------------------------------------------

    // Applies the adjective's attributes to graph in ascending "index" order (a missing index
    // counts as 0; of several with one index only the last in uuid order applies). node, when
    // given, is the target of every parameter attribute and, for an adjective of a group whose
    // name holds "color", gets its "color" copied to "filtColor" and, when specW * (1 - transp)
    // exceeds 0.2, to "specColor". Without an instance the script attributes are skipped. An
    // attribute may delete node; what follows then leaves it alone.
    static void applyAdjectiveToObject(OVNLPInstance *instance, LTNodes::NodeGraph *graph,
        LTAdjective *adjective, LTNodes::Node *node);
    // Sets every parameter of node whose interface text without ":" equals "parameterName" from
    // the attribute's value parameter (its whole state, then graph is updated), or from the
    // sentence's "dynamicValue" or "dynamicText". Nothing without a value parameter or a node.
    static void applyAdjectiveNodeParameterAttribute(
        LTNodes::NodeGraph *graph, LTAttribute attribute, LTNodes::Node *node);
    // The node of that name (case-sensitive) among the candidates of findNodeByNameRec: the only
    // one, else the first that is not a graph, else the first; null when there is none.
    static LTNodes::Node *findNodeByName(LTNodes::NodeGraph *graph, const QString &name);
    // Appends the first plain node of that name directly in graph; only when there is none, the
    // sub-graphs of that name and the candidates of every sub-graph, in node order.
    static void findNodeByNameRec(
        LTNodes::NodeGraph *graph, const QString &name, QList<LTNodes::Node *> &found);
    // The clean single group names of the template's adjectives, first-seen order, no repeats.
    static QStringList getTemplateAdjectiveGroupNames(LTTemplate *templ);
    // One adjective of the group, drawn with randomInt (an adjective naming the group twice
    // weighs double); null, and no draw, when no adjective of the list belongs to the group.
    static LTAdjective *getRandomAdjectiveForGroupName(
        QList<LTAdjective *> adjectives, QString groupName);

    // --- Tags, time ranges and lights (ovnlputilities_tags.cpp) ---------------------------------

    // The template's first and last year: an empty start is -9999, an empty end and "now" the
    // current year; "bc" years are negative, "ad" is dropped, an unreadable year is 0.
    static void getTemplateTimeRange(LTTemplate *templ, int &from, int &to);
    // Reads the parenthesised items of tag in the template's tags: appends the template's
    // adjectives named by an item (ignoring case) and writes the year range an item gives
    // ("500bc-100bc"); from and to are left alone where nothing readable is given.
    static void getTagParameters(
        LTTemplate *templ, QString tag, QList<LTAdjective *> &adjectives, int &from, int &to);
    // A new record (owned by the caller) for a template carrying tag (every template when tag is
    // empty) whose years and tag years hold the instance's year, drawn at random among several;
    // the first candidate when none is in time; null without candidates. The tag's adjectives
    // are added to the record.
    static OVNLPMaterial *chooseMaterial(
        OVNLPInstance *instance, QList<LTTemplate *> &templates, QString tag);
    // Sets "emissionEnable" of every material of the noun's objects (of the scene the core's
    // tracer renders when noun is null) to on, each only on a fair coin when random is set.
    static void turnLightsOnOff(OVNLPInstance *instance, OVNLPNoun *noun, bool on, bool random);
};
