#include "FacetryBlobText.h"

#include "FacetryIOBuffer.h"
#include "FacetryLog.h"
#include "ltu_params_xml.h"

#include <QByteArray>

#include <sstream>
#include <string>

namespace Facetry {

QString BlobText::encode(IOBuffer &buffer)
{
    std::ostringstream stream;
    buffer.write(stream);
    const std::string bytes = stream.str();
    const QByteArray raw(bytes.data(), static_cast<int>(bytes.size()));
    return QString::fromLatin1(qCompress(raw, -1).toBase64());
}

bool BlobText::decode(const QString &text, IOBuffer &buffer, int maxSize)
{
    const QByteArray compressed = QByteArray::fromBase64(text.toLatin1());
    bool inflated = false;
    const QByteArray raw = VAZevir::uncompressBounded(compressed, maxSize, &inflated);
    if (!inflated && !text.isEmpty())
        LogProvider::log().warning() << "Geometry data is damaged or too large; nothing was read";

    // A block that does not inflate reads as no bytes at all: the buffer ends up empty and the
    // read reports failure.
    std::istringstream stream(std::string(raw.constData(), static_cast<size_t>(raw.size())));
    return buffer.read(stream);
}

} // namespace Facetry
