#pragma once

// Makes the left tool bar's actions from tool descriptors.

class QAction;
class QObject;

namespace LTOVNodes {
struct ToolDescriptor;
} // namespace LTOVNodes

// Factory of tool actions; holds nothing.
class QActionFactory
{
public:
    // A new checkable action (owned by parent) for the tool: the tool's name as text and tool
    // tip, the skin picture named by the tool's icon key as icon (the skin picture "previewpic"
    // when the skin has none under that key), and the tool's uuid in braced form
    // ("{xxxxxxxx-...}") as data. Null for a null descriptor.
    static QAction *create(const LTOVNodes::ToolDescriptor *descriptor, QObject *parent);
};
