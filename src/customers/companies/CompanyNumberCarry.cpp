#include "customers/companies/CompanyNumberCarry.h"

#include "Dataset.h"
#include "WinPath.h"
#include "uLibDQ.h"

#include <QFile>
#include <QFileInfo>

using dq::xbase::Dataset;

struct CompanyNumberCarry::Side {
    QString opener;
    QString tag;      // also the key column written
    QString prefix;   // put before the code
    QString suffix;   // put after the code
    bool all = true;  // every row, or the first only
    Dataset table;
};

CompanyNumberCarry::CompanyNumberCarry(QString dataFolder) : folder_(std::move(dataFolder)) {}

CompanyNumberCarry::~CompanyNumberCarry() { finish(); }

bool CompanyNumberCarry::open(QString *error)
{
    const struct {
        const char *opener, *tag, *prefix, *suffix;
        bool all;
    } defs[] = {
        {"OpenTableDQLST", "DQLST01", "", "C", true},     {"OpenTableDQCOM", "DQCOM01", "", "C", true},
        {"OpenTableDQCMEM", "DQCMEM06", "", "", true},    {"OpenTableDQMODEL", "DQMODEL07", "", "", true},
        {"OpenTableDQREL", "DQREL01", "", "C", true},     {"OpenTableDQDOC", "DQDOC01", "C", "", false},
        {"OpenTableYQDOC", "YQDOC01", "", "", true},
    };
    sides_.clear();
    for (const auto &d : defs) {
        auto s = std::make_unique<Side>();
        s->opener = QString::fromLatin1(d.opener);
        s->tag = QString::fromLatin1(d.tag);
        s->prefix = QString::fromLatin1(d.prefix);
        s->suffix = QString::fromLatin1(d.suffix);
        s->all = d.all;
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
    calls_ = std::make_unique<CallLinkCarry>(folder_, QStringLiteral("C"));
    if (!calls_->open(error)) {
        finish();
        return false;
    }
    return true;
}

void CompanyNumberCarry::rewriteKeyed(Side &side, const QString &oldNo, const QString &newNo)
{
    Dataset &t = side.table;
    // YQDOC is keyed by the code followed by the kind letter in a column of its own.
    const bool yqdoc = side.tag == QLatin1String("YQDOC01");
    const QString oldKey = yqdoc ? oldNo + QStringLiteral("C") : side.prefix + oldNo + side.suffix;
    const QString newKey = side.prefix + newNo + side.suffix;
    // A row that cannot be written keeps its old key: the bound keeps it from being sought for ever.
    for (int guard = 0; guard < 100000 && t.seek(oldKey); ++guard) {
        if (!t.lockRecord() || !t.setField(side.tag, newKey) || !t.unlockRecord() || !t.commit()) {
            failures_ << QStringLiteral("%1 %2: %3").arg(t.tableName(), oldNo.trimmed(), t.errorText());
            t.cancelChanges();
            t.unlockRecord();
            return;
        }
        if (!side.all)
            return;
    }
}

void CompanyNumberCarry::rename(const QString &relativeOld, const QString &relativeNew)
{
    const QString from = dq::findExisting(folder_, relativeOld);
    if (from.isEmpty())
        return; // nothing to carry
    const QString to =
        QFileInfo(from).absolutePath() + QLatin1Char('/') + QFileInfo(dq::winJoin(folder_, relativeNew)).fileName();
    if (!dq::findExisting(folder_, relativeNew).isEmpty() || QFileInfo::exists(to)) {
        failures_ << QStringLiteral("%1 -> %2: 같은 이름의 화일이 이미 있습니다.").arg(relativeOld, relativeNew);
        return;
    }
    if (!QFile::rename(from, to))
        failures_ << QStringLiteral("%1 -> %2: 화일 이름을 바꾸지 못했습니다.").arg(relativeOld, relativeNew);
}

void CompanyNumberCarry::carry(const QString &oldNo, const QString &newNo)
{
    for (auto &s : sides_)
        rewriteKeyed(*s, oldNo, newNo);
    rename(QStringLiteral("IMAGE\\MC") + oldNo.trimmed() + QStringLiteral(".OLE"),
           QStringLiteral("IMAGE\\MC") + newNo.trimmed() + QStringLiteral(".OLE"));
    rename(QStringLiteral("MEMO\\DQC-") + oldNo.trimmed() + QStringLiteral(".TXT"),
           QStringLiteral("MEMO\\DQC-") + newNo.trimmed() + QStringLiteral(".TXT"));
    if (calls_)
        calls_->carry(oldNo, newNo, failures_);
}

void CompanyNumberCarry::finish()
{
    for (auto &s : sides_)
        s->table.close();
    sides_.clear();
    if (calls_)
        calls_->close();
    calls_.reset();
}

QString CompanyNumberCarry::failuresText() const
{
    if (failures_.isEmpty())
        return QString();
    return QStringLiteral("관리번호는 변경되었으나 다음 자료는 옮기지 못했습니다.\r\r") + failures_.join(QLatin1Char('\r'));
}
