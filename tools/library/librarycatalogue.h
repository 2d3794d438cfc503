#pragma once

// The starter library as data: the object templates (objecttemplates.cpp) built from the
// tracer's primitive shapes, and the material templates with their adjectives
// (materialtemplates.cpp). librarygraphs.cpp turns both into node graphs through the node API and
// writes them as template files; nothing here knows the file format.
//
// Object space: metres, z up, the object standing on z = 0 with its front toward -y. A part is
// placed by the middle of the bottom of its box ("at": x and y of the box's middle, z of its
// lowest point) and sized by the size of its shape before any turn, so that a part standing on
// another one is given the other's top as its z.

#include <QList>
#include <QString>
#include <QStringList>

namespace Library {

struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Where a part stands (the middle of the bottom of its box) and how large its shape is, in
// metres: readable shorthands for the catalogue.
inline Vec3 at(float x, float y, float z)
{
    return Vec3 {x, y, z};
}
inline Vec3 size(float x, float y, float z)
{
    return Vec3 {x, y, z};
}

// The settings of a material node that the catalogue chooses; every other setting keeps the
// material node's default. colour is the diffuse colour, specular the specular weight ("specW"),
// transparency "transp" with the refraction index "refrIdx" and filter colour "filtColor"
// (white), reflection "reflect".
struct Look
{
    float red = 0.7f;
    float green = 0.7f;
    float blue = 0.7f;
    float specular = 0.0f;
    float transparency = 0.0f;
    float refraction = 1.0f;
    float reflection = 0.7f;
};

// A matte colour; a colour with a specular highlight of weight specular; clear glass tinted by
// the colour (mostly see-through, refracting as glass does).
Look matte(float red, float green, float blue);
Look glossy(float red, float green, float blue, float specular);
Look glassy(float red, float green, float blue, float transparency);

// The tracer's primitive shapes as the catalogue uses them (the primitive shape node's types).
enum class Shape {
    Box, // the unit cube
    Ball, // the sphere, or the lower half of it (a bowl) with a cap
    Cylinder, // the tube, solid or with an inner radius
    Cone, // pointed, or cut off below the apex
    Ring, // the torus lying flat
    Disk, // the flat disk, lying flat
    Triangle, // the polygon's triangle, placed by its three corners
    Square, // the polygon's square, lying flat
};

// One part: a transform named "<name> transform" that sizes and places a shape node (which the
// template's parts of the same shape and settings share), coloured by the material node named
// material. Built by ObjectTemplate's part functions; the setters below adjust it and return it,
// so that a catalogue line reads as a sentence.
struct Part
{
    QString name;
    Shape shape = Shape::Box;
    QString material;
    Vec3 anchor; // the middle of the bottom of the part's box, or its centre (centred)
    bool centred = false;
    Vec3 scale {1.0f, 1.0f, 1.0f};
    Vec3 rotation; // degrees about x, then y, then z
    // Triangles: the whole linear part and the position (affine is set).
    bool affine = false;
    float matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 position;
    // Shape settings.
    float innerRadius = 0.0f; // cylinder: the hole, a fraction of the outer radius
    float coneTop = 1.0f; // cone: the height kept, a fraction of the pointed cone's height
    float ballTop = 1.0f; // ball: the top cap, -1..1 (0 keeps the lower half)
    float ringRatio = 0.3f; // ring: the tube's radius over the ring's radius
    bool openTop = false; // cylinder and cone: no face on the top, cone: none on its base

    // Turns the part about its own middle by degrees about x, then y, then z; it still stands
    // where at says.
    Part &turned(float x, float y, float z);
    // A cylinder with a hole through it: a pipe whose wall is wall of the radius thick.
    Part &hollow(float wall);
    // A cylinder without its top face; a cone without its base (an upturned cone is open above).
    Part &open();
};

// The ground of a landscape template, instead of parts: the terrain generator's grid (20 x 20 in
// steps of 0.5, water at -1) over the heights of the noise node (Perlin noise over the position,
// summed over octaves), with grass where it is level (a constant weight on the first layer) and
// rock where it is steep (the slope of the heights on the second layer). The material ids are
// water 0, grass 1 (the template's "main color") and rock 2.
struct Landscape
{
    float amplitude = 8.0f; // of the noise
    float scale = 0.012f; // the noise's overall scale (over its own 10 per axis)
    float octaves = 4.0f;
    Look water;
    Look grass;
    Look rock;
};

// A size adjective of an object: its name and group, the uuid of its one attribute (empty: one is
// derived from the template's uuid and the adjective's name), and the scale it gives the object's
// last transform (x, y, z factors), as the chair's "small", "large" and "tall".
struct ScaleAdjective
{
    QString name;
    QString group;
    QString attributeUuid;
    Vec3 factors;
};

// Where an object template is listed in the object browser: the store's category (the
// template's type) and, for the categories that have them, the sub-category ("Component" and
// "Furniture" show under Co > Furniture); an empty sub-category is that of a category without
// any ("Primitive", "House", "Terrain", "Scene Description").
struct Category
{
    const char *type;
    const char *subType;
};

// An object template: a named graph of parts with the material node "main color" (which colour
// words change) and further materials by name, under one transform named "transform" that places
// the object. Part functions append a part and return it; their material defaults to
// MainColour.
class ObjectTemplate
{
public:
    static const char *const MainColour;

    // name and alternatives are the words that make the object ("a chair", "a seat");
    // alternatives is one comma-separated text. category is where the browser lists it.
    ObjectTemplate(const QString &name, const QString &uuid, const Category &category,
        const QString &alternatives = QString());

    // The look of "main color" (matte light grey unless set).
    void mainLook(const Look &look) { m_mainLook = look; }
    // A further material node named name; parts name it as their material.
    void material(const QString &name, const Look &look);

    // A box of size (x, y, z).
    Part &box(const QString &name, Vec3 at, Vec3 size, const QString &material = MainColour);
    // A cylinder standing upright: diameters size.x and size.y, height size.z.
    Part &cylinder(const QString &name, Vec3 at, Vec3 size, const QString &material = MainColour);
    // A cone standing on its base: base diameters size.x and size.y, height size.z.
    Part &cone(const QString &name, Vec3 at, Vec3 size, const QString &material = MainColour);
    // A cut cone of height height from a circle of bottom diameter up to one of top diameter
    // (either may be the wider one).
    Part &frustum(const QString &name, Vec3 at, float bottom, float top, float height,
        const QString &material = MainColour);
    // A ball (an ellipsoid) of size (x, y, z).
    Part &ball(const QString &name, Vec3 at, Vec3 size, const QString &material = MainColour);
    // The lower half of an ellipsoid, open above: a bowl of diameters size.x, size.y and depth
    // size.z.
    Part &bowl(const QString &name, Vec3 at, Vec3 size, const QString &material = MainColour);
    // A ring lying flat: outer diameter diameter, tube thickness thickness.
    Part &ring(const QString &name, Vec3 at, float diameter, float thickness,
        const QString &material = MainColour);
    // A flat disk lying flat: diameters size.x and size.y (size.z is not used).
    Part &disk(const QString &name, Vec3 at, Vec3 size, const QString &material = MainColour);
    // A flat square lying flat: sides size.x and size.y (size.z is not used).
    Part &square(const QString &name, Vec3 at, Vec3 size, const QString &material = MainColour);
    // A flat triangle with the three corners given (object space).
    Part &triangle(
        const QString &name, Vec3 a, Vec3 b, Vec3 c, const QString &material = MainColour);
    // A box of thickness x thickness from point from to point to (a rod, a tube of a frame).
    Part &bar(const QString &name, Vec3 from, Vec3 to, float thickness,
        const QString &material = MainColour);

    // Makes the template a landscape: its graph is the terrain, and parts are not used.
    void setLandscape(const Landscape &landscape)
    {
        m_landscape = landscape;
        m_isLandscape = true;
    }
    bool isLandscape() const { return m_isLandscape; }
    // Makes the template a ground fog: its graph is a smoke volume node (its ground-fog preset)
    // under the placing transform, and parts are not used.
    void setFog() { m_isFog = true; }
    bool isFog() const { return m_isFog; }
    // Makes the template the flat area that text-to-scene puts under an object on a terrain: its
    // graph is a terrain spot node (which the parse sizes to the object and links into the
    // terrain's heights) under the placing transform, and parts are not used.
    void setFlatArea() { m_isFlatArea = true; }
    bool isFlatArea() const { return m_isFlatArea; }
    Landscape landscape() const { return m_landscape; }

    // Makes the template a scene built from text: an object of it is what the text-to-scene
    // engine builds from the sentences (written without their full stops), one level deeper
    // than the text that names the template. Its parts are only its own graph, shown where a
    // template's graph is shown.
    void setSceneText(const QStringList &sentences);
    // The template's text: one sentence a line, each ended by ". " (the lines of a template's
    // text are joined as they stand).
    QString sceneText() const { return m_sceneText; }
    // The view of the template's icon, which the scene camera takes when a scene template is
    // dropped into the scene: the camera's place, the point it looks at (z up) and its view
    // angle in degrees (0: no view).
    void setView(Vec3 camera, Vec3 looksAt, float viewAngle)
    {
        m_viewCamera = camera;
        m_viewLooksAt = looksAt;
        m_viewAngle = viewAngle;
    }
    Vec3 viewCamera() const { return m_viewCamera; }
    Vec3 viewLooksAt() const { return m_viewLooksAt; }
    float viewAngle() const { return m_viewAngle; }

    void addAdjective(const ScaleAdjective &adjective) { m_adjectives.append(adjective); }
    // A builder document: objects of the template are built from it (useInstanceBuilderXML).
    void setBuilderDocument(const QString &document) { m_builderDocument = document; }
    void setDescription(const QString &text) { m_description = text; }
    // A language interface (the uuid of an extension of the interface kind) the template supports.
    void addInterface(const QString &uuid) { m_interfaces.append(uuid); }

    QString name() const { return m_name; }
    QString uuid() const { return m_uuid; }
    QString type() const { return m_type; }
    QString subType() const { return m_subType; }
    QString alternatives() const { return m_alternatives; }
    QString description() const { return m_description; }
    QString builderDocument() const { return m_builderDocument; }
    Look mainLook() const { return m_mainLook; }
    // The further materials in the order they were declared.
    QStringList materialNames() const { return m_materialNames; }
    Look look(const QString &material) const;
    const QList<Part> &parts() const { return m_parts; }
    const QList<ScaleAdjective> &adjectives() const { return m_adjectives; }
    QStringList interfaces() const { return m_interfaces; }

private:
    Part &add(const QString &name, Shape shape, Vec3 at, Vec3 size, const QString &material);

    QString m_name;
    QString m_uuid;
    QString m_type;
    QString m_subType;
    QString m_alternatives;
    QString m_description;
    QStringList m_interfaces;
    QString m_builderDocument;
    QString m_sceneText;
    Vec3 m_viewCamera;
    Vec3 m_viewLooksAt;
    float m_viewAngle = 0.0f;
    Look m_mainLook;
    QStringList m_materialNames;
    QList<Look> m_looks;
    QList<Part> m_parts;
    QList<ScaleAdjective> m_adjectives;
    Landscape m_landscape;
    bool m_isLandscape = false;
    bool m_isFog = false;
    bool m_isFlatArea = false;
};

// An adjective of a material template that sets the diffuse colour of a material node: its
// name, group, alternative names, the colour, and the uuid of its one attribute (empty: one is
// derived from the template's uuid and the adjective's name). node names the material node the
// colour is set on; empty means the node the text-to-scene engine hands it (the main colour).
struct ColourAdjective
{
    QString name;
    QString group;
    QString alternatives;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    QString attributeUuid;
};

// A procedural pattern of a material's diffuse colour: a weighted mix between two colours whose
// weight is Noise through Abs (Mottled), a Pulse Wave along X (Striped), or the difference of
// Pulse Waves along X and Y (Checkered).
enum class ColourPattern { None, Mottled, Striped, Checkered };

// A texture node that feeds a material template's material: its type and name, the settings
// that differ from its defaults, and the links from its outputs to the material's inputs.
struct MaterialFeed
{
    QString type;
    QString name;
    QList<QPair<QString, int>> lists;
    QList<QPair<QString, float>> numbers;
    QList<QPair<QString, Vec3>> colours;
    // (output of the feed, input of the material)
    QList<QPair<QString, QString>> links;
};

// A material template: one material node named as the template, with its preset (the material
// node's "materialPreset" list id, applied first), look and colour adjectives; with a pattern,
// the nodes that feed its "color" input, mixing the first and the second colour.
struct MaterialTemplate
{
    QString name;
    QString uuid;
    QString alternatives;
    int preset = 0;
    Look look;
    // The specular model of the material node ("specModel"), 0 unless set.
    int specularModel = 0;
    QList<ColourAdjective> adjectives;
    // Whether the adjectives name the material node (nodeName); the neutral Default's colours
    // go to whichever node the engine hands them.
    bool adjectivesNameTheNode = false;
    QList<MaterialFeed> feeds;
    ColourPattern pattern = ColourPattern::None;
    float patternColours[2][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
};

// The catalogues, in the order they are written (file names are the uuids, so the order is
// only that of any messages).
QList<ObjectTemplate> objectTemplates(const QString &builderDocument);
QList<MaterialTemplate> materialTemplates();

// Uuids that other parts of the generator name.
extern const char *const DefaultMaterialUuid;
extern const char *const WoodMaterialUuid;

} // namespace Library
