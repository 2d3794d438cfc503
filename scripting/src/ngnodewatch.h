#pragma once

#include "ltn_nodepublisher.h"

namespace VEDoriro {

// Watches one node for its destruction, so that a wrapper, which does not own the model object
// behind it, can tell that the object went and refuse to touch it. node() is the watched node
// while it lives and null from its NodeDestroyed event on. Relayed events about other nodes
// (a watched graph passes on those of its nodes) are ignored.
class NGNodeWatch : public LTNodes::NodeSubscriber
{
public:
    explicit NGNodeWatch(LTNodes::Node *node = nullptr);

    LTNodes::Node *node() const { return m_node; }
    bool alive() const { return m_node != nullptr; }
    // Watches another node (null: none) instead.
    void watch(LTNodes::Node *node);

    void notify(LTNodes::Node *node, Event event) override;

private:
    LTNodes::Node *m_node = nullptr;
};

} // namespace VEDoriro
