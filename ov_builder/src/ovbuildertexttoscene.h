#pragma once

// The component builder as the text-to-scene parser uses it: objects of templates that carry a
// builder document are built through a builder of their own, and the engine's inside placement
// rebuilds one built component from the summary the build left in its graph.

#include "ovnlpcomponentbuilder.h"

// One process-wide instance, handed to the parser by install() (the application at start-up, and
// the tests that parse builder templates). Stateless: every call makes a builder of its own and
// destroys it before returning; the graphs and scene objects it built stay in the scene.
// Interface thread only.
class OVBuilderTextToScene : public OVNLPComponentBuilder
{
public:
    // Hands the process-wide instance to OVNLP::setComponentBuilder.
    static void install();

    LTNodes::NodeGraph *buildDocument(LTCore *core, OVNLPExtensionEngine *engine,
        const QString &document, const QList<QPair<QString, QString>> &variables,
        LTNodes::NodeGraph *rootGraph) override;

    // Runs the component's "onAttributes" with the stored attributes and, when the graph holds a
    // mesh editor, its "onBuild" into it. The script class is "Component_Wall" when the code
    // declares it, else the first class of the code that has a build entry.
    void rebuildComponent(OVNLPInstance *instance, LTNodes::NodeGraph *graph, const QString &code,
        const QList<QPair<QString, QString>> &attributes) override;
};
