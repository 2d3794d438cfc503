#pragma once

// Checks and fixtures shared by the tests of the analytic shapes: close comparisons of points and
// vectors, a host container that the shape lists its parameters in, the check of a parameter list
// against a table of cases, and the corner lists and edge counts of a preview mesh.

#include "tracerecords.h"
#include "tracertestutil.h"

#include "FacetryMesh.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QLatin1String>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace ShapeTest {

// The shape tests compare to a tighter tolerance than the node tests.
inline void expectPoint(
    const VAZevir::Point &actual, const VAZevir::Point &expected, float tolerance = 1e-5f)
{
    TracerTest::expectPoint(actual, expected, tolerance);
}

inline void expectVector(
    const VAZevir::Vector &actual, const VAZevir::Vector &expected, float tolerance = 1e-5f)
{
    TracerTest::expectVector(actual, expected, tolerance);
}

// A transform from the rows of its matrix and of its inverse.
inline VAZevir::AffineTransform fromRows(const float (&m)[3][4], const float (&inverse)[3][4])
{
    return VAZevir::AffineTransform(VAZevir::TransformMatrix(m), VAZevir::TransformMatrix(inverse));
}

// The ray as the tracer hands it to refineHit, without neighbours.
inline LTTracer::SolidRay solidRay(const VAZevir::Ray &ray)
{
    LTTracer::SolidRay solid;
    solid.origin = ray.origin;
    solid.direction = ray.direction;
    return solid;
}

// The same with the neighbours of a camera with differentials: the one to the right, then the
// one below.
inline LTTracer::SolidRay solidRay(
    const VAZevir::Ray &ray, const VAZevir::Ray &right, const VAZevir::Ray &below)
{
    LTTracer::SolidRay solid = solidRay(ray);
    solid.hasNeighbours = true;
    solid.neighbours[0] = right;
    solid.neighbours[1] = below;
    return solid;
}

// The container of a shape's node: derive a fixture from it and construct the shape with &host
// as a member after it. Parameters are set through the container, as the user sets them.
struct ShapeHost
{
    VAZevir::ParameterContainer host {QStringLiteral("host"), QString()};

    void setFloat(const char *name, float value)
    {
        ASSERT_GE(host.setFloatParam(QLatin1String(name), value), 0) << name;
    }
    void setInt(const char *name, int value)
    {
        ASSERT_GE(host.setIntParam(QLatin1String(name), value), 0) << name;
    }
    // The parameter of that name in any list of the host, null when there is none.
    VAZevir::Parameter *param(const QString &name)
    {
        for (const VAZevir::ParameterList &list : host.paramLists())
            for (VAZevir::Parameter *p : list.parameters)
                if (p->named(name))
                    return p;
        return nullptr;
    }
    VAZevir::Parameter *param(const char *name) { return param(QLatin1String(name)); }
    // True when the named parameter is shown active (display flag 1).
    bool active(const char *name) { return (param(name)->displayFlags() & 1) != 0; }
};

// One expected entry of a shape's parameter list. Group boxes are checked by name, text, type
// and flags (and that they start unfolded); numbers also by their one value's range, default and
// slider. Switches and counts are integer numbers, so their range is given as whole numbers.
struct ParamCase
{
    const char *name;
    const char *text;
    VAZevir::ParamType type;
    float minimum;
    float maximum;
    float def;
    bool slider;
    int flags;
};

inline void expectParameter(const VAZevir::Parameter *p, const ParamCase &c)
{
    SCOPED_TRACE(c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), QLatin1String(c.name));
    EXPECT_EQ(p->text(), QLatin1String(c.text));
    EXPECT_EQ(p->type(), c.type);
    EXPECT_EQ(p->displayFlags(), c.flags);
    if (c.type == VAZevir::ParamGroupBox) {
        auto *box = dynamic_cast<const VAZevir::GroupBoxParameter *>(p);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->foldedByDefault());
    } else if (c.type == VAZevir::ParamFloatGroup) {
        auto *number = dynamic_cast<const VAZevir::NumGroupParameter<float> *>(p);
        ASSERT_NE(number, nullptr);
        float minimum, maximum, def;
        number->getRange(&minimum, &maximum, &def);
        EXPECT_EQ(number->numValues(), 1);
        EXPECT_FLOAT_EQ(minimum, c.minimum);
        EXPECT_FLOAT_EQ(maximum, c.maximum);
        EXPECT_FLOAT_EQ(def, c.def);
        EXPECT_EQ(number->showAsSlider(), c.slider);
    } else {
        auto *number = dynamic_cast<const VAZevir::NumGroupParameter<int> *>(p);
        ASSERT_NE(number, nullptr);
        int minimum, maximum, def;
        number->getRange(&minimum, &maximum, &def);
        EXPECT_EQ(number->numValues(), 1);
        EXPECT_EQ(minimum, int(c.minimum));
        EXPECT_EQ(maximum, int(c.maximum));
        EXPECT_EQ(def, int(c.def));
        EXPECT_EQ(number->showAsSlider(), c.slider);
    }
}

// The list holds exactly the cases, in order; with an owner given, every parameter belongs to it.
template<std::size_t N>
void expectParameterTable(const VAZevir::ParameterList &list, const ParamCase (&cases)[N],
    const VAZevir::IParameterContainer *owner = nullptr)
{
    ASSERT_EQ(list.parameters.size(), int(N));
    for (std::size_t k = 0; k < N; ++k) {
        const VAZevir::Parameter *p = list.parameters.at(int(k));
        expectParameter(p, cases[k]);
        if (owner) {
            EXPECT_EQ(p->container(), owner) << cases[k].name;
        }
    }
}

// Vertex indices of each face of the mesh, in corner order.
inline std::vector<std::vector<int>> facesOf(const Facetry::Mesh &mesh)
{
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        std::vector<int> corners;
        for (int c = 0; c < face.vertexCount(); ++c)
            corners.push_back(face.v(c).idx());
        faces.push_back(corners);
    }
    return faces;
}

// The number of faces with the given number of corners.
inline int facesWithCorners(const std::vector<std::vector<int>> &faces, std::size_t corners)
{
    return int(std::count_if(faces.begin(), faces.end(),
        [corners](const std::vector<int> &face) { return face.size() == corners; }));
}

// True when every edge is used by exactly two faces, once in each direction.
inline bool closedAndConsistent(const std::vector<std::vector<int>> &faces)
{
    std::map<std::pair<int, int>, int> directed;
    for (const std::vector<int> &face : faces)
        for (std::size_t k = 0; k < face.size(); ++k)
            ++directed[{face[k], face[(k + 1) % face.size()]}];
    for (const auto &edge : directed) {
        if (edge.second != 1)
            return false;
        auto opposite = directed.find({edge.first.second, edge.first.first});
        if (opposite == directed.end() || opposite->second != 1)
            return false;
    }
    return true;
}

// The number of faces on each edge of a mesh, keyed by the edge's two vertex indices (smaller
// first), whatever the direction the faces run along it.
inline std::map<std::pair<int, int>, int> edgeUse(const Facetry::Mesh &mesh)
{
    std::map<std::pair<int, int>, int> uses;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        const int n = face.vertexCount();
        for (int k = 0; k < n; ++k) {
            const int a = face.v(k).idx();
            const int b = face.v((k + 1) % n).idx();
            ++uses[std::make_pair(std::min(a, b), std::max(a, b))];
        }
    }
    return uses;
}

} // namespace ShapeTest
