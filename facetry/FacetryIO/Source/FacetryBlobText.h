#pragma once

// The text form in which geometry blobs travel inside the node-graph XML of scenes, templates and
// the clipboard: standard Base64 (with padding) of the qCompress block (a 4-byte big-endian
// length, then a zlib stream) of the blob's bytes. The nodes store it in the attribute "data" of
// their child element "mesh" or "polylines".

#include "FacetryBlobLimits.h"

#include <QString>

namespace Facetry {

class IOBuffer;

// Encoder and decoder of the text form; no state.
class BlobText
{
public:
    // Writes the buffer (format version 1), compresses the bytes at zlib's default level and
    // returns their Base64 text.
    static QString encode(IOBuffer &buffer);
    // Decodes the text (an empty text stands for a missing attribute) into the buffer, replacing
    // its content, and returns what the buffer's read reports. The compressed block is inflated
    // into at most maxSize bytes: a block that is damaged or claims more leaves the buffer empty
    // and returns false.
    static bool decode(
        const QString &text, IOBuffer &buffer, int maxSize = BlobLimits::maxBlobSize);
};

} // namespace Facetry
