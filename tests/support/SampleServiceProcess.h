#pragma once

#include "DataServiceRequest.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The sample data service (tools/sample-service) as a child process of a
// test: started on a free port of 127.0.0.1 with the built location database
// and the bundle's information file, stopped when the object goes. Offers
// what a client test needs: the base address, request keys for the service's
// date, the application's request settings, and a copy of the information
// file whose outside addresses point at the service (for running the whole
// application against it).
class SampleServiceProcess
{
public:
    struct Options
    {
        // The service's date; invalid: today by its clock.
        QDate date;
        // Posted reports and messages; empty: a file in a folder of its own.
        QString storePath;
        QStringList extraArguments;
    };

    SampleServiceProcess();
    explicit SampleServiceProcess(Options options);
    ~SampleServiceProcess();
    SampleServiceProcess(const SampleServiceProcess &) = delete;
    SampleServiceProcess &operator=(const SampleServiceProcess &) = delete;

    // Starts the program and waits (at most 30 s) for its "listening on" line.
    bool start(QString *error = nullptr);
    void stop();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QDate date() const; // the service's date

    // The bundle and its information file, as the service reads them.
    static QString bundlePath();
    static QString executablePath();
    QString infoPath() const;
    QString word() const { return m_word; }
    QString bundleIdentifier() const { return m_identifier; }
    QString protocolVersion() const { return m_version; }

    // The request key of a method for a day (default: the service's date).
    QString keyFor(const QString &method, QDate day = QDate()) const;
    // The application's request settings aimed at this service.
    DataServiceRequest::Settings settings(bool english = false) const;
    // Writes a copy of the information file with DataServiceBaseURL,
    // VideoBaseURL, AdServerBaseURL and MakerWebSite pointing at the service.
    bool writeInfoFile(const QString &path) const;

    // What the service wrote to its error output so far (its request log).
    QByteArray log();

private:
    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_word, m_identifier, m_version;
    QByteArray m_log;
};

// A blocking HTTP exchange for tests (at most 30 s), with the answer as
// received and, for a gzip or deflate answer, decoded.
struct HttpExchange
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    int status = 0; // 0: no HTTP answer (see error)
    QString error;
    Headers headers;
    QByteArray raw; // the body as sent
    QByteArray body; // the body decoded
    QByteArray header(const QByteArray &name) const;

    // Without an "Accept-Encoding" of the caller's, "identity" is sent.
    static HttpExchange get(const QUrl &url, const Headers &headers = {});
    static HttpExchange post(const QUrl &url, const QByteArray &body,
        const QByteArray &contentType = "application/x-www-form-urlencoded");
    static HttpExchange send(
        const QByteArray &verb, const QUrl &url, const Headers &headers, const QByteArray &body);
};
