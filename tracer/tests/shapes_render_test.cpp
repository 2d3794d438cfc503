// The shapes end to end through trace: a sphere, a cube, a disk and a triangle mesh, each with its
// own Lambert colour, lit by a point light. Every object covers the pixels it stands in front of
// with its own colour, and no pixel of the colour buffer is not a number.

#include "lightdoubles.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "cube.h"
#include "disk.h"
#include "meshdata.h"
#include "sphere.h"
#include "trianglemesh.h"

#include "mcpathtracer.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltu_params.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// The tracer with read access to the colour buffer and the statistics of its last trace.
class InspectedTracer : public LTTracer::MCPathTracer
{
public:
    // Every bin of every image pixel and the colour sums are finite.
    bool everythingFinite(int width, int height) const
    {
        for (int channel = 0; channel < 3; ++channel) {
            if (!std::isfinite(m_statSum[channel]))
                return false;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color *bins = colorBlock(x, y);
                for (int b = 0; b < m_binsPerPixel; ++b) {
                    if (!std::isfinite(bins[b].r) || !std::isfinite(bins[b].g)
                        || !std::isfinite(bins[b].b))
                        return false;
                }
            }
        }
        return true;
    }
};

// The unit cube centred at the origin as a mesh of six quads facing out, normals computed.
Facetry::SharedPointer<Facetry::Mesh> cubeMesh()
{
    LTTracer::MeshData data;
    for (int i = 0; i < 8; ++i)
        data.addVertex(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    data.addQuad(0, 2, 3, 1);
    data.addQuad(4, 5, 7, 6);
    data.addQuad(0, 1, 5, 4);
    data.addQuad(2, 6, 7, 3);
    data.addQuad(0, 4, 6, 2);
    data.addQuad(1, 3, 7, 5);
    data.fillNormals();
    return data.meshPtr();
}

// Which channel of a Bgra32 pixel is the strongest: 0 blue, 1 green, 2 red; -1 for a tie.
int strongestChannel(const unsigned char *pixel)
{
    if (pixel[2] > pixel[1] && pixel[2] > pixel[0])
        return 2;
    if (pixel[1] > pixel[2] && pixel[1] > pixel[0])
        return 1;
    if (pixel[0] > pixel[2] && pixel[0] > pixel[1])
        return 0;
    return -1;
}

} // namespace

TEST(ShapesRender, FourShapesCoverTheirPixelsWithoutNotANumber)
{
    LTTracer::registerTracerTypes();
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};

    // The camera sits at the origin looking along +y with a 60 degree view over 41 x 41 pixels:
    // a point (x, 5, z) appears 20.5 x / (5 tan 30) = 7.1 x columns right of the centre column
    // 20 and 7.1 z rows above the centre row 20. At x = +-1.27 and z = +-0.85 the four objects
    // (unit size, radius about 3.5 pixels) centre on columns 11 and 29, rows 14 and 26.
    LTTracer::Sphere sphere(nullptr);
    LTTracer::Cube cube(nullptr);
    LTTracer::Disk disk(nullptr);
    LTTracer::TriangleMesh mesh(nullptr);
    mesh.setMesh(cubeMesh());

    ShadingTest::Lambert lambert;
    struct Placed
    {
        const char *name;
        LTTracer::BaseShape *shape;
        float x;
        float z;
        Color colour;
        int channel;
        int column;
        int row;
    };
    Placed placed[] = {
        {"sphere", &sphere, -1.27f, 0.85f, Color(1, 0.1f, 0.1f, 1), 2, 11, 14},
        {"cube", &cube, 1.27f, 0.85f, Color(0.1f, 1, 0.1f, 1), 1, 29, 14},
        {"disk", &disk, -1.27f, -0.85f, Color(0.1f, 0.1f, 1, 1), 0, 11, 26},
        {"mesh", &mesh, 1.27f, -0.85f, Color(1, 0.1f, 0.1f, 1), 2, 29, 26},
    };
    std::vector<ShadingTest::Material> materials(4);
    for (int i = 0; i < 4; ++i) {
        materials[std::size_t(i)].surface.diffuseColor = placed[i].colour;
        materials[std::size_t(i)].add(&lambert, 1.0f);
        SceneTest::Object object
            = SceneTest::addObject(root, placed[i].shape, placed[i].x, 5.0f, placed[i].z);
        object.shapeNode->shading = &materials[std::size_t(i)];
        if (placed[i].shape == &disk) {
            // The disk lies in its plane z = 0: turned about x to face the camera.
            VAZevir::ComposedTransform turned;
            turned.rotation[0] = 90.0f;
            turned.translation[0] = placed[i].x;
            turned.translation[1] = 5.0f;
            turned.translation[2] = placed[i].z;
            object.placement->links[0]
                = LTTracer::TransConnection(object.shapeNode, VAZevir::AffineTransform(turned));
        }
    }
    // The light between the camera and the objects, on the camera's side of every front face.
    LightTest::PointLight light(Color(60.0f, 60.0f, 60.0f, 1.0f));
    SceneTest::Object lamp = SceneTest::addObject(
        root, &light, 0, 2, 0, LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
    lamp.shapeNode->provider = false;

    InspectedTracer tracer;
    tracer.paramContainer()->setIntParam(QStringLiteral("shadowRays"), 4);
    tracer.setGraph(&root);
    RenderTest::CountingCamera camera;
    const int size = 41;
    camera.setUpImage(size, size);
    std::vector<unsigned char> image(std::size_t(size * size * 4), 0xAB);
    ASSERT_EQ(tracer.trace(
                  image.data(), LTTracer::Bgra32, size * 4, LTTracer::RenderQuality(-1), &camera),
        0);
    EXPECT_TRUE(tracer.everythingFinite(size, size));

    const auto pixel
        = [&image](int x, int y) { return image.data() + std::size_t((y * size + x) * 4); };
    for (const Placed &p : placed) {
        // The centre pixel and its four neighbours: covered, lit, in the object's colour.
        const int offsets[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &offset : offsets) {
            const unsigned char *px = pixel(p.column + offset[0], p.row + offset[1]);
            EXPECT_EQ(px[3], 255) << p.name;
            EXPECT_GT(px[0] + px[1] + px[2], 0) << p.name;
            EXPECT_EQ(strongestChannel(px), p.channel) << p.name;
        }
    }
    // Between the objects the camera sees nothing.
    EXPECT_EQ(pixel(20, 20)[3], 0);
    EXPECT_EQ(pixel(0, 0)[3], 0);
    tracer.setGraph(nullptr);
}
