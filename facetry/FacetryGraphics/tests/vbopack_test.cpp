/*
 * Runs vertex buffer packs, mesh draw objects and materials against a live OpenGL context and
 * reads the outcome back from GL. Helpers turn vectors into buffers, a pack gathers the vertex
 * buffers in slots, and the index buffer is handed in with each draw call. A draw object goes one
 * level higher and draws a list of subsets, each with its own indices, over one shared pack.
 * Results are judged by reference counts, enabled client arrays, samples passed, pixel colours and
 * captured log lines. The unit square covers a known number of samples, so a skipped draw shows up
 * as 0.
 */
#include "gltestsupport.h"

#include "FacetryBufferObject.h"
#include "FacetryMaterial.h"
#include "FacetryMeshDrawObject.h"
#include "FacetryVBOPack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Facetry;
using GlTest::GlFixture;
using GlTest::LogCapture;

namespace {

// An empty vector gives a buffer of size 0 with a null data pointer, which the tests use as a slot
// that is filled but has no data.
SharedPointer<BufferObject> arrayBuffer(const std::vector<float> &values)
{
    return new BufferObject(GL_ARRAY_BUFFER, long(values.size() * sizeof(float)),
        values.empty() ? nullptr : values.data(), GL_STATIC_DRAW);
}

// The size is given in bytes, four per index, whereas the draw calls take the number of indices.
SharedPointer<BufferObject> indexBuffer(const std::vector<std::uint32_t> &indices)
{
    return new BufferObject(GL_ELEMENT_ARRAY_BUFFER, long(indices.size() * sizeof(std::uint32_t)),
        indices.data(), GL_STATIC_DRAW);
}

// The unit square (0, 0)-(1, 1) as one quad: 24 x 24 pixels of the render target.
const std::vector<float> squarePositions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const std::vector<std::uint32_t> squareIndices = {0, 1, 2, 3};
// One unit is 24 pixels wide, so the square passes 24 * 24 = 576 samples, counting one sample per
// pixel.
constexpr unsigned squareSamples = 24 * 24;

// A pack with positions and green per-vertex colours of the unit square.
SharedPointer<VBOPack> squarePack()
{
    SharedPointer<VBOPack> pack = new VBOPack;
    // Three floats per vertex; a stride of 0 is GL's way of saying that the values are tightly
    // packed.
    pack->setVertexesVBO(arrayBuffer(squarePositions), 3, GL_FLOAT, 0);
    pack->setColorVBO(arrayBuffer({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}), GL_FLOAT, 0);
    return pack;
}

struct ClientArrays
{
    bool vertices, normals, texCoords, colors;
};

// The values are listed in the order of the struct's fields, since aggregate initialisation
// matches them by position.
ClientArrays enabledArrays()
{
    return {glIsEnabled(GL_VERTEX_ARRAY) == GL_TRUE, glIsEnabled(GL_NORMAL_ARRAY) == GL_TRUE,
        glIsEnabled(GL_TEXTURE_COORD_ARRAY) == GL_TRUE, glIsEnabled(GL_COLOR_ARRAY) == GL_TRUE};
}

// The client arrays that bindVBOs leaves enabled, with the caller's state restored afterwards.
ClientArrays arraysAfterBind(VBOPack &pack, bool useColors, bool *ready = nullptr)
{
    // The client vertex array group covers the enable flags, the array pointers and the buffer
    // bindings. The flags must be read before the pop, which undoes everything bindVBOs did.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const bool result = pack.bindVBOs(useColors);
    const ClientArrays arrays = enabledArrays();
    glPopClientAttrib();
    if (ready)
        *ready = result;
    return arrays;
}

} // namespace

using VBOPackTest = GlFixture;

TEST_F(VBOPackTest, SlotsHoldSharesOfTheirBuffers)
{
    SharedPointer<BufferObject> first = arrayBuffer({1, 2, 3});
    SharedPointer<BufferObject> second = arrayBuffer({4, 5, 6});
    SharedPointer<VBOPack> pack = new VBOPack;

    pack->setNormalsVBO(first, GL_FLOAT, 0);
    // One share is held by the local pointer and one by the slot.
    EXPECT_EQ(first->getRefCount(), 2);
    // Filling the slot again releases the first buffer's share.
    pack->setNormalsVBO(second, GL_FLOAT, 12);
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(second->getRefCount(), 2);

    unsigned type = 0, stride = 0;
    EXPECT_EQ(pack->getNormalsVBO(type, stride).ptr(), second.ptr());
    EXPECT_EQ(type, unsigned(GL_FLOAT));
    EXPECT_EQ(stride, 12u);
    int count = -1;
    // The out parameters are left alone for an empty slot, which is why count starts at -1, a
    // value no filled slot would report.
    EXPECT_TRUE(!pack->getVertexesVBO(count, type, stride)) << "an empty slot has no buffer";
    EXPECT_EQ(count, -1);

    // Destroying the pack releases the buffers of all four slots.
    SharedPointer<BufferObject> buffers[4]
        = {arrayBuffer({1}), arrayBuffer({2}), arrayBuffer({3}), arrayBuffer({4})};
    pack->setVertexesVBO(buffers[0], 3, GL_FLOAT, 0);
    pack->setNormalsVBO(buffers[1], GL_FLOAT, 0);
    pack->setTexCoordsVBO(buffers[2], GL_FLOAT, 0);
    pack->setColorVBO(buffers[3], GL_FLOAT, 0);
    for (const auto &buffer : buffers)
        EXPECT_EQ(buffer->getRefCount(), 2);
    // This was the last reference to the pack, so the assignment destroys it at once.
    pack = nullptr;
    for (const auto &buffer : buffers)
        EXPECT_EQ(buffer->getRefCount(), 1);
    // Its share went earlier, when buffers[1] took over the normals slot.
    EXPECT_EQ(second->getRefCount(), 1);
}

TEST_F(VBOPackTest, EnablesOnlyArraysWithDataAndColoursOnRequest)
{
    SharedPointer<VBOPack> pack = new VBOPack;
    pack->setVertexesVBO(arrayBuffer(squarePositions), 3, GL_FLOAT, 0);
    pack->setNormalsVBO(arrayBuffer({}), GL_FLOAT, 0); // size 0
    pack->setTexCoordsVBO(arrayBuffer({0, 0, 1, 0, 1, 1, 0, 1}), GL_FLOAT, 0);
    pack->setColorVBO(arrayBuffer({}), GL_FLOAT, 0);

    // Colours are requested here, so only the empty buffer can be what keeps the colour array off.
    ClientArrays arrays = arraysAfterBind(pack.reference(), true);
    EXPECT_TRUE(arrays.vertices);
    EXPECT_FALSE(arrays.normals) << "an empty buffer keeps its array disabled";
    EXPECT_TRUE(arrays.texCoords);
    EXPECT_FALSE(arrays.colors) << "an empty colour buffer is never enabled";

    pack->setColorVBO(arrayBuffer({1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}), GL_FLOAT, 0);
    // The colour array needs both data and the request; the same filled buffer is off without the
    // request and on with it.
    EXPECT_FALSE(arraysAfterBind(pack.reference(), false).colors);
    EXPECT_TRUE(arraysAfterBind(pack.reference(), true).colors);
}

TEST_F(VBOPackTest, DrawsWithOrWithoutPerVertexColours)
{
    SharedPointer<VBOPack> pack = squarePack();
    SharedPointer<BufferObject> indices = indexBuffer(squareIndices);

    glColor3f(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(samplesPassed([&] { pack->draw(GL_QUADS, indices, 4, false); }), squareSamples);
    // Pixel (36, 36) lies inside the square. Red can only come from glColor3f, as the pack's
    // colour array is green throughout.
    EXPECT_EQ(pixel(36, 36), (std::vector<int> {255, 0, 0, 255})) << "current colour, not array";

    // Set again so that red is the current colour once more and the green pixel below can only
    // come from the array.
    glColor3f(1.0f, 0.0f, 0.0f);
    pack->draw(GL_QUADS, indices, 4, true);
    EXPECT_EQ(pixel(36, 36), (std::vector<int> {0, 255, 0, 255})) << "colour array used";
}

TEST_F(VBOPackTest, DrawLeavesTheClientArrayStateAsItFoundIt)
{
    SharedPointer<VBOPack> pack = squarePack();
    SharedPointer<BufferObject> indices = indexBuffer(squareIndices);
    BufferObject callerArray(GL_ARRAY_BUFFER);
    BufferObject callerIndices(GL_ELEMENT_ARRAY_BUFFER);
    // Both targets get a real buffer first. With nothing bound, a draw that merely reset the
    // bindings to 0 would pass unnoticed.
    ASSERT_TRUE(callerArray.bind());
    ASSERT_TRUE(callerIndices.bind());
    const GLuint arrayName = boundBuffer(GL_ARRAY_BUFFER_BINDING);
    const GLuint indexName = boundBuffer(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    // This is the opposite of what the pack needs, which has positions but no normals. A draw that
    // left its own state behind would fail on both flags.
    glEnableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);

    pack->draw(GL_QUADS, indices, 4, true);

    EXPECT_EQ(boundBuffer(GL_ARRAY_BUFFER_BINDING), arrayName);
    EXPECT_EQ(boundBuffer(GL_ELEMENT_ARRAY_BUFFER_BINDING), indexName);
    const ClientArrays arrays = enabledArrays();
    EXPECT_FALSE(arrays.vertices);
    EXPECT_TRUE(arrays.normals);
    EXPECT_FALSE(arrays.colors);
    // Client state outlives the test body, so the normal array and both bindings are put back by
    // hand.
    glDisableClientState(GL_NORMAL_ARRAY);
    BufferObject::unbind(GL_ARRAY_BUFFER);
    BufferObject::unbind(GL_ELEMENT_ARRAY_BUFFER);
}

TEST_F(VBOPackTest, ArrayBufferThatCannotBeBoundStaysDisabledAndNothingIsDrawn)
{
    SharedPointer<VBOPack> pack = squarePack();
    // GL refuses to bind a buffer to GL_TEXTURE_2D.
    pack->setNormalsVBO(new BufferObject(GL_TEXTURE_2D), GL_FLOAT, 0);
    SharedPointer<BufferObject> indices = indexBuffer(squareIndices);

    LogCapture log;
    // Starts as true so that the false expected below has to come from bindVBOs.
    bool ready = true;
    const ClientArrays arrays = arraysAfterBind(pack.reference(), false, &ready);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(arrays.normals);
    ASSERT_EQ(log.lines().size(), 2u) << "once by the bind, once by the pack";
    EXPECT_NE(
        log.lines()[0].find(": bind: OpenGL error encountered: Error: 1280."), std::string::npos);
    EXPECT_NE(log.lines()[1].find(": bindVBOs: "), std::string::npos);

    // The positions are fine, yet one array that cannot be bound is enough to stop the whole draw.
    EXPECT_EQ(samplesPassed([&] { pack->draw(GL_QUADS, indices, 4, false); }), 0u);
}

TEST_F(VBOPackTest, IndexBufferThatCannotBeBoundSkipsTheDrawCall)
{
    SharedPointer<VBOPack> pack = squarePack();
    // Made without a context, this buffer has no name; drawing from it would read the indices
    // from client memory at address 0.
    releaseContext();
    SharedPointer<BufferObject> nameless = indexBuffer(squareIndices);
    // The context has to be current again before drawing; only the creation of the index buffer
    // was meant to happen without one.
    makeContextCurrent();

    LogCapture log;
    // The counter runs on for the whole thread, so only a comparison with its earlier value means
    // anything.
    const unsigned long long drawnBefore = VBOPack::drawnIndices();
    EXPECT_EQ(samplesPassed([&] { pack->draw(GL_QUADS, nameless, 4, false); }), 0u);
    // A null index buffer is handled like a nameless one. Each of the two skipped draws logs one
    // line, which gives the two lines checked below.
    EXPECT_EQ(
        samplesPassed([&] { pack->draw(GL_QUADS, SharedPointer<BufferObject>(), 4, false); }), 0u);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find(": draw: "), std::string::npos) << log.lines()[0];
    EXPECT_EQ(VBOPack::drawnIndices(), drawnBefore) << "indices never drawn were counted";
}

TEST_F(VBOPackTest, TheThreadsCountOfDrawnIndicesGrowsByEveryDrawCall)
{
    SharedPointer<VBOPack> pack = squarePack();
    SharedPointer<BufferObject> indices = indexBuffer(squareIndices);
    const unsigned long long before = VBOPack::drawnIndices();
    pack->draw(GL_QUADS, indices, 4, false);
    pack->draw(GL_LINE_LOOP, indices, 3, false);
    // 4 + 3 indices; the count adds up indices whatever the primitive type, not quads or lines.
    EXPECT_EQ(VBOPack::drawnIndices() - before, 7u);
}

using MeshDrawObjectTest = GlFixture;

TEST_F(MeshDrawObjectTest, DrawsEverySubsetInOrder)
{
    // Two subsets over one pack: the unit square and the square to its right.
    SharedPointer<VBOPack> pack = new VBOPack;
    pack->setVertexesVBO(
        arrayBuffer({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0}), 3, GL_FLOAT, 0);
    SharedPointer<MeshDrawObject> object = new MeshDrawObject;
    EXPECT_EQ(samplesPassed([&] { object->draw(false); }), 0u) << "no pack, no subsets";
    object->setDrawDataBuffer(pack);
    EXPECT_EQ(samplesPassed([&] { object->draw(false); }), 0u) << "no subsets";

    SharedPointer<MeshDrawObjectSubset> left = new MeshDrawObjectSubset(GL_QUADS, false);
    left->setIndices(indexBuffer({0, 1, 2, 3}), 4);
    SharedPointer<MeshDrawObjectSubset> right = new MeshDrawObjectSubset(GL_TRIANGLES, false);
    // The right square is split along the diagonal from vertex 1 to vertex 5. GL fills pixels on a
    // shared edge only once, so the two triangles give exactly as many samples as one quad.
    right->setIndices(indexBuffer({1, 4, 5, 1, 5, 2}), 6);
    object->addSubset(left);
    object->addSubset(right);
    ASSERT_EQ(object->subsets().size(), 2u);
    EXPECT_EQ(object->subsets()[1].ptr(), right.ptr());
    EXPECT_EQ(samplesPassed([&] { object->draw(false); }), 2 * squareSamples);

    // A negative count draws nothing rather than reading past the index buffer.
    left->setIndices(left->getIndices(), -4);
    // Only the left subset is skipped; the right one after it still draws its 576 samples.
    EXPECT_EQ(samplesPassed([&] { object->draw(false); }), squareSamples);

    object->clearSubsets();
    EXPECT_EQ(samplesPassed([&] { object->draw(false); }), 0u);
}

TEST_F(MeshDrawObjectTest, SubsetMaterialBecomesGlState)
{
    SharedPointer<Material> material = new Material(Vec4T<float>(0.2f, 0.4f, 0.6f, 1.0f));
    // The constructor gave ambient and diffuse the same colour. Making them differ lets the checks
    // below tell ambient, diffuse and their mean apart.
    material->setDiffuse(Vec4T<float>(0.6f, 0.8f, 1.0f, 1.0f));
    material->setShininess(10.0f);

    MeshDrawObjectSubset unlit(GL_POINTS, true);
    unlit.setMaterial(material);
    // Switched on first, so that finding it off afterwards is the work of setObjectMaterial.
    glEnable(GL_LIGHTING);
    unlit.setObjectMaterial();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLfloat value[4];
    glGetFloatv(GL_POINT_SIZE, value);
    EXPECT_EQ(value[0], 5.0f);
    glGetFloatv(GL_CURRENT_COLOR, value);
    // The mean of ambient and diffuse.
    EXPECT_FLOAT_EQ(value[0], 0.4f);
    // (0.4 + 0.8) / 2 = 0.6 for green, and (0.6 + 1.0) / 2 = 0.8 for blue.
    EXPECT_FLOAT_EQ(value[1], 0.6f);
    EXPECT_FLOAT_EQ(value[2], 0.8f);

    // With false as the second argument the colours go into the GL material instead of being
    // blended into the current colour.
    MeshDrawObjectSubset lit(GL_TRIANGLES, false);
    lit.setMaterial(material);
    lit.setObjectMaterial();
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    // Diffuse is read from the back and ambient from the front, so the material has to reach both
    // sides of a face.
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, value);
    EXPECT_FLOAT_EQ(value[0], 0.6f);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, value);
    EXPECT_FLOAT_EQ(value[1], 0.4f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, value);
    EXPECT_EQ(value[0], 10.0f);
    // Polygon offset and point size stay set after setObjectMaterial, so the test resets them
    // itself.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPointSize(1.0f);
}

TEST(MaterialTest, DefaultsAndColourConstructor)
{
    const Material plain;
    EXPECT_EQ(plain.getAmbient(), Vec4T<float>(1, 1, 1, 1));
    EXPECT_EQ(plain.getDiffuse(), Vec4T<float>(1, 1, 1, 1));
    EXPECT_EQ(plain.getSpecular(), Vec4T<float>(0, 0, 0, 0));
    EXPECT_EQ(plain.getEmission(), Vec4T<float>(0, 0, 0, 0));
    EXPECT_EQ(plain.getShininess(), 0.0f);
    // The one colour fills both ambient and diffuse, alpha included, while specular keeps the
    // default of zero.
    const Material coloured(Vec4T<float>(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(coloured.getAmbient(), Vec4T<float>(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(coloured.getDiffuse(), Vec4T<float>(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(coloured.getSpecular(), Vec4T<float>(0, 0, 0, 0));
}
