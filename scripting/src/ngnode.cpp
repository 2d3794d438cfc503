/*
 * Gives scripts a "Node" object that forwards calls to a kernel node it watches but does not own.
 * Nearly every call first asks for the live node; when the node is gone, a script exception is
 * raised and the method falls back to a neutral result. Named parameters go through one parameter
 * wrapper held for the object's whole life, while the brightness pair works directly on the kernel
 * container, turning one number into two colours and two intensities and back. The functions at
 * the end declare the methods to the AngelScript engine, which must already know the types their
 * declarations name.
 */
#include "ngnode.h"

#include "nghandleargument.h"
#include "ngnodedescriptor.h"
#include "ngnodegraph.h"
#include "ngparametercontainer.h"
#include "ngrgb.h"
#include "ngterminal.h"
#include "vedorirocore.h"
#include "vedoriroregistration_p.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_color.h"
#include "ltu_params.h"

#include <cmath>

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

namespace {

// Shared by liveNode() and id(), so that scripts see the same exception text from both.
const char *const nodeGone = "Node no longer exists";

// The names of the emission parameters of a material.
const QString emissionEnableName = QStringLiteral("emissionEnable");
const QString diffuseColorName = QStringLiteral("color");
const QString textureEmissionName = QStringLiteral("texLight");
const QString lightColorName = QStringLiteral("light");
const QString emissionIntensityName = QStringLiteral("emitInt");

// The brightness of white colours at both intensities' maximum of 6.
const float brightestEmission = 10.0f;
// Raising an intensity from 0 to its maximum of 6 takes about 120 of these steps.
const float intensityStep = 0.05f;
const float intensityMaximum = 6.0f;
// Black needs four additions to become white: 0.3, 0.6, 0.9, then capped at 1.
const float colourStep = 0.3f;

// The mean of the two products, scaled by 5/3. With luminances 0.5 and 1 and intensities 2 and 3
// it gives (1 + 3) * 0.5 * 1.6667, about 3.33. With fixed colours the result is proportional to
// the two intensities taken together, which setMaterialBrightness relies on when it trims both by
// one factor.
float emission(float diffuseY, float textureEmission, float lightY, float intensity)
{
    return ((diffuseY * textureEmission + lightY * intensity) * 0.5f) * 1.6666666f;
}

// Adds the step to red, green and blue, each capped at 1; alpha stays.
void lighten(VAZevir::Color &colour)
{
    // Channels that reach 1 stop while the others go on, so repeated calls wash a colour out
    // towards white instead of keeping its hue.
    for (int i = 0; i < 3; ++i)
        colour[i] = std::min(1.0f, colour[i] + colourStep);
}

} // namespace

// The node is dereferenced here, so it must not be null. The parameter wrapper is created once and
// kept, which is why liveParameters() has to check the node before handing it out.
NGNode::NGNode(LTNodes::Node *node)
    : m_node(node)
    , m_parameters(new NGParameterContainer(node->paramContainer(), node))
{ }

// Gives up only this object's own reference; a script that got the wrapper from paramContainer()
// holds another one.
NGNode::~NGNode()
{
    m_parameters->release();
}

// The common entry check of the methods below. Raising a script exception does not unwind the C++
// call, so the caller goes on running with a null result and must test it before use.
LTNodes::Node *NGNode::liveNode()
{
    LTNodes::Node *node = m_node.node();
    if (!node)
        raiseScriptException(nodeGone);
    return node;
}

// A new wrapper is made on each call, and its first reference belongs to the caller. Two calls
// therefore give two different objects for the same graph, so comparing the handles does not tell
// whether the graphs are the same.
NGNodeGraph *NGNode::parentGraph()
{
    LTNodes::Node *node = liveNode();
    LTNodes::NodeGraph *parent = node ? node->parentGraph() : nullptr;
    return parent ? new NGNodeGraph(parent) : nullptr;
}

NGNodeGraph *NGNode::rootGraph()
{
    LTNodes::Node *node = liveNode();
    LTNodes::NodeGraph *root = node ? node->topLevelGraph() : nullptr;
    return root ? new NGNodeGraph(root) : nullptr;
}

// Null can mean two things here: the node is gone, in which case an exception was raised too, or
// the kernel offers no graph for this node, which raises nothing.
NGNodeGraph *NGNode::toNodeGraph()
{
    LTNodes::Node *node = liveNode();
    LTNodes::NodeGraph *graph = node ? node->toNodeGraph() : nullptr;
    return graph ? new NGNodeGraph(graph) : nullptr;
}

// Returns a borrowed pointer without adding a reference, so callers inside this class must not
// release it. Code that passes it on to a script has to add one first, as paramContainer() does.
NGParameterContainer *NGNode::liveParameters()
{
    return liveNode() ? m_parameters : nullptr;
}

std::string NGNode::name()
{
    LTNodes::Node *node = liveNode();
    return node ? node->name().toStdString() : std::string();
}

void NGNode::setName(std::string name)
{
    if (LTNodes::Node *node = liveNode())
        node->setName(QString::fromStdString(name));
}

NGNodeDescriptor *NGNode::descriptor()
{
    LTNodes::Node *node = liveNode();
    const LTNodes::NodeDescriptor *descriptor = node ? node->descriptor() : nullptr;
    return descriptor ? new NGNodeDescriptor(descriptor) : nullptr;
}

// The returned handle takes one reference away with it. Without the addRef the script's release
// would use up the one that the destructor gives back.
NGParameterContainer *NGNode::paramContainer()
{
    NGParameterContainer *parameters = liveParameters();
    if (parameters)
        parameters->addRef();
    return parameters;
}

// The kernel reports success as 0, while the script gets 1 for success and 0 for failure. A
// missing target node gives 0 with no exception from this method; only this object's own node
// raises one.
int NGNode::connect(std::string my_pin, NGNode *to, std::string its_pin)
{
    LTNodes::Node *node = liveNode();
    LTNodes::Node *other = to ? to->node() : nullptr;
    if (!node || !other)
        return 0;
    return node->connect(QString::fromStdString(my_pin), other, QString::fromStdString(its_pin))
            == 0
        ? 1
        : 0;
}

// Uses the same inverted kernel result as connect(): 0 from the kernel becomes true.
bool NGNode::disconnect(NGNode *from)
{
    LTNodes::Node *node = liveNode();
    LTNodes::Node *other = from ? from->node() : nullptr;
    if (!node || !other)
        return false;
    return node->disconnect(other) == 0;
}

// Repeats the check of liveNode() because that method is not const and cannot be called from here.
int NGNode::id() const
{
    LTNodes::Node *node = m_node.node();
    if (!node) {
        raiseScriptException(nodeGone);
        return 0;
    }
    return node->graphUid();
}

NGTerminal *NGNode::terminal(std::string name)
{
    LTNodes::Node *node = liveNode();
    LTNodes::Terminal *terminal = node ? node->getTerminal(QString::fromStdString(name)) : nullptr;
    return terminal ? new NGTerminal(terminal) : nullptr;
}

// The result for a lost node depends on the caller: a running script is being stopped by the
// exception and gets null, while C++ code outside a script gets an empty list it can iterate
// without a null test.
NGTerminalList *NGNode::terminalList()
{
    LTNodes::Node *node = liveNode();
    if (!node && asGetActiveContext())
        return nullptr;
    auto *list = new NGTerminalList;
    if (node) {
        for (LTNodes::Terminal *terminal : node->terminalList())
            list->append(new NGTerminal(terminal));
    }
    return list;
}

// Reads the container's auxiliary data, not its parameters, so a name used here is separate from
// the same name in getFloatParam(). A name that was never set reads as 0.
float NGNode::getNamedFloat(std::string name)
{
    LTNodes::Node *node = liveNode();
    VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
    if (!container)
        return 0.0f;
    return container->auxData().value(QString::fromStdString(name)).toFloat();
}

// Inserting under an existing name replaces the earlier value. Nothing is stored when the node has
// no container.
void NGNode::setNamedFloat(std::string name, float value)
{
    LTNodes::Node *node = liveNode();
    if (VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr)
        container->auxData().insert(QString::fromStdString(name), QVariant(value));
}

bool NGNode::getCheckBoxParam(std::string name)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters && parameters->getCheckBoxParam(std::move(name));
}

void NGNode::setCheckBoxParam(std::string name, bool value)
{
    if (NGParameterContainer *parameters = liveParameters())
        parameters->setCheckBoxParam(std::move(name), value);
}

std::string NGNode::getStringParam(std::string name)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->getStringParam(std::move(name)) : std::string();
}

void NGNode::setStringParam(std::string name, std::string value)
{
    if (NGParameterContainer *parameters = liveParameters())
        parameters->setStringParam(std::move(name), std::move(value));
}

// The parameter wrapper's result is handed straight on, together with the reference the caller
// must release.
NGRgb *NGNode::getColorParam(std::string name)
{
    if (NGParameterContainer *parameters = liveParameters())
        return parameters->getColorParam(std::move(name));
    // A script that the exception stops gets no colour: it would only have to be released.
    return asGetActiveContext() ? nullptr : new NGRgb;
}

// The value arrives with a reference that has to be released on every path. When there is no
// container wrapper to take it over, the local HandleArgument does so on leaving the scope.
void NGNode::setColorParam(std::string name, NGRgb *value)
{
    NGParameterContainer *parameters = liveParameters();
    if (!parameters) {
        HandleArgument<NGRgb> unused(value);
        return;
    }
    // The container wrapper takes over the handle's reference.
    parameters->setColorParam(std::move(name), value);
}

// A lost node gives -1 here, unlike the 0 of the integer getter below.
int NGNode::getListParam(std::string name)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->getListParam(std::move(name)) : -1;
}

std::string NGNode::getListParamString(std::string name)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->getListParamString(std::move(name)) : std::string();
}

int NGNode::setListParam(std::string name, int index)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->setListParam(std::move(name), index) : 0;
}

// The 0 for a lost node looks like a stored 0; only the script exception tells them apart.
int NGNode::getIntParam(std::string name, int index)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->getIntParam(std::move(name), index) : 0;
}

int NGNode::setIntParam(std::string name, int value, int index)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->setIntParam(std::move(name), value, index) : 0;
}

int NGNode::setIntGroupParam2(std::string name, int x, int y)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->setIntGroupParam2(std::move(name), x, y) : 0;
}

int NGNode::setIntGroupParam3(std::string name, int x, int y, int z)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->setIntGroupParam3(std::move(name), x, y, z) : 0;
}

float NGNode::getFloatParam(std::string name, int index)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->getFloatParam(std::move(name), index) : 0.0f;
}

int NGNode::setFloatParam(std::string name, float value, int index)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->setFloatParam(std::move(name), value, index) : 0;
}

int NGNode::setFloatGroupParam2(std::string name, float x, float y)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->setFloatGroupParam2(std::move(name), x, y) : 0;
}

int NGNode::setFloatGroupParam3(std::string name, float x, float y, float z)
{
    NGParameterContainer *parameters = liveParameters();
    return parameters ? parameters->setFloatGroupParam3(std::move(name), x, y, z) : 0;
}

// Three kinds of result: -1 when the node has no container or no emission switch, 0 when emission
// is switched off or the node is gone, otherwise the computed brightness of the stored colours and
// intensities.
float NGNode::getMaterialBrightness()
{
    LTNodes::Node *node = liveNode();
    VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
    if (!container)
        return node ? -1.0f : 0.0f;
    // Tested before reading the switch, so that a material without emission is told apart from one
    // whose emission is merely off.
    if (!container->getParamByName(emissionEnableName))
        return -1.0f;
    if (container->getIntParam(emissionEnableName, 0) == 0)
        return 0.0f;
    const float diffuseY = container->getColorParam(diffuseColorName).Y();
    const float textureEmission = container->getFloatParam(textureEmissionName, 0);
    const float lightY = container->getColorParam(lightColorName).Y();
    const float intensity = container->getFloatParam(emissionIntensityName, 0);
    return emission(diffuseY, textureEmission, lightY, intensity);
}

// Searches for colours and intensities that give the wanted brightness, changing as little as
// possible in a fixed order: first the texture emission, then the emission intensity, and the
// colours only when both are at 6. A target below the current brightness scales the intensities
// down and leaves the colours alone.
void NGNode::setMaterialBrightness(float value)
{
    LTNodes::Node *node = liveNode();
    VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
    if (!container || !container->getParamByName(emissionEnableName))
        return;
    // Neither comparison below would ever hold for a NaN, and an infinite target could not be
    // reached.
    if (!std::isfinite(value))
        return;
    // Only the switch is cleared. Colours and intensities keep their values, so a later positive
    // brightness starts from them.
    if (value <= 0.0f) {
        container->setIntParam(emissionEnableName, 0, 0);
        return;
    }
    // White colours at full intensities give (6 + 6) * 0.5 * 1.6667 = 10, so a larger target could
    // never be met; 25 is treated as 10.
    const float target = std::min(value, brightestEmission);
    // Must come before the early return below: a material whose stored values already match the
    // target but whose emission is off still has to be switched on.
    container->setIntParam(emissionEnableName, 1, 0);

    // The search runs on local copies, and the container sees only the final values after the
    // loop.
    VAZevir::Color diffuse = container->getColorParam(diffuseColorName);
    VAZevir::Color light = container->getColorParam(lightColorName);
    float diffuseY = diffuse.Y();
    float lightY = light.Y();
    float textureEmission = container->getFloatParam(textureEmissionName, 0);
    float intensity = container->getFloatParam(emissionIntensityName, 0);
    float current = emission(diffuseY, textureEmission, lightY, intensity);
    // Close enough counts as reached, which avoids rewriting four parameters for a rounding
    // difference.
    if (std::fabs(target - current) < 0.001f)
        return;

    // Each pass trims and ends if the target is reached or exceeded; otherwise it raises the
    // intensities and, if that is not enough, the colours. An overshoot from either is corrected
    // by the trim at the start of the next pass.
    for (;;) {
        // The target is positive here, so current is too and the division is defined. With current
        // 8 and target 4 both intensities are halved, which halves the brightness and keeps their
        // ratio.
        if (current >= target) {
            // Trim both intensities exactly onto the target.
            const float scale = target / current;
            textureEmission *= scale;
            intensity *= scale;
            break;
        }
        // Records whether this pass altered anything; the check at the end of the loop needs it to
        // detect a standstill.
        bool changed = false;
        // The texture emission first, then the emission intensity, each in steps up to 6.
        const float textureStep = diffuseY * intensityStep * 0.5f * 1.6666666f;
        // With both luminances 1, texture emission 0 and intensity 1, the brightness starts at
        // 0.833. A target of 5 takes about 100 steps of 0.0417, ending with texture emission near
        // 5 and the intensity untouched. With a black diffuse colour the step adds no brightness,
        // so the value runs up to 6 and the emission intensity has to do the work.
        while (target > current) {
            const float raised = textureEmission + intensityStep;
            // The last partial step to the maximum is not added to current, which is one reason it
            // is computed afresh after both loops.
            if (raised > intensityMaximum) {
                changed = changed || textureEmission != intensityMaximum;
                textureEmission = intensityMaximum;
                break;
            }
            // A value so far below the maximum that the step is lost would never get there.
            if (raised == textureEmission)
                break;
            textureEmission = raised;
            current += textureStep;
            changed = true;
        }
        // Only entered in earnest when the texture emission was not enough. From 0 and 0 with both
        // luminances 1, a target of 9 takes the texture emission to 6, worth 5, and then the
        // intensity to about 4.8.
        const float lightStep = lightY * intensityStep * 0.5f * 1.6666666f;
        while (target > current) {
            const float raised = intensity + intensityStep;
            if (raised > intensityMaximum) {
                changed = changed || intensity != intensityMaximum;
                intensity = intensityMaximum;
                break;
            }
            // A value so far below the maximum that the step is lost would never get there.
            if (raised == intensity)
                break;
            intensity = raised;
            current += lightStep;
            changed = true;
        }
        // Replaces the running sum, which has gathered rounding errors and misses the clamped
        // steps, with the exact value before deciding whether the colours must change.
        current = emission(diffuseY, textureEmission, lightY, intensity);
        if (target > current) {
            // Both intensities are at their maximum: lighten the colours.
            lighten(diffuse);
            lighten(light);
            const float lighterDiffuseY = diffuse.Y();
            const float lighterLightY = light.Y();
            // True when lightening raised neither luminance by more than 0.001, so further passes
            // could gain nothing. The values reached so far are then kept, even if they fall short
            // of the target.
            const bool white
                = diffuseY + 0.001f > lighterDiffuseY && lightY + 0.001f > lighterLightY;
            diffuseY = lighterDiffuseY;
            lightY = lighterLightY;
            current = emission(diffuseY, textureEmission, lightY, intensity);
            if (white)
                break;
            changed = true;
        }
        // A pass that changed nothing and did not reach the target would repeat forever (an
        // intensity that is not a number fails every comparison).
        if (!changed && !(current >= target))
            break;
    }

    // Reached from every exit of the loop, so all four values are stored together and the colours
    // always match the intensities found for them.
    container->setColorParam(diffuseColorName, diffuse);
    container->setFloatParam(textureEmissionName, textureEmission, 0);
    container->setColorParam(lightColorName, light);
    container->setFloatParam(emissionIntensityName, intensity, 0);
}

// The new list starts with one reference, which goes to the script that constructs it.
NGNodeList *NGNodeList_Factory()
{
    return new NGNodeList;
}

// Kept apart from registerNodeType() because these declarations name NodeGraph: both Node and
// NodeGraph must be known to the engine before this runs.
void registerNodeGraphWalks(asIScriptEngine *engine)
{
    engine->RegisterObjectMethod(
        "Node", "NodeGraph@ parentGraph( void )", asMETHOD(NGNode, parentGraph), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Node", "NodeGraph@ rootGraph( void )", asMETHOD(NGNode, rootGraph), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Node", "NodeGraph@ toNodeGraph( void )", asMETHOD(NGNode, toNodeGraph), asCALL_THISCALL);
}

// Each declaration string must agree with the C++ signature in parameter order, types and return
// type, since the engine calls the method by what the string says. Change both together.
void registerNodeType(asIScriptEngine *engine)
{
    const char *type = "Node";
    // Has to come first: methods can only be added to a type the engine already knows.
    registerReferenceType<NGNode>(engine, type);
    engine->RegisterObjectMethod(
        type, "string name( void )", asMETHOD(NGNode, name), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "void setName( string )", asMETHOD(NGNode, setName), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "NodeDescriptor@ descriptor( void )", asMETHOD(NGNode, descriptor), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "ParameterContainer@ paramContainer( void )",
        asMETHOD(NGNode, paramContainer), asCALL_THISCALL);
    // "Node&" passes no reference count to the method, so connect() and disconnect() release
    // nothing. "Rgb@" in setColorParam does pass one, which is why that method must dispose of it.
    engine->RegisterObjectMethod(type, "int connect( string my_pin, Node& to, string its_pin )",
        asMETHOD(NGNode, connect), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "bool disconnect( Node& from)", asMETHOD(NGNode, disconnect), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "const int id( void )", asMETHOD(NGNode, id), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "Terminal@ terminal( string name )", asMETHOD(NGNode, terminal), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "TerminalList@ terminalList( void )",
        asMETHOD(NGNode, terminalList), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "float getNamedFloat( string )", asMETHOD(NGNode, getNamedFloat), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void setNamedFloat( string, float )",
        asMETHOD(NGNode, setNamedFloat), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "bool getCheckBoxParam( string name )",
        asMETHOD(NGNode, getCheckBoxParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void setCheckBoxParam( string name, bool value )",
        asMETHOD(NGNode, setCheckBoxParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "string getStringParam( string name )",
        asMETHOD(NGNode, getStringParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void setStringParam( string name, string value )",
        asMETHOD(NGNode, setStringParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "Rgb@ getColorParam( string name )",
        asMETHOD(NGNode, getColorParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void setColorParam( string name, Rgb@ value )",
        asMETHOD(NGNode, setColorParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "int getListParam( string name )", asMETHOD(NGNode, getListParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "string getListParamString( string name )",
        asMETHOD(NGNode, getListParamString), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setListParam( string name, int index )",
        asMETHOD(NGNode, setListParam), asCALL_THISCALL);
    // The default index exists only in the script declaration; the engine fills it in, and the C++
    // method receives both arguments.
    engine->RegisterObjectMethod(type, "int getIntParam( string name, int index=0 )",
        asMETHOD(NGNode, getIntParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setIntParam( string name, int value, int index=0 )",
        asMETHOD(NGNode, setIntParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setIntGroupParam2( string name, int x, int y )",
        asMETHOD(NGNode, setIntGroupParam2), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setIntGroupParam3( string name, int x, int y, int z )",
        asMETHOD(NGNode, setIntGroupParam3), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "float getFloatParam( string name, int index=0 )",
        asMETHOD(NGNode, getFloatParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setFloatParam( string name, float value, int index=0 )",
        asMETHOD(NGNode, setFloatParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setFloatGroupParam2( string name, float x, float y )",
        asMETHOD(NGNode, setFloatGroupParam2), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
        "int setFloatGroupParam3( string name, float x, float y, float z )",
        asMETHOD(NGNode, setFloatGroupParam3), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "float getMaterialBrightness( void )",
        asMETHOD(NGNode, getMaterialBrightness), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void setMaterialBrightness( float value )",
        asMETHOD(NGNode, setMaterialBrightness), asCALL_THISCALL);
}

void registerNodeListType(asIScriptEngine *engine)
{
    // Node must be registered before this, as the list is declared with it as element type.
    registerObjectListType(engine, "NodeList", "Node", &NGNodeList_Factory);
}

} // namespace VEDoriro
