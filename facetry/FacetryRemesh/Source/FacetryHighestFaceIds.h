#pragma once

// Library-internal: the material and texture ids that a loop over faces, split over threads,
// writes straight into the kernel, and the mesh's counts raised to cover them once the loop is
// done, as setting the ids through the mesh face by face raises them.

#include "FacetryMeshImpl.h"

#include <algorithm>
#include <mutex>

namespace Facetry {

class HighestFaceIds
{
public:
    // The highest ids one range has met.
    struct Seen
    {
        int material = -1;
        int texture = -1;

        void add(const FaceTextureData &ids)
        {
            material = std::max(material, ids.materialId);
            texture = std::max(texture, ids.textureId);
        }
    };

    // Called once by each range with the ids it met.
    void merge(const Seen &seen)
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_material = std::max(m_material, seen.material);
        m_texture = std::max(m_texture, seen.texture);
    }

    // Raises the kernel's material count and, when asked, its texture count to cover the ids
    // merged.
    void raiseCounts(MeshKernel &kernel, bool textures = true) const
    {
        OpenMesh::MPropHandleT<MeshTextureData> counts;
        if (!kernel.get_property_handle(counts, MeshPropertyName::meshTextures))
            return;
        MeshTextureData &data = kernel.property(counts);
        data.materialsNum = std::max(data.materialsNum, m_material + 1);
        if (textures)
            data.texturesNum = std::max(data.texturesNum, m_texture + 1);
    }

    // The counts after ids were copied from one mesh to the other face by face through the
    // meshes: the target's both, and the source's material count, which reading a material id
    // through a mesh raises.
    void raiseCopiedCounts(MeshKernel &to, MeshKernel &from) const
    {
        raiseCounts(to);
        raiseCounts(from, false);
    }

private:
    std::mutex m_lock;
    int m_material = -1;
    int m_texture = -1;
};

} // namespace Facetry
