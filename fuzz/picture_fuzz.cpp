// Fuzz target of the picture reader (background images of the tracer, the views' reference
// pictures and skin pictures, from files or bytes embedded in a scene) and of the paint editor's
// image file adapter over it (files imported into paint documents, in every format of its
// table). A picture that is read must lie within the reader's bounds and be usable: every pixel
// is visited after a conversion to the format the callers draw from. The bound in all is lowered
// to 2^22 pixels here: a picture of a few hundred million pixels is legal but takes seconds to
// fill under the sanitizers, and it runs no other code than a small one.
//
// Each input is also written as a file into the process's scratch directory and read through
// the adapter: a picture it reads is one layer covering its whole canvas, within the bounds, of
// the size the header probe (checkSize) tells; one it does not read leaves the read size 0 x 0
// and a resolution of 72. Inputs whose header tells a size within the reader's bounds but beyond
// the lowered one are left to the reader alone, for the same reason.

#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "base/gfladapter.h"
#include "ltu_picture.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace {

constexpr qint64 FuzzPixels = qint64(1) << 22;

const char ScratchPrefix[] = "ovaldra-fuzz-picture-";

// Whether the adapter may read bytes within the time of a fuzz run: its header probe refuses
// them at the full bound too, or accepts them at the lowered one.
bool quickForAdapter(const QByteArray &bytes, const QList<QByteArray> &formats)
{
    QByteArray copy = bytes;
    QBuffer lowered(&copy);
    lowered.open(QIODevice::ReadOnly);
    QSize size;
    if (VAZevir::readPictureSize(
            lowered, QStringLiteral("input"), size, formats, nullptr, FuzzPixels))
        return true;
    QBuffer full(&copy);
    full.open(QIODevice::ReadOnly);
    return !VAZevir::readPictureSize(full, QStringLiteral("input"), size, formats);
}

void readThroughAdapter(const uint8_t *data, size_t size)
{
    GflAdapter adapter;
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    if (!quickForAdapter(bytes, adapter.readableFormats()))
        return;
    const std::filesystem::path &directory = FuzzSupport::scratchDirectory(ScratchPrefix);
    FuzzSupport::emptyScratchDirectory(directory);
    const std::filesystem::path file = directory / "input";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
    }
    const QString path = QString::fromStdString(file.string());
    const GflAdapter::Layers layers = adapter.readImage(path);
    const QSize probed = adapter.checkSize(path);
    const int dpi = adapter.dpi(path);
    if (layers.isEmpty()) {
        FuzzSupport::require(adapter.readSize() == QSize(0, 0), "an unreadable file reads 0 x 0");
        FuzzSupport::require(dpi == 72, "an unreadable file has 72 dots per inch");
        return;
    }
    FuzzSupport::require(layers.size() == 1, "a readable file is one layer");
    const QImage &picture = layers.first().second;
    FuzzSupport::require(!picture.isNull() && picture.width() <= VAZevir::MaxPictureSide
            && picture.height() <= VAZevir::MaxPictureSide
            && qint64(picture.width()) * picture.height() <= VAZevir::MaxPicturePixels,
        "a picture the adapter reads lies within the bounds");
    FuzzSupport::require(layers.first().first == QRect(QPoint(0, 0), picture.size()),
        "the layer covers the whole canvas");
    FuzzSupport::require(adapter.readSize() == picture.size(), "the read size is the picture's");
    FuzzSupport::require(probed == picture.size(), "the header probe tells the picture's size");
}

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
    readThroughAdapter(data, size);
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
