// Fuzz target of the nesting check that every reader of outside XML passes first
// (VAZevir::xmlNestingWithin): the input, as bytes and as Latin-1 characters, must get the verdict
// and the reason of the streaming reader's whole pass, at the bound of the program's readers and
// at a small one. The check reads plain texts in a quick look of its own and leaves the rest to
// the streaming reader; the quick look must never accept what that pass refuses.

#include "fuzz_support.h"

#include "ltu_xmlcheck.h"

#include <QString>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

namespace {

// The verdict of the check as it is defined: the streaming reader's pass, stopped at a document
// type that declares entities or at the first element beyond the bound, else refused when the
// reader stopped at an error; the reason worded as the check words it.
template<typename Text>
bool streamedWithin(const Text &text, int maximumDepth, QString *reason)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty()
                || reader.text().contains(QLatin1String("<!ENTITY"))) {
                *reason = QStringLiteral("the document declares entities");
                return false;
            }
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > maximumDepth) {
                *reason = QStringLiteral("elements nested deeper than %1").arg(maximumDepth);
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (!reader.hasError())
        return true;
    *reason = QStringLiteral("not well-formed XML (line %1, column %2): %3")
                  .arg(reader.lineNumber())
                  .arg(reader.columnNumber() + 1)
                  .arg(reader.errorString());
    return false;
}

template<typename Text>
void checkVerdict(const Text &text, int maximumDepth)
{
    QString expectedReason;
    const bool expected = streamedWithin(text, maximumDepth, &expectedReason);
    QString reason;
    const bool within = VAZevir::xmlNestingWithin(text, maximumDepth, &reason);
    FuzzSupport::require(within == expected, "the check gives the streaming reader's verdict");
    FuzzSupport::require(reason == (expected ? QString() : expectedReason),
        "a refused text gets the streaming reader's reason");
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
    return 0;
}
