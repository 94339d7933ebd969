#pragma once

#include "LocationCatalog.h"
#include "ReportBuilder.h"
#include "ReportStore.h"
#include "WeatherModel.h"
#include "WeatherTexts.h"

#include "HttpRequest.h"

#include <QByteArray>
#include <QCache>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <utility>

class FormFields;
class HttpConnection;
class HttpServer;

// A local stand-in for the application's data service. It listens on
// 127.0.0.1 only and answers what the application asks of its service:
//
//   GET  /ajax_app.php?method=...   the Home reports, nearby places, image
//                                   pages and traffic news; every GET carries
//                                   the request key `x` of its method and the
//                                   application identifier `app`
//   POST /ajax_app.php              the weather report and contact forms
//   GET  /webcam/<lid>/<n>.jpg      webcam pictures
//   GET  /immagini/<type>.png       satellite and radar pictures
//   GET  /traffico/<kind>.png       traffic news icons (and <kind>2x.png)
//   GET  /video/iphone/<date>.m4v   the daily weather videos (one clip)
//   GET  /adv.html, /adi/...        the two web banners; "/" the maker's page
//
// The request key is accepted for the service's date and the day before and
// after it, so that a device in another time zone, or a request sent around
// midnight, is not refused. Unknown methods and bad parameters get 400, a
// wrong or missing key or identifier 403, oversized requests 413 or 431.
//
// The event loop only moves bytes: connections (HttpServer) read requests
// and write answers there, and an answer given before on the same day is
// written at once from memory (the same request on the same day gives the
// same bytes, gzip-coded ones included). Every other answer is built on a
// thread of the service's pool, so no build holds up the other clients.
class SampleService : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        quint16 port = 0; // 0: a free one
        QString dbPath;
        QString infoPath;
        QString coordinatesPath;
        QString bundleDir; // weather-codes.tsv and weather-flags.tsv
        QString storePath = QStringLiteral(":memory:");
        QString videoPath; // the clip served for every day; may be missing
        QDate fixedDate; // the service's date; invalid: today by the clock
        int defaultLid = 58091; // the city of the default-location form
        int adRefresh = 30; // seconds each banner of the mediation configuration stays
        // A request must have come whole this long after its first byte.
        int requestDeadlineMs = 10000;
        bool quiet = false;
    };

    // Largest form body taken by the two posts.
    static constexpr qsizetype kMaxFormBody = 16 * 1024;
    // Reports one municipality may receive in a day.
    static constexpr int kMaxReportsPerDay = 50;
    // Bytes of answers kept in memory for their repetitions.
    static constexpr qsizetype kMaxRemembered = 64 * 1024 * 1024;

    explicit SampleService(Options options, QObject *parent = nullptr);
    ~SampleService() override;

    bool start(QString *error);
    quint16 port() const { return m_port; }
    QString baseUrl() const;
    QDate today() const;

private:
    struct Answer
    {
        int status = 200;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool compressible = true; // texts may go gzip-coded
        QByteArray cacheControl = "no-cache";
        // The same request gives the same bytes all day: the answer is kept
        // for its repetitions.
        bool repeatable = false;
    };
    // An answer as it goes out: the head without its "Connection" field and
    // its end, and the body, coded when the client asked for gzip.
    struct Written
    {
        int status = 0;
        QByteArray head;
        QByteArray body;
        bool repeatable = false;
    };

    // Runs on the main thread: answers from memory or hands the build on.
    void onRequest(HttpConnection *connection, const HttpRequest &request);
    void deliver(HttpConnection *connection, const HttpRequest &request, const Written &w);
    // Builds an answer as it goes out; runs on the pool's threads.
    Written write(const HttpRequest &request, bool gzip) const;
    // The key of a remembered answer, or an empty one for a request whose
    // answer is not looked up.
    QByteArray memoryKey(const HttpRequest &request, bool gzip) const;

    Answer answer(const HttpRequest &request) const;
    Answer get(const HttpRequest &request) const;
    Answer post(const HttpRequest &request) const;
    Answer sendSegnalazione(const FormFields &form, bool english) const;
    Answer sendMail(const FormFields &form, bool english) const;
    Answer picture(const QString &path) const;
    Answer video(const HttpRequest &request, const QString &date, bool mp4) const;
    Answer mediation(const HttpRequest &request) const;
    bool keyIsValid(const QString &method, const QString &key) const;
    ReportBuilder::Context context(bool english) const;

    static Answer text(int status, const QString &body);
    static Answer xml(const QByteArray &body, const QByteArray &cacheControl = "no-cache");

    Options m_options;
    QString m_word;
    QString m_bundleIdentifier;
    QString m_mediationKey;
    QString m_storeLink;
    WeatherTexts m_texts;
    LocationCatalog m_catalog;
    std::unique_ptr<WeatherModel> m_weather;
    std::unique_ptr<ReportStore> m_store;
    std::unique_ptr<ReportBuilder> m_builder;
    HttpServer *m_tcp = nullptr;
    quint16 m_port = 0;
    QCache<QByteArray, Written> m_remembered { kMaxRemembered }; // main thread only
    // Last, so that it goes first: its destruction waits for running builds.
    QThreadPool m_pool;
};
