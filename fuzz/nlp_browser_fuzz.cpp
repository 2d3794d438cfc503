// Fuzz target of the language editor's text browser file ("nlpbrowser.xml" of the storage
// folder, read at every start of the editor): the input is a whole file, read into categories of
// titled texts (a refused input gives none). The categories are written and the document read
// again, which must give the same categories less those without texts (they are not written);
// written once more it must give the same bytes.

#include "fuzz_support.h"

#include "ovnlpbrowserfile.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    using Categories = QList<OVNLPBrowserFile::Category>;
    Categories first;
    if (!OVNLPBrowserFile::read(FuzzSupport::bytesOf(data, size), first)) {
        FuzzSupport::require(first.isEmpty(), "a refused file gives no category");
        return 0;
    }
    Categories written;
    for (const OVNLPBrowserFile::Category &category : first) {
        if (!category.items.isEmpty())
            written.append(category);
    }

    const QByteArray document = OVNLPBrowserFile::write(first);
    FuzzSupport::require(document.startsWith("<!DOCTYPE NLPBrowser>"), "the document type leads");
    // Writing re-encodes every text: an input near the size bound may come out above it and
    // rightly not be read again.
    if (document.size() > OVNLPBrowserFile::maximumFileSize)
        return 0;
    Categories second;
    FuzzSupport::require(OVNLPBrowserFile::read(document, second), "a written file reads back");
    FuzzSupport::require(second == written, "a written file reads back the same categories");
    FuzzSupport::require(
        OVNLPBrowserFile::write(second) == document, "writing again gives the same bytes");
    return 0;
}
