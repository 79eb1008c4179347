#include "customers/persons/PersonSave.h"

#include "Condition.h"
#include "Cp949.h"
#include "CrashPoint.h"
#include "customers/CustomerNumbers.h"
#include "customers/attachments/MemoFileHold.h"
#include "customers/attachments/MemoFileSave.h"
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
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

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

// Whether the vehicle and insurance row of code (none: a blank sheet) holds what a sheet
// shows: texts without the blanks around them, dates by their digits (an empty mask is no
// date), amounts by value (blank: 0). *holds is set; false with *error when the row could
// not be read.
bool insuranceHolds(const QString &folder, const QString &code, const std::initializer_list<const PersonFields *> sheets,
                    CustomerNumbers::SideTables *sides, bool *holds, QString *error)
{
    CustomerNumbers::SideTables once(folder);
    CustomerNumbers::SideTables &tables = sides && sides->folder() == folder ? *sides : once;
    bool failed = false;
    Dataset *ccm = tables.table("DQCCM.DBF", &OpenTableDQCCM, "DQCCM01", false, &failed, error);
    if (failed)
        return false;
    const bool found = ccm && ccm->seekExact(code);
    if (ccm && !found && !ccm->lastError().isOk()) {
        *error = personSaveEngineText(*ccm);
        tables.close();
        return false;
    }
    static const QStringList dates = {"DQCCM15", "DQCCM16", "DQCCM17", "DQCCM23", "DQCCM24", "DQCCM25", "DQCCM27"};
    const auto digits = [](const QString &s) {
        QString d;
        for (const QChar c : s)
            if (c.isDigit())
                d += c;
        return d;
    };
    const auto same = [&](const PersonFields &sheet) {
        for (const QString &c : insuranceTextColumns()) {
            const QString stored = found ? ccm->field(c) : QString();
            if (dates.contains(c) ? digits(stored) != digits(sheet.value(c)) : stored.trimmed() != sheet.value(c).trimmed())
                return false;
        }
        for (const QString &c : insuranceAmountColumns()) {
            const double stored = found ? ccm->fieldNumber(c) : 0.0;
            if (stored != double(xStrToInt(sheet.value(c))))
                return false;
        }
        return true;
    };
    *holds = false;
    for (const PersonFields *sheet : sheets)
        *holds = *holds || same(*sheet);
    return true;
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

// The vehicle and insurance row (unless withInsurance is false: an edit whose insurance sheet
// the user left as the window showed it, so the row would be set to what it was shown with;
// on a network folder the look alone is a lock, a read of the index header and of the row,
// and its release) and the anniversary copies. The copies are refreshed at every save: other
// writers of the person's row (an employee registered as a person, an import over existing
// persons) do not refresh them, so the stored row tells nothing of what they hold.
bool writeSideRowsOf(const QString &folder, const QString &code, const PersonEntry &entry,
                     CustomerNumbers::SideTables *sides, bool freshNumber, bool withInsurance, QString *error)
{
    if (withInsurance && !writeInsurance(folder, code, entry, sides, freshNumber, error))
        return false;
    dq::xbase::crashPoint("person-insurance-written");
    if (sides && sides->folder() == folder) {
        bool failed = false;
        Dataset *dqms = sides->table("DQMS.DBF", &OpenTableDQMS, "DQMS01", true, &failed, error);
        if (!dqms
            || !DQDaysLogic::refreshCustomerCopies(*dqms, QStringLiteral("M"), code, PersonSave::mailingCopy(entry), nullptr,
                                                   error)) {
            sides->close();
            return false;
        }
    } else if (!DQDaysLogic::refreshCustomerCopies(folder, QStringLiteral("M"), code, PersonSave::mailingCopy(entry), nullptr,
                                                   error)) {
        return false;
    }
    dq::xbase::crashPoint("person-copies-written");
    return true;
}

// The units of this program that stopped after their person's row was stored, before their
// side rows and memo file were all written (folder and number). The next save of such a
// person writes every side row: the insurance sheet the window shows then may not be what
// the row holds (or the row may be missing).
QString unitKey(const QString &folder, const QString &code) { return QDir::cleanPath(folder) + QLatin1Char('|') + code; }

std::mutex &unitsLeftOpenGuard()
{
    static std::mutex m;
    return m;
}

std::set<QString> &unitsLeftOpen()
{
    static std::set<QString> units;
    return units;
}

bool unitLeftOpen(const QString &folder, const QString &code)
{
    std::lock_guard lock(unitsLeftOpenGuard());
    return unitsLeftOpen().count(unitKey(folder, code)) > 0;
}

void noteUnitLeftOpen(const QString &folder, const QString &code, bool open)
{
    std::lock_guard lock(unitsLeftOpenGuard());
    if (open)
        unitsLeftOpen().insert(unitKey(folder, code));
    else
        unitsLeftOpen().erase(unitKey(folder, code));
}

// The rest of a person's unit after its row: the audit row, the side rows and the memo file.
// Each is set to what the plan holds, and a cut save is finished whichever of them it lacks, so
// they need no order among themselves. Where each call is a round trip (together) they are
// written side by side, each table's locks, writes and flushes overlapping the others'; a save
// on a network folder waits then for the longest of them instead of their sum. Elsewhere they
// are written one after the other up to the first failure. The first failure in that order is
// told.
bool writeAfterRow(bool together, Dataset &events, const QString &caption, const QString &code,
                   const PersonEntry &entry, const PersonSaveContext &context, bool freshNumber, bool withInsurance,
                   QString *error)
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
        [&](QString *why) { return writeSideRowsOf(folder, code, entry, context.sides, freshNumber, withInsurance, why); },
        [&](QString *why) {
            return PersonSave::writeMemoFile(folder, code, entry, context.memoChanged, freshNumber, why, context.sides);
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

namespace {

// PersonSave::proposeCode with the hold's look at the intent log as given. AfterClaim (with a
// claim and a hold of its own): what the index showed is trusted only for a number found free
// once claimed and looked at after finishDeadWriters; where that look finds a writer that died
// (whose row and index pages the look puts right), or a read under the hold fails, nothing is
// proposed and *lookFirst is set: the proposal is then made again with the look first.
QString proposeCodeLooking(Dataset &dqm, QString *last, bool *grows, CustomerNumbers::SideTables *sides, bool claim,
                           bool *held, Dataset::IntentLook look, bool *lookFirst)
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
    const bool deferred = look == Dataset::IntentLook::AfterClaim && claim && holding == &ownHold;
    const auto lookFirstAfterAll = [&] {
        if (deferred)
            *lookFirst = true;
        return QString();
    };
    if (holding == &ownHold) {
        if (!dqm.holdIndexReads(deferred ? Dataset::IntentLook::AfterClaim : Dataset::IntentLook::AsReads))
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
        return lookFirstAfterAll();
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
            if (repaired && deferred) {
                // The index was read before the log was looked at: the last number may have
                // been read before that writer's row had its keys.
                dqm.releaseValue(next);
                return lookFirstAfterAll();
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
            return lookFirstAfterAll();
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

} // namespace

QString PersonSave::proposeCode(Dataset &dqm, QString *last, bool *grows, CustomerNumbers::SideTables *sides, bool claim,
                                bool *held)
{
    // With a claim each number found free is looked at again once claimed, after a look at the
    // intent log for writers that died (finishDeadWriters): the hold's own look at the log, a
    // moment before, is left to that one.
    bool lookFirst = false;
    const QString code =
        proposeCodeLooking(dqm, last, grows, sides, claim, held, Dataset::IntentLook::AfterClaim, &lookFirst);
    if (!lookFirst)
        return code;
    return proposeCodeLooking(dqm, last, grows, sides, claim, held, Dataset::IntentLook::AsReads, &lookFirst);
}

PersonSave::CodeCheck PersonSave::checkCode(Dataset &dqm, const QString &code, CustomerNumbers::SideTables *sides,
                                            QString *message)
{
    bool ok = true;
    QString error;
    const QString padded = PersonTable::padCode(code);
    // A number dqm claims (the window's proposal, proposeCode with a claim) was looked at in
    // the index after it was claimed, and no other PC stores it while the claim lasts (every
    // writer of a new number claims it first): another look there would tell the same. Its
    // side rows are looked at as for any number.
    const CustomerNumbers::Scope scope = dqm.claims(padded) ? CustomerNumbers::Scope::SideRows : CustomerNumbers::Scope::All;
    const bool held = holdsCode(dqm, padded, &ok, &error, scope, sides);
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

QString PersonSave::memoWithLinesAddedMeanwhile(const QString &shown, const QString &now, const QString &edited,
                                                bool *changedOtherwise)
{
    std::optional<QString> memo = MemoFileSave::overLinesAddedMeanwhile(shown, now, edited);
    if (changedOtherwise)
        *changedOtherwise = !memo;
    // Changed otherwise: written over, another PC's line would be lost without a word.
    return memo ? *memo : MemoFileSave::withTypedLines(shown, now, edited);
}

namespace {

// One person's save, step by step (PersonSave::save): the lock on the person's row (a new
// person's number claimed and the append lock of DQM.DBF taken; an edit's row locked and
// compared), the row written with the unit's plan, the audit row, the side rows and the memo
// file, then the lock let go and what follows the unit. Each step tells what went wrong in
// *message_ and what the save returns then.
class PersonSaveSteps {
public:
    using Result = PersonSave::Result;

    PersonSaveSteps(Dataset &dqm, Dataset &events, const PersonEntry &entry, const PersonSaveContext &context,
                    QString *message)
        : dqm_(dqm)
        , events_(events)
        , entry_(entry)
        , context_(context)
        , message_(message)
        , code_(PersonTable::padCode(entry.code()))
        , insert_(context.mode == PersonMode::Insert)
        // The number as the window proposed it, untouched: when another PC stored it
        // meanwhile, the save takes the next free one instead of giving up.
        , proposed_(insert_ && !context.proposedCode.trimmed().isEmpty()
                    && PersonTable::padCode(context.proposedCode) == code_)
    {
    }
    ~PersonSaveSteps()
    {
        if (!claimed_.isEmpty())
            dqm_.releaseValue(claimed_);
    }
    PersonSaveSteps(const PersonSaveSteps &) = delete;
    PersonSaveSteps &operator=(const PersonSaveSteps &) = delete;

    Result run()
    {
        if (context_.numberRetries)
            *context_.numberRetries = 0;
        if (code_.trimmed().isEmpty())
            return fail(PersonSave::kBlankCodeText);
        if (const QString bad = PersonSave::unstorableText({&entry_.person, &entry_.insurance}, entry_.memo); !bad.isEmpty())
            return fail(bad);
        if (const Result r = finishCutSaves(); r != Result::Saved)
            return r;
        if (const Result r = insert_ ? claimNumberAndLockAppend() : lockRowAsShown(); r != Result::Saved)
            return r;
        if (const Result r = writeRowWithPlan(); r != Result::Saved)
            return r;
        if (const Result r = writeAuditSidesAndMemo(); r != Result::Saved)
            return r;
        memoHold_.reset();
        letGo();
        const Result r = writeAfterUnit();
        if (r == Result::Saved)
            *message_ = memoNotice_;
        return r;
    }

private:
    Result fail(const QString &text)
    {
        *message_ = text;
        return Result::Failed;
    }

    // Saves other PCs left cut are finished first, so that a number or row they hold shows.
    // Reads the slot table of the unit log DQMSAVE.NXJ; a cut save found writes what it lacks.
    Result finishCutSaves()
    {
        unitLog_.emplace(context_.dataFolder, context_.sides);
        log_ = unitLog_->get();
        if (!log_)
            return fail(unitLog_->error());
        if (QString cut; !PersonSaveUnit::finishCutSaves(*log_, dqm_, events_, context_.dataFolder, context_.sides, &cut))
            return fail(cut);
        return Result::Saved;
    }

    // A new person: the number is settled, then the append lock of DQM.DBF taken. Claimed
    // first, then looked at in the side rows (DQCCM, DQMS, the memo and picture folders:
    // CustomerNumbers) and in the index DQM.NSX under one hold of its lock. A claim is seen by
    // every other PC that stores a number (a new person, an employee registered as one, an
    // import, a renumbering): none stores this one while the claim lasts, and one stored
    // before is in the index by the time it is looked at (a writer that died is finished
    // first). The append lock then covers the append alone. An untouched proposal the window
    // claimed as it looked at it (proposeCode with a claim) needs no look in the index again.
    // Reads DQEVENT.DBF's size (the audit rows before the save, for the plan).
    Result claimNumberAndLockAppend()
    {
        bool ok = true;
        QString error;
        bool taken = holdsCode(dqm_, code_, &ok, &error, CustomerNumbers::Scope::SideRows, context_.sides);
        if (taken && !proposed_)
            return Result::CodeTaken;
        if (!ok)
            return fail(error);
        const bool settled = proposed_ && !taken && dqm_.claims(code_);
        if (settled)
            claimed_ = code_;
        else if (taken && proposed_ && dqm_.claims(code_))
            dqm_.releaseValue(code_); // the proposal's claim: the number is not stored here
        if (!taken && !settled) {
            switch (dqm_.claimValue(code_)) {
            case Dataset::Claim::Had:
                claimed_ = code_;
                break;
            case Dataset::Claim::Elsewhere:
                taken = true; // another PC is storing it right now
                break;
            case Dataset::Claim::Failed:
                return fail(PersonSave::engineText(dqm_));
            }
        }
        if (taken && !proposed_)
            return Result::CodeTaken;
        if (!settled) {
            if (const Result r = lookAtNumberInIndex(taken); r != Result::Saved)
                return r;
        }
        // Counted once the number is this save's alone: an audit row of it after this count
        // can only be this save's.
        eventsBefore_ = events_.recordCount();
        if (!dqm_.lockAppend(Dataset::ChecksUnder::None))
            return fail(PersonSave::engineText(dqm_));
        return Result::Saved;
    }

    // The number in DQM.NSX, under one hold of the index lock (on a network folder each hold
    // is a few round trips). taken: the side rows hold it already. A proposal that is taken
    // gives way to the next free number, claimed as it is found (the look goes on under this
    // hold and lets it go for side rows).
    Result lookAtNumberInIndex(bool taken)
    {
        if (!dqm_.holdIndexReads(Dataset::IntentLook::Whole))
            return fail(PersonSave::engineText(dqm_));
        bool holding = true;
        const auto readsTogether = qScopeGuard([&] {
            if (holding)
                dqm_.releaseIndexReads();
        });
        if (!taken) {
            bool ok = true;
            QString error;
            taken = holdsCode(dqm_, code_, &ok, &error, CustomerNumbers::Scope::CustomerTable);
            if (!ok)
                return fail(error);
            if (taken) {
                dqm_.releaseValue(code_);
                claimed_.clear();
            }
        }
        if (!taken)
            return Result::Saved;
        if (!proposed_)
            return Result::CodeTaken;
        bool grows = true;
        const QString next = PersonSave::proposeCode(dqm_, nullptr, &grows, context_.sides, true, &holding);
        if (next.isEmpty()) {
            if (grows)
                return fail(PersonSave::engineText(dqm_));
            return Result::CodeTaken; // no number is left to propose: the user types one
        }
        code_ = next;
        claimed_ = next;
        if (context_.numberRetries)
            ++*context_.numberRetries;
        return Result::Saved;
    }

    // An edit: the person's row of DQM.DBF locked and read again, and compared with the row
    // the edit began from. The memo file is read where the window showed one (its text is
    // never written back older than the file). Reads DQEVENT.DBF's size.
    Result lockRowAsShown()
    {
        if (const Result r = PersonSave::lockShownRow(dqm_, code_, context_.shownRow, message_); r != Result::Saved)
            return r;
        // An insurance sheet the user changed is saved only over the row the edit began from
        // (the person's record lock, which every save of the person takes, keeps other PCs'
        // saves out from here on): another PC's save of the sheet since then stands.
        if (context_.shownInsurance && *context_.shownInsurance != entry_.insurance) {
            bool asShown = false;
            QString error;
            if (!insuranceHolds(context_.dataFolder, code_, {&*context_.shownInsurance, &entry_.insurance},
                                context_.sides, &asShown, &error))
                return refuse(error);
            if (!asShown) {
                dqm_.unlockRecord();
                *message_ = PersonSave::kInsuranceChangedElsewhereText;
                return Result::ChangedElsewhere;
            }
        }
        // A memo the user left alone is stored as the file holds it now, and lines added on
        // top of the file since the edit began (a memo received from the app server) stay
        // above the user's own change. The file is held from here until it is written, so no
        // other writer's line comes between.
        if (context_.shownMemo) {
            memoHold_ = std::make_unique<dq::MemoFileHold>(memoPath(false));
            if (QString why; !dqm_.exclusive() && !memoHold_->take(&why))
                return refuse(why);
            const QString now = xMemoLoadText(memoPath(false));
            bool otherwise = false;
            entry_.memo = context_.memoChanged
                              ? PersonSave::memoWithLinesAddedMeanwhile(*context_.shownMemo, now, entry_.memo, &otherwise)
                              : now;
            if (otherwise)
                memoNotice_ = PersonSave::kMemoChangedElsewhereText;
        }
        for (const QString &c : personSaveStoredAddressColumns())
            stored_.insert(c, dqm_.field(c));
        previousName_ = dqm_.field(QStringLiteral("DQM01"));
        eventsBefore_ = events_.recordCount();
        return Result::Saved;
    }

    // The lock of the row, let go: the append lock of a new row, the record lock of an edit's.
    void releaseRowLock()
    {
        if (insert_)
            dqm_.unlockAppend();
        else
            dqm_.unlockRecord();
    }

    Result refuse(const QString &text)
    {
        releaseRowLock();
        return fail(text);
    }

    // Takes back what this save changed of the row, and refuses the save. A new row is taken
    // back whole (at most a blank deleted row stays): a row stored deleted with its values
    // would hold the number and show among the deleted persons.
    Result takeBack(const QString &text)
    {
        dqm_.cancelChanges();
        return refuse(text);
    }

    // The row of DQM.DBF with its keys in DQM.NSX, after the unit's plan in DQMSAVE.NXJ (the
    // plan goes with the row's own intent in DQM.NXJ: on a network folder both are written
    // and flushed at once). A new row is stored once, values and all, as the append lock is
    // let go; its record lock stays until the unit is written, as does an edit's.
    Result writeRowWithPlan()
    {
        if (insert_ && (!dqm_.appendBlank() || !dqm_.setField(QStringLiteral("DQM05"), code_)))
            return refuse(PersonSave::engineText(dqm_));
        const PersonFields values = PersonSave::rowValues(entry_, stored_);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!dqm_.setField(it.key(), it.value()))
                return takeBack(PersonSave::engineText(dqm_));
        plan_.insert = insert_;
        plan_.code = code_;
        plan_.recno = insert_ ? dqm_.appendNumber() : dqm_.recNo();
        if (plan_.recno == 0)
            return takeBack(PersonSave::engineText(dqm_));
        plan_.image = dqm_.recordBytes();
        plan_.columns = values.keys();
        plan_.columns << QStringLiteral("DQM05");
        plan_.caption = personModeCaption(context_.mode);
        plan_.eventsBefore = eventsBefore_;
        plan_.takeEntry(entry_, context_.memoChanged);
        QByteArray planBytes = plan_.encode();
        if (planBytes.size() > dq::xbase::IntentLog::kSlotSize / 2 - 4096) {
            // A memo too long for the log's slot: the plan goes without it. The save writes it
            // as any other; a save cut before it is finished with the memo it had before.
            plan_.memo.clear();
            plan_.memoChanged = false;
            planBytes = plan_.encode();
        }
        const bool toDisk = dqm_.commitLevel() == dq::xbase::CommitLevel::Full;
        QString planFailure;
        dqm_.setIntentCompanion([&, planBytes]() -> dq::xbase::Status {
            dq::xbase::Status st = log_->begin(insert_ ? dq::xbase::IntentLog::Kind::StoreNew : dq::xbase::IntentLog::Kind::Store,
                                               plan_.recno, 0, QByteArray(), planBytes, toDisk);
            if (!st)
                planFailure = st.userMessage();
            else
                dq::xbase::crashPoint("person-plan-written");
            return st;
        });
        // The row's store failed before anything of it was written: the plan's failure, when
        // it was the plan's, is told as such.
        const auto notStoredText = [&] { return planFailure.isEmpty() ? PersonSave::engineText(dqm_) : planFailure; };
        // A store whose row reached the table and only the wait for the disk failed goes on
        // with the unit (the row is there: told as not stored, it would be entered again
        // under a new number); the failure is told at the end.
        if (insert_) {
            // Should the row's own lock be lost with the append lock, it is taken again at once
            // (the row is stored: a lock not had now only leaves the rest of the unit
            // unguarded, it does not stop it).
            if (!dqm_.unlockAppendBeforeKeys()) {
                const QString text = notStoredText();
                if (dqm_.isModified() || !planFailure.isEmpty()) {
                    // A store that failed leaves at most a blank deleted row, not a live row
                    // without a number.
                    log_->clear();
                    dqm_.cancelChanges();
                    return fail(text);
                }
                flushFailure_ = text;
            }
            dqm_.lockRecord();
        } else if (!dqm_.commit()) {
            const QString text = notStoredText();
            if (dqm_.isModified() || !planFailure.isEmpty()) {
                log_->clear();
                return takeBack(text);
            }
            flushFailure_ = text;
        }
        row_ = dqm_.recNo();
        dq::xbase::crashPoint("person-row-written");
        return Result::Saved;
    }

    // From here on the person's row is written; a failure leaves it and stops the rest.
    Result stop(const QString &text)
    {
        log_->clear();
        dqm_.unlockRecord();
        *message_ = text;
        dqm_.go(row_);
        return Result::FailedAfterRow;
    }

    // The rest of the unit: the audit row (DQEVENT.DBF), the vehicle and insurance row
    // (DQCCM.DBF), the anniversary copies (DQMS.DBF) and the memo file (MEMO/DQM-n.TXT), side
    // by side where each call is a round trip (writeAfterRow). An edit whose insurance sheet
    // is as the window showed it leaves the insurance row alone, unless an earlier save of the
    // person in this program stopped before its side rows were written. The plan carries the
    // insurance all the same: a save cut short is finished whole.
    Result writeAuditSidesAndMemo()
    {
        const bool insuranceAsShown = !insert_ && context_.shownInsurance && *context_.shownInsurance == entry_.insurance
                                      && !unitLeftOpen(context_.dataFolder, code_);
        QString error;
        const bool written = writeAfterRow(dqm_.concurrentIo(), events_, plan_.caption, code_, entry_, context_, insert_,
                                           !insuranceAsShown, &error);
        noteUnitLeftOpen(context_.dataFolder, code_, !written);
        if (!written)
            return stop(error);
        return Result::Saved;
    }

    // The unit is whole: its plan leaves DQMSAVE.NXJ (one write) and the person's record
    // lock of DQM.DBF is let go.
    void letGo()
    {
        log_->clear();
        dqm_.unlockRecord();
    }

    // What follows the unit, each on its own: the call log's link to the person and the
    // calls' name (DQCIDT.DBF), the PC's mailing choice (DQFOUND.INI, on this PC) and the
    // app-server queue (DQSYNC.DBF).
    Result writeAfterUnit()
    {
        QString error;
        const QString &folder = context_.dataFolder;
        if (!context_.callSerial.trimmed().isEmpty() && callLogLinker()) {
            const PersonCallLink link{context_.callSerial.trimmed(), code_, entry_.person.value("DQM01"),
                                      PersonSave::callLogAddress(entry_)};
            if (!callLogLinker()(folder, link, &error))
                return stop(error);
        }
        if (!insert_
            && !PersonSave::renameCalls(folder, QStringLiteral("P"), code_, previousName_, entry_.person.value("DQM01"), &error))
            return stop(error);
        xWriteFound(QStringLiteral("DQM39"), PersonSave::mailingChoice(entry_.dmWork, entry_.dmHome).toInt());
        if (context_.syncMode != QLatin1String("N")
            && !QueueCustomerSync(context_.syncMode, QStringLiteral("R"), code_, context_.memoChanged, &error, folder))
            return stop(error);
        // dqm stands on the row as read under its record lock (and, for an edit, as this save
        // wrote it there): reading it again after the lock is let go tells nothing more.
        if (dqm_.recNo() != row_ || dqm_.eof())
            dqm_.go(row_);
        if (!flushFailure_.isEmpty()) {
            *message_ = flushFailure_;
            return Result::FailedAfterRow;
        }
        return Result::Saved;
    }

    // The person's memo file, looked up in the memo folder the side tables found already.
    QString memoPath(bool fresh) const
    {
        CustomerNumbers::SideTables *sides =
            context_.sides && context_.sides->folder() == context_.dataFolder ? context_.sides : nullptr;
        if (!sides)
            return fresh ? PersonTable::newMemoPath(context_.dataFolder, code_) : PersonTable::memoPath(context_.dataFolder, code_);
        return fresh ? PersonTable::newMemoPathIn(sides->memoFolder(), code_) : PersonTable::memoPathIn(sides->memoFolder(), code_);
    }

    Dataset &dqm_;
    Dataset &events_;
    PersonEntry entry_;
    const PersonSaveContext &context_;
    QString *message_;
    QString code_;
    const bool insert_;
    const bool proposed_;
    QString claimed_; // a new person's number, claimed until its keys are in
    std::unique_ptr<dq::MemoFileHold> memoHold_; // edit: the memo file, from its look until its write
    std::optional<PersonSaveUnit::Log> unitLog_;
    dq::xbase::IntentLog *log_ = nullptr;
    PersonFields stored_;   // edit: the address columns as stored before this save
    QString previousName_;  // edit: the name as stored before this save
    uint32_t eventsBefore_ = 0;
    PersonSavePlan plan_;
    uint32_t row_ = 0;
    QString flushFailure_;
    QString memoNotice_; // the memo file was changed otherwise meanwhile: the user's lines were added to it
};

} // namespace

PersonSave::Result PersonSave::save(Dataset &dqm, Dataset &events, const PersonEntry &entry,
                                    const PersonSaveContext &context, QString *message)
{
    QString ignored;
    if (!message)
        message = &ignored;
    message->clear();
    PersonSaveSteps steps(dqm, events, entry, context, message);
    return steps.run();
}

bool PersonSave::writeSides(const QString &folder, const QString &code, const PersonEntry &entry, bool memoChanged,
                            CustomerNumbers::SideTables *sides, bool freshNumber, QString *error)
{
    return writeSideRows(folder, code, entry, sides, freshNumber, error)
           && writeMemoFile(folder, code, entry, memoChanged, freshNumber, error, sides);
}

bool PersonSave::writeSideRows(const QString &folder, const QString &code, const PersonEntry &entry,
                               CustomerNumbers::SideTables *sides, bool freshNumber, QString *error)
{
    return writeSideRowsOf(folder, code, entry, sides, freshNumber, true, error);
}

bool PersonSave::writeMemoFile(const QString &folder, const QString &code, const PersonEntry &entry, bool memoChanged,
                               bool freshNumber, QString *error, CustomerNumbers::SideTables *sides)
{
    // The memo folder as the side tables found it (a look less per save), or looked for now.
    if (sides && sides->folder() != folder)
        sides = nullptr;
    const QString memoFolder = sides ? sides->memoFolder() : QString();
    // A memo file is looked for only to be written or emptied, and a fresh number's not at all:
    // no file of it is there in any case (on a network folder each look is a round trip, and
    // on one that tells case apart a name not found lists the whole memo folder).
    if (freshNumber)
        return entry.memo.isEmpty()
               || writeMemo(entry.memo, memoChanged,
                            sides ? PersonTable::newMemoPathIn(memoFolder, code) : PersonTable::newMemoPath(folder, code), error);
    if (entry.memo.isEmpty() && !memoChanged)
        return true;
    return writeMemo(entry.memo, memoChanged,
                     sides ? PersonTable::memoPathIn(memoFolder, code) : PersonTable::memoPath(folder, code), error);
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
