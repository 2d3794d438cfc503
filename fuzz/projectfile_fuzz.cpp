// Fuzz target of project files (".ovg" and ".wdsg", opened by the user or handed over by the
// desktop): the input is a whole file, decoded (plain text or the framed compressed block, told
// apart by its leading bytes) under a cap of 1 MiB and parsed. The same bytes are read once more
// from a file on disk, which must come to the same verdict. Text that decodes must come back
// byte for byte from both encodings, as far as the encoding can carry it (plain text only when
// it starts with the doctype that marks it as plain), and a parsed document must parse again
// once written.

#include "fuzz_support.h"

#include "ovprojectfile.h"

#include <QDomDocument>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int cap = 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);

    QByteArray text;
    QString reason;
    const bool decoded = OVProjectFile::decode(bytes, &text, &reason, cap);
    FuzzSupport::require(decoded || !reason.isEmpty(), "a refusal gives a reason");
    FuzzSupport::require(decoded || text.isEmpty(), "a refused file gives no text");
    FuzzSupport::require(!decoded || !text.isEmpty(), "a decoded file gives text");
    FuzzSupport::require(text.size() <= cap, "the decoded text stays within the cap");
    // Either form is held to the cap: half the input's size, which a plain text exceeds.
    const int smallCap = int(bytes.size() / 2);
    QByteArray small;
    if (OVProjectFile::decode(bytes, &small, nullptr, smallCap))
        FuzzSupport::require(small.size() <= smallCap, "a decoded text stays within a small cap");

    QDomDocument document;
    const bool parsed = decoded && OVProjectFile::parse(text, &document, &reason);
    FuzzSupport::require(!parsed || document.documentElement().tagName() == QLatin1String("graph"),
        "a parsed project has the node-graph root");

    // The file reader comes to the same verdict on the same bytes.
    QTemporaryFile file;
    if (file.open()) {
        file.write(bytes);
        file.close();
        QDomDocument fromFile;
        QString fileReason;
        const bool read = OVProjectFile::read(file.fileName(), &fromFile, &fileReason, cap);
        FuzzSupport::require(read == parsed, "the file reader agrees with decode and parse");
        FuzzSupport::require(read || !fileReason.isEmpty(), "a refused file gives a reason");
        if (read)
            FuzzSupport::require(FuzzSupport::canonicalText(fromFile.documentElement())
                    == FuzzSupport::canonicalText(document.documentElement()),
                "the file reader reads the same document");
    }

    if (!decoded)
        return 0;

    // Both encodings carry the text back unchanged.
    QByteArray again;
    FuzzSupport::require(
        OVProjectFile::decode(
            OVProjectFile::encode(text, OVProjectFile::Compressed), &again, nullptr, cap),
        "a compressed text decodes");
    FuzzSupport::require(again == text, "a compressed text comes back unchanged");
    const QByteArray plain = OVProjectFile::encode(text, OVProjectFile::Plain);
    FuzzSupport::require(plain == text, "plain text is written as it is");
    if (OVProjectFile::isPlainText(plain)) {
        again.clear();
        FuzzSupport::require(OVProjectFile::decode(plain, &again, nullptr, cap) && again == text,
            "plain text comes back unchanged");
    }

    // A parsed document, written as a project writes it, parses again.
    if (parsed) {
        QDomDocument reread;
        FuzzSupport::require(
            OVProjectFile::parse(OVProjectFile::documentText(document), &reread, nullptr),
            "a written project parses again");
    }
    return 0;
}
