#include "ngnodewatch.h"

namespace VEDoriro {

NGNodeWatch::NGNodeWatch(LTNodes::Node *node)
{
    watch(node);
}

void NGNodeWatch::watch(LTNodes::Node *node)
{
    if (m_node)
        unsubscribe(m_node);
    m_node = node;
    if (m_node)
        subscribe(m_node);
}

void NGNodeWatch::notify(LTNodes::Node *node, Event event)
{
    // The publisher forgets its subscribers itself once the event is out.
    if (event == NodeDestroyed && node == m_node)
        m_node = nullptr;
}

} // namespace VEDoriro
