// The part functions of the object templates: each turns a readable description (where the part
// stands, how large it is) into the shape and transform settings of the part.

#include "librarycatalogue.h"

#include <algorithm>
#include <cmath>

namespace Library {

namespace {

constexpr float DegreesPerRadian = 57.29578f;
// The smallest top a cut cone may keep (the cone node's "coneCap" range).
constexpr float SmallestConeTop = 0.01f;

} // namespace

const char *const ObjectTemplate::MainColour = "main color";

Look matte(float red, float green, float blue)
{
    Look look;
    look.red = red;
    look.green = green;
    look.blue = blue;
    return look;
}

Look glossy(float red, float green, float blue, float specular)
{
    Look look = matte(red, green, blue);
    look.specular = specular;
    return look;
}

Look glassy(float red, float green, float blue, float transparency)
{
    Look look = glossy(red, green, blue, 1.0f);
    look.transparency = transparency;
    look.refraction = 1.5f;
    look.reflection = 0.95f;
    return look;
}

Part &Part::turned(float x, float y, float z)
{
    rotation = Vec3 {x, y, z};
    return *this;
}

Part &Part::hollow(float wall)
{
    innerRadius = std::max(0.0f, 1.0f - wall);
    return *this;
}

Part &Part::open()
{
    openTop = true;
    return *this;
}

ObjectTemplate::ObjectTemplate(const QString &name, const QString &uuid,
    const Category &category, const QString &alternatives)
    : m_name(name)
    , m_uuid(uuid)
    , m_type(QLatin1String(category.type))
    , m_subType(QLatin1String(category.subType))
    , m_alternatives(alternatives)
{ }

void ObjectTemplate::material(const QString &name, const Look &look)
{
    m_materialNames.append(name);
    m_looks.append(look);
}

void ObjectTemplate::setSceneText(const QStringList &sentences)
{
    m_sceneText.clear();
    for (const QString &sentence : sentences)
        m_sceneText += sentence + QStringLiteral(". \n");
}

Look ObjectTemplate::look(const QString &material) const
{
    const int index = m_materialNames.indexOf(material);
    return index < 0 ? m_mainLook : m_looks.at(index);
}

Part &ObjectTemplate::add(
    const QString &name, Shape shape, Vec3 at, Vec3 size, const QString &material)
{
    Part part;
    part.name = name;
    part.shape = shape;
    part.anchor = at;
    part.scale = size;
    part.material = material;
    m_parts.append(part);
    return m_parts.last();
}

Part &ObjectTemplate::box(const QString &name, Vec3 at, Vec3 size, const QString &material)
{
    return add(name, Shape::Box, at, size, material);
}

Part &ObjectTemplate::cylinder(const QString &name, Vec3 at, Vec3 size, const QString &material)
{
    return add(name, Shape::Cylinder, at, size, material);
}

Part &ObjectTemplate::cone(const QString &name, Vec3 at, Vec3 size, const QString &material)
{
    return add(name, Shape::Cone, at, size, material);
}

Part &ObjectTemplate::frustum(
    const QString &name, Vec3 at, float bottom, float top, float height, const QString &material)
{
    // The cone keeps the part of its height below the cut: its radius there is (1 - kept)
    // times the base's. A cone that widens upward is the same cone turned over.
    const bool upturned = top > bottom;
    const float base = upturned ? top : bottom;
    const float narrow = upturned ? bottom : top;
    const float kept = std::max(SmallestConeTop, 1.0f - narrow / base);
    Part &part = add(name, Shape::Cone, at, Vec3 {base, base, height / kept}, material);
    part.coneTop = kept;
    if (upturned)
        part.rotation = Vec3 {180.0f, 0.0f, 0.0f};
    return part;
}

Part &ObjectTemplate::ball(const QString &name, Vec3 at, Vec3 size, const QString &material)
{
    return add(name, Shape::Ball, at, size, material);
}

Part &ObjectTemplate::bowl(const QString &name, Vec3 at, Vec3 size, const QString &material)
{
    Part &part = add(name, Shape::Ball, at, Vec3 {size.x, size.y, 2.0f * size.z}, material);
    part.ballTop = 0.0f;
    return part;
}

Part &ObjectTemplate::ring(
    const QString &name, Vec3 at, float diameter, float thickness, const QString &material)
{
    // The torus fills the unit square: ring radius plus tube radius is one half.
    Part &part = add(name, Shape::Ring, at, Vec3 {diameter, diameter, diameter}, material);
    const float tube = 0.5f * thickness / diameter;
    part.ringRatio = tube / (0.5f - tube);
    return part;
}

Part &ObjectTemplate::disk(const QString &name, Vec3 at, Vec3 size, const QString &material)
{
    return add(name, Shape::Disk, at, Vec3 {size.x, size.y, 1.0f}, material);
}

Part &ObjectTemplate::square(const QString &name, Vec3 at, Vec3 size, const QString &material)
{
    // The polygon stands in the plane y = 0: turned a quarter about x it lies flat.
    Part &part = add(name, Shape::Square, at, Vec3 {size.x, 1.0f, size.y}, material);
    part.rotation = Vec3 {90.0f, 0.0f, 0.0f};
    return part;
}

Part &ObjectTemplate::triangle(const QString &name, Vec3 a, Vec3 b, Vec3 c, const QString &material)
{
    // The polygon's triangle has its corners at (-0.5, 0, -0.5), (0.5, 0, -0.5) and
    // (-0.5, 0, 0.5): the matrix takes its x side to b - a, its z side to c - a and y to the
    // normal; the position is the image of the middle of its long side.
    Part &part = add(name, Shape::Triangle, a, Vec3 {1.0f, 1.0f, 1.0f}, material);
    const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float &component : n)
        component = length > 0.0f ? component / length : 0.0f;
    for (int i = 0; i < 3; ++i) {
        part.matrix[i][0] = u[i];
        part.matrix[i][1] = n[i];
        part.matrix[i][2] = v[i];
    }
    part.affine = true;
    part.position
        = Vec3 {a.x + 0.5f * (u[0] + v[0]), a.y + 0.5f * (u[1] + v[1]), a.z + 0.5f * (u[2] + v[2])};
    return part;
}

Part &ObjectTemplate::bar(
    const QString &name, Vec3 from, Vec3 to, float thickness, const QString &material)
{
    // A box along z, turned about x and then y so that z points from from to to.
    const float d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const Vec3 middle {(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2};
    Part &part = add(name, Shape::Box, middle, Vec3 {thickness, thickness, length}, material);
    part.centred = true;
    part.rotation = Vec3 {std::asin(-d[1] / length) * DegreesPerRadian,
        std::atan2(d[0], d[2]) * DegreesPerRadian, 0.0f};
    return part;
}

} // namespace Library
