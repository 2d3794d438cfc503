#pragma once

// The rotate node: the picture turned about a chosen point by a whole number of degrees, nearest
// pixel, with the corners that turn out of the picture filled by the picture mirrored at its edges.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QTransform>

namespace LTZEFNodes {

// Colour samples only. The transform from an output position to its source position is rebuilt
// in onFilterStart from the whole source picture's size, so a pass uses the parameters as they
// stood when it began; getSample3 only reads it and takes no lock, on every filter thread at
// once. The source is borrowed from a node of the same graph.
class NodeRotate : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeRotate(int uid);
    ~NodeRotate() override;

    // Binds the colour source behind an "rgbIn" link (null when it offers no colour).
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Takes the source picture's size and builds the transform; always 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The source's colour at the turned position brought into the picture by mirroring; the
    // neutral colour without a source or before the first pass. A positive angle turns the
    // picture clockwise on screen.
    QRgb getSample3(const QPoint &position) const override;

    // A coordinate brought into 0 .. size − 1 by mirroring at the edges without repeating the
    // edge pixel (period 2 × (size − 1)); 0 for a side of one pixel or less.
    static int mirror(qint64 coordinate, int size);

    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_source;
    int m_width;
    int m_height;
    int m_pointX;
    int m_pointY;
    int m_rotateAngle;
    QTransform m_transform;
};

} // namespace LTZEFNodes
