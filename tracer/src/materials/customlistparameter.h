#pragma once

// A list parameter whose stored form carries only the chosen id: loading a scene selects that id
// as a user's choice would, while the items, flags and description stay those that the owner
// built.

#include "ltu_params_choice.h"

namespace LTTracer {

// A choice of one item, like VAZevir::ListParameter, that keeps its owner's items, flags and
// description when a stored state is loaded. The owner may register a load listener that is
// called, synchronously and before load returns, with the id a stored state selected: container
// loads hold change notifications back until every parameter is read, and an owner whose
// reaction writes other parameters (a preset) must act before those are read, so that their
// stored values win. The listener is not owned; it must outlive the parameter or be cleared.
class CustomListParameter : public VAZevir::ListParameter
{
public:
    using LoadListener = void (*)(CustomListParameter *parameter, int id, void *userData);

    CustomListParameter(const QString &name, const QString &text,
        VAZevir::IParameterContainer *container, int *value, const VAZevir::ListItem *items,
        int count, int defaultId, int displayFlags);

    // Reads only the attribute "value" of the stored element (empty or not a number reads as 0)
    // and selects that id through the notifying setValue; an id that no item has changes
    // nothing. When the id is an item's, the load listener is called with it afterwards. The
    // stored flags, description, default and items are ignored. Returns 0.
    int load(const QDomElement &element) override;

    void setLoadListener(LoadListener listener, void *userData);

private:
    LoadListener m_loadListener = nullptr;
    void *m_loadListenerData = nullptr;
};

} // namespace LTTracer
