// The object templates of the starter library, one function each, built from the tracer's
// primitive shapes (librarycatalogue.h says how parts are placed: "at" is the middle of the
// bottom of a part's box, sizes are those of the shape before any turn, all in metres). Every
// object stands on z = 0 with its front toward -y, its box centred over the origin in x and y,
// and every part touches another part or the ground. "main color" is the material of the main
// part (the one a colour word such as "a red car" colours); further materials are named.
//
// Alternative names are the other words people use for the object, comma-separated. The engine
// finds plurals by adding "s" to a name, so a name whose plural ends in "es" lists its stem as
// well ("boxe" makes "boxes" name the box).
//
// To add an object: write a function like the ones below (a new uuid from uuidgen, its parts),
// add it to objectTemplates() at the end of this file, and run the generator (gen_library.cpp).
// The starter content tests then check that it loads, renders, stands, that its parts touch and
// that each of its names makes it.

#include "librarycatalogue.h"

namespace Library {

namespace {

const char *const BoxTemplateUuid = "{2208e775-a7ff-4fe3-9e49-b243ba411c81}";

const char *const Main = ObjectTemplate::MainColour;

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

// --- The first objects of the library ------------------------------------------------------------

// A chair of 0.5 x 0.5 x 1: seat at 0.45 to 0.5, back behind it, four legs; small, large and
// tall scale it.
ObjectTemplate chair()
{
    ObjectTemplate t("chair", "{ab4318ed-236e-43c4-ab44-4ed961166802}", "Furniture", "seat");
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
    ObjectTemplate t("table", "{3e076781-13a6-45d4-8d53-7c462e07c0b3}", "Furniture", "desk");
    t.box("top", at(0, 0, 0.7f), size(1.2f, 0.8f, 0.05f));
    legs(t, 1.2f, 0.8f, 0.06f, 0.7f);
    return t;
}

// A lamp of 0.3 x 0.3 x 0.5: base, pole and a round shade.
ObjectTemplate lamp()
{
    ObjectTemplate t("lamp", "{c403e7db-407c-4b4a-a7fa-cd6f858e09bc}", "Lighting");
    t.box("base", at(0, 0, 0), size(0.2f, 0.2f, 0.05f));
    t.box("pole", at(0, 0, 0.05f), size(0.03f, 0.03f, 0.3f));
    t.cylinder("shade", at(0, 0, 0.35f), size(0.3f, 0.3f, 0.15f));
    return t;
}

// A box of 0.5 on every side.
ObjectTemplate box()
{
    ObjectTemplate t("box", QLatin1String(BoxTemplateUuid), "Objects", "crate, cube, boxe");
    t.box("box", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    return t;
}

// The ground: a slab of 100 x 100 whose top lies at z = 0. The text-to-scene engine makes one
// ground at most per text.
ObjectTemplate ground()
{
    ObjectTemplate t("ground", "{c7aa6efa-4635-4673-b756-00fd90eeab40}", "Ground");
    t.box("ground", at(0, 0, -0.1f), size(100, 100, 0.1f));
    return t;
}

// The pavilion is built from its builder document (the Floor and Block components); its own
// graph, shown where a template's graph is shown, is the box's cube.
ObjectTemplate pavilion(const QString &builderDocument)
{
    ObjectTemplate t("Pavilion", "{148fc6f1-57b8-4203-a2af-3bce7b463fc7}", "Building");
    t.setDescription(QStringLiteral("A floor with a block standing at each of two opposite edges; "
                                    "the variable \"height\" sets the left block's height."));
    t.box("box", at(0, 0, 0), size(0.5f, 0.5f, 0.5f));
    t.setBuilderDocument(builderDocument);
    return t;
}

} // namespace

QList<ObjectTemplate> objectTemplates(const QString &builderDocument)
{
    return {
        chair(),
        table(),
        lamp(),
        box(),
        ground(),
        pavilion(builderDocument),
    };
}

} // namespace Library
