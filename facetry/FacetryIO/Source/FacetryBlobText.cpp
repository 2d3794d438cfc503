#include "FacetryBlobText.h"

#include "FacetryIOBuffer.h"
#include "FacetryLog.h"
#include "ltu_params_xml.h"

#include <QByteArray>

#include <cstddef>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

namespace Facetry {

namespace {

// A read-only stream buffer over bytes that stay where they are.
class ByteReader : public std::streambuf
{
public:
    ByteReader(const char *data, std::size_t size)
    {
        char *begin = const_cast<char *>(data);
        setg(begin, begin, begin + size);
    }
};

} // namespace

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
    // read reports failure. The bytes are read where they are, not copied into a string stream:
    // a large mesh's blob runs to tens of megabytes.
    ByteReader bytes(raw.constData(), static_cast<std::size_t>(raw.size()));
    std::istream stream(&bytes);
    return buffer.read(stream);
}

} // namespace Facetry
