#pragma once
// One running copy of a program per user and installation: the stand-in for the named
// mutex a program holds while it runs and for the short message a second start sends to
// the copy that runs ("show yourself").
//
// The copy that claims a name holds a lock file in the temporary folder for as long as it
// lives (a crashed copy's lock is taken over, its process being gone) and listens on a
// local socket of the same key. Another process, or another object in this one, cannot
// claim the name while it is held. Keys are per user and per program folder, so tests and
// a second installation do not meet.
//
// Threads: the GUI thread; woken() is delivered by the event loop.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace dq {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the name for this object. True: it is the only holder and now listens for
    // wake-ups; false: another copy holds it (or the temporary folder cannot be written).
    bool claim();
    bool claimed() const { return server_ != nullptr; }

    // Sends message to the copy that holds name. True when a holder received it; false
    // when none runs (or it did not answer within timeoutMs).
    static bool wake(const QString &name, const QByteArray &message, int timeoutMs = 2000);

    // The key of name for this user and program folder (file and socket names).
    static QString keyFor(const QString &name);

signals:
    // A second start sent its message.
    void woken(const QByteArray &message);

private:
    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
};

} // namespace dq
