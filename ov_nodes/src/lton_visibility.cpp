/*
 * Ties the captions, help texts and icons of the visibility buttons to the bits of the visibility
 * word, and converts the single value of older scene files into that word. The conversion lets the
 * generic parameter code read into a private integer, then rewrites the graph's word through the
 * pointer given at construction. In that integer -1 stands for nothing read, so a file without the
 * old value leaves the word alone.
 */
#include "lton_visibility.h"

#include <QCoreApplication>
#include <QDialogButtonBox>

namespace LTOVNodes {

namespace {

// Button captions, help texts and the parameter caption are translated in the graph's context.
const char *const TranslationContext = "LTOVNodes::OVNodeGraph";

// Translation happens at each call, so texts follow the language installed when the buttons are
// created. The result is a raw allocation that the caller must take over.
VAZevir::Button *button(const char *caption, unsigned bit, const char *help, const char *iconId)
{
    return new VAZevir::Button(QCoreApplication::translate(TranslationContext, caption), bit,
        QCoreApplication::translate(TranslationContext, help), QLatin1String(iconId),
        QDialogButtonBox::InvalidRole);
}

} // namespace

QList<VAZevir::ButtonGroupItem *> createVisibilityButtons()
{
    // The order here is the order on screen. ReceivesEnvironmentLight and VisibilityUnlocked get
    // no button in this list.
    return {
        button("A", VisibilityActive,
            "Activates / deactivates the object completely, so it can be hidden from the camera, "
            "reflections / refractions, shadow calculations, etc.",
            "iconActive"),
        button("L", EmitsLight, "Enables / disables light emission from the object", "iconLight"),
        new VAZevir::ButtonGroupHorzSeparator(),
        button(
            "S", VisibleInSceneViews, "The object is visible in Scene Views", "iconVisibleScene"),
        button("R", VisibleInRenders, "The object is directly visible in renders",
            "iconVisibleRender"),
        button("Refl", VisibleInReflections,
            "The object is visible to reflection (i.e. in mirrors)", "iconVisibleReflect"),
        button("Refr", VisibleInRefractions,
            "The object is visible to refraction (i.e. through glass)", "iconVisibleRefract"),
        new VAZevir::ButtonGroupVertSeparator(),
        button("CS", CastsShadows, "The object casts shadows", "iconCastShadow"),
        button("RS", ReceivesShadows, "The object receives shadows", "iconReceiveShadow"),
        new VAZevir::ButtonGroupHorzSeparator(),
        button(
            "Amb", ReceivesAmbientLight, "The object receives ambient light", "iconReceiveAmbient"),
        button("Dir", ReceivesDirectLight, "The object receives direct light", "iconReceiveDirect"),
        button("Ind", ReceivesIndirectLight, "The object receives indirect light",
            "iconReceiveIndirect"),
        button("Cau", ReceivesCausticLight,
            "The object receives caustic light (bright patterns produced by glass, water and "
            "shiny mirror-like surfaces)",
            "iconReceiveCaustic"),
    };
}

OldVisibilityParameter::OldVisibilityParameter(
    VAZevir::IParameterContainer *container, unsigned *target)
    : VAZevir::NumGroupParameter<int>(QStringLiteral("visibility"),
        QCoreApplication::translate(TranslationContext, "Visibility Flags"), container,
        &m_legacyValue, 1, 0, 255, 0, false, 1)
    , m_target(target)
{
    // The base wrote its default into the value; nothing is pending until a file brings one.
    m_legacyValue = -1;
}

OldVisibilityParameter::~OldVisibilityParameter() = default;

int OldVisibilityParameter::store(QDomElement &element, QDomDocument &document) const
{
    Q_UNUSED(element)
    Q_UNUSED(document)
    return 0;
}

int OldVisibilityParameter::load(const QDomElement &element)
{
    // The base writes through the address of m_legacyValue that it got in the constructor, which
    // is how the test for -1 below can tell whether the element carried a value.
    if (VAZevir::NumGroupParameter<int>::load(element) < 0)
        return -1;
    if (m_legacyValue == -1)
        return 0;
    if (m_target) {
        const unsigned legacy = static_cast<unsigned>(m_legacyValue);
        // Either of the two low bits means active. With the default word 0xfffff, a legacy 5 keeps
        // the active bit, clears 0x1c through its bit 4 and gains light emission: 0xfffe3, then
        // 0x1fffe3.
        if (legacy & 0x3u)
            *m_target |= VisibilityActive;
        else
            *m_target &= ~unsigned(VisibilityActive);
        // VisibleInSceneViews is left out, so an object hidden this way can still be seen and
        // picked up in the views.
        if (legacy & 0x4u)
            *m_target &= ~unsigned(VisibleInRenders | VisibleInReflections | VisibleInRefractions);
        *m_target |= EmitsLight;
    }
    // Marks the value as used up; otherwise a later load from an element without it would convert
    // the old value again and overwrite newer flags.
    m_legacyValue = -1;
    return 0;
}

} // namespace LTOVNodes
