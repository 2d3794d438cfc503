#pragma once

// Parts of pictures handed on without copying their pixels.

#include <QImage>
#include <QRect>

// The part of image inside rect (cut to the image), as an image of its own that reads image's
// pixels in place: nothing is copied. The part holds image, so a later change of image copies
// image first and the part keeps what it showed; changing the part copies the part. Its lines
// keep image's stride. A null image for a null image or a rect that misses it.
QImage sharedImagePart(const QImage &image, const QRect &rect);
