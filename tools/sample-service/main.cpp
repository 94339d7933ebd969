// tavrelo-sample-service: a local stand-in for the application's data service.
// Prints "listening on 127.0.0.1:PORT" once it takes requests.
#include "SampleService.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

void quitOnSignal(int)
{
    QCoreApplication::quit();
}

} // namespace

// Turns the command line into SampleService::Options, starts the service and runs the event loop.
// A rejected option value ends with exit code 2 and a failed start with 1, each with a message on
// stderr, so stdout carries only the listening line.
int main(int argc, char *argv[])
{
    // Pictures are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable must be set before it. A
    // value already in the environment wins over "offscreen".
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrelo-sample-service"));

    // Needs the application object above. The default paths hang on the executable's folder, so
    // they hold whatever the working directory is.
    const QString here = QCoreApplication::applicationDirPath();
    const QString data = QDir(here).filePath(QStringLiteral("../sample-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A local stand-in for Tavrelo's data service, on 127.0.0.1 only."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("The location database."),
        QStringLiteral("PATH"), QDir(here).filePath(QStringLiteral("../resources/tavrelo.db")));
    const QCommandLineOption info(QStringLiteral("info"),
        QStringLiteral("The application's information file (key word, identifier)."),
        QStringLiteral("PATH"), QDir(here).filePath(QStringLiteral("../resources/Info.ini")));
    const QCommandLineOption coords(QStringLiteral("coords"),
        QStringLiteral("Coordinates of the localities."), QStringLiteral("PATH"),
        QDir(data).filePath(QStringLiteral("coordinates.tsv")));
    // Has no default value because the fallback depends on the final --db value, known only after
    // parsing.
    const QCommandLineOption bundle(QStringLiteral("bundle"),
        QStringLiteral("Folder with weather-codes.tsv and weather-flags.tsv (default: the "
                       "database's folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption store(QStringLiteral("store"),
        QStringLiteral("SQLite file for posted reports and messages (default: memory only)."),
        QStringLiteral("PATH"), QStringLiteral(":memory:"));
    const QCommandLineOption video(QStringLiteral("video"), QStringLiteral("The video clip."),
        QStringLiteral("PATH"), QDir(data).filePath(QStringLiteral("video.mp4")));
    const QCommandLineOption date(QStringLiteral("date"),
        QStringLiteral("The service's date, YYYY-MM-DD (default: today)."), QStringLiteral("DATE"));
    const QCommandLineOption defaultLid(QStringLiteral("default-lid"),
        QStringLiteral("City answered for the default-location request of an unknown id."),
        QStringLiteral("LID"), QStringLiteral("58091"));
    const QCommandLineOption adRefresh(QStringLiteral("ad-refresh"),
        QStringLiteral("Seconds each banner stays, as the mediation configuration says (10-3600)."),
        QStringLiteral("S"), QStringLiteral("30"));
    const QCommandLineOption deadline(QStringLiteral("request-deadline"),
        QStringLiteral("Seconds within which a request must come whole after its first byte."),
        QStringLiteral("SECONDS"), QStringLiteral("10"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("No request log."));
    parser.addOptions({ port, db, info, coords, bundle, store, video, date, defaultLid, adRefresh,
        deadline, quiet });
    // Ends the program itself on --help or an unknown option, so the code below runs only with a
    // well-formed command line.
    parser.process(app);

    SampleService::Options o;
    bool ok = false;
    const uint p = parser.value(port).toUInt(&ok);
    // The range is checked before the narrowing to quint16: 65536 would otherwise wrap to 0, which
    // asks for a free port. Negative numbers and text already fail in toUInt().
    if (!ok || p > 65535) {
        fprintf(stderr, "tavrelo-sample-service: bad --port\n");
        return 2;
    }
    o.port = quint16(p);
    o.dbPath = parser.value(db);
    o.infoPath = parser.value(info);
    o.coordinatesPath = parser.value(coords);
    // With --db /data/places.db and no --bundle, the tables are looked for in /data.
    o.bundleDir = parser.isSet(bundle) ? parser.value(bundle) : QFileInfo(o.dbPath).absolutePath();
    o.storePath = parser.value(store);
    o.videoPath = parser.value(video);
    if (parser.isSet(date)) {
        o.fixedDate = QDate::fromString(parser.value(date), Qt::ISODate);
        // An impossible day such as 30 February parses to an invalid date and is refused here.
        if (!o.fixedDate.isValid()) {
            fprintf(stderr, "tavrelo-sample-service: bad --date\n");
            return 2;
        }
    }
    o.defaultLid = parser.value(defaultLid).toInt();
    o.adRefresh = parser.value(adRefresh).toInt(&ok);
    if (!ok || o.adRefresh < 10 || o.adRefresh > 3600) {
        fprintf(stderr, "tavrelo-sample-service: bad --ad-refresh\n");
        return 2;
    }
    const double seconds = parser.value(deadline).toDouble(&ok);
    // Written as !(seconds > 0) so that NaN, for which every comparison is false, is refused as
    // well; infinity fails the upper bound.
    if (!ok || !(seconds > 0) || seconds > 3600) {
        fprintf(stderr, "tavrelo-sample-service: bad --request-deadline\n");
        return 2;
    }
    // Fractions of a second count: 2.5 becomes 2500. The 3600 limit keeps the product at or below
    // 3,600,000, well within int.
    o.requestDeadlineMs = int(seconds * 1000);
    o.quiet = parser.isSet(quiet);

    // Declared after app, so it is destroyed before the application object. The options must be
    // complete by this point.
    SampleService service(o);
    QString error;
    if (!service.start(&error)) {
        fprintf(stderr, "tavrelo-sample-service: %s\n", qPrintable(error));
        return 1;
    }
    std::signal(SIGTERM, quitOnSignal);
    std::signal(SIGINT, quitOnSignal);
    // Comes after start() has succeeded and takes the port from the service, since o.port may be
    // 0. Qt::endl flushes, so a program reading through a pipe gets the line at once.
    QTextStream(stdout) << "listening on 127.0.0.1:" << service.port() << Qt::endl;
    return app.exec();
}
