#include "customers/persons/PersonSave.h"

#include "Condition.h"
#include "Cp949.h"
#include "CrashPoint.h"
#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonSaveUnit.h"
#include "customers/siderecords/DQDaysLogic.h"
#include "DQEventLogic.h"
#include "Dataset.h"
#include "foundation/RowChange.h"
#include "DiskFile.h"
#include "uLibDQ.h"
#include "customers/persons/uLibDQPrt.h"
#include "WholeFile.h"
#include "WinPath.h"
#include "WriteIntent.h"
#include "xModule.h"
#include "xMemoText.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

#include <array>
#include <functional>

namespace {

using dq::xbase::Dataset;

CallLogLinker &callLogLinker()
{
    static CallLogLinker linker;
    return linker;
}

QString personSaveEngineText(const Dataset &table) { return PersonSave::engineText(table); }

// Columns written as the edits hold them.
const QStringList &personSaveAsEnteredColumns()
{
    static const QStringList c = {
        "DQM03", "DQM04", "DQM06", "DQM07", "DQM08", "DQM09", "DQM10", "DQM11", "DQM12", "DQM13", "DQM15",
        "DQM16", "DQM18", "DQM20", "DQM24", "DQM25", "DQM26", "DQM27", "DQM28", "DQM29", "DQM34", "DQM35",
        "DQM36", "DQM40", "DQM41", "DQM42", "DQM43", "DQM44", "DQM58", "DQM59", "DQM60", "DQM61", "DQM62",
        "DQM63", "DQM71", "DQM72", "DQM73", "DQM74", "DQM75"};
    return c;
}

const QStringList &insuranceTextColumns()
{
    static const QStringList c = {"DQCCM11", "DQCCM12", "DQCCM13", "DQCCM14", "DQCCM15", "DQCCM16",
                                  "DQCCM17", "DQCCM18", "DQCCM21", "DQCCM23", "DQCCM24", "DQCCM25", "DQCCM27"};
    return c;
}

const QStringList &insuranceAmountColumns()
{
    static const QStringList c = {"DQCCM22", "DQCCM26", "DQCCM28"};
    return c;
}

// The stored address block of the current row (work: "2", "8"; home: "3", "9").
AddressPair storedPair(const PersonFields &stored, QChar main, QChar other)
{
    auto v = [&](QChar tens, char unit) { return stored.value(QStringLiteral("DQM") + tens + QLatin1Char(unit)); };
    AddressPair p;
    p.flag = v(other, '0');
    p.zip = v(main, '1');
    p.line1 = v(main, '2');
    p.line2 = v(main, '3');
    p.otherZip = v(other, '1');
    p.otherLine1 = v(other, '2');
    p.otherLine2 = v(other, '3');
    return p;
}

void putPair(PersonFields &row, const AddressPair &p, QChar main, QChar other)
{
    auto put = [&](QChar tens, char unit, const QString &value) {
        row.insert(QStringLiteral("DQM") + tens + QLatin1Char(unit), value);
    };
    put(other, '0', p.flag);
    put(main, '1', p.zip);
    put(main, '2', p.line1);
    put(main, '3', p.line2);
    put(other, '1', p.otherZip);
    put(other, '2', p.otherLine1);
    put(other, '3', p.otherLine2);
}

// The columns of the address blocks that the road-name rule reads from the stored row.
const QStringList &personSaveStoredAddressColumns()
{
    static const QStringList c = {"DQM21", "DQM22", "DQM23", "DQM80", "DQM81", "DQM82", "DQM83",
                                  "DQM31", "DQM32", "DQM33", "DQM90", "DQM91", "DQM92", "DQM93"};
    return c;
}

// Whether the number is taken: a row of DQM.DBF holds it, deleted or not, or side rows and
// files are still keyed by it (CustomerNumbers), so a newcomer never inherits another person's
// data. The table's folder is the data folder.
// *ok false: the reason is in *error (a side table's, or the customer table's own).
bool holdsCode(Dataset &dqm, const QString &code, bool *ok, QString *error = nullptr,
               CustomerNumbers::Scope scope = CustomerNumbers::Scope::All, CustomerNumbers::SideTables *sides = nullptr)
{
    QString reason;
    if (sides && sides->folder() != dqm.folder())
        sides = nullptr;
    const CustomerNumbers::Use use =
        CustomerNumbers::use(dqm, dqm.folder(), QStringLiteral("M"), code, &reason, scope, sides);
    *ok = use != CustomerNumbers::Use::Failed;
    if (!*ok && error)
        *error = reason.isEmpty() ? personSaveEngineText(dqm) : reason;
    return use == CustomerNumbers::Use::Taken;
}

// Whether the insurance row the table stands on holds already what the save would write: an
// edit that leaves a person's insurance as it was then neither locks nor writes the row (on a
// network folder the lock, its read of the row and its release are three round trips, and a
// row another PC holds is no reason to wait). Texts compare as stored (the blanks that fill a
// column out are none of its text), amounts by value where one is stored; anything else
// counts as a change, and the row is written as before.
bool holdsInsurance(Dataset &ccm, const PersonEntry &entry)
{
    const auto bare = [](QString s) {
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    };
    for (const QString &c : insuranceTextColumns())
        if (ccm.fieldType(c) != 'C' || bare(ccm.field(c)) != bare(entry.insurance.value(c)))
            return false;
    for (const QString &c : insuranceAmountColumns())
        if (ccm.fieldType(c) != 'N' || ccm.field(c).trimmed().isEmpty()
            || ccm.fieldNumber(c) != double(xStrToInt(entry.insurance.value(c))))
            return false;
    return ccm.lastError().isOk();
}

// freshNumber: no row of the number is there to set (see writeSides).
bool writeInsurance(const QString &folder, const QString &code, const PersonEntry &entry,
                    CustomerNumbers::SideTables *sides, bool freshNumber, QString *error)
{
    CustomerNumbers::SideTables once(folder);
    CustomerNumbers::SideTables &tables = sides && sides->folder() == folder ? *sides : once;
    bool failed = false;
    Dataset *ccm = tables.table("DQCCM.DBF", &OpenTableDQCCM, "DQCCM01", true, &failed, error);
    if (!ccm)
        return false;
    auto fail = [&] {
        *error = personSaveEngineText(*ccm);
        ccm->cancelChanges();
        tables.close();
        return false;
    };
    if (!freshNumber && ccm->seekExact(code)) {
        if (holdsInsurance(*ccm, entry))
            return true;
        if (!ccm->lockRecord())
            return fail();
    } else {
        if (!ccm->lastError().isOk() || !ccm->appendBlank() || !ccm->setField(QStringLiteral("DQCCM01"), code))
            return fail();
    }
    for (const QString &c : insuranceTextColumns())
        if (!ccm->setField(c, entry.insurance.value(c)))
            return fail();
    for (const QString &c : insuranceAmountColumns())
        if (!ccm->setFieldNumber(c, xStrToInt(entry.insurance.value(c))))
            return fail();
    if (!ccm->unlockRecord() || !ccm->commit())
        return fail();
    return true;
}

// The rest of a person's unit after its row: the audit row, the side rows and the memo file.
// Each is set to what the plan holds, and a cut save is finished whichever of them it lacks, so
// they need no order among themselves. Where each call is a round trip (together) they are
// written side by side, each table's locks, writes and flushes overlapping the others'; a save
// on a network folder waits then for the longest of them instead of their sum. Elsewhere they
// are written one after the other up to the first failure. The first failure in that order is
// told.
bool writeAfterRow(bool together, Dataset &events, const QString &caption, const QString &code,
                   const PersonEntry &entry, const PersonSaveContext &context, bool freshNumber, QString *error)
{
    const QString &folder = context.dataFolder;
    // Read here: the program's settings are read on this thread only.
    const QDateTime at = dq::DQEventLogic::now();
    const QString user = xUserID();
    const std::array<std::function<bool(QString *)>, 3> parts{
        [&](QString *why) {
            if (!dq::DQEventLogic::append(events, PersonSave::kAuditKind, caption, code, QString(), at, user, why))
                return false;
            dq::xbase::crashPoint("person-audit-written");
            return true;
        },
        [&](QString *why) { return PersonSave::writeSideRows(folder, code, entry, context.sides, freshNumber, why); },
        [&](QString *why) {
            return PersonSave::writeMemoFile(folder, code, entry, context.memoChanged, freshNumber, why);
        },
    };
    std::array<QString, 3> why;
    std::array<bool, 3> written{};
    if (together) {
        dq::xbase::io::runConcurrently(parts.size(), [&](size_t i) { written[i] = parts[i](&why[i]); });
    } else {
        for (size_t i = 0; i < parts.size(); ++i)
            if (!(written[i] = parts[i](&why[i])))
                break;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!written[i]) {
            *error = why[i];
            return false;
        }
    }
    return true;
}

} // namespace

QString personModeCaption(PersonMode mode)
{
    switch (mode) {
    case PersonMode::Insert:
        return QStringLiteral("입력");
    case PersonMode::Edit:
        return QStringLiteral("수정");
    case PersonMode::View:
        break;
    }
    return QStringLiteral("조회");
}

PersonFields PersonSave::snapshot(Dataset &dqm)
{
    PersonFields row;
    for (const QString &c : dqm.fields())
        if (c != QLatin1String("DQM99"))
            row.insert(c, dqm.field(c));
    return row;
}

QStringList PersonSave::changedColumns(const PersonFields &shown, const PersonFields &stored)
{
    QStringList changed;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (stored.value(it.key()) != it.value())
            changed << it.key();
    changed.sort();
    return changed;
}

QString PersonSave::mailingChoice(bool work, bool home)
{
    if (work && home)
        return QStringLiteral("3");
    if (work)
        return QStringLiteral("1");
    if (home)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

AddressPair PersonSave::roadPair(const AddressPair &stored, bool boxChecked, const QString &zip, const QString &line1,
                                 const QString &line2)
{
    AddressPair p = stored;
    const bool wasRoad = stored.flag == QLatin1String("Y");
    if (wasRoad != boxChecked) {
        // The form the main columns held until now becomes the other form.
        p.otherZip = stored.zip;
        p.otherLine1 = stored.line1;
        p.otherLine2 = stored.line2;
    }
    p.flag = boxChecked ? QStringLiteral("Y") : QStringLiteral("N");
    p.zip = zip;
    p.line1 = line1;
    p.line2 = line2;
    return p;
}

PersonFields PersonSave::rowValues(const PersonEntry &entry, const PersonFields &stored)
{
    const PersonFields in = PersonTable::withStoredPhones(entry.person);
    PersonFields row;
    for (const char *c : {"DQM01", "DQM02", "DQM19"})
        row.insert(QString::fromLatin1(c), in.value(QString::fromLatin1(c)).trimmed());
    for (const QString &c : personSaveAsEnteredColumns())
        row.insert(c, in.value(c));

    const QString choice = mailingChoice(entry.dmWork, entry.dmHome);
    row.insert(QStringLiteral("DQM17"), choice == QLatin1String("1") ? in.value("DQM21") : in.value("DQM31"));
    row.insert(QStringLiteral("DQM39"), choice);
    row.insert(QStringLiteral("DQM49"), entry.sms ? QStringLiteral("1") : QStringLiteral("0"));

    putPair(row, roadPair(storedPair(stored, '2', '8'), entry.roadWork, in.value("DQM21"), in.value("DQM22"), in.value("DQM23")),
            '2', '8');
    putPair(row, roadPair(storedPair(stored, '3', '9'), entry.roadHome, in.value("DQM31"), in.value("DQM32"), in.value("DQM33")),
            '3', '9');

    row.insert(QStringLiteral("DQM65"), PersonTable::searchColumn65(in));
    row.insert(QStringLiteral("DQM66"), PersonTable::searchColumn66(in));
    row.insert(QStringLiteral("DQM67"), PersonTable::searchColumn67(in));
    return row;
}

AddressPair PersonSave::addressPair(const PersonFields &row, bool work)
{
    return work ? storedPair(row, '2', '8') : storedPair(row, '3', '9');
}

void PersonSave::putAddressPair(PersonFields &row, const AddressPair &pair, bool work)
{
    if (work)
        putPair(row, pair, '2', '8');
    else
        putPair(row, pair, '3', '9');
}

aDMRecord PersonSave::mailingCopy(const PersonEntry &entry)
{
    const PersonFields in = PersonTable::withStoredPhones(entry.person);
    aDMRecord r;
    r.Name = in.value("DQM01");
    r.Sex = in.value("DQM03");
    r.WorkTel = in.value("DQM27");
    r.HomeTel = in.value("DQM34");
    r.Mobile = in.value("DQM12");
    r.Category = in.value("DQM04");
    r.WorkZip = in.value("DQM21");
    r.WorkAddr1 = in.value("DQM22");
    r.WorkAddr2 = in.value("DQM23");
    r.Company = in.value("DQM24");
    r.Department = in.value("DQM25");
    r.Title = in.value("DQM26");
    r.HomeZip = in.value("DQM31");
    r.HomeAddr1 = in.value("DQM32");
    r.HomeAddr2 = in.value("DQM33");
    r.AddressChoice = mailingChoice(entry.dmWork, entry.dmHome);
    r.SmsFlag = entry.sms ? QStringLiteral("1") : QStringLiteral("0");
    return r;
}

QString PersonSave::callLogAddress(const PersonEntry &entry)
{
    return entry.person.value("DQM32").trimmed() + QLatin1Char(' ') + entry.person.value("DQM33").trimmed();
}

QString PersonSave::proposeCode(Dataset &dqm, QString *last, bool *grows, CustomerNumbers::SideTables *sides, bool claim,
                                bool *held)
{
    if (grows)
        *grows = true;
    // The last number and the table's looks at the numbers after it read the index under one
    // hold of its lock (on a network folder each hold is a few round trips); they move no row.
    // A number's side rows lie in other tables: where they are not known free already (a few
    // round trips per table), the hold is let go first, so that no other PC's look at a
    // number waits for them.
    bool ownHold = false;
    bool *holding = held && *held ? held : &ownHold;
    if (holding == &ownHold) {
        if (!dqm.holdIndexReads())
            return QString();
        ownHold = true;
    }
    const auto readsTogether = qScopeGuard([&] {
        if (ownHold)
            dqm.releaseIndexReads();
    });
    // The last number is read from the index alone (its row is not read): a deleted person's
    // number counts, and is not handed out again (its memo file stays for the recall of
    // deleted customers, and a recalled person must not meet a newer one under its number),
    // and so does a row the window's query hides.
    QString lastCode;
    if (!dqm.lastKey(QStringLiteral("DQM05"), &lastCode))
        return QString();
    lastCode = PersonTable::padCode(lastCode.trimmed().isEmpty() ? QStringLiteral("0") : lastCode);
    if (last)
        *last = lastCode;
    bool incremented = true;
    QString next = PersonTable::nextCode(lastCode, &incremented);
    // Numbers still held by a deleted person or its leftovers are passed over, and with a
    // claim those another PC is storing right now.
    bool claimed = !claim;
    if (sides && sides->folder() != dqm.folder())
        sides = nullptr;
    for (int tries = 0; !next.isEmpty() && tries < 10000; ++tries) {
        // With a claim each number is claimed before it is looked at: a number another PC is
        // storing is claimed there, and one it stored before is in the index by then.
        if (claim) {
            const Dataset::Claim claimedNow = dqm.claimValue(next);
            if (claimedNow == Dataset::Claim::Failed)
                return QString();
            if (claimedNow == Dataset::Claim::Elsewhere) {
                next = PersonTable::nextCode(next, &incremented);
                continue;
            }
        }
        bool checked = true;
        bool taken = holdsCode(dqm, next, &checked, nullptr, CustomerNumbers::Scope::CustomerTable);
        if (!taken && checked && !(sides && sides->knownFree(QStringLiteral("M"), next))) {
            if (*holding) {
                dqm.releaseIndexReads();
                *holding = false;
            }
            taken = holdsCode(dqm, next, &checked, nullptr, CustomerNumbers::Scope::SideRows, sides);
        }
        if (!taken && checked && claim) {
            // The index was looked at under a hold (or a look) that began before the claim: a
            // writer of the number that died in between, its row stored without its keys,
            // shows in the log now. Its row is put into the index and the number looked at
            // again.
            if (*holding) {
                dqm.releaseIndexReads();
                *holding = false;
            }
            bool repaired = false;
            if (!dqm.finishDeadWriters(&repaired)) {
                dqm.releaseValue(next);
                return QString();
            }
            if (repaired)
                taken = holdsCode(dqm, next, &checked, nullptr, CustomerNumbers::Scope::CustomerTable);
        }
        if (!taken && checked) {
            claimed = true;
            break;
        }
        if (claim)
            dqm.releaseValue(next);
        if (!checked)
            return QString();
        next = PersonTable::nextCode(next, &incremented);
    }
    if (grows)
        *grows = incremented;
    if (!claimed) {
        if (grows)
            *grows = false;
        return QString();
    }
    return next;
}

PersonSave::CodeCheck PersonSave::checkCode(Dataset &dqm, const QString &code, CustomerNumbers::SideTables *sides,
                                            QString *message)
{
    bool ok = true;
    QString error;
    const bool held = holdsCode(dqm, PersonTable::padCode(code), &ok, &error, CustomerNumbers::Scope::All, sides);
    if (!ok) {
        if (message)
            *message = error;
        return CodeCheck::Failed;
    }
    return held ? CodeCheck::Taken : CodeCheck::Free;
}

QString PersonSave::engineText(const Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

QString PersonSave::unstorableText(std::initializer_list<const PersonFields *> fields, const QString &memo)
{
    qsizetype bad = -1;
    for (const PersonFields *f : fields)
        for (auto it = f->cbegin(); it != f->cend(); ++it)
            if (!dq::cp949::tryEncode(it.value(), &bad))
                return dq::cp949::EncodeError(it.value(), bad).message();
    if (!dq::cp949::tryEncode(memo, &bad))
        return dq::cp949::EncodeError(memo, bad).message();
    return QString();
}

PersonSave::Result PersonSave::lockShownRow(Dataset &table, const QString &code, const PersonFields &shownRow,
                                            QString *message)
{
    if (!table.lockRecord()) {
        *message = engineText(table);
        return Result::Failed;
    }
    if (table.isDeleted() || table.field(QStringLiteral("DQM05")) != code) {
        table.unlockRecord();
        *message = kRowGoneText;
        return Result::Failed;
    }
    // The lock re-read the row: another PC's save since the edit began shows here. The sync
    // id is no edit of the customer: the program gives it after a save (this PC's own, or
    // another PC's queueing), and no save writes it.
    QStringList changed = shownRow.isEmpty() ? QStringList() : changedColumns(shownRow, snapshot(table));
    changed.removeAll(QStringLiteral("DQM00"));
    if (!changed.isEmpty()) {
        table.unlockRecord();
        *message = kChangedElsewhereText;
        return Result::ChangedElsewhere;
    }
    return Result::Saved;
}

PersonSave::Result PersonSave::writeRow(Dataset &table, Dataset &events, const QString &auditKind, PersonMode mode,
                                        const QString &code, const PersonFields &values, QString *message)
{
    const bool insert = mode == PersonMode::Insert;
    uint32_t auditRow = 0;
    // Nothing of the row is left behind: no half-written customer, and no appended row a later
    // store writes after all; the audit row of a save that stored nothing is taken back, so
    // the next try records the action once.
    auto refuse = [&](const QString &text) {
        dq::takeBack(table);
        if (insert)
            table.unlockAppend();
        dq::DQEventLogic::withdraw(events, auditRow);
        *message = text;
        return Result::Failed;
    };
    QString error;
    if (!dq::DQEventLogic::append(events, auditKind, personModeCaption(mode), code, QString(), &error))
        return refuse(error);
    auditRow = events.recNo();
    if (insert && (!table.appendBlank() || !table.setField(QStringLiteral("DQM05"), code)))
        return refuse(engineText(table));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!table.setField(it.key(), it.value()))
            return refuse(engineText(table));
    // A new row is stored as the append lock goes and keeps its own lock until then.
    if ((insert && !table.unlockAppend()) || !table.unlockRecord() || !table.commit())
        return refuse(engineText(table));
    return Result::Saved;
}

bool PersonSave::writeMemo(const QString &text, bool changed, const QString &path, QString *error)
{
    if (!text.isEmpty())
        return xMemoSaveTextAt(text, path, path, error); // memoPath found it on disk already
    // A memo emptied: the file, when there is one, is emptied (one open, no look first).
    if (!changed)
        return true;
    if (!dq::emptyFileIfPresent(path)) {
        *error = QStringLiteral("메모 파일을 저장할 수 없습니다.\r%1").arg(path);
        return false;
    }
    return true;
}

QString PersonSave::memoWithLinesAddedMeanwhile(const QString &shown, const QString &now, const QString &edited)
{
    if (now == shown)
        return edited;
    const QStringList nowLines = now.split(QLatin1Char('\n'));
    QStringList shownLines = shown.isEmpty() ? QStringList() : shown.split(QLatin1Char('\n'));
    // A line added on top replaces a blank first line.
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype added = nowLines.size() - shownLines.size();
        if (added > 0 && nowLines.mid(added) == shownLines) {
            QStringList out = nowLines.mid(0, added);
            if (!edited.isEmpty())
                out << edited;
            return out.join(QLatin1Char('\n'));
        }
        if (shownLines.isEmpty() || !shownLines.first().trimmed().isEmpty())
            break;
        shownLines.removeFirst();
    }
    return edited; // changed otherwise: the user's edit, as it stands
}

PersonSave::Result PersonSave::save(Dataset &dqm, Dataset &events, const PersonEntry &entryIn,
                                    const PersonSaveContext &context, QString *message)
{
    QString ignored;
    if (!message)
        message = &ignored;
    message->clear();
    PersonEntry entry = entryIn;
    QString code = PersonTable::padCode(entry.code());
    const bool insert = context.mode == PersonMode::Insert;
    // The number as the window proposed it, untouched: when another PC stored it meanwhile,
    // the save takes the next free one under its append lock instead of giving up.
    const bool proposed = insert && !context.proposedCode.trimmed().isEmpty()
                          && PersonTable::padCode(context.proposedCode) == code;
    if (context.numberRetries)
        *context.numberRetries = 0;
    auto fail = [&](const QString &text) {
        *message = text;
        return Result::Failed;
    };
    if (code.trimmed().isEmpty())
        return fail(kBlankCodeText);
    if (const QString bad = unstorableText({&entry.person, &entry.insurance}, entry.memo); !bad.isEmpty())
        return fail(bad);
    // Saves other PCs left cut are finished first: a number or row they hold shows then.
    const PersonSaveUnit::Log unitLog(context.dataFolder, context.sides);
    dq::xbase::IntentLog *log = unitLog.get();
    if (!log)
        return fail(unitLog.error());
    if (QString cut; !PersonSaveUnit::finishCutSaves(*log, dqm, events, context.dataFolder, context.sides, &cut))
        return fail(cut);

    QString claimed; // a new person's number, claimed until its keys are in
    const auto unclaim = qScopeGuard([&] {
        if (!claimed.isEmpty())
            dqm.releaseValue(claimed);
    });
    PersonFields stored;
    QString previousName; // edit: the name as stored before this save
    uint32_t eventsBefore = 0;
    if (insert) {
        // The number is settled before the append lock: claimed first, then looked at in the
        // side rows and in the table. A claim is seen by every other PC that stores a number
        // (a new person, an employee registered as one, an import, a renumbering): none stores
        // this one while the claim lasts, and one stored before is in the index by the time
        // it is looked at (a writer that died is finished first). The append lock then covers
        // the append alone; other PCs' looks at the index and their appends do not wait for
        // each other.
        bool ok = true;
        QString error;
        bool taken = holdsCode(dqm, code, &ok, &error, CustomerNumbers::Scope::SideRows, context.sides);
        if (taken && !proposed)
            return Result::CodeTaken;
        if (!ok)
            return fail(error);
        // An untouched proposal the window claimed as it looked at it (proposeCode with a
        // claim) is settled already: no other PC has stored it since, nor can store it.
        const bool settled = proposed && !taken && dqm.claims(code);
        if (settled)
            claimed = code;
        else if (taken && proposed && dqm.claims(code))
            dqm.releaseValue(code); // the proposal's claim: the number is not stored here
        if (!taken && !settled) {
            switch (dqm.claimValue(code)) {
            case Dataset::Claim::Had:
                claimed = code;
                break;
            case Dataset::Claim::Elsewhere:
                taken = true; // another PC is storing it right now
                break;
            case Dataset::Claim::Failed:
                return fail(engineText(dqm));
            }
        }
        if (taken && !proposed)
            return Result::CodeTaken;
        if (!settled) {
            // The number's looks read the index under one hold of its lock: on a network
            // folder each hold is a few round trips.
            if (!dqm.holdIndexReads(Dataset::IntentLook::Whole))
                return fail(engineText(dqm));
            bool holding = true;
            const auto readsTogether = qScopeGuard([&] {
                if (holding)
                    dqm.releaseIndexReads();
            });
            if (!taken) {
                taken = holdsCode(dqm, code, &ok, &error, CustomerNumbers::Scope::CustomerTable);
                if (!ok)
                    return fail(error);
                if (taken) {
                    dqm.releaseValue(code);
                    claimed.clear();
                }
            }
            if (taken && !proposed)
                return Result::CodeTaken;
            if (taken) {
                // The next free number, claimed as it is found: the look goes on under this
                // hold of the index, and lets it go for side rows.
                bool grows = true;
                const QString next = proposeCode(dqm, nullptr, &grows, context.sides, true, &holding);
                if (next.isEmpty()) {
                    if (grows)
                        return fail(engineText(dqm));
                    return Result::CodeTaken; // no number is left to propose: the user types one
                }
                code = next;
                claimed = next;
                if (context.numberRetries)
                    ++*context.numberRetries;
            }
        }
        // Counted once the number is this save's alone: an audit row of it after this count
        // can only be this save's.
        eventsBefore = events.recordCount();
        if (!dqm.lockAppend(Dataset::ChecksUnder::None))
            return fail(engineText(dqm));
    } else {
        if (const Result r = lockShownRow(dqm, code, context.shownRow, message); r != Result::Saved)
            return r;
        // The memo is never written back older than the file: a memo the user left alone is
        // stored as the file holds it now, and lines added on top of the file since the edit
        // began (a memo received from the app server) stay above the user's own change.
        if (context.shownMemo) {
            const QString now = xMemoLoadText(PersonTable::memoPath(context.dataFolder, code));
            entry.memo = context.memoChanged ? memoWithLinesAddedMeanwhile(*context.shownMemo, now, entry.memo) : now;
        }
        for (const QString &c : personSaveStoredAddressColumns())
            stored.insert(c, dqm.field(c));
        previousName = dqm.field(QStringLiteral("DQM01"));
        eventsBefore = events.recordCount();
    }
    // The unit (PersonSaveUnit.h): the row, then its plan in the log, then the row stored with
    // its record lock kept until the last of the unit is written. A new row is stored once,
    // values and all: under the append lock its number is known (and its row locked) before
    // it reaches the file, so the plan names it first.
    auto release = [&] {
        if (insert)
            dqm.unlockAppend();
        else
            dqm.unlockRecord();
    };
    auto refuse = [&](const QString &text) {
        release();
        return fail(text);
    };
    if (insert && (!dqm.appendBlank() || !dqm.setField(QStringLiteral("DQM05"), code)))
        return refuse(engineText(dqm));
    // Takes back what this save changed of the row, and refuses the save.
    // A new row is taken back whole (at most a blank deleted row stays): a row stored deleted
    // with its values would hold the number and show among the deleted persons.
    auto takeBack = [&](const QString &text) {
        dqm.cancelChanges();
        return refuse(text);
    };
    const PersonFields values = rowValues(entry, stored);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!dqm.setField(it.key(), it.value()))
            return takeBack(engineText(dqm));
    PersonSavePlan plan;
    plan.insert = insert;
    plan.code = code;
    plan.recno = insert ? dqm.appendNumber() : dqm.recNo();
    if (plan.recno == 0)
        return takeBack(engineText(dqm));
    plan.image = dqm.recordBytes();
    plan.columns = values.keys();
    plan.columns << QStringLiteral("DQM05");
    plan.caption = personModeCaption(context.mode);
    plan.eventsBefore = eventsBefore;
    plan.person = entry.person;
    plan.insurance = entry.insurance;
    plan.dmWork = entry.dmWork;
    plan.dmHome = entry.dmHome;
    plan.sms = entry.sms;
    plan.memo = entry.memo;
    plan.memoChanged = context.memoChanged;
    QByteArray planBytes = plan.encode();
    if (planBytes.size() > dq::xbase::IntentLog::kSlotSize / 2 - 4096) {
        // A memo too long for the log's slot: the plan goes without it. The save writes it as
        // any other; a save cut before it is finished with the memo it had before.
        plan.memo.clear();
        plan.memoChanged = false;
        planBytes = plan.encode();
    }
    const bool toDisk = dqm.commitLevel() == dq::xbase::CommitLevel::Full;
    // The plan goes into the log with the row's own intent, before the row is written: on a
    // network folder both are written and flushed at once.
    QString planFailure;
    dqm.setIntentCompanion([&]() -> dq::xbase::Status {
        dq::xbase::Status st = log->begin(insert ? dq::xbase::IntentLog::Kind::StoreNew : dq::xbase::IntentLog::Kind::Store,
                                          plan.recno, 0, QByteArray(), planBytes, toDisk);
        if (!st)
            planFailure = st.userMessage();
        else
            dq::xbase::crashPoint("person-plan-written");
        return st;
    });
    // The row's store failed before anything of it was written: the plan's failure, when it
    // was the plan's, is told as such.
    const auto notStoredText = [&] { return planFailure.isEmpty() ? engineText(dqm) : planFailure; };
    // A store whose row reached the table and only the wait for the disk failed goes on with
    // the unit (the row is there: told as not stored, it would be entered again under a new
    // number); the failure is told at the end.
    QString flushFailure;
    if (insert) {
        // A new row is stored as the append lock is let go (as the promised row or not at all);
        // the row's own lock stays. Should it be lost, it is taken again at once (the row is
        // stored: a lock not had now only leaves the rest of the unit unguarded, it does not
        // stop it).
        if (!dqm.unlockAppendBeforeKeys()) {
            const QString text = notStoredText();
            if (dqm.isModified() || !planFailure.isEmpty()) {
                // A store that failed leaves at most a blank deleted row, not a live row
                // without a number.
                log->clear();
                dqm.cancelChanges();
                return fail(text);
            }
            flushFailure = text;
        }
        dqm.lockRecord();
    } else if (!dqm.commit()) {
        const QString text = notStoredText();
        if (dqm.isModified() || !planFailure.isEmpty()) {
            log->clear();
            return takeBack(text);
        }
        flushFailure = text;
    }
    const uint32_t row = dqm.recNo();
    dq::xbase::crashPoint("person-row-written");

    // From here on the person's row is written; a failure leaves it and stops the rest.
    auto stop = [&](const QString &text) {
        log->clear();
        dqm.unlockRecord();
        *message = text;
        dqm.go(row);
        return Result::FailedAfterRow;
    };
    QString error;
    const QString folder = context.dataFolder;
    if (!writeAfterRow(dqm.concurrentIo(), events, plan.caption, code, entry, context, insert, &error))
        return stop(error);
    log->clear();
    dqm.unlockRecord();

    if (!context.callSerial.trimmed().isEmpty() && callLogLinker()) {
        const PersonCallLink link{context.callSerial.trimmed(), code, entry.person.value("DQM01"),
                                  callLogAddress(entry)};
        if (!callLogLinker()(folder, link, &error))
            return stop(error);
    }
    if (!insert && !renameCalls(folder, QStringLiteral("P"), code, previousName, entry.person.value("DQM01"), &error))
        return stop(error);
    xWriteFound(QStringLiteral("DQM39"), mailingChoice(entry.dmWork, entry.dmHome).toInt());
    if (context.syncMode != QLatin1String("N")
        && !QueueCustomerSync(context.syncMode, QStringLiteral("R"), code, context.memoChanged, &error, folder))
        return stop(error);
    // dqm stands on the row as read under its record lock (and, for an edit, as this save
    // wrote it there): reading it again after the lock is let go tells nothing more.
    if (dqm.recNo() != row || dqm.eof())
        dqm.go(row);
    if (!flushFailure.isEmpty()) {
        *message = flushFailure;
        return Result::FailedAfterRow;
    }
    return Result::Saved;
}

bool PersonSave::writeSides(const QString &folder, const QString &code, const PersonEntry &entry, bool memoChanged,
                            CustomerNumbers::SideTables *sides, bool freshNumber, QString *error)
{
    return writeSideRows(folder, code, entry, sides, freshNumber, error)
           && writeMemoFile(folder, code, entry, memoChanged, freshNumber, error);
}

bool PersonSave::writeSideRows(const QString &folder, const QString &code, const PersonEntry &entry,
                               CustomerNumbers::SideTables *sides, bool freshNumber, QString *error)
{
    if (!writeInsurance(folder, code, entry, sides, freshNumber, error))
        return false;
    dq::xbase::crashPoint("person-insurance-written");
    if (sides && sides->folder() == folder) {
        bool failed = false;
        Dataset *dqms = sides->table("DQMS.DBF", &OpenTableDQMS, "DQMS01", true, &failed, error);
        if (!dqms || !DQDaysLogic::refreshCustomerCopies(*dqms, QStringLiteral("M"), code, mailingCopy(entry), nullptr, error)) {
            sides->close();
            return false;
        }
    } else if (!DQDaysLogic::refreshCustomerCopies(folder, QStringLiteral("M"), code, mailingCopy(entry), nullptr, error)) {
        return false;
    }
    dq::xbase::crashPoint("person-copies-written");
    return true;
}

bool PersonSave::writeMemoFile(const QString &folder, const QString &code, const PersonEntry &entry, bool memoChanged,
                               bool freshNumber, QString *error)
{
    // A memo file is looked for only to be written or emptied, and a fresh number's not at all:
    // no file of it is there in any case (on a network folder each look is a round trip, and
    // on one that tells case apart a name not found lists the whole memo folder).
    if (freshNumber)
        return entry.memo.isEmpty() || writeMemo(entry.memo, memoChanged, PersonTable::newMemoPath(folder, code), error);
    if (entry.memo.isEmpty() && !memoChanged)
        return true;
    return writeMemo(entry.memo, memoChanged, PersonTable::memoPath(folder, code), error);
}

bool PersonSave::renameCalls(const QString &dataFolder, const QString &kind, const QString &code,
                             const QString &previousName, const QString &name, QString *error)
{
    if (code.trimmed().isEmpty() || previousName.trimmed() == name.trimmed()
        || dq::findExisting(dataFolder, QStringLiteral("DQCIDT.DBF")).isEmpty())
        return true;
    Dataset log;
    auto fail = [&] {
        if (error)
            *error = personSaveEngineText(log);
        log.cancelChanges();
        log.close();
        return false;
    };
    // The customer's calls: the code's part of tag CIDSERI.
    if (!OpenTableDQCIDT(dataFolder, log, false, false) || !log.setOrder(QStringLiteral("CIDSERI"))
        || !log.setCondition(dq::xbase::Field(QStringLiteral("CIDSERI")).equals(code)
                             && dq::xbase::Field(QStringLiteral("CIDMODE")).equals(kind)))
        return fail();
    log.setScope(code);
    for (bool more = log.first(); more && !log.eof(); more = log.next()) {
        if (log.field(QStringLiteral("CIDNAME")).trimmed() != previousName.trimmed())
            continue;
        if (!log.lockRecord())
            return fail();
        // Read again under the lock: another PC may have linked the call elsewhere meanwhile.
        const bool still = !log.isDeleted() && log.field(QStringLiteral("CIDSERI")) == code
                           && log.field(QStringLiteral("CIDNAME")).trimmed() == previousName.trimmed();
        if (still && !log.setField(QStringLiteral("CIDNAME"), name))
            return fail();
        if (!log.unlockRecord() || !log.commit())
            return fail();
    }
    if (!log.lastError().isOk())
        return fail();
    log.close();
    return true;
}

bool PersonSave::hasName(const PersonEntry &entry) { return !xIsBlank(entry.person.value(QStringLiteral("DQM01"))); }

CallLogLinker PersonSave::setCallLogLinker(CallLogLinker linker)
{
    CallLogLinker old = std::move(callLogLinker());
    callLogLinker() = std::move(linker);
    return old;
}
