// Exact limit-surface evaluation: the eigenstructure table (data file and built-in table), the
// parameters of the eigenbasis evaluation, the patch walk, the parameters of a point over a face,
// the mesh tests, and the rebuilt mesh against closed forms of the limit surface.

#include "FacetryLimitSurfaceEvaluator.h"

#include "FacetryCCMeshSubdivider.h"
#include "FacetryEigenData.h"
#include "FacetryLimitSurfaceEvaluatorImpl.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <ltu_statusobserver.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace Facetry {

// Gives the tests the evaluator's nested Impl, so that table loading, the patch walk and the basis
// evaluation can be called directly and not just through evaluate.
struct LimitSurfaceEvaluatorTestAccess
{
    using Impl = LimitSurfaceEvaluator::Impl;
};

} // namespace Facetry

using namespace Facetry;

namespace {

using Impl = LimitSurfaceEvaluatorTestAccess::Impl;

// A relative name, resolved against the current folder. The fixture moves that folder to an empty
// temporary one, so each test decides which table, if any, a new Impl finds.
const char *const dataFileName = "ccdata50NT.dat";

// Turns each observer call into a string, in order of arrival, so a whole run can be compared with
// one expected list. Numbers pass through std::to_string and keep six decimals: 7 / 17 becomes
// 0.411765. It never asks for cancellation.
class Recorder : public VAZevir::StatusObserver
{
public:
    void started() override { calls.push_back("started"); }
    void statusChanged(const QString &text) override
    {
        calls.push_back("status " + text.toStdString());
    }
    void operationStarted(double share) override
    {
        calls.push_back("operation " + std::to_string(share));
    }
    void completePercentChanged(double current, double total) override
    {
        calls.push_back("progress " + std::to_string(current) + " " + std::to_string(total));
    }
    void completed() override { calls.push_back("completed"); }
    bool cancelationRequested() override { return false; }

    std::vector<std::string> calls;
};

// Every test runs in an empty temporary current folder, the old one restored afterwards.
class LimitSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_oldCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    }
    // The old folder is restored here, before the QTemporaryDir member is destroyed, because some
    // platforms refuse to delete a folder that is still the current one.
    void TearDown() override { QDir::setCurrent(m_oldCurrent); }

    // Puts the generated table file into the current folder.
    static bool copyDataFile()
    {
#ifdef FACETRY_EIGENDATA_FILE
        // QFile::copy does not overwrite, so this returns false if a table is already in the
        // folder.
        return QFile::copy(QStringLiteral(FACETRY_EIGENDATA_FILE), dataFileName);
#else
        return false;
#endif
    }

private:
    QTemporaryDir m_folder;
    QString m_oldCurrent;
};

// The reference points into the mesh and is valid only while the mesh lives. The torus test keeps
// using it after evaluate, so it relies on the rebuild happening inside the same kernel object.
MeshKernel &kernelOf(const SharedPointer<Mesh> &mesh)
{
    return mesh->getMeshData().data();
}

// A torus of n x n quads; the first `triangleFirst` turns the quad (0, 0) into two triangles
// added before everything else.
SharedPointer<Mesh> torus(int n, bool triangleFirst = false)
{
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // The offset of 0.3 and the term 0.1 * i below break the symmetry of the torus, so
            // that a swapped or rotated control net gives different points.
            const double a = 2.0 * M_PI * i / n;
            const double b = 2.0 * M_PI * j / n + 0.3;
            const double r = 3.0 + std::cos(b);
            points.push_back(
                Vec3(float(r * std::cos(a)), float(r * std::sin(a)), float(std::sin(b) + 0.1 * i)));
        }
    }
    // Vertex index i * n + j with both numbers wrapped. For n = 4, id(4, 1) is 1 and id(3, 4) is
    // 12, which closes the torus in both directions.
    auto id = [n](int i, int j) { return ((i + n) % n) * n + (j + n) % n; };
    std::vector<std::vector<int>> faces;
    if (triangleFirst) {
        // The two triangles become faces 0 and 1. For n = 4 the mesh then has 2 + 15 = 17 faces,
        // the number that the expected progress values divide by.
        faces.push_back({id(0, 0), id(1, 0), id(1, 1)});
        faces.push_back({id(0, 0), id(1, 1), id(0, 1)});
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (triangleFirst && i == 0 && j == 0)
                continue;
            faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    }
    return meshOf(points, faces, everyFaceTaken);
}

// An open grid of n x n unit quads in the plane z = 0.
SharedPointer<Mesh> grid(int n)
{
    // Tests address the faces by row * n + column: in grid(5) face 12 is the middle one, and faces
    // 0 to 4 lie along a border.
    return gridMeshOf(n, n, nullptr, everyFaceTaken);
}

// A prism over a regular polygon of `sides` corners, every side a quad.
SharedPointer<Mesh> prism(int sides)
{
    std::vector<Vec3> points;
    for (int z = 0; z < 2; ++z) {
        for (int i = 0; i < sides; ++i) {
            const double a = 2.0 * M_PI * i / sides;
            points.push_back(Vec3(float(std::cos(a)), float(std::sin(a)), float(z)));
        }
    }
    std::vector<std::vector<int>> faces;
    std::vector<int> bottom;
    std::vector<int> top;
    for (int i = 0; i < sides; ++i) {
        // The bottom is listed backwards so that it faces outwards and meets the sides correctly.
        // With five sides it runs 4, 3, 2, 1, 0 and uses the edge from 1 to 0, while the first
        // side uses it from 0 to 1; a halfedge mesh needs these opposite directions.
        bottom.push_back(sides - 1 - i);
        top.push_back(sides + i);
        const int next = (i + 1) % sides;
        faces.push_back({i, next, sides + next, sides + i});
    }
    faces.push_back(bottom);
    faces.push_back(top);
    return meshOf(points, faces, everyFaceTaken);
}

const std::vector<Vec3> cubePoints
    = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// The order matters to CompatibilityTests, which drops the last entry as the top (z = 1) and the
// entry at index 1 as the side y = 0.
const std::vector<std::vector<int>> cubeSides
    = {{0, 3, 2, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}};

// Works in place: the pointer is passed by value, but the caller's mesh is the one subdivided.
// CompatibilityTests ignores the return value and relies on that.
SharedPointer<Mesh> subdivided(SharedPointer<Mesh> mesh, unsigned int levels)
{
    CCMeshSubdivider subdivider;
    subdivider.subdivide(mesh, levels, nullptr);
    return mesh;
}

// The limit position of every vertex of a closed quad mesh, from its one-ring:
// (n^2 P + 4 sum E + sum F) / (n (n + 5)), E the edge neighbours, F the face-diagonal corners.
std::vector<Vec3> vertexLimits(const SharedPointer<Mesh> &mesh)
{
    MeshKernel &kernel = kernelOf(mesh);
    std::vector<Vec3> limits;
    for (OpenMesh::VertexHandle vertex : kernel.vertices()) {
        const float n = float(kernel.valence(vertex));
        Vec3 sum = cvt(kernel.point(vertex)) * (n * n);
        // Each outgoing halfedge supplies one edge neighbour, and the halfedge after it ends at
        // the opposite corner of the same quad. At a border, or in a face that is not a quad, the
        // second vertex would not be a diagonal corner.
        for (OpenMesh::HalfedgeHandle h : kernel.voh_range(vertex)) {
            sum += cvt(kernel.point(kernel.to_vertex_handle(h))) * 4.0f;
            sum += cvt(kernel.point(kernel.to_vertex_handle(kernel.next_halfedge_handle(h))));
        }
        // The weights n^2 + 4n + n add up to n (n + 5), for n = 3 to 9 + 12 + 3 = 24, so the
        // result is an affine mean and moves along with the mesh.
        limits.push_back(sum / (n * (n + 5.0f)));
    }
    return limits;
}

// A vertex whose distance is not a number leaves best unchanged, since std::min then keeps its
// first argument. Such vertices must be caught by expectSoundVertices. A mesh without vertices
// gives the largest float.
float nearestDistance(const SharedPointer<Mesh> &mesh, const Vec3 &p)
{
    MeshKernel &kernel = kernelOf(mesh);
    float best = std::numeric_limits<float>::max();
    for (OpenMesh::VertexHandle vertex : kernel.vertices())
        best = std::min(best, (cvt(kernel.point(vertex)) - p).length());
    return best;
}

int boundaryLoops(const SharedPointer<Mesh> &mesh)
{
    MeshKernel &kernel = kernelOf(mesh);
    std::vector<bool> seen(kernel.n_halfedges(), false);
    int loops = 0;
    for (OpenMesh::HalfedgeHandle h : kernel.halfedges()) {
        if (!kernel.is_boundary(h) || seen[size_t(h.idx())])
            continue;
        ++loops;
        // Following next from a border halfedge leads round its whole loop back to h, which is
        // marked by then and ends the walk. Later halfedges of the same loop are skipped by the
        // test above, so a loop counts once.
        for (OpenMesh::HalfedgeHandle g = h; !seen[size_t(g.idx())];
             g = kernel.next_halfedge_handle(g))
            seen[size_t(g.idx())] = true;
    }
    return loops;
}

void expectSoundVertices(const SharedPointer<Mesh> &mesh)
{
    MeshKernel &kernel = kernelOf(mesh);
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    // The tangent property must exist already, so this helper suits a mesh only after evaluate. A
    // failed assertion leaves just this helper; the calling test goes on.
    ASSERT_TRUE(kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents));
    for (OpenMesh::VertexHandle vertex : kernel.vertices()) {
        const OpenMesh::Vec3f p = kernel.point(vertex);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        EXPECT_NEAR(kernel.normal(vertex).length(), 1.0f, 1e-4f) << vertex.idx();
    }
}

// --- the table file

// Writes a table file: the count, then `records` records of valences 3, 4, ... whose values are
// the valence (eigenvalues) and its negative (everything else), then `extra` more bytes.
void writeTable(std::int32_t count, int records, std::size_t cutBytes = 0, std::size_t extra = 0)
{
    std::vector<char> bytes(reinterpret_cast<char *>(&count), reinterpret_cast<char *>(&count) + 4);
    for (int valence = 3; valence < 3 + records; ++valence) {
        // A record for valence n has k = 2n + 8 eigenvalues, k * k inverse eigenvector entries and
        // three blocks of 16 * k spline coefficients, together k * (k + 49) doubles. Valence 3
        // gives k = 14 and 14 * 63 = 882 doubles.
        const std::size_t k = 2 * std::size_t(valence) + 8;
        for (std::size_t i = 0; i < k * (k + 49); ++i) {
            const double value = i < k ? double(valence) : -double(valence);
            const char *raw = reinterpret_cast<const char *>(&value);
            bytes.insert(bytes.end(), raw, raw + sizeof(double));
        }
    }
    // Shortening drops bytes from the end, while growing appends zero bytes. With no records, a
    // cut of 2 leaves half of the count itself.
    bytes.resize(bytes.size() - cutBytes + extra, '\0');
    std::ofstream file(dataFileName, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

// The count in the file is the highest valence, not the number of records: 50 announces the 48
// records for valences 3 to 50. Table index i therefore belongs to valence i + 3.
TEST_F(LimitSurfaceTest, TableFileIsReadOnlyWhenCompleteAndSound)
{
    EigenStructureTable table;
    EXPECT_FALSE(Impl::loadEigenValuesFromFile(dataFileName, table));
    EXPECT_TRUE(table.empty());

    writeTable(50, 48);
    ASSERT_TRUE(Impl::loadEigenValuesFromFile(dataFileName, table));
    ASSERT_EQ(table.size(), 48u);
    // For valence 3, k is 14, so the blocks hold 14, 14 * 14 = 196 and 16 * 14 = 224 values. For
    // valence 50, k is 108.
    EXPECT_EQ(table[0].eigenValues.size(), 14u);
    EXPECT_EQ(table[0].inverseEigenVectors.size(), 196u);
    for (const std::vector<double> &coefficients : table[0].splineCoefficients)
        EXPECT_EQ(coefficients.size(), 224u);
    EXPECT_EQ(table[47].eigenValues.size(), 108u);
    EXPECT_EQ(table[47].eigenValues[107], 50.0);
    EXPECT_EQ(table[47].splineCoefficients[2].back(), -50.0);
    // 4 bytes for the count plus 358,928 doubles over the 48 records.
    EXPECT_EQ(QFileInfo(dataFileName).size(), 2871428);

    struct Case
    {
        const char *name;
        std::int32_t count;
        int records;
        std::size_t cutBytes;
        std::size_t extra;
        std::size_t expected;
    };
    // A file shorter than its count announces yields no table at all, not the records that were
    // complete; surplus bytes at the end are ignored. The table object is reused from case to
    // case, so the expected size of 0 also shows that a failed load empties what an earlier one
    // left.
    const Case cases[] = {
        {"cut inside valence 20", 50, 18, 8, 0, 0},
        {"extra bytes", 4, 2, 0, 100, 2},
        {"count 2", 2, 0, 0, 16, 0},
        {"negative count", -1, 0, 0, 16, 0},
        {"huge count", std::numeric_limits<std::int32_t>::max(), 1, 0, 0, 0},
        {"count only", 3, 0, 0, 0, 0},
        {"short count", 3, 0, 2, 0, 0},
    };
    for (const Case &c : cases) {
        writeTable(c.count, c.records, c.cutBytes, c.extra);
        EXPECT_EQ(Impl::loadEigenValuesFromFile(dataFileName, table), c.expected > 0) << c.name;
        EXPECT_EQ(table.size(), c.expected) << c.name;
    }

    // A value that is not finite spoils the table.
    writeTable(3, 1);
    {
        std::fstream file(dataFileName, std::ios::binary | std::ios::in | std::ios::out);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Skips the count and 20 doubles, which lands behind the 14 eigenvalues of valence 3. The
        // loader has to look at more than the eigenvalues to notice it.
        file.seekp(4 + 8 * 20);
        file.write(reinterpret_cast<const char *>(&nan), sizeof(nan));
    }
    EXPECT_FALSE(Impl::loadEigenValuesFromFile(dataFileName, table));
    EXPECT_TRUE(table.empty());

    // A folder of that name is no table.
    ASSERT_TRUE(QFile::remove(dataFileName));
    // The file had to be removed first, as mkdir fails while the name is taken.
    ASSERT_TRUE(QDir().mkdir(dataFileName));
    EXPECT_FALSE(Impl::loadEigenValuesFromFile(dataFileName, table));
}

TEST_F(LimitSurfaceTest, WorkingStateUsesTheFileAndOtherwiseTheBuiltInTable)
{
    SharedPointer<Mesh> mesh = grid(1);
    EigenStructureTable builtIn;
    Impl::loadBuiltInEigenValues(builtIn);
    ASSERT_EQ(builtIn.size(), 48u);
    EXPECT_EQ(builtIn[47].inverseEigenVectors.size(), 108u * 108u);
    // The built-in table is transposed into the file's layout, entry for entry.
    const double *record = eigenData + eigenDataRecordOffset(5);
    // Valence 5 has index 2 and k = 2 * 5 + 8. The built-in record stores row 3, column 7 at 3 * k
    // + 7, the loaded table at 3 + k * 7. The spline blocks change likewise: coefficient 9 of
    // function 4 moves from 16 * 4 + 9 to 4 + k * 9, the stride-k layout that Spline::eval reads.
    const std::size_t k = 18;
    EXPECT_EQ(builtIn[2].inverseEigenVectors[3 + k * 7], record[k + 3 * k + 7]);
    EXPECT_EQ(builtIn[2].splineCoefficients[1][4 + k * 9], record[k + k * k + 16 * k + 16 * 4 + 9]);

    EXPECT_EQ(Impl(mesh).eigenStructures.size(), 48u);
    writeTable(4, 2);
    {
        // The value 4.0 is the marker that writeTable stores for valence 4, so it can only come
        // from the file.
        Impl impl(mesh);
        ASSERT_EQ(impl.eigenStructures.size(), 2u);
        EXPECT_EQ(impl.eigenStructures[1].eigenValues[0], 4.0);
    }
    // The file is read anew by every working state: a cut file falls back to the built-in table.
    writeTable(4, 2, 1);
    {
        Impl impl(mesh);
        ASSERT_EQ(impl.eigenStructures.size(), 48u);
        EXPECT_EQ(impl.eigenStructures[1].eigenValues, builtIn[1].eigenValues);
    }
}

// --- evaluation parameters and patches

TEST(LimitSurfaceParametersTest, LevelSubPatchAndLocalParameters)
{
    struct Case
    {
        float u, v;
        int level, subPatch;
        float localU, localV;
    };
    // The level counts halvings towards the corner (0, 0). For (0.3, 0.3) one doubling gives (0.6,
    // 0.6), hence level 2; both exceed a half, hence sub-patch 1 with 2 * 0.6 - 1 = 0.2. Sub-patch
    // 0 has only u in the upper half, sub-patch 2 only v. Zero has no logarithm, and its row
    // matches a value of 0.00001: times 2^16 that is 0.65536, which gives 0.31072 at level 17.
    const Case cases[] = {
        {1.0f, 1.0f, 1, 1, 1.0f, 1.0f},
        {0.75f, 0.25f, 1, 0, 0.5f, 0.5f},
        {0.25f, 0.75f, 1, 2, 0.5f, 0.5f},
        {0.3f, 0.3f, 2, 1, 0.2f, 0.2f},
        {0.5f, 0.5f, 2, 1, 1.0f, 1.0f},
        {0.0f, 0.0f, 17, 1, 0.31072f, 0.31072f},
    };
    for (const Case &c : cases) {
        const Impl::PatchParameters p = Impl::patchParameters(c.u, c.v);
        EXPECT_EQ(p.level, c.level) << c.u << " " << c.v;
        EXPECT_EQ(p.subPatch, c.subPatch) << c.u << " " << c.v;
        EXPECT_NEAR(p.u, c.localU, 1e-4f) << c.u << " " << c.v;
        EXPECT_NEAR(p.v, c.localV, 1e-4f) << c.u << " " << c.v;
    }
    // A negative exponent gives 1 here, where plain pow would give 0.5.
    EXPECT_EQ(Impl::powChecked(2.0f, -1.0f), 1.0f);
    EXPECT_EQ(Impl::powChecked(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(Impl::powChecked(0.5f, 2.0f), 0.25f);
    EXPECT_NEAR(Impl::log2r(8.0f), 3.0f, 1e-6f);
}

TEST(LimitSurfaceParametersTest, PatchOfOnesIsOneWithZeroDerivatives)
{
    // Two interleaved patches (stride 2): the one at offset 1 is all ones.
    std::vector<double> coefficients(32, 0.0);
    // The cubic B-spline basis sums to one at any parameter, so equal coefficients give a constant
    // surface. Patch 0 stays zero, which exposes a mix-up of stride and offset.
    for (std::size_t q = 0; q < 16; ++q)
        coefficients[1 + 2 * q] = 1.0;
    for (float u : {0.0f, 0.3f, 1.0f}) {
        for (float v : {0.0f, 0.7f, 1.0f}) {
            EXPECT_NEAR(Spline::eval(coefficients.data(), 2, 1, u, v), 1.0f, 1e-6f);
            EXPECT_NEAR(Spline::eval_du(coefficients.data(), 2, 1, u, v), 0.0f, 1e-6f);
            EXPECT_NEAR(Spline::eval_dv(coefficients.data(), 2, 1, u, v), 0.0f, 1e-6f);
            EXPECT_NEAR(Spline::eval(coefficients.data(), 2, 0, u, v), 0.0f, 1e-6f);
        }
    }
    // Coefficient 1 at u-index 3, v-index 0 only (position 4c + r = 3): B3(u) B0(v), with
    // B3(u) = u^3 / 6, B3'(u) = u^2 / 2 and B0(v) = (1 - v)^3 / 6.
    std::vector<double> single(16, 0.0);
    // With a single coefficient and u different from v, exchanging the two directions changes the
    // result.
    single[3] = 1.0;
    EXPECT_NEAR(Spline::eval(single.data(), 1, 0, 0.5f, 0.25f),
        (0.125f / 6.0f) * (0.421875f / 6.0f), 1e-7f);
    EXPECT_NEAR(
        Spline::eval_du(single.data(), 1, 0, 0.5f, 0.25f), 0.125f * (0.421875f / 6.0f), 1e-7f);
    // B0'(v) = -(1 - v)^2 / 2, at v = 0.25 equal to -0.28125.
    EXPECT_NEAR(
        Spline::eval_dv(single.data(), 1, 0, 0.5f, 0.25f), (0.125f / 6.0f) * (-0.28125f), 1e-7f);
}

// --- the patch walk and the mesh tests

TEST_F(LimitSurfaceTest, RegularPatchWalkFollowsTheLattice)
{
    // In a 5 x 5 grid the middle face's corners are interior and surrounded by quads.
    SharedPointer<Mesh> mesh = grid(5);
    Impl impl(mesh);
    // Steps along u and v from controls[0]. The first nine entries are that corner and the ring
    // around it, the last seven the far row and column of the 4 x 4 net. The face's own corners
    // are entries 0, 5, 4 and 3. The evaluation addresses controls by position, so this order is
    // part of the contract.
    const int lattice[16][2] = {{0, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1},
        {-1, -1}, {2, 2}, {2, 1}, {2, 0}, {2, -1}, {1, 2}, {0, 2}, {-1, 2}};
    for (int face : {12, 6, 18}) {
        std::vector<OpenMesh::VertexHandle> controls;
        OpenMesh::HalfedgeHandle start;
        unsigned int valence = 0;
        bool boundary = true;
        ASSERT_TRUE(
            impl.findNeibhors(OpenMesh::FaceHandle(face), controls, start, valence, boundary));
        EXPECT_FALSE(boundary);
        ASSERT_EQ(valence, 4u);
        ASSERT_EQ(controls.size(), 16u);
        MeshKernel &kernel = kernelOf(mesh);
        const OpenMesh::Vec3f origin = kernel.point(controls[0]);
        // The axes are taken from the walk's own result, so the test holds whichever corner the
        // walk starts from. Coordinates are small whole numbers, which makes the exact comparison
        // below valid.
        const OpenMesh::Vec3f du = kernel.point(kernel.to_vertex_handle(start)) - origin;
        const OpenMesh::Vec3f dv = kernel.point(controls[3]) - origin;
        for (int i = 0; i < 16; ++i) {
            const OpenMesh::Vec3f expected
                = origin + du * float(lattice[i][0]) + dv * float(lattice[i][1]);
            EXPECT_EQ(kernel.point(controls[i]), expected) << face << " " << i;
        }
    }
    // A face with a boundary corner or edge is not gathered.
    for (int face : {0, 1, 5}) {
        std::vector<OpenMesh::VertexHandle> controls;
        OpenMesh::HalfedgeHandle start;
        unsigned int valence = 0;
        bool boundary = false;
        EXPECT_FALSE(
            impl.findNeibhors(OpenMesh::FaceHandle(face), controls, start, valence, boundary));
        EXPECT_TRUE(boundary);
    }
}

TEST_F(LimitSurfaceTest, CompatibilityTests)
{
    LimitSurfaceEvaluator evaluator;
    SharedPointer<Mesh> cube = meshOf(cubePoints, cubeSides, everyFaceTaken);
    // Although a cube consists of quads, both tests refuse it: each face has four corners of
    // valence 3. One subdivision leaves each of the 24 faces a single such corner, and both tests
    // accept the mesh.
    EXPECT_FALSE(evaluator.isMeshCCCompatible(cube));
    EXPECT_FALSE(evaluator.isQuadrilateralMesh(cube));
    subdivided(cube, 1);
    EXPECT_TRUE(evaluator.isMeshCCCompatible(cube));
    EXPECT_TRUE(evaluator.isQuadrilateralMesh(cube));

    // A box without its top and one side: the bottom has two interior corners of valence 3.
    std::vector<std::vector<int>> openSides(cubeSides.begin(), cubeSides.end() - 1);
    // With the side y = 0 gone as well, vertices 2 and 3 are the interior ones. Two such corners
    // in a face still pass isQuadrilateralMesh but not isMeshCCCompatible.
    openSides.erase(openSides.begin() + 1);
    SharedPointer<Mesh> twoInterior = meshOf(cubePoints, openSides, everyFaceTaken);
    EXPECT_TRUE(evaluator.isQuadrilateralMesh(twoInterior));
    EXPECT_FALSE(evaluator.isMeshCCCompatible(twoInterior));
    // Without its top only: all four bottom corners are interior of valence 3.
    SharedPointer<Mesh> fourInterior = meshOf(cubePoints,
        std::vector<std::vector<int>>(cubeSides.begin(), cubeSides.end() - 1), everyFaceTaken);
    EXPECT_FALSE(evaluator.isQuadrilateralMesh(fourInterior));
    EXPECT_FALSE(evaluator.isMeshCCCompatible(fourInterior));

    SharedPointer<Mesh> empty(new Mesh);
    EXPECT_TRUE(evaluator.isMeshCCCompatible(empty));
    EXPECT_TRUE(evaluator.isQuadrilateralMesh(empty));
    EXPECT_FALSE(evaluator.isQuadrilateralMesh(torus(4, true)));
}

// --- parameters of a point

TEST_F(LimitSurfaceTest, PointParametersOverAFace)
{
    SharedPointer<Mesh> square
        = meshOf({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3}}, everyFaceTaken);
    Impl impl(square);
    MeshKernel &kernel = kernelOf(square);
    const OpenMesh::FaceHandle face(0);
    OpenMesh::HalfedgeHandle start = kernel.halfedge_handle(face);
    // The start halfedge fixes the parameters: u runs along it and v along the edge from its
    // origin to the last corner. The halfedge stored in the face may begin at any corner, so the
    // loop turns until it leaves vertex 0.
    while (kernel.from_vertex_handle(start).idx() != 0)
        start = kernel.next_halfedge_handle(start);
    struct Case
    {
        Vec3 point;
        float u, v;
    };
    // The sixth point lies 3 above the square and gets the parameters of its foot point, 0.5 / 2
    // and 1.5 / 2. The last lies outside and is clamped to the nearest ends of the range.
    const Case cases[] = {
        {{0, 0, 0}, 0, 0},
        {{2, 0, 0}, 1, 0},
        {{2, 2, 0}, 1, 1},
        {{0, 2, 0}, 0, 1},
        {{1, 1, 0}, 0.5f, 0.5f},
        {{0.5f, 1.5f, 3}, 0.25f, 0.75f},
        {{-1, 5, 0}, 0, 1},
    };
    for (const Case &c : cases) {
        float u = -1.0f;
        float v = -1.0f;
        ASSERT_TRUE(impl.xyz2uv(face, start, c.point, u, v)) << c.point.x() << " " << c.point.y();
        EXPECT_NEAR(u, c.u, 1e-5f) << c.point.x() << " " << c.point.y();
        EXPECT_NEAR(v, c.v, 1e-5f) << c.point.x() << " " << c.point.y();
    }

    // A point on the bilinear patch of a warped quad gets its own parameters back.
    SharedPointer<Mesh> warped = meshOf(
        {{0, 0, 0}, {3, 0, 0.5f}, {2.5f, 2, 0}, {0, 1.5f, 0.5f}}, {{0, 1, 2, 3}}, everyFaceTaken);
    Impl warpedImpl(warped);
    MeshKernel &warpedKernel = kernelOf(warped);
    OpenMesh::HalfedgeHandle warpedStart = warpedKernel.halfedge_handle(face);
    while (warpedKernel.from_vertex_handle(warpedStart).idx() != 0)
        warpedStart = warpedKernel.next_halfedge_handle(warpedStart);
    const Vec3 a(0, 0, 0), b(3, 0, 0.5f), c(2.5f, 2, 0), d(0, 1.5f, 0.5f);
    for (float pu : {0.2f, 0.6f}) {
        for (float pv : {0.3f, 0.9f}) {
            // The bilinear combination of the corners, with pu from a to b and pv from a to d,
            // matching the direction of warpedStart.
            const Vec3 p = a * ((1 - pu) * (1 - pv)) + b * (pu * (1 - pv)) + c * (pu * pv)
                + d * ((1 - pu) * pv);
            float u = -1.0f;
            float v = -1.0f;
            ASSERT_TRUE(warpedImpl.xyz2uv(face, warpedStart, p, u, v));
            // The frame is the plane of P00, P10, P01: the warp moves the answer a little.
            EXPECT_NEAR(u, pu, 0.05f);
            EXPECT_NEAR(v, pv, 0.05f);
        }
    }

    // Degenerate faces: all corners at one point, collinear corners.
    for (const std::vector<Vec3> &corners :
        {std::vector<Vec3> {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
            std::vector<Vec3> {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}) {
        SharedPointer<Mesh> degenerate = meshOf(corners, {{0, 1, 2, 3}}, everyFaceTaken);
        Impl degenerateImpl(degenerate);
        float u = 7.0f;
        float v = 7.0f;
        // On failure the outputs must keep the values they came with, so a caller can tell nothing
        // from them and has to check the result.
        EXPECT_FALSE(degenerateImpl.xyz2uv(
            face, kernelOf(degenerate).halfedge_handle(face), Vec3(0.5f, 0.5f, 0), u, v));
        EXPECT_EQ(u, 7.0f);
        EXPECT_EQ(v, 7.0f);
    }
}

TEST_F(LimitSurfaceTest, PointEvaluationNeedsAGatheredFace)
{
    LimitSurfaceEvaluator evaluator;
    SharedPointer<Mesh> mesh = grid(5);
    const Vec3 untouched(9, 9, 9);
    // A value that no evaluation on this grid yields, so a refused call that still writes to its
    // outputs is noticed.
    Vec3 limit = untouched, normal = untouched, tangent = untouched;
    // A border face, a deleted and a missing face.
    EXPECT_FALSE(evaluator.evaluateAtPoint(
        mesh, FaceHandle(0), Vec3(0.5f, 0.5f, 0), limit, normal, tangent));
    EXPECT_FALSE(evaluator.evaluateAtPoint(
        mesh, FaceHandle(99), Vec3(0.5f, 0.5f, 0), limit, normal, tangent));
    EXPECT_EQ(limit, untouched);
    EXPECT_EQ(normal, untouched);
    EXPECT_EQ(tangent, untouched);

    // On a flat grid the limit surface is the plane itself.
    ASSERT_TRUE(evaluator.evaluateAtPoint(
        mesh, FaceHandle(12), Vec3(2.5f, 2.25f, 1), limit, normal, tangent));
    // The query point was 1 above the plane, and the result lies in it. The sign of the normal is
    // left open by this check.
    EXPECT_NEAR(limit.x(), 2.5f, 1e-4f);
    EXPECT_NEAR(limit.y(), 2.25f, 1e-4f);
    EXPECT_NEAR(limit.z(), 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(normal.z()), 1.0f, 1e-5f);
    EXPECT_NEAR(tangent.length(), 1.0f, 1e-5f);
}

// --- the rebuilt mesh

// Runs the whole-mesh cases with the data file and with the built-in table.
class LimitSurfaceTableTest : public LimitSurfaceTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it switches to the temporary folder; copied earlier,
        // the table would land in the old current folder.
        LimitSurfaceTest::SetUp();
        if (GetParam()) {
#ifndef FACETRY_EIGENDATA_FILE
            // Without this skip the File variant would quietly fall back to the built-in table and
            // pass without having read a file.
            GTEST_SKIP() << "no generated table file";
#endif
            ASSERT_TRUE(copyDataFile());
        }
    }
};

INSTANTIATE_TEST_SUITE_P(FileAndBuiltIn, LimitSurfaceTableTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "File" : "BuiltIn"; });

TEST_P(LimitSurfaceTableTest, TorusBecomesAClosedGridOnTheBicubicSurface)
{
    SharedPointer<Mesh> mesh = torus(4);
    MeshKernel &kernel = kernelOf(mesh);
    // The bicubic B-spline patch of every face, from its 4 x 4 control net on the torus lattice.
    std::vector<Vec3> expected;
    auto basis = [](float t, float *b) {
        b[0] = (1 - t) * (1 - t) * (1 - t) / 6;
        b[1] = (3 * t * t * t - 6 * t * t + 4) / 6;
        b[2] = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6;
        b[3] = t * t * t / 6;
    };
    // These points are computed before evaluate runs, since it replaces the vertices that serve as
    // control points here.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int a = 0; a <= 3; ++a) {
                for (int b = 0; b <= 3; ++b) {
                    float bu[4], bv[4];
                    basis(a / 3.0f, bu);
                    basis(b / 3.0f, bv);
                    Vec3 p(0, 0, 0);
                    for (int r = 0; r < 4; ++r) {
                        for (int c = 0; c < 4; ++c) {
                            // Adding 3 modulo 4 is a step back by one, so r and c run from -1 to 2
                            // around face (i, j), and values 1 and 2 are its own corners. For i =
                            // 0 and r = 0 the row is 3.
                            const int vertex = ((i + r + 3) % 4) * 4 + (j + c + 3) % 4;
                            p += cvt(kernel.point(OpenMesh::VertexHandle(vertex)))
                                * (bu[r] * bv[c]);
                        }
                    }
                    expected.push_back(p);
                }
            }
        }
    }

    LimitSurfaceEvaluator().evaluate(mesh, 3, nullptr);
    // Three segments per edge turn each of the 16 quads into 9. On a closed torus of quads the
    // vertex count equals the face count; patches that did not share their edge points would have
    // 16 * 16 = 256 vertices.
    EXPECT_EQ(mesh->faceCount(), 144);
    EXPECT_EQ(mesh->vertexCount(), 144);
    EXPECT_EQ(boundaryLoops(mesh), 0);
    expectSoundVertices(mesh);
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    ASSERT_TRUE(kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents));
    for (OpenMesh::VertexHandle vertex : kernel.vertices())
        EXPECT_NEAR(kernel.property(tangents, vertex).length(), 1.0f, 1e-4f);
    for (const Vec3 &p : expected)
        EXPECT_LT(nearestDistance(mesh, p), 1e-5f) << p.x() << " " << p.y() << " " << p.z();
}

TEST_P(LimitSurfaceTableTest, CornersReachTheirLimitPositions)
{
    // One level on a cube gives valences 3 and 4; two on prisms give 5 and 6, each apart.
    std::vector<SharedPointer<Mesh>> meshes
        = {subdivided(meshOf(cubePoints, cubeSides, everyFaceTaken), 1), subdivided(prism(5), 2),
            subdivided(prism(6), 2)};
    for (SharedPointer<Mesh> &mesh : meshes) {
        const std::vector<Vec3> limits = vertexLimits(mesh);
        const int faces = mesh->faceCount();
        const int vertices = mesh->vertexCount();
        // Resolution 1 adds no points: the corners move to their limit positions and the counts
        // stay. The limits are computed beforehand because they need the control mesh.
        LimitSurfaceEvaluator().evaluate(mesh, 1, nullptr);
        EXPECT_EQ(mesh->faceCount(), faces);
        EXPECT_EQ(mesh->vertexCount(), vertices);
        EXPECT_EQ(boundaryLoops(mesh), 0);
        for (const Vec3 &p : limits)
            EXPECT_LT(nearestDistance(mesh, p), 1e-5f) << p.x() << " " << p.y() << " " << p.z();
        expectSoundVertices(mesh);
    }
}

TEST_P(LimitSurfaceTableTest, GridAndPointEvaluationAgreeAroundExtraordinaryVertices)
{
    SharedPointer<Mesh> mesh = subdivided(meshOf(cubePoints, cubeSides, everyFaceTaken), 1);
    MeshKernel &kernel = kernelOf(mesh);
    const Vec3 centre(0.5f, 0.5f, 0.5f);
    const std::vector<Vec3> limits = vertexLimits(mesh);
    std::vector<Vec3> inner;
    {
        Impl impl(mesh);
        LimitSurfaceEvaluator evaluator;
        for (OpenMesh::FaceHandle face : kernel.faces()) {
            std::vector<OpenMesh::VertexHandle> controls;
            OpenMesh::HalfedgeHandle start;
            unsigned int valence = 0;
            bool boundary = false;
            ASSERT_TRUE(impl.findNeibhors(face, controls, start, valence, boundary));
            ASSERT_EQ(valence, 3u);
            std::vector<Vec3> projected;
            // 14 is the number of controls for valence 3 and 0 is that valence's index in the
            // eigenstructure table.
            impl.findProjectedPts(controls, 14, 0, projected);
            // Thirds are the inner parameters that resolution 3 samples, so evaluate must later
            // produce these same points.
            for (float u : {1 / 3.0f, 2 / 3.0f}) {
                for (float v : {1 / 3.0f, 2 / 3.0f}) {
                    Vec3 normal;
                    Vec3 tangent;
                    const Vec3 p
                        = impl.constructRefinement(u, v, projected, 14, 0, normal, tangent);
                    inner.push_back(p);
                    EXPECT_GT(normal * (p - centre), 0.0f);
                }
            }
            // At the extraordinary corner itself the point evaluation gives its limit position,
            // up to the small step inside the face that it takes there.
            const OpenMesh::VertexHandle corner = controls[0];
            Vec3 limit, normal, tangent;
            ASSERT_TRUE(evaluator.evaluateAtPoint(
                mesh, cvt(face), cvt(kernel.point(corner)), limit, normal, tangent));
            EXPECT_LT((limit - limits[size_t(corner.idx())]).length(), 1e-4f);
            // The product of two vectors is their dot product. By the symmetry of the cube the
            // limit normal at such a corner points away from the centre; the factor 0.99 allows
            // about 8 degrees for the step into the face.
            EXPECT_GT(normal * (limit - centre), 0.99f * (limit - centre).length());
            EXPECT_NEAR(tangent.length(), 1.0f, 1e-5f);
        }
    }
    LimitSurfaceEvaluator().evaluate(mesh, 3, nullptr);
    EXPECT_EQ(mesh->faceCount(), 24 * 9);
    for (const Vec3 &p : inner)
        EXPECT_LT(nearestDistance(mesh, p), 1e-5f) << p.x() << " " << p.y() << " " << p.z();
}

TEST_P(LimitSurfaceTableTest, FacesThatAreNotEvaluatedConnectToTheNewGrids)
{
    // Open grid: the four inner faces are evaluated, the twelve border faces become polygons
    // through the limit vertices they share with them.
    // The kept corners keep the normals they had.
    SharedPointer<Mesh> open = grid(4);
    // Kept corners are not given new normals, so unit normals must exist beforehand or
    // expectSoundVertices would fail on them.
    kernelOf(open).update_normals();
    LimitSurfaceEvaluator().evaluate(open, 2, nullptr);
    // The four inner faces give 4 quads each. The vertices are the 16 old border ones plus, on the
    // 2 x 2 inner block, 9 corners, 12 edge midpoints and 4 face centres.
    EXPECT_EQ(open->faceCount(), 16 + 12);
    EXPECT_EQ(open->vertexCount(), 16 + 9 + 12 + 4);
    EXPECT_EQ(boundaryLoops(open), 1);
    expectSoundVertices(open);

    // A closed torus whose first faces are two triangles: the seven quads away from them are
    // evaluated, the rest reconnected, and the mesh stays closed.
    SharedPointer<Mesh> mixed = torus(4, true);
    kernelOf(mixed).update_normals();
    Recorder recorder;
    LimitSurfaceEvaluator().evaluate(mixed, 2, &recorder);
    // The split quad and the 8 quads around it touch a triangle's vertex and are not evaluated.
    // That leaves 16 - 9 = 7 quads with 4 new faces each, next to 2 triangles and 8 reconnected
    // quads.
    EXPECT_EQ(mixed->faceCount(), 7 * 4 + 2 + 8);
    EXPECT_EQ(boundaryLoops(mixed), 0);
    expectSoundVertices(mixed);

    std::vector<std::string> expected = {"started", "operation " + std::to_string(1.0),
        "progress " + std::to_string(0.0) + " " + std::to_string(0.0),
        "status Performing Limit surface evaluation..."};
    // Progress while gathering is the share of all 17 faces, but it advances just for the seven
    // that can be evaluated. It therefore ends at 7 / 17 and jumps to 1 for the rebuild.
    for (int gathered = 1; gathered <= 7; ++gathered) {
        const std::string f = std::to_string(gathered / 17.0);
        expected.push_back("progress " + f + " " + f);
    }
    for (int rebuilt = 0; rebuilt < 7; ++rebuilt)
        expected.push_back("progress " + std::to_string(1.0) + " " + std::to_string(1.0));
    expected.push_back("completed");
    EXPECT_EQ(recorder.calls, expected);
}

TEST_F(LimitSurfaceTest, ResolutionZeroDoesNothing)
{
    SharedPointer<Mesh> mesh = torus(4);
    Recorder recorder;
    // The call has to return before it touches anything: the observer hears neither started nor
    // completed, and the tangent property is not created.
    LimitSurfaceEvaluator().evaluate(mesh, 0, &recorder);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(mesh->faceCount(), 16);
    EXPECT_EQ(mesh->vertexCount(), 16);
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    EXPECT_FALSE(kernelOf(mesh).get_property_handle(tangents, MeshPropertyName::vertexTangents));
}

TEST_F(LimitSurfaceTest, FlatPatchGetsTheFaceNormalWhereDerivativesVanish)
{
    // Projected points all zero: the derivative sums vanish.
    SharedPointer<Mesh> mesh = grid(5);
    Impl impl(mesh);
    MeshKernel &kernel = kernelOf(mesh);
    std::vector<OpenMesh::VertexHandle> controls;
    OpenMesh::HalfedgeHandle start;
    unsigned int valence = 0;
    bool boundary = false;
    ASSERT_TRUE(impl.findNeibhors(OpenMesh::FaceHandle(12), controls, start, valence, boundary));
    // The fallback frame belongs to the current face and must be set before constructRefinement,
    // which takes normal and tangent from it when the derivatives give no direction.
    impl.setFallbackFrame(start);
    const OpenMesh::Vec3f direction = kernel.point(kernel.to_vertex_handle(start))
        - kernel.point(kernel.from_vertex_handle(start));
    const std::vector<Vec3> projected(16, Vec3(0, 0, 0));
    Vec3 normal;
    Vec3 tangent;
    // Valence 4 has 16 controls and table index 1.
    impl.constructRefinement(0.5f, 0.5f, projected, 16, 1, normal, tangent);
    EXPECT_NEAR(normal.z(), 1.0f, 1e-6f);
    // The grid edge has length 1, so a product of 1 means that the tangent is a unit vector along
    // the start halfedge.
    EXPECT_NEAR(tangent * cvt(direction), 1.0f, 1e-6f);
}

} // namespace
