/*
 * Pins down the basic value types: handles, vectors, faces, edges, ranges and the exception,
 * together with their conversions to and from OpenMesh and Eigen. What must not compile, such as
 * mixing handle kinds, is checked by static_assert through two small detection templates, so a
 * breach stops the build instead of failing a test. The tests below them check values at run time,
 * with results worked out by hand. Much of what they fix is layout and ownership: vectors are
 * viewed in place as other types, while faces and exceptions must own their data.
 */
#include "FacetryException.h"
#include "FacetryTypes.h"

#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

using namespace Facetry;

namespace {

// The fallback, chosen when A == B does not compile. The third parameter exists only to let the
// specialization drop out.
template<typename A, typename B, typename = void>
struct IsEqualityComparable : std::false_type
{ };
// Matches only if the comparison is well formed; the cast to void makes its type equal the default
// argument, without which the specialization would never be picked.
template<typename A, typename B>
struct IsEqualityComparable<A, B, decltype(void(std::declval<A>() == std::declval<B>()))>
    : std::true_type
{ };

// Tells whether V < V compiles by overload choice: test<V>(0) prefers the int version, and falls
// back to the variadic one if the return type of the first cannot be formed.
template<typename V>
struct HasLess
{
    // The cast to void keeps an overloaded comma operator out of it, so the type of the whole
    // expression is std::true_type.
    template<typename U>
    static auto test(int)
        -> decltype(void(std::declval<U>() < std::declval<U>()), std::true_type());
    template<typename>
    static std::false_type test(...);
    static constexpr bool value = decltype(test<V>(0))::value;
};

// Compares with the few-ulp tolerance of EXPECT_FLOAT_EQ, so it suits computed results but cannot
// prove exact equality.
void expectVec(const VecT<float, 3> &v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v[0], x);
    EXPECT_FLOAT_EQ(v[1], y);
    EXPECT_FLOAT_EQ(v[2], z);
}

} // namespace

// The handle kinds must not mix: a vertex handle is never taken for a face handle.
static_assert(!std::is_convertible<VertexHandle, FaceHandle>::value, "");
// Stricter than the convertibility check: this also rules out an explicit
// FaceHandle(vertexHandle).
static_assert(!std::is_constructible<FaceHandle, VertexHandle>::value, "");
// A bare number has to be wrapped on purpose, as in VertexHandle(5), so an index cannot slip in
// where a handle is expected.
static_assert(!std::is_convertible<int, VertexHandle>::value, "");
// Would turn true if both kinds converted implicitly to a common type such as int.
static_assert(!IsEqualityComparable<VertexHandle, FaceHandle>::value, "");
static_assert(!IsEqualityComparable<VertexDynHandle, EdgeDynHandle>::value, "");
// A dynamic id has 64 bits and does not turn into an index handle, not even with an explicit
// construction.
static_assert(!std::is_constructible<VertexHandle, VertexDynHandle>::value, "");
// Ordering exists for 3D vectors only.
static_assert(HasLess<Vec3>::value && !HasLess<Vec4T<float>>::value, "");

TEST(Handles, WithoutIndexInvalidAndEqual)
{
    EXPECT_FALSE(VertexHandle().isValid());
    EXPECT_FALSE(FaceHandle().isValid());
    EXPECT_FALSE(EdgeHandle().isValid());
    // -1 is the index that marks a handle as invalid; 0 is valid, as checked at the end for two
    // kinds.
    EXPECT_EQ(VertexHandle().idx(), -1);
    EXPECT_TRUE(VertexHandle() == VertexHandle());
    EXPECT_FALSE(FaceHandle() != FaceHandle());

    EXPECT_FALSE(VertexDynHandle().isValid());
    EXPECT_FALSE(FaceDynHandle().isValid());
    EXPECT_FALSE(EdgeDynHandle().isValid());
    EXPECT_EQ(EdgeDynHandle().idx(), -1);
    EXPECT_TRUE(FaceDynHandle() == FaceDynHandle());

    EXPECT_TRUE(VertexHandle(0).isValid());
    EXPECT_TRUE(EdgeDynHandle(0).isValid());
}

TEST(Handles, DynamicIdsKeepAllSixtyFourBits)
{
    const std::int64_t big = (std::int64_t(1) << 40) + 7;
    const VertexDynHandle a(big);
    // Differs from big only by 2^33. Cut to 32 bits, both ids would read 7 and compare equal.
    const VertexDynHandle b(big + (std::int64_t(1) << 33));
    EXPECT_EQ(a.idx(), big);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a < b);
    // The ids compare as signed numbers; as unsigned ones, -1 would be the largest.
    EXPECT_TRUE(VertexDynHandle(-1) < VertexDynHandle(0));
}

TEST(Handles, OrderedMapKeysUseSignedOrder)
{
    std::map<VertexHandle, int> byVertex;
    byVertex[VertexHandle(5)] = 5;
    byVertex[VertexHandle(-1)] = -1;
    byVertex[VertexHandle(2)] = 2;
    // Finds the existing key and overwrites its value, so the map holds three entries and 5 maps
    // to 50.
    byVertex[VertexHandle(5)] = 50;
    ASSERT_EQ(byVertex.size(), 3u);
    auto it = byVertex.begin();
    EXPECT_EQ((it++)->first.idx(), -1);
    EXPECT_EQ((it++)->first.idx(), 2);
    EXPECT_EQ(it->second, 50);

    std::map<FaceDynHandle, int> byId;
    byId[FaceDynHandle(3)] = 3;
    byId[FaceDynHandle(1)] = 1;
    byId[FaceDynHandle(3)] = 30;
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId.begin()->first.idx(), 1);
    EXPECT_EQ(byId.rbegin()->second, 30);
}

TEST(Vec3, ArithmeticMatchesHandComputedValues)
{
    const Vec3 a(1.0f, 2.0f, 3.0f);
    const Vec3 b(4.0f, 5.0f, 6.0f);
    expectVec(a + b, 5.0f, 7.0f, 9.0f);
    expectVec(b - a, 3.0f, 3.0f, 3.0f);
    expectVec(-a, -1.0f, -2.0f, -3.0f);
    expectVec(a * 2.0f, 2.0f, 4.0f, 6.0f);
    expectVec(a / 4.0f, 0.25f, 0.5f, 0.75f);
    // Between two vectors * is the dot product, 4 + 10 + 18 = 32; with a number it scales.
    EXPECT_FLOAT_EQ(a * b, 32.0f);
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    expectVec(a.cross(b), -3.0f, 6.0f, -3.0f);
    expectVec(Vec3(1, 0, 0).cross(Vec3(0, 1, 0)), 0.0f, 0.0f, 1.0f);
    // 9 + 16 + 144 = 169, whose root is 13.
    EXPECT_FLOAT_EQ(Vec3(3.0f, 4.0f, 12.0f).squaredLength(), 169.0f);
    EXPECT_FLOAT_EQ(Vec3(3.0f, 4.0f, 12.0f).length(), 13.0f);

    // Each step works on the result of the one before, so the order of these lines matters.
    Vec3 c = a;
    c += b;
    expectVec(c, 5.0f, 7.0f, 9.0f);
    c -= a;
    expectVec(c, 4.0f, 5.0f, 6.0f);
    c *= 0.5f;
    expectVec(c, 2.0f, 2.5f, 3.0f);
    c /= 0.5f;
    expectVec(c, 4.0f, 5.0f, 6.0f);
}

TEST(Vec3, NormalizeReturnsNewUnitVector)
{
    const Vec3 v(0.0f, 3.0f, 4.0f);
    // The length is 5, so the result is (0, 3/5, 4/5). The call leaves v itself as it was, and
    // ignoring the result does nothing.
    expectVec(v.normalize(), 0.0f, 0.6f, 0.8f);
    expectVec(v, 0.0f, 3.0f, 4.0f);

    const Vec3 zero(0.0f, 0.0f, 0.0f);
    // A vector of length zero raises no error and gives components that are not finite, so a
    // caller that can meet one has to look at the length first.
    const Vec3 bad = zero.normalize();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(std::isfinite(bad[i]));
}

TEST(Vec3, EqualityIsExactAndOrderIsLexicographic)
{
    const Vec3 a(1.0f, 2.0f, 3.0f);
    Vec3 b = a;
    EXPECT_TRUE(a == b);
    // The smallest possible step up from 3. EXPECT_FLOAT_EQ would let it pass, operator== must
    // not.
    b[2] = std::nextafter(3.0f, 4.0f);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);

    struct Case
    {
        Vec3 lhs;
        Vec3 rhs;
        bool less;
    };
    // The first component that differs decides: (1, 5, 0) comes before (2, 0, 0) although 5 > 0.
    // Equal vectors are not less than each other, which std::map and std::sort rely on.
    const Case cases[] = {
        {Vec3(1, 5, 0), Vec3(2, 0, 0), true},
        {Vec3(2, 0, 0), Vec3(1, 5, 0), false},
        {Vec3(1, 0, 2), Vec3(1, 1, 0), true},
        {Vec3(1, 1, 0), Vec3(1, 0, 2), false},
        {Vec3(1, 1, 1), Vec3(1, 1, 2), true},
        {Vec3(1, 1, 1), Vec3(1, 1, 1), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.lhs < c.rhs, c.less) << c.lhs[0] << ' ' << c.lhs[1] << ' ' << c.lhs[2];
}

TEST(Vec3, ConstructorsCopyComponents)
{
    const float raw[3] = {7.0f, 8.0f, 9.0f};
    expectVec(Vec3(raw), 7.0f, 8.0f, 9.0f);
    const Vec3T<float> t(1.0f, 2.0f, 3.0f);
    expectVec(Vec3(t), 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(t.x(), 1.0f);
    EXPECT_FLOAT_EQ(t.y(), 2.0f);
    EXPECT_FLOAT_EQ(t.z(), 3.0f);
}

TEST(Vec3, SeenInPlaceAsPointAndVector)
{
    Vec3 v(1.0f, 2.0f, 3.0f);
    VAZevir::Point &point = v;
    // The reference refers to the vector's own floats, not to a converted temporary, so the write
    // through point below changes v.
    EXPECT_EQ(static_cast<void *>(&point), static_cast<void *>(v.data()));
    point.set(4.0f, 5.0f, 6.0f);
    expectVec(v, 4.0f, 5.0f, 6.0f);

    VAZevir::Vector &vector = v;
    vector[1] = -1.0f;
    EXPECT_FLOAT_EQ(v[1], -1.0f);

    const Vec3 c(3.0f, 4.0f, 0.0f);
    // Const vectors can be viewed the same way, but for reading only.
    const VAZevir::Vector &readOnly = c;
    EXPECT_FLOAT_EQ(readOnly.magnitude(), 5.0f);
    const VAZevir::Point &readPoint = c;
    EXPECT_FLOAT_EQ(readPoint.y(), 4.0f);

    // Arrays of Vec3 are arrays of floats.
    Vec3 pair[2] = {Vec3(1, 2, 3), Vec3(4, 5, 6)};
    // Floats 0 to 2 belong to the first element, so index 4 is the y of the second. This holds
    // only while Vec3 has no padding or extra members.
    EXPECT_FLOAT_EQ(pair[0].data()[4], 5.0f);
}

TEST(Vec4, SubsetOfOperations)
{
    const Vec4T<float> a(1.0f, 2.0f, 3.0f, 4.0f);
    const Vec4T<float> sum = a + Vec4T<float>(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(sum == Vec4T<float>(1.5f, 2.5f, 3.5f, 4.5f));
    EXPECT_TRUE(Vec4T<float>(a * 2.0f) == Vec4T<float>(2.0f, 4.0f, 6.0f, 8.0f));
    EXPECT_FLOAT_EQ(a.data()[3], 4.0f);
    // Four floats and nothing else, neither padding nor a virtual table pointer.
    EXPECT_EQ(sizeof(a), 4 * sizeof(float));
}

TEST(Conversions, VectorsCopyComponents)
{
    const Vec3 v(1.5f, -2.0f, 3.25f);
    const OpenMesh::Vec3f om = cvt(v);
    EXPECT_EQ(om, OpenMesh::Vec3f(1.5f, -2.0f, 3.25f));
    // The comparison is exact, as converting only copies floats and rounds nothing.
    EXPECT_TRUE(cvt(om) == v);
    EXPECT_TRUE(cvt(Eigen::Vector3f(0.5f, 1.0f, -7.0f)) == Vec3(0.5f, 1.0f, -7.0f));
}

TEST(Conversions, HandlesKeepIndexAndInvalidity)
{
    // -1 is the invalid index on both sides, 0 the first valid one, and 42 an ordinary one; each
    // must survive both directions.
    for (int index : {-1, 0, 42}) {
        SCOPED_TRACE(index);
        const VertexHandle v = cvt(OpenMesh::VertexHandle(index));
        const FaceHandle f = cvt(OpenMesh::FaceHandle(index));
        const EdgeHandle e = cvt(OpenMesh::EdgeHandle(index));
        EXPECT_EQ(v.idx(), index);
        EXPECT_EQ(f.idx(), index);
        EXPECT_EQ(e.idx(), index);
        EXPECT_EQ(v.isValid(), index != -1);
        EXPECT_EQ(cvt(v), OpenMesh::VertexHandle(index));
        EXPECT_EQ(cvt(f), OpenMesh::FaceHandle(index));
        EXPECT_EQ(cvt(e), OpenMesh::EdgeHandle(index));
        EXPECT_EQ(cvt(VertexHandle(index)).is_valid(), index != -1);
    }
}

TEST(Faces, TriangleKeepsOrderAndHasNoHandleUntilSet)
{
    // The indices are neither ascending nor descending, so sorting or reversing them would show
    // up.
    FaceT<VertexHandle> face(VertexHandle(7), VertexHandle(3), VertexHandle(5));
    ASSERT_EQ(face.vertexCount(), 3);
    EXPECT_EQ(face.v(0).idx(), 7);
    EXPECT_EQ(face.v(1).idx(), 3);
    EXPECT_EQ(face.v(2).idx(), 5);
    // Giving the vertices does not give the face an identity; that comes from setHandle() alone.
    EXPECT_FALSE(face.handle().isValid());
    face.setHandle(FaceHandle(2));
    EXPECT_EQ(face.handle().idx(), 2);

    const FaceT<VertexHandle> empty;
    EXPECT_EQ(empty.vertexCount(), 0);
    EXPECT_FALSE(empty.handle().isValid());
}

TEST(Faces, CopiesOwnTheirVertexList)
{
    const std::vector<VertexDynHandle> ids
        = {VertexDynHandle(10), VertexDynHandle(11), VertexDynHandle(12), VertexDynHandle(13)};
    // Built from a list, a face can have any number of corners, here four. Its own handle is a
    // FaceHandle even when the vertices use dynamic ids.
    FaceT<VertexDynHandle> original(ids);
    original.setHandle(FaceHandle(4));
    ASSERT_EQ(original.vertexCount(), 4);
    EXPECT_EQ(original.v(3).idx(), 13);

    FaceT<VertexDynHandle> copy = original;
    // Changing the copy must leave the original at 10, which fails if the two share one vertex
    // list.
    copy.setVertex(0, VertexDynHandle(99));
    EXPECT_EQ(original.v(0).idx(), 10);
    EXPECT_EQ(copy.v(0).idx(), 99);
    EXPECT_EQ(copy.handle().idx(), 4);

    FaceT<VertexDynHandle> assigned;
    // Assigning over an empty face takes over the count, the vertices and the handle.
    assigned = copy;
    EXPECT_EQ(assigned.vertexCount(), 4);
    EXPECT_EQ(assigned.v(0).idx(), 99);
    EXPECT_EQ(assigned.handle().idx(), 4);
}

TEST(Edges, EndsInGivenOrder)
{
    const Edge none;
    EXPECT_FALSE(none.v1().isValid());
    EXPECT_FALSE(none.v2().isValid());
    // The larger index comes first and stays there: the ends are not sorted, so two edges with
    // swapped ends differ in v1() and v2().
    const Edge edge(VertexHandle(8), VertexHandle(2));
    EXPECT_EQ(edge.v1().idx(), 8);
    EXPECT_EQ(edge.v2().idx(), 2);
}

TEST(Range, BoundsKeptAsGiven)
{
    const RangeT<double> forward(1.0, 3.5);
    EXPECT_TRUE(forward.validate());
    EXPECT_DOUBLE_EQ(forward.length(), 2.5);
    // Equal bounds count as a valid range, of length zero.
    EXPECT_TRUE(RangeT<double>(2.0, 2.0).validate());

    // Reversed bounds are neither swapped nor rejected on construction. validate() reports them,
    // and length() is upper minus lower, 1 - 3 = -2.
    const RangeT<double> backward(3.0, 1.0);
    EXPECT_DOUBLE_EQ(backward.lbound(), 3.0);
    EXPECT_DOUBLE_EQ(backward.ubound(), 1.0);
    EXPECT_FALSE(backward.validate());
    EXPECT_DOUBLE_EQ(backward.length(), -2.0);

    // Each comparison with NaN is false, so validate() has to require lower <= upper; a test for
    // "not lower > upper" would accept NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(RangeT<double>(nan, 1.0).validate());
    EXPECT_FALSE(RangeT<double>(0.0, nan).validate());
}

TEST(InitializedBool, ElementsAddedAfterThePropertyReadFalse)
{
    EXPECT_FALSE(InitializedBool().value);

    OpenMesh::PolyMesh_ArrayKernelT<> mesh;
    OpenMesh::EPropHandleT<InitializedBool> sharpness;
    // Added while the mesh has no edges, so each edge's value is made later, when add_face()
    // creates the three edges, and nothing here assigns it.
    mesh.add_property(sharpness, "edge_sharpness");
    const auto a = mesh.add_vertex({0, 0, 0});
    const auto b = mesh.add_vertex({1, 0, 0});
    const auto c = mesh.add_vertex({0, 1, 0});
    mesh.add_face(a, b, c);
    ASSERT_EQ(mesh.n_edges(), 3u);
    for (const auto edge : mesh.edges())
        EXPECT_FALSE(mesh.property(sharpness, edge).value);
}

TEST(Exception, WhatHasPositionLineThenDescription)
{
    const Exception e("convention failed", "remesh", "FacetryRemesh.cpp", 120);
    EXPECT_STREQ(e.what(), "FacetryRemesh.cpp: 120: remesh\nconvention failed");
    // Compares pointers, not text: repeated calls return the same buffer, so the message is kept
    // in the object rather than built anew for each call.
    EXPECT_EQ(e.what(), e.what());
    EXPECT_EQ(e.description(), "convention failed");
    EXPECT_EQ(e.funcName(), "remesh");
    EXPECT_EQ(e.fileName(), "FacetryRemesh.cpp");
    EXPECT_EQ(e.line(), 120);

    // The line number is printed as given, even if negative, and an empty file name still leaves
    // its colon.
    EXPECT_STREQ(Exception("d", "f", "x.cpp", -3).what(), "x.cpp: -3: f\nd");
    EXPECT_STREQ(Exception("d", "f", "", 9).what(), ": 9: f\nd");
    // Without a file and line: the line reads 0.
    EXPECT_STREQ(Exception("bad input", "load").what(), ": 0: load\nbad input");
}

TEST(Exception, CopyOutlivesSource)
{
    // Held on the heap so that it can be destroyed before the copies are read; a copy that pointed
    // into the source's text would then dangle.
    std::unique_ptr<Exception> source(new Exception("oops", "fn", "file.cpp", 7));
    const Exception copy(*source);
    Exception assigned("other", "g");
    assigned = *source;
    source.reset();
    EXPECT_STREQ(copy.what(), "file.cpp: 7: fn\noops");
    EXPECT_STREQ(assigned.what(), "file.cpp: 7: fn\noops");
    EXPECT_EQ(assigned.line(), 7);

    try {
        throw Exception("convention failed", "remesh", "a.cpp", 1);
    } catch (const std::exception &caught) {
        // Caught through the base class, so this needs public inheritance from std::exception and
        // an overridden what().
        EXPECT_STREQ(caught.what(), "a.cpp: 1: remesh\nconvention failed");
    }
}
