// The start-up every benchmark shares, applied before main as the program's main applies it first
// thing: the program's heap policy, so that large arrays are allocated, freed and reused as in
// the program, and the program's message log, which leaves debug messages out. Benchmarks run on
// the offscreen platform, whose note that it cannot pass window size hints on no desktop gives;
// that note is left out too, every other message goes to standard error as it comes.

#include "ltu_memorypolicy.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace {

void writeMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    // The whole line in one write, so that messages of two threads do not mix within a line.
    QByteArray line = message.toLocal8Bit();
    line.append('\n');
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

struct Startup
{
    Startup()
    {
        VAZevir::applyMemoryPolicy();
        qInstallMessageHandler(writeMessage);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    }
};

const Startup startup;

} // namespace
