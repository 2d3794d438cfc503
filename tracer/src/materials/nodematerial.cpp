/*
 * Builds the material node's editing side and keeps it consistent: parameters bound to node
 * members, input terminals, presets, and the rules that say which parameters are editable. The
 * constructor wires all of this up, then applies the first preset and computes every state. After
 * that, edits arrive through paramChanged and links through onConnect and onDisconnect. Both
 * routes update shared state, namely the bound values and the two arrays of borrowed sources, and
 * then call the update rules, which read that state afresh. State must therefore be written before
 * a rule runs.
 */
#include "nodematerial.h"

#include "customlistparameter.h"

#include "lton_generators.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_random.h"

#include <QUrl>

#include <cmath>

namespace LTTracer {

namespace {

// Terminal names, by input.
const char *const InputNames[NodeMaterial::InputCount]
    = {"alpha", "reflect", "color", "specW", "gloss", "gloss2", "specColor", "light", "emitInt",
        "texLight", "transp", "refrIdx", "filtColor", "refrGloss", "bumps", "deform"};

// Whether the input takes a colour source (else a scalar one).
bool isColorInput(int input)
{
    // Both the terminal's mask (addInputTerminal) and the source array filled in onConnect follow
    // this answer, so a new colour input has to be listed here for the two to agree.
    return input == NodeMaterial::InputColor || input == NodeMaterial::InputSpecColor
        || input == NodeMaterial::InputLight || input == NodeMaterial::InputFiltColor
        || input == NodeMaterial::InputDeform;
}

// The input that the terminal own feeds, by its name; -1 for none.
int inputOf(const LTNodes::Terminal *own)
{
    // A null terminal gives -1, and so does the output "out", whose name is not in the table.
    // Callers must test for -1 before they index an array with the result.
    const QString name = own ? own->name() : QString();
    for (int i = 0; i < NodeMaterial::InputCount; ++i) {
        if (name == QLatin1String(InputNames[i]))
            return i;
    }
    return -1;
}

const unsigned ScalarMask = LTOVNodes::TerminalScalar;
const unsigned ColorMask = LTOVNodes::TerminalColor;
// The material output: the material kind (16) with several links allowed.
const unsigned MaterialOutMask = 17;

// Bit flags for the parameter constructors, so they combine with |: Active | Crucial is 5. Bump
// Scale passes 0 and starts without either.
const int Active = 1;
const int Crucial = 4;

// 10^(value - 2) for value >= 0.001, else 0: the emission factors of the intensity sliders.
float emissionFactor(float value)
{
    // The cut-off makes a slider at 0 mean no light, where the power alone would give 0.01. The
    // default intensity 2 gives 10^0 = 1, and the slider's top of 6 gives 10^4 = 10000.
    return value >= 0.001f ? std::pow(10.0f, value - 2.0f) : 0.0f;
}

// The notifying setters of the parameter kinds; a parameter of another kind is left alone.
void writeFloat(VAZevir::Parameter *p, float value)
{
    // The parameter is dereferenced before its kind is tested, so p must not be null here or in
    // the setters below. Index 0 is the only value of a group made by addFloat.
    if (VAZevir::NumGroupParameter<float> *f = *p)
        f->setValue(value, 0, false);
}

void writeInt(VAZevir::Parameter *p, int value)
{
    if (VAZevir::NumGroupParameter<int> *i = *p)
        i->setValue(value, 0, false);
}

void writeList(VAZevir::Parameter *p, int id)
{
    if (VAZevir::ListParameter *l = *p)
        l->setValue(id, false);
}

void writeColor(VAZevir::Parameter *p, const VAZevir::Color &c)
{
    if (VAZevir::ColorParameter *cp = *p)
        cp->setValue(c, false);
}

void setActiveState(VAZevir::Parameter *p, bool active)
{
    if (active)
        p->setActive();
    else
        p->setInactive();
}

VAZevir::HelpItem helpWithLink(const QString &title, const QString &body, const char *article)
{
    // The article name is appended to the address as it is, so it must already have the form used
    // there, with underscores for blanks, as in "Alpha_compositing".
    VAZevir::HelpItem help(title, body);
    help.addLink(VAZevir::HelpLink(QStringLiteral("Wikipedia"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/") + QLatin1String(article))));
    return help;
}

} // namespace

VAZevir::Color getAvgColor(const LTOVNodes::Base3DGenerator *source)
{
    VAZevir::Color sum(0.0f, 0.0f, 0.0f, 1.0f);
    // Without a source the result is opaque black.
    if (!source)
        return sum;
    VAZevir::UniformRandomGen random(1, 1.0f, 0.0f);
    for (int i = 0; i < 10; ++i) {
        // The three draws are separate statements to fix their order. As arguments of one call
        // they could be evaluated in any order, and the mean colour could then differ between
        // compilers.
        const float x = random.get();
        const float y = random.get();
        const float z = random.get();
        const VAZevir::Point point(x, y, z);
        const float uv[2] = {x, y};
        VAZevir::Color sample(0.0f, 0.0f, 0.0f, 1.0f);
        // The source writes through a pointer to r, so Color must keep red, green and blue next to
        // each other. The sample starts black, so a channel the source leaves alone adds nothing
        // to the sum.
        source->getSample3(point, uv, &sample.r, nullptr);
        sum.r += sample.r;
        sum.g += sample.g;
        sum.b += sample.b;
    }
    sum /= 10.0f;
    return sum;
}

const QUuid &NodeMaterial::nodeType()
{
    // Initialised once, on the first call, and kept until the program ends, so the returned
    // reference stays valid.
    static const QUuid type(QStringLiteral("53dc9f4f-f30d-4723-8636-bb3c99242a28"));
    return type;
}

LTNodes::Node *NodeMaterial::create(int id)
{
    return new NodeMaterial(id);
}

// The members get their values before the parameters are built on their addresses, and those
// values equal the defaults passed to the parameters below. A change to one of these defaults has
// to be made in both places.
NodeMaterial::NodeMaterial(int id)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(id, QString(), nullptr)
    , OVNode(id, QString(), nullptr)
    // The container's name is the element tag of the node in scene files, so it stays the
    // untranslated display name whatever the interface language is.
    , m_params(this, QStringLiteral("Material"), QStringLiteral("Material"))
    , m_materialPreset(0)
    , m_alpha(1.0f)
    , m_reflect(0.7f)
    , m_fresnel(1)
    , m_diffModel(0)
    , m_color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_bumpScale(1.0f)
    , m_mapType(0)
    , m_specW(0.5f)
    , m_specModel(0)
    , m_gloss(0.9f)
    , m_gloss2(0.9f)
    , m_specColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_emissionEnable(0)
    , m_light(0.0f, 0.0f, 0.0f, 1.0f)
    , m_emitInt(2.0f)
    , m_texLight(0.0f)
    , m_transp(0.0f)
    , m_refrIdx(1.0f)
    // The filter colour is opaque like every other colour of the node.
    , m_filtColor(0.6f, 0.6f, 0.8f, 1.0f)
    , m_refrModel(0)
    , m_refrGloss(0.9f)
    , m_emissionScale(0.0f)
    , m_textureEmissionScale(0.0f)
    , m_appliedPreset(-1)
{
    // hasInput reads both arrays whenever a state rule runs, so they must be null before the first
    // rule is called at the end of this constructor.
    for (int i = 0; i < InputCount; ++i) {
        m_terminals[i] = nullptr;
        m_scalarSources[i] = nullptr;
        m_colorSources[i] = nullptr;
    }

    VAZevir::IParameterContainer *params = &m_params;
    // A group box is not told which parameters it heads. The order of the appends is the only tie
    // between them, so a new parameter has to be appended after the box of its group and before
    // the next box.
    VAZevir::ParameterList list(QStringLiteral("Material Settings"), true);

    // General.
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), params, Active, false));
    // The count is passed separately as PresetCount, so this array needs exactly one entry for
    // each preset. The ids are the ones applyPreset switches on.
    const VAZevir::ListItem presetItems[]
        = {{MattPaint, tr("Matt Paint")}, {Metal, tr("Metal")}, {Mirror, tr("Mirror")},
            {GlassWater, tr("Glass / Water")}, {ShinyPlastic, tr("Shiny Plastic")},
            {DullPlastic, tr("Dull Plastic")}, {ShadowCatchPreset, tr("Shadow Catch")}};
    m_presetParam = new CustomListParameter(QStringLiteral("materialPreset"), tr("Preset:"), params,
        &m_materialPreset, presetItems, PresetCount, MattPaint, Active | Crucial);
    list.parameters.append(m_presetParam);

    // addFloat appends to the list itself, while the list, check and colour parameters built
    // directly here need their own append.
    m_alphaParam = addFloat(list, "alpha", tr("Alpha:"), &m_alpha, 0.0f, 1.0f, 1.0f, Active);
    m_alphaParam->setHelpItem(
        helpWithLink(tr("Texture Alpha"), tr("Defines texture transparency"), "Alpha_compositing"));
    // The terminal takes its help from the parameter during this call, so setHelpItem has to come
    // first.
    addInputTerminal(InputAlpha, m_alphaParam);

    m_reflectParam
        = addFloat(list, "reflect", tr("Reflectivity:"), &m_reflect, 0.0f, 2.0f, 0.7f, Active);
    m_reflectParam->setHelpItem(helpWithLink(tr("Reflectivity"),
        tr("Defines the amount of incident light reflected. 0 means full absorption: the object "
           "looks pitch black. 1 means a perfect reflector. Values above 1 are allowed, although "
           "they do not conserve energy."),
        "Reflectivity"));
    addInputTerminal(InputReflect, m_reflectParam);

    m_fresnelParam = new VAZevir::CheckParameter(
        QStringLiteral("fresnel"), tr("Fresnel Effect:"), params, &m_fresnel, 1, Active);
    list.parameters.append(m_fresnelParam);

    // The ids carry meaning elsewhere: updateTransparencyParamStates compares the diffuse model
    // with 2, Shadow Catch, so renumbering the items would break that rule.
    const VAZevir::ListItem diffItems[]
        = {{0, tr("Lambertian")}, {1, tr("Oren-Nayar")}, {2, tr("Shadow Catch")}};
    m_diffModelParam = new VAZevir::ListParameter(QStringLiteral("diffModel"), tr("Diffuse Model:"),
        params, &m_diffModel, diffItems, 3, 0, Active);
    list.parameters.append(m_diffModelParam);

    m_colorParam = new VAZevir::ColorParameter(
        QStringLiteral("color"), tr("Diffuse Color:"), params, &m_color, Active | Crucial);
    list.parameters.append(m_colorParam);
    addInputTerminal(InputColor, m_colorParam);

    // Flags 0 leave this inactive at first, because the scale matters only with a source on
    // "bumps". onConnect and onDisconnect switch it.
    m_bumpScaleParam
        = addFloat(list, "bumpScale", tr("Bump Scale:"), &m_bumpScale, 0.0f, 10.0f, 1.0f, 0);

    const VAZevir::ListItem mapItems[] = {{0, tr("3D")}, {1, tr("XY (Floor/Ceiling)")},
        {2, tr("XZ (Front/Back Wall)")}, {3, tr("YZ (Left/Right Wall)")}};
    m_mapTypeParam = new CustomListParameter(QStringLiteral("mapType"), tr("Surface Mapping:"),
        params, &m_mapType, mapItems, 4, 0, Active);
    list.parameters.append(m_mapTypeParam);

    // Specular.
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("specularBox"), tr("Specular"), params, Active, false));
    m_specWParam
        = addFloat(list, "specW", tr("Specular Weight:"), &m_specW, 0.0f, 1.0f, 0.5f, Active);
    addInputTerminal(InputSpecW, m_specWParam);

    // updateSpecularParamStates relies on these ids: 1 and 2 use Gloss, and 2 alone also uses
    // Anisotropic Gloss.
    const VAZevir::ListItem specItems[]
        = {{0, tr("Ideal Mirror")}, {1, tr("Blinn")}, {2, tr("Ashikhmin-Shirley")}};
    m_specModelParam = new VAZevir::ListParameter(QStringLiteral("specModel"),
        tr("Reflection Model:"), params, &m_specModel, specItems, 3, 0, Active);
    list.parameters.append(m_specModelParam);

    m_glossParam = addFloat(list, "gloss", tr("Gloss:"), &m_gloss, 0.0f, 1.0f, 0.9f, Active);
    m_glossParam->setHelpItem(helpWithLink(tr("Gloss"),
        tr("Defines specular highlight shape and intensity. Higher values give sharper and "
           "brighter highlights; 1 is almost a perfect mirror, while 0 gives the fuzzy "
           "highlights of coarsely brushed metal."),
        "Specular_highlight"));
    addInputTerminal(InputGloss, m_glossParam);

    m_gloss2Param
        = addFloat(list, "gloss2", tr("Anisotropic Gloss:"), &m_gloss2, 0.0f, 1.0f, 0.9f, Active);
    m_gloss2Param->setHelpItem(VAZevir::HelpItem(tr("Anisotropic Gloss"),
        tr("Defines specular highlight shape along with <b>Gloss</b> if an anisotropic "
           "reflection model is selected.")));
    addInputTerminal(InputGloss2, m_gloss2Param);

    m_specColorParam = new VAZevir::ColorParameter(
        QStringLiteral("specColor"), tr("Specular Color:"), params, &m_specColor, Active);
    m_specColorParam->setHelpItem(helpWithLink(tr("Specular Color"),
        tr("Defines specular highlight color. For most materials it's pure white, i.e. specular "
           "highlight has the same color as incident light."),
        "Specular_highlight"));
    list.parameters.append(m_specColorParam);
    addInputTerminal(InputSpecColor, m_specColorParam);

    // Emitted Light.
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("emitBox"), tr("Emitted Light"), params, Active, false));
    m_emissionEnableParam = new VAZevir::CheckParameter(QStringLiteral("emissionEnable"),
        tr("Enable Emission:"), params, &m_emissionEnable, 0, Active);
    list.parameters.append(m_emissionEnableParam);

    m_lightParam = new VAZevir::ColorParameter(
        QStringLiteral("light"), tr("Light:"), params, &m_light, Active);
    list.parameters.append(m_lightParam);
    addInputTerminal(InputLight, m_lightParam);

    m_emitIntParam = addFloat(
        list, "emitInt", tr("Emission Intensity:"), &m_emitInt, 0.0f, 6.0f, 2.0f, Active);
    addInputTerminal(InputEmitInt, m_emitIntParam);
    m_texLightParam = addFloat(
        list, "texLight", tr("Texture Emission:"), &m_texLight, 0.0f, 6.0f, 0.0f, Active);
    addInputTerminal(InputTexLight, m_texLightParam);

    // Transparency.
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("transpBox"), tr("Transparency"), params, Active, false));
    m_transpParam
        = addFloat(list, "transp", tr("Transparency:"), &m_transp, 0.0f, 1.0f, 0.0f, Active);
    m_transpParam->setHelpItem(VAZevir::HelpItem(tr("Transparency"),
        tr("Defines material transparency and reflection properties. Valid range is between "
           "0..1.<ul><li>1 - perfectly transparent material without reflection;</li>"
           "<li>0 - non-transparent material.</li></ul>")));
    addInputTerminal(InputTransp, m_transpParam);

    m_refrIdxParam
        = addFloat(list, "refrIdx", tr("Refraction Index:"), &m_refrIdx, 0.2f, 5.0f, 1.0f, Active);
    addInputTerminal(InputRefrIdx, m_refrIdxParam);

    m_filtColorParam = new VAZevir::ColorParameter(
        QStringLiteral("filtColor"), tr("Transparency Color:"), params, &m_filtColor, Active);
    list.parameters.append(m_filtColorParam);
    addInputTerminal(InputFiltColor, m_filtColorParam);

    const VAZevir::ListItem refrItems[] = {{0, tr("Ideal")}, {1, tr("Blinn (Fuzzy)")}};
    m_refrModelParam = new VAZevir::ListParameter(QStringLiteral("refrModel"),
        tr("Refraction Model:"), params, &m_refrModel, refrItems, 2, 0, Active);
    list.parameters.append(m_refrModelParam);

    m_refrGlossParam
        = addFloat(list, "refrGloss", tr("Gloss:"), &m_refrGloss, 0.0f, 1.0f, 0.9f, Active);
    addInputTerminal(InputRefrGloss, m_refrGlossParam);

    // Runs after the last append so that it reaches every entry, group boxes included.
    for (int i = list.parameters.size() - 1; i >= 0; --i)
        list.parameters.at(i)->setDisplayFlagOne(Crucial);
    params->paramLists().append(list);

    // Virtual calls made during construction stop at this class, so this is NodeMaterial's own
    // descriptor. It may be null, in which case the plain title is used.
    const QString caption = descriptor() ? descriptor()->caption : tr("Material");
    m_params.helpItem() = VAZevir::HelpItem(caption,
        tr("The node represents the material of an object: its light emission, texture and "
           "reflection properties, set by its parameters or by external nodes. For example, "
           "connect an Image node (Add node, material, texture, image) to the <b>color</b> "
           "terminal, and the material's <b>out</b> to the <b>mat1</b> terminal of the material "
           "dispatcher."));
    // Registered before the first preset is applied, so that the preset's writes reach
    // paramChanged as later edits do. The callback holds a pointer to this node, which the
    // destructor has to take out again.
    params->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeMaterial>, this});
    m_presetParam->setLoadListener(&NodeMaterial::presetLoaded, this);

    // These two inputs have no parameter of the same name to lend them help, so they are added
    // directly. They still go into their slots in the order of Input.
    m_terminals[InputBumps]
        = addTerminal(QStringLiteral("bumps"), ScalarMask, 0, VAZevir::HelpItem());
    m_terminals[InputDeform]
        = addTerminal(QStringLiteral("deform"), ColorMask, 0, VAZevir::HelpItem());
    // The output is not kept in m_terminals, as that array is indexed by Input.
    addTerminal(QStringLiteral("out"), 0, MaterialOutMask, VAZevir::HelpItem());

    m_colorSources[InputDeform] = nullptr;
    m_materialPreset = MattPaint;
    // m_appliedPreset is still -1 and differs from MattPaint (0), so the preset's values are
    // really written: Specular Weight, for example, goes from 0.5 to 0.
    paramChanged(m_presetParam);
    // Null refreshes everything after the preset is in place. The emission factors also get their
    // first real values here: intensity 2 gives 1, and texture emission 0 gives 0.
    paramChanged(nullptr);
}

NodeMaterial::~NodeMaterial()
{
    // Both hooks hold a pointer to this node. m_params is a member and is destroyed only after
    // this body has run, so they are removed while the container still exists and before it could
    // call a half-destroyed node.
    m_presetParam->setLoadListener(nullptr, nullptr);
    m_params.removeFromParamCallbacks(this);
}

const LTOVNodes::OVNodeDescriptor *NodeMaterial::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(nodeType());
}

VAZevir::Parameter *NodeMaterial::addFloat(VAZevir::ParameterList &list, const char *name,
    const QString &label, float *storage, float min, float max, float def, int flags)
{
    // The parameter works on storage directly, so storage must live as long as the container. All
    // callers pass a member of this node.
    auto *p = new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), label, &m_params, storage, 1, min, max, def, true, flags);
    list.parameters.append(p);
    return p;
}

void NodeMaterial::addInputTerminal(Input input, VAZevir::Parameter *parameter)
{
    // The name comes from InputNames because inputOf finds the input again by that name. A
    // terminal with another name would give -1, and its links would resolve no source.
    m_terminals[input] = addTerminal(QLatin1String(InputNames[input]),
        isColorInput(input) ? ColorMask : ScalarMask, 0, parameter->helpItem());
}

bool NodeMaterial::hasInput(Input input) const
{
    if (input < 0 || input >= InputCount)
        return false;
    // This asks for a resolved source, not for a link: a linked input whose source came out null
    // counts as having none, and its parameter is treated as unlinked.
    return m_scalarSources[input] || m_colorSources[input];
}

void NodeMaterial::presetLoaded(CustomListParameter *parameter, int id, void *userData)
{
    Q_UNUSED(parameter)
    auto *node = static_cast<NodeMaterial *>(userData);
    // A new node has already applied Matt Paint, so a stored id 0 is skipped, while a stored 3
    // writes the Glass / Water values now. The later notification finds 3 already recorded and
    // writes nothing.
    if (id != node->m_appliedPreset)
        node->applyPreset(id);
}

void NodeMaterial::applyPreset(int preset)
{
    // An unknown id changes nothing, not even the record of the last applied preset.
    if (preset < 0 || preset >= PresetCount)
        return;
    // Recorded before the writes, since they can call paramChanged. A preset notification arriving
    // in between then finds the id already applied and does not start over.
    m_appliedPreset = preset;
    const VAZevir::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // Every case sets transparency, diffuse model and specular weight. Whatever else a case does
    // not write keeps its current value, so the outcome can depend on earlier edits: Matt Paint,
    // for instance, leaves the gloss values alone.
    switch (preset) {
    case MattPaint:
        writeFloat(m_transpParam, 0.0f);
        writeList(m_diffModelParam, 0);
        // With weight and transparency both 0, the rules make the specular model, both gloss
        // values and the specular colour inactive, as long as neither value has a source.
        writeFloat(m_specWParam, 0.0f);
        writeFloat(m_reflectParam, 0.7f);
        break;
    case Metal:
        writeFloat(m_transpParam, 0.0f);
        writeList(m_diffModelParam, 0);
        writeFloat(m_specWParam, 1.0f);
        writeColor(m_specColorParam, white);
        writeList(m_specModelParam, 1);
        writeFloat(m_glossParam, 0.9f);
        writeFloat(m_reflectParam, 0.9f);
        break;
    case Mirror:
        writeFloat(m_transpParam, 0.0f);
        writeList(m_diffModelParam, 0);
        writeFloat(m_specWParam, 1.0f);
        writeColor(m_specColorParam, white);
        // Model 0, the ideal mirror, has no use for gloss, so unlike Metal this preset leaves
        // Gloss as it was.
        writeList(m_specModelParam, 0);
        writeFloat(m_reflectParam, 0.9f);
        break;
    case GlassWater:
        // 0.9 lies between the limits 0.001 and 0.999 used by the state rules, so the refraction
        // parameters and the specular ones are editable together.
        writeFloat(m_transpParam, 0.9f);
        writeList(m_diffModelParam, 0);
        writeFloat(m_specWParam, 1.0f);
        writeColor(m_specColorParam, white);
        writeList(m_specModelParam, 0);
        writeFloat(m_refrIdxParam, 1.5f);
        writeColor(m_filtColorParam, VAZevir::Color(0.6f, 0.6f, 0.8f, 1.0f));
        writeList(m_refrModelParam, 0);
        writeFloat(m_reflectParam, 0.95f);
        break;
    case ShinyPlastic:
        writeFloat(m_transpParam, 0.0f);
        writeList(m_diffModelParam, 0);
        writeFloat(m_specWParam, 0.05f);
        writeColor(m_specColorParam, white);
        writeList(m_specModelParam, 0);
        writeFloat(m_reflectParam, 0.7f);
        break;
    // Differs from Shiny Plastic only in the reflection model, 1 instead of 0, and in the gloss of
    // 0.5 that this model needs.
    case DullPlastic:
        writeFloat(m_transpParam, 0.0f);
        writeList(m_diffModelParam, 0);
        writeFloat(m_specWParam, 0.05f);
        writeColor(m_specColorParam, white);
        writeList(m_specModelParam, 1);
        writeFloat(m_glossParam, 0.5f);
        writeFloat(m_reflectParam, 0.7f);
        break;
    case ShadowCatchPreset:
        writeFloat(m_transpParam, 0.0f);
        // Diffuse model 2 makes Transparency and the refraction parameters inactive, whatever the
        // transparency value is.
        writeList(m_diffModelParam, 2);
        writeFloat(m_specWParam, 0.0f);
        writeList(m_specModelParam, 0);
        writeColor(m_colorParam, white);
        writeColor(m_specColorParam, white);
        writeInt(m_fresnelParam, 0);
        break;
    default:
        break;
    }
}

// The order matters: a new preset is applied first because it changes members the rules read, then
// the emission factors are computed, and notifications go out last, so that subscribers who ask
// for emissionScale get the new value.
void NodeMaterial::paramChanged(VAZevir::Parameter *p)
{
    // A preset is written once per choice: the choice a stored state made was applied while the
    // state was read (presetLoaded), before the stored values that must win over it.
    if (p && p == m_presetParam && m_materialPreset != m_appliedPreset)
        applyPreset(m_materialPreset);
    // For null the three rules run here, and the comparisons further down match no parameter, so
    // no rule runs twice and no notification is sent.
    if (!p) {
        updateSpecularParamStates();
        updateEmissionParamStates();
        updateTransparencyParamStates();
    }
    if (!p || p == m_emitIntParam)
        m_emissionScale = emissionFactor(m_emitInt);
    if (!p || p == m_texLightParam)
        m_textureEmissionScale = emissionFactor(m_texLight);
    // Transparency appears in this test and in the one for the transparency group, as it decides
    // whether the specular parameters matter and whether the refraction ones do.
    if (p == m_transpParam || p == m_specWParam || p == m_specModelParam)
        updateSpecularParamStates();
    if (p == m_emissionEnableParam || p == m_emitIntParam)
        updateEmissionParamStates();
    if (p == m_transpParam || p == m_refrModelParam || p == m_diffModelParam)
        updateTransparencyParamStates();
    // Only the switch itself is announced this way. Changes of the emitted values go out as
    // ValuesChanged, and only while emission is on.
    if (p == m_emissionEnableParam)
        sendNotification(LTNodes::NodeSubscriber::AppearanceChanged, nullptr);
    // While the material emits, its emitted colour and strengths (and the diffuse colour, which
    // texture emission scales) decide whether its objects are lights and with what power: the
    // tracer refreshes its light list on a values change.
    const bool emissionValue
        = p == m_lightParam || p == m_emitIntParam || p == m_texLightParam || p == m_colorParam;
    if (emissionValue && m_emissionEnable != 0)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged, nullptr);
}

void NodeMaterial::updateSpecularParamStates()
{
    const bool transpInput = hasInput(InputTransp);
    const bool specWInput = hasInput(InputSpecW);

    // A fully transparent surface reflects nothing, so the weight has no effect there. With a
    // source on "transp" the bound value says nothing about the points being shaded, so it is
    // ignored and the weight stays editable unless it has a source itself.
    setActiveState(m_specWParam, !(specWInput || (!transpInput && m_transp > 0.999f)));
    // Inactive with a source of its own, or when both weight and transparency are practically 0.
    // Weight 0 with transparency 0.5 therefore leaves the colour editable.
    setActiveState(m_specColorParam,
        !(hasInput(InputSpecColor)
            || (m_specW < 0.001f && !specWInput && m_transp < 0.001f && !transpInput)));

    // Example: weight 0.05, transparency 0 and model 1 make Gloss active and Anisotropic Gloss
    // inactive; model 2 makes both active. A source on either gloss input makes that parameter
    // inactive.
    if ((m_transp <= 0.999f || transpInput) && (m_specW >= 0.001f || specWInput)) {
        m_specModelParam->setActive();
        setActiveState(
            m_glossParam, !hasInput(InputGloss) && (m_specModel == 1 || m_specModel == 2));
        setActiveState(m_gloss2Param, !hasInput(InputGloss2) && m_specModel == 2);
    } else {
        m_specModelParam->setInactive();
        m_glossParam->setInactive();
        m_gloss2Param->setInactive();
    }
}

void NodeMaterial::updateEmissionParamStates()
{
    // While emission is off, nothing in the group matters, so links are not looked at. Switching
    // it on comes back here through paramChanged and works the states out again.
    if (m_emissionEnable == 0) {
        m_lightParam->setInactive();
        m_emitIntParam->setInactive();
        m_texLightParam->setInactive();
        return;
    }
    const bool emitIntInput = hasInput(InputEmitInt);
    // The limit 0.001 is the one in emissionFactor: below it the factor is 0 and the colour has no
    // effect. With a source on "emitInt" the slider's value does not count, so the colour stays
    // editable.
    setActiveState(m_lightParam, !hasInput(InputLight) && (emitIntInput || m_emitInt >= 0.001f));
    setActiveState(m_emitIntParam, !emitIntInput);
    setActiveState(m_texLightParam, !hasInput(InputTexLight));
}

void NodeMaterial::updateTransparencyParamStates()
{
    // Shadow Catch overrides everything else in this group, including a source on "transp".
    const bool shadowCatch = m_diffModel == 2;
    setActiveState(m_transpParam, !shadowCatch);
    if (!shadowCatch && (m_transp >= 0.001f || hasInput(InputTransp))) {
        setActiveState(m_refrIdxParam, !hasInput(InputRefrIdx));
        setActiveState(m_filtColorParam, !hasInput(InputFiltColor));
        m_refrModelParam->setActive();
        setActiveState(m_refrGlossParam, m_refrModel == 1);
    } else {
        m_refrIdxParam->setInactive();
        m_filtColorParam->setInactive();
        m_refrModelParam->setInactive();
        m_refrGlossParam->setInactive();
    }
}

int NodeMaterial::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // For -1 no source is resolved and no state changes; the call just goes on to the base class.
    const int input = inputOf(own);

    if (input >= 0) {
        // Only the inputs whose parameter stands for the unlinked value hand it over to be made
        // inactive; the others' parameters follow from the update calls below.
        VAZevir::Parameter *unlinkedValue = input == InputAlpha ? m_alphaParam
            : input == InputReflect                             ? m_reflectParam
            : input == InputColor                               ? m_colorParam
                                                                : nullptr;
        // The same test chose the terminal's mask, so the source is asked for in the kind the
        // terminal accepts. unlinkedValue is null for the inputs without a parameter to hand over.
        if (isColorInput(input))
            LTOVNodes::getGeneratorInterface(&m_colorSources[input], other, unlinkedValue);
        else
            LTOVNodes::getGeneratorInterface(&m_scalarSources[input], other, unlinkedValue);
    }

    switch (input) {
    // This replaces the Diffuse Color set by the user. After unlinking, the parameter becomes
    // editable again but still holds the texture's mean, as the earlier colour is not kept.
    case InputColor:
        // The parameter shows the texture's mean colour, which also stands for the texture in
        // the average emission.
        if (m_colorSources[input])
            m_params.setColorParam(QStringLiteral("color"), getAvgColor(m_colorSources[input]));
        break;
    case InputSpecColor:
    case InputSpecW:
    case InputGloss:
    case InputGloss2:
        updateSpecularParamStates();
        break;
    case InputTexLight:
    case InputEmitInt:
    case InputLight:
        updateEmissionParamStates();
        break;
    case InputTransp:
    case InputRefrIdx:
    case InputRefrGloss:
    case InputFiltColor:
        updateTransparencyParamStates();
        break;
    case InputBumps:
        // A link without a resolved source leaves the scale inactive, since there is nothing to
        // scale.
        if (m_scalarSources[input])
            m_bumpScaleParam->setActive();
        break;
    default:
        break;
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeMaterial::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int input = inputOf(own);
    if (input >= 0) {
        // Must happen before the rules below, which ask hasInput and would otherwise keep the
        // parameter inactive. The sources belong to other nodes, so a pointer kept after unlinking
        // could outlive its object. Both arrays are cleared, as the kind not used is null anyway.
        m_scalarSources[input] = nullptr;
        m_colorSources[input] = nullptr;
    }

    switch (input) {
    case InputAlpha:
        // No update rule covers Alpha or Reflectivity, so they are switched back directly, without
        // a condition.
        m_alphaParam->setActive();
        break;
    case InputReflect:
        m_reflectParam->setActive();
        break;
    case InputColor:
        // A fully specular surface shows no diffuse colour, so it stays inactive there.
        if (m_specW < 0.999f)
            m_colorParam->setActive();
        break;
    case InputSpecColor:
    case InputSpecW:
    case InputGloss:
    case InputGloss2:
        updateSpecularParamStates();
        break;
    case InputTexLight:
    case InputLight:
    case InputEmitInt:
        updateEmissionParamStates();
        break;
    case InputTransp:
    case InputRefrIdx:
    case InputFiltColor:
    case InputRefrGloss:
        updateTransparencyParamStates();
        break;
    case InputBumps:
        m_bumpScaleParam->setInactive();
        break;
    // Reached for "deform", which has no parameter to switch back, and for terminals that are not
    // inputs.
    default:
        break;
    }
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTTracer
