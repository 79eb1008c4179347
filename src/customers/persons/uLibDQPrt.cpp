/*
 * Queues a person's data for the server, removes what hangs on a customer number, and looks
 * persons up for other windows. QueueCustomerSync reads one person, has personSyncId supply a
 * lasting id and saves a sync entry. PersonSideRecords works in stages: open the tables, hold
 * (lock) the rows of the numbers, remove the rows, then the files; its Rep keeps the open tables
 * and the held numbers between calls. The family delete is a replaceable procedure that joins in
 * only when one is installed. The remaining functions are single reads of DQM.DBF, plus one that
 * puts a line on top of a memo file.
 */
#include "customers/persons/uLibDQPrt.h"

#include "customers/CustomerNumbers.h"
#include "customers/companies/CompanyTable.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "customers/attachments/MemoFileHold.h"

#include "FolderListing.h"
#include "Dataset.h"
#include "customers/sync/TSyncComm.h"
#include "uLibDQ.h"
#include "xModule.h"

#include "IniFile.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTime>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

namespace {

// The message xOpenTableMessage has for this table comes first; the table's own error text is used
// when that one is empty. Failed opens, locks and writes can therefore share this helper.
QString libDQPrtEngineText(const dq::xbase::Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

// The test ignores blanks but the parts go in as given. With one part empty the separating blank
// stays: "" and "A" give " A".
QString joined(const QString &a, const QString &b)
{
    if (a.trimmed().isEmpty() && b.trimmed().isEmpty())
        return QString(); // not a lone blank the post would send as "_"
    return a + QLatin1Char(' ') + b;
}

QString libDQPrtNoBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

// 64 random bits as 16 upper-case hex digits, padded with zeros: 255 would give
// "00000000000000FF". The text has the same length for any number. Whether the id is already taken
// is checked by personSyncId, not here.
QString NewSyncId()
{
    const quint64 n = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1").arg(n, 16, 16, QLatin1Char('0')).toUpper();
}

namespace {

// The sync id of the person dqm stands on, given one when it has none and create is set.
// Empty id (and true) when it has none and create is not set.
bool personSyncId(const QString &folder, dq::xbase::Dataset &dqm, bool create, QString &id, QString *error)
{
    // Only reports: a caller that holds the record lock must release it itself.
    auto fail = [&](const dq::xbase::Dataset &t) {
        if (error)
            *error = libDQPrtEngineText(t);
        return false;
    };
    id = dqm.field(QStringLiteral("DQM00")).trimmed();
    if (!id.isEmpty() || !create)
        return true;
    // Under the record lock the row is read again: another PC may have given it one already.
    if (!dqm.lockRecord())
        return fail(dqm);
    id = dqm.field(QStringLiteral("DQM00")).trimmed();
    if (!id.isEmpty())
        return dqm.unlockRecord() || fail(dqm);

    // A second handle does the search, so dqm keeps standing on the locked record that is to
    // receive the id.
    dq::xbase::Dataset others;
    if (!OpenTableDQM(folder, others, false, false) || !others.setOrder(QStringLiteral("DQM00"))) {
        fail(others);
        others.close();
        dqm.unlockRecord();
        return false;
    }
    others.setShowDeleted(true); // a deleted person's id stays its own (it may be recalled)
    for (;;) {
        // A hit means the id is taken and another is drawn. A miss counts as free only when the
        // table reports no error; otherwise a failed read would pass for an unused id.
        id = NewSyncId();
        if (others.seekExact(id))
            continue;
        if (!others.lastError().isOk()) {
            fail(others);
            others.close();
            dqm.unlockRecord();
            return false;
        }
        break;
    }
    others.close();
    // On failure the pending change is dropped, the lock released and the id emptied, so the
    // caller cannot send an id that DQM00 does not hold.
    if (!dqm.setField(QStringLiteral("DQM00"), id) || !dqm.unlockRecord() || !dqm.commit()) {
        fail(dqm);
        dqm.cancelChanges();
        dqm.unlockRecord();
        id.clear();
        return false;
    }
    return true;
}

} // namespace

// True means "no error", not "an entry was queued": a number nobody holds, or a delete for a
// person without a sync id, ends with true and saves nothing. False leaves the reason in error
// when one is given.
bool QueueCustomerSync(const QString &Mode, const QString &Action, const QString &Code, bool SendMemo, QString *error,
                       const QString &DataFolder)
{
    const QString folder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    TSyncComm comm(folder);
    TSyncData &e = comm.Entry;
    const QDateTime now = QDateTime::currentDateTime();
    e.sync(9) = xDateToText(now.date());
    e.sync(10) = now.time().toString(QStringLiteral("HH:mm"));
    e.sync(11) = Action;
    e.sync(12) = QStringLiteral("N");
    e.sync(13) = QStringLiteral("DQM-") + Code.trimmed();
    // Built from the trimmed number, so "       123" gives "DQM-123"; the seek further down takes
    // Code as it was passed.
    e.sync(14) = SendMemo ? QStringLiteral("Y") : QStringLiteral("N");
    e.Mode = Mode;
    const char *const heads[19] = {"고객분류", "직업",     "성별",     "회원번호", "자격증no", "구입경로", "E-Mail",
                                   "HomePage", "우편물",   "직장상호", "직장부서", "직장주소", "나머지",   "직장전화",
                                   "직장팩스", "직장참고", "자택주소", "나머지",   "자택참고"};
    // The entry counts its slots from 1, the array from 0: head(1) takes heads[0] and head(19)
    // takes heads[18]. The data(n) values below must keep the order of these headings.
    for (int n = 1; n <= 19; ++n)
        e.head(n) = QString::fromUtf8(heads[n - 1]);

    dq::xbase::Dataset dqm;
    // Opened with full commit because personSyncId may write a new id through this handle.
    if (!OpenTableDQM(folder, dqm, true, false) || !dqm.setOrder(QStringLiteral("DQM05"))) {
        if (error)
            *error = libDQPrtEngineText(dqm);
        dqm.close();
        return false;
    }
    if (dqm.seekExact(Code)) {
        // A column holding only an empty mask's dashes and dots ("      -       ") holds nothing.
        auto f = [&](const char *column) {
            const QString v = dqm.field(QString::fromLatin1(column));
            for (QChar c : v)
                if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('.'))
                    return v;
            return QString();
        };
        // f keeps the padding of a filled column, t trims it; both turn an empty mask into an
        // empty text.
        auto t = [&](const char *column) { return f(column).trimmed(); };
        const QString choice = f("DQM39");
        // Only "1" selects the work telephone and address for slots 5, 7 and 8. A person with "3"
        // gets the home ones there, although data(9) then says "직장+자택".
        const bool work = choice == QLatin1String("1");
        QString id;
        // A delete must not create an id: without one the person was never queued under an id. The
        // other actions give the person one now, stored in DQM.DBF before the entry is saved.
        if (!personSyncId(folder, dqm, Action != QLatin1String("D"), id, error)) {
            dqm.close();
            return false;
        }
        if (id.isEmpty()) {
            dqm.close();
            return true; // never sent, so nothing to delete on the server
        }
        e.sync(1) = id;
        e.sync(2) = f("DQM05");
        e.sync(3) = t("DQM01");
        e.sync(4) = t("DQM02");
        // Blanks inside the number go as well: "02 - 123" becomes "02-123".
        e.sync(5) = libDQPrtNoBlanks(work ? f("DQM27") : f("DQM34"));
        e.sync(6) = libDQPrtNoBlanks(f("DQM12"));
        e.sync(7) = work ? t("DQM22") : t("DQM32");
        e.sync(8) = work ? t("DQM23") : t("DQM33");
        e.data(1) = joined(t("DQM04"), t("DQM07"));
        e.data(2) = joined(f("DQM06"), t("DQM09"));
        e.data(3) = joined(f("DQM03"), f("DQM08"));
        e.data(4) = t("DQM19");
        e.data(5) = t("DQM20");
        e.data(6) = joined(t("DQM62"), t("DQM63"));
        e.data(7) = t("DQM18");
        e.data(8) = t("DQM40");
        e.data(9) = choice == QLatin1String("1")   ? QStringLiteral("직장")
                    : choice == QLatin1String("2") ? QStringLiteral("자택")
                    : choice == QLatin1String("3") ? QStringLiteral("직장+자택")
                                                   : QStringLiteral("제외");
        e.data(10) = t("DQM24");
        e.data(11) = joined(t("DQM25"), t("DQM26"));
        e.data(12) = t("DQM22");
        e.data(13) = t("DQM23");
        e.data(14) = t("DQM27");
        e.data(15) = t("DQM28");
        e.data(16) = joined(t("DQM58"), t("DQM59"));
        e.data(17) = t("DQM32");
        e.data(18) = t("DQM33");
        e.data(19) = joined(t("DQM60"), t("DQM61"));
    } else if (!dqm.lastError().isOk()) {
        if (error)
            *error = libDQPrtEngineText(dqm);
        dqm.close();
        return false;
    } else {
        dqm.close();
        return true; // no such person: nothing to register or delete under an id of its own
    }
    dqm.close();
    return comm.Save(error);
}

namespace {

// The procedure lives inside a function so that it is constructed at first use; SetFamilyDelete
// can then be called during the start-up of another source without depending on initialization
// order.
TFamilyDeleteProc &familyDelete()
{
    static TFamilyDeleteProc proc;
    return proc;
}

using Opener = bool (*)(const QString &, dq::xbase::Dataset &, bool, bool);

} // namespace

namespace {

// The side tables of a person or of a company: the tables whose rows keep a number taken.
using SideTableList = std::array<CustomerNumbers::SideTable, CustomerNumbers::kSideTableCount>;

// The tables whose rows keep a link to the customer: company employees lose the person code,
// the customer's calls (kind "P" or "C") in both call logs the customer code; the rows stay.
enum Link { Employees, CallsToday, Calls, LinkCount };
// Indexed by Link, so the rows must stay in the order of that enum.
const struct {
    Opener open;
    const char *file;
} kPersonLinks[LinkCount] = {
    {&OpenTableDQCMEM, "DQCMEM.DBF"}, {&OpenTableDQCIDT, "DQCIDT.DBF"}, {&OpenTableDQCID, "DQCID.DBF"}};

// The rows of t whose key begins with key, in t's order.
bool rowsOfKey(dq::xbase::Dataset &t, const QString &key, std::vector<uint32_t> &out)
{
    // A false answer without an error counts as "no rows", not as a failure.
    bool ok = t.setScope(key) || t.lastError().isOk();
    for (bool more = ok && t.first(); more && !t.eof(); more = t.next())
        out.push_back(t.recNo());
    ok = ok && t.lastError().isOk();
    // Cleared after a failure too, or the table would stay limited to this key for whoever uses it
    // next.
    t.clearScope();
    return ok;
}

// The rows of a link table that hold one of codes, by code: one walk of the employees,
// one look per number in the call logs.
bool linkRows(Link link, const QString &callKind, dq::xbase::Dataset &t, const QStringList &codes,
              QHash<QString, std::vector<uint32_t>> &out)
{
    // Compares the column as read, without trimming, so codes must carry the same padding as the
    // stored numbers.
    if (link == Employees) {
        const QSet<QString> wanted(codes.cbegin(), codes.cend());
        if (!t.setOrder(0))
            return false;
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            if (const QString code = t.field(QStringLiteral("DQCMEM01")); wanted.contains(code))
                out[code].push_back(t.recNo());
        return t.lastError().isOk();
    }
    if (!t.setOrder(QStringLiteral("CIDSERI")))
        return false;
    // The seek only finds where a number starts; the comparison of CIDSERI ends the run. The same
    // number can belong to a person and to a company, which is why rows of the other kind are
    // passed over.
    for (const QString &code : codes)
        for (bool more = t.seek(code); more && !t.eof() && t.field(QStringLiteral("CIDSERI")) == code; more = t.next())
            if (t.field(QStringLiteral("CIDMODE")).trimmed() == callKind)
                out[code].push_back(t.recNo());
    return t.lastError().isOk();
}

// What a link table's rows of the person get.
QHash<QString, QString> linkValues(Link link)
{
    // An employee row loses the person code and has DQCMEM05 set to "안함"; a call row only loses
    // its customer code.
    if (link == Employees)
        return {{QStringLiteral("DQCMEM01"), QString()}, {QStringLiteral("DQCMEM05"), QStringLiteral("안함")}};
    return {{QStringLiteral("CIDSERI"), QString()}};
}

// The words for a table another PC keeps a row of.
QString inUseElsewhere(const dq::xbase::Dataset &t)
{
    return QStringLiteral("다른 PC에서 %1의 자료를 사용(수정)하고 있어 삭제하지 못했습니다.\r"
                          "아무 자료도 삭제하지 않았습니다. 다른 PC의 작업이 끝난 뒤 다시 하십시오.")
        .arg(t.tableName().toUpper());
}

} // namespace

// Hands back the procedure installed before, so a caller can put it back later. An empty proc
// switches the family delete off.
TFamilyDeleteProc SetFamilyDelete(TFamilyDeleteProc proc)
{
    TFamilyDeleteProc old = std::move(familyDelete());
    familyDelete() = std::move(proc);
    return old;
}

// The state shared by open, hold and the remove methods. tables[i] belongs to entry i of sides,
// and links[i] to Link i; a table that is not open is one the folder lacks or this kind does not
// use. A number in held has its rows found and locked.
struct PersonSideRecords::Rep {
    QString folder;
    QString kind; // "M" or "C"
    const SideTableList *sides = &CustomerNumbers::sideTables(QStringLiteral("M"));
    FolderListing *names = nullptr;
    std::unique_ptr<FolderListing> ownNames;
    dq::xbase::Dataset tables[CustomerNumbers::kSideTableCount];
    dq::xbase::Dataset links[LinkCount];
    // The family delete's tables, opened when one is installed.
    dq::xbase::Dataset anniversaries, family;
    bool opened = false;
    // The numbers whose rows are locked, with their rows of each link table.
    QHash<QString, std::array<std::vector<uint32_t>, LinkCount>> held;

    // held is emptied together with the tables because closing them ends the locks it stands for;
    // the next hold opens the tables and searches again.
    void closeAll()
    {
        for (dq::xbase::Dataset &t : tables)
            t.close();
        for (dq::xbase::Dataset &t : links)
            t.close();
        anniversaries.close();
        family.close();
        opened = false;
        held.clear();
    }
};

// Opens no table yet. A listing passed in is not owned and must outlive this object; without one
// the object makes its own for the folder.
PersonSideRecords::PersonSideRecords(const QString &dataFolder, FolderListing *names, const QString &kind)
    : rep_(std::make_unique<Rep>())
{
    rep_->folder = dataFolder.isEmpty() ? xDataFolder() : dataFolder;
    rep_->kind = kind;
    rep_->sides = &CustomerNumbers::sideTables(kind);
    rep_->names = names;
    if (!names) {
        rep_->ownNames = std::make_unique<FolderListing>(rep_->folder); // lists nothing unless asked
        rep_->names = rep_->ownNames.get();
    }
}

// Defined here, where Rep is a complete type, as the unique_ptr needs for deleting it.
PersonSideRecords::~PersonSideRecords() = default;

// All or nothing: one table that fails closes those already opened. Once it has succeeded, further
// calls return at once.
bool PersonSideRecords::open(QString *error)
{
    if (rep_->opened)
        return true;
    // A table the data folder does not hold has nothing to delete.
    auto openOrMissing = [&](dq::xbase::Dataset &t, Opener open, bool fullCommit, const char *tag) {
        if (open(rep_->folder, t, fullCommit, false) && (!tag || t.setOrder(QString::fromLatin1(tag))))
            return true;
        // Only the table itself missing counts: a table whose memo file is gone still holds
        // rows of the number, and skipping it would leave them to the next person under it.
        if (!t.isOpen() && t.lastError().code() == dq::xbase::Status::Code::NotFound
            && !QFileInfo::exists(t.filePath()))
            return true;
        if (error)
            *error = libDQPrtEngineText(t);
        rep_->closeAll();
        return false;
    };
    for (size_t i = 0; i < CustomerNumbers::kSideTableCount; ++i)
        if (!openOrMissing(rep_->tables[i], (*rep_->sides)[i].open, false, (*rep_->sides)[i].tag))
            return false;
    // Employees link persons; a company's employees are its side rows.
    for (int i = rep_->kind == QLatin1String("C") ? CallsToday : Employees; i < LinkCount; ++i)
        if (!dq::findExisting(rep_->folder, QString::fromLatin1(kPersonLinks[i].file)).isEmpty()
            && !openOrMissing(rep_->links[i], kPersonLinks[i].open, false, nullptr))
            return false;
    // Looked at only when the tables are opened: a family delete installed later finds these two
    // closed and is handed null pointers for them.
    if (familyDelete()
        && (!openOrMissing(rep_->anniversaries, &OpenTableDQMS, true, "DQMS01")
            || !openOrMissing(rep_->family, &OpenTableDQFAM, true, "DQFAM01")))
        return false;
    rep_->opened = true;
    return true;
}

// Finds and locks the rows of all the numbers before anything is deleted, so a row in use on
// another PC stops the work while the data are still whole. Numbers already held and repeats in
// the list are passed over: "5", "5" is searched once. A failure closes the tables and so gives up
// the numbers held by earlier calls as well.
bool PersonSideRecords::hold(const QStringList &codes, QString *error)
{
    if (!open(error))
        return false;
    QStringList fresh;
    for (const QString &code : codes)
        if (!rep_->held.contains(code) && !fresh.contains(code))
            fresh << code;
    // Every row first, then every lock: a walk does not stand on a row while it waits.
    std::vector<std::pair<dq::xbase::Dataset *, std::vector<uint32_t>>> rows;
    bool ok = true;
    // Follows the table being worked on; once ok turns false it still points at the one that
    // failed, which the message below needs.
    dq::xbase::Dataset *failed = nullptr;
    for (const QString &code : fresh) {
        for (size_t i = 0; ok && i < CustomerNumbers::kSideTableCount; ++i) {
            dq::xbase::Dataset &t = rep_->tables[i];
            if (t.isOpen()) {
                rows.push_back({&t, {}});
                ok = rowsOfKey(t, (*rep_->sides)[i].keyOf(rep_->kind, code), rows.back().second);
                failed = &t;
            }
        }
        for (dq::xbase::Dataset *t : {&rep_->anniversaries, &rep_->family})
            if (ok && t->isOpen()) {
                rows.push_back({t, {}});
                // The family tables are keyed by kind and number together: "M" before a person's
                // number, "C" before a company's.
                ok = rowsOfKey(*t, rep_->kind + code, rows.back().second);
                failed = t;
            }
    }
    QHash<QString, std::array<std::vector<uint32_t>, LinkCount>> links;
    for (int i = 0; ok && i < LinkCount; ++i) {
        dq::xbase::Dataset &t = rep_->links[i];
        QHash<QString, std::vector<uint32_t>> found;
        if (!t.isOpen())
            continue;
        // The call logs mark a person with "P", while the side tables use "M"; a company is "C" in
        // both.
        ok = linkRows(Link(i), rep_->kind == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("P"), t, fresh,
                      found);
        failed = &t;
        rows.push_back({&t, {}});
        // The rows are kept twice: by number in links, for removeRows to find them again, and in
        // one list per table for the locking below.
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            links[it.key()][i] = it.value();
            rows.back().second.insert(rows.back().second.end(), it.value().cbegin(), it.value().cend());
        }
    }
    for (auto &[t, recnos] : rows)
        for (auto r = recnos.cbegin(); ok && r != recnos.cend(); ++r) {
            ok = t->go(*r) && t->lockRecord();
            failed = t;
        }
    if (!ok) {
        // A lock that timed out means another PC has the row, and the user is told so; other
        // failures show the table's own message.
        if (error)
            *error = failed->lastError().code() == dq::xbase::Status::Code::LockTimeout ? inUseElsewhere(*failed)
                                                                                        : libDQPrtEngineText(*failed);
        rep_->closeAll(); // lets every lock go
        return false;
    }
    // Numbers without a link row are entered too, with empty lists, so they count as held and are
    // not searched again.
    for (const QString &code : fresh)
        rep_->held.insert(code, links.value(code));
    return true;
}

// Files go last: if the rows cannot be removed, the picture and its setting stay.
bool PersonSideRecords::remove(const QString &Code, QString *error)
{
    return removeRows(Code, error) && removeFiles(Code, error);
}

// Can be called without hold, which it then does for this one number. To delete several numbers
// together, hold them all first; otherwise a row locked elsewhere may show up only after the first
// numbers are gone.
bool PersonSideRecords::removeRows(const QString &Code, QString *error)
{
    if (!rep_->held.contains(Code) && !hold({Code}, error))
        return false;
    // The message is taken before the cancel and the unlock, which could replace the table's error
    // state.
    auto fail = [&](dq::xbase::Dataset &t) {
        if (error)
            *error = libDQPrtEngineText(t);
        t.cancelChanges();
        t.unlockRecord();
        return false;
    };
    for (size_t i = 0; i < CustomerNumbers::kSideTableCount; ++i) {
        dq::xbase::Dataset &t = rep_->tables[i];
        if (!t.isOpen())
            continue;
        const QString key = (*rep_->sides)[i].keyOf(rep_->kind, Code);
        // Seeks afresh after each delete, as the deleted row is no longer found; the loop ends
        // when none is left. Each row is committed on its own.
        while (t.seek(key))
            if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit())
                return fail(t);
        // The loop also ends when a seek fails, which must not pass for "no rows left".
        if (!t.lastError().isOk())
            return fail(t);
    }
    // The links found when the rows were locked: held since, nobody has changed them.
    const std::array<std::vector<uint32_t>, LinkCount> links = rep_->held.value(Code);
    for (int i = 0; i < LinkCount; ++i) {
        dq::xbase::Dataset &t = rep_->links[i];
        const QHash<QString, QString> values = linkValues(Link(i));
        // Goes by record number because clearing CIDSERI moves the row away from its place in that
        // order, and a walk along the order would lose its way.
        for (uint32_t r : links[i]) {
            bool ok = t.go(r) && t.lockRecord();
            for (auto it = values.cbegin(); ok && it != values.cend(); ++it)
                ok = t.setField(it.key(), it.value());
            if (!ok || !t.unlockRecord() || !t.commit())
                return fail(t);
        }
    }
    // The number leaves held once its rows are done, so a later call for it searches again instead
    // of using the old record numbers.
    rep_->held.remove(Code);
    // Runs after the side rows and links, on the tables opened and locked here. A table that is
    // not open is passed as null.
    if (familyDelete())
        return familyDelete()(rep_->folder, rep_->kind + Code,
                              rep_->anniversaries.isOpen() ? &rep_->anniversaries : nullptr,
                              rep_->family.isOpen() ? &rep_->family : nullptr, error);
    return true;
}

bool PersonSideRecords::removeFiles(const QString &Code, QString *error)
{
    const bool company = rep_->kind == QLatin1String("C");
    const QString picture =
        company ? CompanyTable::picturePath(*rep_->names, Code) : PersonTable::picturePath(*rep_->names, Code);
    if (!picture.isEmpty())
        QFile::remove(picture);
    // The picture's display setting goes with it: a later customer given the number starts
    // without one.
    dq::IniFile pictures(dq::winJoin(rep_->folder, QStringLiteral("IMAGE\\DQIMAGE.INI")));
    // Persons are filed under "P" here, not under their kind "M": number "       123" has the key
    // "P123", a company's "C123". The key is deleted only if it exists, so a customer without a
    // setting causes no error.
    const QString pictureKey = (company ? QStringLiteral("C") : QStringLiteral("P")) + Code.trimmed();
    if (pictures.valueExists(QStringLiteral("STAT"), pictureKey) && !pictures.deleteKey(QStringLiteral("STAT"), pictureKey)) {
        if (error)
            *error = pictures.lastError();
        return false;
    }
    return true;
}

// For a single number: the tables are opened for this call alone. A caller with many numbers does
// better with one PersonSideRecords, which keeps them open and can hold all the numbers first.
bool DeleteCustomerRelated(const QString &Code, QString *error, const QString &DataFolder, FolderListing *names)
{
    PersonSideRecords records(DataFolder, names);
    return records.remove(Code, error);
}

// ---- Providers -----------------------------------------------------------------------------------


void ReadDMRecord(dq::xbase::Dataset &Table, const QString &Code, aDMRecord &Rec)
{
    // Reset before the look-up, so a closed table, an unknown number or a deleted person leaves an
    // empty record with both choices "0" and nothing of the person read before.
    Rec = aDMRecord();
    Rec.AddressChoice = QStringLiteral("0");
    Rec.SmsFlag = QStringLiteral("0");
    // Seeks in the order the table has at the moment, so the caller must have set the one on the
    // number. The caller's table is left standing on the row found.
    if (!Table.isOpen() || !Table.seek(Code) || Table.isDeleted())
        return;
    auto f = [&](const char *c) { return Table.field(QString::fromLatin1(c)); };
    Rec.Name = f("DQM01").trimmed();
    Rec.Sex = f("DQM03").trimmed();
    Rec.WorkTel = f("DQM27");
    Rec.HomeTel = f("DQM34");
    Rec.Mobile = f("DQM12");
    Rec.Category = f("DQM04").trimmed();
    Rec.WorkZip = f("DQM21");
    Rec.WorkAddr1 = f("DQM22");
    Rec.WorkAddr2 = f("DQM23");
    Rec.Company = f("DQM24");
    Rec.Department = f("DQM25").trimmed();
    Rec.Title = f("DQM26").trimmed();
    Rec.HomeZip = f("DQM31");
    Rec.HomeAddr1 = f("DQM32");
    Rec.HomeAddr2 = f("DQM33");
    Rec.AddressChoice = f("DQM39");
    Rec.SmsFlag = f("DQM49");
}

// On false only RecNo is certain to be set, to 0 unless a person was chosen but could not be read;
// the texts keep what the caller had in them.
bool PriQuickSeek(int FilterOn, const QString &Filter, const QString &, const QString &, int &RecNo, QString &Code,
                  QString &Name, QString &Info, QString &Phone, QString &Fax, QString &Mobile, QString &ZipCode,
                  QString &Addr1, QString &Addr2)
{
    Q_UNUSED(FilterOn)
    Q_UNUSED(Filter)
    RecNo = 0;
    const PriMainServices::QuickSeek seek = PriMainServices::quickSeek();
    int chosen = 0;
    // The window hands back a record number, and these start at 1, so 0 or less means that nobody
    // was chosen.
    if (!seek || !seek(nullptr, chosen) || chosen <= 0)
        return false;
    dq::xbase::Dataset dqm;
    if (!OpenTableDQM(xDataFolder(), dqm, false, false) || !dqm.go(uint32_t(chosen)))
        return false;
    auto f = [&](const char *c) { return dqm.field(QString::fromLatin1(c)); };
    RecNo = chosen;
    Code = f("DQM05");
    Name = f("DQM01");
    Info = f("DQM02");
    Mobile = f("DQM12");
    // Here only "2" selects the home columns: a person with "3" or a blank choice gets the work
    // telephone and address. QueueCustomerSync, ReadGuestAddress and FindCustomerBySyncId decide
    // the other way round, taking work only for "1".
    const bool home = f("DQM39") == QLatin1String("2");
    Phone = home ? f("DQM34") : f("DQM27");
    Fax = home ? f("DQM35") : f("DQM28");
    ZipCode = home ? f("DQM31") : f("DQM21");
    Addr1 = home ? f("DQM32") : f("DQM22");
    Addr2 = home ? f("DQM33") : f("DQM23");
    return true;
}

void ReadGuestAddress(const QString &Code, aGuestData &Addr, const QString &DataFolder)
{
    // Emptied first, so an unknown number gives an empty address rather than the previous guest's.
    Addr = aGuestData();
    dq::xbase::Dataset dqm;
    if (!OpenTableDQM(DataFolder.isEmpty() ? xDataFolder() : DataFolder, dqm, false, false)
        || !dqm.setOrder(QStringLiteral("DQM05")) || !dqm.seek(Code))
        return;
    const bool work = dqm.field(QStringLiteral("DQM39")).trimmed() == QLatin1String("1");
    Addr.Addr1 = dqm.field(work ? QStringLiteral("DQM22") : QStringLiteral("DQM32")).trimmed();
    Addr.Addr2 = dqm.field(work ? QStringLiteral("DQM23") : QStringLiteral("DQM33")).trimmed();
}

// The outputs are written only when a person is found. The telephone comes without blanks, the
// other columns as stored.
bool FindCustomerBySyncId(const QString &SyncId, QString &Code, QString &Name, QString &Info, QString &Phone,
                          QString &Mobile, const QString &DataFolder)
{
    if (SyncId.trimmed().isEmpty())
        return false; // a blank id would find the first person without one
    dq::xbase::Dataset dqm;
    if (!OpenTableDQM(DataFolder.isEmpty() ? xDataFolder() : DataFolder, dqm, false, false)
        || !dqm.setOrder(QStringLiteral("DQM00")) || !dqm.seekExact(SyncId.trimmed())) // a whole id, never a prefix
        return false;
    auto f = [&](const char *c) { return dqm.field(QString::fromLatin1(c)); };
    Code = f("DQM05");
    Name = f("DQM01");
    Info = f("DQM02");
    Mobile = f("DQM12");
    Phone = (f("DQM39").trimmed() == QLatin1String("1") ? f("DQM27") : f("DQM34")).remove(QLatin1Char(' '));
    return true;
}

bool InsertMemoLine(const QString &Code, const QString &Prefix1, const QString &Prefix2, const QString &Memo,
                    QString &MemoFile, const QString &DataFolder)
{
    const QString code = Code.trimmed();
    static const QString kPathCharacters = QStringLiteral("/\\:*?\"<>|");
    // The number becomes part of a file name. One with a path character, or "." or "..", could
    // name a place other than the person's memo file, so it is refused before a path is built.
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String("..")
        || std::any_of(code.cbegin(), code.cend(), [](QChar c) { return kPathCharacters.contains(c); }))
        return false;
    const QString folder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    MemoFile = PersonTable::memoPath(folder, code);
    // Prefixes "A" and "B" with the memo " c " give "AB c"; without prefixes the line is just "c".
    QString line = Prefix1 + Prefix2;
    if (!line.isEmpty())
        line += QLatin1Char(' ');
    line += Memo.trimmed();
    // Held from the look at the file until it is written: no other writer's line comes between.
    dq::MemoFileHold hold(MemoFile);
    if (!hold.take(nullptr))
        return false;
    QStringList lines;
    xLoadLines(lines, MemoFile);
    // The new line goes on top. A blank first line is used up instead of being pushed down, so no
    // gap remains between the new entry and the older ones.
    if (lines.isEmpty())
        lines << line;
    else if (lines.first().trimmed().isEmpty())
        lines[0] = line;
    else
        lines.prepend(line);
    // The first memo in a folder may come before its directory exists; mkpath does nothing when it
    // is already there.
    QDir().mkpath(QFileInfo(MemoFile).absolutePath());
    return xMemoSaveText(lines.join(QStringLiteral("\r\n")), MemoFile);
}
