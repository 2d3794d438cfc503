// Stored selections, which come from the clipboard, selection files and tool option blobs: the
// input is read as one painter path through the checked reader, as a selection (indentation
// and path) and as the selection tool's settings state (the per-document option stream). Nothing
// may be allocated for a count the bytes cannot hold; what reads is written, and the written form
// must read back the same.

#include "fuzz_support.h"

#include "base/khselection.h"
#include "khv_checkedstream.h"
#include "selection/selectiontoolsettings.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainterPath>

#include <cstddef>
#include <cstdint>

namespace {

void ensureApplication()
{
    static const bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_selection_streams";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

QByteArray written(const QPainterPath &path)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << path;
    return bytes;
}

QByteArray written(const KHSelection &selection)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << selection;
    return bytes;
}

void checkPath(const QByteArray &bytes)
{
    QDataStream in(bytes);
    QPainterPath path;
    const bool read = kh_vector::readPainterPath(in, path);
    FuzzSupport::require(read == (in.status() == QDataStream::Ok), "path verdict and status agree");
    if (!read) {
        FuzzSupport::require(path.elementCount() == 0, "a refused path is empty");
        return;
    }
    const QByteArray once = written(path);
    QDataStream back(once);
    QPainterPath again;
    FuzzSupport::require(kh_vector::readPainterPath(back, again), "a written path reads");
    FuzzSupport::require(written(again) == once, "a written path reads back the same");
}

void checkSelection(const QByteArray &bytes)
{
    QDataStream in(bytes);
    KHSelection selection;
    in >> selection;
    if (in.status() != QDataStream::Ok) {
        FuzzSupport::require(selection.fullPath().elementCount() == 0,
                             "a refused selection is empty");
        return;
    }
    // Queries and derived selections must end on whatever was read.
    selection.isValid();
    selection.boundingRect(true);
    selection.inverted(false);

    const QByteArray once = written(selection);
    QDataStream back(once);
    double indentation = 0.0;
    back >> indentation;
    QPainterPath path;
    FuzzSupport::require(kh_vector::readPainterPath(back, path), "a written selection reads");
    FuzzSupport::require(once.left(8) == bytes.left(8), "the indentation reads back the same");
    FuzzSupport::require(written(path) == written(selection.fullPath()),
                         "the written full path reads back the same");
}

// Whether every picture the settings reader could meet in bytes names at most maxPixels: each
// place where a PNG, JPEG, BMP or GIF signature starts is asked for its size, which the reader's
// header check tells without decoding. Larger pictures are within the program's bounds but would
// make a fuzz run slow; the bounds themselves are the picture reader's own fuzz target's concern.
bool picturesWithin(const QByteArray &bytes, qint64 maxPixels)
{
    static const QByteArray signatures[] = {QByteArray("\x89PNG", 4), QByteArray("\xff\xd8", 2),
        QByteArray("BM"), QByteArray("GIF8")};
    for (const QByteArray &signature : signatures) {
        for (int at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            QByteArray tail = bytes.mid(at);
            QBuffer buffer(&tail);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setDecideFormatFromContent(true);
            const QSize size = reader.size();
            if (qint64(qAbs(size.width())) * qAbs(size.height()) > maxPixels)
                return false;
        }
    }
    return true;
}

QByteArray written(const SelectionToolSettings &settings)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    settings.serialize(&out);
    return bytes;
}

QDataStream::Status readSettings(SelectionToolSettings &settings, const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    settings.deserialize(&in);
    return in.status();
}

void checkSettings(const QByteArray &bytes)
{
    if (!picturesWithin(bytes, qint64(1) << 20))
        return;
    SelectionToolSettings settings(nullptr);
    int announced = 0;
    QObject::connect(&settings, &SelectionToolSettings::deserialized, [&announced] { ++announced; });
    readSettings(settings, bytes);
    FuzzSupport::require(announced == 1, "a settings read is announced once");
    // The two entries stay whatever was read; queries on what was read must end.
    settings.currentSelection().isValid();
    settings.storedSelection().boundingRect(true);
    settings.optimizationConfig();

    const QByteArray once = written(settings);
    SelectionToolSettings again(nullptr);
    FuzzSupport::require(readSettings(again, once) == QDataStream::Ok, "a written state reads");
    FuzzSupport::require(written(again) == once, "a written state reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    checkPath(bytes);
    checkSelection(bytes);
    checkSettings(bytes);
    return 0;
}
