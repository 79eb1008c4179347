/*
 * Ties one program copy to a key made from the name, the user and the program folder. claim takes
 * the lock file of that key first and only then listens on the local socket, so holding the lock
 * is what entitles a copy to remove and recreate the socket. wake builds the same key in another
 * process and connects; the holder reads the message and emits woken. server_ is set last and so
 * marks a complete claim.
 */
#include "SingleInstance.h"

#include "WinPath.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace dq {

namespace {

QString userName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user;
}

} // namespace

// User and folder are hashed so that slashes and long paths stay out of the file and socket names;
// 12 hex digits keep the key short.
QString SingleInstance::keyFor(const QString &name)
{
    const QByteArray where = (userName() + QLatin1Char('|') + QDir(programFolder()).absolutePath()).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(12);
    return name + QLatin1Char('-') + QString::fromLatin1(hash);
}

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , key_(keyFor(name))
{
}

SingleInstance::~SingleInstance()
{
    // The socket closes while the lock still keeps others out; in the other order a new holder
    // could already be listening when its socket name is removed.
    if (server_)
        server_->close();
    if (lock_)
        lock_->unlock();
}

bool SingleInstance::claim()
{
    if (server_)
        return true;
    // Stays local until listening works: on an early return its destructor releases the lock, so
    // the name is free for another try.
    auto lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(key_ + QStringLiteral(".lock")));
    lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    if (!lock->tryLock(0))
        return false;
    // The socket of a copy that crashed may still lie there; the lock says nobody uses it.
    QLocalServer::removeServer(key_);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(key_)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const QByteArray message = socket->readAll();
                socket->disconnectFromServer();
                emit woken(message);
            });
        }
    });
    lock_ = std::move(lock);
    server_ = server;
    return true;
}

bool SingleInstance::wake(const QString &name, const QByteArray &message, int timeoutMs)
{
    const QString key = keyFor(name);
    const QDeadlineTimer deadline(timeoutMs);
    // A copy that has just taken the lock may not listen yet: try again until the deadline.
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(key);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            // An empty message would write no bytes and raise no readyRead at the holder, so "0"
            // goes in its place.
            socket.write(message.isEmpty() ? QByteArray("0") : message);
            const bool sent = socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
            socket.disconnectFromServer();
            return sent;
        }
        QLockFile probe(QDir(QDir::tempPath()).filePath(key + QStringLiteral(".lock")));
        probe.setStaleLockTime(0);
        qint64 pid = 0;
        QString host, app;
        // Nobody holds the name: no copy runs.
        if (!probe.getLockInfo(&pid, &host, &app) || deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

} // namespace dq
