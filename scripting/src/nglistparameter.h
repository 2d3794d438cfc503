#pragma once

#include "ngrefcounted.h"

#include <QStringList>

#include <string>

namespace VEDoriro {

// "ListParameter": the item texts, in order, from which "ParameterContainer" addListParam makes a
// choice list (the item ids are the positions). A plain value, owned by whoever holds its
// references.
class NGListParameter : public NGRefCounted<NGListParameter>
{
public:
    NGListParameter() = default;

    // The text at index; an empty text outside 0 to count - 1.
    std::string at(int index);
    void append(std::string text);
    int count();

    const QStringList &items() const { return m_items; }

private:
    QStringList m_items;
};

// The script factory "ListParameter@ f()": a new empty list.
NGListParameter *NGListParameter_Factory();

} // namespace VEDoriro
