#pragma once

// What several image-effect tests share: an observer that records what it hears (from any
// thread) and can ask to stop, small pictures, and a test of whether memory went back to the
// system.

#include "ltu_statusobserver.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cerrno>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace ZefTest {

class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { record(QStringLiteral("started")); }
    void statusChanged(const QString &) override { record(QStringLiteral("status")); }
    void operationStarted(double share) override
    {
        record(QStringLiteral("operationStarted %1").arg(share));
    }
    void completePercentChanged(double current, double total) override
    {
        QMutexLocker locker(&m_mutex);
        progress.append(current);
        if (current != total)
            mismatchedProgress = true;
        if (cancelAfterRows > 0 && progress.size() >= cancelAfterRows)
            cancel = true;
    }
    void completed() override { record(QStringLiteral("completed")); }
    bool cancelationRequested() override { return cancel; }

    // The calls other than progress reports, in order.
    QStringList calls() const
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }

    QVector<double> progress;
    bool mismatchedProgress = false;
    std::atomic<bool> cancel {false};
    // Asks to stop once this many rows were reported (0: never).
    int cancelAfterRows = 0;

private:
    void record(const QString &call)
    {
        QMutexLocker locker(&m_mutex);
        m_calls.append(call);
    }

    mutable QMutex m_mutex;
    QStringList m_calls;
};

// A w × h picture of the format whose pixel (x, y) is qRgba(x, y, x + y, alpha(x, y)) with the
// alpha 255 for RGB32 and (x * 16 + y) & 0xff for ARGB32.
inline QImage gradientPicture(int w, int h, QImage::Format format)
{
    QImage picture(w, h, format);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = format == QImage::Format_ARGB32 ? ((x * 16 + y) & 0xff) : 255;
            picture.setPixel(x, y, qRgba(x & 0xff, y & 0xff, (x + y) & 0xff, a));
        }
    }
    return picture;
}

// True when the pages of [address, address + bytes) are no longer mapped: mincore refuses an
// address range that is not mapped with ENOMEM. A block the heap (or the sanitizer's allocator,
// which keeps freed blocks in quarantine) still holds stays mapped.
inline bool unmapped(const void *address, size_t bytes)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<quintptr>(address) / page * page;
    const auto end = (reinterpret_cast<quintptr>(address) + bytes + page - 1) / page * page;
    std::vector<unsigned char> pages((end - begin) / page);
    errno = 0;
    return mincore(reinterpret_cast<void *>(begin), end - begin, pages.data()) != 0
        && errno == ENOMEM;
}

} // namespace ZefTest
