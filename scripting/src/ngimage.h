#pragma once

#include "ngrefcounted.h"

#include <QString>

#include <memory>
#include <string>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace VEDoriro {

// "Image": a picture of 32-bit ARGB pixels (not premultiplied) that a script makes for itself or
// gets from a tracer, and writes to a file. Sizes run from 1 to MaxSide pixels per side; any
// other size gives an empty image (a null QImage), which renders nothing and cannot be saved.
//
// Ownership: the wrapper owns its QImage and deletes it with itself. Interface thread only, apart
// from a tracer writing the pixels while the script waits for its render.
class NGImage : public NGRefCounted<NGImage>
{
public:
    // The largest width and height an image may have.
    static constexpr int MaxSide = 16384;

    // A w x h image of transparent black pixels; empty when a side lies outside 1..MaxSide.
    NGImage(int w, int h);
    ~NGImage();

    // Host side: the pixels (never null; a null QImage for an empty image).
    QImage *image() const { return m_image.get(); }

    // Writes the image to the file in the format its suffix names ("png", "jpg", "bmp", ...), at
    // the writer's default quality. The file is replaced whole or not at all: a failed write
    // keeps what the file held. Inside a script a failure raises "Image is empty" or
    // "Image could not be saved to <fileName>"; called from C++ it leaves no trace.
    void save(std::string fileName);
    // The write behind save: true when the file holds the image; otherwise false with the reason
    // in errorText (when given).
    bool write(const QString &fileName, QString *errorText = nullptr) const;

private:
    std::unique_ptr<QImage> m_image;
};

// The script factory "Image@ f( int w, int h)".
NGImage *NGImage_Factory(int w, int h);

} // namespace VEDoriro
