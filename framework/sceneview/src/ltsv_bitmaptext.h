#pragma once

// Bitmap text of the scene views. The views draw their overlay text and gizmo letters with
// GLUT's built-in bitmap fonts; freeglut refuses (and ends the process on) every font call made
// before glutInit, and glutInit itself ends the process when it cannot open the X display. This
// guard runs glutInit once per process, and only after checking that the display opens, so that
// a view on a platform without one draws its frames without text instead of ending the program.
// Interface thread only (where the views paint).

// Initialises GLUT on the first call (once per process); true when the bitmap fonts can be used.
bool sceneViewBitmapTextReady();
