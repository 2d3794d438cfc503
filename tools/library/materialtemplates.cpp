// The material templates of the starter library and their adjectives.
//
// Default is the neutral material; its adjectives are the colour words. A colour word of a text
// ("a red chair") sets the diffuse colour of an object's "main color" node, or of the first
// material when an object has none of that name; "gray" is another name of "grey". The other
// materials replace an object's main material ("a wooden table"); their own adjectives change
// that material ("dark wood").
//
// The patterned materials (mottled, striped, checkered) feed the material's colour from generator
// and operator nodes (librarygraphs.cpp).
//
// To add a colour: one line in the table Colours. To add a material: a new MaterialTemplate in
// materialTemplates() (a new uuid from uuidgen; preset is the material node's "materialPreset"
// list id, applied before the look), with adjectives of its own when it has any and texture
// nodes feeding it (feeds) where it has a pattern. An adjective's
// attribute uuid may be left empty: it then follows from the template's uuid and the adjective's
// name. Run the generator afterwards (gen_library.cpp).

#include "librarycatalogue.h"

namespace Library {

const char *const DefaultMaterialUuid = "{618c2bea-b162-4cef-8bf0-e011cd02b565}";
const char *const WoodMaterialUuid = "{83f6aff7-f376-4648-b943-adbf1e79c529}";

namespace {

const char *const ColourGroup = "colour, color";

// name, group, alternative names, red, green, blue, attribute uuid
const ColourAdjective Colours[] = {
    {"red", ColourGroup, "", 0.8f, 0.05f, 0.05f, "{d8102ce6-ce1c-4260-928a-72c4c9cee738}"},
    {"green", ColourGroup, "", 0.05f, 0.6f, 0.1f, "{97600357-fe11-4a7e-9559-19d6f85b9509}"},
    {"blue", ColourGroup, "", 0.05f, 0.15f, 0.8f, "{89127798-9136-4a32-840a-07e0d3d86fdb}"},
    {"yellow", ColourGroup, "", 0.9f, 0.8f, 0.05f, "{1a89a8f3-c124-4e77-8966-c461aaa9e906}"},
    {"white", ColourGroup, "", 0.95f, 0.95f, 0.95f, "{63655649-d78a-4135-9ff6-2b36aea75338}"},
    {"black", ColourGroup, "", 0.02f, 0.02f, 0.02f, "{5a962a72-41c2-4349-b405-835f20723e3c}"},
    {"grey", ColourGroup, "gray", 0.5f, 0.5f, 0.5f, "{1342fa02-20fb-4411-8668-3a39a1ad6a65}"},
    {"orange", ColourGroup, "", 0.95f, 0.45f, 0.05f, ""},
    {"purple", ColourGroup, "violet", 0.45f, 0.1f, 0.6f, ""},
    {"pink", ColourGroup, "", 0.95f, 0.55f, 0.7f, ""},
    {"brown", ColourGroup, "", 0.4f, 0.22f, 0.1f, ""},
    {"gold", ColourGroup, "golden", 0.85f, 0.65f, 0.15f, ""},
    {"silver", ColourGroup, "silvery", 0.75f, 0.75f, 0.78f, ""},
};

MaterialTemplate defaultMaterial()
{
    MaterialTemplate t;
    t.name = "Default";
    t.uuid = QLatin1String(DefaultMaterialUuid);
    t.look = matte(0.7f, 0.7f, 0.7f);
    for (const ColourAdjective &colour : Colours)
        t.adjectives.append(colour);
    return t;
}

MaterialTemplate wood()
{
    MaterialTemplate t;
    t.name = "wood";
    t.uuid = QLatin1String(WoodMaterialUuid);
    t.alternatives = "wooden";
    t.look = matte(0.55f, 0.35f, 0.18f);
    t.adjectivesNameTheNode = true;
    t.adjectives = {
        {"dark", "", "", 0.25f, 0.14f, 0.06f, "{b4fa274f-8187-46a8-a545-7a69dc211fd5}"},
        {"light", "", "", 0.85f, 0.68f, 0.45f, "{cf5aeded-1873-486b-8efe-c89b1a307d4f}"},
    };
    return t;
}

MaterialTemplate metal()
{
    MaterialTemplate t;
    t.name = "metal";
    t.uuid = "{b7f2928c-3729-4baa-aaf8-a37d8ffc01d2}";
    t.alternatives = "metallic";
    t.preset = 1; // Metal
    t.look = glossy(0.75f, 0.75f, 0.78f, 1.0f);
    t.look.reflection = 0.9f;
    t.specularModel = 1;
    return t;
}

MaterialTemplate glass()
{
    MaterialTemplate t;
    t.name = "Glass";
    t.uuid = "{116cba41-2627-4f84-bfd5-8a935049a752}";
    t.preset = 3; // Glass/Water
    t.look = glassy(0.9f, 0.95f, 0.95f, 0.95f);
    return t;
}

// Steel: a darker, bluer metal than "metal", and as shiny.
MaterialTemplate steel()
{
    MaterialTemplate t;
    t.name = "Steel";
    t.uuid = "{1825e31d-f3c9-4042-a98f-6fc457860afc}";
    t.preset = 1; // Metal
    t.look = glossy(0.55f, 0.57f, 0.6f, 1.0f);
    t.look.reflection = 0.85f;
    t.specularModel = 1;
    return t;
}

// A wood kind: matte like wood, in its own hue.
MaterialTemplate woodKind(const char *name, const char *uuid, const char *alternatives, Look look)
{
    MaterialTemplate t;
    t.name = QLatin1String(name);
    t.uuid = QLatin1String(uuid);
    t.alternatives = QLatin1String(alternatives);
    t.look = look;
    return t;
}

// Light yellow-brown oak (its grain from the wood texture), pale pine and dark walnut.
MaterialTemplate oak()
{
    MaterialTemplate t = woodKind(
        "oak", "{59b5efd4-c344-4a54-bc46-30c2d7aa96d3}", "oaken", matte(0.68f, 0.5f, 0.3f));
    // The grain of the wood node's Oak look on the colour.
    MaterialFeed grain;
    grain.type = "material.texture.wood";
    grain.name = "Wood";
    grain.links = {{"out", "color"}};
    t.feeds.append(grain);
    return t;
}

MaterialTemplate pine()
{
    return woodKind(
        "pine", "{8e586da6-7c92-4b75-be72-b323c805f442}", "pinewood", matte(0.85f, 0.7f, 0.45f));
}

MaterialTemplate walnut()
{
    return woodKind(
        "walnut", "{56131c24-43a5-4be7-90dc-3a19be2ba9d0}", "", matte(0.36f, 0.22f, 0.13f));
}

// Rough grey stone: matte, absorbing more light than paint.
MaterialTemplate stone()
{
    MaterialTemplate t;
    t.name = "stone";
    t.uuid = "{c738c573-0ac6-43f3-8836-e0225b5801a1}";
    t.alternatives = "stony";
    t.look = matte(0.52f, 0.5f, 0.47f);
    t.look.reflection = 0.6f;
    return t;
}

// Polished white marble: veins of the stone texture, a soft highlight and a faint mirror.
MaterialTemplate marble()
{
    MaterialTemplate t;
    t.name = "marble";
    t.uuid = "{1b59ac10-bb38-4bc3-93cb-eef7edd66caf}";
    t.preset = 4; // Shiny Plastic
    t.look = glossy(0.92f, 0.9f, 0.88f, 0.4f);
    t.look.reflection = 0.85f;
    // The veins of the stone node's Marble look on the colour.
    MaterialFeed veins;
    veins.type = "material.texture.stone";
    veins.name = "Stone";
    veins.links = {{"out", "color"}};
    t.feeds.append(veins);
    return t;
}

// Shiny plastic: a light colour with a clear highlight.
MaterialTemplate plastic()
{
    MaterialTemplate t;
    t.name = "plastic";
    t.uuid = "{11ad8904-8af0-4c74-80a6-74ee7bbdad8f}";
    t.preset = 4; // Shiny Plastic
    t.look = glossy(0.85f, 0.85f, 0.85f, 0.3f);
    return t;
}

// Dark, dull rubber: a broad faint highlight (the dull plastic's specular model).
MaterialTemplate rubber()
{
    MaterialTemplate t;
    t.name = "rubber";
    t.uuid = "{f546ae67-12d5-4bc3-b767-56018019eeb9}";
    t.alternatives = "rubbery";
    t.preset = 5; // Dull Plastic
    t.look = glossy(0.12f, 0.12f, 0.12f, 0.1f);
    t.look.reflection = 0.5f;
    t.specularModel = 1;
    return t;
}

// Light grey concrete: matte, somewhat absorbing.
MaterialTemplate concrete()
{
    MaterialTemplate t;
    t.name = "concrete";
    t.uuid = "{dca14f45-73e7-48aa-b9d9-1635d3363dcc}";
    t.look = matte(0.62f, 0.61f, 0.58f);
    t.look.reflection = 0.65f;
    return t;
}

// Red bricks in light mortar: the pattern node's Bricks on the colour, its groove on the bumps
// (the Bricks preset's values, stored, since loading applies no preset).
MaterialTemplate bricks()
{
    MaterialTemplate t;
    t.name = "bricks";
    t.uuid = "{3f1b7a52-6c0e-4d8a-9b21-5e7d2c4a8f13}";
    MaterialFeed pattern;
    pattern.type = "material.texture.pattern";
    pattern.name = "Pattern";
    pattern.lists = {{"pattern", 1}};
    pattern.numbers = {{"hPeriod", 0.26f}, {"vPeriod", 0.075f}, {"hPeriodVar", 0.0f},
        {"seamWidth", 50.0f}};
    pattern.colours = {{"baseColor", Vec3 {0.45f, 0.12f, 0.06f}},
        {"altColor", Vec3 {0.38f, 0.1f, 0.05f}}, {"seamColor", Vec3 {0.55f, 0.53f, 0.5f}}};
    pattern.links = {{"color", "color"}, {"groove", "bumps"}};
    t.feeds.append(pattern);
    return t;
}

// A road with its lane marks along the road node's default curve, on the colour.
MaterialTemplate road()
{
    MaterialTemplate t;
    t.name = "road";
    t.uuid = "{8d4e2f61-1a3b-4c7d-a5e9-0b6f3c2d1e74}";
    MaterialFeed curve;
    curve.type = "material.generator.road";
    curve.name = "Road";
    curve.links = {{"color", "color"}};
    t.feeds.append(curve);
    return t;
}

// A matte material whose colour is a pattern of a light and a dark colour.
MaterialTemplate patterned(const char *name, const char *uuid, const char *alternatives,
    ColourPattern pattern, const float (&light)[3], const float (&dark)[3])
{
    MaterialTemplate t;
    t.name = QLatin1String(name);
    t.uuid = QLatin1String(uuid);
    t.alternatives = QLatin1String(alternatives);
    t.look = matte(light[0], light[1], light[2]);
    t.pattern = pattern;
    for (int i = 0; i < 3; ++i) {
        t.patternColours[0][i] = light[i];
        t.patternColours[1][i] = dark[i];
    }
    return t;
}

// Blotches of a light and a dark beige (fractal noise folded at zero).
MaterialTemplate mottled()
{
    return patterned("mottled", "{57f51917-b5bc-471d-b490-2a677642470b}", "blotchy",
        ColourPattern::Mottled, {0.82f, 0.74f, 0.6f}, {0.35f, 0.27f, 0.18f});
}

// White and blue stripes across X.
MaterialTemplate striped()
{
    return patterned("striped", "{2ef139c2-0d5f-4db1-87f0-50bcd7194f17}", "stripes",
        ColourPattern::Striped, {0.92f, 0.92f, 0.9f}, {0.1f, 0.2f, 0.6f});
}

// A black and white chequerboard over X and Y.
MaterialTemplate checkered()
{
    return patterned("checkered", "{3b988726-00e4-433f-b81a-8d6a49484125}", "chequered",
        ColourPattern::Checkered, {0.9f, 0.9f, 0.9f}, {0.05f, 0.05f, 0.05f});
}

} // namespace

QList<MaterialTemplate> materialTemplates()
{
    return {defaultMaterial(), wood(), metal(), steel(), glass(), oak(), pine(), walnut(), stone(), marble(),
        plastic(), rubber(), concrete(), bricks(), road(), mottled(), striped(), checkered()};
}

} // namespace Library
