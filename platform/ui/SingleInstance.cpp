#include "SingleInstance.h"

#include "PlatformScheduler.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");

QString canonicalHome(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

} // namespace

SingleInstance::SingleInstance(const QString &homePath, QObject *parent)
    : QObject(parent)
    , m_home(canonicalHome(homePath))
    , m_lock(QDir(homePath).filePath(QStringLiteral("instance.lock")))
{
    // Only a dead owner makes a lock stale, never its age: a program may run
    // for weeks.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_timeout)
        PlatformScheduler::cancel(m_timeout);
    if (m_server)
        m_server->close();
    if (m_acquired)
        m_lock.unlock();
}

QString SingleInstance::lockFilePath() const
{
    return m_lock.fileName();
}

QString SingleInstance::serverName() const
{
    // A short name (socket paths are limited to about 100 bytes), unique to
    // the user and the folder.
    const QByteArray digest
        = QCryptographicHash::hash(m_home.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("single-instance-%1").arg(QString::fromLatin1(digest));
}

bool SingleInstance::acquire()
{
    if (m_acquired)
        return true;
    QDir().mkpath(m_home);
    if (!m_lock.tryLock(0))
        return false;
    m_acquired = true;
    // The lock says no live process listens any more; a socket file left by
    // a crashed one would make listen() fail.
    QLocalServer::removeServer(serverName());
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *peer = server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains(kActivate.trimmed()))
                    emit activationRequested();
            });
        }
    });
    // Without the socket the folder is still ours; later launches then only
    // learn that it is taken.
    server->listen(serverName());
    m_server = server;
    return true;
}

void SingleInstance::requestActivation(std::function<void(bool)> done, double timeoutSeconds)
{
    m_done = std::move(done);
    auto *socket = new QLocalSocket(this);
    m_socket = socket;
    connect(socket, &QLocalSocket::connected, this, [socket] { socket->write(kActivate); });
    connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] {
        if (socket->bytesToWrite() == 0)
            finishRequest(true);
    });
    connect(socket, &QLocalSocket::errorOccurred, this, [this] { finishRequest(false); });
    m_timeout = PlatformScheduler::schedule(timeoutSeconds, this, [this] {
        m_timeout = 0;
        finishRequest(false);
    });
    socket->connectToServer(serverName());
}

void SingleInstance::finishRequest(bool delivered)
{
    if (!m_done)
        return;
    if (m_timeout) {
        PlatformScheduler::cancel(m_timeout);
        m_timeout = 0;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        if (delivered)
            m_socket->disconnectFromServer();
        m_socket->deleteLater();
    }
    const auto done = std::move(m_done);
    m_done = nullptr;
    done(delivered);
}
