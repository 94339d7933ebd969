#pragma once

#include "LocationCatalog.h"
#include "ReportBuilder.h"
#include "ReportStore.h"
#include "WeatherModel.h"
#include "WeatherTexts.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class GuardedTcpServer;
class FormFields;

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
class SampleService : public QAbstractHttpServer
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
        bool quiet = false;
    };

    // Largest form body taken by the two posts.
    static constexpr qsizetype kMaxFormBody = 16 * 1024;
    // Reports one municipality may receive in a day.
    static constexpr int kMaxReportsPerDay = 50;

    explicit SampleService(Options options, QObject *parent = nullptr);
    ~SampleService() override;

    bool start(QString *error);
    quint16 port() const { return m_port; }
    QString baseUrl() const;
    QDate today() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Answer
    {
        int status = 200;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool compressible = true; // texts may go gzip-coded
        QByteArray cacheControl = "no-cache";
    };

    Answer answer(const QHttpServerRequest &request) const;
    Answer get(const QHttpServerRequest &request) const;
    Answer post(const QHttpServerRequest &request) const;
    Answer sendSegnalazione(const FormFields &form, bool english) const;
    Answer sendMail(const FormFields &form, bool english) const;
    Answer picture(const QString &path) const;
    Answer video(const QHttpServerRequest &request, const QString &date, bool mp4) const;
    Answer mediation(const QHttpServerRequest &request) const;
    bool keyIsValid(const QString &method, const QString &key) const;
    ReportBuilder::Context context(bool english) const;
    void send(const QHttpServerRequest &request, QTcpSocket *socket, const Answer &a);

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
    GuardedTcpServer *m_tcp = nullptr;
    quint16 m_port = 0;
};
