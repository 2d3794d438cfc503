#pragma once

// The pictures compiled into lt_ui (ltui.qrc: the help button's ":/images/title_bar_*.png").
// The library is static, so its resources register only when something calls this: the program
// and the test program call it once at start, before any widget that draws them paints. Calling
// it again is harmless.
void initLtUiResources();
