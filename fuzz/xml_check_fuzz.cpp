// Fuzz target of the nesting check that every reader of outside XML passes first
// (VAZevir::xmlNestingWithin): the input, as bytes and as Latin-1 characters, must get the verdict
// and the reason of the streaming reader's whole pass, at the bound of the program's readers and
// at a small one. The check reads plain texts in a quick look of its own and leaves the rest to
// the streaming reader; the quick look must never accept what that pass refuses. A text the
// program reads is then written by the direct writer of documents, which must give the bytes of
// Qt's writer or leave the document to it.

#include "fuzz_support.h"

#include "ltu_domtext.h"
#include "ltu_xmlcheck.h"

#include <QDomDocument>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

template<typename Text>
void checkVerdict(const Text &text, int maximumDepth)
{
    QString expectedReason;
    const bool expected = VAZevir::xmlNestingWithinByReader(text, maximumDepth, &expectedReason);
    QString reason;
    const bool within = VAZevir::xmlNestingWithin(text, maximumDepth, &reason);
    FuzzSupport::require(within == expected, "the check gives the streaming reader's verdict");
    FuzzSupport::require(reason == (expected ? QString() : expectedReason),
        "a refused text gets the streaming reader's reason");
}

void checkWriter(const QByteArray &bytes)
{
    QDomDocument document;
    if (!VAZevir::readOutsideXml(document, bytes, QStringLiteral("the input")))
        return;
    for (const int indent : {4, -1}) {
        QByteArray text("kept");
        if (VAZevir::appendDocumentText(document, indent, text))
            FuzzSupport::require(text == "kept" + document.toByteArray(indent),
                "the direct writer gives the bytes of Qt's writer");
        else
            FuzzSupport::require(text == "kept", "a document left to Qt's writer leaves the text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const QString text = QString::fromLatin1(bytes);
    for (const int maximumDepth : {VAZevir::OutsideXmlDepth, 4}) {
        checkVerdict(bytes, maximumDepth);
        checkVerdict(text, maximumDepth);
    }
    checkWriter(bytes);
    return 0;
}
