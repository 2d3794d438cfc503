#include "lton_uvpainter.h"

namespace LTOVNodes {

UvAtlas::UvAtlas(NodeMeshEditor *node)
    : m_meshNode(node)
    , m_activeTextureId(-1)
{ }

UvAtlas::~UvAtlas() = default;

void UvAtlas::setActiveTextureId(int id)
{
    m_activeTextureId = id;
}

UvPainter::UvPainter()
    : m_owner(nullptr)
{ }

UvPainter::~UvPainter() = default;

void UvPainter::setOwner(UvPainterOwner *owner)
{
    m_owner = owner;
}

void UvPainter::activate() { }

void UvPainter::atlasUpdated() { }

void UvPainter::materialUpdated() { }

UvPainterFactory::~UvPainterFactory() = default;

void UvPainterFactory::setHaveToKeepId(bool keep)
{
    Q_UNUSED(keep)
}

} // namespace LTOVNodes
