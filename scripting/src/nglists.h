#pragma once

#include "ngrefcounted.h"

#include <QList>

#include <string>

namespace VEDoriro {

class NGNode;
class NGNodeDescriptor;
class NGTerminal;
class NGNodeGraph;
class NGTool;
class NGVertexHandle;

// A script list of wrappers ("NodeList", "TerminalList" and the others). It holds one reference
// per entry (the same wrapper may stand in it several times) and releases every entry, in list
// order, when it goes. It does not own the model objects behind the wrappers. A list that an
// operation hands out is a snapshot: later changes of the model do not reach it.
template<class Element>
class NGObjectList : public NGRefCounted<NGObjectList<Element>>
{
public:
    NGObjectList() = default;
    ~NGObjectList()
    {
        for (Element *element : m_elements)
            element->release();
    }

    // The entry at index with one reference added for the caller; null outside the list.
    Element *at(int index)
    {
        if (index < 0 || index >= m_elements.size())
            return nullptr;
        Element *element = m_elements.at(index);
        element->addRef();
        return element;
    }
    int count() const { return m_elements.size(); }
    // Keeps the reference that comes with the handle. A null handle is not stored.
    void append(Element *element)
    {
        if (element)
            m_elements.append(element);
    }

private:
    QList<Element *> m_elements;
};

// A script list of plain values ("IntList", "FloatList", "StringList"): copies, read back as
// the neutral value (0, or an empty text) outside the list.
template<class Value>
class NGValueList : public NGRefCounted<NGValueList<Value>>
{
public:
    NGValueList() = default;

    void clear() { m_values.clear(); }
    Value at(int index) const
    {
        if (index < 0 || index >= m_values.size())
            return Value();
        return m_values.at(index);
    }
    int count() const { return m_values.size(); }
    void append(Value value) { m_values.append(std::move(value)); }

private:
    QList<Value> m_values;
};

using NGNodeList = NGObjectList<NGNode>;
using NGNodeDescriptorList = NGObjectList<NGNodeDescriptor>;
using NGTerminalList = NGObjectList<NGTerminal>;
using NGNodeGraphList = NGObjectList<NGNodeGraph>;
using NGToolList = NGObjectList<NGTool>;
using NGVertexHandleList = NGObjectList<NGVertexHandle>;
using NGIntList = NGValueList<int>;
using NGFloatList = NGValueList<float>;
using NGStringList = NGValueList<std::string>;

// The script factories: each gives a new empty list with count 1.
NGIntList *NGIntList_Factory();
NGFloatList *NGFloatList_Factory();
NGStringList *NGStringList_Factory();
NGNodeDescriptorList *NGNodeDescriptorList_Factory();
NGTerminalList *NGTerminalList_Factory();
NGVertexHandleList *NGVertexHandleList_Factory();
NGNodeList *NGNodeList_Factory();
NGNodeGraphList *NGNodeGraphList_Factory();
NGToolList *NGToolList_Factory();

} // namespace VEDoriro
