#pragma once

#include <QString>

#include <functional>

// The system log. Each call writes one line (a newline is added) to standard
// error; tests install a sink to capture the lines instead. Safe to call from
// any thread: lines never interleave.
class PlatformLog
{
public:
    using Sink = std::function<void(const QString &line)>;

    static void log(const QString &line);
    // Sends every following line to `sink` instead of standard error. The sink
    // runs under the log's lock: it must not log itself.
    static void setSink(Sink sink);
    // Back to standard error.
    static void resetSink();
};

// The phone's logging call. Callers build the line themselves (QString::arg).
inline void NSLog(const QString &line)
{
    PlatformLog::log(line);
}
