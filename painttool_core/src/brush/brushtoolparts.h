#pragma once

// What the brush, the eraser and the clone stamp build alike around the brush engine: the
// engine's models bound to the settings object and to the settings button, the checkable
// activation action and the widgets for the places a host asks for. GUI thread only.

#include "brush/basebrushtool.h"
#include "options/brushsettings.h"

#include <QKeySequence>

class QAction;

namespace BrushToolParts {

// The engine's models on the settings object: size, falloff, offset, opacity, falloff shape and
// colour stops.
void bindModels(BaseBrushTool &tool, BaseBrushOption *settings);
// The tool's name and icon on the button, then the engine's models but the offset: size,
// opacity, falloff, falloff shape and colour stops.
void bindModels(BaseBrushTool &tool, ToolButton *button);
// The unchecked checkable action with the tool's icon and name and the shortcut, whose tip
// "<word> (<shortcut>)" is translated in the tool's own context; it activates the tool and is
// listed with the place 1.
QAction *makeAction(
    BaseBrushTool &tool, const char *word, const QKeySequence &shortcut, ActionList &actions);
// Bit 8: (8, a new settings panel); bit 4: (4, the button) while it exists.
QList<QPair<unsigned int, QWidget *>> settingsWidgets(
    int places, BaseBrushOption *settings, ToolButton *button);

} // namespace BrushToolParts
