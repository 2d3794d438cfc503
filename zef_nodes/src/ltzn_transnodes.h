#pragma once

// Transform nodes of the image-effect graph: the result node at the end of every graph with the
// filter threads that fill its picture, the blend functions with which it lays its result over
// its source, the weighted and arithmetic mixes, and the channel join, split and grey-scale nodes.
// The operators compute every sample when it is asked, on any filter thread, from the sources
// their connection hooks bound (borrowed) and their bound parameter values; they take no lock.
//
// Lock order: a filter thread takes NodeFilteredImage's row lock and its progress lock one at a
// time, never both; no lock is held while samples are computed.

#include "ltzn_maskbasedfilter.h"
#include "ltzn_node.h"

#include "ltu_color.h"
#include "ltu_params.h"

#include <QMutex>
#include <QRunnable>
#include <QSemaphore>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace LTZEFNodes {

class NodeFilteredImage;

// One worker of a pass: takes rows of the result node until there are none (or the pass is
// cancelled) and fills them. Owned by the result node, which starts it again in later passes
// (auto-deletion off).
class FilterThread : public QRunnable
{
public:
    FilterThread();
    void init(NodeFilteredImage *node) { m_node = node; }
    void run() override;

private:
    NodeFilteredImage *m_node;
};

// The result node "filtimage": inputs "rgb" (bits 4) and "alpha" (bits 2). A pass fills its
// result picture (ARGB32, the filter rectangle's size, owned, kept while the size stays) from the
// interfaces behind its inputs, or from the graph's source node while the effect is disabled; as
// a node (a sub-graph's outputs, previews) it gives its result blended over the source by the
// graph's "opacity" and "blendMode", as they were at the last pass's start.
//
// Threads: filter runs on the graph's thread; the calling thread runs one of the pass's filter
// threads itself and the others run on the global thread pool; filter waits for its own threads
// only. One array of filter threads per thread count, made at the first pass with that count.
class NodeFilteredImage : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeFilteredImage(int uid);
    ~NodeFilteredImage() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    bool isStatic() const override { return true; }

    QImage *filteredImage() const { return m_filteredImage; }
    // The result picture goes (a copy shared from it keeps its pixels); the next pass makes a new
    // one. The samples the node gives are computed from its inputs either way.
    void releasePassBuffers() override;
    size_t passBufferBytes() const override;

    // The rows of the pass on threads threads (below 1: the global pool's maximum; never more
    // than there are rows). -1 with a warning when the picture cannot be made or "rgb" gives no
    // colour. 0 otherwise, also after a cancellation through the observer (rows not done stay as
    // they were: transparent in a new picture).
    int filter(VAZevir::StatusObserver *observer, int threads);
    // The next row to fill (its pixels; its number, counted from 0 within the rectangle, in *row
    // when given), or null when there is none left or the observer asks to stop.
    QRgb *getNextLine(int *row);
    // A thread finished a row: one progress report.
    void lineReady();

    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Takes the source node's interfaces and the graph's settings; -1 with a warning when "rgb"
    // has no link.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The result blended over the source; the neutral colour before the first pass.
    QRgb getSample3(const QPoint &position) const override;
    // The alpha result mixed with the source's alpha by opacity; 128 before the first pass.
    unsigned char getSample(const QPoint &position) const override;
    // The same by runs of the sources' rows.
    void getRow3(int x, int y, int n, QRgb *out) const override;
    void getRow(int x, int y, int n, unsigned char *out) const override;

    const Base1DGenerator *toBase1DGenerator() const override;
    const Base3DGenerator *toBase3DGenerator() const override;
    const Base3DGenerator *rgbGenerator() const override;
    const Base1DGenerator *grayscaleGenerator() const override;
    const Base1DGenerator *alphaGenerator() const override;

    // For the graph: the source node leaves, whose interfaces must not be read any more.
    void forgetSource(const ZEFNode *source);
    // For the graph: inputs whose links were cut silently (nodes removed without notice) give
    // nothing any more.
    void forgetUnlinkedInputs();
    // Changes inside the graph reach what the graph (as a node) feeds outside.
    void notifyOutputNodes() override;

private:
    friend class FilterThread;
    void threadFinished() { m_finished.release(); }

    LTNodes::NodeParameterContainer m_container;
    QImage *m_filteredImage;
    const Base3DGenerator *m_rgbSource;
    const Base1DGenerator *m_alphaSource;
    const Base3DGenerator *m_rgbInput;
    const Base1DGenerator *m_alphaInput;
    const Base3DGenerator *m_originalRgb;
    const Base1DGenerator *m_originalAlpha;
    const ZEFNode *m_originalNode;
    int m_opacity;
    int m_blendMode;
    QMutex m_lineMutex;
    QMutex m_progressMutex;
    std::map<int, std::vector<std::unique_ptr<FilterThread>>> m_threads;
    QSemaphore m_finished;
    // The rows of the running pass: taken by counting up without a lock; the picture's first
    // row and row length, taken once it is detached.
    std::atomic<int> m_nextLine;
    int m_lastLine;
    uchar *m_firstLine;
    qsizetype m_lineBytes;
    VAZevir::StatusObserver *m_observer;
    float m_progressStep;
    float m_progress;
};

// Blend functions: a is the source colour (the layer below), b the effect result, opacity the
// effect's share in percent (0 to 100); channels are 8-bit; the result's alpha byte is 0.
// blendNormal mixes per channel (a × (100 − d) + b × d + 50) / 100; the others make an effect
// colour c per channel and return blendNormal(c, a, 100 − d).
QRgb blendNormal(QRgb a, QRgb b, int opacity);
QRgb blendMultiply(QRgb a, QRgb b, int opacity);
QRgb blendColorBurn(QRgb a, QRgb b, int opacity);
QRgb blendLinearBurn(QRgb a, QRgb b, int opacity);
QRgb blendScreen(QRgb a, QRgb b, int opacity);
QRgb blendColorDodge(QRgb a, QRgb b, int opacity);
QRgb blendLinearDodge(QRgb a, QRgb b, int opacity);
QRgb blendDifference(QRgb a, QRgb b, int opacity);
// The blend of the graph's "blendMode" id (0, 2, 3, 4, 6, 7, 8, 14); any other id gives b.
QRgb blendByMode(int mode, QRgb a, QRgb b, int opacity);

// What the two mixes share: a grey path ("in1 1d", "in2 1d" to "out 1d") and a colour path ("in1",
// "in2" to "out"), each unconnected operand replaced by its "Defaults" parameter, which is
// inactive while the operand's input is linked. Colour results have alpha 0.
class BaseMixNode : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    BaseMixNode(int uid, const LTNodes::NodeDescriptor &descriptor, bool withWeight);
    ~BaseMixNode() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const Base1DGenerator *toBase1DGenerator() const override { return this; }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }

protected:
    // Grey operand i (0 or 1) at position.
    int greyOperand(int i, const QPoint &position) const;
    // Colour operand i at position (its alpha is not used).
    QRgb colourOperand(int i, const QPoint &position) const;
    // Binds (or, with bind false, drops) the source behind own, by own's name; "weight" only
    // when the node has it. Other terminals change nothing.
    void bindSource(const LTNodes::Terminal *own, const LTNodes::Terminal *other, bool bind);
    // Appends "basicsBox", "mode" with items, ["weight"], "defaultsBox" and the four defaults.
    void createParameters(const VAZevir::ListItem *modes, int modeCount);

    LTNodes::NodeParameterContainer m_container;
    VAZevir::Color m_defColor[2];
    VAZevir::Parameter *m_defColorParam[2];
    int m_defValue[2];
    VAZevir::Parameter *m_defValueParam[2];
    const Base1DGenerator *m_grayInGen[2];
    const Base3DGenerator *m_rgbInGen[2];
    const Base1DGenerator *m_weightGen;
    int m_mode;
    float m_weight;
    VAZevir::Parameter *m_weightParam;
};

// Operand 1 weighted by w (the "weight" input's grey / 255, else "weight"), operand 2 by 1 − w:
// "Addition" rounds the weighted sum half up; "Multiplication" pulls each operand toward 128 by
// the other's share and divides the product by 128 (the grey path truncates the pull, the colour
// path the pulled value).
class NodeWeightedMix : public BaseMixNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeWeightedMix(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override;

    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    // Binds the source and makes its fallback inactive (active again on disconnection).
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

private:
    float weight(const QPoint &position) const;
};

// One of eight integer operations per channel: a + b, a − b, |a − b|, a × b / 128,
// a × 128 / (b + 1), (a + b + 1) / 2, min, max; clamped to 0..255.
class NodeArithmeticMix : public BaseMixNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeArithmeticMix(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override;

    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    // Binds the source; each fallback inactive while its operand has a source.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

private:
    int apply(int a, int b) const;
};

// A colour from the grey inputs "r", "g", "b" and "gray": a linked channel wins, "gray" fills the
// others, the default colour fills them when "gray" is not linked either. "defColor" is inactive
// while "gray", or all three channels, are linked.
class NodeJoin : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeJoin(int uid);
    ~NodeJoin() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;

    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The 8-bit default colour, for every parameter (null too); then event 6.
    void paramChanged(VAZevir::Parameter *p) override;

private:
    void bindSource(const LTNodes::Terminal *own, const LTNodes::Terminal *other, bool bind);
    void updateDefaultState();

    LTNodes::NodeParameterContainer m_container;
    const Base1DGenerator *m_channelGen[3];
    const Base1DGenerator *m_grayGen;
    VAZevir::Color m_defColor;
    VAZevir::Parameter *m_defColorParam;
    int m_defRgb[3];
};

class NodeSplit;

// An output of NodeSplit giving one channel of the node's colour source (128 without one).
class NodeSplitTerminal1D : public Terminal1D
{
public:
    NodeSplitTerminal1D(NodeSplit *host, const QString &name, unsigned inBits, unsigned outBits,
        const VAZevir::HelpItem &help, int channel);
    unsigned char getSample(const QPoint &position) const override;
    // The same by runs of the source's row.
    void getRow(int x, int y, int n, unsigned char *out) const override;

private:
    NodeSplit *m_split;
    int m_channel;
};

// The colour input "rgb" as three grey outputs "r", "g", "b" (each a terminal with samples of its
// own). The node's own grey interface (its preview) is the red channel, 0 without a source.
class NodeSplit : public Base1DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSplit(int uid);
    ~NodeSplit() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;

    unsigned char getSample(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base3DGenerator *rgbSource() const { return m_rgbGen; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_rgbGen;
};

// A colour as one grey value by one of eight conversions (average, Rec. 709 luminance, one
// channel, the largest channel, the negative average, custom weights clamped to 0..255), given
// as grey ("out") and as a grey colour ("out3d"); 128 without a source. The weights are active
// only in the "Custom" conversion.
class NodeGrayscale : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeGrayscale(int uid);
    ~NodeGrayscale() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    const Base1DGenerator *toBase1DGenerator() const override { return this; }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }

    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // "conversion": the weights active in "Custom", inactive otherwise; nothing for the others.
    void paramChanged(VAZevir::Parameter *p) override;

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_rgbGen;
    int m_conversion;
    float m_channelWeight[3];
    VAZevir::Parameter *m_channelWeightParam[3];
    VAZevir::Parameter *m_conversionParam;
};

// The plain mean of the input's pixels inside a disc of "radius" (rim included) around each
// pixel, grey or colour by the input's kind (colour results have alpha 0). Taps beyond the source
// picture and on pixels the graph's mask leaves out are not counted; a disc with no tap gives 0.
// Radius 0 passes the input through (alpha kept). Computed samples are kept in the cache of the
// input's kind until the radius, the link, anything upstream or the picture change, so chained
// neighbourhood nodes cost the sum of their windows, not the product.
class NodeBlur : public BaseGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);
    // The largest "radius".
    static constexpr int MaxRadius = 20;

    explicit NodeBlur(int uid);
    ~NodeBlur() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;

    // The source picture's size and the graph's mask; always 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    void notifyOutputNodes() override;
    // The caches go; samples are computed afresh until the next pass.
    void releasePassBuffers() override
    {
        m_greyCache.release();
        m_colourCache.release();
    }
    size_t passBufferBytes() const override { return m_greyCache.bytes() + m_colourCache.bytes(); }

private:
    bool takes(int x, int y) const;
    // Adds (sign 1) or removes (sign -1) the tap at (x, y) when it counts.
    void addTap(int x, int y, int sign, int channels, int *sum, int *count) const;
    // The same for a colour tap read in place from row, the input's row y.
    void addStoredTap(const QRgb *row, int x, int y, int sign, int *sum, int *count) const;
    // The input's colour rows y - r ... y + r in place (null for rows outside the picture) into
    // rows[0] ... rows[2r]; false when the input keeps no such rows.
    bool storedRows(int y, int r, const QRgb **rows) const;
    // The sums and tap count of the disc of radius r around (x, y), every tap asked (or read from
    // rows, when given); halfWidths holds the disc's half width for each row dy + r.
    void discSums(int x, int y, int r, const int *halfWidths, const QRgb *const *rows,
        int channels, int *sum, int *count) const;
    // Moves sums made around (x - 1, y) to (x, y).
    void stepRight(int x, int y, int r, const int *halfWidths, const QRgb *const *rows,
        int channels, int *sum, int *count) const;
    static int halfWidth(int r, int dy);
    // The mean around (x, y), kept in the cache: carried on from this thread's last position on
    // row y when that is just to the left (and then swept a little further right), else summed
    // afresh.
    unsigned int blurred(int x, int y, int channels) const;
    // The mean of the sums, kept in the cache of its kind; the value as stored.
    unsigned int storeMean(int x, int y, int channels, const int *sum, int n) const;

    LTNodes::NodeParameterContainer m_container;
    int m_radius;
    int m_width;
    int m_height;
    const unsigned char *m_alpha;
    // Renewed whenever the derived values go stale; ties this thread's running sums to them.
    std::atomic<uint64_t> m_epoch;
    mutable NodeCache<unsigned char> m_greyCache;
    mutable NodeCache<unsigned int> m_colourCache;
};

} // namespace LTZEFNodes
