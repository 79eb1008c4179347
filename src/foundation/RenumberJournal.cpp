#include "RenumberJournal.h"

#include "DiskFile.h"
#include "WinPath.h"

#include <QByteArrayList>
#include <QFileInfo>
#include <QUrl>

using dq::xbase::DiskFile;
using dq::xbase::Status;

namespace {

// The hold's byte: far beyond any journal, as the engine's own locks lie beyond the data.
constexpr int64_t kHoldOffset = 0x7FFFFFF0;

QByteArray encode(const QString &number) { return QUrl::toPercentEncoding(number); }
QString decode(const QByteArray &text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text)); }

} // namespace

struct RenumberJournal::Rep {
    DiskFile file;
    bool held = false;
};

RenumberJournal::RenumberJournal(QString folder, QString tableFile) : rep_(std::make_unique<Rep>())
{
    const QString base = QFileInfo(tableFile).completeBaseName().toUpper();
    path_ = dq::winJoin(folder, base + QStringLiteral(".RNJ"));
}

RenumberJournal::~RenumberJournal()
{
    if (rep_->held)
        rep_->file.unlock(kHoldOffset, 1);
    rep_->file.close();
}

QString RenumberJournal::busyText()
{
    return QStringLiteral("다른 컴퓨터(사용자)가 번호를 정리하는 작업을 하고 있습니다.\r\r"
                          "그 작업이 끝난 후에 다시 시도하십시오.");
}

bool RenumberJournal::held() const { return rep_->held; }

RenumberJournal::Hold RenumberJournal::take()
{
    if (rep_->held)
        return Hold::Taken;
    if (!rep_->file.isOpen()) {
        auto opened = DiskFile::open(path_, DiskFile::Access::ReadWrite);
        if (!opened && opened.status().code() == Status::Code::NotFound) {
            // Two PCs may make it at once: whoever comes second opens the one made.
            opened = DiskFile::create(path_, true);
            if (!opened)
                opened = DiskFile::open(path_, DiskFile::Access::ReadWrite);
        }
        if (!opened) {
            error_ = opened.status();
            return Hold::Failed;
        }
        rep_->file = std::move(*opened);
    }
    const Status locked = rep_->file.tryLock(kHoldOffset, 1, DiskFile::LockKind::Exclusive);
    if (!locked.isOk()) {
        error_ = locked;
        return locked.code() == Status::Code::LockTimeout ? Hold::Busy : Hold::Failed;
    }
    rep_->held = true;
    // What a run cut short left: read only now, under the hold, so no run is writing it.
    const auto size = rep_->file.size();
    QByteArray text;
    if (size && *size > 0) {
        text.resize(qsizetype(*size));
        const auto got = rep_->file.readSome(0, text.data(), *size);
        text.resize(got ? qsizetype(*got) : 0);
    }
    readLeftover(text);
    return Hold::Taken;
}

bool RenumberJournal::busyElsewhere()
{
    if (rep_->held)
        return false;
    // A read lock is what a read-only descriptor may try; it conflicts with the holder's.
    auto opened = DiskFile::open(path_, DiskFile::Access::ReadOnly);
    return opened && opened->isLockedByOther(kHoldOffset, 1, DiskFile::LockKind::Shared);
}

void RenumberJournal::readLeftover(const QByteArray &text)
{
    leftover_ = Leftover();
    leftover_.present = !text.trimmed().isEmpty();
    // A last line without its '\n' was cut while written: the row it would name was not
    // touched (a row is written only after its line is on the disk).
    const QByteArray whole = text.left(text.lastIndexOf('\n') + 1);
    std::optional<Entry> begun;
    for (const QByteArray &raw : whole.split('\n')) {
        const QByteArrayList parts = raw.trimmed().split(' ');
        if (parts.size() == 5 && parts[0] == "B") {
            Entry e;
            bool okPos = false, okRec = false;
            e.position = parts[1].toInt(&okPos);
            e.record = parts[2].toUInt(&okRec);
            e.oldNo = decode(parts[3]);
            e.newNo = decode(parts[4]);
            if (okPos && okRec)
                begun = e;
        } else if (parts.size() == 2 && parts[0] == "D" && begun && parts[1].toInt() == begun->position) {
            ++leftover_.done;
            leftover_.lastDone = begun;
            begun.reset();
        }
    }
    leftover_.cut = begun;
}

Status RenumberJournal::append(const QByteArray &line, bool sync)
{
    if (!rep_->held)
        return Status::notLocked(path_, QStringLiteral("the renumbering journal is not held"));
    const auto size = rep_->file.size();
    if (!size)
        return size.status();
    Status st = rep_->file.write(*size, line + '\n');
    if (st.isOk() && sync)
        st = rep_->file.sync();
    return st;
}

Status RenumberJournal::begin(const Entry &e)
{
    const Status st = append("B " + QByteArray::number(e.position) + ' ' + QByteArray::number(e.record) + ' '
                                 + encode(e.oldNo) + ' ' + encode(e.newNo),
                             true);
    if (st.isOk()) {
        leftover_.present = true;
        leftover_.cut = e;
    }
    return st;
}

// Not synced: a kill keeps what was written, and after a power cut a lost "D" only makes
// the next start move the row's keyed rows again, which finds nothing left to move.
Status RenumberJournal::done(int position)
{
    const Status st = append("D " + QByteArray::number(position), false);
    if (st.isOk() && leftover_.cut && leftover_.cut->position == position) {
        ++leftover_.done;
        leftover_.lastDone = leftover_.cut;
        leftover_.cut.reset();
    }
    return st;
}

Status RenumberJournal::clear()
{
    if (!rep_->held)
        return Status::notLocked(path_, QStringLiteral("the renumbering journal is not held"));
    Status st = rep_->file.truncate(0);
    if (st.isOk())
        st = rep_->file.sync();
    if (st.isOk())
        leftover_ = Leftover();
    return st;
}
