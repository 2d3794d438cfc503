#pragma once

// The render service's pictures: a PNG file of a given size written with Qt Core alone (the
// loopback service links no GUI module), a colour gradient that tells its size and orientation.

#include <QByteArray>

namespace WebServicePng {

// An 8-bit RGB PNG of width x height pixels (each at least 1): red grows to the right, green
// downwards, blue is the given value.
QByteArray gradient(int width, int height, int blue = 128);

} // namespace WebServicePng
