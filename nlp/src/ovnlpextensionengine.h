#pragma once

#include "ovnlpextension.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class OVNLPExpression;
class OVNLPInstance;
class OVNLPNoun;
class OVNLPStatus;

namespace LTNodes {
class NodeGraph;
}

namespace VAZevir {
template<typename T>
class NumGroupParameter;
}

// The language extensions of the text-to-scene engine and their store: one file per extension in
// "/nlpextensions_v2/" below the storage folder, named by its uuid (ovnlpextensionengine.cpp holds
// the store and the file format). The engine hands the parse its word lists and finds extension
// expressions in a parse's tokens (ovnlpextensionengine_expressions.cpp).
//
// The list order matters to the lookups of a parse: when two extensions of one type declare the
// same pattern, an expression is attributed to the first. At construction it is the order of the
// file names compared without regard to case; later additions go to the end.
//
// Ownership: the engine owns every extension in its list. While a parse runs (between beginParse
// and the matching endParse) an extension taken out of the list by deleteExtension,
// addUpdatedExtension or clear stays alive until the outermost parse ends, since the parse's
// expressions and script runs may still point to it. Interface thread only; no locks.
class OVNLPExtensionEngine : public QObject
{
    Q_OBJECT

public:
    // Files larger than this are not parsed (read as an unreadable file).
    static constexpr qint64 MaxExtensionFileSize = 4 * 1024 * 1024;

    // An engine for the storage root (empty: the application's storage location); loads every
    // extension file of the store.
    explicit OVNLPExtensionEngine(const QString &storageRoot);
    // Destroys the extensions (also those waiting for a parse to end); the files stay.
    ~OVNLPExtensionEngine() override;

    // Whether text is a braced uuid, "{8-4-4-4-12 hex digits}" in either case, and nothing else:
    // the only texts the store turns into file names.
    static bool isExtensionUuid(const QString &text);

    // The storage root given to the constructor, or the application's storage location when it
    // was empty.
    QString getStorageLocation() const;
    // getStorageLocation() + "/nlpextensions_v2/".
    QString extensionFolder() const;

    // A copy of the list.
    QList<OVNLPExtension *> extensionList() const { return m_extensions; }
    int extensionCount() const { return m_extensions.size(); }
    // Null outside the list.
    OVNLPExtension *extensionAt(int index) const { return m_extensions.value(index, nullptr); }
    // Appends the extension; the engine owns it from now on. Null is ignored.
    void addExtension(OVNLPExtension *extension);
    // The extensions of that type, in list order.
    QList<OVNLPExtension *> getExtensionListOfType(OVNLPExtension::ExtensionType type) const;
    // The expanded patterns of every extension of that type, in list order; duplicates stay.
    QStringList getExtensionLanguageOfType(OVNLPExtension::ExtensionType type) const;
    // The first extension whose uuid equals uuid without regard to letter case, or null.
    OVNLPExtension *getExtensionFromUuid(const QString &uuid) const;

    // Reads the extension file at path into extension: the fields the file has, then clears the
    // changed mark. A file that cannot be opened, is larger than MaxExtensionFileSize, is not
    // XML or declares entities leaves the fields as they were (the mark is still cleared; a
    // warning says why).
    void loadExtensionFromFile(OVNLPExtension *extension, const QString &path);
    // Writes the extension's file (creating the folder), replacing the old file only once the new
    // one is complete. False, with a warning, when the uuid is no extension uuid or the write
    // fails; the old file and the changed mark then stay as they were. Writing does not clear the
    // mark.
    bool saveExtensionToFile(OVNLPExtension *extension);
    // Whether bytes are an extension file the reader takes whole: within the size cap, without
    // entity declarations, not nested too deeply, well-formed, with the document element
    // "NLPExtension". False with the reason in reason (when given).
    static bool isExtensionDocument(const QByteArray &bytes, QString *reason = nullptr);
    // Takes every occurrence of extension out of the list, removes its file (only for an
    // extension uuid; a failure is warned about), forgets the uuid's download mark and destroys
    // the extension. While a parse runs, the extension and its mark stay until the outermost
    // parse ends (the mark stays for good when the uuid is installed again by then).
    void deleteExtension(OVNLPExtension *extension);
    // Replaces the extension of that uuid (in any letter case) by one read from path (a file
    // already written), or adds it; the new one stands last, under uuid as given. Emits extensionUpdated with it. Refused, with a warning
    // and nothing changed, for a text that is no extension uuid and for an extension whose
    // patterns pass the expansion bound (OVNLPExtension::isLanguageWithinBound).
    void addUpdatedExtension(const QString &uuid, const QString &path);
    // Takes every extension out of the list and destroys it (at the end of the outermost parse
    // when one runs); files stay.
    void clear();

    // A parse brackets its work with these; nested parses nest them.
    void beginParse();
    void endParse();
    bool isParsing() const { return m_parseDepth > 0; }

    // --- Extension expressions (ovnlpextensionengine_expressions.cpp) --------------------------

    // Every match of the type's patterns in instance's tokens whose first token lies from start
    // up to, not including, end, in text order, each attributed to the first extension of the
    // type that declares the matched pattern. The matched tokens become unavailable; the
    // expressions belong to the instance's expression parser. end is left as it was.
    QList<OVNLPExpression *> findExtensionExpressionsOfType(
        OVNLPExtension::ExtensionType type, OVNLPInstance *instance, int start, int &end);
    // Whether a pattern of the type matches starting exactly at position; marks no token and
    // keeps no expression.
    bool testForExtensionExpressionsOfType(
        OVNLPExtension::ExtensionType type, OVNLPInstance *instance, int position);
    // The same for patterns taken from getExtensionLanguageOfType once, for a caller that tests
    // many positions.
    static bool testForExpressions(
        const QStringList &patterns, OVNLPInstance *instance, int position);
    // The right-hand noun of a relationship expression: rightNoun the noun itself,
    // resolvedRightNoun the noun it refers to when it is a reference (possibly null), else the
    // noun itself.
    static void addRightNounToExpression(OVNLPNoun *noun, OVNLPExpression *expression);

    // --- Placement phases of a parse -------------------------------------------------------------
    // Run by the parse driver; they leave the parse as it is until the placement code fills them.

    void applyNounRelationships(OVNLPInstance *instance, OVNLPStatus *status);
    void applyNounModifiers(OVNLPInstance *instance);
    void applyInsidePlacements(OVNLPInstance *instance);
    void rebuildComponent(OVNLPInstance *instance, LTNodes::NodeGraph *graph);
    // The attributes a built component stored under "builderAttributes": items name=value joined
    // with "::" (a text without "::" is one item), as (name, value) in order; items that do not
    // split at "=" into exactly two non-empty parts are left out.
    static QList<QPair<QString, QString>> builderAttributeItems(const QString &stored);

    // --- Noun relationships (ovnlpextensionengine_relations.cpp) -------------------------------

    // Runs the relationships of noun (with lookingAtMode its looking-at relationships), each
    // extension after the ordinary relationships of its right noun (and so on down a chain), and
    // marks every noun as processed when its turn begins ("Noun Relationships Processed", or
    // "Noun Looking At Relationships Processed"), so that a cycle ends. status (may be null)
    // shows the relations of noun itself as they are applied. The walk keeps its own work list:
    // the length of a chain does not reach the thread's stack.
    // When a noun's ordinary relationships begin, its placedByRelation is cleared: the first of
    // them that places it sets its height.
    void processNounRelations(
        OVNLPInstance *instance, OVNLPNoun *noun, bool lookingAtMode, OVNLPStatus *status);
    // Whether extension is one of the bundled relations that set only a horizontal side of the
    // right noun ("next to", "left of", "right of", "in front of", "behind", "near"), known by
    // their uuids. Run on a noun that an earlier relation has placed, such a relation keeps the
    // noun's height and the object that carries it (OVNLPScript::executeNounXXXNounDirection), so
    // that it never undoes an "on", "above", "under" or "inside" that ran before. False for null.
    static bool isSideRelation(const OVNLPExtension *extension);
    // Stands the nouns of a whole text that nothing places (no relationship of their own, none
    // placing another noun on, next to or inside them, no script position asked for and no place
    // given in the text) apart on the ground: each noun's objects move together, in text order,
    // along a row on x centred on the ground noun's middle (the origin without one), their
    // footprints UnplacedNounGap apart and their y centred on that middle. Only x and y change,
    // so each keeps its height. Nothing moves unless there are two such nouns; nouns that a
    // relationship places never move.
    static void spreadUnplacedNouns(OVNLPInstance *instance);
    // Metres between the footprints of two neighbouring nouns of that row.
    static constexpr float UnplacedNounGap = 0.5f;

    // ovnlpextensionengine_facing.cpp: the last two steps of the relationship phase.
    // Per object of a facing noun with several objects, while that noun is turned: the
    // transform's "position" and "rotation" parameters with their values (changed in place and
    // written back), and per axis the gap to the previous object's box and whether that box's
    // centre lies at the greater coordinate (unset on the first record).
    struct ObjectState
    {
        VAZevir::NumGroupParameter<float> *positionParam = nullptr;
        float positionValues[3] = {0.0f, 0.0f, 0.0f};
        VAZevir::NumGroupParameter<float> *rotationParam = nullptr;
        float rotationValues[3] = {0.0f, 0.0f, 0.0f};
        float gapToPrevious[3] = {0.0f, 0.0f, 0.0f};
        bool previousIsGreater[3] = {false, false, false};
    };
    // Turns the objects of every noun with a facing noun about z towards (or away from) it,
    // keeping the side towards it, the gaps of a row and the chosen alignment.
    void applyNounFacing(OVNLPInstance *instance);
    // Turns the object of every noun with a looked-at noun towards it, or points the camera.
    void applyNounLookingAt(OVNLPInstance *instance);

    // --- Inside and surface placement (ovnlpextensionengine_inside.cpp) --------------------------
    // applyInsidePlacements and rebuildComponent above live there too. Interface thread only.

    // For a noun whose template puts it inside its host (position modifier 2), not a reference,
    // embedded in a host with an object: a host of one primitive shape gets a hole for it (lifted
    // to the floors beside the host first when the template asks for it); a built host records
    // the noun's object for its mesh editor's face area (replacing an earlier record of the same
    // object) and is flagged "REBUILD_COMPONENT".
    static void nounCheckForInsidePlacement(OVNLPInstance *instance, OVNLPNoun *noun);
    // For a noun whose template puts it on its host's surface (position modifier 3), not a
    // reference, embedded in a host with an object: puts its object at the centre of the chosen
    // face area of the host's mesh editor, at once. Nothing without such an area.
    static void nounCheckForSurfacePlacement(OVNLPNoun *noun);
    // Carries out the noun's recorded embeddings: per mesh editor, in the order of first
    // appearance, its component is rebuilt and all its records go into the area of its first
    // record in one call. The list is empty afterwards.
    void applyInsidePlacement(OVNLPInstance *instance, OVNLPNoun *noun);

    // --- Noun modifiers and object distributions (ovnlpextensionengine_modifiers.cpp) -----------

    // applyNounModifiers (with the placement phases above) lives here too: every noun-modifier
    // extension, in list order, runs once per match of its patterns in instance's tokens (each
    // token matched at most once across them); then the tracer is renewed.
    //
    // Applies the position and rotation the relationship scripts stored on noun to its objects
    // and runs its object distribution (a default one when it has none and either a range is set
    // or it has several objects), then does the same for the nouns of its objects' sub-graphs.
    // Once per noun in a top-level parse (the flag "nounPosAndRotModifiers_processed"); every
    // time in a nested one. The nouns below are walked with a work list of their own, so nesting
    // of any depth runs in constant stack depth. With index (instance's nounsOfGraphsIndex, made
    // by the caller for a walk over many nouns) the nouns of the sub-graphs are looked up in it;
    // the walk makes it anew after each object distribution, which may add nouns and objects.
    void applyNounPosAndRotModifiers(OVNLPInstance *instance, OVNLPNoun *noun,
        QHash<const LTNodes::NodeGraph *, QList<OVNLPNoun *>> *index = nullptr);

signals:
    // A downloaded extension has replaced or joined the list; whoever kept a pointer to the
    // replaced one drops it.
    void extensionUpdated(OVNLPExtension *extension);
    // The extension is leaving the list (deleteExtension, the one addUpdatedExtension replaces,
    // clear), still whole: whoever shows it drops its row and every pointer to it now. When a
    // parse runs the object itself is freed later, at the end of the outermost parse, and this
    // is emitted once more just before it is.
    void extensionAboutToBeRemoved(OVNLPExtension *extension);

private:
    // Lists the store's folder (regular, visible files, names compared without regard to case)
    // and appends one extension per file; files whose names are no extension uuid, and
    // extensions whose patterns pass the expansion bound, are skipped with a warning. Of two files
    // whose names are one uuid in other letter case the newer version is kept (at equal versions
    // the file changed last), with a warning naming both files.
    void loadExtensions();
    // Destroys now, or at the end of the outermost parse (once, however often retired).
    void retire(OVNLPExtension *extension);
    // The step of applyNounPosAndRotModifiers for noun alone; the graph of its first object, whose
    // sub-graphs' nouns come next, or null when none follow (no object, or noun done already).
    // distributed is set when an object distribution ran.
    LTNodes::NodeGraph *applyNounPosAndRotModifiersOf(
        OVNLPInstance *instance, OVNLPNoun *noun, bool &distributed);
    // One relationship of processNounRelations, its right noun placed already: readies the
    // right noun's object for embedding and runs the extension with the two nouns. Nothing
    // without both objects.
    void applyNounRelation(OVNLPInstance *instance, OVNLPExpression *expression, OVNLPNoun *noun,
        OVNLPNoun *right, bool lookingAtMode);
    // The first extension of the type whose expanded patterns hold pattern (case-sensitive), or
    // null.
    OVNLPExtension *firstExtensionDeclaring(
        OVNLPExtension::ExtensionType type, const QString &pattern) const;
    friend OVNLPExtension *findExtension(OVNLPExpression *expression, OVNLPExtensionEngine *engine);

    QString m_storageRoot;
    QList<OVNLPExtension *> m_extensions;
    QList<OVNLPExtension *> m_retired;
    // Download marks of extensions deleted during a parse, forgotten when it ends.
    QStringList m_marksToForget;
    int m_parseDepth = 0;
};

// The first "Noun...Noun" extension of engine whose expanded patterns hold expression's pattern,
// set as the expression's extension; null for a null expression or when none holds it.
OVNLPExtension *findExtension(OVNLPExpression *expression, OVNLPExtensionEngine *engine);
