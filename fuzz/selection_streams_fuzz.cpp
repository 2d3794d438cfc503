// Stored selections, which come from the clipboard, selection files and tool option blobs: the
// input is read as one painter path through the checked reader and as a selection (indentation
// and path). Nothing may be allocated for a count the bytes cannot hold; what reads is written,
// and the written form must read back the same.

#include "fuzz_support.h"

#include "khselection.h"
#include "khv_checkedstream.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    checkPath(bytes);
    checkSelection(bytes);
    return 0;
}
