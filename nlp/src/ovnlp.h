#pragma once

#include <functional>

#include "ovnlpnodegraphcopy.h"

#include <QFlags>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>

class LTCore;
class LTNGObject;
class LTTemplate;
class OVNLPComponentBuilder;
class OVNLPExtensionEngine;
class OVNLPInstance;
class OVNLPNoun;
class OVNLPStatus;

namespace LTNodes {
class NodeGraph;
}
namespace LTOVNodes {
class OVNode;
}

// The text-to-scene parser of one application core. processText turns an English text into a
// parse instance and, phase by phase, into configured, placed scene objects; a template that
// carries a text of its own is parsed again one level deeper while its object is made. The parser
// keeps the scene's time of day and year that every new parse instance copies, the bounding-box
// master mark that template scripts set and the template graphs loaded during parses.
//
// Files: ovnlp.cpp (the driver, time and date, the template storage, the background form),
// ovnlp_nouns.cpp (noun search and template choice), ovnlp_variables.cpp (template variables),
// ovnlp_references.cpp (references between nouns), ovnlp_templates.cpp (objects made from
// templates, the template storage's filling), ovnlp_initialize.cpp (noun initialisation),
// ovnlp_existing.cpp (existing scene objects as nouns), ovnlp_change.cpp (changed objects and
// the children of rebuilt components), ovnlp_flatspots.cpp (flat spots on a terrain).
//
// Ownership: the core and the extension engine are not owned; the caller owns the instance that
// processText returns; the parser owns the graphs of its template storage; the objects
// addTemplateObject makes belong to the core's object list (and are listed by their noun).
// Threading: interface thread only, synchronously; one top-level parse runs in the process at a
// time (the parse's script host keeps process-wide state). No locks.
class OVNLP : public QThread, public OVNLPNodeGraphCopy
{
    Q_OBJECT

public:
    enum NLPFlag {
        // None of its own; passed by callers that want neither of the others.
        PlainText = 1,
        // Run the time-and-date phase.
        TimeAndDate = 2,
        // Placements are random (the instance is told so).
        RandomOnPlacement = 4
    };
    Q_DECLARE_FLAGS(NLPFlags, NLPFlag)

    // A parser for core (may be null: then no object can be made). Time 1400 (hours times 100),
    // the current year, an empty template storage and no status widget.
    explicit OVNLP(LTCore *core);
    // Flushes the template storage.
    ~OVNLP() override;

    LTCore *core() const { return m_core; }

    // Parses text and builds its objects in the core's scene. engine supplies the language
    // extensions (null: a parse without extensions); referenceNounsFromGraph makes the visible
    // objects already in the scene available as nouns; defaultNoun is the noun of an outer parse
    // whose template text is parsed (null at level 0); level is 0 for a user's text and the outer
    // level + 1 for a template's text; nounName names the template in the status line of a nested
    // parse. Returns a new instance, never null, owned by the caller; errors and responses travel
    // in it. A level-0 call while another top-level parse runs returns an instance holding only
    // the error "Another text is being processed." and changes nothing.
    OVNLPInstance *processText(QString text, OVNLPExtensionEngine *engine,
        bool referenceNounsFromGraph, NLPFlags flags, OVNLPNoun *defaultNoun, int level,
        QString nounName);

    // The most objects one noun may ask for by its count ("3 chairs"): a count above it is
    // refused with a parse error naming it, and that noun makes no object. Every object is a
    // graph of its own, so an unbounded count would exhaust the program. The application reads
    // it from the setting "NLP::MaximumObjectCount"; a value below 1 stands for 1.
    static constexpr int DefaultMaximumObjectCount = 1000;
    void setMaximumObjectCount(int count) { m_maximumObjectCount = std::max(count, 1); }
    int maximumObjectCount() const { return m_maximumObjectCount; }

    // The deepest a text may nest its objects: a chain of relations between the nouns of a
    // sentence ("a chair on a box on a box ...") nests each object in the next, and every level
    // costs the scene's placements more. A text nested deeper gets one parse error naming its
    // depth before any object is made, and nothing of it is built. The application reads it from
    // the setting "NLP::MaximumNestingDepth"; a value below 1 stands for 1.
    static constexpr int DefaultMaximumNestingDepth = 1000;
    void setMaximumNestingDepth(int depth) { m_maximumNestingDepth = std::max(depth, 1); }
    int maximumNestingDepth() const { return m_maximumNestingDepth; }
    // Where a cancelled user's text goes when the caller replaces the whole scene anyway: called
    // (instead of the objects' deletion) once the nouns have let go of the objects the run made,
    // it takes the scene away at once, so that Cancel does not wait for thousands of objects to
    // be deleted. Empty (the default): the run's objects are deleted from the scene.
    void setTakeCancelledSceneAway(std::function<void()> takeAway)
    {
        m_takeAway = std::move(takeAway);
    }
    // The nesting depth of the parse's text as its words give it: the longest run of nouns each
    // joined to the next by a relation phrase of the engine (0 without engine or relations).
    static int nestingDepth(OVNLPInstance *instance, OVNLPExtensionEngine *engine);
    // Whether the user asked the parse's status widget to cancel it (false without one); asking
    // lets the widget see a click on Cancel. A cancelled user's text stops at the next step and
    // leaves the scene as it was before: its objects go again, and it ends with a parse error.
    static bool cancelled(OVNLPInstance *instance);

    // The widget for the next parse's progress lines; a level-0 parse forgets it when it ends.
    void setStatus(OVNLPStatus *status) { m_status = status; }
    OVNLPStatus *status() const { return m_status; }
    // The engine of the parse under way (or of the last one); null before the first parse.
    OVNLPExtensionEngine *extensionEngine() const { return m_extensionEngine; }

    // Node graphs loaded from template files during parses, by template uuid, so that a template
    // file is read once per parser; owned by the parser (each with the free-standing graph it was
    // loaded into). Never part of the scene: objects are copies.
    QMap<QString, LTNodes::NodeGraph *> &templateStorage() { return m_templateStorage; }
    // Deletes every graph of the template storage with its top-level graph (null entries
    // skipped) and empties it.
    void flushTemplateStorage();

    // Time of day in hours times 100 (1930 is 19.3 hours) and year (negative before the common
    // era) of the last time-and-date phase.
    int time() const { return m_time; }
    void setTime(int time) { m_time = time; }
    int year() const { return m_year; }
    void setYear(int year) { m_year = year; }

    // The name of the text noun a template script marked as bounding-box master, and the mode
    // given with it; empty and 0 when unset.
    void setMarkedNounNameForBBoxMaster(const QString &name, int mode);
    QString markedNounNameForBBoxMaster() const { return m_markedNounNameForBBoxMaster; }
    int markedNounNameForBBoxMasterMode() const { return m_markedNounNameForBBoxMasterMode; }

    // Background form: run() parses the stored text at level 0 with no default noun and emits
    // nlpFinished with the instance. Nothing in the program starts it.
    void setThreadParameters(
        QString text, OVNLPExtensionEngine *engine, bool referenceNounsFromGraph, NLPFlags flags);

    // --- Noun search and template choice (ovnlp_nouns.cpp) ------------------------------------

    // The next noun whose words start at a position from start up to last (-1: the last token):
    // a new noun owned by the caller with its token range, attribute start, flags and template
    // (possibly none), or null when no noun starts in the range. Consumes only the article
    // tokens it uses; the caller consumes the noun's own range.
    OVNLPNoun *searchForNoun(OVNLPInstance *instance, int start, int last);
    // The object template for the noun text, chosen among the templates of that name by the
    // year, the noun's style and tag words and at random; recorded in the instance's
    // selected-template map. Null when no template has the name.
    LTTemplate *chooseNounTemplateFromName(OVNLPInstance *instance, QString text, OVNLPNoun *noun);
    // The material template for the text, chosen by the parse's year and at random; null when
    // none has the name.
    LTTemplate *chooseMaterialTemplateFromName(OVNLPInstance *instance, QString text);
    // The candidate sharing most with noun (counts, adjectives, materials), the earlier on equal
    // scores; the last candidate when none scores; null for an empty list.
    static OVNLPNoun *chooseReferencedNoun(QList<OVNLPNoun *> candidates, OVNLPNoun *noun);
    // Scans left from pos over available tokens for "a", "an" or "the same"; consumes the
    // article, leaves pos on it and answers true. theSame tells which was found.
    bool searchForIndefiniteArticleLeftOfPossibleNoun(
        OVNLPInstance *instance, int &pos, bool plural, bool &theSame);
    // Whether the tokens around the noun at nounStart spell the adjective wording.
    bool verifyTokenRangeAsAdjectiveOf(OVNLPInstance *instance, QString wording, int nounStart,
        int nounEnd, QString nounText, OVNLPNoun *earlierNoun);

    // --- Template variables (ovnlp_variables.cpp) ----------------------------------------------
    // Noun initialisation calls these once per object of a noun, in this order. The vocabulary
    // (attribute keys, type codes, record keys) is in ovnlpvariables.h. referenceGroup is the
    // noun first, then the nouns referring to it that take part in its initialisation.

    // Empties the noun's variable map (noun->instanceContext.variables) and fills it from the
    // variable attributes of the adjectives of every noun of the group, in group order, each
    // noun's adjectives in order, each adjective's attributes in uuid order; a later write of a
    // name replaces an earlier one. A material variable with an empty material name stores
    // nothing.
    void collectAdjectiveVariables(
        OVNLPInstance *instance, OVNLPNoun *noun, const QList<OVNLPNoun *> &referenceGroup);
    // Fills the variables of the noun's template that the map does not hold yet and that ask for
    // a random value: an integer floor(r + 0.5), a float r (r from drawVariableValue between the
    // attribute's bounds), or a material template chosen by tags among the core's material
    // templates (its name, and under the name + "Uuid" / + "Adjectives" its uuid and adjective
    // names). The caller skips it for existing scene objects and the camera.
    void generateTemplateVariables(OVNLPInstance *instance, OVNLPNoun *noun);
    // When a noun of the group has a scripted template (instance script mode 1 or 2, or the
    // builder document) and the record of the noun's variables and plain adjectives is not
    // empty, stores it in the aux data of object's graph: under "variables", or, for a noun
    // flagged "Incremental Object", under "incrementalVariables" together with the noun's flag
    // "SCRIPT_MODIFY". Works on the object passed in: the caller passes the object of the index
    // being initialised, so each object of a plural noun keeps its own record.
    void recordVariables(OVNLPInstance *instance, OVNLPNoun *noun,
        const QList<OVNLPNoun *> &referenceGroup, LTNGObject *object);
    // For every random material variable of the noun's template whose chosen template the core's
    // store knows: gives the child object of object named after the variable (a sub-graph with
    // its scene object) that material with the chosen adjectives, keeps the child's name, and
    // adds a record of the same material to the noun. Works on the object passed in (the object
    // of the index being initialised); the records added to the noun reach its later objects
    // through the noun's materials. The caller decides when it applies (not for templates built
    // from their text, nor inside a template's own text).
    void applyVariableMaterials(OVNLPInstance *instance, OVNLPNoun *noun, LTNGObject *object);

    // The variables record of items: "key=value" joined by "::" in the map's key order (UTF-16
    // code units); booleans "true" / "false", integers in decimal, floats in the general format
    // with six significant digits, texts as they are. Nothing is escaped: scenes already saved
    // hold records of this form. Empty for no items.
    static QString variablesRecord(const QMap<QString, QVariant> &items);

    // A random value in [minimum, maximum) (or (maximum, minimum] when maximum is below minimum):
    // the first value of a new uniform generator seeded with currentMillisecond(), scale
    // maximum - minimum and offset minimum. Two draws in the same millisecond with the same
    // bounds give the same value.
    float drawVariableValue(float minimum, float maximum) const;
    // The millisecond part (0 to 999) of the time of day that seeds the draws, read from one
    // replaceable clock; null puts back the system clock (QTime::currentTime().msec()).
    // Process-wide, interface thread only.
    using MillisecondClock = int (*)();
    static void setMillisecondClock(MillisecondClock clock);
    static int currentMillisecond();

    // --- Noun attributes (ovnlp_attributes.cpp, ovnlp_materials.cpp) --------------------------

    // Collects the words next to the noun that describe it, walking leftwards from the word
    // before its first word (leftwards true) or rightwards from the word after its last one:
    // interface expressions of its template, template adjectives (cloned, with the values the
    // text gives their dynamic and variable attributes; the instance owns the clones), random
    // adjective groups, materials and colours, style and tag words, articles, a count, "at" and
    // "rotated" with three numbers, and object distributions. The words used are consumed and
    // the noun's attribute range covers them. The walk ends at the first consumed token, at an
    // article, at the edge of the text and, rightwards, at a sentence break.
    void searchForNounAttributes(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards);

private:
    // The steps of the walk at position p; each answers whether it found something there and
    // may move p (see ovnlp_attributes.cpp).
    bool searchForNounInterface(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p);
    bool searchForNounAdjective(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p);
    bool searchForRandomAdjectiveGroup(
        OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p);
    bool searchForObjectDistribution(
        OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int p);
    // Materials and colours at p (ovnlp_materials.cpp): a material name, with the material's
    // adjectives written before it, else an adjective of the material template "Default".
    bool searchForNounMaterial(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p);
    bool searchForMaterialName(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p);
    bool searchForDefaultMaterialAdjective(
        OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int p);
    // The material templates of the core's base store in store order; empty without core or
    // store.
    QList<LTTemplate *> storeMaterialTemplates() const;

public:
    // --- Noun references (ovnlp_references.cpp) -------------------------------------------------
    // The driver runs these in this order: the first two after the attribute search, the next
    // three after object creation, the report after the placements.

    // "of" phrases: a reference right after "of" is flagged "Of Noun"; a reference ending just
    // before that "of" is dissolved (taken out of the instance, its tokens given back, every
    // pointer to it cleared, deleted) so that its words can name a child object later. The
    // default noun of a nested parse belongs to the outer parse and is never dissolved.
    void resolveOfPhrases(OVNLPInstance *instance);
    // Gives every reference without target its antecedent among the earlier non-reference nouns
    // of the same name: the only one, all of them for a plural (referring to the first), else
    // the one chooseReferencedNoun picks. A reference that finds none is flagged "Unreferenced".
    void resolveReferences(OVNLPInstance *instance);
    // An "Unreferenced" reference refers in turn to every earlier non-reference noun and takes
    // the first direct child object named by its words; a reference to a plural noun followed by
    // a number 1..count takes that object of the plural noun alone.
    void resolveChildObjectReferences(OVNLPInstance *instance);
    // An "Of Noun" reference takes the child object (at any depth) that the words before "of"
    // name, with that child's template and a new attribute search; otherwise, after "<part>
    // color of" ("colour" too), its colours go to the nodes named "<part> color".
    void resolveOfNouns(OVNLPInstance *instance);
    // A noun that picked another noun's child object puts its adjectives and materials onto it.
    void applyChildReferenceAttributes(OVNLPInstance *instance);
    // One error text and one response per reference without target or flagged "Unreferenced".
    void reportUnresolvedReferences(OVNLPInstance *instance);

    // --- Template objects (ovnlp_templates.cpp) ------------------------------------------------

    // The deepest level a template text is parsed at: a text that names its own template
    // (directly or through others) would otherwise nest without end.
    static constexpr int MaximumTextLevel = 8;

    // Makes one scene object for noun from its template, looked up again by uuid in the core's
    // template store and copied; the copy is the template the object carries. The store
    // template's modes choose the route: its text parsed one level deeper (text mode 1 with a
    // text), its instance script (script mode 1, even an empty one), its builder document (the
    // builder flag; needs a component builder, and a downloaded template needs the user's
    // consent), else its file, read once into the template storage and copied from there. The
    // object's graph is named objectName; the object gets the template's uuid, needs an update,
    // is appended to the noun's objects and handed to the core; then a node-modifying text (text
    // mode 2), else a node-modifying script (script mode 2), changes it. Null, with nothing
    // touched, when there is no core, noun, noun template or store template of that uuid; null
    // when the route makes no graph (its errors, if any, added to instance).
    LTNGObject *addTemplateObject(OVNLPInstance *instance, OVNLPNoun *noun, QString objectName);
    // The text route: the text that the template's instance-text script leaves with the noun,
    // parsed one level below instance; the top-level object of the nested parse met last in the
    // root graph, named after and carrying a copy of templ, with a pending bounding-box master
    // mark applied. Null, with an error added to instance, when the nested parse would be deeper
    // than MaximumTextLevel; null when no object of the nested parse is found.
    LTNGObject *initializeTemplateFromDefaultLanguage(
        OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *templ);
    // The script route: the graph the template's instance script fills (a new sub-graph of the
    // root scene graph), wrapped as an object named after and carrying a copy of templ. Null for
    // an empty script or one that leaves no graph.
    LTNGObject *initializeTemplateFromScript(
        OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *templ);
    // Parses the text the template's instance-text script leaves with the noun one level deeper,
    // with the noun as the nested parse's default noun (flagged "Incremental Object" meanwhile),
    // so the text's words act on the noun's fresh object; the nested errors and debug texts go
    // to instance. Refused, with an error, deeper than MaximumTextLevel.
    void processTemplateModificationText(
        OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *templ);
    // Runs the template's instance script on the graph of the noun's first object.
    void processTemplateModificationScript(
        OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *templ);
    // Gives the variables of the noun's template that the noun's variable map lacks and that ask
    // for a random value one (as generateTemplateVariables does); the change of an object runs it
    // before each rebuilt object.
    void applyUnsetNounVariables(OVNLPInstance *instance, OVNLPNoun *noun);

    // The component builder that the builder route hands template documents to; set once at
    // start by the library that implements it (not owned). While null the builder route makes no
    // object.
    static void setComponentBuilder(OVNLPComponentBuilder *builder);
    static OVNLPComponentBuilder *componentBuilder();

    // --- Noun initialisation and existing objects (ovnlp_initialize.cpp, ovnlp_existing.cpp) ---

    // The scene objects the camera sees, probed by a grid of picking rays through the core's
    // tracer (at most 256 by 256, jittered by a generator with a fixed seed, so the same on every
    // call): for each distinct transformation path hit, every object owning a node on it that
    // was made from a template, or that lies inside an object whose store template builds from
    // a builder document. In the order the rays first reach them, each once; empty without
    // camera, core, tracer or scene graph. Renews the scene graph and updates the tracer first.
    QList<LTNGObject *> objectsInCameraFrustum(LTCore *core, LTOVNodes::OVNode *camera);
    // Every object the scene camera sees becomes a noun flagged "Incremental Object" with the
    // store's template of the object (a builder child: its parent's template, marked as a child
    // object reference); the object's name is added when it differs from the template's.
    void addVisibleExistingObjects(OVNLPInstance *instance);
    // When the text's first token starts the wording of an adjective of an existing-object
    // noun's template, a copy of that adjective (owned by the instance) goes to the first such
    // noun, with the values the wording carries; its tokens are consumed.
    void checkForIncrementalNounAdjective(OVNLPInstance *instance);
    // Creates and configures the noun's objects, one per count (an existing-object noun keeps
    // its object, the camera noun its camera): variables, interfaces, the object from the
    // template (plural objects named "<template> <n>"), child objects picked by references,
    // random group adjectives, the adjectives of the noun and the nouns describing it (each name
    // once per object), the variables record and variable materials of that object, materials
    // and the position. A reference creates nothing. False, with the error "Could not create
    // object for noun" added, when an object cannot be made; the parse stops then.
    bool initializeNoun(OVNLPInstance *instance, OVNLPNoun *noun, OVNLPNoun *defaultNoun);

    // --- Changing noun objects (ovnlp_change.cpp) ----------------------------------------------

    // Picks the template the objects of a noun flagged "CHANGE" or "SCRIPT_MODIFY" are made from
    // again: for "CHANGE" another template of one of the noun's names (the noun's own when its
    // object shows a picture of the image search, which then also asks for "SCRIPT_MODIFY"),
    // dropping those outside the parse's year while more than one is left; for "SCRIPT_MODIFY"
    // alone the noun's own template. One is drawn at random and given to changeNounObjectTo for
    // the nouns the noun stands for (its reference list, else the noun it refers to, else
    // itself). Nothing happens without a candidate.
    void changeNounObject(OVNLPInstance *instance, OVNLPNoun *noun);
    // Replaces each object of noun by a new object of newTemplate that takes the old one's
    // rotation and name (for "SCRIPT_MODIFY" also its saved variables and plain adjectives, the
    // noun's own values winning). An old object is marked "MARKED_FOR_DELETION" and listed for
    // deletion after the parse only once its new object exists; one whose new object cannot be
    // made stays in the noun, untouched, and the error names the template. When the first
    // object was replaced, its children are embedded again, its relation to the object it lies
    // in, its distribution, embedding position and noun modifier are applied to the new one and,
    // for "SCRIPT_MODIFY", the new first object gets the merged variables record. Null template:
    // nothing happens.
    void changeNounObjectTo(OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *newTemplate);
    // Brings the child objects of component back into place after it was rebuilt in place
    // (componentObject == component: only the inside- and surface-placed children) or replaced
    // by componentObject: each child whose store template is known and whose "Noun...Noun"
    // relationship the engine knows gets that relationship again, against the sub-graph of the
    // same name in the new object (then its inside or surface placement in noun's object runs
    // again, and its embedding offsets are written back), or against noun's new object when it
    // hung on the replaced object directly. Children flagged "DELETE" and all others stay where
    // they are. The stand-in nouns and expressions it makes belong to instance.
    void reembedChildsOfComponent(OVNLPInstance *instance, OVNLPNoun *noun, LTNGObject *component,
        LTNGObject *componentObject);

    // The entries of a variables record (see variablesRecord) that split at "=" into exactly
    // two parts (empty parts kept), as (name, value) in record order; a record without "::" is
    // one entry. Other entries are left out.
    static QList<QPair<QString, QString>> readVariablesRecord(const QString &record);

    // --- Flat spots (ovnlp_flatspots.cpp) ------------------------------------------------------

    // The template names that make a noun the terrain (compared for equality, ignoring case).
    static const QStringList TerrainObjectName;
    // Words whose presence in a name, ignoring case, marks an object that needs no flat spot.
    static const QStringList ObjectNamesWhichDoesntNeedFlatSpot;
    // The word whose template makes a flat area; a node name containing it (ignoring case)
    // marks an existing flat area.
    static const QStringList FlatAreaObjectName;

    // With a terrain noun in the parse, gives every other placed object that stands on the
    // ground a flat area: a sub-graph "Flat Area" made from the "area" template (an existing
    // object's own area sub-graph is reused), whose terrain spot is sized to the object's
    // footprint and levels the terrain; the object is then set on the spot's level. Each new
    // flat area has a noun of its own in the instance, embedded in the object's noun. The phase
    // ends at the first flat area without spot node, and when the store has no "area" template.
    // Afterwards the root scene graph is told that its content changed (event 7).
    void placeFlatSpots(OVNLPInstance *instance);
    // Whether a shape of graph (sub-graphs included) lies under a grass or rock instancer, or
    // under an array or circle instancer in a graph named like a landscape element.
    static bool rockOrGrassOrAreaElement(const LTNodes::NodeGraph *graph);

    // The end of a level-0 parse, over all nouns in list order: a noun flagged "DELETE" whose
    // template places it inside another object gets "DELETE" in its object graph's parameter
    // aux data, and a component built by the builder that holds it is rebuilt and its children
    // embedded again (with an engine); the children of a noun flagged "REBUILD_COMPONENT" are
    // embedded again; a noun flagged "CHANGE" or "SCRIPT_MODIFY" has its object changed.
    void applyEndOfParseFlags(OVNLPInstance *instance);

signals:
    void nlpFinished(OVNLPInstance *instance);

protected:
    void run() override;

private:
    // The object steps of initializeNoun for object index of noun; false when it cannot be made.
    bool initializeNounObject(
        OVNLPInstance *instance, OVNLPNoun *noun, const QList<OVNLPNoun *> &group, int index);
    // A reference to noun followed by the name of a child object of the noun's first object
    // stands for that child from then on (its template too, when the store has it) and gets a
    // new attribute search; the name's token is consumed.
    void pickChildObjectsForReferences(OVNLPInstance *instance, OVNLPNoun *noun);
    // The adjectives of the group's nouns applied to object, each name once.
    void applyGroupAdjectives(OVNLPInstance *instance, OVNLPNoun *noun,
        const QList<OVNLPNoun *> &group, LTNGObject *object);
    // The processing line of the status widget, when one is set.
    void setProcessingLine(const QString &line);
    // The progress bar of the status widget, when one is set: done of total tokens.
    void setProgress(int done, int total);
    // A cancelled user's text: the objects it added to the core's list (all but those of
    // before) leave the scene and the nouns, nested ones with the object they are nested in, as
    // one change of the scene graph followed by one renewal of the scene. With a take-away set
    // (setTakeCancelledSceneAway) the nouns let go of them and the take-away removes the scene.
    void removeObjectsOfRun(OVNLPInstance *instance, const QList<LTNGObject *> &before);
    // Ends a cancelled user's text: its objects go (removeObjectsOfRun, inside the run of graph
    // changes of the phase it was cancelled in, so that the core renews the scene once, without
    // them), the instance says so in its errors and is marked cancelled.
    void cancelRun(OVNLPInstance *instance, const QList<LTNGObject *> &before);
    // Step 10: time and date from "it is ..." phrases, then the sky.
    void applyTimeAndDate(OVNLPInstance *instance, bool referenceNounsFromGraph);
    // Step 11: noun collection; nouns without template (the camera aside) are dropped and their
    // tokens released.
    void collectNouns(OVNLPInstance *instance);
    // Step 12: fetches the templates the nouns need (the core does nothing here).
    void fetchRequiredTemplates(OVNLPInstance *instance);
    // Step 27: rests the instancers of the scene on the ground again.
    void restInstancersOnGround(OVNLPInstance *instance);

    LTCore *m_core;
    OVNLPExtensionEngine *m_extensionEngine = nullptr;
    int m_maximumObjectCount = DefaultMaximumObjectCount;
    int m_maximumNestingDepth = DefaultMaximumNestingDepth;
    std::function<void()> m_takeAway;
    // While collectNouns runs, the index in the instance's nouns of the first noun it appended
    // (those after it lie in text order); -1 otherwise.
    int m_collectionStart = -1;
    int m_time = 1400;
    int m_year;
    QMap<QString, LTNodes::NodeGraph *> m_templateStorage;
    QString m_markedNounNameForBBoxMaster;
    int m_markedNounNameForBBoxMasterMode = 0;
    OVNLPStatus *m_status = nullptr;
    QString m_threadText;
    OVNLPExtensionEngine *m_threadEngine = nullptr;
    bool m_threadReferenceNounsFromGraph = false;
    NLPFlags m_threadFlags = PlainText;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OVNLP::NLPFlags)
