// Fuzz target of the picture reader (background images of the tracer, the views' reference
// pictures and skin pictures, from files or bytes embedded in a scene). A picture that is read
// must lie within the reader's bounds and be usable: every pixel is visited after a conversion
// to the format the callers draw from. The bound in all is lowered to 2^22 pixels here: a picture
// of a few hundred million pixels is legal but takes seconds to fill under the sanitizers, and
// it runs no other code than a small one.

#include "fuzz_support.h"

#include "ltu_picture.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace {

constexpr qint64 FuzzPixels = qint64(1) << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QImage picture;
    QString error;
    QByteArray bytes = FuzzSupport::bytesOf(data, size);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const bool read
        = VAZevir::readPicture(device, QStringLiteral("input"), picture, &error, FuzzPixels);
    FuzzSupport::require(read == error.isEmpty(), "a refusal, and only a refusal, gives a reason");
    if (!read) {
        FuzzSupport::require(picture.isNull(), "a refusal leaves the output as it was");
        return 0;
    }
    FuzzSupport::require(!picture.isNull() && picture.width() >= 1 && picture.height() >= 1
            && picture.width() <= VAZevir::MaxPictureSide
            && picture.height() <= VAZevir::MaxPictureSide
            && qint64(picture.width()) * picture.height() <= FuzzPixels,
        "a picture read lies within the bounds");
    const QImage converted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Read every pixel, so that a picture shorter than its size says is a finding under ASan.
    quint32 sum = 0;
    for (int y = 0; y < converted.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(converted.constScanLine(y));
        for (int x = 0; x < converted.width(); ++x)
            sum += row[x];
    }
    volatile quint32 kept = sum; // keeps the reads from being optimised away
    (void)kept;
    return 0;
}
