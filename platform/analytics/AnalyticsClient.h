#pragma once

#include "AnalyticsEvent.h"

#include <QString>
#include <QUrl>

// The analytics client. Events are queued on a worker thread of the client's
// own, one at a time in the order tracked, and delivered there: posted as JSON
// to the endpoint named by the information file's "AnalyticsEndpoint", or,
// when none is set, appended as one JSON line each to analytics.jsonl in the
// home folder. Tracking never blocks and never reports failures: a post that
// fails is dropped.
class AnalyticsClient
{
public:
    static void trackEvent(const AnalyticsEvent &event);

    // Waits until every event tracked so far has been delivered (or dropped).
    // On the main thread it keeps the event loop turning meanwhile, so that an
    // endpoint served by this process can answer.
    static void flush();

    // The endpoint in use: the override when one is set, else the information
    // file's; empty means the local file.
    static QUrl endpoint();
    // Tests and tools: a different endpoint for this run (an empty QUrl means
    // the local file); reset returns to the information file's value.
    static void setEndpointOverride(const QUrl &url);
    static void resetEndpointOverride();

    // The JSON-lines file used when there is no endpoint.
    static QString logFilePath();
    // Reads back the events of the JSON-lines file (tests, tools); lines that
    // are not JSON objects are skipped.
    static QList<AnalyticsEvent> readLogFile();
};
