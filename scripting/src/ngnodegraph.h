#pragma once

#include "nglists.h"
#include "ngnodewatch.h"
#include "ngrefcounted.h"

#include <QList>
#include <QString>

#include <string>

namespace LTNodes {
class NodeGraph;
}

namespace VEDoriro {

class NGMesh;
class NGVector3;

// "NodeGraph": a node graph as scripts see it, a scene's root, one scene object's graph, a graph
// nested in an object, or a free-standing scene a script builds for itself. The wrapper forwards
// to the node-graph core and, where the scene is needed, to the scene graph; every model object it
// hands out gets a new wrapper.
//
// Ownership: a wrapper made by the script factory owns its new root scene graph and destroys it
// with everything in it when its count reaches zero; every other wrapper leaves its graph alone.
// Lifetime: the wrapper watches its graph; once the graph is gone every operation changes nothing,
// gives the neutral result and, inside a script, raises "NodeGraph no longer exists". Interface
// thread only.
class NGNodeGraph : public NGRefCounted<NGNodeGraph>
{
public:
    // A non-owning wrapper of graph.
    explicit NGNodeGraph(LTNodes::NodeGraph *graph);
    ~NGNodeGraph();

    // The wrapped graph; null once it is gone.
    LTNodes::NodeGraph *nodeGraph() const;

    int id() const;
    std::string name();
    void setName(std::string name);
    NGNodeDescriptor *descriptor();
    NGNode *addNode(std::string type);
    NGNode *lastNode();
    NGNodeDescriptorList *availableNodeList();
    NGToolList *availableToolList();
    NGNodeGraph *addSubGraph();
    bool removeNode(NGNode *node);
    bool removeNodeGraph(NGNodeGraph *graph);
    bool moveNode(NGNode *node, NGNodeGraph *target);
    bool moveNodeGraph(NGNodeGraph *graph, NGNodeGraph *target);
    NGNodeList *nodeList();
    bool contains(std::string uuid, bool recursive);
    NGNodeList *findNodes(std::string uuid, bool recursive);
    NGNode *findNode(int graphUid, bool recursive);
    NGNode *findNodeByName(std::string name);
    NGNodeGraph *findNodeGraphByName(std::string name);
    NGNodeGraphList *findNodeGraphsByName(std::string name);
    NGNodeGraph *parentGraph();
    NGNodeGraph *rootGraph();
    NGTerminal *terminal(std::string name);
    NGTerminalList *terminalList();
    float getNamedFloat(std::string name);
    void setNamedFloat(std::string name, float value);
    NGTool *getTool(std::string uuid);
    NGMesh *getMesh(bool recursive);
    NGNodeGraph *loadObjectTemplate(
        std::string name, int year, std::string style, std::string tags, std::string adjectives);
    NGNodeGraph *loadMaterialTemplate(
        std::string name, int year, std::string style, std::string tags, std::string adjectives);
    NGStringList *getObjectTemplateCategoryList(
        std::string category, std::string subCategory, std::string style, std::string tags);
    void sortNodes();
    NGVector3 *boundingBoxSize();
    NGVector3 *boundingBox(int index);
    bool visible() const;
    void setVisible(bool visible);

    // The searches behind findNodeByName and findNodeGraphsByName: a graph's own nodes before
    // anything nested, nested graphs one after the other to their full depth; graph itself is
    // never compared.
    static LTNodes::Node *findNodeByNameRecursive(LTNodes::NodeGraph *graph, const QString &name);
    static void findNodeGraphsByNameRecursive(
        LTNodes::NodeGraph *graph, const QString &name, QList<LTNodes::NodeGraph *> &found);

private:
    friend NGNodeGraph *NGNodeGraph_Factory();
    NGNodeGraph(LTNodes::NodeGraph *graph, bool owns);

    // The live graph; null, with the exception raised in a script, once it is gone.
    LTNodes::NodeGraph *liveGraph() const;

    LTNodes::NodeGraph *m_graph;
    NGNodeWatch m_watch;
    bool m_owns;
};

// The script factory: an owning wrapper of a new root scene graph named "Graph", uid 0.
NGNodeGraph *NGNodeGraph_Factory();

} // namespace VEDoriro
