#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running program per home folder. Two processes on one home folder
// would each rewrite the same database, defaults and cache files behind the
// other's back (a database refresh at launch replaces the file the first
// process is writing). The first process takes a lock file in the home folder
// and listens on a local socket named after the folder; a later one finds the
// lock taken, asks the first to come to the front through the socket, and
// ends. A lock left by a process that died is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &homePath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the home folder for this process: true when no other live
    // process holds it. From then on activation requests arrive as
    // activationRequested().
    bool acquire();
    bool isAcquired() const { return m_acquired; }

    // When acquire() failed: asks the process that holds the folder to bring
    // its window to the front. `done` runs once on the main run loop, with
    // true when the request was delivered, false when that process could not
    // be reached within `timeoutSeconds` (platform scheduler time).
    void requestActivation(std::function<void(bool delivered)> done, double timeoutSeconds = 5);

    QString lockFilePath() const;
    // The local socket's name for the home folder.
    QString serverName() const;

signals:
    void activationRequested();

private:
    void finishRequest(bool delivered);

    QString m_home;
    QLockFile m_lock;
    bool m_acquired = false;
    QPointer<QLocalServer> m_server;
    QPointer<QLocalSocket> m_socket;
    std::function<void(bool)> m_done;
    quint64 m_timeout = 0;
};
