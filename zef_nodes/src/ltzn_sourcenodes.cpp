#include "ltzn_sourcenodes.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QImage>

namespace LTZEFNodes {

const LTNodes::NodeDescriptor &NodeOriginalImage::m_descriptor
    = *BuiltinZefNodeTypes::find(originalImageUuid());

LTNodes::Node *NodeOriginalImage::create(int uid)
{
    return new NodeOriginalImage(uid);
}

NodeOriginalImage::NodeOriginalImage(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_originalImage(nullptr)
    , m_rgbSource(nullptr)
    , m_alphaSource(nullptr)
{
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, VAZevir::HelpItem());
    addOutTerminal(QStringLiteral("alpha"), SeveralLinksBit | GreyBit, VAZevir::HelpItem());
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(QCoreApplication::translate("LTZEFNodes::NodeOriginalImage",
        "The node represents the original image or the output of the previous filter or effect "
        "(if any)."));
}

NodeOriginalImage::~NodeOriginalImage() = default;

const LTNodes::NodeDescriptor *NodeOriginalImage::descriptor() const
{
    return &m_descriptor;
}

void NodeOriginalImage::setOriginalImage(const QImage *picture)
{
    m_originalImage = picture && !picture->isNull() && picture->depth() == 32 ? picture : nullptr;
}

QRgb NodeOriginalImage::pixel(const QPoint &position) const
{
    // Positions outside the picture read its nearest edge pixel.
    const int x = qBound(0, position.x(), m_originalImage->width() - 1);
    const int y = qBound(0, position.y(), m_originalImage->height() - 1);
    return reinterpret_cast<const QRgb *>(m_originalImage->constScanLine(y))[x];
}

QRgb NodeOriginalImage::getSample3(const QPoint &position) const
{
    if (m_rgbSource)
        return m_rgbSource->getSample3(position);
    if (!m_originalImage)
        return NeutralColour;
    return pixel(position) & 0x00ffffffu;
}

unsigned char NodeOriginalImage::getSample(const QPoint &position) const
{
    if (m_alphaSource)
        return m_alphaSource->getSample(position);
    if (!m_originalImage || !m_originalImage->hasAlphaChannel())
        return 255;
    return static_cast<unsigned char>(qAlpha(pixel(position)));
}

int NodeOriginalImage::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    if (m_originalImage || m_rgbSource)
        return 0;
    qWarning() << "NodeOriginalImage error: neither original image was set nor external "
                  "connection was provided, therefore the filtered image cannot be produced";
    return -1;
}

const Base1DGenerator *NodeOriginalImage::toBase1DGenerator() const
{
    return this;
}

const Base3DGenerator *NodeOriginalImage::toBase3DGenerator() const
{
    return this;
}

const Base3DGenerator *NodeOriginalImage::rgbGenerator() const
{
    return this;
}

const Base1DGenerator *NodeOriginalImage::grayscaleGenerator() const
{
    return nullptr;
}

const Base1DGenerator *NodeOriginalImage::alphaGenerator() const
{
    return this;
}

} // namespace LTZEFNodes
