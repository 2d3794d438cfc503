#pragma once

#include "lton_visibilityflags.h"

#include "ltu_params.h"

#include <QList>

namespace LTOVNodes {

// The buttons of the visibility button group, in their order with the separators between them:
// "A", "L", break, "S", "R", "Refl", "Refr", column break, "CS", "RS", break, "Amb", "Dir", "Ind",
// "Cau". The caller (the button group) owns the items.
QList<VAZevir::ButtonGroupItem *> createVisibilityButtons();

// The legacy "visibility" parameter of older scene files, an integer in 0..255. It is never
// written; reading it converts its value into the visibility word of the graph that owns it.
// Owned by the graph's parameter container; the word belongs to the graph and must outlive it.
class OldVisibilityParameter : public VAZevir::NumGroupParameter<int>
{
public:
    OldVisibilityParameter(VAZevir::IParameterContainer *container, unsigned *target);
    ~OldVisibilityParameter() override;

    // Writes nothing: the legacy form never reaches new files. Returns 0.
    int store(QDomElement &element, QDomDocument &document) const override;
    // Reads the legacy value; when the element carried one, converts it into the target word:
    // bit 1 (active) set when the value has bit 1 or 2, else cleared; bits 4, 8 and 16 (renders,
    // reflections, refractions) cleared when the value has bit 4; light emission set in any
    // case. -1 when the generic reading fails, else 0.
    int load(const QDomElement &element) override;

private:
    // The value read from a file; -1 while none is pending.
    int m_legacyValue;
    unsigned *m_target;
};

} // namespace LTOVNodes
