#pragma once

// The frame node: a frame laid over the picture on "in". Its inner edge is a superellipse centred
// on the picture; a rim may run just inside it; frame and rim take fixed colours or those of the
// "frame" and "rim" inputs; "distort" bends the edge by its brightness; the frame covers the
// picture hard or fades in over it. The "inner" and "outer" outputs give the mask of the framed
// content and its inverse.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_params.h"

namespace LTZEFNodes {

// The ids of the two mask terminals.
extern const int FrameNode_Terminal1D_InnerID;
extern const int FrameNode_Terminal1D_OuterID;

class NodeFrame;

// A mask output of NodeFrame: 255 inside the content region and 0 elsewhere ("inner"), or the
// reverse ("outer"); 128 for any other id. Owned by its frame node's terminal list.
class NodeFrameTerminal1D : public Terminal1D
{
public:
    NodeFrameTerminal1D(NodeFrame *frameNode, const QString &name, unsigned inBits,
        unsigned outBits, const VAZevir::HelpItem &help, int id);
    ~NodeFrameTerminal1D() override;
    unsigned char getSample(const QPoint &position) const override;

private:
    NodeFrame *m_frameNode;
    int m_id;
};

// A one-in, one-out node (its base narrows the terminals and keeps "in"'s interfaces). The picture
// size and the two 8-bit colours are taken in onFilterStart; the samples and masks read only those
// and the parameter values, ask the inputs and take no lock, on every filter thread at once.
// Before its first filter start (no picture size) every point counts as content. The extra
// sources are borrowed from nodes of the same graph.
class NodeFrame : public BaseGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeFrame(int uid);
    ~NodeFrame() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    // Takes the picture size and the 8-bit frame and rim colours; always 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // BaseGeneratorNode::onConnect first (its failure is returned as it is); then binds "rim",
    // "frame" or "distort", making the colour parameter that stands in for the input inactive.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The grey form of the frame: 0 everywhere.
    unsigned char getSample(const QPoint &position) const override;
    // The framed colour, alpha 0.
    QRgb getSample3(const QPoint &position) const override;
    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }

    // The edge value of a point: 1 on the frame's inner edge, below inside, above outside; +∞
    // everywhere for a border of 0 (never NaN); 0 (the centre) while there is no picture size.
    float value(const QPoint &position) const;
    bool isContent(float value) const;
    bool isRim(float value) const;
    bool isFrame(float value) const;
    // Whether a filter start has taken a picture size; without one every point is content.
    bool hasSize() const { return m_width > 0 && m_height > 0; }

private:
    LTNodes::NodeParameterContainer m_container;
    int m_width;
    int m_height;
    QRgb m_rimRgb;
    QRgb m_frameRgb;
    float m_hmargin;
    float m_vmargin;
    float m_hroundness;
    float m_vroundness;
    float m_frameWidth;
    VAZevir::Color m_rimColor;
    VAZevir::Color m_frameColor;
    int m_transparent;
    VAZevir::Parameter *m_rimColorParam;
    VAZevir::Parameter *m_frameColorParam;
    const Base3DGenerator *m_frameGen;
    const Base3DGenerator *m_rimGen;
    const Base3DGenerator *m_distortGen;
};

} // namespace LTZEFNodes
