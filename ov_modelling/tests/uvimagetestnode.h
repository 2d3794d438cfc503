#pragma once

// A small image texture node for the texturing tool tests: it stands in for the image node of the
// procedural textures library under the image type's uuid, with an input "in" and the outputs
// "rgb" (colour, several links) and "alpha" (opacity), sampled as a red and white checker of 4 x 4
// squares over the unit UV square, fully opaque. It owns a painter (unless told not to) that counts
// atlas notifications. UvImageTypeScope registers it (or no node at all) for its lifetime and gives
// the type its former functions back after.

#include "lton_generators.h"
#include "lton_imagetexture.h"
#include "lton_nodetypes.h"
#include "lton_ovnode.h"
#include "lton_uvpainter.h"

#include "ltn_node.h"

#include <QImage>

#include <cmath>

namespace UvImageTest {

class CountingPainter : public LTOVNodes::UvPainter
{
public:
    void storePaintState(QDomElement &, QDomDocument &) const override { }
    void loadPaintState(const QDomElement &) override { }
    QImage texture() const override { return QImage(); }
    void atlasUpdated() override { ++atlasUpdates; }
    int documentId() const override { return 0; }
    void assignNewId() override { }
    bool neverActivated() const override { return true; }
    bool isActive() const override { return false; }
    void deactivate() override { }

    int atlasUpdates = 0;
};

class UvImageNode : public LTOVNodes::OVNode,
                    public LTOVNodes::IImageTexture,
                    public LTOVNodes::Base1DGenerator,
                    public LTOVNodes::Base3DGenerator
{
public:
    static LTNodes::Node *create(int uid) { return new UvImageNode(uid); }

    explicit UvImageNode(int uid = 0)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , LTOVNodes::OVNode(uid, QString(), nullptr)
        , container(this, QStringLiteral("material.texture.image"), QString())
        , picture(4, 4, QImage::Format_ARGB32)
    {
        picture.fill(Qt::red);
        addTerminal(QStringLiteral("in"), 6, 0, VAZevir::HelpItem());
        addTerminal(QStringLiteral("rgb"), 0, 5, VAZevir::HelpItem());
        addTerminal(QStringLiteral("alpha"), 0, 3, VAZevir::HelpItem());
    }

    QImage *image() const override { return const_cast<QImage *>(&picture); }
    LTOVNodes::UvPainter *uvPainter() override { return noPainter ? nullptr : &painter; }

    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override { return this; }
    const LTOVNodes::Base3DGenerator *toBase3DGenerator() const override { return this; }
    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *) const override
    {
        return 1.0f;
    }
    void getSample3(const VAZevir::Point &, const float (&uv)[2], float *colour,
        const VAZevir::Vector *) const override
    {
        const bool red = (int(std::floor(uv[0] * 4.0f)) + int(std::floor(uv[1] * 4.0f))) % 2 != 0;
        colour[0] = 1.0f;
        colour[1] = red ? 0.0f : 1.0f;
        colour[2] = red ? 0.0f : 1.0f;
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(LTOVNodes::imageTextureType());
    }

    LTNodes::NodeParameterContainer container;
    QImage picture;
    CountingPainter painter;
    // Set before the node joins a graph: the node then has no painter.
    bool noPainter = false;
};

// While the scope lives graphs make UvImageNode by the image type (with registered false: they
// make none); afterwards the type has the functions it had before.
class UvImageTypeScope
{
public:
    explicit UvImageTypeScope(bool registered = true)
    {
        const LTOVNodes::OVNodeDescriptor *type
            = LTOVNodes::BuiltinNodeTypes::find(LTOVNodes::imageTextureType());
        m_create = type ? type->create : nullptr;
        m_drawer = type ? type->drawerFactory : nullptr;
        if (registered) {
            LTOVNodes::BuiltinNodeTypes::registerNodeType(
                LTOVNodes::imageTextureType(), &UvImageNode::create, nullptr);
        } else {
            LTOVNodes::BuiltinNodeTypes::unregisterNodeType(LTOVNodes::imageTextureType());
        }
    }
    ~UvImageTypeScope()
    {
        if (m_create) {
            LTOVNodes::BuiltinNodeTypes::registerNodeType(
                LTOVNodes::imageTextureType(), m_create, m_drawer);
        } else {
            LTOVNodes::BuiltinNodeTypes::unregisterNodeType(LTOVNodes::imageTextureType());
        }
    }
    UvImageTypeScope(const UvImageTypeScope &) = delete;
    UvImageTypeScope &operator=(const UvImageTypeScope &) = delete;

private:
    LTNodes::NodeDescriptor::CreateFunction m_create;
    LTOVNodes::OVNodeDescriptor::DrawerFactory m_drawer;
};

} // namespace UvImageTest
