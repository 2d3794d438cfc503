/*
 * Keeps the built-in node types as two constant tables of text and turns them, on first use, into
 * descriptor records that live until the program ends. The public functions all reach those
 * records through one shared instance behind types(). A record starts with neither create function
 * nor drawer factory; registration writes both into the existing record and unregistration sets
 * them back to null, so records are not added or removed after start-up. Pointers handed out
 * earlier therefore stay valid and see each later registration. A uuid that is not in the tables
 * cannot be registered.
 */
#include "lton_nodetypes.h"

#include "lton_tooltables.h"

#include <QCoreApplication>
#include <QDebug>

#include <deque>

namespace LTOVNodes {

namespace {

// Display names and the camera's description are translated in this context.
const char *const TranslationContext = "LTOVNodes::BuiltinNodeTypes";

// Marks a type without tools. add() tests for it before casting toolTable to BuiltinTools::Table,
// so -1 never reaches BuiltinTools::table().
const int NoTools = -1;

// The tables store a selector instead of the text itself, because the camera's text is translated
// at run time and so cannot be a constant in a table.
enum Description { NoDescription, ObjImporterDescription, CameraDescription };

// One type as the list writes it; the comment names the class that implements it.
struct TypeText
{
    const char *typeName;
    // Parsed by QUuid, which takes the text with or without braces and in either letter case; both
    // styles occur below. A mistyped one would parse to the null uuid, which find() refuses: the
    // type would still be listed but could not be found or registered.
    const char *uuid;
    // Source text and lookup key of the translation in one: after a change of wording, existing
    // translations no longer match and the new text is shown as written here.
    const char *displayName;
    Description description;
    // A BuiltinTools::Table value or NoTools; held as int so that both fit.
    int toolTable;
};

// The offered types in their fixed order.
const TypeText OfferedTypes[] = {
    {"geometry.afftrans", "e6c96b40-8b7d-47d2-8213-6831dd0ab941", "Transform", NoDescription,
        BuiltinTools::NodeTransform}, // LTTracer::NodeTransform
    {"geometry.instancing.array", "21fbcdd1-fc48-4ca2-a993-3253244732d0", "Array Instancer",
        NoDescription, BuiltinTools::NodeArrayInstancer}, // LTTracer::NodeArrayInstancer
    {"geometry.instancing.circle", "a5f323a3-c0c6-448c-8ab2-cadb1d151f45", "Circle Instancer",
        NoDescription, BuiltinTools::NodeCircleInstancer}, // LTTracer::NodeCircleInstancer
    {"geometry.modifier.heightmap", "FB318961-18A5-473f-9EA3-D66296E3D9D5", "Heightmap Modifier",
        NoDescription, NoTools}, // LTOVNodes::VertexModifier
    {"geometry.import.obj", "3e7b6c01-051b-40f6-8d27-c1bddb81024f", "Obj Import",
        ObjImporterDescription, NoTools}, // LTOVNodes::ObjImporter
    {"geometry.modifier.mesheditor", "6418DA0A-0742-4426-9BC6-52CCEE696555", "Mesh Editor",
        NoDescription, BuiltinTools::NodeMeshEditor}, // LTOVNodes::NodeMeshEditor
    {"geometry.path", "d52b07a7-6765-495d-b10e-e171ca7ce2d7", "Path Shape", NoDescription,
        BuiltinTools::NodePath}, // LTOVNodes::NodePath
    {"material.generator.noise", "920616d2-04c6-17a6-1727-5732c20636f6", "Noise", NoDescription,
        NoTools}, // LTOVNodes::NodeNoise
    {"material.generator.const", "4a1dbb7e-5306-409f-931e-706c1ce64824", "Const", NoDescription,
        NoTools}, // LTOVNodes::NodeConst
    {"material.generator.sin", "bb5edfcd-90f5-4da2-8622-6be6071b41e0", "Sine Wave", NoDescription,
        NoTools}, // LTOVNodes::NodeSin
    {"material.generator.pulse", "24e18908-537d-4f5f-95a2-d6ef649def8c", "Pulse Wave",
        NoDescription, NoTools}, // LTOVNodes::NodePulse
    {"material.generator.triangle", "93944473-ad13-4fbc-9ff0-26d539cdf93e", "Triangle Wave",
        NoDescription, NoTools}, // LTOVNodes::NodeTriangle
    {"material.operator.weightmix", "4c657420-6661-6c6c-2075-706f6e206974", "Weighted Mix",
        NoDescription, NoTools}, // LTOVNodes::NodeWeightedMix
    {"material.operator.arithmix", "d8935383-fb71-48e3-94e5-33277f71d160", "Arithmetic Mix",
        NoDescription, NoTools}, // LTOVNodes::NodeArithmeticMix
    {"material.operator.join", "54686572-6520-7769-6c6c-206265207469", "Join", NoDescription,
        NoTools}, // LTOVNodes::NodeJoin
    {"material.operator.split", "a4b8e9be-d98c-4800-a85b-c263dc5d0914", "Split", NoDescription,
        NoTools}, // LTOVNodes::NodeSplit
    {"material.operator.luma", "68c0434d-8c0d-427d-b561-d5fe5c2765d1", "Luma", NoDescription,
        NoTools}, // LTOVNodes::NodeLuma
    {"material.operator.polynomial", "9ab7dda5-6be8-4470-9489-cf46118d5697", "Polynomial",
        NoDescription, NoTools}, // LTOVNodes::NodePolynomial
    {"material.operator.fractal", "774bb648-bd7e-4bfe-b423-1c9c8af5bfee", "Fractal", NoDescription,
        NoTools}, // LTOVNodes::NodeFractal
    {"material.operator.clip", "54b694bf-9bd2-489e-b46a-40d97d98a797", "Clip", NoDescription,
        NoTools}, // LTOVNodes::NodeClip
    {"material.operator.thr", "d142caaa-bd45-415c-89db-138157fa5841", "Threshold", NoDescription,
        NoTools}, // LTOVNodes::NodeThreshold
    {"material.operator.abs", "cd01b22f-5696-4cc7-83b8-7980aa6c078e", "Abs", NoDescription,
        NoTools}, // LTOVNodes::NodeAbs
    {"material.operator.power", "867fa890-de82-4389-b03f-1a2a0d864c4f", "Power", NoDescription,
        NoTools}, // LTOVNodes::NodePower
    {"material.operator.poster", "9a36c7c7-251f-4584-82f3-026e15715596", "Poster", NoDescription,
        NoTools}, // LTOVNodes::NodePoster
    {"material.operator.scramble", "b9ff47bf-043f-4d63-b2ff-893906d2667e", "Scramble",
        NoDescription, NoTools}, // LTOVNodes::NodeScramble
    {"material.operator.slope", "76f34942-ca8d-437a-a151-1b707f3d655a", "Slope", NoDescription,
        NoTools}, // LTOVNodes::NodeSlope
    {"material.operator.spot", "0d5d54c9-23b9-4680-a699-b309c497d0bf", "Spot", NoDescription,
        NoTools}, // LTOVNodes::NodeSpot
    {"material.texture.wood", "{d9e69129-36a7-497d-9044-a0ca17d58eca}", "Wood", NoDescription,
        NoTools}, // LTOVNodes::NodeWood
    {"material.texture.stone", "{50f621b0-3bf5-4d77-87d7-412888927ba8}", "Stone", NoDescription,
        NoTools}, // LTOVNodes::NodeStone
    {"material.texture.image", "{45ad671d-de92-4e7b-87a2-6d828afcee70}", "Texture", NoDescription,
        NoTools}, // LTOVNodes::NodeImage
    {"material.texture.pattern", "3447ea46-f1a7-450f-a86a-125f6357e8de", "Pattern", NoDescription,
        NoTools}, // LTOVNodes::NodePattern
    {"material.texture.lanemarks", "c68da4f1-bc45-49f4-8818-b5f4f8f33310", "Lane Marks",
        NoDescription, NoTools}, // LTOVNodes::NodeLaneMark
    {"material.warp.stretch", "fa4d2fdb-220a-414a-b326-2ffb2ba07648", "Stretch", NoDescription,
        NoTools}, // LTOVNodes::NodeStretch
    {"material.warp.trans", "ce70e81d-5523-48b7-8bac-5a75c81e4d5c", "Material Trans", NoDescription,
        NoTools}, // LTOVNodes::NodeMaterialTrans
    {"material.warp.deform", "2eb0bd42-0c4d-4ae7-b51d-6aa96443dd3f", "Material Deform",
        NoDescription, NoTools}, // LTOVNodes::NodeDeform
    {"material.material", "53dc9f4f-f30d-4723-8636-bb3c99242a28", "Material", NoDescription,
        NoTools}, // LTTracer::NodeMaterial
    {"matdispatcher", "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4", "Material Dispatcher", NoDescription,
        NoTools}, // LTTracer::NodeMaterialDispatcher
    {"geometry.shape", "19d3a33a-2e91-4de9-a1fd-9612c400bfc6", "Shape", NoDescription,
        NoTools}, // LTTracer::NodeGeometricPrimitive
    {"geometry.pointlight", "06963e7c-6981-4c73-943b-8c4aaafb6ea3", "Point Light", NoDescription,
        NoTools}, // LTTracer::NodePointLight
    {"aux.camera", "449a925b-9dc2-46fc-8ab7-d015a1697119", "Camera", CameraDescription,
        BuiltinTools::NodeCamera}, // LTTracer::NodeCamera
    {"geometry.ground", "731a1d43-5a15-4159-a9b3-9cc83e271c50", "Ground", NoDescription,
        NoTools}, // NodeGround
    {"geometry.generator.terrain", "ee0593ba-7fa7-45a3-92b9-8f68cb39bb47", "Terrain Generator",
        NoDescription, NoTools}, // LTOVNodes::NodeTerrain2
    {"geometry.text", "cd52be4b-1163-4839-a267-137b33013e46", "Text Primitive", NoDescription,
        BuiltinTools::NodeText}, // LTOVNodes::NodeText
    {"geometry.lathe", "9dd483e0-a584-49a7-b9c2-a061ab60395d", "Lathe Primitive", NoDescription,
        BuiltinTools::NodeLathe}, // LTOVNodes::NodeLathe
    {"script.1dgen", "{59ddb0da-4f68-4f14-b3f8-ba1c8fe87aa1}", "Script 1D Generator", NoDescription,
        NoTools}, // LTOVNodes::NodeScript1DGen
    {"material.generator.road", "{eba567cf-382d-4af5-b554-c68244e0a5d0}", "Road", NoDescription,
        NoTools}, // LTOVNodes::NodeRoad
    {"volume.smoke", "b0f7f9b3-90e5-4798-aaa1-00499972af1e", "Smoke", NoDescription,
        NoTools}, // LTOVNodes::NodeSmoke
};

// Types that are defined but never offered by a root.
const TypeText OtherTypes[] = {
    {"geometry.generator.diamondsquare", "C02F4AD7-6B15-4368-B70A-8C0D89B51CD5", "Diamond-Square",
        NoDescription, NoTools}, // LTOVNodes::DiamondSquare
    {"geometry.lofting", "896D2A23-ADA1-4A80-BC89-4432DAD37583", "Lofting Primitive", NoDescription,
        BuiltinTools::NodeLofter}, // LTOVNodes::NodeLofter
    {"geometry.extruder", "aa1f78ae-770f-4c87-9349-c7b3a9e94634", "Extrusion Primitive",
        NoDescription, BuiltinTools::NodeExtruder}, // LTOVNodes::NodeExtruder
};

QString descriptionText(Description description)
{
    // There is no default case, so that compilers which check enum switches can point out a
    // Description added without a text.
    switch (description) {
    case ObjImporterDescription:
        // A format name: not translated.
        return QStringLiteral("Wavefront OBJ");
    case CameraDescription:
        // The literals join into one string, which is a single translation key. The space that
        // ends a piece is part of it; dropping one would run two words together and lose the match
        // with existing translations.
        return QCoreApplication::translate(TranslationContext,
            "Filming camera. May be used separately or attached to any geometric object, so the "
            "camera view will undergo the same geometrical transformations as the object does. "
            "Stereo view may be implemented with two Transform nodes (defining different shifts "
            "and rotation angles) attached to the camera in parallel");
    case NoDescription:
        break;
    }
    // Reached for NoDescription: the null string means the type has no description.
    return QString();
}

// The records; a deque keeps every record at its address while the others are added.
class Types
{
public:
    // Runs once, from types(). The order of the two loops fixes the order that all() returns.
    Types()
    {
        for (const TypeText &text : OfferedTypes)
            m_offered.append(add(text));
        // The returned pointer is dropped on purpose: these records can be found by uuid and
        // appear in all(), but stay out of the offered list.
        for (const TypeText &text : OtherTypes)
            add(text);
    }

    const QList<const OVNodeDescriptor *> &offered() const { return m_offered; }

    // The records in the order they were added: the offered types first.
    QList<const OVNodeDescriptor *> all() const
    {
        QList<const OVNodeDescriptor *> records;
        // The reference matters: with a copy as loop variable, the address appended would be that
        // of a temporary and not of the stored record.
        for (const OVNodeDescriptor &record : m_records)
            records.append(&record);
        return records;
    }

    // Compares parsed uuids, not their text, so braces and letter case in the table make no
    // difference. The pointer is not const because registration writes through it. With a uuid
    // entered twice in the tables, the first record would win, offered types before the others.
    OVNodeDescriptor *find(const QUuid &uuid)
    {
        // Without this test a null uuid would match a record whose table text failed to parse.
        if (uuid.isNull())
            return nullptr;
        for (OVNodeDescriptor &record : m_records) {
            if (record.uuid == uuid)
                return &record;
        }
        return nullptr;
    }

private:
    // Builds one record from its table line and returns its lasting address, which the constructor
    // stores for offered types.
    OVNodeDescriptor *add(const TypeText &text)
    {
        const ToolDescriptor *tools = text.toolTable == NoTools
            ? nullptr
            : BuiltinTools::table(static_cast<BuiltinTools::Table>(text.toolTable));
        // Names and descriptions are translated here, once, with the translators installed at that
        // moment. One installed after the first use of the types does not change them, so
        // translators have to be in place before any function of BuiltinNodeTypes is called.
        m_records.emplace_back(QLatin1String(text.typeName), QUuid(QLatin1String(text.uuid)),
            QCoreApplication::translate(TranslationContext, text.displayName),
            descriptionText(text.description), nullptr, nullptr, tools);
        return &m_records.back();
    }

    // Owns the records, while m_offered only points into it. Nothing may be erased from it, and a
    // copied Types would have an offered list that still points to the records of the original.
    std::deque<OVNodeDescriptor> m_records;
    QList<const OVNodeDescriptor *> m_offered;
};

// Built on the first call, not at program start, so a caller running during static initialisation
// still finds the records complete.
Types &types()
{
    static Types instance;
    return instance;
}

} // namespace

// Includes types that have not been registered yet, so a caller must check a record's create for
// null before using it. The list itself stays the same for the whole run.
const QList<const OVNodeDescriptor *> &BuiltinNodeTypes::list()
{
    return types().offered();
}

// Makes a new list on each call, but the pointers in it are to the same shared records that list()
// and find() give.
QList<const OVNodeDescriptor *> BuiltinNodeTypes::all()
{
    return types().all();
}

// An unknown or null uuid gives null without a warning, unlike in the two registration functions.
const OVNodeDescriptor *BuiltinNodeTypes::find(const QUuid &typeUuid)
{
    return types().find(typeUuid);
}

// Completes a record that already exists. Registering a type again replaces both functions. The
// drawer factory may be null: the node-graph drawer creates no drawer from a descriptor without
// one.
bool BuiltinNodeTypes::registerNodeType(const QUuid &typeUuid,
    LTNodes::NodeDescriptor::CreateFunction create, OVNodeDescriptor::DrawerFactory drawerFactory)
{
    OVNodeDescriptor *record = types().find(typeUuid);
    if (!record) {
        qWarning() << "Node type registration: no built-in node type has the uuid" << typeUuid;
        return false;
    }
    // Checked before anything is written, so a refused call leaves an earlier registration as it
    // was.
    if (!create) {
        qWarning() << "Node type registration: no create function given for" << record->path;
        return false;
    }
    record->create = create;
    record->drawerFactory = drawerFactory;
    return true;
}

// Returns true for any built-in type, even one that was not registered. The record stays in the
// lists with its name, uuid and tools, and can be registered again.
bool BuiltinNodeTypes::unregisterNodeType(const QUuid &typeUuid)
{
    OVNodeDescriptor *record = types().find(typeUuid);
    if (!record) {
        qWarning() << "Node type registration: no built-in node type has the uuid" << typeUuid;
        return false;
    }
    record->create = nullptr;
    record->drawerFactory = nullptr;
    return true;
}

} // namespace LTOVNodes
