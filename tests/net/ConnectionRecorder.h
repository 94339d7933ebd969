/*
 * Writes the callbacks of a connection down so that a test can check them afterwards. Each
 * callback first appends its name to one ordered list and then stores what it brought. The
 * response, data and finish callbacks go on to run an optional hook, so a hook may cancel or
 * delete the connection with the event already on the list. The queries on how a load ended read
 * nothing but that list.
 */
#pragma once

#include "NSError.h"
#include "NSHTTPURLResponse.h"
#include "NSURLConnection.h"
#include "NSURLConnectionDelegate.h"

#include <QObject>
#include <QStringList>

#include <functional>

// A connection delegate that writes down what it is told, in order.
class ConnectionRecorder : public QObject, public NSURLConnectionDelegate
{
    Q_OBJECT
public:
    QStringList events; // "response", "data", "finish", "fail"
    int statusCode = 0;
    // -2 means no response has come yet, since -1 is what a response reports for an unknown
    // length.
    qint64 expectedLength = -2;
    NSURL responseURL;
    QByteArray body;
    int pieces = 0;
    NSError error;
    // Called after the callback of that name has been written down.
    std::function<void(NSURLConnection *)> afterResponse;
    std::function<void(NSURLConnection *)> afterData;
    std::function<void(NSURLConnection *)> afterFinish;

    bool ended() const
    {
        return events.contains(QStringLiteral("finish")) || events.contains(QStringLiteral("fail"));
    }
    bool finished() const { return events.contains(QStringLiteral("finish")); }
    bool failed() const { return events.contains(QStringLiteral("fail")); }
    // The events with runs of "data" folded into one.
    QStringList shape() const
    {
        QStringList s;
        for (const QString &e : events) {
            // Only a "data" right after another "data" is dropped, so response, data, data, finish
            // becomes response, data, finish, while a doubled "finish" would stay visible.
            if (s.isEmpty() || s.last() != e || e != QStringLiteral("data"))
                s << e;
        }
        return s;
    }

    void connectionDidReceiveResponse(NSURLConnection *c, const NSURLResponse &response) override
    {
        events << QStringLiteral("response");
        // A further response starts the body afresh, but pieces goes on counting.
        body.clear();
        expectedLength = response.expectedContentLength();
        responseURL = response.URL();
        // A response that is not HTTP leaves statusCode as it was.
        if (auto *http = dynamic_cast<const NSHTTPURLResponse *>(&response))
            statusCode = http->statusCode();
        if (afterResponse)
            afterResponse(c);
    }
    void connectionDidReceiveData(NSURLConnection *c, const QByteArray &data) override
    {
        events << QStringLiteral("data");
        body += data;
        ++pieces;
        if (afterData)
            afterData(c);
    }
    void connectionDidFinishLoading(NSURLConnection *c) override
    {
        events << QStringLiteral("finish");
        if (afterFinish)
            afterFinish(c);
    }
    void connectionDidFailWithError(NSURLConnection *, const NSError &e) override
    {
        events << QStringLiteral("fail");
        error = e;
    }
};
