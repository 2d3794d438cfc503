#pragma once

// A small image texture node for the texturing tool tests: it stands in for the image node of the
// procedural textures library under the image type's uuid, with an input "in" and the outputs
// "rgb" (colour, several links) and "alpha" (opacity). It owns a painter (unless told not to) that counts atlas
// notifications. UvImageTypeScope registers it for its lifetime and takes the type back after.

#include "lton_imagetexture.h"
#include "lton_nodetypes.h"
#include "lton_ovnode.h"
#include "lton_uvpainter.h"

#include "ltn_node.h"

#include <QImage>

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

class UvImageNode : public LTOVNodes::OVNode, public LTOVNodes::IImageTexture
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

// Graphs can make UvImageNode by the image type while the scope lives.
struct UvImageTypeScope
{
    UvImageTypeScope()
    {
        LTOVNodes::BuiltinNodeTypes::registerNodeType(
            LTOVNodes::imageTextureType(), &UvImageNode::create, nullptr);
    }
    ~UvImageTypeScope()
    {
        LTOVNodes::BuiltinNodeTypes::unregisterNodeType(LTOVNodes::imageTextureType());
    }
    UvImageTypeScope(const UvImageTypeScope &) = delete;
    UvImageTypeScope &operator=(const UvImageTypeScope &) = delete;
};

} // namespace UvImageTest
