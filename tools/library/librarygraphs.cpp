// The node graphs of the starter library's templates and their files.
//
// An object template's graph, in the order its nodes are made (which is also their order in the
// file, by level): the material node "main color" and its material dispatcher, each further
// material with its dispatcher, then for every part the transform "<part> transform" that sizes
// and places it (linked into the dispatcher of the part's material) after the shape node it
// takes, which parts of the same shape and settings share (named after the shape: "box",
// "cylinder", "cylinder 2"), and last the transform "transform" that every dispatcher feeds,
// which places the object. Shared shape nodes keep the files small: a shape node writes the
// settings of every shape it can be, some seven kilobytes. A landscape's graph is its terrain
// (landscapeTemplateFile) in place of parts, a fog's its smoke volume (fogTemplateFile), a flat
// area's its terrain spot (flatAreaTemplateFile). A
// material template's graph
// holds its one material node. The graph is stored as the template store stores a template (the
// graph's document, the template's element appended to its root), and the text is written with
// sorted attributes so that the bytes do not depend on the order of a hash.

#include "librarygraphs.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_params_color.h"
#include "ltu_params_numgroup.h"
#include "ltu_vector.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QMap>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Library {

namespace {

const QString ShapeType = QStringLiteral("geometry.shape");
const QString TransformType = QStringLiteral("geometry.afftrans");
const QString MaterialType = QStringLiteral("material.material");
const QString DispatcherType = QStringLiteral("matdispatcher");
const QString NoiseType = QStringLiteral("material.generator.noise");
const QString ConstType = QStringLiteral("material.generator.const");
const QString SlopeType = QStringLiteral("material.operator.slope");
const QString TerrainType = QStringLiteral("geometry.generator.terrain");
const QString SmokeType = QStringLiteral("volume.smoke");
const QString SpotType = QStringLiteral("material.operator.spot");
const QString PlacingTransformName = QStringLiteral("transform");
// The primitive shape node's "primitiveType" ids and the polygon's "polygonType" ids.
const int SphereId = 0;
const int PolygonId = 1;
const int CubeId = 2;
const int TubeId = 4;
const int ConeId = 5;
const int TorusId = 6;
const int DiskId = 7;
const int TriangleId = 0;
const int SquareId = 1;
// The torus's box reaches this far beyond its tube (the tracer's cap margin).
const float TorusBoxMargin = 1.005f;
// The polygon's half thickness, as its box has it.
const float PolygonHalfThickness = 0.0001f;
// The transform's ranges: scales from 0.001, shears within -10..10.
const float SmallestScale = 0.001f;
const float LargestShear = 10.0f;

// Parameter writes that remember the first refusal, naming what was refused.
class Writer
{
public:
    explicit Writer(const QString &what)
        : m_what(what)
    { }

    // A new node of the type named name; an empty name keeps the type's own.
    LTNodes::Node *node(LTNodes::NodeGraph *graph, const QString &type, const QString &name)
    {
        LTNodes::Node *made = graph->addNode(type, -1);
        if (!made) {
            fail(QStringLiteral("no node of type %1 (%2)").arg(type, name));
            return nullptr;
        }
        if (!name.isEmpty())
            made->setName(name);
        return made;
    }
    void floats(LTNodes::Node *node, const QString &parameter, const Vec3 &value)
    {
        const float values[3] = {value.x, value.y, value.z};
        for (int i = 0; i < 3; ++i)
            number(node, parameter, values[i], i);
    }
    void number(LTNodes::Node *node, const QString &parameter, float value, int index = 0)
    {
        if (has(node, parameter)
            && node->paramContainer()->setFloatParam(parameter, value, index) < 0)
            refused(node, parameter);
    }
    void integer(LTNodes::Node *node, const QString &parameter, int value)
    {
        if (has(node, parameter) && node->paramContainer()->setIntParam(parameter, value) < 0)
            refused(node, parameter);
    }
    void list(LTNodes::Node *node, const QString &parameter, int id)
    {
        if (has(node, parameter) && node->paramContainer()->setListParam(parameter, id) < 0)
            refused(node, parameter);
    }
    void colour(LTNodes::Node *node, const QString &parameter, const VAZevir::Color &value)
    {
        if (has(node, parameter) && node->paramContainer()->setColorParam(parameter, value) < 0)
            refused(node, parameter);
    }
    void link(LTNodes::Node *from, const QString &output, LTNodes::Node *to, const QString &input)
    {
        if (from && to && from->connect(output, to, input) < 0)
            fail(QStringLiteral("%1.%2 does not link to %3.%4")
                     .arg(from->name(), output, to->name(), input));
    }
    void fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = m_what + QStringLiteral(": ") + reason;
    }
    QString error() const { return m_error; }

private:
    // Whether the node has a parameter of exactly that name (the container's setters pass over a
    // missing one in silence, and its search also takes a name that merely begins so).
    bool has(LTNodes::Node *node, const QString &parameter)
    {
        if (!node)
            return false;
        const VAZevir::Parameter *found = node->paramContainer()->getParamByName(parameter);
        if (found && found->named(parameter))
            return true;
        fail(QStringLiteral("%1 has no parameter %2").arg(node->name(), parameter));
        return false;
    }
    void refused(LTNodes::Node *node, const QString &parameter)
    {
        fail(QStringLiteral("%1 refuses %2").arg(node->name(), parameter));
    }

    QString m_what;
    QString m_error;
};

void applyLook(Writer &writer, LTNodes::Node *material, const Look &look)
{
    writer.colour(
        material, QStringLiteral("color"), VAZevir::Color(look.red, look.green, look.blue, 1.0f));
    writer.number(material, QStringLiteral("specW"), look.specular);
    writer.number(material, QStringLiteral("reflect"), look.reflection);
    writer.number(material, QStringLiteral("transp"), look.transparency);
    writer.number(material, QStringLiteral("refrIdx"), look.refraction);
    if (look.transparency > 0.0f)
        writer.colour(material, QStringLiteral("filtColor"), VAZevir::Color(1, 1, 1, 1));
}

// The box of the part's shape in its own unit space, before scale and turn.
void unitBox(const Part &part, Vec3 &low, Vec3 &high)
{
    low = Vec3 {-0.5f, -0.5f, -0.5f};
    high = Vec3 {0.5f, 0.5f, 0.5f};
    switch (part.shape) {
    case Shape::Ball:
        high.z = 0.5f * part.ballTop;
        break;
    case Shape::Cone:
        high.z = part.coneTop - 0.5f;
        break;
    case Shape::Ring: {
        const float minor = 0.5f * part.ringRatio / (1.0f + part.ringRatio);
        low.z = -minor * TorusBoxMargin;
        high.z = minor * TorusBoxMargin;
        break;
    }
    case Shape::Disk:
        low.z = high.z = 0.0f;
        break;
    case Shape::Square:
    case Shape::Triangle:
        low.y = -PolygonHalfThickness;
        high.y = PolygonHalfThickness;
        break;
    case Shape::Box:
    case Shape::Cylinder:
        break;
    }
}

// The linear part of the part's transform (turn times scale; the whole matrix of a triangle).
void linearPart(const Part &part, float (&m)[3][3])
{
    if (part.affine) {
        std::copy(&part.matrix[0][0], &part.matrix[0][0] + 9, &m[0][0]);
        return;
    }
    float r[3][3];
    VAZevir::rotationMatrix(r, part.rotation.x, part.rotation.y, part.rotation.z);
    const float s[3] = {part.scale.x, part.scale.y, part.scale.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[i][j] * s[j];
}

// The box of the part's shape under the linear part alone (its middle at the transform's
// position): low and high corners.
void turnedBox(const Part &part, Vec3 &low, Vec3 &high)
{
    Vec3 unitLow;
    Vec3 unitHigh;
    unitBox(part, unitLow, unitHigh);
    float m[3][3];
    linearPart(part, m);
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {corner & 1 ? unitHigh.x : unitLow.x,
            corner & 2 ? unitHigh.y : unitLow.y, corner & 4 ? unitHigh.z : unitLow.z};
        for (int i = 0; i < 3; ++i) {
            const float v = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2];
            lo[i] = std::min(lo[i], v);
            hi[i] = std::max(hi[i], v);
        }
    }
    low = Vec3 {lo[0], lo[1], lo[2]};
    high = Vec3 {hi[0], hi[1], hi[2]};
}

// The transform's position that puts the part where its anchor says.
Vec3 partPosition(const Part &part)
{
    if (part.affine || part.centred)
        return part.affine ? part.position : part.anchor;
    Vec3 low;
    Vec3 high;
    turnedBox(part, low, high);
    return Vec3 {part.anchor.x - (low.x + high.x) / 2, part.anchor.y - (low.y + high.y) / 2,
        part.anchor.z - low.z};
}

// The matrix as a turn by multiples of 90 degrees times a matrix whose diagonal holds positive
// scales and whose other entries are shears, as the transform builds it. Writes the turn and the
// scale-and-shear entries; false when no turn gives entries in the transform's ranges.
bool splitTurned(const float (&m)[3][3], Vec3 &turn, float (&scaleShear)[3][3])
{
    for (int ax = 0; ax < 4; ++ax) {
        for (int ay = 0; ay < 4; ++ay) {
            for (int az = 0; az < 4; ++az) {
                float r[3][3];
                VAZevir::rotationMatrix(r, 90.0f * ax, 90.0f * ay, 90.0f * az);
                // The turn is orthogonal: its inverse is its transpose.
                bool fits = true;
                for (int i = 0; i < 3 && fits; ++i) {
                    for (int j = 0; j < 3; ++j) {
                        float v = r[0][i] * m[0][j] + r[1][i] * m[1][j] + r[2][i] * m[2][j];
                        if (std::fabs(v) < 1e-6f)
                            v = 0.0f;
                        scaleShear[i][j] = v;
                        if (i == j ? v < 10.0f * SmallestScale : std::fabs(v) > LargestShear)
                            fits = false;
                    }
                }
                if (fits) {
                    turn = Vec3 {90.0f * ax, 90.0f * ay, 90.0f * az};
                    return true;
                }
            }
        }
    }
    return false;
}

// A triangle's matrix as the transform builds it (see splitTurned).
bool splitAffine(const float (&matrix)[3][3], Vec3 &turn, float (&scaleShear)[3][3])
{
    // The normal (column 1) may point to either side of the flat triangle.
    for (const float side : {1.0f, -1.0f}) {
        float m[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] = j == 1 ? side * matrix[i][j] : matrix[i][j];
        }
        if (splitTurned(m, turn, scaleShear))
            return true;
    }
    return false;
}

// The word a shape node is named by.
QString shapeWord(Shape shape)
{
    switch (shape) {
    case Shape::Box:
        return QStringLiteral("box");
    case Shape::Ball:
        return QStringLiteral("ball");
    case Shape::Cylinder:
        return QStringLiteral("cylinder");
    case Shape::Cone:
        return QStringLiteral("cone");
    case Shape::Ring:
        return QStringLiteral("ring");
    case Shape::Disk:
        return QStringLiteral("disk");
    case Shape::Square:
        return QStringLiteral("square");
    case Shape::Triangle:
        return QStringLiteral("triangle");
    }
    return QString();
}

// The shape and the settings applyShape gives its node: parts with the same key can share it.
QString shapeKey(const Part &part)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(int(part.shape))
        .arg(double(part.innerRadius), 0, 'g', 9)
        .arg(double(part.coneTop), 0, 'g', 9)
        .arg(double(part.ballTop), 0, 'g', 9)
        .arg(double(part.ringRatio), 0, 'g', 9)
        .arg(part.openTop ? 1 : 0);
}

void applyShape(Writer &writer, LTNodes::Node *shape, const Part &part)
{
    switch (part.shape) {
    case Shape::Box:
        writer.list(shape, QStringLiteral("primitiveType"), CubeId);
        break;
    case Shape::Ball:
        writer.list(shape, QStringLiteral("primitiveType"), SphereId);
        if (part.ballTop < 1.0f)
            writer.number(shape, QStringLiteral("sphereTopCap"), part.ballTop);
        break;
    case Shape::Cylinder:
        writer.list(shape, QStringLiteral("primitiveType"), TubeId);
        if (part.innerRadius > 0.0f)
            writer.number(shape, QStringLiteral("tubeInnerRadius"), part.innerRadius);
        if (part.openTop)
            writer.integer(shape, QStringLiteral("tubeFaceTop"), 0);
        break;
    case Shape::Cone:
        writer.list(shape, QStringLiteral("primitiveType"), ConeId);
        if (part.coneTop < 1.0f)
            writer.number(shape, QStringLiteral("coneCap"), part.coneTop);
        if (part.openTop)
            writer.integer(shape, QStringLiteral("coneBottomFace"), 0);
        break;
    case Shape::Ring:
        writer.list(shape, QStringLiteral("primitiveType"), TorusId);
        writer.number(shape, QStringLiteral("torusRadiiRatio"), part.ringRatio);
        break;
    case Shape::Disk:
        writer.list(shape, QStringLiteral("primitiveType"), DiskId);
        break;
    case Shape::Square:
        writer.list(shape, QStringLiteral("primitiveType"), PolygonId);
        writer.list(shape, QStringLiteral("polygonType"), SquareId);
        break;
    case Shape::Triangle:
        writer.list(shape, QStringLiteral("primitiveType"), PolygonId);
        writer.list(shape, QStringLiteral("polygonType"), TriangleId);
        break;
    }
}

void applyTransform(Writer &writer, LTNodes::Node *transform, const Part &part)
{
    writer.floats(transform, QStringLiteral("position"), partPosition(part));
    if (!part.affine) {
        writer.floats(transform, QStringLiteral("scale"), part.scale);
        writer.floats(transform, QStringLiteral("rotation"), part.rotation);
        return;
    }
    Vec3 turn;
    float s[3][3];
    if (!splitAffine(part.matrix, turn, s)) {
        writer.fail(QStringLiteral("the triangle %1 fits no transform").arg(part.name));
        return;
    }
    writer.floats(transform, QStringLiteral("scale"), Vec3 {s[0][0], s[1][1], s[2][2]});
    writer.floats(transform, QStringLiteral("rotation"), turn);
    // Off-diagonal entries, two per output axis.
    writer.number(transform, QStringLiteral("shearX"), s[0][1], 0);
    writer.number(transform, QStringLiteral("shearX"), s[0][2], 1);
    writer.number(transform, QStringLiteral("shearY"), s[1][0], 0);
    writer.number(transform, QStringLiteral("shearY"), s[1][2], 1);
    writer.number(transform, QStringLiteral("shearZ"), s[2][0], 0);
    writer.number(transform, QStringLiteral("shearZ"), s[2][1], 1);
}

// The template's metadata as every starter template has it.
void describe(LTTemplate &t, const QString &name, const QString &uuid, const QString &type,
    const QString &subType, const QString &alternatives)
{
    t.setName(name);
    t.setUuid(uuid);
    t.setType(type);
    t.setSubType(subType);
    t.setAlternativeNames(alternatives);
    t.setVersion(QStringLiteral("1.0"));
    t.setTimeTo(QStringLiteral("Now"));
}

// An adjective of one Node Parameter attribute (index 1) that sets the parameter offered as
// parameterName of the node named nodeName to the state of value (owned by the adjective).
LTAdjective *nodeParameterAdjective(const QString &name, const QString &group,
    const QString &alternatives, const QString &attributeUuid, const QString &nodeName,
    const QString &parameterName, VAZevir::Parameter *value)
{
    auto *adjective = new LTAdjective();
    adjective->setName(name);
    adjective->setGroupName(group);
    adjective->setAlternativeNames(alternatives);
    LTAttribute attribute(LTAttribute::NodeParameter);
    attribute.setValue(QStringLiteral("uuid"), attributeUuid);
    attribute.setValue(QStringLiteral("index"), 1);
    attribute.setValue(QStringLiteral("isDynamic"), 0);
    attribute.setValue(QStringLiteral("nodeName"), nodeName);
    attribute.setValue(QStringLiteral("parameterName"), parameterName);
    adjective->setAttribute(attribute);
    adjective->setAttributeParameter(attributeUuid, value);
    return adjective;
}

// The template file: the graph's document with the template's element appended to its root.
QByteArray templateFile(LTOVNodes::OVNodeGraph &root, LTNodes::NodeGraph *graph, LTTemplate &templ)
{
    std::unique_ptr<QDomDocument> document(
        root.store(QList<LTNodes::Node *> {graph}, false, true, true));
    QDomElement element = document->documentElement();
    templ.store(*document, element, 0);
    return documentText(*document);
}

// The size adjectives of a template, each scaling the placing transform.
void addScaleAdjectives(LTTemplate &t, const ObjectTemplate &templ)
{
    for (const ScaleAdjective &a : templ.adjectives()) {
        const QString uuid = a.attributeUuid.isEmpty()
            ? QUuid::createUuidV5(QUuid(templ.uuid()), a.name).toString()
            : a.attributeUuid;
        auto *scale = new VAZevir::NumGroupParameter<float>(QStringLiteral("scale"),
            QStringLiteral("Scale:"), nullptr, nullptr, 3, SmallestScale, 1000.0f, 1.0f, false, 1);
        scale->setValue(a.factors.x, 0);
        scale->setValue(a.factors.y, 1);
        scale->setValue(a.factors.z, 2);
        t.appendAdjective(nodeParameterAdjective(a.name, a.group, QString(), uuid,
            PlacingTransformName, QStringLiteral("Scale"), scale));
    }
}

// A landscape's graph, in the order its nodes are made: the materials "water", the grass (named
// "main color", which colour words change) and "rock" on the dispatcher's inputs 1 to 3 (material
// ids 0 to 2), the noise node "heights", the
// constant "grass weight" and the slope "rock weight" of the heights, the terrain generator
// "terrain" (heights on "height_map", grass on "mat_alpha1", rock on "mat_alpha2") into the
// dispatcher, and the placing transform.
QByteArray landscapeTemplateFile(Writer &writer, LTOVNodes::OVNodeGraph &root,
    LTNodes::NodeGraph *graph, const ObjectTemplate &templ, QString *error)
{
    const Landscape landscape = templ.landscape();
    LTNodes::Node *dispatcher = writer.node(graph, DispatcherType, QString());
    const struct
    {
        const char *name;
        Look look;
        const char *input;
    } materials[] = {{"water", landscape.water, "mat1"},
        {ObjectTemplate::MainColour, landscape.grass, "mat2"}, {"rock", landscape.rock, "mat3"}};
    for (const auto &m : materials) {
        LTNodes::Node *material = writer.node(graph, MaterialType, QLatin1String(m.name));
        applyLook(writer, material, m.look);
        writer.link(material, QStringLiteral("out"), dispatcher, QLatin1String(m.input));
    }

    LTNodes::Node *heights = writer.node(graph, NoiseType, QStringLiteral("heights"));
    writer.number(heights, QStringLiteral("amplitude"), landscape.amplitude);
    writer.number(heights, QStringLiteral("offset"), 0.0f);
    writer.number(heights, QStringLiteral("scaleGlobal"), landscape.scale);
    writer.integer(heights, QStringLiteral("enableFrac"), 1);
    writer.number(heights, QStringLiteral("octaves"), landscape.octaves);
    LTNodes::Node *grass = writer.node(graph, ConstType, QStringLiteral("grass weight"));
    writer.number(grass, QStringLiteral("value1d"), 1.0f);
    LTNodes::Node *rock = writer.node(graph, SlopeType, QStringLiteral("rock weight"));
    LTNodes::Node *terrain = writer.node(graph, TerrainType, QStringLiteral("terrain"));
    writer.link(heights, QStringLiteral("out"), terrain, QStringLiteral("height_map"));
    writer.link(heights, QStringLiteral("out"), rock, QStringLiteral("in"));
    writer.link(grass, QStringLiteral("out"), terrain, QStringLiteral("mat_alpha1"));
    writer.link(rock, QStringLiteral("out"), terrain, QStringLiteral("mat_alpha2"));
    writer.link(terrain, QStringLiteral("out"), dispatcher, QStringLiteral("geom"));

    LTNodes::Node *placing = writer.node(graph, TransformType, PlacingTransformName);
    writer.link(dispatcher, QStringLiteral("out"), placing, QStringLiteral("in"));

    LTTemplate t {QString()};
    describe(t, templ.name(), templ.uuid(), templ.type(), templ.subType(), templ.alternatives());
    t.setDescription(templ.description());
    addScaleAdjectives(t, templ);
    for (const QString &uuid : templ.interfaces())
        t.addInterface(uuid);
    if (!writer.error().isEmpty()) {
        *error = writer.error();
        return QByteArray();
    }
    return templateFile(root, graph, t);
}

// A fog's graph: the smoke volume "fog" with its ground-fog preset (the box x and y -1000..1000,
// z 0..2) into the placing transform.
QByteArray fogTemplateFile(Writer &writer, LTOVNodes::OVNodeGraph &root, LTNodes::NodeGraph *graph,
    const ObjectTemplate &templ, QString *error)
{
    LTNodes::Node *fog = writer.node(graph, SmokeType, QStringLiteral("fog"));
    LTNodes::Node *placing = writer.node(graph, TransformType, PlacingTransformName);
    writer.link(fog, QStringLiteral("out"), placing, QStringLiteral("in"));

    LTTemplate t {QString()};
    describe(t, templ.name(), templ.uuid(), templ.type(), templ.subType(), templ.alternatives());
    t.setDescription(templ.description());
    if (!writer.error().isEmpty()) {
        *error = writer.error();
        return QByteArray();
    }
    return templateFile(root, graph, t);
}

// A flat area's graph: the terrain spot "spot" (a rectangle of 3 x 3 that levels the ground)
// whose shape goes into the placing transform; the parse sizes it and links its heights.
QByteArray flatAreaTemplateFile(Writer &writer, LTOVNodes::OVNodeGraph &root,
    LTNodes::NodeGraph *graph, const ObjectTemplate &templ, QString *error)
{
    LTNodes::Node *spot = writer.node(graph, SpotType, QStringLiteral("spot"));
    writer.integer(spot, QStringLiteral("changeLevel"), 1);
    LTNodes::Node *placing = writer.node(graph, TransformType, PlacingTransformName);
    writer.link(spot, QStringLiteral("geo_out"), placing, QStringLiteral("in"));

    LTTemplate t {QString()};
    describe(t, templ.name(), templ.uuid(), templ.type(), templ.subType(), templ.alternatives());
    t.setDescription(templ.description());
    if (!writer.error().isEmpty()) {
        *error = writer.error();
        return QByteArray();
    }
    return templateFile(root, graph, t);
}

void writeIndent(QByteArray &out, int level)
{
    out.append(QByteArray(4 * level, ' '));
}

QByteArray escaped(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QStringLiteral("&amp;");
            break;
        case '<':
            result += QStringLiteral("&lt;");
            break;
        case '>':
            result += QStringLiteral("&gt;");
            break;
        case '"':
            result += QStringLiteral("&quot;");
            break;
        case '\n':
            result += QStringLiteral("&#xa;");
            break;
        case '\r':
            result += QStringLiteral("&#xd;");
            break;
        case '\t':
            result += QStringLiteral("&#x9;");
            break;
        default:
            result += c;
            break;
        }
    }
    return result.toUtf8();
}

void writeElement(QByteArray &out, const QDomElement &element, int level)
{
    writeIndent(out, level);
    out.append('<').append(element.tagName().toUtf8());
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    names.sort();
    for (const QString &name : qAsConst(names))
        out.append(' ')
            .append(name.toUtf8())
            .append("=\"")
            .append(escaped(element.attribute(name)))
            .append('"');
    if (element.firstChildElement().isNull()) {
        out.append("/>\n");
        return;
    }
    out.append(">\n");
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        writeElement(out, child, level + 1);
    writeIndent(out, level);
    out.append("</").append(element.tagName().toUtf8()).append(">\n");
}

} // namespace

QByteArray documentText(const QDomDocument &document)
{
    QByteArray out;
    if (!document.doctype().isNull())
        out.append("<!DOCTYPE ").append(document.doctype().name().toUtf8()).append(">\n");
    writeElement(out, document.documentElement(), 0);
    return out;
}

QByteArray objectTemplateFile(const ObjectTemplate &templ, QString *error)
{
    Writer writer(templ.name());
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTNodes::NodeGraph *graph = root.addSubGraph(-1);
    if (!graph) {
        *error = templ.name() + QStringLiteral(": no object graph");
        return QByteArray();
    }
    graph->setName(templ.name());

    if (templ.isLandscape())
        return landscapeTemplateFile(writer, root, graph, templ, error);
    if (templ.isFog())
        return fogTemplateFile(writer, root, graph, templ, error);
    if (templ.isFlatArea())
        return flatAreaTemplateFile(writer, root, graph, templ, error);

    // Materials with their dispatchers, "main color" first: the text-to-scene engine and the
    // material application take the first dispatcher and colour the nodes of that name.
    QStringList materialNames {QLatin1String(ObjectTemplate::MainColour)};
    materialNames += templ.materialNames();
    QList<LTNodes::Node *> dispatchers;
    for (const QString &name : qAsConst(materialNames)) {
        LTNodes::Node *material = writer.node(graph, MaterialType, name);
        applyLook(writer, material, templ.look(name));
        LTNodes::Node *dispatcher = writer.node(graph, DispatcherType, QString());
        writer.link(material, QStringLiteral("out"), dispatcher, QStringLiteral("mat1"));
        dispatchers.append(dispatcher);
    }

    QMap<QString, LTNodes::Node *> shapes;
    QStringList shapeWords;
    for (const Part &part : templ.parts()) {
        const int materialIndex = materialNames.indexOf(part.material);
        if (materialIndex < 0) {
            writer.fail(QStringLiteral("the part %1 names no material of the template (%2)")
                            .arg(part.name, part.material));
            continue;
        }
        // Parts of one shape with the same settings share its node.
        const QString key = shapeKey(part);
        LTNodes::Node *shape = shapes.value(key);
        if (!shape) {
            const QString word = shapeWord(part.shape);
            const int seen = shapeWords.count(word);
            shapeWords.append(word);
            shape = writer.node(
                graph, ShapeType, seen ? QStringLiteral("%1 %2").arg(word).arg(seen + 1) : word);
            applyShape(writer, shape, part);
            shapes.insert(key, shape);
        }
        LTNodes::Node *transform
            = writer.node(graph, TransformType, part.name + QStringLiteral(" transform"));
        applyTransform(writer, transform, part);
        writer.link(shape, QStringLiteral("out"), transform, QStringLiteral("in"));
        writer.link(transform, QStringLiteral("out"), dispatchers.at(materialIndex),
            QStringLiteral("geom"));
    }

    LTNodes::Node *placing = writer.node(graph, TransformType, PlacingTransformName);
    for (LTNodes::Node *dispatcher : qAsConst(dispatchers))
        writer.link(dispatcher, QStringLiteral("out"), placing, QStringLiteral("in"));

    LTTemplate t {QString()};
    describe(t, templ.name(), templ.uuid(), templ.type(), templ.subType(), templ.alternatives());
    t.setDescription(templ.description());
    if (!templ.builderDocument().isEmpty()) {
        t.setUseInstanceBuilderXML(true);
        t.setInstanceBuilderXML(templ.builderDocument());
    }
    if (!templ.sceneText().isEmpty()) {
        t.setInstanceTextMode(LTTemplate::TextModeCreate);
        t.setInstanceText(templ.sceneText());
    }
    if (templ.viewAngle() > 0.0f) {
        const Vec3 camera = templ.viewCamera();
        const Vec3 looksAt = templ.viewLooksAt();
        t.setIconPosition(VAZevir::Point(camera.x, camera.y, camera.z));
        t.setIconLooksAt(VAZevir::Point(looksAt.x, looksAt.y, looksAt.z));
        t.setIconUpDirection(VAZevir::Point(0, 0, 1));
        t.setIconViewAngle(templ.viewAngle());
    }
    addScaleAdjectives(t, templ);
    for (const QString &uuid : templ.interfaces())
        t.addInterface(uuid);

    if (!writer.error().isEmpty()) {
        *error = writer.error();
        return QByteArray();
    }
    return templateFile(root, graph, t);
}

namespace {

// The nodes of a colour pattern, beside the material in its graph. The weight's chain is linked
// from the mix backwards, each link asked for by the consumer's input, so that the source (which
// offers both kinds while it is open) is narrowed to the scalar its consumer takes before the
// consumer looks it up.
void addColourPattern(Writer &writer, LTNodes::NodeGraph *graph, LTNodes::Node *material,
    const MaterialTemplate &templ)
{
    const QString out = QStringLiteral("out");
    LTNodes::Node *mix = writer.node(graph, QStringLiteral("material.operator.weightmix"), QString());
    for (int k = 0; k < 2; ++k) {
        LTNodes::Node *colour
            = writer.node(graph, QStringLiteral("material.generator.const"), QString());
        const float *c = templ.patternColours[k];
        writer.colour(colour, QStringLiteral("value3d"), VAZevir::Color(c[0], c[1], c[2], 1));
        writer.link(colour, out, mix, k == 0 ? QStringLiteral("in1") : QStringLiteral("in2"));
    }
    const auto pulse = [&](int direction) {
        LTNodes::Node *wave
            = writer.node(graph, QStringLiteral("material.generator.pulse"), QString());
        writer.list(wave, QStringLiteral("dirAxis"), direction);
        writer.number(wave, QStringLiteral("freq"), 4.0f);
        return wave;
    };
    switch (templ.pattern) {
    case ColourPattern::Mottled: {
        LTNodes::Node *abs = writer.node(graph, QStringLiteral("material.operator.abs"), QString());
        writer.link(abs, out, mix, QStringLiteral("weight"));
        LTNodes::Node *noise
            = writer.node(graph, QStringLiteral("material.generator.noise"), QString());
        writer.list(noise, QStringLiteral("type"), 2); // Perlin
        writer.integer(noise, QStringLiteral("enableFrac"), 1);
        writer.number(noise, QStringLiteral("octaves"), 4.0f);
        writer.number(noise, QStringLiteral("offset"), 0.0f);
        writer.number(noise, QStringLiteral("amplitude"), 1.5f);
        writer.link(abs, QStringLiteral("in"), noise, out);
        break;
    }
    case ColourPattern::Striped:
        writer.link(pulse(0), out, mix, QStringLiteral("weight"));
        break;
    case ColourPattern::Checkered: {
        LTNodes::Node *difference
            = writer.node(graph, QStringLiteral("material.operator.arithmix"), QString());
        writer.list(difference, QStringLiteral("mode"), 4); // Difference
        writer.link(difference, out, mix, QStringLiteral("weight"));
        writer.link(difference, QStringLiteral("in1"), pulse(0), out);
        writer.link(difference, QStringLiteral("in2"), pulse(1), out);
        break;
    }
    case ColourPattern::None:
        break;
    }
    writer.link(mix, out, material, QStringLiteral("color"));
}

} // namespace

QByteArray materialTemplateFile(const MaterialTemplate &templ, QString *error)
{
    Writer writer(templ.name);
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTNodes::NodeGraph *graph = root.addSubGraph(-1);
    if (!graph) {
        *error = templ.name + QStringLiteral(": no material graph");
        return QByteArray();
    }
    graph->setName(templ.name);
    LTNodes::Node *material = writer.node(graph, MaterialType, templ.name);
    // The preset first: it writes settings of its own, which the look then overrides.
    writer.list(material, QStringLiteral("materialPreset"), templ.preset);
    applyLook(writer, material, templ.look);
    writer.list(material, QStringLiteral("specModel"), templ.specularModel);
    for (const MaterialFeed &feed : templ.feeds) {
        LTNodes::Node *node = writer.node(graph, feed.type, feed.name);
        for (const auto &setting : feed.lists)
            writer.list(node, setting.first, setting.second);
        for (const auto &setting : feed.numbers)
            writer.number(node, setting.first, setting.second);
        for (const auto &setting : feed.colours) {
            writer.colour(node, setting.first,
                VAZevir::Color(setting.second.x, setting.second.y, setting.second.z, 1));
        }
        for (const auto &link : feed.links)
            writer.link(node, link.first, material, link.second);
    }
    if (templ.pattern != ColourPattern::None)
        addColourPattern(writer, graph, material, templ);

    LTTemplate t {QString()};
    describe(t, templ.name, templ.uuid, QStringLiteral("Component"), QStringLiteral("General"),
        templ.alternatives);
    for (const ColourAdjective &a : templ.adjectives) {
        // An attribute uuid that is not listed follows from the template and the adjective.
        const QString uuid = a.attributeUuid.isEmpty()
            ? QUuid::createUuidV5(QUuid(templ.uuid), a.name).toString()
            : a.attributeUuid;
        auto *colour
            = new VAZevir::ColorParameter(QStringLiteral("value"), QStringLiteral("Value:"),
                nullptr, nullptr, VAZevir::Color(a.red, a.green, a.blue, 1), 1);
        t.appendAdjective(nodeParameterAdjective(a.name, a.group, a.alternatives, uuid,
            templ.adjectivesNameTheNode ? templ.name : QString(), QStringLiteral("Diffuse Color"),
            colour));
    }

    if (!writer.error().isEmpty()) {
        *error = writer.error();
        return QByteArray();
    }
    return templateFile(root, graph, t);
}

} // namespace Library
