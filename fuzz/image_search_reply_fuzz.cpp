// Fuzz target of the web image search's reading of what a search service and picture hosts send:
// byte 0 is the count asked for (0 to 15), the rest is both a search reply, read through the link
// selection, and a downloaded picture body, read through the guarded decode. The selection must
// keep to the count and name only https addresses with a host or http addresses of this
// computer; a decoded picture must lie within the picture reader's bounds. Bodies whose header
// names more than 2^20 pixels are not decoded, so each input stays quick.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ltgooglesearchapi.h"
#include "ltu_picture.h"
#include "webconfig.h"

#include <QBuffer>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_image_search_reply");
    if (size < 1)
        return 0;
    const int count = data[0] % 16;
    const QByteArray body = FuzzSupport::bytesOf(data + 1, size - 1);

    const QList<QUrl> links = LTGoogleSearchApi::selectImageLinks(body, count);
    FuzzSupport::require(links.size() <= count, "no more links than asked for");
    for (const QUrl &link : links) {
        FuzzSupport::require(link.isValid() && !link.host().isEmpty(), "a link with a host");
        const bool https = link.scheme() == QLatin1String("https");
        const bool loopbackHttp
            = link.scheme() == QLatin1String("http") && isLoopbackAddress(link.toString());
        FuzzSupport::require(https || loopbackHttp, "only https or loopback http links");
    }

    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    const QSize named = QImageReader(&buffer).size();
    if (named.isValid() && qint64(named.width()) * named.height() > (qint64(1) << 20))
        return 0;
    const QImage picture = LTGoogleSearchApi::decodePicture(body);
    if (!picture.isNull()) {
        FuzzSupport::require(picture.width() <= VAZevir::MaxPictureSide
                && picture.height() <= VAZevir::MaxPictureSide
                && qint64(picture.width()) * picture.height() <= VAZevir::MaxPicturePixels,
            "a decoded picture within the reader's bounds");
    }
    return 0;
}
