/*
 * Writes lines to standard error or to an installed sink, with one mutex guarding both the choice
 * of sink and the output.
 */
#include "PlatformLog.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

PlatformLog::Sink &sink()
{
    static PlatformLog::Sink s;
    return s;
}

} // namespace

void PlatformLog::log(const QString &line)
{
    QMutexLocker lock(&logMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void PlatformLog::setSink(Sink s)
{
    QMutexLocker lock(&logMutex());
    sink() = std::move(s);
}

void PlatformLog::resetSink()
{
    // An empty function tests false in log(), which then writes to standard error.
    setSink({});
}
