/*
 * Passes bytes unchanged to one of two places, chosen in open(): a file or device that is written
 * directly, or a buffer that close() hands to CUPS as one raw job. queue_ holds that choice and
 * the later calls branch on it, while open_ tells whether there is anything to write or finish.
 * For a queue, delivery errors appear only at close().
 */
#include "RawPort.h"

#include "WinPath.h"

#include <QFileInfo>

#ifdef DQ_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace dq {

RawPort::RawPort(QString target)
    : target_(std::move(target))
{
}

RawPort::~RawPort()
{
    // The result is lost here, so a caller that must know whether the job went out calls close()
    // itself.
    if (open_)
        close();
}

// Any slash or backslash makes the target a path: C:\OUT\T.BIN goes to resolveNoCase as
// C:/OUT/T.BIN. A blank target also comes back empty, which is why open() tests for it apart from
// a queue name.
QString RawPort::devicePath(const QString &target)
{
    const QString t = target.trimmed();
    if (t.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("LPT1:"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("/dev/lp0");
    if (t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\'))) {
        QString p = t;
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return resolveNoCase(p);
    }
    return {};
}

bool RawPort::isDevicePath(const QString &path)
{
    return path.startsWith(QLatin1String("/dev/"));
}

bool RawPort::fail(const QString &reason)
{
    error_ = target_ + QStringLiteral(" 에 출력할 수 없습니다.\r\r") + reason;
    return false;
}

bool RawPort::open()
{
    error_.clear();
    const QString path = devicePath(target_);
    queue_ = path.isEmpty();
    if (queue_) {
        if (target_.trimmed().isEmpty())
            return fail(QStringLiteral("출력포트가 지정되지 않았습니다."));
#ifndef DQ_HAVE_CUPS
        return fail(QStringLiteral("이 컴퓨터에서는 프린터 대기열로 직접 출력할 수 없습니다."));
#else
        queued_.clear();
        open_ = true;
        return true;
#endif
    }
    file_.setFileName(path);
    // A device is never created: on a PC without it a plain file would take the bytes
    // under /dev and nothing would be printed.
    const bool device = isDevicePath(path);
    if (device && !QFileInfo::exists(path))
        return fail(QStringLiteral("이 컴퓨터에 출력장치 %1 이(가) 없습니다.").arg(path));
    // Append keeps what the file already holds; Unbuffered stops QFile from holding bytes back.
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
    if (device)
        mode |= QIODevice::ExistingOnly;
    if (!file_.open(mode))
        return fail(file_.errorString());
    open_ = true;
    return true;
}

bool RawPort::write(const QByteArray &bytes)
{
    if (!open_)
        return fail(QStringLiteral("출력포트가 열려 있지 않습니다."));
    if (queue_) {
        queued_ += bytes;
        return true;
    }
    // A short write counts as a failure, like the -1 of an error.
    if (file_.write(bytes) != bytes.size())
        return fail(file_.errorString());
    return true;
}

bool RawPort::flush()
{
    if (open_ && !queue_ && !file_.flush())
        return fail(file_.errorString());
    return true;
}

bool RawPort::close()
{
    if (!open_)
        return true;
    // Cleared first, so after a failed close neither a second call nor the destructor sends the
    // job again.
    open_ = false;
    if (!queue_) {
        const bool ok = file_.flush();
        // Taken before close(), which can reset the file's error.
        const QString reason = file_.errorString();
        file_.close();
        return ok || fail(reason);
    }
#ifdef DQ_HAVE_CUPS
    const QByteArray queue = target_.trimmed().toUtf8();
    cups_option_t *options = nullptr;
    const int count = cupsAddOption("raw", "true", 0, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "DQ", count, options);
    cupsFreeOptions(count, options);
    if (job <= 0)
        return fail(QString::fromUtf8(cupsLastErrorString()));
    // The chain stops at the first step that fails, so the CUPS error text belongs to that step.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "DQ", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(CUPS_HTTP_DEFAULT, queued_.constData(), size_t(queued_.size())) != HTTP_STATUS_CONTINUE
        || cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK)
        return fail(QString::fromUtf8(cupsLastErrorString()));
#endif
    return true;
}

} // namespace dq
