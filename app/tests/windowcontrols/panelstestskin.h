#pragma once

// The skin of the panels' tests: the framework widgets' test skin (pictures of known sizes, see
// framework/ui/tests/data/styles.xml) with the panels' own keys added, every colour distinct so
// that one pixel tells which key was painted where.

#include <QColor>

// The pseudo dock's strip colours; the gradient runs from StripGradientStart at the top to
// StripGradientEnd at the bottom of the strip's inner area.
namespace PanelsTestSkin {
const QColor StripBackground(0x21, 0x43, 0x65);
const QColor StripBottomBorder(0x87, 0x21, 0x43);
const QColor StripBottomBorder2(0x43, 0x87, 0x21);
const QColor StripGradientStart(0x10, 0x20, 0x30);
const QColor StripGradientEnd(0x10, 0x20, 0xd0);
const QColor StripFont(0xfe, 0xfd, 0x01);
// Sizes of test-skin pictures the panels place.
const int TitleBarButtonWidth = 13;
const int TitleBarButtonHeight = 11;
const int DoubleArrowWidth = 10;
const int DoubleArrowHeight = 7;
// Colours of the arrow pictures (solid blocks).
const QColor DoubleArrowRight(0x80, 0xff, 0x80);
const QColor DoubleArrowLeft(0x80, 0x80, 0xff);
} // namespace PanelsTestSkin

// Loads the framework widgets' test skin into the program's skin store (with Qt's "windows"
// style) and adds the panels' keys; true when the skin loaded.
bool usePanelsTestSkin();
