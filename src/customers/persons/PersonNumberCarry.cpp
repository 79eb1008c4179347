#include "customers/persons/PersonNumberCarry.h"

#include "Condition.h"
#include "Dataset.h"
#include "WinPath.h"
#include "uLibDQ.h"

#include <QFile>
#include <QFileInfo>

using dq::xbase::Dataset;

struct PersonNumberCarry::Side {
    QString opener;
    QString tag;
    QString column;   // the key column written
    QString prefix;   // put before the number
    QString suffix;   // put after the number
    bool all = true;  // every row, or the first only
    bool writesDqms00 = false;
    Dataset table;
};

PersonNumberCarry::PersonNumberCarry(QString dataFolder) : folder_(std::move(dataFolder)) {}

PersonNumberCarry::~PersonNumberCarry() { finish(); }

bool PersonNumberCarry::open(QString *error)
{
    const struct {
        const char *opener, *tag, *column, *prefix, *suffix;
        bool all;
    } defs[] = {
        {"OpenTableDQCCM", "DQCCM01", "DQCCM01", "", "", false},
        {"OpenTableDQLST", "DQLST01", "DQLST01", "", "M", true},
        {"OpenTableDQFAM", "DQFAM01", "DQFAM01", "M", "", true},
        {"OpenTableDQCOM", "DQCOM01", "DQCOM01", "", "M", true},
        {"OpenTableDQMS", "DQMS01", "DQMS01", "M", "", true},
        {"OpenTableDQRASA", "DQRASA00", "DQRASA00", "", "M", true},
        {"OpenTableDQREL", "DQREL01", "DQREL01", "", "M", true},
        {"OpenTableDQDOC", "DQDOC01", "DQDOC01", "M", "", false},
        {"OpenTableYQDOC", "YQDOC01", "YQDOC01", "", "", true},
    };
    sides_.clear();
    for (const auto &d : defs) {
        auto s = std::make_unique<Side>();
        s->opener = QString::fromLatin1(d.opener);
        s->tag = QString::fromLatin1(d.tag);
        s->column = QString::fromLatin1(d.column);
        s->prefix = QString::fromLatin1(d.prefix);
        s->suffix = QString::fromLatin1(d.suffix);
        s->all = d.all;
        s->writesDqms00 = s->column == QLatin1String("DQMS01");
        const TOpenTableProc open = dq::openerByName(s->opener);
        if (!open || !open(folder_, s->table, false, false) || !s->table.setOrder(s->tag)) {
            if (error) {
                const QString text = xOpenTableMessage(s->table);
                *error = text.isEmpty() ? s->table.errorText() : text;
            }
            s->table.close();
            sides_.clear();
            return false;
        }
        sides_.push_back(std::move(s));
    }
    if (!dq::findExisting(folder_, QStringLiteral("DQCMEM.DBF")).isEmpty()) {
        members_ = std::make_unique<Dataset>();
        const TOpenTableProc open = dq::openerByName(QStringLiteral("OpenTableDQCMEM"));
        if (!open || !open(folder_, *members_, false, false) || !members_->setOrder(0)) {
            if (error)
                *error = members_->errorText();
            finish();
            return false;
        }
    }
    calls_ = std::make_unique<CallLinkCarry>(folder_, QStringLiteral("P"));
    if (!calls_->open(error)) {
        finish();
        return false;
    }
    return true;
}

void PersonNumberCarry::rewriteKeyed(Side &side, const QString &oldNo, const QString &newNo)
{
    Dataset &t = side.table;
    // YQDOC is keyed by the number followed by the kind letter in a column of its own.
    const bool yqdoc = side.column == QLatin1String("YQDOC01");
    const QString oldKey = yqdoc ? oldNo + QStringLiteral("M") : side.prefix + oldNo + side.suffix;
    const QString newKey = side.prefix + newNo + side.suffix;
    // A row that cannot be written keeps its old key, so a bound keeps a failing row from
    // being sought for ever.
    for (int guard = 0; guard < 100000 && t.seek(oldKey); ++guard) {
        bool ok = t.lockRecord() && t.setField(side.column, newKey);
        if (ok && side.writesDqms00)
            ok = t.setField(QStringLiteral("DQMS00"), newNo);
        ok = ok && t.unlockRecord() && t.commit();
        if (!ok) {
            failures_ << QStringLiteral("%1 %2: %3").arg(t.tableName(), oldNo.trimmed(), t.errorText());
            t.cancelChanges();
            t.unlockRecord();
            return;
        }
        if (!side.all)
            return;
    }
}

void PersonNumberCarry::rename(const QString &relativeOld, const QString &relativeNew)
{
    const QString from = dq::findExisting(folder_, relativeOld);
    if (from.isEmpty())
        return; // nothing to carry
    const QString to = QFileInfo(from).absolutePath() + QLatin1Char('/') + QFileInfo(dq::winJoin(folder_, relativeNew)).fileName();
    if (!dq::findExisting(folder_, relativeNew).isEmpty() || QFileInfo::exists(to)) {
        failures_ << QStringLiteral("%1 -> %2: 같은 이름의 화일이 이미 있습니다.").arg(relativeOld, relativeNew);
        return;
    }
    if (!QFile::rename(from, to))
        failures_ << QStringLiteral("%1 -> %2: 화일 이름을 바꾸지 못했습니다.").arg(relativeOld, relativeNew);
}

void PersonNumberCarry::carry(const QString &oldNo, const QString &newNo)
{
    for (auto &s : sides_)
        rewriteKeyed(*s, oldNo, newNo);
    rename(QStringLiteral("IMAGE\\MP") + oldNo.trimmed() + QStringLiteral(".OLE"),
           QStringLiteral("IMAGE\\MP") + newNo.trimmed() + QStringLiteral(".OLE"));
    rename(QStringLiteral("MEMO\\DQM-") + oldNo.trimmed() + QStringLiteral(".TXT"),
           QStringLiteral("MEMO\\DQM-") + newNo.trimmed() + QStringLiteral(".TXT"));
    carryMembers(oldNo, newNo);
    if (calls_)
        calls_->carry(oldNo, newNo, failures_);
}

// The employee links of companies that name the person (DQCMEM01 has no tag of its own).
void PersonNumberCarry::carryMembers(const QString &oldNo, const QString &newNo)
{
    if (!members_ || !members_->isOpen())
        return;
    Dataset &t = *members_;
    const QString column = QStringLiteral("DQCMEM01");
    std::vector<uint32_t> rows;
    if (t.setCondition(dq::xbase::Field(column).allTrim().equals(oldNo.trimmed()) && !dq::xbase::Condition::deleted()))
        for (bool more = t.first(); more && !t.eof() && t.recNo() != 0; more = t.next())
            rows.push_back(t.recNo());
    t.clearQuery();
    for (uint32_t r : rows) {
        if (!t.go(r) || !t.lockRecord() || !t.setField(column, newNo) || !t.unlockRecord() || !t.commit()) {
            failures_ << QStringLiteral("%1 %2: %3").arg(t.tableName(), oldNo.trimmed(), t.errorText());
            t.cancelChanges();
            t.unlockRecord();
        }
    }
}

void PersonNumberCarry::finish()
{
    for (auto &s : sides_)
        s->table.close();
    sides_.clear();
    if (members_)
        members_->close();
    members_.reset();
    if (calls_)
        calls_->close();
    calls_.reset();
}

QString PersonNumberCarry::failuresText() const
{
    if (failures_.isEmpty())
        return QString();
    return QStringLiteral("관리번호는 변경되었으나 다음 자료는 옮기지 못했습니다.\r\r") + failures_.join(QLatin1Char('\r'));
}
