#pragma once

// Indices drawn through a drawer's buffers, as a scene's objects draw, that leave the picture as
// it is: points at the origin with colour and depth writes off. Shared by the tests above this
// library that make a view's frames draw a given number of indices. The buffers are made in the
// context current at the first draw and kept for the next draws of as many indices.

#include "FacetryBufferObject.h"
#include "FacetryVBOPack.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

class IndexDrawing
{
public:
    // Draws count indices in the current context; nothing for none.
    void draw(unsigned count)
    {
        if (count == 0)
            return;
        if (!m_points) {
            const float origin[3] = {0.0f, 0.0f, 0.0f};
            m_points = new Facetry::VBOPack;
            m_points->setVertexesVBO(
                new Facetry::BufferObject(GL_ARRAY_BUFFER, sizeof origin, origin, GL_STATIC_DRAW),
                3, GL_FLOAT, 0);
        }
        if (!m_indices || m_indexCount != count) {
            const std::vector<std::uint32_t> zeros(count, 0u);
            m_indices = new Facetry::BufferObject(GL_ELEMENT_ARRAY_BUFFER,
                long(zeros.size() * sizeof(std::uint32_t)), zeros.data(), GL_STATIC_DRAW);
            m_indexCount = count;
        }
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        m_points->draw(GL_POINTS, m_indices, count, false);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

private:
    Facetry::SharedPointer<Facetry::VBOPack> m_points;
    Facetry::SharedPointer<Facetry::BufferObject> m_indices;
    unsigned m_indexCount = 0;
};
