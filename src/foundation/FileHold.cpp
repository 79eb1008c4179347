#include "foundation/FileHold.h"

#include <QUrl>

namespace dq {

namespace {
// The hold's byte: far beyond any journal, as the engine's own locks lie beyond the data.
constexpr int64_t kHoldOffset = 0x7FFFFFF0;
} // namespace

using xbase::DiskFile;
using xbase::Status;

FileHold::~FileHold()
{
    if (held_)
        file_.unlock(kHoldOffset, 1);
    file_.close();
}

FileHold::Result FileHold::take(const QString &path)
{
    if (held_)
        return Result::Taken;
    if (!file_.isOpen()) {
        auto opened = DiskFile::open(path, DiskFile::Access::ReadWrite);
        if (!opened && opened.status().code() == Status::Code::NotFound) {
            opened = DiskFile::create(path, true);
            if (!opened)
                opened = DiskFile::open(path, DiskFile::Access::ReadWrite);
        }
        if (!opened) {
            error_ = opened.status();
            return Result::Failed;
        }
        file_ = std::move(*opened);
    }
    const Status locked = file_.tryLock(kHoldOffset, 1, DiskFile::LockKind::Exclusive);
    if (!locked.isOk()) {
        error_ = locked;
        return locked.code() == Status::Code::LockTimeout ? Result::Busy : Result::Failed;
    }
    held_ = true;
    return Result::Taken;
}

bool FileHold::heldElsewhere(const QString &path)
{
    // A read lock is what a read-only descriptor may try; it conflicts with the holder's.
    auto opened = DiskFile::open(path, DiskFile::Access::ReadOnly);
    return opened && opened->isLockedByOther(kHoldOffset, 1, DiskFile::LockKind::Shared);
}

QByteArray journalEncode(const QString &text, const QByteArray &keep) { return QUrl::toPercentEncoding(text, keep); }

QString journalDecode(const QByteArray &text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text)); }

} // namespace dq
