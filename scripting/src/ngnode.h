#pragma once

#include "nglists.h"
#include "ngnodewatch.h"
#include "ngrefcounted.h"

#include <string>

namespace LTNodes {
class Node;
}

namespace VEDoriro {

class NGNodeDescriptor;
class NGNodeGraph;
class NGParameterContainer;
class NGRgb;
class NGTerminal;

// "Node": one node of a graph as scripts see it: its name, type, uid, terminals and links, its
// parameters by name (shortcuts to its "ParameterContainer"), named floats kept in its
// container's free values, and the brightness of a material's light emission.
//
// The wrapper does not own the node. It makes, and holds one reference to, the wrapper of the
// node's parameter container, which outlives it while a script holds that. Both watch the node:
// once it is destroyed (removed from its graph, or deleted by the application) every call changes
// nothing, raises the script exception "Node no longer exists" on a running script and gives the
// neutral result (0, false, an empty text, null, a black "Rgb", an empty list) to a caller from
// C++. A node argument whose node is gone is refused like a missing one. Every returned model
// object is a new wrapper with count 1. Runs on the thread that runs the scripts.
class NGNode : public NGRefCounted<NGNode>
{
public:
    explicit NGNode(LTNodes::Node *node);
    ~NGNode();

    // The node's own name, else its type's display name.
    std::string name();
    void setName(std::string name);
    NGNodeDescriptor *descriptor();
    // The one parameter-container wrapper of this node wrapper, with a reference added.
    NGParameterContainer *paramContainer();
    // Links this node's terminal my_pin with the terminal its_pin of to: 1 when linked, 0 when
    // a terminal is missing or the link is refused.
    int connect(std::string my_pin, NGNode *to, std::string its_pin);
    // True when at least one link between the two nodes was removed.
    bool disconnect(NGNode *from);
    int id() const;
    // The first terminal of that exact name, or null.
    NGTerminal *terminal(std::string name);
    NGTerminalList *terminalList();

    // A named float: a free value of the node's container, 0 when never stored.
    float getNamedFloat(std::string name);
    void setNamedFloat(std::string name, float value);

    // The parameter shortcuts: the same operations of paramContainer().
    bool getCheckBoxParam(std::string name);
    void setCheckBoxParam(std::string name, bool value);
    std::string getStringParam(std::string name);
    void setStringParam(std::string name, std::string value);
    NGRgb *getColorParam(std::string name);
    void setColorParam(std::string name, NGRgb *value);
    int getListParam(std::string name);
    std::string getListParamString(std::string name);
    int setListParam(std::string name, int index);
    int getIntParam(std::string name, int index);
    int setIntParam(std::string name, int value, int index);
    int setIntGroupParam2(std::string name, int x, int y);
    int setIntGroupParam3(std::string name, int x, int y, int z);
    float getFloatParam(std::string name, int index);
    int setFloatParam(std::string name, float value, int index);
    int setFloatGroupParam2(std::string name, float x, float y);
    int setFloatGroupParam3(std::string name, float x, float y, float z);

    // The brightness of the emission of a material: ((Y(color) * texLight + Y(light) * emitInt)
    // * 0.5) * 1.6666666, in single precision; 0 with emission off, -1 for a node without an
    // "emissionEnable" parameter.
    float getMaterialBrightness();
    // Reaches the brightness (at most 10; 0 or less turns emission off) by raising the texture
    // emission, then the emission intensity, in steps of 0.05 up to 6, then lightening both
    // colours, and trims the intensities onto the target. A target that is not a finite number
    // does nothing.
    void setMaterialBrightness(float value);

    // New wrappers of the graph that holds the node (null for none), of its outermost graph, and
    // of the node itself when it is a graph (else null).
    NGNodeGraph *parentGraph();
    NGNodeGraph *rootGraph();
    NGNodeGraph *toNodeGraph();

    // The wrapped node; null once it is gone.
    LTNodes::Node *node() const { return m_node.node(); }

private:
    // The node when the wrapper is live; otherwise null, after raising the script exception on a
    // running script.
    LTNodes::Node *liveNode();
    // The parameter-container wrapper when the node is live; otherwise null, as liveNode.
    NGParameterContainer *liveParameters();

    NGNodeWatch m_node;
    NGParameterContainer *m_parameters;
};

} // namespace VEDoriro
