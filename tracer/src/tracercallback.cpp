/*
 * Logs a trace's progress through Qt's warning output, taking the record's mutex itself, so the
 * caller must not hold it.
 */
#include "tracercallback.h"

#include <QMutexLocker>
#include <QtGlobal>

namespace LTTracer {

ITracerCallback::~ITracerCallback() = default;

DefaultCallback::~DefaultCallback() = default;

void DefaultCallback::progressInfo(const TraceStat *stat)
{
    if (!stat)
        return;
    QMutexLocker locker(&stat->mutex);
    qWarning(
        "%3d%% completed    %c", stat->percent, stat->tilesDone < stat->tilesTotal ? '\r' : '\n');
}

} // namespace LTTracer
