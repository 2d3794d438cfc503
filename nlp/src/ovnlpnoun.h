#pragma once

// A noun of a parse and the records it carries for extension scripts: the requested position (a
// value or a range per axis) and rotation.

#include "ovnlpextensionbbox.h"
#include "ovnlpinstancecontext.h"

#include "lton_mesh_utils.h"

#include "ltu_vector.h"

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>

class LTAdjective;
class LTNGObject;
class LTTemplate;
class OVNLPExpression;
class OVNLPInstance;
class OVNLPMaterial;

namespace LTNodes {
class NodeGraph;
}

namespace VEDoriro {
template<class Element>
class NGObjectList;
class NGNodeGraph;
using NGNodeGraphList = NGObjectList<NGNodeGraph>;
} // namespace VEDoriro

// A position that extension scripts ask for: per axis either a value or a range [min, max]; at
// most one of the two is valid on an axis. A plain record; all flags off and all numbers 0 at
// construction.
class OVNLPExtensionPosition
{
public:
    // Store the value (or the bounds), make it valid and the other form of the axis invalid.
    void setPosX(float value);
    void setPosY(float value);
    void setPosZ(float value);
    void setRangeX(float min, float max);
    void setRangeY(float min, float max);
    void setRangeZ(float min, float max);

    bool posXValid = false;
    bool posYValid = false;
    bool posZValid = false;
    float posX = 0.0f;
    float posY = 0.0f;
    float posZ = 0.0f;
    bool rangeXValid = false;
    bool rangeYValid = false;
    bool rangeZValid = false;
    float rangeMinX = 0.0f;
    float rangeMaxX = 0.0f;
    float rangeMinY = 0.0f;
    float rangeMaxY = 0.0f;
    float rangeMinZ = 0.0f;
    float rangeMaxZ = 0.0f;
};

// A rotation asked for by the text ("rotated" with three numbers) or by scripts: per axis an angle
// in degrees and whether it is set. A plain record; angles 0 and flags off at construction.
class OVNLPExtensionRotation
{
public:
    // Store the angle and mark the axis set.
    void setRotationX(float angle);
    void setRotationY(float angle);
    void setRotationZ(float angle);

    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    bool rotationXValid = false;
    bool rotationYValid = false;
    bool rotationZValid = false;
};

// One thing a parsed text speaks of ("a red table", "three chairs", "the camera", "the table"
// pointing back to an earlier table): its token range, template, descriptions, scene objects,
// references to other nouns and the requests extension scripts leave in it.
//
// Ownership: the parse instance owns the noun (it destroys its nouns with itself). The noun owns
// its material records (the keys of its material multi-map) and its instance context, nothing
// else: scene objects belong to the core's object list, templates to the template store,
// adjectives to their templates or the instance, expressions to the instance, other nouns to the
// instance. The members before the private section are read and written directly by the parser,
// the extension engine and the instance. Interface thread only; no locks.
class OVNLPNoun
{
public:
    // A noun of instance, not yet in the instance's list (the creator adds it): token range 0..0,
    // attribute range 900000..0 (contains no position), count 1, facing ids -1.
    explicit OVNLPNoun(OVNLPInstance *instance);
    // Deletes each material record once, even one that is a key under several adjectives.
    ~OVNLPNoun();

    OVNLPNoun(const OVNLPNoun &) = delete;
    OVNLPNoun &operator=(const OVNLPNoun &) = delete;

    // Token ranges. setStartPos and setEndPos also set the attribute range's end they name;
    // setAttributeStartPos only lowers the attribute start, setAttributeEndPos only raises the
    // attribute end.
    int startPos() const { return m_startPos; }
    int endPos() const { return m_endPos; }
    void setStartPos(int position);
    void setEndPos(int position);
    int attributeStartPos() const { return m_attributeStartPos; }
    int attributeEndPos() const { return m_attributeEndPos; }
    void setAttributeStartPos(int position);
    void setAttributeEndPos(int position);
    // Sets both ends of the attribute range as given (a noun the parser adds without words).
    void setAttributeRange(int start, int end)
    {
        m_attributeStartPos = start;
        m_attributeEndPos = end;
    }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }

    // The object template; setting it also sets the instance context's template.
    LTTemplate *nounTemplate() const { return m_nounTemplate; }
    void setNounTemplate(LTTemplate *nounTemplate);

    QStringList names() const { return m_names; }
    void addName(const QString &name) { m_names.append(name); }

    // The noun's own object list: a second entry of the same object stays.
    void addNounObject(LTNGObject *object) { m_objects.append(object); }
    // The noun's own list as it stands, without resolving references.
    QList<LTNGObject *> ownNounObjects() const { return m_objects; }
    void clearNounObjects() { m_objects.clear(); }
    // Removes every entry of object from the noun's own list (an object that was deleted).
    void removeNounObject(LTNGObject *object) { m_objects.removeAll(object); }
    // The objects the noun stands for, resolved through references: its own list when it picked
    // another noun's child object, is no reference or has no referenced noun; else the objects of
    // every noun of its reference list, in order, or of its referenced noun when that list is
    // empty. Each noun is visited once, so a reference cycle ends.
    QList<LTNGObject *> nounObjects() const;
    // The first of nounObjects(), or null.
    LTNGObject *nounObject() const;
    // A new script list (count 1, for the caller) with one new wrapper per object of
    // nounObjects(), in order, over the object's node graph; each wrapper's reference belongs to
    // the list.
    VEDoriro::NGNodeGraphList *nodeGraphList() const;

    // References.
    bool isReferenceTo() const { return m_isReferenceTo; }
    void setIsReferenceTo(bool reference) { m_isReferenceTo = reference; }
    OVNLPNoun *referenceTo() const { return m_referenceTo; }
    void setReferenceTo(OVNLPNoun *noun) { m_referenceTo = noun; }
    void addToReferenceList(OVNLPNoun *noun) { m_referenceList.append(noun); }
    QList<OVNLPNoun *> &referenceList() { return m_referenceList; }
    bool isReferenceToAnotherNounsChildObject() const
    {
        return m_isReferenceToAnotherNounsChildObject;
    }
    void setIsReferenceToAnotherNounsChildObject(bool reference)
    {
        m_isReferenceToAnotherNounsChildObject = reference;
    }
    void addReferencedFrom(OVNLPNoun *noun) { m_referencedFrom.append(noun); }
    // Removes every occurrence of noun.
    void removeReferencedFrom(OVNLPNoun *noun) { m_referencedFrom.removeAll(noun); }
    void setReferencedFrom(const QList<OVNLPNoun *> &nouns) { m_referencedFrom = nouns; }
    QList<OVNLPNoun *> referencedFrom() const { return m_referencedFrom; }

    // The noun this noun's object is embedded in. A reference with a referenced noun answers, and
    // stores into, the end of its chain of references (each noun visited once: a cycle stops at
    // the last noun before it closes).
    OVNLPNoun *embeddedInNoun() const;
    void setEmbeddedInNoun(OVNLPNoun *noun);

    OVNLPNoun *dependsOnAnotherNoun() const { return m_dependsOnAnotherNoun; }
    void setDependsOnAnotherNoun(OVNLPNoun *noun) { m_dependsOnAnotherNoun = noun; }
    OVNLPNoun *linkedToAnotherNoun() const { return m_linkedToAnotherNoun; }
    void setLinkedTonAnotherNoun(OVNLPNoun *noun) { m_linkedToAnotherNoun = noun; }

    // Descriptions.
    QList<LTAdjective *> adjectives() const { return m_adjectives; }
    void addAdjective(LTAdjective *adjective) { m_adjectives.append(adjective); }
    // The noun takes over material (one more entry; adjective may be null).
    void addMaterial(OVNLPMaterial *material, LTAdjective *adjective);
    QMultiMap<OVNLPMaterial *, LTAdjective *> materials() const { return m_materials; }
    QStringList adjectiveGroupNames() const { return m_adjectiveGroupNames; }
    void addAdjectiveGroupName(const QString &name) { m_adjectiveGroupNames.append(name); }
    QStringList styles() const { return m_styles; }
    void addStyle(const QString &style) { m_styles.append(style); }
    QStringList tags() const { return m_tags; }
    void addTag(const QString &tag) { m_tags.append(tag); }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }
    bool isPlural() const { return m_isPlural; }
    void setIsPlural(bool plural) { m_isPlural = plural; }
    bool isCamera() const { return m_isCamera; }
    void setIsCamera(bool camera) { m_isCamera = camera; }
    bool theSame() const { return m_theSame; }
    void setTheSame(bool same) { m_theSame = same; }
    // The point given by "at" and three numbers, written component by component.
    VAZevir::Point *position() { return &m_position; }

    // Expressions.
    QList<OVNLPExpression *> expressions() const { return m_expressions; }
    void addExpression(OVNLPExpression *expression) { m_expressions.append(expression); }
    QList<OVNLPExpression *> objectDistribution() const { return m_objectDistribution; }
    void addObjectDistribution(OVNLPExpression *expression)
    {
        m_objectDistribution.append(expression);
    }
    // Removes every occurrence of expression.
    void removeObjectDistribution(OVNLPExpression *expression)
    {
        m_objectDistribution.removeAll(expression);
    }
    QList<OVNLPExpression *> &relationships() { return m_relationships; }
    QList<OVNLPExpression *> &lookingAtRelationships() { return m_lookingAtRelationships; }
    QList<OVNLPExpression *> &interfaces() { return m_interfaces; }

    // Copies.
    void addNounCopy(OVNLPNoun *noun) { m_nounCopies.append(noun); }
    bool isNounCopy() const { return m_isNounCopy; }
    void setIsNounCopy(bool copy) { m_isNounCopy = copy; }

    // Extension records. The rotation setters are also the scripts' "void setRotationX( float )"
    // and so on.
    void extension_setRotationX(float angle) { extensionRotation.setRotationX(angle); }
    void extension_setRotationY(float angle) { extensionRotation.setRotationY(angle); }
    void extension_setRotationZ(float angle) { extensionRotation.setRotationZ(angle); }
    // While on, the scripts' position accessors work on lookingAtPosition.
    void setExtensionLookingAtMode(bool on) { m_extensionLookingAtMode = on; }
    // While on, extension_move leaves the height (z) of free objects as it is: a relation that
    // sets only a side runs on a noun that an earlier relation placed.
    void setExtensionKeepsHeight(bool on) { m_extensionKeepsHeight = on; }
    // Per axis (x, y, z) the noun the extension position on that axis is relative to.
    OVNLPNoun **posRelativeTo() { return m_posRelativeTo; }

    // --- Operations of the script type "Noun" -------------------------------------------------
    // The script engine's reference counting: the instance owns the noun.
    void extension_AddRef() { }
    void extension_Release() { }
    // The placement operations extension scripts call (they see them without the prefix). They
    // report nothing: missing objects, nodes or parameters and indexes outside the object list
    // make them do nothing, or answer the zero box. Strings cross as UTF-8.

    // Name of the first object (references resolved); empty without one.
    std::string extension_name() const;
    int extension_id() const { return m_id; }
    // World box of the noun: with one object, that of its bounding-box master transform, else
    // its local transform (a "Camera" noun: the last node of its graph); with several, the box of
    // the first object of the largest volume. The zero box when there is nothing to measure.
    OVNLPExtensionBBox extension_bbox() const;
    // extension_bbox with the x and y coordinates exchanged when the single object's output
    // transform (or, when that is not turned at all, the last transform it feeds) is turned
    // strictly between 45 and 135 degrees about z, either way.
    OVNLPExtensionBBox extension_unrotatedBBox() const;
    // Saves the rotation of the first object's master transform and sets it to 0; restoring puts
    // the saved rotation back. A second zeroing before the restore keeps the first saved
    // rotation, and a restore with nothing saved changes nothing, so no rotation is lost. Both
    // renew the tracer's scene afterwards.
    void extension_zeroAndStoreMTRotation();
    void extension_restoreMTRotation();
    // The template's embedded position and position modifier; -1 without a template.
    int extension_embeddedPosition() const;
    int extension_positionMode() const;
    void extension_facing(int nounId);
    void extension_backFacing(int nounId);
    void extension_lookingAt(int nounId) { lookingAtNounId = nounId; }
    // World box of entry index of the noun's own object list (references not resolved); the
    // zero box outside the list.
    OVNLPExtensionBBox extension_objectBBox(int index) const;
    int extension_objectCount() const { return m_objects.size(); }
    // One coordinate of the output transform of object index (references resolved); the noun's
    // position request on that axis is dropped, so the engine no longer places the whole noun
    // there. Nothing outside the object list.
    void extension_setObjectPosX(int index, float value);
    void extension_setObjectPosY(int index, float value);
    void extension_setObjectPosZ(int index, float value);
    // Moves every object: a free object's output transform by (x, y, z) or to it (while the noun
    // keeps its height, by or to x and y alone, z staying as it is); an object
    // embedded in a builder component (template Inside or Surface) gets its offsets on the
    // component's face, "embeddedXPos" and "embeddedZPos", from x and z (y has no meaning there),
    // and the noun of the component is flagged "REBUILD_COMPONENT" for the parser to rebuild it.
    void extension_move(bool relative, float x, float y, float z);
    // Turns the first object's output transform by (x, y, z) degrees or to it.
    void extension_rotate(bool relative, float x, float y, float z);
    // Position and range requests in the active record (the looking-at record while that mode is
    // on). Outside looking-at mode the axis becomes relative to the current relationship partner.
    void extension_setPosX(float value);
    void extension_setPosY(float value);
    void extension_setPosZ(float value);
    void extension_setRangeX(float min, float max);
    void extension_setRangeY(float min, float max);
    void extension_setRangeZ(float min, float max);
    // The active record's values and flags, as the extension engine reads them.
    float extension_posX() const { return activePosition().posX; }
    float extension_posY() const { return activePosition().posY; }
    float extension_posZ() const { return activePosition().posZ; }
    bool extension_posXIsValid() const { return activePosition().posXValid; }
    bool extension_posYIsValid() const { return activePosition().posYValid; }
    bool extension_posZIsValid() const { return activePosition().posZValid; }
    bool extension_rangeXIsValid() const { return activePosition().rangeXValid; }
    bool extension_rangeYIsValid() const { return activePosition().rangeYValid; }
    bool extension_rangeZIsValid() const { return activePosition().rangeZValid; }
    // Links the position terminal terminalName ("posX", "posY", "posZ" switch on the matching
    // override) of the first object's output transform to the other noun's first object, giving
    // the noun a master transform first when it has none. Nothing when either has no object.
    void extension_addPositionDependency(const std::string &terminalName, OVNLPNoun *other);
    OVNLPNoun *extension_posRelativeNounX() const { return m_posRelativeTo[0]; }
    OVNLPNoun *extension_posRelativeNounY() const { return m_posRelativeTo[1]; }
    OVNLPNoun *extension_posRelativeNounZ() const { return m_posRelativeTo[2]; }
    // The scripts' "Noun& posRelativeNounX( void )" and its twins: the same noun; when none is
    // recorded, null after raising the script exception "No noun the X position is relative to"
    // (Y, Z) on the running script, which would otherwise go on with a reference to nothing.
    OVNLPNoun *extension_scriptPosRelativeNounX() const { return scriptPosRelativeNoun(0); }
    OVNLPNoun *extension_scriptPosRelativeNounY() const { return scriptPosRelativeNoun(1); }
    OVNLPNoun *extension_scriptPosRelativeNounZ() const { return scriptPosRelativeNoun(2); }
    // flags[name] = 0, or the text; an earlier value is replaced.
    void extension_addFlag(const std::string &name);
    void extension_addFlagString(const std::string &name, const std::string &value);
    // Records under "Noun...Noun" in the first object's graph the uuid of the last loaded
    // Noun...Noun extension of exactly that name; nothing when there is none.
    void extension_setNounRelationExtension(const std::string &name);
    // The instance context's variable name = value, replacing an earlier one.
    void extension_addFloatVariable(const std::string &name, float value);

    OVNLPExtensionPosition extensionPosition;
    OVNLPExtensionRotation extensionRotation;
    OVNLPExtensionPosition lookingAtPosition;
    OVNLPInstanceContext instanceContext;
    // Id of the noun this noun's object is to face, or -1; facesBack: its back is to face it.
    int facingNounId = -1;
    bool facesBack = false;
    // Id of the noun this noun's object is to look at, or -1.
    int lookingAtNounId = -1;
    // The other noun of the relationship whose script runs now; not owned.
    OVNLPNoun *relationNoun = nullptr;
    // A relationship's default-position entry has placed the noun (and marked its graphs with
    // the extension) since its ordinary relationships began; a later relation that sets only a
    // side then keeps its height.
    bool placedByRelation = false;
    // The text gave the noun its place ("at" and three numbers).
    bool positionGiven = false;
    // Named markers; the presence of a key is the flag.
    QMap<QString, QVariant> flags;
    // One record per object embedded into this noun's object.
    QList<LTOVNodes::ObjectEmbedData> embedDataList;

private:
    // Appends the objects this noun stands for unless it is in visited (the nouns met so far in
    // one resolution), which it joins.
    void collectNounObjects(QSet<const OVNLPNoun *> &visited, QList<LTNGObject *> &objects) const;
    // The noun at the end of this noun's chain of references (this noun when it is none), each
    // noun taken once.
    const OVNLPNoun *embeddingEnd() const;
    // The position record the scripts' accessors work on now.
    const OVNLPExtensionPosition &activePosition() const
    {
        return m_extensionLookingAtMode ? lookingAtPosition : extensionPosition;
    }
    OVNLPExtensionPosition &activePosition()
    {
        return m_extensionLookingAtMode ? lookingAtPosition : extensionPosition;
    }
    OVNLPNoun *scriptPosRelativeNoun(int axis) const;
    // Outside looking-at mode the axis's request becomes relative to relationNoun.
    void notePositionRequest(int axis);
    void setObjectPosition(int index, int axis, float value);
    // The noun flagged when an object embedded in the builder component of graph moves: the noun
    // whose first object is the component (or, for builder templates, whose first object holds
    // it directly), else the nearest template object above it; null when none.
    OVNLPNoun *componentOwner(LTNodes::NodeGraph *component) const;

    OVNLPInstance *m_instance;
    int m_id = 0;
    bool m_isCamera = false;
    bool m_isReferenceTo = false;
    OVNLPNoun *m_referenceTo = nullptr;
    QList<OVNLPNoun *> m_referenceList;
    bool m_isReferenceToAnotherNounsChildObject = false;
    OVNLPNoun *m_dependsOnAnotherNoun = nullptr;
    OVNLPNoun *m_linkedToAnotherNoun = nullptr;
    QList<OVNLPNoun *> m_referencedFrom;
    int m_startPos = 0;
    int m_endPos = 0;
    int m_attributeStartPos = 900000;
    int m_attributeEndPos = 0;
    QList<LTAdjective *> m_adjectives;
    QMultiMap<OVNLPMaterial *, LTAdjective *> m_materials;
    LTTemplate *m_nounTemplate = nullptr;
    VAZevir::Point m_position {0.0f, 0.0f, 0.0f};
    bool m_isPlural = false;
    int m_count = 1;
    QList<LTNGObject *> m_objects;
    QList<OVNLPExpression *> m_objectDistribution;
    QStringList m_adjectiveGroupNames;
    QList<OVNLPExpression *> m_expressions;
    QList<OVNLPNoun *> m_nounCopies;
    bool m_isNounCopy = false;
    QStringList m_names;
    OVNLPNoun *m_embeddedInNoun = nullptr;
    OVNLPNoun *m_posRelativeTo[3] = {nullptr, nullptr, nullptr};
    float m_savedMasterRotation[3] = {0.0f, 0.0f, 0.0f};
    // A zeroed master rotation waits in m_savedMasterRotation to be restored.
    bool m_masterRotationSaved = false;
    QList<OVNLPExpression *> m_relationships;
    QList<OVNLPExpression *> m_lookingAtRelationships;
    bool m_extensionLookingAtMode = false;
    bool m_extensionKeepsHeight = false;
    QList<OVNLPExpression *> m_interfaces;
    QStringList m_styles;
    QStringList m_tags;
    bool m_theSame = false;
};
