#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

// One HTTP/1.x request as the service's connections read it: the request
// line, the header fields in order and the body.
struct HttpRequest
{
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    QByteArray method; // as sent ("GET", "POST"...); methods are case-sensitive
    QByteArray target; // as sent ("/ajax_app.php?method=...")
    QUrl url; // the target as an address: its path and query
    int minorVersion = 1; // of HTTP/1.x
    Headers headers;
    QByteArray body;

    // The first field of that name (names compare without case), or a null
    // array.
    QByteArray header(const QByteArray &name) const;
    // Whether the client keeps the connection for a next request: HTTP/1.1
    // unless it says "close", HTTP/1.0 only when it says "keep-alive".
    bool keepsAlive() const;

    // Reads a request head (the request line and the header fields, without
    // the empty line that ends it). Answers 0 and fills `out` (all but the
    // body), or the status of the refusal: 400 for a head that is not HTTP,
    // 505 for another HTTP version.
    static int parseHead(const QByteArray &head, HttpRequest *out);
};
