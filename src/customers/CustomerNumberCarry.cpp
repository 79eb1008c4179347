/*
 * Moves what is stored under an old customer number to a new one: side rows through a tag seek,
 * employee links through a filter, picture and memo by renaming the file, calls through
 * CallLinkCarry. open() must succeed before the first carry(), since without it carry() would
 * rename the files and leave the rows behind. The tables then stay open from number to number
 * until finish(). Steps add their problems to failures_ and do not stop the steps after them.
 * held() stands apart: it works on its own set of tables and needs no open().
 */
#include "customers/CustomerNumberCarry.h"

#include "Condition.h"
#include "Dataset.h"
#include "IniFile.h"
#include "WinPath.h"
#include "uLibDQ.h"

#include <QFile>
#include <QFileInfo>

using dq::xbase::Dataset;

// A side table opened on its key tag, kept with the description rewriteKeyed() builds its keys
// from.
struct CustomerNumberCarry::Open {
    Side side;
    Dataset table;
};

CustomerNumberCarry::CustomerNumberCarry(QString dataFolder, Setup setup)
    : folder_(std::move(dataFolder))
    , setup_(std::move(setup))
{
}

CustomerNumberCarry::~CustomerNumberCarry() { finish(); }

bool CustomerNumberCarry::open(QString *error)
{
    sides_.clear();
    for (const Side &d : std::as_const(setup_.sides)) {
        auto s = std::make_unique<Open>();
        s->side = d;
        const TOpenTableProc open = dq::openerByName(QString::fromLatin1(d.opener));
        // An unknown opener, a table that does not open and a missing tag all end the opening, and
        // the side tables opened so far are dropped.
        if (!open || !open(folder_, s->table, false, false) || !s->table.setOrder(QString::fromLatin1(d.tag))) {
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
    // A folder without DQCMEM.DBF is no error: members_ stays null and carryMembers() returns at
    // once.
    if (setup_.members && !dq::findExisting(folder_, QStringLiteral("DQCMEM.DBF")).isEmpty()) {
        members_ = std::make_unique<Dataset>();
        const TOpenTableProc open = dq::openerByName(QStringLiteral("OpenTableDQCMEM"));
        if (!open || !open(folder_, *members_, false, false) || !members_->setOrder(0)) {
            if (error)
                *error = members_->errorText();
            // finish() also closes the side tables opened above, so a failed open() leaves none of
            // them behind.
            finish();
            return false;
        }
    }
    calls_ = std::make_unique<CallLinkCarry>(folder_, setup_.callKind);
    if (!calls_->open(error)) {
        finish();
        return false;
    }
    return true;
}

void CustomerNumberCarry::rewriteKeyed(Open &open, const QString &oldNo, const QString &newNo)
{
    Dataset &t = open.table;
    const QString column = QString::fromLatin1(open.side.tag);
    const QString prefix = QString::fromLatin1(open.side.prefix);
    const QString suffix = QString::fromLatin1(open.side.suffix);
    // YQDOC is keyed by the number followed by the kind letter in a column of its own.
    const bool yqdoc = column == QLatin1String("YQDOC01");
    // With kind "M", number 123 is sought in YQDOC as "       123M"; a table with prefix "M" and
    // no suffix is sought as "M       123". The new YQDOC key is written without the letter.
    const QString oldKey = yqdoc ? oldNo + setup_.kind : prefix + oldNo + suffix;
    const QString newKey = prefix + newNo + suffix;
    // The anniversary copies are found by the bare number as well.
    const bool dqms = column == QLatin1String("DQMS01");
    // A row that cannot be written keeps its old key, so a bound keeps a failing row from
    // being sought for ever.
    for (int guard = 0; guard < 100000 && t.seek(oldKey); ++guard) {
        bool ok = t.lockRecord() && t.setField(column, newKey);
        if (ok && dqms)
            ok = t.setField(QStringLiteral("DQMS00"), newNo);
        ok = ok && t.unlockRecord() && t.commit();
        if (!ok) {
            // The error text is taken before cancelChanges() and unlockRecord(), which work on the
            // same table. The return leaves this table's remaining rows under the old number,
            // while carry() goes on with the next table.
            failures_ << QStringLiteral("%1 %2: %3").arg(t.tableName(), oldNo.trimmed(), t.errorText());
            t.cancelChanges();
            t.unlockRecord();
            return;
        }
        if (!open.side.all)
            return;
    }
}

bool CustomerNumberCarry::rename(const QString &relativeOld, const QString &relativeNew)
{
    const QString from = dq::findExisting(folder_, relativeOld);
    if (from.isEmpty())
        return false; // nothing to carry
    // The target takes its folder from the file actually found and only its name from relativeNew,
    // so the file stays in the directory it was in.
    const QString to =
        QFileInfo(from).absolutePath() + QLatin1Char('/') + QFileInfo(dq::winJoin(folder_, relativeNew)).fileName();
    if (!dq::findExisting(folder_, relativeNew).isEmpty() || QFileInfo::exists(to)) {
        failures_ << QStringLiteral("%1 -> %2: 같은 이름의 화일이 이미 있습니다.").arg(relativeOld, relativeNew);
        return false;
    }
    if (!QFile::rename(from, to)) {
        failures_ << QStringLiteral("%1 -> %2: 화일 이름을 바꾸지 못했습니다.").arg(relativeOld, relativeNew);
        return false;
    }
    return true;
}

// The picture's display setting (fitted to the window or at its own size) goes with the file;
// left under the old number, the picture would show at its own size after the renumbering.
void CustomerNumberCarry::carryPictureSetting(const QString &oldNo, const QString &newNo)
{
    const QString kind = setup_.picture.mid(1); // "MC" keeps its setting under "C<no>"
    const QString oldKey = kind + oldNo.trimmed(), newKey = kind + newNo.trimmed();
    dq::IniFile ini(dq::winJoin(folder_, QStringLiteral("IMAGE\\DQIMAGE.INI")));
    const QString section = QStringLiteral("STAT");
    // A picture without a stored setting has nothing to move.
    if (!ini.valueExists(section, oldKey))
        return;
    const QString value = ini.readString(section, oldKey, QString());
    // The new key is written first; if that fails, the old one is not deleted and the setting is
    // kept.
    if (!ini.writeString(section, newKey, value) || !ini.deleteKey(section, oldKey))
        failures_ << QStringLiteral("IMAGE\\DQIMAGE.INI %1 -> %2: %3").arg(oldKey, newKey, ini.lastError());
}

void CustomerNumberCarry::carry(const QString &oldNo, const QString &newNo)
{
    for (auto &s : sides_)
        rewriteKeyed(*s, oldNo, newNo);
    auto picture = [&](const QString &no) { return QStringLiteral("IMAGE\\") + setup_.picture + no.trimmed() + QStringLiteral(".OLE"); };
    auto memo = [&](const QString &no) { return QStringLiteral("MEMO\\") + setup_.memo + QLatin1Char('-') + no.trimmed() + QStringLiteral(".TXT"); };
    // The setting follows only a picture that was really moved. One still under the old number,
    // say because the new name was taken, needs its setting there.
    if (rename(picture(oldNo), picture(newNo)))
        carryPictureSetting(oldNo, newNo);
    rename(memo(oldNo), memo(newNo));
    carryMembers(oldNo, newNo);
    if (calls_)
        calls_->carry(oldNo, newNo, failures_);
}

// The employee links of companies that name the person (DQCMEM01 has no tag of its own).
void CustomerNumberCarry::carryMembers(const QString &oldNo, const QString &newNo)
{
    if (!members_ || !members_->isOpen())
        return;
    Dataset &t = *members_;
    const QString column = QStringLiteral("DQCMEM01");
    // Record numbers are gathered before anything is written: a changed DQCMEM01 no longer meets
    // the condition, which would alter the set of rows while it is being walked.
    std::vector<uint32_t> rows;
    if (t.setCondition(dq::xbase::Field(column).allTrim().equals(oldNo.trimmed()) && !dq::xbase::Condition::deleted()))
        for (bool more = t.first(); more && !t.eof() && t.recNo() != 0; more = t.next())
            rows.push_back(t.recNo());
    t.clearQuery();
    for (uint32_t r : rows) {
        // Unlike in rewriteKeyed(), a row that fails is noted and the loop goes on, as the rows
        // are reached by record number and not by a repeated seek.
        if (!t.go(r) || !t.lockRecord() || !t.setField(column, newNo) || !t.unlockRecord() || !t.commit()) {
            failures_ << QStringLiteral("%1 %2: %3").arg(t.tableName(), oldNo.trimmed(), t.errorText());
            t.cancelChanges();
            t.unlockRecord();
        }
    }
}

// Passing numbers_ lets CustomerNumbers::use look up the numbers that follow as well and remember
// the free ones for a while, which helps when many numbers are asked for in turn. A blank number
// comes back as Held, because use() answers Taken for it.
TNumberHold CustomerNumberCarry::held(Dataset &customers, const QString &number, QString *error)
{
    if (!numbers_)
        numbers_ = std::make_unique<CustomerNumbers::SideTables>(folder_);
    switch (CustomerNumbers::use(customers, folder_, setup_.kind, number, error, CustomerNumbers::Scope::All,
                                 numbers_.get())) {
    case CustomerNumbers::Use::Free: return TNumberHold::Free;
    case CustomerNumbers::Use::Taken: return TNumberHold::Held;
    case CustomerNumbers::Use::Failed: break;
    }
    return TNumberHold::Failed;
}

// May run repeatedly, as the destructor calls it again. failures_ is left alone, so failuresText()
// still works after the tables are closed.
void CustomerNumberCarry::finish()
{
    numbers_.reset();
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

QString CustomerNumberCarry::failuresText() const
{
    if (failures_.isEmpty())
        return QString();
    return QStringLiteral("관리번호는 변경되었으나 다음 자료는 옮기지 못했습니다.\r\r") + failures_.join(QLatin1Char('\r'));
}
