#pragma once

// The default grey skin of the copied resources folder and a stand-in render picture, for the
// tests that store pictures of widgets for a person to look at.

#include <QColor>
#include <QImage>
#include <QSize>

// Loads the grey skin from the resources folder into the program's skin store; false when it is
// not there or does not load. The current folder is put back afterwards. Interface thread only.
bool useGreySkin();

// A picture that looks like a finished render of size: a sky over a floor with a lit ball of
// ballColour and its shadow.
QImage renderLikePicture(const QSize &size, const QColor &ballColour);
