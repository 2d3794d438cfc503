#pragma once

// The drawable form of a mesh: one attribute pack and an ordered list of indexed draw calls.

#include "FacetryBufferObject.h"
#include "FacetryMaterial.h"
#include "FacetryShared.h"
#include "FacetryVBOPack.h"

#include <vector>

namespace Facetry {

// One indexed draw call of a draw object: primitive mode, index buffer, number of indices,
// material and unlit flag (set for lines and points). Shared through SharedPointer; holds a share
// of its index buffer and of its material.
class MeshDrawObjectSubset : public RefCountedItem
{
public:
    MeshDrawObjectSubset(unsigned mode, bool unlit);
    ~MeshDrawObjectSubset() override;

    // The index buffer and the number of indices to draw from it.
    void setIndices(SharedPointer<BufferObject> indices, int count);
    SharedPointer<BufferObject> getIndices() const;
    int getNumberOfElements() const;
    unsigned getMode() const;
    void setMaterial(SharedPointer<Material> material);
    // Applies the material as GL state: unlit subsets get lighting off, point size 5 and the mean
    // of the material's ambient and diffuse as current colour; lit ones get polygon offset fill
    // and the material itself.
    void setObjectMaterial() const;

private:
    SharedPointer<BufferObject> m_indices;
    SharedPointer<Material> m_material;
    int m_numberOfElements = 0;
    unsigned m_mode;
    bool m_unlit;
};

// A mesh made drawable: one attribute pack and an ordered list of subsets, built once by the mesh
// drawer and drawn many times. Shared through SharedPointer; holds shares of its pack and
// subsets, so releasing the last share of the object releases every GL buffer it uses (on the GL
// thread). Drawing does not apply the subsets' materials: callers set colour, lighting and
// polygon mode for each pass.
class MeshDrawObject : public RefCountedItem
{
public:
    MeshDrawObject();
    ~MeshDrawObject() override;

    void setDrawDataBuffer(SharedPointer<VBOPack> pack);
    SharedPointer<VBOPack> drawDataBuffer() const;
    void addSubset(SharedPointer<MeshDrawObjectSubset> subset);
    std::vector<SharedPointer<MeshDrawObjectSubset>> subsets() const;
    void clearSubsets();

    // One indexed draw call per subset, in list order, each inside a push of the enable bits.
    void draw(bool useColors) const;

    // The outline of the faces as lines over the same pack, every edge once: drawn by
    // drawEdges(), not by draw(). Lines drawn as lines take a renderer's quick path, where the
    // filled subsets drawn again in polygon line mode take its slowest (and show the inner
    // edges of split faces).
    void setEdges(SharedPointer<MeshDrawObjectSubset> edges);
    const SharedPointer<MeshDrawObjectSubset> &edges() const;
    void drawEdges() const;

private:
    SharedPointer<VBOPack> m_pack;
    std::vector<SharedPointer<MeshDrawObjectSubset>> m_subsets;
    SharedPointer<MeshDrawObjectSubset> m_edges;
};

} // namespace Facetry
