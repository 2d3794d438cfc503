// Fuzz target of the text form of geometry blobs (the "data" attribute of the "mesh" and
// "polylines" elements in node-graph XML): the input is the attribute's text, decoded (Base64,
// the bounded inflate of the compressed block, the blob's read) into a buffer. The bound is 16 MiB
// instead of the readers' 512 MiB, so that a block that inflates up to the bound stays within the
// fuzzer's memory limit; the code is the same. A text that decodes must encode again, and that
// encoding must decode into a buffer that encodes to the very same text.

#include "fuzz_support.h"

#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"

#include <OpenMesh/Core/System/omstream.hh>
#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>

using namespace Facetry;

namespace {

constexpr int maxSize = 16 * 1024 * 1024;

// Drops the warnings of the libraries below the blob reader (they would cost more time than
// the reading itself). Set once per process.
void silenceLibraries()
{
    static const bool silenced = [] {
        omerr().disable();
        omlog().disable();
        omout().disable();
        google::protobuf::SetLogHandler(nullptr);
        return true;
    }();
    Q_UNUSED(silenced)
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    silenceLibraries();
    // An attribute's text as the XML reader hands it over; only Latin-1 can be Base64.
    const QString text = QString::fromLatin1(FuzzSupport::bytesOf(data, size));

    IOBuffer buffer;
    if (!BlobText::decode(text, buffer, maxSize))
        return 0;

    const QString encoded = BlobText::encode(buffer);
    IOBuffer again;
    FuzzSupport::require(BlobText::decode(encoded, again, maxSize), "an encoded blob decodes");
    FuzzSupport::require(
        BlobText::encode(again) == encoded, "an encoded blob decodes to the same blob");
    return 0;
}
