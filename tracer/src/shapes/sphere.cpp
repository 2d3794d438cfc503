/*
 * Traces a sphere of radius 0.5 around the object origin, optionally cut by a height band and a
 * wedge around z, and builds its preview mesh. Parameter changes go through paramChanged, which
 * refreshes the derived values and marks the mesh stale. hit solves for the full sphere and lets
 * inRegion discard points in the cut-away part; refineHit then needs the point hit stored. Only
 * the curved surface is traced: the cap discs and wedge walls, with their enable switches, matter
 * to updateMesh alone. Angles start at -y and grow toward +x in the tracing, the box and the mesh,
 * so these must change together.
 */
#include "sphere.h"

#include "samplers.h"
#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace LTTracer {

namespace {

const float Pi = 3.1415927f;
const float TwoPi = 6.2831855f;
const float InvTwoPi = 0.15915494f;
const float DegToRad = 0.017453292f;
const float MinDistance = 3e-4f;

float clampUnit(float value)
{
    return std::min(1.0f, std::max(-1.0f, value));
}

// The face through the vertex indices at the four positions of the table, one quad or the two
// triangles (a, b, c) and (a, c, d).
void addFace(MeshData &mesh, bool quads, const int *table, int a, int b, int c, int d)
{
    mesh.addFace(quads, table[a], table[b], table[c], table[d]);
}

} // namespace

Sphere::Sphere(VAZevir::IParameterContainer *host)
    : AnalyticShape(host, QStringLiteral("Sphere"), QStringLiteral("sphere"), true)
    , topCap(1.0f)
    , bottomCap(-1.0f)
    , topCapEnable(1)
    , botCapEnable(1)
    , openingEnable(1)
    , topCapParam(nullptr)
    , botCapParam(nullptr)
    , wedgeAngle(360.0f)
    , wedgeRad(TwoPi)
    , squeezeUV(0)
    , squeezeParam(nullptr)
    , uScale(1.0f)
    , vScale(1.0f)
    , vOffset(0.0f)
    , useQuads(1)
    , numFaces(300)
{
    VAZevir::IParameterContainer *c = listingContainer();
    addParam(
        new VAZevir::GroupBoxParameter(QStringLiteral("sphereBox"), tr("Sphere"), c, 1, false));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("sphereTopCapEnable"),
        tr("Top Cap:"), c, &topCapEnable, 1, 0, 1, 1, true, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("sphereBotCapEnable"),
        tr("Bottom Cap:"), c, &botCapEnable, 1, 0, 1, 1, true, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("sphereOpeningEnable"),
        tr("Opening:"), c, &openingEnable, 1, 0, 1, 1, true, 1));
    topCapParam = addParam(new VAZevir::NumGroupParameter<float>(
        QStringLiteral("sphereTopCap"), tr("Top Cap:"), c, &topCap, 1, -1.0f, 1.0f, 1.0f, true, 1));
    botCapParam = addParam(new VAZevir::NumGroupParameter<float>(QStringLiteral("sphereBotCap"),
        tr("Bottom Cap:"), c, &bottomCap, 1, -1.0f, 1.0f, -1.0f, true, 1));
    addWedgeAngle(QStringLiteral("sphereWedgeAngle"), &wedgeAngle);
    squeezeParam = addSqueezeUV(QStringLiteral("sphereSqueezeUV"), &squeezeUV);
    addTessellationBox(QStringLiteral("sphereTesselBox"), tr("Sphere Tessellation"),
        QStringLiteral("sphereTesselQuadFaces"), &useQuads);
    addTessellationFaces(QStringLiteral("sphereTesselNumFaces"), &numFaces, 50, 10000, 300);

    listenToChanges(this);
    paramChanged(nullptr);
}

Sphere::~Sphere() = default;

void Sphere::paramChanged(VAZevir::Parameter *p)
{
    if (!concerns(p, QStringLiteral("sphere")))
        return;
    // The squeeze setting alone leaves the mesh valid, because updateMesh writes unsqueezed
    // texture coordinates; only refineHit applies the squeeze.
    if (!p || p != static_cast<VAZevir::Parameter *>(squeezeParam))
        meshValid = false;
    if (!p || p->named(QStringLiteral("sphereWedgeAngle")))
        wedgeRad = wedgeAngle * DegToRad;

    // Has to come before the squeeze values and the activity test, which both read the two caps.
    keepCapsOrdered(p, topCapParam, botCapParam, topCap, bottomCap);

    // Stretches the remaining part over the full texture range: a wedge of 90 degrees covers u
    // from 0 to 0.25, and uScale = 4 brings that to 0 to 1. The values may be out of date while
    // the squeeze is off, when refineHit does not read them.
    if (squeezeUV) {
        uScale = 360.0f / wedgeAngle;
        capBandSqueeze(bottomCap, topCap, vScale, vOffset);
    }

    if (!p || !p->named(QStringLiteral("sphereSqueezeUV")))
        showActive(squeezeParam, wedgeAngle < 360.0f || topCap < 1.0f || bottomCap > -1.0f);
}

// Tells whether a point on the sphere survives the cuts, limits included. Caps are compared with
// 2z, which runs from -1 to 1. The angle is 0 at -y, a quarter turn at +x, half a turn at +y and
// three quarters at -x, so a wedge of 90 degrees keeps the part from -y to +x.
bool Sphere::inRegion(const VAZevir::Point &p) const
{
    if (topCap < 1.0f || bottomCap > -1.0f) {
        const float h = 2.0f * p.z();
        if (h > topCap || h < bottomCap)
            return false;
    }
    if (wedgeAngle < 360.0f) {
        if (Pi - std::atan2(p.x(), p.y()) > wedgeRad)
            return false;
    }
    return true;
}

int Sphere::hit(const VAZevir::Ray &ray, HitRecord &record, int element) const
{
    Q_UNUSED(element)
    const VAZevir::Vector &d = ray.direction;
    const VAZevir::Vector o(ray.origin.x(), ray.origin.y(), ray.origin.z());
    const float a = VAZevir::dotProduct(d, d);
    const float b = VAZevir::dotProduct(d, o);
    const float c = VAZevir::dotProduct(o, o) - 0.25f;
    const float disc = b * b - a * c;
    if (disc < 0.0f)
        return 0;
    const float root = std::sqrt(disc);
    const float t1 = (-b - root) / a;
    // t1 is the smaller root, so when it is not nearer than the recorded hit, t2 cannot be either.
    if (!(t1 < record.distance))
        return 0;
    if (t1 > MinDistance) {
        const VAZevir::Point p = ray(t1);
        if (inRegion(p)) {
            record.distance = t1;
            record.point = p;
            record.entering = 1;
            return 1;
        }
    }
    // The far side counts when the near point is behind the start, too close to it or cut away. In
    // the example above, a wedge of 90 degrees removes the point (0, 0.5, 0) at 1.5, and the ray
    // hits the inner side at (0, -0.5, 0) with entering 0.
    const float t2 = (root - b) / a;
    if (t2 < record.distance && t2 > MinDistance) {
        const VAZevir::Point p = ray(t2);
        if (inRegion(p)) {
            record.distance = t2;
            record.point = p;
            record.entering = 0;
            return 1;
        }
    }
    return 0;
}

int Sphere::refineHit(const SolidRay &ray, HitRecord &record) const
{
    const VAZevir::Point &p = record.point;
    const VAZevir::Vector normal(p.x(), p.y(), p.z());
    if (ray.hasNeighbours) {
        for (int j = 0; j < 2; ++j) {
            const VAZevir::Ray &neighbour = ray.neighbours[j];
            const VAZevir::Vector toPoint(neighbour.origin, p);
            // The neighbour ray is met with the tangent plane at the hit point, not with the
            // sphere, so it yields a tangent even where it would pass the sphere by.
            const float t = VAZevir::dotProduct(normal, toPoint)
                / VAZevir::dotProduct(normal, neighbour.direction);
            record.tangents[j] = VAZevir::Vector(p, neighbour(t));
        }
    } else {
        VAZevir::tangentsFromNormal(normal, record.tangents[0], record.tangents[1]);
    }
    // Makes the cross product of the tangents face against the ray, also for a hit from inside,
    // where the position vector points along the ray.
    if (VAZevir::dotProduct(
            VAZevir::crossProduct(record.tangents[0], record.tangents[1]), ray.direction)
        > 0.0f)
        record.tangents[0] = -record.tangents[0];

    float u = (Pi - std::atan2(p.x(), p.y())) * InvTwoPi;
    float v = capV(2.0f * p.z());
    if (squeezeUV) {
        u *= uScale;
        v = v * vScale + vOffset;
    }
    record.u = u;
    record.v = v;
    return 0;
}

void Sphere::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    float r = 0.5f;
    // r is the widest horizontal radius left. It stays 0.5 while the band contains the equator;
    // otherwise the cap nearer the equator sets it, so topCap = -0.6 gives 0.4.
    if (topCap < 0.0f)
        r = 0.5f * std::sqrt(1.0f - topCap * topCap);
    else if (bottomCap > 0.0f)
        r = 0.5f * std::sqrt(1.0f - bottomCap * bottomCap);
    const float sx = r * std::sin(wedgeRad);
    const float cx = r * std::cos(wedgeRad);

    float lo[3] = {-r, -r, 0.5f * bottomCap};
    float hi[3] = {r, r, 0.5f * topCap};
    // A side shrinks only when the wedge stops short of the axis direction that reaches it; the
    // low y side never does, as the wedge starts there. At 120 degrees sx is 0.433 and cx is
    // -0.25, so x runs from 0 to 0.5 and y from -0.5 to 0.25. The zeros keep the z axis inside the
    // box.
    if (wedgeAngle < 270.0f)
        lo[0] = std::min(sx, 0.0f);
    if (wedgeAngle < 90.0f)
        hi[0] = sx;
    if (wedgeAngle < 180.0f)
        hi[1] = std::max(-cx, 0.0f);

    if (!transform) {
        box.set(VAZevir::Point(lo[0], lo[1], lo[2]), VAZevir::Point(hi[0], hi[1], hi[2]));
        return;
    }
    box.reset();
    for (int corner = 0; corner < 8; ++corner) {
        VAZevir::Point p((corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1],
            (corner & 4) ? hi[2] : lo[2]);
        transform->toWorld(p);
        box += p;
    }
}

float Sphere::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    // The area of a band of a sphere depends only on its height, here (topCap - bottomCap) / 2.
    // The full sphere gives 0.25 * 2 pi * 2 = pi.
    const float area = 0.25f * wedgeRad * (topCap - bottomCap);
    if (!transform || !transform->scaled)
        return area;
    float lengths2[3];
    for (int k = 0; k < 3; ++k) {
        const VAZevir::Vector column(transform->matrix.values[0][k], transform->matrix.values[1][k],
            transform->matrix.values[2][k]);
        lengths2[k] = column.magnitude2();
    }
    const float e = lengths2[0];
    const float g = lengths2[1];
    const float h = lengths2[2];
    // Approximates the area of the ellipsoid the scaling produces, relative to the sphere, and
    // applies that ratio to the cut part as well. The exponents multiply to 0.5 because the
    // lengths are squared: a uniform scale of 2 gives products of 16 and a factor of 4.
    const float mean
        = (std::pow(e * g, 0.80375f) + std::pow(e * h, 0.80375f) + std::pow(g * h, 0.80375f))
        / 3.0f;
    return area * std::pow(mean, 0.622084f);
}

int Sphere::sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
    VAZevir::UniformRandomGen &random) const
{
    const VAZevir::Point &o = ray.origin;
    const VAZevir::Vector &n = ray.direction;
    const VAZevir::Vector toOrigin(o.x(), o.y(), o.z());
    // The squared sine of the half angle under which the sphere is seen. The limit turns away
    // points inside the sphere or closer than about 0.5025 to its centre, and the negated test
    // also covers the centre itself. No samples are written then.
    const float s = 0.25f / toOrigin.magnitude2();
    if (!(s <= 0.99f))
        return 0;
    const float cosMax = std::sqrt(1.0f - s);
    const float solidAngle = TwoPi * (1.0f - cosMax);
    VAZevir::Vector frame[3];
    VAZevir::buildBasis(frame, (-toOrigin).normalized());

    const float r1 = random.get();
    const float r2 = random.get();
    for (int i = 0; i < count; ++i) {
        float table[1][2];
        Sampler2D::getSamples(table, i, i, r1, r2);
        // An even spread of the cosine between 1 and cosMax gives an even spread over the cone's
        // solid angle.
        const float cosTheta = 1.0f + table[0][0] * (cosMax - 1.0f);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = TwoPi * table[0][1];
        DirShapeSample &sample = samples[i];
        sample.direction = VAZevir::buildVectorFromBasis(
            frame, std::cos(phi) * sinTheta, std::sin(phi) * sinTheta, cosTheta);
        const VAZevir::Vector &d = sample.direction;
        // Directions below or almost along the receiving plane keep their slot with weight 0, so
        // the returned count still matches the array.
        if (VAZevir::dotProduct(d, n) < 0.02f) {
            sample.distance = 1000000.0f;
            sample.weight = 0.0f;
            continue;
        }
        HitRecord record;
        float t;
        // A direction at the rim of the cone can miss through rounding; the point of the ray
        // nearest the centre then stands in for the hit.
        if (hit(VAZevir::Ray(o, d), record, -1))
            t = record.distance;
        else
            t = -VAZevir::dotProduct(toOrigin, d);
        sample.distance = t;
        const VAZevir::Point p = VAZevir::Ray(o, d)(t);
        const VAZevir::Vector toPoint(p.x(), p.y(), p.z());
        float cosLight
            = -VAZevir::dotProduct(d, toPoint) / std::sqrt(d.magnitude2() * toPoint.magnitude2());
        if (!(cosLight >= 0.02f))
            cosLight = 0.02f;
        // Turns the density per solid angle into one per surface area. From distance 1 the solid
        // angle is about 0.842, and straight ahead t = 0.5 and cosLight = 1 give a weight of about
        // 0.21. The lower limit on cosLight keeps grazing samples from growing without bound.
        sample.weight = solidAngle * d.magnitude2() * t * t / cosLight;
    }
    return count;
}

int Sphere::sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const
{
    const float r1 = random.get();
    const float r2 = random.get();
    for (int i = 0; i < count; ++i) {
        float table[1][2];
        Sampler2D::getSamples(table, i, i, r1, r2);
        // An even spread in z is an even spread over a sphere. The rays start at radius 0.55, just
        // outside the surface, and point outward with length 0.55; caps and wedge are not
        // considered.
        const float z = 1.0f - 2.0f * table[0][0];
        const float rho = 0.55f * std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float phi = TwoPi * table[0][1];
        const VAZevir::Vector radial(rho * std::cos(phi), rho * std::sin(phi), 0.55f * z);
        rays[i].origin = VAZevir::Point(radial.x(), radial.y(), radial.z());
        rays[i].direction = radial;
    }
    return count;
}

void Sphere::updateMesh() const
{
    // Splits the face count into about as many rings as segments: 300 gives 17 of each. The full
    // sphere then has 15 bands of 17 faces and two fans of 17 triangles, 289 in all.
    int rings = static_cast<int>(std::sqrt(static_cast<float>(numFaces)) + 0.5f);
    if (rings < 3)
        rings = 2;
    int segs = numFaces / rings;
    if (segs < 4)
        segs = 3;
    const bool open = wedgeAngle < 359.9999f;
    // An open wedge needs one more column than segments, since its two edges do not share
    // vertices; a closed ring wraps back to column 0 through next.
    const int cols = segs + (open ? 1 : 0);
    const float step = wedgeRad / static_cast<float>(segs);
    const float topLatitude = std::asin(clampUnit(topCap));
    const float latitudeStep
        = (topLatitude - std::asin(clampUnit(bottomCap))) / static_cast<float>(rings);
    const bool cut = openingEnable && wedgeAngle < 360.0f;
    const bool topWhole = topCap == 1.0f;
    const bool bottomWhole = bottomCap == -1.0f;
    // A whole pole is a single vertex, so the ring that would collapse onto it is left out.
    const int firstRing = topWhole ? 1 : 0;
    const int lastRing = bottomWhole ? rings - 1 : rings;

    auto ringHeight = [&](int j) {
        // The rim takes its height straight from the cap, so it lies exactly level with the cap's
        // centre vertex.
        if (j == 0 && !topWhole)
            return 0.5f * topCap;
        return 0.5f * std::sin(topLatitude - static_cast<float>(j) * latitudeStep);
    };
    // Adds the cols vertices of ring j into ring (indices by column).
    auto addRing = [&](int j, std::vector<int> &ring) {
        const float z = ringHeight(j);
        const float rho = (j == 0 && !topWhole)
            ? std::sqrt(std::max(0.0f, 0.25f - z * z))
            : 0.5f * std::cos(topLatitude - static_cast<float>(j) * latitudeStep);
        ring.resize(static_cast<size_t>(cols));
        for (int k = 0; k < cols; ++k) {
            const float angle = static_cast<float>(k) * step;
            ring[static_cast<size_t>(k)]
                = meshData.addVertex(rho * std::sin(angle), -rho * std::cos(angle), z);
        }
    };
    // Column k + 1, wrapping in a closed ring.
    auto next = [&](int k) { return (k + 1 < cols) ? k + 1 : 0; };

    meshData.init(0, 0);
    // The latest vertex on the z axis, from which the next piece of both wedge walls starts; -1
    // while there is none. A cut top lets the cap centre serve as the first one, while a whole
    // pole needs a separate vertex at the first ring's height.
    int axis = -1;

    int topCentre = -1;
    if (topCapEnable || topWhole) {
        topCentre = meshData.addVertex(0.0f, 0.0f, 0.5f * topCap);
        if (!topWhole)
            axis = topCentre;
    }
    std::vector<int> previous;
    std::vector<int> current;
    addRing(firstRing, previous);
    if (cut && axis < 0)
        axis = meshData.addVertex(0.0f, 0.0f, ringHeight(firstRing));

    if (topWhole || topCapEnable) {
        for (int k = 0; k < segs; ++k)
            meshData.addTriangle(topCentre, previous[static_cast<size_t>(k)],
                previous[static_cast<size_t>(next(k))]);
        if (cut) {
            // Repeat a corner when the centre is the axis vertex; the builder refuses those.
            meshData.addTriangle(topCentre, axis, previous[0]);
            meshData.addTriangle(topCentre, previous[static_cast<size_t>(cols - 1)], axis);
        }
    }

    for (int j = firstRing + 1; j <= lastRing; ++j) {
        addRing(j, current);
        for (int k = 0; k < segs; ++k) {
            const int table[4]
                = {current[static_cast<size_t>(k)], current[static_cast<size_t>(next(k))],
                    previous[static_cast<size_t>(next(k))], previous[static_cast<size_t>(k)]};
            addFace(meshData, useQuads != 0, table, 0, 1, 2, 3);
        }
        if (cut) {
            const int axisNext = meshData.addVertex(0.0f, 0.0f, ringHeight(j));
            meshData.addFace(useQuads != 0, axis, axisNext, current[0], previous[0]);
            meshData.addFace(useQuads != 0, axis, previous[static_cast<size_t>(cols - 1)],
                current[static_cast<size_t>(cols - 1)], axisNext);
            axis = axisNext;
        }
        previous.swap(current);
    }

    if (bottomWhole || botCapEnable) {
        int bottomCentre = axis;
        if (bottomWhole || axis < 0)
            bottomCentre = meshData.addVertex(0.0f, 0.0f, 0.5f * bottomCap);
        for (int k = 0; k < segs; ++k)
            meshData.addTriangle(bottomCentre, previous[static_cast<size_t>(next(k))],
                previous[static_cast<size_t>(k)]);
        // With a whole pole the walls have only reached the last ring, so one triangle each closes
        // them down to the pole.
        if (cut && bottomWhole) {
            meshData.addTriangle(axis, bottomCentre, previous[0]);
            meshData.addTriangle(axis, previous[static_cast<size_t>(cols - 1)], bottomCentre);
        }
    }

    // Normals along the position vectors; the face normals from the faces.
    for (int i = 0; i < meshData.numVerts(); ++i) {
        const VAZevir::Point p = meshData.vertex(i);
        meshData.setNormal(i, VAZevir::Vector(p.x(), p.y(), p.z()));
    }
    Facetry::SharedPointer<Facetry::Mesh> &mesh = meshData.meshPtr();
    mesh->updateNormals(true, false);

    // Spherical coordinates per face corner; a corner on the −y seam or on the axis takes its
    // own face's side of the wrap by moving a little toward the face's centre.
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        const int corners = face.vertexCount();
        if (corners == 0)
            continue;
        VAZevir::Point centre(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < corners; ++k)
            centre += meshData.vertex(face.v(k).idx());
        centre = centre * (1.0f / static_cast<float>(corners));
        for (int k = 0; k < corners; ++k) {
            const int index = face.v(k).idx();
            const VAZevir::Point p = meshData.vertex(index);
            float x = p.x();
            float y = p.y();
            // On the seam the angle could be 0 or a full turn, and on the axis it is undefined. A
            // small step toward the face's centre decides it: in the last segment x turns slightly
            // negative and u comes out near 1 instead of 0. Coordinates are stored per vertex and
            // face, so a shared seam vertex can hold both values.
            if (x > -0.001f && x < 0.001f && y < 0.001f) {
                x += (centre.x() - x) * 0.001f;
                y += (centre.y() - y) * 0.001f;
            }
            const float u = (Pi - std::atan2(x, y)) * InvTwoPi;
            const float v = capV(2.0f * p.z());
            mesh->setVertexTexCoord(index, f, Facetry::Vec3(u, v, 0.0f));
        }
    }
}

} // namespace LTTracer
