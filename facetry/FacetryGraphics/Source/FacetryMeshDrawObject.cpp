/*
 * Draws a mesh as a list of indexed subsets over one shared attribute pack, with an optional
 * outline kept apart from that list. draw() and drawEdges() both go through drawSubset(), which
 * hands the subset's mode, indices and count to the pack. Materials are not applied on that path;
 * a caller wanting them calls setObjectMaterial() itself before drawing.
 */
#include "FacetryMeshDrawObject.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>

namespace Facetry {

MeshDrawObjectSubset::MeshDrawObjectSubset(unsigned mode, bool unlit)
    : m_mode(mode)
    , m_unlit(unlit)
{ }

MeshDrawObjectSubset::~MeshDrawObjectSubset() = default;

// The count is in indices, not bytes, and must not exceed what the buffer holds. Until this is
// called the count is 0.
void MeshDrawObjectSubset::setIndices(SharedPointer<BufferObject> indices, int count)
{
    m_indices = std::move(indices);
    m_numberOfElements = count;
}

SharedPointer<BufferObject> MeshDrawObjectSubset::getIndices() const
{
    return m_indices;
}

int MeshDrawObjectSubset::getNumberOfElements() const
{
    return m_numberOfElements;
}

unsigned MeshDrawObjectSubset::getMode() const
{
    return m_mode;
}

void MeshDrawObjectSubset::setMaterial(SharedPointer<Material> material)
{
    m_material = std::move(material);
}

void MeshDrawObjectSubset::setObjectMaterial() const
{
    if (m_unlit) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glPointSize(5.0f);
        if (m_material) {
            // Without lighting the material has no effect, so one flat colour stands in for it.
            // Diffuse (0.8, 0.2, 0.2, 1) and ambient (0.2, 0.2, 0.2, 1) give (0.5, 0.2, 0.2, 1).
            // Without a material the current colour stays.
            const Vec4T<float> colour
                = (m_material->getDiffuse() + m_material->getAmbient()) * 0.5f;
            glColor4fv(colour.data());
        }
    } else {
        // Pushes filled faces slightly back in depth, so that lines drawn at the same place are
        // not hidden by them in patches.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        glDisable(GL_COLOR_MATERIAL);
        if (m_material)
            m_material->set();
    }
}

MeshDrawObject::MeshDrawObject() = default;

MeshDrawObject::~MeshDrawObject()
{
    // Subsets first, then the pack they are drawn over.
    m_subsets.clear();
    m_edges = nullptr;
    m_pack = nullptr;
}

void MeshDrawObject::setDrawDataBuffer(SharedPointer<VBOPack> pack)
{
    m_pack = std::move(pack);
}

SharedPointer<VBOPack> MeshDrawObject::drawDataBuffer() const
{
    return m_pack;
}

void MeshDrawObject::addSubset(SharedPointer<MeshDrawObjectSubset> subset)
{
    m_subsets.push_back(std::move(subset));
}

// Returns a copy of the list, so a caller can go on using it after clearSubsets(); its shares keep
// the subsets alive.
std::vector<SharedPointer<MeshDrawObjectSubset>> MeshDrawObject::subsets() const
{
    return m_subsets;
}

// The pack and the outline stay, so drawEdges() still works afterwards.
void MeshDrawObject::clearSubsets()
{
    m_subsets.clear();
}

namespace {

void drawSubset(VBOPack *pack, const MeshDrawObjectSubset &subset, bool useColors)
{
    // Restores enable flags such as GL_LIGHTING after the draw; the current colour and point size
    // are not part of this group.
    glPushAttrib(GL_ENABLE_BIT);
    // A negative count would turn into billions of indices read past the buffer's end.
    const int count = std::max(0, subset.getNumberOfElements());
    pack->draw(subset.getMode(), subset.getIndices(), unsigned(count), useColors);
    glPopAttrib();
}

} // namespace

void MeshDrawObject::draw(bool useColors) const
{
    if (!m_pack)
        return;
    for (const SharedPointer<MeshDrawObjectSubset> &subset : m_subsets)
        drawSubset(m_pack.ptr(), subset.reference(), useColors);
}

void MeshDrawObject::setEdges(SharedPointer<MeshDrawObjectSubset> edges)
{
    m_edges = std::move(edges);
}

// Refers to the member itself, so it follows a later setEdges() and must not outlive this object.
const SharedPointer<MeshDrawObjectSubset> &MeshDrawObject::edges() const
{
    return m_edges;
}

void MeshDrawObject::drawEdges() const
{
    // Does nothing until both pack and outline are set; a null passed to setEdges() switches the
    // outline off.
    if (m_pack && m_edges)
        drawSubset(m_pack.ptr(), m_edges.reference(), false);
}

} // namespace Facetry
