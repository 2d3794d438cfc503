#pragma once

// The component builder as the parser sees it. The builder library sits above the parser (it runs
// its own scripts and reads the length-unit extensions), so the parser declares what it needs of
// it here and the builder library implements it; OVNLP::setComponentBuilder hands the parser its
// implementation once at start.

#include <QList>
#include <QPair>
#include <QString>

class LTCore;
class OVNLPExtensionEngine;
class OVNLPInstance;

namespace LTNodes {
class NodeGraph;
}

// Builds objects from builder documents for the parser. The parser does not own it; the
// implementing library keeps it for the program's lifetime. Interface thread only, inside a
// parse.
class OVNLPComponentBuilder
{
public:
    virtual ~OVNLPComponentBuilder() = default;

    // Reads document (components, materials, variables, component codes), adds variables in
    // order as builder variables (name, value text; a later name replaces an earlier one), builds
    // the root component into rootGraph for core with the language extensions of engine (may be
    // null) and returns the root component's graph (the builder's own state is discarded, what it
    // built stays in rootGraph). Null when the document has no root component.
    virtual LTNodes::NodeGraph *buildDocument(LTCore *core, OVNLPExtensionEngine *engine,
        const QString &document, const QList<QPair<QString, QString>> &variables,
        LTNodes::NodeGraph *rootGraph)
        = 0;

    // Rebuilds the component whose code is code into graph (an object the builder made earlier)
    // with the given attributes (name, value text), for the parse instance.
    virtual void rebuildComponent(OVNLPInstance *instance, LTNodes::NodeGraph *graph,
        const QString &code, const QList<QPair<QString, QString>> &attributes)
        = 0;
};
