#pragma once

// The bounds and payload coding of the two stored forms of a paint document: the drawing file
// ("khd") and the "layers" element inside a scene file. Both come from outside the program, so
// every number read is held to the bounds below before anything is allocated for it, and every
// picture goes through the guarded picture reader. The encodes and decodes of a document's
// layers run on the global thread pool; the calls return when all are done.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

namespace DrawingBounds {

// At most this many layers in one document read.
constexpr int MaxLayers = 1024;
// The largest text of one payload, and the largest payload once inflated.
int maxPayload();
// Sides of a document or of a layer's content: 1 to maxSide() each...
int maxSide();
// ...and at most maxPixels() in all.
qint64 maxPixels();
// Lowers the pixel bound of every later read in this process (fuzz runs keep their inputs quick
// with it); a value above the built-in bound, or below 1, puts the built-in bound back.
void setPixelLimit(qint64 pixels);

// A size of 1..maxSide() on each side and at most maxPixels() in all.
bool sizeWithin(const QSize &size);
// A rectangle of a size within the bounds whose corners lie at most maxSide() from the origin.
bool rectWithin(const QRect &rect);
// The same for a rectangle given by numbers read, before any QRect is made of them.
bool rectWithin(qint64 left, qint64 top, qint64 width, qint64 height);

} // namespace DrawingBounds

namespace DrawingPayload {

// Runs work(0) .. work(count - 1), on the global thread pool and on the calling thread, and
// returns when every one has run. Work items must not touch the GUI.
void runInParallel(int count, const std::function<void(int)> &work);

// The PNG bytes of image (empty for a null image or a failed encode).
QByteArray encodePng(const QImage &image);
// The PNG bytes decoded within the bounds; false, with out left null, for anything else (not a
// PNG, damaged, too large).
bool decodePng(const QByteArray &png, QImage &out);

// Drawing file payload: Base64 of qCompress(png, -1); and back, with the inflated size bounded.
QByteArray filePayload(const QByteArray &png);
bool pngFromFilePayload(const QByteArray &base64, QByteArray &png);

} // namespace DrawingPayload
