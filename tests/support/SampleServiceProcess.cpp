/*
 * Starts the sample service as a child process, finds out its port, and lets tests exchange HTTP
 * with it while blocking. The constructor reads the request word, identifier and protocol version
 * from the same information file that start() passes to the service, so both sides work from the
 * same values. The port stays 0 until start() has succeeded, so baseUrl(), settings() and
 * writeInfoFile() give a usable address only after that. HttpExchange needs no service object: it
 * runs a local event loop until the reply finishes or time runs out.
 */
#include "SampleServiceProcess.h"

#include "HTTPContentDecoder.h"
#include "md5.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Milliseconds for a single wait, not for a whole call: stop() may use it twice, once after asking
// the process to end and once after killing it.
constexpr int kWaitMs = 30000;

} // namespace

SampleServiceProcess::SampleServiceProcess()
    : SampleServiceProcess(Options {})
{ }

SampleServiceProcess::SampleServiceProcess(Options options)
    : m_options(std::move(options))
{
    // QSettings reports no failure here: with a missing file or key the three strings are simply
    // empty.
    QSettings info(infoPath(), QSettings::IniFormat);
    m_word = info.value(QStringLiteral("RequestKeyWord")).toString();
    m_identifier = info.value(QStringLiteral("CFBundleIdentifier")).toString();
    m_version = info.value(QStringLiteral("ProtocolVersion")).toString();
}

SampleServiceProcess::~SampleServiceProcess()
{
    stop();
}

QString SampleServiceProcess::bundlePath()
{
    // An unset and an empty variable count alike. The fallback is relative to the test program's
    // folder, not the working directory.
    const QString env = qEnvironmentVariable("TAVRELO_BUNDLE");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../resources"));
}

QString SampleServiceProcess::executablePath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("tavrelo-sample-service"));
}

QString SampleServiceProcess::infoPath() const
{
    return QDir(bundlePath()).filePath(QStringLiteral("Info.ini"));
}

bool SampleServiceProcess::start(QString *error)
{
    QString dummy;
    QString &why = error ? *error : dummy;
    // Port 0 lets the system pick a free port, so suites can run side by side; the real number is
    // read from the service's output below.
    QStringList args { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
        QDir(bundlePath()).filePath(QStringLiteral("tavrelo.db")), QStringLiteral("--info"),
        infoPath(), QStringLiteral("--store"),
        m_options.storePath.isEmpty() ? m_dir.filePath(QStringLiteral("store.sqlite"))
                                      : m_options.storePath };
    if (m_options.date.isValid())
        args << QStringLiteral("--date") << m_options.date.toString(Qt::ISODate);
    args << m_options.extraArguments;
    m_process.setProgram(executablePath());
    // The service goes with the test, also when the test crashes.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.setArguments(args);
    m_process.start();
    if (!m_process.waitForStarted(kWaitMs)) {
        why = QStringLiteral("cannot start %1: %2").arg(executablePath(), m_process.errorString());
        return false;
    }
    static const QRegularExpression line(QStringLiteral("listening on 127\\.0\\.0\\.1:([0-9]+)"));
    QByteArray out;
    const QDeadlineTimer deadline(kWaitMs);
    // Output is gathered over several reads because the service may print other text first.
    // Testing the process state ends the wait early when the service exits, instead of using up
    // the whole time.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        out += m_process.readAllStandardOutput();
        const auto m = line.match(QString::fromUtf8(out));
        if (m.hasMatch()) {
            m_port = quint16(m.captured(1).toUInt());
            return true;
        }
    }
    // Read into m_log rather than straight into the message, because reading empties the process's
    // buffer and log() must still return this text later.
    m_log += m_process.readAllStandardError();
    why = QStringLiteral("the service did not start: %1").arg(QString::fromUtf8(m_log));
    stop();
    return false;
}

void SampleServiceProcess::stop()
{
    // Lets the destructor call this again after an explicit stop() or a failed start().
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
}

bool SampleServiceProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QString SampleServiceProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QDate SampleServiceProcess::date() const
{
    return m_options.date.isValid() ? m_options.date : QDate::currentDate();
}

QString SampleServiceProcess::keyFor(const QString &method, QDate day) const
{
    // Only the two-digit day of the month enters the key: for method "list", word "W" and 5 March
    // the text is "list-W-05", the same as for 5 April.
    const QDate d = day.isValid() ? day : date();
    return md5(m_word).encripta(
        method + QLatin1Char('-') + m_word + QLatin1Char('-') + d.toString(QStringLiteral("dd")));
}

DataServiceRequest::Settings SampleServiceProcess::settings(bool english) const
{
    DataServiceRequest::Settings s;
    s.baseAddress = baseUrl();
    s.protocolVersion = m_version;
    s.bundleIdentifier = m_identifier;
    s.lingua = english ? QStringLiteral("english") : QStringLiteral("italiano");
    return s;
}

bool SampleServiceProcess::writeInfoFile(const QString &path) const
{
    QFile in(infoPath());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QHash<QByteArray, QString> addresses {
        { "DataServiceBaseURL", baseUrl() },
        { "VideoBaseURL", baseUrl() },
        { "AdServerBaseURL", baseUrl() },
        { "MakerWebSite", baseUrl() + QLatin1Char('/') },
    };
    QByteArray out;
    for (const QByteArray &line : in.readAll().split('\n')) {
        const QByteArray key = line.split('=').first().trimmed();
        if (line.contains('=') && addresses.contains(key))
            out += key + '=' + addresses.value(key).toUtf8() + '\n';
        else
            out += line + '\n';
    }
    QFile f(path);
    // Splitting and rejoining adds a newline at the end; trimming leaves exactly one.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out.trimmed() + '\n') > 0;
}

QByteArray SampleServiceProcess::log()
{
    m_log += m_process.readAllStandardError();
    return m_log;
}

QByteArray HttpExchange::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

HttpExchange HttpExchange::get(const QUrl &url, const Headers &headers)
{
    return send("GET", url, headers, {});
}

HttpExchange HttpExchange::post(
    const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    return send("POST", url, { { "Content-Type", contentType } }, body);
}

HttpExchange HttpExchange::send(
    const QByteArray &verb, const QUrl &url, const Headers &headers, const QByteArray &body)
{
    QNetworkAccessManager manager;
    // A redirect comes back as the answer itself, so a test can check its status and Location.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(url);
    bool encoding = false;
    for (const auto &h : headers) {
        request.setRawHeader(h.first, h.second);
        encoding = encoding || h.first.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
    }
    // Setting this header, whatever its value, also stops Qt from decompressing the body on its
    // own, which keeps `raw` as it was sent.
    if (!encoding)
        request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    // A reply that has already finished would not signal again, and the loop would then run until
    // the timer.
    if (!reply->isFinished())
        loop.exec();

    HttpExchange x;
    if (!reply->isFinished()) {
        reply->abort();
        x.error = QStringLiteral("no answer in time");
    }
    x.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The network's error text is taken only without an HTTP status, so a 404 leaves `error`
    // empty.
    if (x.status == 0 && x.error.isEmpty())
        x.error = reply->errorString();
    x.headers = reply->rawHeaderPairs();
    x.raw = reply->readAll();
    HTTPContentDecoder decoder(x.header("Content-Encoding"));
    // finish() is checked as well as feed(), and a failure in either empties `body` while `raw`
    // keeps the received bytes.
    if (decoder.feed(x.raw, x.body) != HTTPContentDecoder::Result::Ok
        || decoder.finish() != HTTPContentDecoder::Result::Ok)
        x.body.clear();
    delete reply;
    return x;
}
