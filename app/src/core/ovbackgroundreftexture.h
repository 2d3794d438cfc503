#pragma once

// The OpenGL textures of the background pictures that the scene views draw behind the scene:
// the RGB buffer a picture is uploaded from and the texture made from it. The buffer and the
// size rule need no OpenGL and are kept apart from the upload so that they can be checked
// without a context.
//
// Threading: the texture functions run on the interface thread with the calling scene view's
// OpenGL context current (the views call the core while drawing); they make and delete names of
// that context's share group. Nothing here keeps state.

#include <QByteArray>
#include <QSize>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace OVBackgroundRefTexture {

// Bytes of one buffer row of a picture width pixels wide: 3 bytes per pixel, padded to a
// multiple of 4 (OpenGL's default unpack alignment): 3 * width + 3, rounded down to a multiple
// of 4. 0 for a width of 0 or less.
int rgbRowBytes(int width);

// The upload buffer of picture: its rows top (row 0) first, each rgbRowBytes(width) long, with
// red, green and blue of every pixel and zero padding. The channels are taken as the picture
// stores them (premultiplied pictures give premultiplied colours); pictures that are not 32 bits
// per pixel are converted to premultiplied ARGB32 first. Empty for a null picture.
QByteArray rgbRows(const QImage &picture);

// The size a picture of size is uploaded at when textures may be at most maxSize pixels in
// each direction: the size itself when it fits, else scaled down with its aspect ratio kept
// (rounded, at least 1 pixel each way) so that neither side exceeds maxSize. An empty size, or
// a maxSize below 1, stays as it is.
QSize fitTextureSize(const QSize &size, int maxSize);

// Makes a 2D texture of picture with the current context: scaled down to the context's
// GL_MAX_TEXTURE_SIZE when it is larger (an oversized upload fails and the texture would stay
// empty), uploaded as GL_RGB8 with linear filters and mirrored-repeat wrapping. The texture
// binding and unpack alignment of the context are as before afterwards. 0 for a null or empty
// picture.
unsigned createTexture(const QImage &picture);

// Deletes the texture of the current context; 0 does nothing.
void deleteTexture(unsigned textureId);

} // namespace OVBackgroundRefTexture
