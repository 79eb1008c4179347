#include "RenumberJournal.h"

#include "foundation/FileHold.h"
#include "WinPath.h"

#include <QByteArrayList>
#include <QFileInfo>

using dq::xbase::Status;

struct RenumberJournal::Rep {
    dq::FileHold hold;
};

RenumberJournal::RenumberJournal(QString folder, QString tableFile) : rep_(std::make_unique<Rep>())
{
    const QString base = QFileInfo(tableFile).completeBaseName().toUpper();
    path_ = dq::winJoin(folder, base + QStringLiteral(".RNJ"));
}

RenumberJournal::~RenumberJournal() = default;

QString RenumberJournal::busyText()
{
    return QStringLiteral("다른 컴퓨터(사용자)가 번호를 정리하는 작업을 하고 있습니다.\r\r"
                          "그 작업이 끝난 후에 다시 시도하십시오.");
}

bool RenumberJournal::held() const { return rep_->hold.held(); }

RenumberJournal::Hold RenumberJournal::take()
{
    if (rep_->hold.held())
        return Hold::Taken;
    switch (rep_->hold.take(path_)) {
    case dq::FileHold::Result::Taken:
        break;
    case dq::FileHold::Result::Busy:
        error_ = rep_->hold.error();
        return Hold::Busy;
    case dq::FileHold::Result::Failed:
        error_ = rep_->hold.error();
        return Hold::Failed;
    }
    // What a run cut short left: read only now, under the hold, so no run is writing it.
    const dq::xbase::DiskFile &file = rep_->hold.file();
    const auto size = file.size();
    QByteArray text;
    if (size && *size > 0) {
        text.resize(qsizetype(*size));
        const auto got = file.readSome(0, text.data(), *size);
        text.resize(got ? qsizetype(*got) : 0);
    }
    readLeftover(text);
    return Hold::Taken;
}

bool RenumberJournal::busyElsewhere() { return !rep_->hold.held() && dq::FileHold::heldElsewhere(path_); }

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
            e.oldNo = dq::journalDecode(parts[3]);
            e.newNo = dq::journalDecode(parts[4]);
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
    if (!rep_->hold.held())
        return Status::notLocked(path_, QStringLiteral("the renumbering journal is not held"));
    const auto size = rep_->hold.file().size();
    if (!size)
        return size.status();
    Status st = rep_->hold.file().write(*size, line + '\n');
    if (st.isOk() && sync)
        st = rep_->hold.file().sync();
    return st;
}

Status RenumberJournal::begin(const Entry &e)
{
    const Status st = append("B " + QByteArray::number(e.position) + ' ' + QByteArray::number(e.record) + ' '
                                 + dq::journalEncode(e.oldNo) + ' ' + dq::journalEncode(e.newNo),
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
    if (!rep_->hold.held())
        return Status::notLocked(path_, QStringLiteral("the renumbering journal is not held"));
    Status st = rep_->hold.file().truncate(0);
    if (st.isOk())
        st = rep_->hold.file().sync();
    if (st.isOk())
        leftover_ = Leftover();
    return st;
}
