#pragma once

// Construction helpers shared by the per-pixel maths and conversion nodes: the "basic" list opened
// by its group box, numeric parameters of one value with display flags 5, a colour from 8-bit
// values at gamma 2.2, the 8-bit encoding of a colour parameter, and a parameter found by its
// position in the "basic" list (0 is the group box).

#include "ltu_params.h"

#include <QCoreApplication>
#include <QRgb>

namespace LTZEFNodes {
namespace NodeParams {

// Colours given as 8-bit values are decoded with this exponent and encoded back with Encode, so
// that every 8-bit value comes back exactly.
constexpr float Decode = 2.2f;
constexpr float Encode = 1.0f / 2.2f;

inline VAZevir::ParameterList basicList(
    VAZevir::IParameterContainer *container, const char *context)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(QStringLiteral("basicsBox"),
        QCoreApplication::translate(context, "Basics"), container, 1, false));
    return list;
}

// An int of one value bound to value, its current value as default.
inline VAZevir::NumGroupParameter<int> *intParameter(VAZevir::IParameterContainer *container,
    const char *context, const char *name, const char *text, int *value, int min, int max,
    bool slider)
{
    return new VAZevir::NumGroupParameter<int>(QLatin1String(name),
        QCoreApplication::translate(context, text), container, value, 1, min, max, *value, slider,
        5);
}

inline VAZevir::ColorParameter *colourParameter(VAZevir::IParameterContainer *container,
    const char *context, const char *name, const char *text, VAZevir::Color *value)
{
    return new VAZevir::ColorParameter(
        QLatin1String(name), QCoreApplication::translate(context, text), container, value, 5);
}

// The colour of 8-bit red, green and blue, opaque, decoded at gamma 2.2.
inline VAZevir::Color colour8(int red, int green, int blue)
{
    VAZevir::Color c;
    c.set(red, green, blue, 255, Decode);
    return c;
}

// The parameter at position of the container's "basic" list (its first list); null when there is
// none there.
inline VAZevir::Parameter *basicParameter(
    const VAZevir::IParameterContainer &container, int position)
{
    const QList<VAZevir::ParameterList> &lists = container.paramLists();
    if (lists.isEmpty() || position < 0 || position >= lists.first().parameters.size())
        return nullptr;
    return lists.first().parameters.at(position);
}

// Greys out (active false) or enables the parameter at position of the "basic" list.
inline void setBasicActive(const VAZevir::IParameterContainer &container, int position, bool active)
{
    if (VAZevir::Parameter *p = basicParameter(container, position)) {
        if (active)
            p->setActive();
        else
            p->setInactive();
    }
}

} // namespace NodeParams
} // namespace LTZEFNodes
