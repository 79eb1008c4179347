/*
 * Stores and deletes company rows together with what hangs on them: the audit event, linked calls
 * and the memo file. save() checks the entry, takes its locks, writes the row built by rowValues
 * and only then turns to calls and memo. A failure after the row is written is reported as
 * FailedAfterRow, since the row stays stored. remove() works the other way round and writes its
 * audit event before deleting.
 */
#include "customers/companies/CompanySave.h"

#include "customers/attachments/MemoFileHold.h"
#include "customers/companies/CompanyTable.h"
#include "Cp949.h"
#include "customers/CustomerNumbers.h"
#include "DQEventLogic.h"
#include "Dataset.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <memory>


namespace {

using dq::xbase::Dataset;

CallLogLinker &companyLinker()
{
    // Empty until setCallLogLinker installs a function; save() then skips linking.
    static CallLogLinker linker;
    return linker;
}

QString companySaveEngineText(const Dataset &table) { return PersonSave::engineText(table); }

// Columns written as the edits hold them.
const QStringList &asEnteredColumns()
{
    static const QStringList c = {"DQC08", "DQC09", "DQC18", "DQC19", "DQC12", "DQC13", "DQC41", "DQC42",
                                  "DQC43", "DQC44", "DQC20", "DQC14", "DQC15", "DQM01", "DQM04", "DQM07",
                                  "DQM12", "DQM13", "DQM18", "DQM27", "DQM28", "DQM29", "DQM34", "DQM35",
                                  "DQM36", "DQM40"};
    return c;
}

const QStringList &storedAddressColumns()
{
    // Both address groups as they stand in the row. save() reads them before an edit overwrites
    // them, because rowValues gives roadPair the stored pair beside the entered lines; on an
    // insert they are empty.
    static const QStringList c = {"DQM21", "DQM22", "DQM23", "DQM80", "DQM81", "DQM82", "DQM83",
                                  "DQM31", "DQM32", "DQM33", "DQM90", "DQM91", "DQM92", "DQM93"};
    return c;
}

} // namespace

PersonFields CompanySave::rowValues(const CompanyEntry &entry, const PersonFields &stored)
{
    const PersonFields in = PersonTable::withStoredPhones(entry.fields);
    PersonFields row;
    for (const QString &c : asEnteredColumns())
        row.insert(c, in.value(c));
    row.insert(QStringLiteral("DQC06"), in.value(QStringLiteral("DQC06")).toUpper());
    const QString choice = PersonSave::mailingChoice(entry.dmWork, entry.dmHead);
    row.insert(QStringLiteral("DQM39"), choice);
    row.insert(QStringLiteral("DQM49"), entry.sms ? QStringLiteral("1") : QStringLiteral("0"));
    PersonSave::putAddressPair(row,
                               PersonSave::roadPair(PersonSave::addressPair(stored, true), entry.roadWork,
                                                    in.value("DQM21"), in.value("DQM22"), in.value("DQM23")),
                               true);
    PersonSave::putAddressPair(row,
                               PersonSave::roadPair(PersonSave::addressPair(stored, false), entry.roadHead,
                                                    in.value("DQM31"), in.value("DQM32"), in.value("DQM33")),
                               false);
    // The mailing choice comes from the two check flags, so it is put in before the derived
    // columns are computed from these fields.
    PersonFields forSearch = in;
    forSearch.insert(QStringLiteral("DQM39"), choice);
    const PersonFields derived = CompanyTable::derivedColumns(forSearch);
    for (auto it = derived.cbegin(); it != derived.cend(); ++it)
        row.insert(it.key(), it.value());
    // Every value within its column (a head-office line 2 of 50 bytes kept in the 40 of DQM93).
    for (auto it = row.begin(); it != row.end(); ++it)
        if (const int w = CompanyTable::columnWidth(it.key()); w > 0)
            it.value() = dq::cp949::leftBytes(it.value(), w);
    return row;
}

QString CompanySave::callLogAddress(const CompanyEntry &entry)
{
    return entry.fields.value("DQM22").trimmed() + QLatin1Char(' ') + entry.fields.value("DQM23").trimmed();
}

QString CompanySave::proposeCode(Dataset &dqc, const QString &folder, QString *last, QString *error)
{
    return CustomerNumbers::nextFree(dqc, folder, kKind, last, error);
}

PersonSave::CodeCheck CompanySave::checkCode(Dataset &dqc, const QString &folder, const QString &code, QString *message)
{
    QString error;
    // Failed leaves the switch for the shared end, where the engine's text is passed on if the
    // caller asked for it.
    switch (CustomerNumbers::use(dqc, folder, kKind, code, &error)) {
    case CustomerNumbers::Use::Free:
        return PersonSave::CodeCheck::Free;
    case CustomerNumbers::Use::Taken:
        return PersonSave::CodeCheck::Taken;
    case CustomerNumbers::Use::Failed:
        break;
    }
    if (message)
        *message = error;
    return PersonSave::CodeCheck::Failed;
}

PersonSave::Result CompanySave::save(Dataset &dqc, Dataset &events, const CompanyEntry &entry,
                                     const CompanySaveContext &context, QString *message)
{
    using Result = PersonSave::Result;
    // Lets the rest of the function write through message without testing it for null.
    QString ignored;
    if (!message)
        message = &ignored;
    // Cleared first, so text beside a Saved result can only come from this save.
    message->clear();
    const QString code = PersonTable::padCode(entry.code());
    const bool insert = context.mode == PersonMode::Insert;
    auto fail = [&](const QString &text) {
        *message = text;
        return Result::Failed;
    };
    if (code.trimmed().isEmpty())
        return fail(PersonSave::kBlankCodeText);
    // Checked before any lock is taken, so there is nothing to release on this way out.
    if (const QString bad = PersonSave::unstorableText({&entry.fields}, entry.memo); !bad.isEmpty())
        return fail(bad);

    PersonFields stored;
    QString previousName; // edit: the name as stored before this save
    QString memo = entry.memo;
    std::unique_ptr<dq::MemoFileHold> memoHold;
    bool memoChangedOtherwise = false; // the user's lines were added to the memo file as it was found
    if (insert) {
        // Side rows and files first, without the lock; then the table's own test and the
        // append under one append lock: no other PC can store this number in between, and
        // saves of other companies go on meanwhile.
        QString error;
        const CustomerNumbers::Use before = CustomerNumbers::use(dqc, context.dataFolder, kKind, code, &error);
        if (before == CustomerNumbers::Use::Taken)
            return Result::CodeTaken;
        if (before == CustomerNumbers::Use::Failed)
            return fail(error);
        if (!dqc.lockAppend())
            return fail(companySaveEngineText(dqc));
        const CustomerNumbers::Use use = CustomerNumbers::use(dqc, context.dataFolder, kKind, code, &error,
                                                              CustomerNumbers::Scope::CustomerTable);
        // Only a free number keeps the append lock, which has to last into writeRow; every other
        // result gives it back here.
        if (use != CustomerNumbers::Use::Free)
            dqc.unlockAppend();
        if (use == CustomerNumbers::Use::Failed)
            return fail(error);
        if (use == CustomerNumbers::Use::Taken)
            return Result::CodeTaken;
    } else {
        if (const Result r = PersonSave::lockShownRow(dqc, code, context.shownRow, message); r != Result::Saved)
            return r;
        // The memo file is held from its look here until it is written, so no other writer's
        // line (a memo received from the app server, the caller-ID program's or the memo
        // window's save) comes between.
        if (context.shownMemo) {
            memoHold = std::make_unique<dq::MemoFileHold>(CompanyTable::memoPath(context.dataFolder, code));
            // In exclusive use the hold is created but not taken. If taking it fails, the row
            // locked by lockShownRow must be released before returning.
            if (QString why; !dqc.exclusive() && !memoHold->take(&why)) {
                dqc.unlockRecord();
                return fail(why);
            }
            const QString now = xMemoLoadText(CompanyTable::memoPath(context.dataFolder, code));
            // The file is read again under the hold. An unchanged memo is replaced by what the
            // file holds now, so text added since the window loaded is not overwritten by the
            // older copy.
            memo = context.memoChanged
                       ? PersonSave::memoWithLinesAddedMeanwhile(*context.shownMemo, now, entry.memo, &memoChangedOtherwise)
                       : now;
        }
        for (const QString &c : storedAddressColumns())
            stored.insert(c, dqc.field(c));
        // Must be read before writeRow, which replaces it; renameCalls needs the old name further
        // down.
        previousName = dqc.field(QStringLiteral("DQM01"));
    }
    if (const Result r =
            PersonSave::writeRow(dqc, events, kAuditKind, context.mode, code, rowValues(entry, stored), message);
        r != Result::Saved)
        return r;
    // The steps below may move the table, so both endings return to this row.
    const uint32_t row = dqc.recNo();

    auto stop = [&](const QString &text) {
        *message = text;
        dqc.go(row);
        return Result::FailedAfterRow;
    };
    QString error;
    const QString folder = context.dataFolder;
    // Needs both a call serial that isn't blank and an installed linker; otherwise the company is
    // stored without a link.
    if (!context.callSerial.trimmed().isEmpty() && companyLinker()) {
        const PersonCallLink link{context.callSerial.trimmed(), code, entry.fields.value("DQM01"),
                                  callLogAddress(entry)};
        if (!companyLinker()(folder, link, &error))
            return stop(error);
    }
    // A corrected name shows in the calls linked to the company, as for a person.
    if (!insert
        && !PersonSave::renameCalls(folder, QStringLiteral("C"), code, previousName, entry.fields.value("DQM01"), &error))
        return stop(error);
    // Not written in the middle of another writer's look at the memo file and its write (in
    // exclusive use of the table nobody else can hold it).
    if (!memo.isEmpty() || context.memoChanged) {
        const QString memoFile = CompanyTable::memoPath(folder, code);
        // An edit that was given shownMemo already has its hold from above; other saves get theirs
        // here.
        if (!memoHold) {
            memoHold = std::make_unique<dq::MemoFileHold>(memoFile);
            if (!dqc.exclusive() && !memoHold->take(&error))
                return stop(error);
        }
        if (!PersonSave::writeMemo(memo, context.memoChanged, memoFile, &error))
            return stop(error);
    }
    xWriteFound(kAuditKind, PersonSave::mailingChoice(entry.dmWork, entry.dmHead).toInt());
    dqc.go(row);
    // The result is still Saved, so a caller has to look at the message even after success.
    if (memoChangedOtherwise)
        *message = PersonSave::kMemoChangedElsewhereText;
    return Result::Saved;
}

bool CompanySave::remove(Dataset &dqc, Dataset &events, QString *error)
{
    const QString code = dqc.field(QStringLiteral("DQM05"));
    QString reason;
    if (!dq::DQEventLogic::append(events, kAuditKind, QStringLiteral("삭제"), code, QString(), &reason)) {
        if (error)
            *error = reason;
        return false; // a deletion is never made unaudited
    }
    // Kept so that exactly this event can be withdrawn if the deletion fails.
    const uint32_t auditRow = events.recNo();
    // The steps run in this order and the first failure skips the rest.
    if (!dqc.lockRecord() || !dqc.deleteRecord() || !dqc.unlockRecord() || !dqc.commit()) {
        if (error)
            *error = companySaveEngineText(dqc);
        dq::takeBack(dqc);
        // Nothing was deleted: the next try records its deletion itself.
        dq::DQEventLogic::withdraw(events, auditRow);
        return false;
    }
    return true;
}

CallLogLinker CompanySave::setCallLogLinker(CallLogLinker linker)
{
    // The old linker is handed back so that the caller can restore it later; passing an empty one
    // turns linking off.
    CallLogLinker old = std::move(companyLinker());
    companyLinker() = std::move(linker);
    return old;
}
