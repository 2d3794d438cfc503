#pragma once

// The checker node: a checker-board of two colours, fixed or taken from the "color1" and "color2"
// inputs, with a number of checks per line and per column sized to the picture or to its shorter
// side. With an input linked, "Solid fill" fills each check with the input colour at its centre,
// which pixelates the input.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_params.h"

namespace LTZEFNodes {

// Colour samples only. The picture and check sizes are worked out in onFilterStart; getSample3
// reads only those, the parameter values and its inputs and takes no lock, on every filter thread
// at once. Before the first filter start (check size 0) the board answers the neutral colour. The
// colour sources are borrowed from nodes of the same graph.
class NodeChecker : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeChecker(int uid);
    ~NodeChecker() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    // Takes the picture size and works out the check size (0 for a count of 0 or below); -1 when
    // the observer asks to cancel, else 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The board's colour with alpha 0; the check at the top left has the first colour. The
    // neutral colour while a check size is 0.
    QRgb getSample3(const QPoint &position) const override;
    // Binds "color1" or "color2" (its colour parameter inactive); "Solid fill" is active while
    // either input is bound.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_color1Gen;
    const Base3DGenerator *m_color2Gen;
    int m_repeatH;
    int m_repeatV;
    int m_solidFill;
    int m_proportional;
    VAZevir::Color m_color1;
    VAZevir::Color m_color2;
    int m_width;
    int m_height;
    int m_cellWidth;
    int m_cellHeight;
    VAZevir::Parameter *m_color1Param;
    VAZevir::Parameter *m_color2Param;
    VAZevir::Parameter *m_solidFillParam;
};

} // namespace LTZEFNodes
