/*
 * Builds and rebuilds scene graphs for the text-to-scene parser, with a short-lived OVBuilder
 * working in meters for each call. One path reads a whole builder document, adds the caller's
 * variables and builds into the given root graph. The other takes an existing graph and runs one
 * component's script again: consent comes first, then the search for the script class, the
 * attributes, and last the mesh. That order matters, since each step uses what the one before it
 * left. Unusable input ends a call early, with a null graph or an unchanged scene.
 */
#include "ovbuildertexttoscene.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "ovnlp.h"
#include "ovnlpinstance.h"

#include "scriptconsent.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_mesheditor.h"
#include "lton_nodegraph.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <angelscript.h>

using namespace AngelScript;

namespace {

const QString WallClassName = QStringLiteral("Component_Wall");

// The script class of a component's code: "Component_Wall" when the code declares it, else the
// first class with an "onBuild" method; empty when the code does not compile or has neither.
QString componentClassOf(OVBuilder &builder, const QString &code)
{
    asIScriptEngine *engine = builder.scriptEngine();
    if (!engine)
        return QString();
    // The flag replaces any module of this name in the engine, so the probe sees only the code
    // given here.
    asIScriptModule *module = engine->GetModule("componentClassProbe", asGM_ALWAYS_CREATE);
    if (!module)
        return QString();
    // The byte array stays alive past Build(), so the pointer handed to the module remains valid.
    // The length is counted in UTF-8 bytes, not in characters.
    const QByteArray source = code.toUtf8();
    module->AddScriptSection("script", source.constData(), size_t(source.size()));
    QString found;
    if (module->Build() >= 0) {
        // A negative type id means that the code declares no such type.
        if (module->GetTypeIdByDecl(WallClassName.toLatin1().constData()) >= 0) {
            found = WallClassName;
        } else {
            for (asUINT i = 0; i < module->GetObjectTypeCount() && found.isEmpty(); ++i) {
                asITypeInfo *type = module->GetObjectTypeByIndex(i);
                if (type && type->GetMethodByName("onBuild"))
                    found = QString::fromUtf8(type->GetName());
            }
        }
    }
    // The class name was copied into a QString above, because the type information goes away with
    // the module.
    module->Discard();
    return found;
}

} // namespace

void OVBuilderTextToScene::install()
{
    // Created on the first call and kept until the process ends, so the pointer handed to the
    // parser stays valid.
    static OVBuilderTextToScene instance;
    OVNLP::setComponentBuilder(&instance);
}

LTNodes::NodeGraph *OVBuilderTextToScene::buildDocument(LTCore *core,
    OVNLPExtensionEngine *engine, const QString &document,
    const QList<QPair<QString, QString>> &variables, LTNodes::NodeGraph *rootGraph)
{
    auto *root = dynamic_cast<LTOVNodes::OVNodeGraph *>(rootGraph);
    if (!root)
        return nullptr;
    OVBuilder builder(core, engine, QStringLiteral("meter"));
    if (!builder.readFromString(document))
        return nullptr;
    // The variables have to be in place before buildGraph() evaluates bindings. addVariable()
    // replaces by name, so these values win over any stored earlier.
    for (const auto &variable : variables)
        builder.addVariable(variable.first, variable.second);
    OVComponent *base = builder.baseComponent();
    if (!base)
        return nullptr;
    builder.setBaseComponent(base, root);
    builder.buildGraph();
    return base->graph();
}

void OVBuilderTextToScene::rebuildComponent(OVNLPInstance *instance, LTNodes::NodeGraph *graph,
    const QString &code, const QList<QPair<QString, QString>> &attributes)
{
    auto *sceneGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
    if (!instance || !sceneGraph)
        return;
    // The code came by the component's script uuid, perhaps downloaded, and the object perhaps
    // from a downloaded template: without the user's consent nothing of it runs, not even the
    // compilation that finds its class.
    const QString scriptUuid
        = graph->graphAuxData().value(QStringLiteral("builderUuid")).toString();
    LTNGObject *object = LTNGObject::objectOf(graph);
    // An object or template may be absent; the builder then gets an empty template uuid.
    const LTTemplate *source = object ? object->getValidTemplate() : nullptr;
    OVBuilder builder(instance->core(), instance->extensionEngine(), QStringLiteral("meter"));
    builder.setSourceTemplateUuid(source ? source->uuid() : QString());
    if (builder.codeRefused(scriptUuid, static_cast<LTNodes::Node *>(sceneGraph)->name())) {
        instance->addErrorText(VEDoriro::ScriptConsent::refusal(
            static_cast<LTNodes::Node *>(sceneGraph)->name()));
        return;
    }
    const QString className = componentClassOf(builder, code);
    if (className.isEmpty())
        return;
    // The component lives on the stack and its destructor leaves the graph alone, so only the
    // scene part outlasts this call.
    OVComponent component(1, className, code);
    component.setUuid(scriptUuid);
    component.setGraph(sceneGraph);
    // A new component starts with an empty parameter list, so this has to run before the loop
    // below can find parameters to fill.
    builder.onAttributes(&component);

    // A stored attribute without a parameter of the same name is skipped, and the parameter values
    // left by the script remain.
    for (const auto &attribute : attributes) {
        for (const VAZevir::ParameterList &list : component.paramContainer()->paramLists()) {
            for (VAZevir::Parameter *parameter : list.parameters) {
                if (!parameter || parameter->name() != attribute.first)
                    continue;
                if (VAZevir::StringParameter *text = *parameter) {
                    text->setValue(attribute.second, false);
                } else if (VAZevir::ListParameter *choice = *parameter) {
                    // A choice is stored as a decimal number: "2" selects 2, while a text such as
                    // "oak" leaves the choice as it was.
                    bool isNumber = false;
                    const int index = attribute.second.toInt(&isNumber, 10);
                    if (isNumber)
                        choice->setValue(index, false);
                }
            }
        }
    }

    // The material lists are restored before onBuild runs; a missing entry gives an empty list.
    const QMap<QString, QVariant> &aux = graph->graphAuxData();
    component.materialPaths() = aux.value(QStringLiteral("builderMaterialPaths")).toStringList();
    component.materialAreas() = aux.value(QStringLiteral("builderMaterialAreas")).toStringList();

    LTOVNodes::NodeMeshEditor *editor = nullptr;
    // node() returns null past the last node, which ends the loop. The first mesh editor found is
    // the one rebuilt; without one, only the attributes have been run.
    for (int i = 0; LTNodes::Node *node = graph->node(i); ++i) {
        editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(node);
        if (editor)
            break;
    }
    if (editor) {
        // For a Dynamic component the registration also clears the old polygons, so onBuild starts
        // from an empty mesh.
        component.registerNode(OVComponent::Mesh, editor);
        builder.onBuild(&component);
        // The script may have removed the editor: the component's link is cleared then.
        if (component.meshType() == OVComponent::Dynamic) {
            // mesh() is null when the editor has been removed, and writeAreasInto() then does
            // nothing.
            component.writeAreasInto(component.mesh());
        }
        if (auto *outermost = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph->topLevelGraph())) {
            outermost->renew();
            outermost->updateTransPaths();
        }
    }
    // The component goes before the builder; its graph stays in the scene.
    builder.setCurrentComponent(nullptr);
}
