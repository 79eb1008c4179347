#pragma once
// A printer port written raw, as a receipt printer wants its command bytes. The target is a
// setting:
//   "LPT1" (any case)         the first parallel-port device, /dev/lp0
//   a path ("/dev/usb/lp0", "/tmp/ticket.bin", "C:\\OUT\\T.BIN")
//                             the device or file, appended to (a file is created; a
//                             device under /dev that does not exist is an error)
//   any other name            a print queue of the system's print service, sent as one
//                             raw job when the port is closed
// Errors come back in Korean, naming the target.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace dq {

class RawPort {
public:
    explicit RawPort(QString target);
    ~RawPort();
    RawPort(const RawPort &) = delete;
    RawPort &operator=(const RawPort &) = delete;

    // The device or file the target stands for; empty for a print queue.
    static QString devicePath(const QString &target);
    // True for a path under /dev: a device, opened only when it exists.
    static bool isDevicePath(const QString &path);

    bool open();
    bool write(const QByteArray &bytes);
    bool flush();
    // Ends the job (a queue receives it now). False when it could not be delivered.
    bool close();
    QString errorString() const { return error_; }

private:
    bool fail(const QString &reason);

    QString target_;
    QFile file_;
    QByteArray queued_; // bytes of a queue's job
    bool queue_ = false;
    bool open_ = false;
    QString error_;
};

} // namespace dq
