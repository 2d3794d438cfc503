/*
 * Applies a weighted kernel to grey or colour samples and caches the results per pixel. At the
 * start of a pass, MaskFilterNode records the picture size, asks prepareKernel for the weights and
 * readies the cache that suits its input. The samplers then try the cache, fall back to the plain
 * input when there is no kernel or size, and otherwise call MaskBasedFilter and store the result.
 * notifyOutputNodes empties both caches.
 */
#include "ltzn_maskbasedfilter.h"

#include "ltzn_nodegraph.h"

#include <QImage>

#include <algorithm>

namespace LTZEFNodes {

namespace {

// 254.9 gives 254, 300 gives 255 and -0.5 gives 0. With this argument order a NaN ends up as -1 in
// the inner bounds and so as 0.
int clampedChannel(float value)
{
    // Truncation toward zero, then the clamp; the bound keeps the conversion defined.
    return std::min(255, std::max(0, static_cast<int>(std::max(-1.0f, std::min(value, 256.0f)))));
}

} // namespace

// Weights are stored row by row: i % kernelWidth is the column, i / kernelWidth the row. Samples
// beyond an edge come from the opposite side: at width 10 and p.x() = 0, a 3-wide kernel starts at
// (0 - 1 + 10) % 10 = 9. The size is added only once, so half the kernel must not exceed the
// picture, and neither dimension may be 0.
unsigned char MaskBasedFilter::filter1(const Base1DGenerator *source, int width, int height,
    const QPoint &p, int kernelWidth, int kernelHeight, const float *weights, float factor,
    float bias)
{
    float sum = 0.0f;
    const int count = kernelWidth * kernelHeight;
    for (int i = 0; i < count; ++i) {
        const int x = (p.x() - kernelWidth / 2 + (i % kernelWidth) + width) % width;
        const int y = (p.y() - kernelHeight / 2 + i / kernelWidth + height) % height;
        sum += weights[i] * static_cast<float>(source->getSample(QPoint(x, y)));
    }
    return static_cast<unsigned char>(clampedChannel(factor * sum + bias));
}

QRgb MaskBasedFilter::filter3(const Base3DGenerator *source, int width, int height,
    const QPoint &p, int kernelWidth, int kernelHeight, const float *weights, float factor,
    float bias)
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    const int x0 = p.x() - kernelWidth / 2;
    const int y0 = p.y() - kernelHeight / 2;
    const int count = kernelWidth * kernelHeight;
    for (int i = 0; i < count; ++i) {
        const int x = x0 + i % kernelWidth;
        const int y = y0 + i / kernelWidth;
        // Unlike filter1, pixels outside the picture are skipped and the weights are not rescaled.
        // With nine weights of 1, factor 1/9 and bias 0, a corner of a white picture sums 4 pixels
        // and gives 113.
        if (x < 0 || x >= width || y < 0 || y >= height)
            continue;
        const QRgb c = source->getSample3(QPoint(x, y));
        r += weights[i] * static_cast<float>(qRed(c));
        g += weights[i] * static_cast<float>(qGreen(c));
        b += weights[i] * static_cast<float>(qBlue(c));
    }
    return qRgba(clampedChannel(factor * r + bias), clampedChannel(factor * g + bias),
        clampedChannel(factor * b + bias), 0);
}

// --- MaskFilterNode ------------------------------------------------------------------------------

MaskFilterNode::MaskFilterNode(int uid, QRgb colourNeutral)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_width(0)
    , m_height(0)
    , m_kernelWidth(3)
    , m_kernelHeight(3)
    , m_factor(1.0f)
    , m_bias(0.0f)
    , m_kernelInUse(nullptr)
    , m_colourNeutral(colourNeutral)
{ }

int MaskFilterNode::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const auto *graph = dynamic_cast<const ZEFNodeGraph *>(LTNodes::Node::parentGraph());
    const QImage *picture = graph ? graph->originalImage() : nullptr;
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    // The array must hold m_kernelWidth * m_kernelHeight weights and stay valid while samples are
    // taken. A null result makes the samplers pass the input through.
    m_kernelInUse = prepareKernel();
    // Only the cache of the kind the input gives; the other one is dropped.
    if (m_input1D)
        m_greyCache.init(m_width, m_height);
    else
        m_greyCache.invalidate();
    if (m_input3D)
        m_colourCache.init(m_width, m_height);
    else
        m_colourCache.invalidate();
    return 0;
}

void MaskFilterNode::notifyOutputNodes()
{
    // Emptied before the call is passed on, so an output node that samples in response cannot
    // receive a value from before the change.
    m_greyCache.invalidate();
    m_colourCache.invalidate();
    BaseGeneratorNode::notifyOutputNodes();
}

unsigned char MaskFilterNode::getSample(const QPoint &position) const
{
    if (!m_input1D)
        return 128;
    unsigned char v;
    if (m_greyCache.lookup(position.x(), position.y(), &v))
        return v;
    // Keeps a zero size away from the modulo in filter1. Values passed through here are not
    // cached.
    if (!m_kernelInUse || m_width < 1 || m_height < 1)
        return m_input1D->getSample(position);
    v = MaskBasedFilter::filter1(m_input1D, m_width, m_height, position, m_kernelWidth,
        m_kernelHeight, m_kernelInUse, m_factor, m_bias);
    const_cast<NodeCache<unsigned char> &>(m_greyCache).cache(position.x(), position.y(), v);
    return v;
}

QRgb MaskFilterNode::getSample3(const QPoint &position) const
{
    if (!m_input3D)
        return m_colourNeutral;
    unsigned int v;
    if (m_colourCache.lookup(position.x(), position.y(), &v))
        return v;
    if (!m_kernelInUse || m_width < 1 || m_height < 1)
        return m_input3D->getSample3(position);
    v = MaskBasedFilter::filter3(m_input3D, m_width, m_height, position, m_kernelWidth,
        m_kernelHeight, m_kernelInUse, m_factor, m_bias);
    // The sampler is const, so storing into its cache needs the cast.
    const_cast<NodeCache<unsigned int> &>(m_colourCache).cache(position.x(), position.y(), v);
    return v;
}

} // namespace LTZEFNodes
