/*
 * Builds the small mesh, the expected values and the scratch directory that geometry file tests
 * work with. The grid takes its texture coordinates from the same function that tests can call for
 * expected values, so the two cannot drift apart. Registering the protobuf clean-up needs no call
 * from a test.
 */
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <google/protobuf/stubs/common.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Facetry;

namespace FacetryTest {

namespace {

// The protobuf runtime keeps its descriptors until ShutdownProtobufLibrary; releasing them after
// the last test keeps the leak checker's report to real leaks.
class ProtobufEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { google::protobuf::ShutdownProtobufLibrary(); }
};

// The initialiser registers the environment during static initialisation, before main runs the
// tests; googletest then owns and deletes the object.
const ::testing::Environment *const protobufEnvironment
    = ::testing::AddGlobalTestEnvironment(new ProtobufEnvironment);

} // namespace

SharedPointer<Mesh> quadGrid()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The face loop below computes vertex indices from this row-by-row insertion order.
            const VertexHandle vertex
                = mesh->addVertex(Vec3(static_cast<float>(column), static_cast<float>(row), 0.0f));
            mesh->setVertexNormal(vertex, Vec3(0.0f, 0.0f, 1.0f));
        }
    }
    const int materials[] = {0, 1, 2, 0};
    const int textures[] = {-1, 0, -1, 1};
    int face = 0;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column, ++face) {
            // Lower-left corner of the quad: row 1, column 1 gives 4, hence corners 4, 5, 8, 7.
            const int base = 3 * row + column;
            const FaceHandle handle = mesh->addFace({VertexHandle(base), VertexHandle(base + 1),
                VertexHandle(base + 4), VertexHandle(base + 3)});
            mesh->setFaceNormal(handle, Vec3(0.0f, 0.0f, 1.0f));
            mesh->setMaterialId(face, materials[face]);
            mesh->setTextureId(face, textures[face]);
            for (int corner : {base, base + 1, base + 4, base + 3})
                mesh->setVertexTexCoord(corner, face, gridUv(mesh->vertex(corner)));
        }
    }
    return mesh;
}

Vec3 gridUv(const Vec3 &p)
{
    return Vec3(p[0] / 2.0f, p[1] / 2.0f, 0.0f);
}

std::vector<Vec3> faceCorners(const Mesh &mesh, int face)
{
    const FaceT<VertexHandle> corners = mesh.face(face);
    int first = 0;
    for (int i = 1; i < corners.vertexCount(); ++i) {
        // Corners 4, 3, 0, 1 give first = 2, and the wrapped walk below returns 0, 1, 4, 3.
        if (corners.v(i).idx() < corners.v(first).idx())
            first = i;
    }
    std::vector<Vec3> result;
    for (int i = 0; i < corners.vertexCount(); ++i)
        result.push_back(mesh.vertex(corners.v((first + i) % corners.vertexCount())));
    return result;
}

TemporaryDirectory::TemporaryDirectory()
{
    QTemporaryDir directory(QDir::tempPath() + "/facetry_io_test_XXXXXX");
    // The local object dies with this constructor, so removal is left to the destructor.
    directory.setAutoRemove(false);
    m_path = directory.path().toStdString();
}

TemporaryDirectory::~TemporaryDirectory()
{
    QDir(QString::fromStdString(m_path)).removeRecursively();
}

std::string TemporaryDirectory::file(const std::string &name) const
{
    // Only joins the path; no file is created.
    return m_path + "/" + name;
}

} // namespace FacetryTest
