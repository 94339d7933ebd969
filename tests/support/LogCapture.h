#pragma once

#include <QMutex>
#include <QStringList>

// Captures the system log (PlatformLog) for the lifetime of the object: lines
// are kept here instead of going to standard error; at the end the log goes
// back to standard error. Lines may come from any thread.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // Whether some line contains `text`.
    bool contains(const QString &text) const;
    // Lines equal to `line`.
    int count(const QString &line) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
