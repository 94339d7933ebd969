/*
 * Registers a sink with the platform log that appends to a list, and the mutex covers the readers
 * as well as the sink.
 */
#include "LogCapture.h"

#include "PlatformLog.h"

#include <QMutexLocker>

LogCapture::LogCapture()
{
    PlatformLog::setSink([this](const QString &line) {
        QMutexLocker lock(&m_mutex);
        m_lines.append(line);
    });
}

LogCapture::~LogCapture()
{
    // The sink holds this object's address, so it is removed before the members are destroyed.
    PlatformLog::resetSink();
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString &text) const
{
    QMutexLocker lock(&m_mutex);
    for (const QString &l : m_lines) {
        if (l.contains(text))
            return true;
    }
    return false;
}

int LogCapture::count(const QString &line) const
{
    QMutexLocker lock(&m_mutex);
    return int(m_lines.count(line));
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}
