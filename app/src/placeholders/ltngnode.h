#pragma once

// NOT THERE YET: the node items of the node-graph editor. This stand-in registers itself as a
// node's editor item and keeps the item's view position in its container's aux data ("posX",
// "posY") until the real editor exists; it draws nothing and lays nothing out.

#include "ltn_nodepublisher.h"
#include "ltu_params_container.h"

#include <QObject>

namespace LTNodes {
class Node;
} // namespace LTNodes

// The editor item of one node. The node is borrowed. The item registers itself as the node's
// item (setNGNodePtr, as a QObject); whoever takes the node away deletes the item (the core does
// when a node leaves its graph), and the item deletes itself when the node is destroyed first.
// Interface thread only.
class LTNGNode : public QObject, public LTNodes::NodeSubscriber
{
    Q_OBJECT

public:
    explicit LTNGNode(LTNodes::Node *node);
    ~LTNGNode() override;

    LTNodes::Node *node() const { return m_node; }
    VAZevir::ParameterContainer *paramContainer() { return &m_container; }
    // A request to lay the graph out again; without a view it is only recorded.
    void setGraphShouldBeReordered(bool reorder) { m_graphShouldBeReordered = reorder; }
    bool graphShouldBeReordered() const { return m_graphShouldBeReordered; }
    // The item's preview is never expanded, as there is no picture to expand; so there is no
    // pixmap to repaint either.
    bool previewIsExpanded() const { return false; }
    void updatePixmap() { }

    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;

private:
    LTNodes::Node *m_node;
    VAZevir::ParameterContainer m_container;
    bool m_graphShouldBeReordered = false;
};
