/*
 * Keeps the backup log in a DBF table that stays open from open() until the object is destroyed.
 * append() writes one row with its texts fitted to the columns; rows() walks the table in DQBACK01
 * order and notes the record numbers in recnos_; remove() turns a list index back into a record
 * through those numbers. So rows() must run before remove(), and a row appended later has no index
 * until rows() runs again.
 */
#include "DQBackTableLog.h"

#include "Cp949.h"
#include "Dataset.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"

using dq::xbase::Dataset;

DQBackTableLog::DQBackTableLog()
    : table_(std::make_unique<Dataset>())
{
}

DQBackTableLog::~DQBackTableLog()
{
    if (table_)
        table_->close();
}

std::unique_ptr<DQBackTableLog> DQBackTableLog::open(const QString &dataFolder, QString *error)
{
    // The constructor is private, so make_unique cannot be used here. On failure the message is
    // copied out before log, and the table with it, is destroyed.
    std::unique_ptr<DQBackTableLog> log(new DQBackTableLog);
    if (!OpenTableDQBACK(dataFolder, *log->table_, false, false)) {
        if (error)
            *error = xOpenTableMessage(*log->table_);
        return nullptr;
    }
    log->table_->setOrder(QStringLiteral("DQBACK01"));
    return log;
}

QString DQBackTableLog::locationText(const QString &location)
{
    QString text = location;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    constexpr int kWidth = 50;
    if (dq::cp949::byteLength(text) <= kWidth)
        return text;
    // A path too long for the column keeps the archive's name whole and then as much of
    // its folder as fits, so the log still tells which file a backup wrote.
    const int slash = int(text.lastIndexOf(QLatin1Char('/')));
    if (slash < 0)
        return dq::cp949::leftBytes(text, kWidth);
    const QString name = text.mid(slash + 1);
    const QString folder = text.left(slash + 1);
    // A 26-byte name such as "zorvin-2024-03-05-1407.zip" and the blank leave 23 bytes for the
    // start of the folder.
    return dq::cp949::leftBytes(name + QLatin1Char(' ') + folder, kWidth);
}

QString DQBackTableLog::sizeText(const QString &sizeMb)
{
    const QString text = dq::cp949::leftBytes(sizeMb.trimmed(), 8);
    // The cut to 8 bytes comes first so that the number of blanks cannot turn negative; "12.3"
    // gets four of them.
    return QString(8 - dq::cp949::byteLength(text), QLatin1Char(' ')) + text;
}

bool DQBackTableLog::append(const BackupLogRow &row)
{
    Dataset &t = *table_;
    if (!t.appendBlank())
        return false;
    // The blank row must not stay behind as a backup that never was, nor be stored by the
    // next append after a store the disk refused.
    const bool ok = (t.isRecordLocked() || t.lockRecord())
                    && t.setField(QStringLiteral("DQBACK01"), dq::cp949::leftBytes(row.date, 10))
                    && t.setField(QStringLiteral("DQBACK02"), dq::cp949::leftBytes(row.time, 5))
                    && t.setField(QStringLiteral("DQBACK03"), dq::cp949::leftBytes(row.computer, 30))
                    && t.setField(QStringLiteral("DQBACK04"), locationText(row.location))
                    && t.setField(QStringLiteral("DQBACK05"), sizeText(row.sizeMb))
                    && t.setFieldNumber(QStringLiteral("DQBACK11"), double(row.customers));
    // ok turns false at the first lock or field that fails, and the later fields are then skipped.
    // The call is made either way, because the appended row has to be dealt with in both cases.
    return dq::storeOrTakeBack(t, ok, nullptr);
}

QList<BackupLogRow> DQBackTableLog::rows()
{
    QList<BackupLogRow> rows;
    recnos_.clear();
    Dataset &t = *table_;
    t.first();
    while (!t.eof() && t.recNo() > 0) {
        BackupLogRow r;
        r.date = t.field(QStringLiteral("DQBACK01")).trimmed();
        r.time = t.field(QStringLiteral("DQBACK02")).trimmed();
        r.computer = t.field(QStringLiteral("DQBACK03")).trimmed();
        r.location = t.field(QStringLiteral("DQBACK04")).trimmed();
        r.sizeMb = t.field(QStringLiteral("DQBACK05")).trimmed();
        r.customers = qint64(t.fieldNumber(QStringLiteral("DQBACK11")));
        rows << r;
        recnos_.push_back(t.recNo());
        // A step that fails short of the end could leave the cursor where it is and repeat the
        // same record forever. The rows read so far are still returned.
        if (!t.next() && !t.eof())
            break;
    }
    return rows;
}

bool DQBackTableLog::remove(int index)
{
    if (index < 0 || size_t(index) >= recnos_.size())
        return false;
    Dataset &t = *table_;
    if (!t.go(recnos_[size_t(index)]) || !t.lockRecord())
        return false;
    // Unlock and commit run even when the deletion failed, so the lock is not left behind. A
    // deletion takes the entry out of recnos_, which moves later indexes down by one; a list kept
    // by the caller has to move likewise.
    const bool deleted = t.deleteRecord();
    const bool unlocked = t.unlockRecord();
    const bool committed = t.commit();
    if (deleted)
        recnos_.erase(recnos_.begin() + index);
    return deleted && unlocked && committed;
}

void installDQBackTableLog()
{
    // The factory passes no error pointer, so a table that cannot be opened shows up as a null log
    // without its reason.
    setBackupLogFactory([](const QString &dataFolder) -> std::unique_ptr<BackupLog> {
        return DQBackTableLog::open(dataFolder);
    });
}
