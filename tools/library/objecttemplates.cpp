// The object templates of the starter library, one function each, built from the tracer's
// primitive shapes (librarycatalogue.h says how parts are placed: "at" is the middle of the
// bottom of a part's box, sizes are those of the shape before any turn, all in metres). Every
// object stands on z = 0 with its front toward -y, its box centred over the origin in x and y,
// and every part touches another part or the ground. "main color" is the material of the main
// part (the one a colour word such as "a red car" colours); further materials are named.
//
// Alternative names are the other words people use for the object, comma-separated; no two
// templates share one (the engine would choose between them at random), and none begins with an
// earlier word of its own template (which would match first and leave the rest of the words).
// The engine finds plurals by adding "s" to a name, so a name whose plural ends in "es" lists its
// stem as well ("boxe" makes "boxes" name the box).
//
// To add an object: write a function like the ones below (a new uuid from uuidgen, its parts),
// add it to objectTemplates() at the end of this file, and run the generator (gen_library.cpp).
// The starter content tests then check that it loads, renders, stands, that its parts touch and
// that each of its names makes it.

#include "librarycatalogue.h"

#include <algorithm>

namespace Library {

namespace {

const char *const BoxTemplateUuid = "{2208e775-a7ff-4fe3-9e49-b243ba411c81}";
// The language interfaces of the box and the primitives: "2 m high" (extensions/height.as),
// "2 m wide" and "2 m deep" (extensions/dimensions.as).
const char *const HeightInterface = "{6a8e2f1c-3b7d-4c59-9e41-d2f05a7b8c63}";
const char *const DimensionsInterface = "{4f4762ea-2917-40aa-972b-b339864b3d46}";

const char *const Main = ObjectTemplate::MainColour;

// Where the browser lists the templates (the categories and sub-categories it shows).
const Category Primitive {"Primitive", ""};
const Category Furniture {"Component", "Furniture"};
const Category ComponentGeneral {"Component", "General"};
const Category ComponentOutdoor {"Component", "Outdoor"};
const Category Vehicle {"Component", "Vehicle"};
const Category House {"House", ""};
const Category LightFurniture {"Light", "Furniture"};
const Category LightGeneral {"Light", "General"};
const Category LightOutdoor {"Light", "Outdoor"};
const Category LightPrimitive {"Light", "Primitive"};
const Category PlantBush {"Plant", "Bush"};
const Category PlantFlower {"Plant", "Flower"};
const Category PlantGeneral {"Plant", "General"};
const Category PlantPalm {"Plant", "Palm"};
const Category PlantTree {"Plant", "Tree"};
const Category Terrain {"Terrain", ""};
const Category GeneralPart {"Individual Part", "General"};
const Category HousePart {"Individual Part", "House"};
const Category SceneDescription {"Scene Description", ""};

// Looks shared by several objects.
const Look Wood = matte(0.55f, 0.35f, 0.18f);
const Look DarkWood = matte(0.3f, 0.18f, 0.09f);
const Look Metal = glossy(0.6f, 0.6f, 0.63f, 0.6f);
const Look DarkMetal = glossy(0.15f, 0.15f, 0.16f, 0.4f);
const Look Black = matte(0.04f, 0.04f, 0.04f);
const Look White = matte(0.9f, 0.9f, 0.88f);
const Look Glass = glassy(0.85f, 0.92f, 0.95f, 0.85f);
const Look Leaves = matte(0.2f, 0.5f, 0.15f);
const Look Skin = matte(0.9f, 0.72f, 0.6f);

// Four legs of size (thickness, thickness, height) under the corners of a top of width by depth.
void legs(ObjectTemplate &t, float width, float depth, float thickness, float height,
    const QString &material = Main)
{
    const float x = (width - thickness) / 2;
    const float y = (depth - thickness) / 2;
    t.box("leg 1", at(-x, -y, 0), size(thickness, thickness, height), material);
    t.box("leg 2", at(x, -y, 0), size(thickness, thickness, height), material);
    t.box("leg 3", at(-x, y, 0), size(thickness, thickness, height), material);
    t.box("leg 4", at(x, y, 0), size(thickness, thickness, height), material);
}

// The terrain: a landscape of hills with grass, rock where the ground is steep and water in the
// hollows. Its box is not that of parts on the ground: the hills rise and fall around z = 0.
ObjectTemplate terrain()
{
    ObjectTemplate t("terrain", "{400ccde8-fa58-4d95-96a9-9a397c2cbd40}", Terrain, "landscape");
    Landscape landscape;
    landscape.water = glossy(0.08f, 0.22f, 0.35f, 0.6f);
    landscape.grass = matte(0.25f, 0.45f, 0.14f);
    landscape.rock = matte(0.42f, 0.4f, 0.37f);
    t.setLandscape(landscape);
    t.setDescription(QStringLiteral("Hills with grass, rock where they are steep and water in the "
                                    "hollows; objects put on it stand on flattened ground."));
    return t;
}

// A ground fog: a smoke volume thick at the floor and thinning to nothing at 2 m, over 2 km
// around its origin. It has no parts and no size words.
ObjectTemplate fog()
{
    ObjectTemplate t("fog", "{bd3c9b3d-d4b2-47a2-8a92-9e03986cac19}", Terrain, "mist");
    t.setFog();
    t.setDescription(QStringLiteral("A ground fog, thick at the floor and thinning to nothing at "
                                    "two metres."));
    return t;
}

// The flat area that text-to-scene puts under each object it places on a terrain: a terrain spot
// that levels the ground under the object's footprint. It has no parts and no size words.
ObjectTemplate area()
{
    ObjectTemplate t("area", "{25f1edeb-91b2-427d-81de-32429be9c5e0}", Terrain);
    t.setFlatArea();
    t.setDescription(QStringLiteral("A level patch of ground: put under an object on a terrain, "
                                    "it flattens the terrain under the object's footprint."));
    return t;
}

// --- The first objects of the library ------------------------------------------------------------

// A chair of 0.5 x 0.5 x 1: seat at 0.45 to 0.5, back behind it, four legs; small, large and
// tall scale it.
ObjectTemplate chair()
{
    ObjectTemplate t("chair", "{ab4318ed-236e-43c4-ab44-4ed961166802}", Furniture, "seat");
    t.box("seat", at(0, 0, 0.45f), size(0.5f, 0.5f, 0.05f));
    t.box("back", at(0, 0.225f, 0.5f), size(0.5f, 0.05f, 0.5f));
    legs(t, 0.5f, 0.5f, 0.05f, 0.45f);
    t.addAdjective(
        {"small", "size", "{3cc3d28b-330d-4a99-b426-5f8cefc373d0}", Vec3 {0.7f, 0.7f, 0.7f}});
    t.addAdjective(
        {"large", "size", "{99dbe1ed-201e-44d4-a714-2e3b7dc48ccc}", Vec3 {1.3f, 1.3f, 1.3f}});
    t.addAdjective(
        {"tall", QString(), "{b23bb85a-e3a8-4ddd-a46e-c24bfb122f3c}", Vec3 {1.0f, 1.0f, 1.5f}});
    return t;
}

// A table of 1.2 x 0.8 x 0.75: a top on four legs.
ObjectTemplate table()
{
    ObjectTemplate t("table", "{3e076781-13a6-45d4-8d53-7c462e07c0b3}", Furniture, "desk");
    t.box("top", at(0, 0, 0.7f), size(1.2f, 0.8f, 0.05f));
    legs(t, 1.2f, 0.8f, 0.06f, 0.7f);
    return t;
}

// A lamp of 0.3 x 0.3 x 0.5: base, pole and a round shade.
ObjectTemplate lamp()
{
    ObjectTemplate t("lamp", "{c403e7db-407c-4b4a-a7fa-cd6f858e09bc}", LightFurniture);
    t.box("base", at(0, 0, 0), size(0.2f, 0.2f, 0.05f));
    t.box("pole", at(0, 0, 0.05f), size(0.03f, 0.03f, 0.3f));
    t.cylinder("shade", at(0, 0, 0.35f), size(0.3f, 0.3f, 0.15f));
    return t;
}

// The sizes of the object can be given in words: its height, its width and its depth.
void sizedByPhrases(ObjectTemplate &t)
{
    t.addInterface(QLatin1String(HeightInterface));
    t.addInterface(QLatin1String(DimensionsInterface));
}

// A box of 0.5 on every side; its height, width and depth can be given ("a box 2 m high").
ObjectTemplate box()
{
    ObjectTemplate t("box", QLatin1String(BoxTemplateUuid), ComponentGeneral, "crate, boxe");
    t.box("box", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    sizedByPhrases(t);
    return t;
}

// The ground: a slab of 100 x 100 whose top lies at z = 0. The text-to-scene engine makes one
// ground at most per text.
ObjectTemplate ground()
{
    ObjectTemplate t("ground", "{c7aa6efa-4635-4673-b756-00fd90eeab40}", Terrain);
    t.box("ground", at(0, 0, -0.1f), size(100, 100, 0.1f));
    return t;
}

// The pavilion is built from its builder document (the Floor and Block components); its own
// graph, shown where a template's graph is shown, is the box's cube.
ObjectTemplate pavilion(const QString &builderDocument)
{
    ObjectTemplate t("Pavilion", "{148fc6f1-57b8-4203-a2af-3bce7b463fc7}", House);
    t.setDescription(QStringLiteral("A floor with a block standing at each of two opposite edges; "
                                    "the variable \"height\" sets the left block's height."));
    t.box("box", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    t.setBuilderDocument(builderDocument);
    return t;
}

// --- Furniture -----------------------------------------------------------------------------------

// A writing desk of 1.4 x 0.7 x 0.76: a top on a pedestal of three drawers and two legs. ("desk"
// alone names the table, as it always has.)
ObjectTemplate writingDesk()
{
    ObjectTemplate t("writing desk", "{212d842e-1d47-4f7a-8555-bfc635068ff7}", Furniture,
        "office desk, computer desk, bureau");
    t.mainLook(Wood);
    t.material("handles", Metal);
    t.box("top", at(0, 0, 0.72f), size(1.4f, 0.7f, 0.04f));
    t.box("pedestal", at(-0.48f, 0, 0), size(0.4f, 0.64f, 0.72f));
    t.box("leg 1", at(0.64f, -0.29f, 0), size(0.05f, 0.05f, 0.72f));
    t.box("leg 2", at(0.64f, 0.29f, 0), size(0.05f, 0.05f, 0.72f));
    for (int i = 0; i < 3; ++i)
        t.box(QStringLiteral("handle %1").arg(i + 1), at(-0.48f, -0.335f, 0.1f + 0.24f * i),
            size(0.12f, 0.03f, 0.02f), "handles");
    return t;
}

// A sofa of 2 x 0.9 x 0.85: a base on four feet between two arms, a seat cushion and a back.
ObjectTemplate sofa()
{
    ObjectTemplate t(
        "sofa", "{1f3710ea-0122-4115-8d81-c26a6d1c3b3b}", Furniture, "couch, couche, settee");
    t.mainLook(matte(0.3f, 0.4f, 0.55f));
    t.material("feet", DarkWood);
    t.box("base", at(0, 0, 0.1f), size(1.7f, 0.9f, 0.25f));
    t.box("left arm", at(-0.925f, 0, 0.1f), size(0.15f, 0.9f, 0.5f));
    t.box("right arm", at(0.925f, 0, 0.1f), size(0.15f, 0.9f, 0.5f));
    t.box("seat", at(0, -0.1f, 0.35f), size(1.7f, 0.7f, 0.15f));
    t.box("back", at(0, 0.35f, 0.35f), size(1.7f, 0.2f, 0.5f));
    for (int i = 0; i < 4; ++i)
        t.box(QStringLiteral("foot %1").arg(i + 1),
            at(i % 2 ? 0.92f : -0.92f, i < 2 ? -0.38f : 0.38f, 0), size(0.08f, 0.08f, 0.1f),
            "feet");
    return t;
}

// A double bed of 1.6 x 2.1 x 1: a frame on four legs, the mattress with two pillows, and the
// headboard at the back.
ObjectTemplate bed()
{
    ObjectTemplate t("bed", "{6be972d6-b5d0-4d4d-98cd-cf7a67876ff7}", Furniture, "double bed");
    t.mainLook(matte(0.75f, 0.8f, 0.9f));
    t.material("frame", Wood);
    t.material("pillows", White);
    t.box("frame", at(0, -0.04f, 0.15f), size(1.6f, 2.02f, 0.25f), "frame");
    for (int i = 0; i < 4; ++i)
        t.box(QStringLiteral("leg %1").arg(i + 1),
            at(i % 2 ? 0.76f : -0.76f, i < 2 ? -1.01f : 0.93f, 0), size(0.08f, 0.08f, 0.15f),
            "frame");
    t.box("headboard", at(0, 1.01f, 0), size(1.6f, 0.08f, 1.0f), "frame");
    t.box("mattress", at(0, -0.05f, 0.4f), size(1.5f, 1.9f, 0.2f));
    t.box("left pillow", at(-0.38f, 0.7f, 0.6f), size(0.6f, 0.35f, 0.12f), "pillows");
    t.box("right pillow", at(0.38f, 0.7f, 0.6f), size(0.6f, 0.35f, 0.12f), "pillows");
    return t;
}

// A bookshelf of 0.8 x 0.3 x 1.8: two sides, a back and five boards, open at the front.
ObjectTemplate shelf()
{
    ObjectTemplate t("shelf", "{2d0fa98b-46ef-4091-9953-ddf47a1649e0}", Furniture,
        "bookshelf, bookcase, shelve");
    t.mainLook(Wood);
    t.box("left side", at(-0.39f, 0, 0), size(0.02f, 0.3f, 1.8f));
    t.box("right side", at(0.39f, 0, 0), size(0.02f, 0.3f, 1.8f));
    t.box("back", at(0, 0.145f, 0), size(0.76f, 0.01f, 1.8f));
    for (int i = 0; i < 5; ++i)
        t.box(
            QStringLiteral("board %1").arg(i + 1), at(0, 0, 0.445f * i), size(0.76f, 0.29f, 0.02f));
    return t;
}

// A stool of 0.35 x 0.35 x 0.65: a round seat on four legs held by a foot ring.
ObjectTemplate stool()
{
    ObjectTemplate t(
        "stool", "{fd062a78-c8f7-4e91-aa73-c0fbac44373f}", Furniture, "bar stool, footstool");
    t.mainLook(Wood);
    t.material("frame", Metal);
    t.cylinder("seat", at(0, 0, 0.61f), size(0.35f, 0.35f, 0.04f));
    legs(t, 0.25f, 0.25f, 0.03f, 0.61f, "frame");
    t.ring("foot ring", at(0, 0, 0.24f), 0.26f, 0.02f, "frame");
    return t;
}

// A park bench of 1.6 x 0.5 x 0.8: three seat slats and two back slats on a frame of four legs
// and two rails.
ObjectTemplate bench()
{
    ObjectTemplate t(
        "bench", "{c86f230b-084b-430d-bbd8-73de8ee13f0a}", ComponentOutdoor, "park bench, benche");
    t.mainLook(Wood);
    t.material("frame", DarkMetal);
    for (int i = 0; i < 3; ++i)
        t.box(QStringLiteral("seat slat %1").arg(i + 1), at(0, -0.17f + 0.17f * i, 0.42f),
            size(1.6f, 0.14f, 0.03f));
    for (int i = 0; i < 2; ++i)
        t.box(QStringLiteral("back slat %1").arg(i + 1), at(0, 0.205f, 0.52f + 0.14f * i),
            size(1.6f, 0.03f, 0.12f));
    for (const float x : {-0.7f, 0.7f}) {
        const QString side = x < 0 ? "left" : "right";
        t.box(side + " front leg", at(x, -0.22f, 0), size(0.06f, 0.06f, 0.42f), "frame");
        t.box(side + " back leg", at(x, 0.22f, 0), size(0.06f, 0.06f, 0.8f), "frame");
        t.box(side + " rail", at(x, 0, 0.38f), size(0.06f, 0.5f, 0.04f), "frame");
    }
    return t;
}

// A cabinet of 0.9 x 0.5 x 0.9: a hollow carcass with a shelf, two doors and their knobs.
ObjectTemplate cabinet()
{
    ObjectTemplate t(
        "cabinet", "{5f55dd60-de6c-4184-8b52-f7acc1a8f4a8}", Furniture, "cupboard, sideboard");
    t.mainLook(Wood);
    t.material("knobs", Metal);
    // The carcass runs from y = -0.2 to 0.25; the doors and knobs before it reach -0.25.
    const float y = 0.025f;
    t.box("plinth", at(0, y, 0), size(0.86f, 0.43f, 0.05f));
    t.box("left side", at(-0.44f, y, 0), size(0.02f, 0.45f, 0.9f));
    t.box("right side", at(0.44f, y, 0), size(0.02f, 0.45f, 0.9f));
    t.box("bottom", at(0, y, 0.05f), size(0.86f, 0.45f, 0.02f));
    t.box("shelf", at(0, y, 0.45f), size(0.86f, 0.45f, 0.02f));
    t.box("top", at(0, y, 0.88f), size(0.86f, 0.45f, 0.02f));
    t.box("back", at(0, 0.245f, 0), size(0.86f, 0.01f, 0.9f));
    t.box("left door", at(-0.2175f, -0.21f, 0.05f), size(0.435f, 0.02f, 0.83f));
    t.box("right door", at(0.2175f, -0.21f, 0.05f), size(0.435f, 0.02f, 0.83f));
    t.ball("left knob", at(-0.05f, -0.235f, 0.45f), size(0.03f, 0.03f, 0.03f), "knobs");
    t.ball("right knob", at(0.05f, -0.235f, 0.45f), size(0.03f, 0.03f, 0.03f), "knobs");
    return t;
}

// A wardrobe of 1 x 0.6 x 2: a hollow carcass with a shelf and a hanging rail, two doors and
// their handles.
ObjectTemplate wardrobe()
{
    ObjectTemplate t(
        "wardrobe", "{f743b34a-514d-4de4-a727-c85cb8ca2086}", Furniture, "closet, armoire");
    t.mainLook(Wood);
    t.material("handles", Metal);
    // The carcass runs from y = -0.27 to 0.3; the doors and handles before it reach -0.3.
    const float y = 0.015f;
    t.box("left side", at(-0.49f, y, 0), size(0.02f, 0.57f, 2.0f));
    t.box("right side", at(0.49f, y, 0), size(0.02f, 0.57f, 2.0f));
    t.box("bottom", at(0, y, 0), size(0.96f, 0.57f, 0.05f));
    t.box("shelf", at(0, y, 1.85f), size(0.96f, 0.57f, 0.02f));
    t.box("top", at(0, y, 1.98f), size(0.96f, 0.57f, 0.02f));
    t.box("back", at(0, 0.295f, 0), size(0.96f, 0.01f, 2.0f));
    t.cylinder("rail", at(0, y, 1.735f), size(0.03f, 0.03f, 0.96f)).turned(0, 90, 0);
    t.box("left door", at(-0.24f, -0.28f, 0.05f), size(0.48f, 0.02f, 1.93f));
    t.box("right door", at(0.24f, -0.28f, 0.05f), size(0.48f, 0.02f, 1.93f));
    t.box("left handle", at(-0.04f, -0.295f, 0.9f), size(0.02f, 0.01f, 0.3f), "handles");
    t.box("right handle", at(0.04f, -0.295f, 0.9f), size(0.02f, 0.01f, 0.3f), "handles");
    return t;
}

// --- Household things ----------------------------------------------------------------------------

// A vase of 0.17 x 0.17 x 0.29: a hollow body with a bottom and a round lip.
ObjectTemplate vase()
{
    ObjectTemplate t("vase", "{4126b5dd-06f4-4925-8282-5ba4dfa8285a}", ComponentGeneral, "flower vase");
    t.mainLook(glossy(0.2f, 0.35f, 0.7f, 0.3f));
    t.cylinder("body", at(0, 0, 0), size(0.16f, 0.16f, 0.28f)).hollow(0.12f);
    t.disk("bottom", at(0, 0, 0.005f), size(0.15f, 0.15f, 0));
    t.ring("lip", at(0, 0, 0.27f), 0.17f, 0.02f);
    return t;
}

// A bowl of 0.18 x 0.18 x 0.08: a half sphere open above, on a foot ring.
ObjectTemplate bowl()
{
    ObjectTemplate t("bowl", "{664032a5-7efe-4377-b234-cf39b513bcb1}", ComponentGeneral, "dish, dishe");
    t.mainLook(glossy(0.9f, 0.9f, 0.85f, 0.3f));
    t.bowl("bowl", at(0, 0, 0.01f), size(0.18f, 0.18f, 0.07f));
    t.cylinder("foot", at(0, 0, 0), size(0.08f, 0.08f, 0.015f)).hollow(0.2f);
    return t;
}

// A cup of 0.117 x 0.08 x 0.095: a hollow body with a bottom and a handle on its +x side (the
// body sits left of the middle so that cup and handle are centred together).
ObjectTemplate cup()
{
    ObjectTemplate t(
        "cup", "{908aa389-3183-4b12-99a9-7fc491863e60}", ComponentGeneral, "mug, teacup, coffee cup");
    t.mainLook(glossy(0.9f, 0.9f, 0.85f, 0.3f));
    t.cylinder("body", at(-0.0185f, 0, 0), size(0.08f, 0.08f, 0.095f)).hollow(0.1f);
    t.disk("bottom", at(-0.0185f, 0, 0.004f), size(0.075f, 0.075f, 0));
    t.ring("handle", at(0.0335f, 0, 0.0225f), 0.05f, 0.012f).turned(90, 0, 0);
    return t;
}

// A bottle of 0.075 x 0.075 x 0.3: a green glass body, its shoulder and neck, and a cap.
ObjectTemplate bottle()
{
    ObjectTemplate t(
        "bottle", "{f42f4e59-cbea-4a8e-80b8-fe20ff78df95}", ComponentGeneral, "wine bottle, flask");
    t.mainLook(glassy(0.2f, 0.5f, 0.25f, 0.6f));
    t.material("cap", Metal);
    t.cylinder("body", at(0, 0, 0), size(0.075f, 0.075f, 0.2f));
    t.frustum("shoulder", at(0, 0, 0.2f), 0.075f, 0.025f, 0.05f);
    t.cylinder("neck", at(0, 0, 0.25f), size(0.025f, 0.025f, 0.04f));
    t.cylinder("cap", at(0, 0, 0.288f), size(0.028f, 0.028f, 0.012f), "cap");
    return t;
}

// A book of 0.155 x 0.23 x 0.03 lying flat: two covers and the spine around the pages.
ObjectTemplate book()
{
    ObjectTemplate t("book", "{90cd4fec-eaa0-498d-8b09-0d01facf6253}", ComponentGeneral, "novel");
    t.mainLook(matte(0.6f, 0.1f, 0.1f));
    t.material("pages", matte(0.95f, 0.93f, 0.85f));
    t.box("back cover", at(0, 0, 0), size(0.155f, 0.23f, 0.003f));
    t.box("front cover", at(0, 0, 0.027f), size(0.155f, 0.23f, 0.003f));
    t.box("spine", at(-0.075f, 0, 0.003f), size(0.005f, 0.23f, 0.024f));
    t.box("pages", at(0.0025f, 0, 0.003f), size(0.145f, 0.22f, 0.024f), "pages");
    return t;
}

// A plant pot of 0.3 x 0.3 x 0.5: a pot widening upward, open above, with soil and a leafy
// plant.
ObjectTemplate plantPot()
{
    ObjectTemplate t("plant pot", "{1eae555b-6d6b-4442-a658-4d9c4f792f80}", ComponentGeneral,
        "flower pot, flowerpot, potted plant, pot plant, houseplant");
    t.mainLook(matte(0.72f, 0.38f, 0.22f));
    t.material("soil", matte(0.25f, 0.17f, 0.1f));
    t.material("leaves", Leaves);
    t.frustum("pot", at(0, 0, 0), 0.18f, 0.25f, 0.22f).open();
    t.disk("soil", at(0, 0, 0.2f), size(0.235f, 0.235f, 0), "soil");
    t.ball("plant", at(0, 0, 0.18f), size(0.3f, 0.3f, 0.32f), "leaves");
    return t;
}

// A mantel clock of 0.24 x 0.103 x 0.4: a body on two feet with a round top, the face on its
// front and two hands.
ObjectTemplate clock()
{
    ObjectTemplate t("clock", "{29f1ba1f-cd06-47dc-8f70-505871d2dee0}", ComponentGeneral,
        "mantel clock, alarm clock");
    t.mainLook(matte(0.4f, 0.22f, 0.1f));
    t.material("face", White);
    t.material("hands", Black);
    // The body runs from y = -0.0485 to 0.0515; the hands before it reach -0.0515.
    const float y = 0.0015f;
    t.box("left foot", at(-0.09f, y, 0), size(0.04f, 0.08f, 0.02f));
    t.box("right foot", at(0.09f, y, 0), size(0.04f, 0.08f, 0.02f));
    t.box("body", at(0, y, 0.02f), size(0.24f, 0.1f, 0.26f));
    t.cylinder("top", at(0, y, 0.16f), size(0.24f, 0.24f, 0.1f)).turned(90, 0, 0);
    t.disk("face", at(0, -0.0485f, 0.12f), size(0.16f, 0.16f, 0), "face").turned(90, 0, 0);
    t.box("hour hand", at(0, -0.05f, 0.2f), size(0.008f, 0.003f, 0.05f), "hands");
    t.box("minute hand", at(0.0275f, -0.05f, 0.196f), size(0.055f, 0.003f, 0.008f), "hands");
    return t;
}

// A picture frame of 0.44 x 0.03 x 0.54 standing upright: four bars around the picture.
ObjectTemplate pictureFrame()
{
    ObjectTemplate t("picture frame", "{188f03ab-41d8-462c-8bdc-d7214f45054a}", ComponentGeneral,
        "picture, painting, photo frame");
    t.mainLook(glossy(0.75f, 0.6f, 0.3f, 0.3f));
    t.material("picture", matte(0.35f, 0.55f, 0.75f));
    t.box("bottom bar", at(0, 0, 0), size(0.44f, 0.03f, 0.05f));
    t.box("top bar", at(0, 0, 0.49f), size(0.44f, 0.03f, 0.05f));
    t.box("left bar", at(-0.195f, 0, 0.05f), size(0.05f, 0.03f, 0.44f));
    t.box("right bar", at(0.195f, 0, 0.05f), size(0.05f, 0.03f, 0.44f));
    t.box("picture", at(0, 0, 0.05f), size(0.34f, 0.01f, 0.44f), "picture");
    return t;
}

// A rug of 2 x 1.4 x 0.012 with a field of another colour on it.
ObjectTemplate rug()
{
    ObjectTemplate t("rug", "{3132218c-2777-4336-a6ce-70f9daeed10f}", ComponentGeneral, "carpet, mat");
    t.mainLook(matte(0.6f, 0.15f, 0.15f));
    t.material("field", matte(0.85f, 0.75f, 0.5f));
    t.box("rug", at(0, 0, 0), size(2.0f, 1.4f, 0.01f));
    t.box("field", at(0, 0, 0.01f), size(1.7f, 1.1f, 0.002f), "field");
    return t;
}

// A television of 1 x 0.2 x 0.7: a flat body with its screen on a neck and a foot.
ObjectTemplate television()
{
    ObjectTemplate t(
        "television", "{32cf23cf-eb6c-45d1-a2f9-9c1123907563}", ComponentGeneral, "tv, telly");
    t.mainLook(glossy(0.15f, 0.15f, 0.15f, 0.3f));
    t.material("screen", glossy(0.02f, 0.02f, 0.03f, 0.8f));
    t.box("foot", at(0, 0, 0), size(0.35f, 0.2f, 0.02f));
    t.box("neck", at(0, 0, 0.02f), size(0.06f, 0.04f, 0.1f));
    t.box("body", at(0, 0, 0.1f), size(1.0f, 0.05f, 0.6f));
    t.box("screen", at(0, -0.025f, 0.13f), size(0.94f, 0.004f, 0.54f), "screen");
    return t;
}

// --- Nature --------------------------------------------------------------------------------------

// A tree of 3 x 3 x 5: a trunk under a round crown.
ObjectTemplate tree()
{
    ObjectTemplate t(
        "tree", "{3a08dd03-48d4-4b53-9939-52418807d0eb}", PlantTree, "oak tree, leafy tree");
    t.mainLook(Leaves);
    t.material("bark", matte(0.35f, 0.23f, 0.12f));
    t.cylinder("trunk", at(0, 0, 0), size(0.35f, 0.35f, 2.5f), "bark");
    t.ball("crown", at(0, 0, 2.0f), size(3.0f, 3.0f, 3.0f));
    return t;
}

// A palm tree of 3 x 3 x 5.6: a slender trunk, two crossing fronds on its top and coconuts
// under them.
ObjectTemplate palmTree()
{
    ObjectTemplate t("palm tree", "{293cd771-da34-4f69-959f-08d1379e6eac}", PlantPalm, "palm");
    t.mainLook(Leaves);
    t.material("bark", matte(0.45f, 0.35f, 0.22f));
    t.material("coconuts", matte(0.3f, 0.2f, 0.1f));
    t.cylinder("trunk", at(0, 0, 0), size(0.3f, 0.3f, 5.4f), "bark");
    t.ball("frond 1", at(0, 0, 5.3f), size(3.0f, 0.6f, 0.3f));
    t.ball("frond 2", at(0, 0, 5.3f), size(0.6f, 3.0f, 0.3f));
    t.ball("coconut 1", at(0.25f, 0, 5.1f), size(0.2f, 0.2f, 0.2f), "coconuts");
    t.ball("coconut 2", at(-0.25f, 0, 5.1f), size(0.2f, 0.2f, 0.2f), "coconuts");
    return t;
}

// A bush of 1.4 x 1 x 1: three round masses of leaves.
ObjectTemplate bush()
{
    ObjectTemplate t("bush", "{84704f03-eae0-48c3-925f-09e4f17050af}", PlantBush, "shrub, bushe");
    t.mainLook(matte(0.18f, 0.42f, 0.15f));
    t.ball("middle", at(0, 0, 0), size(1.0f, 1.0f, 1.0f));
    t.ball("left", at(-0.35f, 0, 0), size(0.7f, 0.7f, 0.7f));
    t.ball("right", at(0.35f, 0, 0), size(0.7f, 0.7f, 0.7f));
    return t;
}

// A rock of 0.8 x 0.6 x 0.5: a flattened boulder with a smaller one at its side.
ObjectTemplate rock()
{
    ObjectTemplate t("rock", "{70cbdf05-b0b4-41ad-92f8-1d47f8802225}", ComponentOutdoor, "boulder");
    t.mainLook(matte(0.5f, 0.5f, 0.48f));
    t.ball("rock", at(0, 0, 0), size(0.8f, 0.6f, 0.5f));
    t.ball("side stone", at(0.25f, -0.15f, 0), size(0.3f, 0.3f, 0.22f));
    return t;
}

// A flower of 0.1 x 0.1 x 0.37: a stem with two leaves and a ring of petals round its heart.
ObjectTemplate flower()
{
    ObjectTemplate t("flower", "{3823aa29-ea2c-4662-9201-2e5133b123b6}", PlantFlower, "blossom");
    t.mainLook(matte(0.9f, 0.3f, 0.5f));
    t.material("stem", Leaves);
    t.material("heart", matte(0.95f, 0.8f, 0.1f));
    t.cylinder("stem", at(0, 0, 0), size(0.008f, 0.008f, 0.35f), "stem");
    t.ball("left leaf", at(-0.025f, 0, 0.12f), size(0.05f, 0.015f, 0.01f), "stem");
    t.ball("right leaf", at(0.025f, 0, 0.15f), size(0.05f, 0.015f, 0.01f), "stem");
    t.ring("petals", at(0, 0, 0.34f), 0.1f, 0.025f);
    t.ball("heart", at(0, 0, 0.34f), size(0.035f, 0.035f, 0.03f), "heart");
    return t;
}

// A tuft of grass of about 0.1 x 0.1 x 0.3: five blades, the outer four leaning outward.
ObjectTemplate grass()
{
    ObjectTemplate t("grass", "{b5132d69-b949-4a82-b1e1-ac6c4db38030}", PlantGeneral, "tuft");
    t.mainLook(matte(0.3f, 0.6f, 0.2f));
    t.cone("blade 1", at(0, 0, 0), size(0.02f, 0.02f, 0.3f));
    t.cone("blade 2", at(0.03f, 0, 0), size(0.018f, 0.018f, 0.24f)).turned(0, 15, 0);
    t.cone("blade 3", at(-0.03f, 0, 0), size(0.018f, 0.018f, 0.24f)).turned(0, -15, 0);
    t.cone("blade 4", at(0, 0.03f, 0), size(0.018f, 0.018f, 0.24f)).turned(-15, 0, 0);
    t.cone("blade 5", at(0, -0.03f, 0), size(0.018f, 0.018f, 0.24f)).turned(15, 0, 0);
    return t;
}

// --- Buildings and their parts -------------------------------------------------------------------

// A house of 6.4 x 5.4 x 5.5: a floor, four walls with a door in the front one and windows, a
// ceiling with eaves and a pyramid roof; hollow inside.
ObjectTemplate house()
{
    ObjectTemplate t(
        "house", "{4c34388a-0447-47c2-a354-76d3e71f4296}", House, "home, cottage");
    t.mainLook(matte(0.9f, 0.85f, 0.7f));
    t.material("roof", matte(0.6f, 0.2f, 0.12f));
    t.material("door", DarkWood);
    t.material("glass", Glass);
    t.material("floor", matte(0.55f, 0.55f, 0.55f));
    t.box("floor", at(0, 0, 0), size(6.0f, 5.0f, 0.1f), "floor");
    t.box("back wall", at(0, 2.4f, 0.1f), size(6.0f, 0.2f, 3.0f));
    t.box("left wall", at(-2.9f, 0, 0.1f), size(0.2f, 4.6f, 3.0f));
    t.box("right wall", at(2.9f, 0, 0.1f), size(0.2f, 4.6f, 3.0f));
    t.box("front wall left", at(-1.75f, -2.4f, 0.1f), size(2.5f, 0.2f, 3.0f));
    t.box("front wall right", at(1.75f, -2.4f, 0.1f), size(2.5f, 0.2f, 3.0f));
    t.box("above the door", at(0, -2.4f, 2.2f), size(1.0f, 0.2f, 0.9f));
    t.box("door", at(0, -2.4f, 0.1f), size(1.0f, 0.08f, 2.1f), "door");
    for (const float x : {-1.75f, 1.75f}) {
        const QString side = x < 0 ? "left" : "right";
        t.box(QStringLiteral("front window ") + side, at(x, -2.5f, 1.2f), size(1.0f, 0.02f, 1.0f),
            "glass");
        t.box(QStringLiteral("back window ") + side, at(x, 2.5f, 1.2f), size(1.0f, 0.02f, 1.0f),
            "glass");
    }
    t.box("ceiling", at(0, 0, 3.1f), size(6.4f, 5.4f, 0.1f), "roof");
    // The roof's four faces rise from the ceiling's corners to its top.
    const Vec3 corners[4]
        = {{-3.2f, -2.7f, 3.2f}, {3.2f, -2.7f, 3.2f}, {3.2f, 2.7f, 3.2f}, {-3.2f, 2.7f, 3.2f}};
    const Vec3 top {0, 0, 5.5f};
    const char *const faces[4] = {"front roof", "right roof", "back roof", "left roof"};
    for (int i = 0; i < 4; ++i)
        t.triangle(QLatin1String(faces[i]), corners[i], corners[(i + 1) % 4], top, "roof");
    return t;
}

// A garden wall of 3.1 x 0.35 x 1.88: the wall and its coping.
ObjectTemplate wall()
{
    ObjectTemplate t(
        "wall", "{66a3a687-4ad0-45fa-9f12-cb4fb3038958}", HousePart, "brick wall, garden wall");
    t.mainLook(matte(0.65f, 0.3f, 0.2f));
    t.material("coping", matte(0.75f, 0.73f, 0.7f));
    t.box("wall", at(0, 0, 0), size(3.0f, 0.25f, 1.8f));
    t.box("coping", at(0, 0, 1.8f), size(3.1f, 0.35f, 0.08f), "coping");
    return t;
}

// A picket fence of 3 x 0.08 x 1.1: four posts, two rails and nine pickets.
ObjectTemplate fence()
{
    ObjectTemplate t(
        "fence", "{d8025422-d60c-45b2-afcd-58f74c0da39c}", ComponentOutdoor, "picket fence, railing");
    t.mainLook(White);
    const float posts[4] = {-1.46f, -0.487f, 0.487f, 1.46f};
    for (int i = 0; i < 4; ++i)
        t.box(QStringLiteral("post %1").arg(i + 1), at(posts[i], 0, 0), size(0.08f, 0.08f, 1.1f));
    t.box("lower rail", at(0, 0, 0.3f), size(3.0f, 0.04f, 0.08f));
    t.box("upper rail", at(0, 0, 0.8f), size(3.0f, 0.04f, 0.08f));
    const float pickets[9] = {-1.2f, -0.95f, -0.7f, -0.25f, 0, 0.25f, 0.7f, 0.95f, 1.2f};
    for (int i = 0; i < 9; ++i)
        t.box(
            QStringLiteral("picket %1").arg(i + 1), at(pickets[i], 0, 0), size(0.09f, 0.02f, 1.0f));
    return t;
}

// A door of 1 x 0.1 x 2.1: its frame, the door itself and a knob on its front.
ObjectTemplate door()
{
    ObjectTemplate t(
        "door", "{a8eb7214-a4c0-4f36-8f3d-c4a16ad24bfa}", HousePart, "front door, doorway");
    t.mainLook(matte(0.5f, 0.3f, 0.15f));
    t.material("frame", White);
    t.material("knob", Metal);
    t.box("left jamb", at(-0.47f, 0, 0), size(0.06f, 0.1f, 2.1f), "frame");
    t.box("right jamb", at(0.47f, 0, 0), size(0.06f, 0.1f, 2.1f), "frame");
    t.box("head", at(0, 0, 2.04f), size(0.88f, 0.1f, 0.06f), "frame");
    t.box("door", at(0, 0, 0), size(0.88f, 0.04f, 2.04f));
    t.ball("knob", at(0.35f, -0.035f, 1.0f), size(0.05f, 0.03f, 0.05f), "knob");
    return t;
}

// A window of 1.2 x 0.1 x 1.2 standing upright: a frame of four bars with a mullion and the
// pane of glass.
ObjectTemplate window()
{
    ObjectTemplate t("window", "{57ec2e65-0fda-4fa8-b916-f33f690c4560}", HousePart, "windowpane");
    t.mainLook(White);
    t.material("glass", Glass);
    t.box("sill", at(0, 0, 0), size(1.2f, 0.1f, 0.06f));
    t.box("head", at(0, 0, 1.14f), size(1.2f, 0.1f, 0.06f));
    t.box("left jamb", at(-0.57f, 0, 0.06f), size(0.06f, 0.1f, 1.08f));
    t.box("right jamb", at(0.57f, 0, 0.06f), size(0.06f, 0.1f, 1.08f));
    t.box("mullion", at(0, 0, 0.06f), size(0.04f, 0.06f, 1.08f));
    t.box("pane", at(0, 0, 0.06f), size(1.08f, 0.01f, 1.08f), "glass");
    return t;
}

// A column of 0.6 x 0.6 x 3: a plinth, a round shaft with a ring at each end, and a capital.
ObjectTemplate column()
{
    ObjectTemplate t("column", "{98d4b965-8b81-40d0-bdb9-d2a12c5e80be}", GeneralPart, "pillar");
    t.mainLook(matte(0.85f, 0.83f, 0.78f));
    t.box("plinth", at(0, 0, 0), size(0.6f, 0.6f, 0.15f));
    t.cylinder("shaft", at(0, 0, 0.15f), size(0.4f, 0.4f, 2.7f));
    t.ring("lower ring", at(0, 0, 0.15f), 0.46f, 0.06f);
    t.ring("upper ring", at(0, 0, 2.79f), 0.46f, 0.06f);
    t.box("capital", at(0, 0, 2.85f), size(0.6f, 0.6f, 0.15f));
    return t;
}

// Stairs of 1 x 2.24 x 1.44: eight solid steps of 0.18 rise and 0.28 run, climbing toward +y.
ObjectTemplate stairs()
{
    ObjectTemplate t("stairs", "{05e25633-d723-4131-b3f1-edfc7a2de812}", HousePart,
        "staircase, stairway, steps, stair");
    t.mainLook(matte(0.7f, 0.7f, 0.68f));
    for (int i = 0; i < 8; ++i)
        t.box(QStringLiteral("step %1").arg(i + 1), at(0, -0.98f + 0.28f * i, 0),
            size(1.0f, 0.28f, 0.18f * (i + 1)));
    return t;
}

// A tower of 3.6 x 3.6 x 11: a round body with a cornice, a pointed roof and a door.
ObjectTemplate tower()
{
    ObjectTemplate t("tower", "{aaf2e12d-3b66-4c76-824b-035fd59a6c5e}", House, "turret");
    t.mainLook(matte(0.6f, 0.58f, 0.55f));
    t.material("roof", matte(0.3f, 0.32f, 0.4f));
    t.material("door", DarkWood);
    t.cylinder("body", at(0, 0, 0), size(3.0f, 3.0f, 8.0f));
    t.ring("cornice", at(0, 0, 7.8f), 3.3f, 0.3f);
    t.cone("roof", at(0, 0, 8.0f), size(3.6f, 3.6f, 3.0f), "roof");
    t.box("door", at(0, -1.48f, 0), size(1.0f, 0.06f, 2.0f), "door");
    return t;
}

// --- Vehicles ------------------------------------------------------------------------------------

// A car of 1.8 x 4.44 x 1.45, its bonnet toward -y: the body on four wheels, the cabin of
// windows under the roof, head lights at the front and tail lights at the back.
ObjectTemplate car()
{
    ObjectTemplate t(
        "car", "{4ccfe310-f51b-4791-bf63-87e4015bc5df}", Vehicle, "automobile, auto");
    t.mainLook(glossy(0.7f, 0.1f, 0.1f, 0.4f));
    t.material("windows", glassy(0.3f, 0.35f, 0.4f, 0.5f));
    t.material("tyres", Black);
    t.material("head lights", matte(1.0f, 0.95f, 0.7f));
    t.material("tail lights", matte(0.8f, 0.05f, 0.05f));
    t.box("body", at(0, 0, 0.3f), size(1.8f, 4.4f, 0.6f));
    t.box("cabin", at(0, 0.2f, 0.9f), size(1.6f, 2.2f, 0.5f), "windows");
    t.box("roof", at(0, 0.2f, 1.4f), size(1.62f, 2.0f, 0.05f));
    const char *const wheels[4]
        = {"front left wheel", "front right wheel", "rear left wheel", "rear right wheel"};
    for (int i = 0; i < 4; ++i)
        t.cylinder(QLatin1String(wheels[i]), at(i % 2 ? 0.79f : -0.79f, i < 2 ? -1.35f : 1.35f, 0),
             size(0.64f, 0.64f, 0.22f), "tyres")
            .turned(0, 90, 0);
    for (const float x : {-0.6f, 0.6f}) {
        const QString side = x < 0 ? "left" : "right";
        t.box(side + " head light", at(x, -2.21f, 0.65f), size(0.3f, 0.02f, 0.12f), "head lights");
        t.box(side + " tail light", at(x, 2.21f, 0.65f), size(0.3f, 0.02f, 0.12f), "tail lights");
    }
    return t;
}

// A bicycle of 0.6 x 1.74 x 0.96, its front wheel toward -y: two wheels, the frame's tubes, the
// fork, saddle, stem, handlebar and crank.
ObjectTemplate bicycle()
{
    ObjectTemplate t("bicycle", "{de4c1fab-35b0-4c07-ae76-7b978e24c3fd}", Vehicle, "bike, cycle");
    t.mainLook(glossy(0.1f, 0.3f, 0.7f, 0.4f));
    t.material("tyres", Black);
    t.material("parts", Metal);
    // The points the tubes join: bottom bracket, rear and front axles, seat and head of the frame.
    const Vec3 bracket {0, 0, 0.3f};
    const Vec3 rear {0, 0.52f, 0.35f};
    const Vec3 front {0, -0.52f, 0.35f};
    const Vec3 seat {0, 0.14f, 0.82f};
    const Vec3 head {0, -0.42f, 0.82f};
    const Vec3 headTop {0, -0.42f, 0.9f};
    t.ring("rear wheel", at(0, 0.52f, 0), 0.7f, 0.04f, "tyres").turned(0, 90, 0);
    t.ring("front wheel", at(0, -0.52f, 0), 0.7f, 0.04f, "tyres").turned(0, 90, 0);
    t.bar("seat tube", bracket, seat, 0.035f);
    t.bar("down tube", bracket, head, 0.035f);
    t.bar("top tube", seat, head, 0.03f);
    t.bar("chain stay", bracket, rear, 0.025f);
    t.bar("seat stay", seat, rear, 0.02f);
    t.bar("fork", front, headTop, 0.03f);
    t.bar("stem", headTop, Vec3 {0, -0.42f, 0.935f}, 0.03f, "parts");
    t.bar("handlebar", Vec3 {-0.3f, -0.42f, 0.92f}, Vec3 {0.3f, -0.42f, 0.92f}, 0.025f, "parts");
    t.box("saddle", at(0, 0.16f, 0.82f), size(0.12f, 0.25f, 0.05f), "tyres");
    t.disk("crank", at(0, 0, 0.225f), size(0.15f, 0.15f, 0), "parts").turned(0, 90, 0);
    return t;
}

// A sailing boat of 1.6 x 4 x 5.05, its bow toward -y: an open hull with a thwart, the mast
// with its boom and a triangular sail.
ObjectTemplate boat()
{
    ObjectTemplate t("boat", "{a74ce458-4779-4fc2-8c8e-8c0cdec8c90e}", Vehicle,
        "sailboat, sailing boat, dinghy");
    t.mainLook(glossy(0.9f, 0.9f, 0.92f, 0.3f));
    t.material("mast", Wood);
    t.material("sail", White);
    t.bowl("hull", at(0, 0, 0), size(1.6f, 4.0f, 0.7f));
    t.box("thwart", at(0, 0.3f, 0.35f), size(1.2f, 0.25f, 0.04f), "mast");
    t.cylinder("mast", at(0, -0.6f, 0.05f), size(0.08f, 0.08f, 5.0f), "mast");
    t.bar("boom", Vec3 {0, -0.6f, 1.0f}, Vec3 {0, 1.6f, 1.0f}, 0.06f, "mast");
    t.triangle(
        "sail", Vec3 {0, -0.56f, 1.05f}, Vec3 {0, 1.55f, 1.05f}, Vec3 {0, -0.56f, 4.9f}, "sail");
    return t;
}

// --- Lights --------------------------------------------------------------------------------------

// A floodlight of 0.3 x 0.3 x 1.33: a round foot, a pole and the lamp head pointing forward.
ObjectTemplate floodlight()
{
    ObjectTemplate t("floodlight", "{62a71ed5-389a-440b-bc1a-a83310bab535}", LightGeneral,
        "spotlight");
    t.mainLook(DarkMetal);
    t.material("lens", matte(1.0f, 0.97f, 0.85f));
    t.cylinder("foot", at(0, 0, 0), size(0.3f, 0.3f, 0.03f));
    t.cylinder("pole", at(0, 0, 0.03f), size(0.03f, 0.03f, 1.1f));
    t.cylinder("head", at(0, 0, 1.13f), size(0.2f, 0.2f, 0.3f)).turned(90, 0, 0);
    t.disk("lens", at(0, -0.151f, 1.14f), size(0.18f, 0.18f, 0), "lens").turned(90, 0, 0);
    return t;
}

// A lantern on its post of 0.4 x 0.4 x 3.3, as along a street: a foot, the post, the glowing
// glass box and its pointed roof.
ObjectTemplate lantern()
{
    ObjectTemplate t(
        "lantern", "{73cea9c9-65c7-460f-a3da-52414f1e535f}", LightOutdoor, "lamppost");
    t.mainLook(DarkMetal);
    t.material("light", matte(1.0f, 0.9f, 0.6f));
    t.box("foot", at(0, 0, 0), size(0.3f, 0.3f, 0.2f));
    t.cylinder("post", at(0, 0, 0.2f), size(0.1f, 0.1f, 2.6f));
    t.box("light", at(0, 0, 2.8f), size(0.3f, 0.3f, 0.35f), "light");
    t.cone("roof", at(0, 0, 3.15f), size(0.4f, 0.4f, 0.15f));
    return t;
}

// A light bulb of 0.06 x 0.06 x 0.11 standing on its screw: the metal screw and the glass.
ObjectTemplate bulb()
{
    ObjectTemplate t("bulb", "{90122586-6484-4022-ace9-ef1e4f5db3c3}", LightPrimitive, "lightbulb");
    t.mainLook(glassy(1.0f, 0.97f, 0.85f, 0.6f));
    t.material("screw", Metal);
    t.cylinder("screw", at(0, 0, 0), size(0.025f, 0.025f, 0.025f), "screw");
    t.ball("glass", at(0, 0, 0.02f), size(0.06f, 0.06f, 0.09f));
    return t;
}

// --- Primitives: the tracer's shapes, one each, 0.5 across as the box -------------------------

ObjectTemplate sphere()
{
    ObjectTemplate t("Sphere", "{0af10c66-e214-4209-acca-a4f5b63d00d6}", Primitive);
    t.ball("sphere", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    sizedByPhrases(t);
    return t;
}

ObjectTemplate cube()
{
    ObjectTemplate t("Cube", "{a00b5cc4-dc7a-4926-8163-090f0d0e500c}", Primitive);
    t.box("cube", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    sizedByPhrases(t);
    return t;
}

ObjectTemplate cone()
{
    ObjectTemplate t("Cone", "{b6e4b9c8-fb19-455c-8ff9-e8926dc3dcda}", Primitive);
    t.cone("cone", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    sizedByPhrases(t);
    return t;
}

// A torus lying flat, 0.1 thick.
ObjectTemplate torus()
{
    ObjectTemplate t("Torus", "{7245f11b-bd24-4171-a2d5-356dff607f1b}", Primitive);
    t.ring("torus", at(0, 0, 0), 0.5f, 0.1f);
    sizedByPhrases(t);
    return t;
}

// The tracer's tube: a solid one standing upright.
ObjectTemplate tube()
{
    ObjectTemplate t("Tube", "{67ad3ebf-9ac3-48f5-b3fb-332d3a0eae7b}", Primitive);
    t.cylinder("tube", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    sizedByPhrases(t);
    return t;
}

// --- Simple shapes (0.5 across, as the box) ------------------------------------------------------

ObjectTemplate ball()
{
    ObjectTemplate t("ball", "{5bc934f7-50bd-4a6b-b31d-60580a4582c6}", ComponentGeneral, "globe");
    t.ball("ball", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    return t;
}

ObjectTemplate cylinder()
{
    ObjectTemplate t("cylinder", "{77efd95a-ebb6-49e9-8e87-a1c2bd3ec680}", ComponentGeneral);
    t.cylinder("cylinder", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    return t;
}

// A square pyramid: the base and four faces meeting at the top.
ObjectTemplate pyramid()
{
    ObjectTemplate t("pyramid", "{d9c2d0c5-e2bc-434a-9dac-f8c3c09d681e}", ComponentGeneral);
    t.square("base", at(0, 0, 0), size(0.5f, 0.5f, 0));
    const Vec3 corners[4]
        = {{-0.25f, -0.25f, 0}, {0.25f, -0.25f, 0}, {0.25f, 0.25f, 0}, {-0.25f, 0.25f, 0}};
    for (int i = 0; i < 4; ++i)
        t.triangle(QStringLiteral("face %1").arg(i + 1), corners[i], corners[(i + 1) % 4],
            Vec3 {0, 0, 0.5f});
    return t;
}

// A ring lying flat, 0.1 thick.
ObjectTemplate ring()
{
    ObjectTemplate t("ring", "{fbf4066a-39ec-4a7b-8acb-e28485073701}", ComponentGeneral,
        "hoop, donut, doughnut");
    t.ring("ring", at(0, 0, 0), 0.5f, 0.1f);
    return t;
}

// --- Figures -------------------------------------------------------------------------------------

// A person of 0.56 x 0.26 x 1.75 facing -y: shoes, legs, the body with arms and hands, neck and
// head with a nose. "main color" is the shirt.
ObjectTemplate person()
{
    ObjectTemplate t(
        "person", "{465b3a50-1182-421b-ab85-7da1a0ba82ea}", ComponentGeneral, "man, woman, human, figure");
    t.mainLook(matte(0.25f, 0.45f, 0.7f));
    t.material("trousers", matte(0.15f, 0.18f, 0.3f));
    t.material("skin", Skin);
    t.material("shoes", matte(0.12f, 0.08f, 0.05f));
    // The body stands 0.02 behind the middle, so that the toes before it centre the figure.
    const float y = 0.02f;
    for (const float x : {-0.1f, 0.1f}) {
        const QString side = x < 0 ? "left" : "right";
        t.box(side + " shoe", at(x, 0, 0), size(0.1f, 0.26f, 0.07f), "shoes");
        t.cylinder(side + " leg", at(x, y, 0.05f), size(0.13f, 0.13f, 0.8f), "trousers");
    }
    t.box("body", at(0, y, 0.85f), size(0.38f, 0.22f, 0.6f));
    for (const float x : {-0.235f, 0.235f}) {
        const QString side = x < 0 ? "left" : "right";
        t.cylinder(side + " arm", at(x, y, 0.8f), size(0.09f, 0.09f, 0.63f));
        t.ball(side + " hand", at(x, y, 0.72f), size(0.08f, 0.08f, 0.09f), "skin");
    }
    t.cylinder("neck", at(0, y, 1.45f), size(0.1f, 0.1f, 0.07f), "skin");
    t.ball("head", at(0, y, 1.5f), size(0.2f, 0.22f, 0.25f), "skin");
    t.ball("nose", at(0, -0.09f, 1.6f), size(0.03f, 0.03f, 0.04f), "skin");
    return t;
}

// A dog of 0.26 x 0.795 x 0.76 facing -y: its body on four legs, the head with snout, nose and
// ears, and the tail raised.
ObjectTemplate dog()
{
    ObjectTemplate t("dog", "{561c80de-f4ce-4920-859c-7d86bc5c6551}", ComponentGeneral, "puppy, hound");
    t.mainLook(matte(0.6f, 0.42f, 0.25f));
    t.material("nose", Black);
    // The body's middle lies behind the origin, so that the head before it centres the dog.
    const float y = 0.1225f;
    t.cylinder("body", at(0, y, 0.3f), size(0.26f, 0.26f, 0.55f)).turned(90, 0, 0);
    for (int i = 0; i < 4; ++i)
        t.cylinder(QStringLiteral("leg %1").arg(i + 1),
            at(i % 2 ? 0.08f : -0.08f, y + (i < 2 ? -0.2f : 0.2f), 0), size(0.07f, 0.07f, 0.35f));
    t.ball("head", at(0, y - 0.33f, 0.5f), size(0.2f, 0.22f, 0.2f));
    t.box("snout", at(0, y - 0.44f, 0.52f), size(0.1f, 0.12f, 0.08f));
    t.ball("nose", at(0, y - 0.505f, 0.56f), size(0.04f, 0.03f, 0.03f), "nose");
    t.box("left ear", at(-0.07f, y - 0.3f, 0.68f), size(0.05f, 0.03f, 0.08f));
    t.box("right ear", at(0.07f, y - 0.3f, 0.68f), size(0.05f, 0.03f, 0.08f));
    t.bar("tail", Vec3 {0, y + 0.2f, 0.52f}, Vec3 {0, y + 0.25f, 0.72f}, 0.04f);
    return t;
}

// A cat of 0.16 x 0.47 x 0.41 facing -y: its body on four legs, the head with nose and pointed
// ears, and the tail raised.
ObjectTemplate cat()
{
    ObjectTemplate t("cat", "{6b820b80-a07a-47eb-a5be-8f9decb1084a}", ComponentGeneral, "kitten, kitty");
    t.mainLook(matte(0.85f, 0.5f, 0.2f));
    t.material("nose", matte(0.9f, 0.5f, 0.55f));
    // The body's middle lies behind the origin, so that the head before it centres the cat.
    const float y = 0.045f;
    t.cylinder("body", at(0, y, 0.15f), size(0.16f, 0.16f, 0.38f)).turned(90, 0, 0);
    for (int i = 0; i < 4; ++i)
        t.cylinder(QStringLiteral("leg %1").arg(i + 1),
            at(i % 2 ? 0.045f : -0.045f, y + (i < 2 ? -0.13f : 0.13f), 0),
            size(0.04f, 0.04f, 0.17f));
    t.ball("head", at(0, y - 0.22f, 0.27f), size(0.12f, 0.11f, 0.11f));
    t.ball("nose", at(0, y - 0.275f, 0.315f), size(0.015f, 0.01f, 0.01f), "nose");
    t.cone("left ear", at(-0.03f, y - 0.22f, 0.365f), size(0.035f, 0.02f, 0.045f));
    t.cone("right ear", at(0.03f, y - 0.22f, 0.365f), size(0.035f, 0.02f, 0.045f));
    t.bar("tail", Vec3 {0, y + 0.13f, 0.28f}, Vec3 {0, y + 0.17f, 0.46f}, 0.025f);
    return t;
}

// --- Scene descriptions --------------------------------------------------------------------------
//
// A scene description is built from its text: dropped into the scene (or named in a text) it
// empties the scene, asks for the year and the time of day and builds every sentence of its text
// with the objects of the library, showing its progress in the status window, and the camera
// takes its view. Its own graph is only the floor of the scene, shown where a template's graph
// is shown. It has no size words.

// A living room on a rug of 2 x 1.4: the sofa behind it, the table on it with a vase, a chair
// beside the table, a shelf with a book beside the sofa, a lamp and the television before the
// rug. Its own graph is a wooden floor of 4 x 4.
ObjectTemplate livingRoom()
{
    ObjectTemplate t("living room", "{7be1d43a-add1-44a5-ad55-13d5dc35cf87}", SceneDescription,
        "lounge, sitting room");
    t.mainLook(Wood);
    t.box("floor", at(0, 0, 0), size(4, 4, 0.02f));
    t.setSceneText({
        "a rug",
        "a sofa behind the rug",
        "a table on the rug",
        "a vase on the table",
        "a chair left of the table",
        "a shelf right of the sofa",
        "a book on the shelf",
        "a lamp left of the sofa",
        "a television in front of the rug",
    });
    t.setView(Vec3 {2.5f, -6.0f, 2.5f}, Vec3 {0, 0, 0.5f}, 50.0f);
    t.setDescription(QStringLiteral("A living room: a sofa behind a rug with a table and a chair, "
                                    "a shelf, a lamp and a television."));
    return t;
}

// A back yard: the house on the ground with a tree beside it, a bench and a lantern before the
// tree, a fence behind the house with a bush and a red flower, and a dog near the bench. Its own
// graph is a lawn of 8 x 8.
ObjectTemplate backyard()
{
    ObjectTemplate t("backyard", "{0eee73d2-81a1-4198-a484-8e85c8790698}", SceneDescription,
        "back yard, courtyard");
    t.mainLook(matte(0.25f, 0.45f, 0.14f));
    t.box("lawn", at(0, 0, 0), size(8, 8, 0.02f));
    t.setSceneText({
        "a ground",
        "a house",
        "a tree next to the house",
        "a bench in front of the tree",
        "a lantern next to the bench",
        "a fence behind the house",
        "a bush next to the fence",
        "a red flower in front of the bush",
        "a dog near the bench",
    });
    t.setView(Vec3 {8.0f, -18.0f, 6.0f}, Vec3 {0, 0, 2.0f}, 55.0f);
    t.setDescription(QStringLiteral("A back yard: a house on the ground with a tree, a bench, a "
                                    "lantern, a fence, a bush, a flower and a dog."));
    return t;
}

// The size words every object takes: uniform ones scale it as a whole, tall and short its
// height (z), wide its width (x), long its depth (y). An object's own adjective of the same name
// (the chair's "small", "large" and "tall") comes first and is kept.
const ScaleAdjective SizeAdjectives[] = {
    {"tiny", "size", QString(), Vec3 {0.4f, 0.4f, 0.4f}},
    {"small", "size", QString(), Vec3 {0.7f, 0.7f, 0.7f}},
    {"large", "size", QString(), Vec3 {1.3f, 1.3f, 1.3f}},
    {"big", "size", QString(), Vec3 {1.5f, 1.5f, 1.5f}},
    {"huge", "size", QString(), Vec3 {2.5f, 2.5f, 2.5f}},
    {"tall", "height", QString(), Vec3 {1.0f, 1.0f, 1.5f}},
    {"short", "height", QString(), Vec3 {1.0f, 1.0f, 0.6f}},
    {"wide", "width", QString(), Vec3 {1.5f, 1.0f, 1.0f}},
    {"long", "length", QString(), Vec3 {1.0f, 1.5f, 1.0f}},
};

void addSizeAdjectives(ObjectTemplate &t)
{
    for (const ScaleAdjective &adjective : SizeAdjectives) {
        const QList<ScaleAdjective> &own = t.adjectives();
        if (std::none_of(own.cbegin(), own.cend(),
                [&adjective](const ScaleAdjective &a) { return a.name == adjective.name; }))
            t.addAdjective(adjective);
    }
}

} // namespace

QList<ObjectTemplate> objectTemplates(const QString &builderDocument)
{
    QList<ObjectTemplate> templates = {
        chair(),
        table(),
        lamp(),
        box(),
        ground(),
        terrain(),
        pavilion(builderDocument),
        writingDesk(),
        sofa(),
        bed(),
        shelf(),
        stool(),
        bench(),
        cabinet(),
        wardrobe(),
        vase(),
        bowl(),
        cup(),
        bottle(),
        book(),
        plantPot(),
        clock(),
        pictureFrame(),
        rug(),
        television(),
        tree(),
        palmTree(),
        bush(),
        rock(),
        flower(),
        grass(),
        house(),
        wall(),
        fence(),
        door(),
        window(),
        column(),
        stairs(),
        tower(),
        car(),
        bicycle(),
        boat(),
        floodlight(),
        lantern(),
        bulb(),
        sphere(),
        cube(),
        cone(),
        torus(),
        tube(),
        ball(),
        cylinder(),
        pyramid(),
        ring(),
        person(),
        dog(),
        cat(),
    };
    for (ObjectTemplate &t : templates)
        addSizeAdjectives(t);
    templates.append(fog());
    templates.append(area());
    templates.append(livingRoom());
    templates.append(backyard());
    return templates;
}

} // namespace Library
