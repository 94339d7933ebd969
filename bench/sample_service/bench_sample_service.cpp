// Load test of the sample data service: starts it on a free port of
// 127.0.0.1, then lets 1, 8 and 32 clients send Home report requests of every
// location type on keep-alive connections (half of them asking for gzip),
// checks every answer byte for byte against the answer fetched once before,
// and reports answers per second and latency percentiles.
//
//   bench_sample_service [--benchmark_filter=...]
//
// Bounded: kRequests requests per run and kMaxSeconds per run; traffic goes
// to 127.0.0.1 only.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One run shares these requests among its clients: 32 clients send about 94 each, not 3000 each.
// With 24 entries in the mix, each entry is sent 125 times.
constexpr int kRequests = 3000;
// Tested only before a request is sent, so one already under way may end later than this.
constexpr double kMaxSeconds = 60;
// Goes both into the request key and to the service as --date; the two must name the same day.
const QDate kDate(2024, 3, 15);

struct Target
{
    int lid;
    int type;
};
// One location of each type (and the hourly form of a city).
const Target kTargets[]
    = { { 15146, 0 }, { 15146, 10 }, { 8055, 1 }, { 200001, 2 }, { 300014, 3 }, { 1022, 4 },
          { 400001, 5 }, { 410001, 6 }, { 420001, 7 }, { 1022, 8 }, { 15146, 9 }, { 58091, 0 } };

// 0 means the port is not known yet. main() sets it before the first connection, and the client
// threads only read it.
quint16 g_port = 0;
// Filled before the client threads start. They look up with operator[], which would insert a
// missing key, so every entry of g_mix must be here beforehand.
std::map<std::string, std::string> g_expected; // request line -> full answer body

// A blocking HTTP/1.1 client on one keep-alive connection to 127.0.0.1.
class Client
{
public:
    ~Client() { close(); }
    // Closing first also drops buffered bytes, which would otherwise be read as the start of an
    // answer on the new connection.
    bool connect()
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            return false;
        // A recv() that waits 10 seconds fails, so a silent service gives status 0 instead of
        // blocking a thread for good.
        timeval tv { 10, 0 };
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        int one = 1;
        // Sends small requests at once; otherwise the kernel may hold them back, and that delay
        // would count as latency.
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(g_port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_buffer.clear();
    }
    // Status and body of one GET; status 0 on a broken connection.
    int get(const std::string &target, bool gzip, std::string *body)
    {
        // The first request opens the connection, so its latency includes connecting. After a
        // status 0 the caller must call close(), as only a negative m_fd leads to a new
        // connection.
        if (m_fd < 0 && !connect())
            return 0;
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            + (gzip ? "Accept-Encoding: gzip\r\n" : "") + "\r\n";
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // could end the whole benchmark.
        if (::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
            return 0;
        size_t headEnd;
        // The head may arrive in pieces, and the last piece may already hold part of the body,
        // which stays in m_buffer.
        while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos)
            if (!fill())
                return 0;
        const std::string head = m_buffer.substr(0, headEnd);
        const size_t cl = head.find("Content-Length: ");
        // The body's end is known from Content-Length alone, matched in exactly this spelling; an
        // answer without it counts as broken.
        if (cl == std::string::npos || head.compare(0, 9, "HTTP/1.1 ") != 0)
            return 0;
        const size_t length = std::stoul(head.substr(cl + 16));
        // The 4 is the blank line's "\r\n\r\n". With headEnd 100 and length 500, the answer is
        // complete at 604 bytes and its body starts at 104.
        while (m_buffer.size() < headEnd + 4 + length)
            if (!fill())
                return 0;
        *body = m_buffer.substr(headEnd + 4, length);
        // Removes just this answer, so the next get() on the connection starts at its own status
        // line.
        m_buffer.erase(0, headEnd + 4 + length);
        return std::stoi(head.substr(9, 3));
    }

private:
    // False when the peer has closed the connection (0) and on an error or timeout (-1).
    bool fill()
    {
        char chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, size_t(n));
        return true;
    }
    int m_fd = -1;
    std::string m_buffer;
};

// Each target appears twice in a row, plain and then gzip: 12 targets make 24 entries.
std::vector<std::pair<std::string, bool>> requestMix(const QString &word)
{
    const QString day = kDate.toString(QStringLiteral("dd"));
    // The key is the MD5 digest, as 32 hexadecimal digits, of "situationAndForecast-", the word,
    // "-" and the two-digit day, here "15".
    const QString key = QString::fromLatin1(QCryptographicHash::hash(
        ("situationAndForecast-" + word + "-" + day).toLatin1(), QCryptographicHash::Md5)
                                                .toHex());
    std::vector<std::pair<std::string, bool>> mix;
    // The two string literals below join, so the "%" ending the first and the "2" opening the
    // second form the marker %2.
    for (const Target &t : kTargets)
        for (bool gzip : { false, true })
            mix.push_back({ QStringLiteral("/ajax_app.php?method=situationAndForecast&id=%1&type=%"
                                           "2&x=%3&v=3&app=it.tavrelo.meteo")
                                .arg(t.lid)
                                .arg(t.type)
                                .arg(key)
                                .toStdString(),
                gzip });
    return mix;
}

std::vector<std::pair<std::string, bool>> g_mix;

// The suffix keeps the two forms of a path apart: bodies are compared as received, without
// decompressing.
std::string keyOf(const std::pair<std::string, bool> &r)
{
    return r.first + (r.second ? " gzip" : "");
}

void BM_ReportRequests(benchmark::State &state)
{
    const int clients = int(state.range(0));
    for (auto _ : state) {
        std::atomic<int> next { 0 };
        std::atomic<int> wrong { 0 };
        // Each thread appends only to its own list, so timing needs no lock.
        auto latencies = std::vector<std::vector<double>>(size_t(clients));
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::duration<double>(kMaxSeconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            // c is captured by value because the loop changes it while the threads run.
            threads.emplace_back([&, c] {
                Client client;
                std::string body;
                for (int i; (i = next.fetch_add(1)) < kRequests;) {
                    // The index just taken is given up, which leaves fewer than kRequests
                    // latencies and is reported below.
                    if (std::chrono::steady_clock::now() > deadline)
                        break;
                    // Walks the mix in a circle over all clients together: request 25 is entry 1.
                    const auto &r = g_mix[size_t(i) % g_mix.size()];
                    const auto t0 = std::chrono::steady_clock::now();
                    const int status = client.get(r.first, r.second, &body);
                    const auto t1 = std::chrono::steady_clock::now();
                    latencies[size_t(c)].push_back(
                        std::chrono::duration<double, std::milli>(t1 - t0).count());
                    // The comparison comes after t1 and stays out of the latency. A failed request
                    // keeps its latency, and closing makes the next one start on a fresh
                    // connection.
                    if (status != 200 || body != g_expected[keyOf(r)]) {
                        ++wrong;
                        client.close();
                    }
                }
            });
        }
        // The latency lists may be read only after every thread has ended.
        for (auto &t : threads)
            t.join();
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The time of the whole load, including starting and joining the threads, is what
        // UseManualTime() reports.
        state.SetIterationTime(seconds);
        std::vector<double> all;
        for (const auto &l : latencies)
            all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        // Picks from the sorted list: for 3000 latencies, 0.50 gives index 1500. The upper bound
        // keeps the index inside the list.
        const auto pct = [&](double p) {
            return all.empty() ? 0.0
                               : all[std::min(all.size() - 1, size_t(p * double(all.size())))];
        };
        state.counters["answers_per_s"] = double(all.size()) / seconds;
        state.counters["p50_ms"] = pct(0.50);
        state.counters["p90_ms"] = pct(0.90);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["max_ms"] = all.empty() ? 0.0 : all.back();
        state.counters["answers"] = double(all.size());
        state.counters["wrong"] = double(wrong.load());
        if (wrong.load() > 0)
            state.SkipWithError("some answers were wrong");
        else if (int(all.size()) < kRequests)
            state.SkipWithError("the time bound ran out before every request was answered");
    }
}
// One iteration is already a full load of kRequests; without Iterations(1) the library would
// choose the number of repeats itself. The argument is the client count.
BENCHMARK(BM_ReportRequests)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QByteArray env = qgetenv("TAVRELO_BUNDLE");
    const QString bundle = env.isEmpty() ? QDir(here).filePath(QStringLiteral("../resources"))
                                         : QString::fromLocal8Bit(env);
    const QString info = QDir(bundle).filePath(QStringLiteral("Info.ini"));
    // Read from the same Info.ini that is handed to the service, so both sides work from one word.
    const QString word
        = QSettings(info, QSettings::IniFormat).value(QStringLiteral("RequestKeyWord")).toString();

    QProcess service;
    service.start(QDir(here).filePath(QStringLiteral("tavrelo-sample-service")),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"),
            QStringLiteral("--db"), QDir(bundle).filePath(QStringLiteral("tavrelo.db")),
            QStringLiteral("--info"), info, QStringLiteral("--date"),
            kDate.toString(Qt::ISODate) });
    QByteArray out;
    static const QRegularExpression line(QStringLiteral("listening on 127\\.0\\.0\\.1:([0-9]+)"));
    // The 30 seconds apply to each wait for output, not to the whole start; the loop also ends if
    // the service exits.
    while (service.waitForReadyRead(30000)) {
        out += service.readAllStandardOutput();
        const auto m = line.match(QString::fromUtf8(out));
        if (m.hasMatch()) {
            g_port = quint16(m.captured(1).toUInt());
            break;
        }
    }
    // Returning here destroys the QProcess, which kills a service that is still running.
    if (!g_port) {
        std::fprintf(stderr, "bench_sample_service: the service did not start: %s\n",
            service.readAllStandardError().constData());
        return 1;
    }

    // The answers every later request must match.
    g_mix = requestMix(word);
    // Fetches the reference answers one at a time, before any load. Its connection stays open
    // during the runs.
    Client client;
    for (const auto &r : g_mix) {
        std::string body;
        if (client.get(r.first, r.second, &body) != 200 || body.empty()) {
            std::fprintf(stderr, "bench_sample_service: no answer to %s\n", r.first.c_str());
            return 1;
        }
        g_expected[keyOf(r)] = body;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Asks the service to end and allows 10 seconds; after that the QProcess destructor kills it.
    service.terminate();
    service.waitForFinished(10000);
    return 0;
}
