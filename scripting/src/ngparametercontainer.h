#pragma once

#include "ngnodewatch.h"
#include "ngrefcounted.h"

#include <string>

namespace VAZevir {
class IParameterContainer;
}

namespace LTNodes {
class Node;
}

namespace VEDoriro {

class NGListParameter;
class NGRgb;

// "ParameterContainer": the parameters of a node, a graph, a tool or a script's own settings as
// scripts see them: typed reads and writes by name, new parameters, and a readable listing. It
// converts script strings and values and leaves the work to the container's own operations.
//
// The wrapper does not own its container, except one made by owning(). When it is made for a node's
// container it watches the node, since the container goes with it: once the node is destroyed every
// call changes nothing, raises the script exception "ParameterContainer no longer exists" on a
// running script, and gives the neutral result (0, false, an empty text, a black "Rgb") to a caller
// from C++. A wrapper of a container that belongs to no node (a tool's, a script's settings) has
// nothing to watch and stays usable while its holder keeps the container.
//
// Handle arguments ("Rgb@", "ListParameter@") carry one reference that each operation releases
// before it returns. Runs on the thread that runs the scripts.
class NGParameterContainer : public NGRefCounted<NGParameterContainer>
{
public:
    // A wrapper with count 1. owner, when not null, is the node the container belongs to.
    explicit NGParameterContainer(
        VAZevir::IParameterContainer *container, LTNodes::Node *owner = nullptr);
    // A wrapper that owns container (one handed over new, such as a tool's parameters) and
    // deletes it with itself.
    static NGParameterContainer *owning(VAZevir::IParameterContainer *container);
    ~NGParameterContainer();

    std::string name();

    // The check-box and int operations find int groups and check boxes alike.
    bool getCheckBoxParam(std::string name);
    void setCheckBoxParam(std::string name, bool value);
    std::string getStringParam(std::string name);
    void setStringParam(std::string name, std::string value);
    // The colour gamma-encoded to 8 bits (power 1 / 2.2); black without such a parameter.
    NGRgb *getColorParam(std::string name);
    // The low 8 bits of each component, decoded with power 2.2, opaque. A null colour sets
    // nothing.
    void setColorParam(std::string name, NGRgb *value);
    // The id, and the text, of the selected item; -1 and an empty text without a choice list of
    // that name.
    int getListParam(std::string name);
    std::string getListParamString(std::string name);
    // Selects the item whose id is index (not its position); always 0.
    int setListParam(std::string name, int index);

    int getIntParam(std::string name, int index);
    // 1 set, 0 unchanged, no such parameter or an index outside the group, -1 outside the range.
    int setIntParam(std::string name, int value, int index);
    // Write the given leading values of the group and keep the others; values beyond the group
    // are ignored. The number of values written when any changed, 0 when none did or there is
    // no such parameter, -1 (nothing set) when a changed value lies outside the range.
    int setIntGroupParam2(std::string name, int x, int y);
    int setIntGroupParam3(std::string name, int x, int y, int z);
    float getFloatParam(std::string name, int index);
    int setFloatParam(std::string name, float value, int index);
    int setFloatGroupParam2(std::string name, float x, float y);
    int setFloatGroupParam3(std::string name, float x, float y, float z);

    // Each appends a new parameter, owned by the container, at the end of its last parameter
    // list; a container without lists gets nothing (a warning is logged).
    void addGroupBox(std::string id, std::string title);
    void addIntParam(std::string id, std::string title, int value, int min, int max);
    void addFloatParam(std::string id, std::string title, float value, float min, float max);
    // Item ids 0, 1, 2 ... in list order, id 0 selected; an empty or null list adds nothing.
    void addListParam(std::string id, std::string title, NGListParameter *list);
    void addCheckBoxParam(std::string id, std::string title, int defaultValue);
    // A null colour adds nothing.
    void addColorParam(std::string id, std::string title, NGRgb *rgb);
    void addStringParam(std::string id, std::string title, std::string defaultText);

    // One line per parameter of the container's own lists (children are not listed), separated
    // by line feeds, the last without one.
    std::string contents();

    // Lets go of the container for good: a host that lends a script a container for one call
    // detaches the wrapper when the call is over, so that a handle the script kept (in a member
    // of its object, a global) finds it gone instead of reading a container that may be deleted.
    void detach();

    // The wrapped container; null once its node is gone (or the wrapper detached).
    VAZevir::IParameterContainer *parameterContainer() const;

private:
    bool gone() const { return m_detached || (m_hasOwner && !m_owner.alive()); }
    // The container when the wrapper is live; otherwise null, after raising the script exception
    // on a running script.
    VAZevir::IParameterContainer *liveContainer();
    // The parameter list that the add operations append to; null (with a warning) when there is
    // none or the wrapper is not live.
    VAZevir::IParameterContainer *containerToExtend(const char *operation);
    template<class T>
    int setGroupValues(const std::string &name, const T *given, int count);

    VAZevir::IParameterContainer *m_container;
    // Watches the owner node; unused for a container without one.
    NGNodeWatch m_owner;
    bool m_hasOwner;
    bool m_ownsContainer = false;
    bool m_detached = false;
};

} // namespace VEDoriro
