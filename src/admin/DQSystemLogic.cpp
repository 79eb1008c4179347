/*
 * Checks and repairs the tables of a data folder, or empties them all, and builds the texts shown
 * around both jobs. A check first finishes interrupted restores and renumberings, then takes each
 * table exclusively, drops its index, packs it and lets its own opener build the tags again.
 * Delete-all empties the main tables, removes the files of three period folders and records the
 * clearing last. Both runs clear and fill the shared error list, return true when it stays empty,
 * and report progress through optional callbacks. In a check the list also steers the work: once
 * it holds an entry, later tables are no longer packed.
 */
#include "DQSystemLogic.h"

#include "customers/CutRenumbering.h"
#include "ShareMount.h"

#include "Dataset.h"
#include "UserTableSettings.h"
#include "IniFile.h"
#include "RestoreJournal.h"
#include "WinPath.h"
#include "uDQEvent.h"
#include "uTableSchema.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

using dq::xbase::Dataset;
using dq::xbase::Status;

namespace {

// Prefix of the check's error lines; the progress labels in runCheck carry their own text.
const QString kDelete = QStringLiteral("인덱스검사 : ");

// "DQM.DBF" gives "DQM.NSX". The extension is matched in either case, and a name without it just
// gets .NSX added.
QString indexNameOf(const QString &fileName)
{
    QString base = fileName;
    if (base.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".NSX");
}

QString baseNameOf(const QString &fileName)
{
    QString base = fileName;
    if (base.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive))
        base.chop(4);
    return base;
}

// Tables delete-all leaves as they are.
bool keptByDeleteAll(const QString &name)
{
    // Compared in upper case because the names come from a directory listing and keep the case
    // they have on disk.
    static const QStringList kept = {QStringLiteral("POSTCODE.DBF"), QStringLiteral("DQCMSBK.DBF"),
                                     QStringLiteral("DQWITH.DBF")};
    return kept.contains(name.toUpper());
}

// The trimmed names of the non-empty files matching folder/pattern, sorted; folder is found
// without regard to case.
QStringList listFiles(const QString &dataFolder, const QString &subFolder, const QString &pattern)
{
    // A missing subfolder gives an empty list, not an error, so a data folder without COIN or TIME
    // passes through both runs.
    const QString folder = subFolder.isEmpty() ? dataFolder : dq::findExisting(dataFolder, subFolder);
    QStringList names;
    if (folder.isEmpty())
        return names;
    aDirectory list;
    xDirList(folder + QLatin1Char('/') + pattern, list);
    for (const aDirectoryItem &item : list)
        if (item.Kind == QLatin1String("F"))
            names << item.Name.trimmed();
    // Sorted so that the order of work and of error lines does not depend on the order the file
    // system lists names in.
    std::sort(names.begin(), names.end());
    return names;
}

// Removes folder/name when it exists (found without regard to case). False when a file
// that exists could not be removed.
bool removeIfExists(const QString &folder, const QString &name)
{
    const QString path = dq::findExisting(folder, name);
    if (path.isEmpty())
        return true;
    return QFile::remove(path);
}

// Tells a damaged index from a damaged table: both report Corruption, and the file named in the
// status decides. Just the file names are compared, so differences in folder spelling or case do
// not matter. openAlone deletes the index on this answer, so a looser test could throw away an
// index for some other failure.
bool isIndexDamage(const Dataset &table)
{
    const Status &st = table.lastError();
    if (st.code() != Status::Code::Corruption)
        return false;
    return QFileInfo(st.file()).fileName().compare(QFileInfo(table.indexPath()).fileName(), Qt::CaseInsensitive) == 0;
}

// One subfolder of period tables. The pattern picks the files to visit, test tells whether a name
// has the form the opener can find again, and open rebuilds the index from the period held in the
// name.
struct PeriodFolder {
    const char *folder;    // below the data folder
    const char *label;     // label and error text
    const char *pattern;
    std::function<bool(const QString &name)> test;
    // Builds the tags of the packed file; empty: pack only.
    std::function<bool(const QString &data, Dataset &t, const QString &name)> open;
};

const QList<PeriodFolder> &periodFolders()
{
    using dq::PeriodKind;
    // The lengths follow from the name forms: "DB202403.DBF" has 12 characters and mid(2, 6) gives
    // "202403"; a BILL name has one letter, six digits and the extension, 11 in all; DocPay and
    // DocMem have eight digits after one letter, 13 in all. MONTH and DATA have no opener, so
    // their files are packed and get no tags here. The list is static because runCheck keeps
    // pointers into it.
    static const QList<PeriodFolder> folders = {
        {"COIN", "/COIN/", "*.DBF",
         [](const QString &n) { return n.size() == 12 && !dq::periodOfFileName(PeriodKind::CoinMonth, n).isEmpty(); },
         [](const QString &d, Dataset &t, const QString &n) { return OpenTableCoinMonth(d, t, false, false, n.mid(2, 6)); }},
        {"TIME", "/TIME/", "*.DBF",
         [](const QString &n) { return n.size() == 10 && !dq::periodOfFileName(PeriodKind::TimeYear, n).isEmpty(); },
         [](const QString &d, Dataset &t, const QString &n) {
             // "DQ2024.DBF" has 10 characters, and mid(2, 4) gives the year 2024 as a number.
             return OpenTableTimeYear(d, t, false, false, n.mid(2, 4).toInt());
         }},
        {"MONTH", "/MONTH/", "*.DBF", [](const QString &n) { return n.size() < 13; }, nullptr},
        {"DATA", "/DATA/", "*.DBF", [](const QString &n) { return n.size() < 13; }, nullptr},
        {"BILL", "/BILL/", "m*.DBF",
         [](const QString &n) { return n.size() == 11 && !dq::periodOfFileName(PeriodKind::BillMonth, n).isEmpty(); },
         [](const QString &d, Dataset &t, const QString &n) { return OpenTableBillMonth(d, t, false, false, n.mid(1, 6)); }},
        {"DocPay", "/DocPay/", "*.DBF",
         [](const QString &n) { return n.size() == 13 && !dq::periodOfFileName(PeriodKind::DocPay, n).isEmpty(); },
         [](const QString &d, Dataset &t, const QString &n) { return OpenTableDocPay(d, t, false, false, n.mid(1, 8)); }},
        {"DocMem", "/DocMem/", "*.DBF",
         [](const QString &n) { return n.size() == 13 && !dq::periodOfFileName(PeriodKind::DocMem, n).isEmpty(); },
         [](const QString &d, Dataset &t, const QString &n) { return OpenTableDocMem(d, t, false, false, n.mid(1, 8)); }},
        {"DocAut", "/DocAut/", "a*.DBF",
         [](const QString &n) { return !dq::periodOfFileName(PeriodKind::DocAut, n).isEmpty(); },
         [](const QString &d, Dataset &t, const QString &n) {
             // No length is tested for this folder, so the period comes from periodOfFileName and
             // not from fixed positions in the name.
             return OpenTableDocAut(d, t, false, false, dq::periodOfFileName(PeriodKind::DocAut, n));
         }},
    };
    return folders;
}

QString settingsPath() { return xProgramLogPath(QStringLiteral("DQSYSTEM.INI")); }

} // namespace

// ---- The table list ----------------------------------------------------------------------------

QString DQSystemLogic::TableEntry::fileName() const
{
    // The display name may carry a "/SMT" mark that is no part of the file name: "DQM.DBF/SMT"
    // gives "DQM.DBF", and indexName() then gives "DQM.NSX". Code that touches the disk must use
    // these two, not displayName.
    QString name = displayName;
    if (name.endsWith(QLatin1String("/SMT"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString DQSystemLogic::TableEntry::indexName() const { return indexNameOf(fileName()); }

const QList<DQSystemLogic::TableEntry> &DQSystemLogic::tableList()
{
    // Pairs each main table with the opener that knows its tags. The check and reopenTables both
    // walk this list in this order. A table left out of it is still emptied by runDeleteAll, which
    // goes by the files in the folder.
    static const QList<TableEntry> list = {
        {QStringLiteral("YQDOC.DBF/SMT"), OpenTableYQDOC},
        {QStringLiteral("YQDOCLST.DBF"), OpenTableYQDOCLST},
        {QStringLiteral("DQBACK.DBF"), OpenTableDQBACK},
        {QStringLiteral("DQBANK.DBF/SMT"), OpenTableDQBANK},
        {QStringLiteral("DQCARD.DBF/SMT"), OpenTableDQCARD},
        {QStringLiteral("DQC.DBF/SMT"), OpenTableDQC},
        {QStringLiteral("DQCCM.DBF/SMT"), OpenTableDQCCM},
        {QStringLiteral("DQCID.DBF"), OpenTableDQCID},
        {QStringLiteral("DQCIDT.DBF/SMT"), OpenTableDQCIDT},
        {QStringLiteral("DQCMEM.DBF"), OpenTableDQCMEM},
        {QStringLiteral("DQCMS.DBF"), OpenTableDQCMS},
        {QStringLiteral("DQCMSH.DBF"), OpenTableDQCMSH},
        {QStringLiteral("DQCMSB.DBF"), OpenTableDQCMSB},
        {QStringLiteral("DQCMSP.DBF"), OpenTableDQCMSP},
        {QStringLiteral("DQCMSD.DBF"), OpenTableDQCMSD},
        {QStringLiteral("DQCMSBK.DBF"), OpenTableDQCMSBK},
        {QStringLiteral("DQCOM.DBF"), OpenTableDQCOM},
        {QStringLiteral("DQCOMT.DBF"), OpenTableNamedShared},
        {QStringLiteral("DQD.DBF"), OpenTableDQD},
        {QStringLiteral("DQDOC.DBF"), OpenTableDQDOC},
        {QStringLiteral("DQECASH.DBF"), OpenTableDQECASH},
        {QStringLiteral("DQEVENT.DBF"), xEventOpen},
        {QStringLiteral("DQFAM.DBF"), OpenTableDQFAM},
        {QStringLiteral("DQFRONT.DBF/SMT"), OpenTableDQFRONT},
        {QStringLiteral("DQG.DBF"), OpenTableDQG},
        {QStringLiteral("DQGJ.DBF/SMT"), OpenTableDQGJ},
        {QStringLiteral("DQGJS.DBF"), OpenTableDQGJS},
        {QStringLiteral("DQL.DBF"), OpenTableDQL},
        {QStringLiteral("DQLENT.DBF/SMT"), OpenTableDQLENT},
        {QStringLiteral("DQLST.DBF/SMT"), OpenTableDQLST},
        {QStringLiteral("DQM.DBF/SMT"), OpenTableDQM},
        {QStringLiteral("DQMAIL.DBF/SMT"), OpenTableDQMAIL},
        {QStringLiteral("DQMODEL.DBF"), OpenTableDQMODEL},
        {QStringLiteral("DQMS.DBF"), OpenTableDQMS},
        {QStringLiteral("DQREL.DBF"), OpenTableDQREL},
        {QStringLiteral("DQRASA.DBF"), OpenTableDQRASA},
        {QStringLiteral("DQSMS.DBF/SMT"), OpenTableDQSMS},
        {QStringLiteral("DQSONG.DBF"), OpenTableDQSONG},
        {QStringLiteral("DQTAX.DBF"), OpenTableDQTAX},
        {QStringLiteral("DQTAXB.DBF"), OpenTableDQTAXB},
        {QStringLiteral("DQWITH.DBF"), OpenTableNamed},
        {QStringLiteral("DQTRANS.DBF"), OpenTableDQTRANS},
        {QStringLiteral("DQSYNC.DBF"), OpenTableDQSYNC},
    };
    return list;
}

DQSystemLogic::DQSystemLogic(QString dataFolder)
    : folder_(std::move(dataFolder))
{
}

// Entries past kMaxErrors are dropped. The list still stays non-empty, so the isEmpty() tests that
// decide success and packing are not affected, though a message built from it may not name every
// file.
void DQSystemLogic::addError(const QString &text)
{
    if (errors_.size() < kMaxErrors)
        errors_ << text;
}

void DQSystemLogic::step(const QString &label)
{
    if (OnStep)
        OnStep(label);
}

// ---- Check ---------------------------------------------------------------------------------------

bool DQSystemLogic::openAlone(Dataset &table, const QString &folder, const QString &fileName)
{
    // Opening exclusively is how this class finds out whether someone else holds a table. After a
    // failure the Dataset is still set to exclusive, so a caller that goes on using it must reset
    // that, as packExclusive and checkTable do.
    table.close();
    table.setFolder(folder);
    table.setTableName(fileName);
    table.setExclusive(true);
    if (table.open())
        return true;
    // A damaged index fails the open after the table itself was taken: no one else has it.
    if (isIndexDamage(table) && QFile::remove(table.indexPath()))
        return table.open();
    return false;
}

bool DQSystemLogic::packExclusive(Dataset &table, const QString &folder, const QString &fileName)
{
    if (!openAlone(table, folder, fileName)) {
        table.setExclusive(false);
        return false;
    }
    const bool packed = table.pack();
    // Closed even when packing failed, so that the exclusive hold ends; both results then count.
    const bool closed = table.close();
    table.setExclusive(false);
    return packed && closed;
}

// Runs the steps for one table in a fixed order: take it alone, delete the index, pack, close,
// then reopen through the opener, which builds the tags. Each failure ends the work on this table
// and leaves the reason in errors_, where it also changes how the following tables are treated.
void DQSystemLogic::checkTable(const QString &folder, const QString &fileName,
                               const std::function<bool(Dataset &)> &opener, const QString &errorText)
{
    Dataset table;
    if (!openAlone(table, folder, fileName)) {
        // Held by another window, PC or program (or unreadable): its index stays as it is.
        table.setExclusive(false);
        // A table that cannot be taken is noted just when it is the first problem, so one other
        // user holding many tables does not fill the list.
        if (errors_.isEmpty())
            addError(errorText);
        return;
    }
    // The index goes before the pack, because packing renumbers the records and the old index
    // entries would point to the wrong ones. When it cannot be deleted, the table is left
    // unpacked.
    if (table.indexExists() && !table.deleteIndex()) {
        table.close();
        addError(errorText);
        return;
    }
    if (!errors_.isEmpty()) {
        // After the first error nothing more is packed; the tags come back at the next open.
        table.close();
        return;
    }
    const bool packed = table.pack();
    // close() stands first in the condition so that it runs even when the pack failed.
    if (!table.close() || !packed) {
        addError(errorText);
        return;
    }
    // The exclusive mode is dropped before the opener takes over the same Dataset.
    table.setExclusive(false);
    if (!opener)
        return;
    // The result is kept so that the table can be closed before a failure is noted.
    const bool opened = opener(table);
    table.close();
    if (!opened)
        addError(errorText);
}

// Goes through the main tables first and the period files second, and looks for duplicate customer
// numbers at the end. The period files are listed before the first step because OnStart needs the
// total.
bool DQSystemLogic::runCheck()
{
    errors_.clear();
    // Before any table is packed: a restore cut short leaves tables half old and half new,
    // and a renumbering cut short names its row by record number.
    renumberings_ = finishCutRestores(folder_);
    renumberings_ += finishUnfinishedWork(folder_);
    const QList<TableEntry> &tables = tableList();

    struct Listed {
        const PeriodFolder *folder;
        QString name;
    };
    QList<Listed> periodFiles;
    for (const PeriodFolder &pf : periodFolders())
        for (const QString &name : listFiles(folder_, QString::fromLatin1(pf.folder), QString::fromLatin1(pf.pattern)))
            periodFiles.append({&pf, name});

    if (OnStart)
        OnStart(int(tables.size() + periodFiles.size()), 1);

    for (const TableEntry &entry : tables) {
        step(QStringLiteral("인덱스검사: ") + entry.displayName);
        const QString file = entry.fileName();
        // A listed table that is absent counts as an error, so the tables after it lose their
        // index but are not packed. An index without its table is useless and is removed.
        if (dq::findExisting(folder_, file).isEmpty()) {
            removeIfExists(folder_, entry.indexName());
            addError(kDelete + file + QStringLiteral(" (not exists)"));
            continue;
        }
        const TOpenTableProc open = entry.opener;
        const QString data = folder_;
        checkTable(folder_, file,
                   [&](Dataset &t) {
                       t.setFolder(data);
                       t.setTableName(file);
                       return open(data, t, false, false);
                   },
                   kDelete + file);
    }

    for (const Listed &listed : periodFiles) {
        const PeriodFolder &pf = *listed.folder;
        const QString label = QString::fromLatin1(pf.label) + listed.name;
        step(QStringLiteral("인덱스검사: ") + label);
        const QString sub = dq::findExisting(folder_, QString::fromLatin1(pf.folder));
        // The names were collected before the main tables were worked through, so a file may have
        // gone since; it is looked up again and treated like a missing main table.
        if (sub.isEmpty() || dq::findExisting(sub, listed.name).isEmpty()) {
            if (!sub.isEmpty())
                removeIfExists(sub, indexNameOf(listed.name));
            addError(kDelete + label + QStringLiteral(" (not exists)"));
            continue;
        }
        if (!pf.test(listed.name)) {
            // A name the folder's opener would not find: its index goes, the file stays.
            Dataset t;
            if (openAlone(t, sub, listed.name)) {
                if (t.indexExists())
                    t.deleteIndex();
                t.close();
            }
            continue;
        }
        // Stays empty for folders without an opener, which makes checkTable stop after the pack.
        std::function<bool(Dataset &)> opener;
        if (pf.open) {
            const QString data = folder_;
            const QString name = listed.name;
            // Name and folder are captured by value. pf is captured by reference, which holds
            // because it lives in the static list of periodFolders.
            opener = [&pf, data, name](Dataset &t) { return pf.open(data, t, name); };
        }
        checkTable(sub, listed.name, opener, kDelete + label);
    }

    // Runs even after errors, and what it finds does not change the return value.
    duplicates_ = duplicateNumbers(folder_);
    if (OnFinish)
        OnFinish();
    return errors_.isEmpty();
}

// Groups the customer records by number and gives one line for each number held more than once.
// The personal and the company table are examined separately, so a number that occurs once in each
// is not reported.
QStringList DQSystemLogic::duplicateNumbers(const QString &dataFolder)
{
    QStringList lines;
    const struct {
        const char *file;
        QString kind;
    } tables[] = {{"DQM.DBF", QStringLiteral("개인")}, {"DQC.DBF", QStringLiteral("업체")}};
    for (const auto &tb : tables) {
        const QString file = QString::fromLatin1(tb.file);
        if (dq::findExisting(dataFolder, file).isEmpty())
            continue;
        Dataset t;
        t.setFolder(dataFolder);
        t.setTableName(file);
        // Deleted records are skipped, so a number whose former holder was deleted is not taken
        // for a duplicate.
        t.setShowDeleted(false);
        if (!t.open())
            continue;
        const int code = t.fieldIndex(QStringLiteral("DQM05"));
        const int name = t.fieldIndex(QStringLiteral("DQM01"));
        // Without the number column there is nothing to group by. A missing name column is
        // tolerated and leaves the name blank.
        if (code < 0)
            continue;
        std::map<QString, QStringList> holders;
        for (bool more = t.first(); more && !t.eof(); more = t.next()) {
            const QString number = t.field(code).trimmed();
            // Each holder is shown as its name with the record number in brackets, which tells
            // apart two records of the same name.
            if (!number.isEmpty())
                holders[number] << QStringLiteral("%1(%2)").arg(name >= 0 ? t.field(name).trimmed() : QString()).arg(t.recNo());
        }
        std::vector<std::pair<QString, QStringList>> twice;
        for (auto &[number, rows] : holders)
            if (rows.size() > 1)
                twice.emplace_back(number, rows);
        // Numbers in numeric order where they are numbers, as the ledger shows them.
        std::sort(twice.begin(), twice.end(), [](const auto &a, const auto &b) {
            return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
        });
        // A number held by records 3 and 17 gives a line of the form: kind 100 : name(3),
        // name(17).
        for (const auto &[number, rows] : twice)
            lines << tb.kind + QLatin1Char(' ') + number + QStringLiteral(" : ") + rows.join(QStringLiteral(", "));
    }
    return lines;
}

QString DQSystemLogic::duplicateNumbersText(const QStringList &lines)
{
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("같은 고객번호를 가진 자료가 있습니다.\r고객관리대장에서 번호를 변경하십시오.\r"
                          "---------------------------------------------------------------\r")
           + lines.join(QStringLiteral("\r"));
}

// ---- Delete-all ----------------------------------------------------------------------------------

bool DQSystemLogic::emptyTable(const QString &fileName)
{
    Dataset table;
    // The user table is enciphered: without its password it does not open at all.
    if (const dq::TableSchema *schema = dq::findTableSchema(fileName.toUpper()); schema && schema->encrypted)
        table.setPassword(UserTableSettings::tablePassword(folder_));
    if (!openAlone(table, folder_, fileName)) {
        table.setExclusive(false);
        return false;
    }
    // The steps are chained so that the table is not emptied when its index could not be deleted.
    // close() stands before ok on its line so that it runs after a failure too.
    bool ok = !table.indexExists() || table.deleteIndex();
    ok = ok && table.zap();
    ok = table.close() && ok;
    return ok;
}

// Removes a period table together with the .SMT and .NSX files of the same base name. A missing
// folder means there is nothing to do.
void DQSystemLogic::deleteTableFiles(const QString &subFolder, const QString &fileName)
{
    const QString folder = dq::findExisting(folder_, subFolder);
    if (folder.isEmpty())
        return;
    // Another PC may still have the table open; it is not pulled from under it.
    {
        // Opened just to prove that no one else holds the table. It must be closed again before
        // the removal, since Windows does not normally let an open file be deleted.
        Dataset t;
        if (!openAlone(t, folder, fileName)) {
            addError(subFolder + QLatin1Char('/') + fileName);
            return;
        }
        t.close();
    }
    const QString base = baseNameOf(fileName);
    // A companion file that does not exist counts as removed. One that cannot be removed is noted
    // by its own name, and the others are still tried.
    for (const QString &name : {fileName, base + QStringLiteral(".SMT"), base + QStringLiteral(".NSX")})
        if (!removeIfExists(folder, name))
            addError(subFolder + QLatin1Char('/') + name);
}

bool DQSystemLogic::writeAuditRow()
{
    Dataset events;
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    if (!xEventOpen(folder_, events, true, false))
        return false;
    const bool added = xEventAdd(QStringLiteral("ALL"), QStringLiteral("정리"), QStringLiteral("ALLCLEAR"), QString(), events);
    // close() stands first so that the table is closed even when the row could not be added.
    return events.close() && added;
}

QString DQSystemLogic::deleteAllQuestionText() const
{
    const QStringList tables = listFiles(folder_, QString(), QStringLiteral("*.DBF"));
    // The kept tables are left out of the number shown: 45 tables including all three kept ones
    // give 42.
    const auto emptied = std::count_if(tables.cbegin(), tables.cend(), [](const QString &n) { return !keptByDeleteAll(n); });
    const qsizetype periods = listFiles(folder_, QStringLiteral("COIN"), QStringLiteral("DB*.DBF")).size()
                              + listFiles(folder_, QStringLiteral("TIME"), QStringLiteral("DQ*.DBF")).size()
                              + listFiles(folder_, QStringLiteral("DATA"), QStringLiteral("*.DBF")).size();
    return QStringLiteral("%1 폴더의 모든 자료를 삭제합니다.\r\r"
                          "고객, 상담, 거래, 세금계산서, 견적서, 문자메시지, 작업이력 등\r"
                          "자료파일 %2개를 비우고, 가계부와 일정 등 기간자료 파일 %3개를 지웁니다.\r"
                          "우편번호와 코드값 자료는 남겨둡니다.\r\r"
                          "지운 자료는 백업해 둔 것이 없으면 되돌릴 수 없습니다.\r\r"
                          "확실히 모든 자료를 삭제하겠습니까 ?")
        .arg(folder_)
        .arg(emptied)
        .arg(periods);
}

QString DQSystemLogic::deleteAllBackupText()
{
    return QStringLiteral("삭제하기 전에 지금의 자료를 백업(압축보관)하시겠습니까 ?\r\r"
                          "[예]를 누르면 백업 창이 열리고, 백업을 마친 뒤에 삭제합니다.");
}

QString DQSystemLogic::deleteAllNoBackupText()
{
    // The text says that nothing was deleted, so it fits just before runDeleteAll has been
    // started.
    return QStringLiteral("백업을 마치지 못해서 모든자료삭제를 중단합니다.\r\r자료는 하나도 삭제되지 않았습니다.");
}

bool DQSystemLogic::runDeleteAll()
{
    errors_.clear();
    // All four lists are read before anything is touched, which gives OnStart its total. Each
    // listed name makes one step, including those then skipped, so the progress still reaches that
    // total.
    const QStringList tables = listFiles(folder_, QString(), QStringLiteral("*.DBF"));
    const QStringList coin = listFiles(folder_, QStringLiteral("COIN"), QStringLiteral("DB*.DBF"));
    const QStringList time = listFiles(folder_, QStringLiteral("TIME"), QStringLiteral("DQ*.DBF"));
    const QStringList data = listFiles(folder_, QStringLiteral("DATA"), QStringLiteral("*.DBF"));
    if (OnStart)
        OnStart(int(tables.size() + coin.size() + time.size() + data.size()), 0);

    for (const QString &name : tables) {
        step(name);
        if (keptByDeleteAll(name))
            continue;
        // Main tables are emptied but stay in place with their structure, while the period tables
        // below are removed as files. A failure is noted and the run goes on with the next table.
        if (!emptyTable(name))
            addError(name);
    }
    for (const QString &name : coin) {
        step(name);
        if (name.size() == 12)
            deleteTableFiles(QStringLiteral("COIN"), name);
    }
    for (const QString &name : time) {
        step(name);
        // The pattern DQ*.DBF also lets other names through. Length 10 with four digits in the
        // middle limits the deletion to year files: "DQ2024.DBF" goes, "DQABCD.DBF" stays.
        if (name.size() == 10 && xIsDigits(name.mid(2, 4)))
            deleteTableFiles(QStringLiteral("TIME"), name);
    }
    for (const QString &name : data) {
        step(name);
        // With the extension taking four characters, just names with more than six before it are
        // deleted; "ABC.DBF" would stay.
        if (name.size() > 10)
            deleteTableFiles(QStringLiteral("DATA"), name);
    }
    if (OnFinish)
        OnFinish();

    // Written after the audit table was emptied, so the clearing itself stays on record.
    if (!writeAuditRow())
        addError(QStringLiteral("DQEVENT.DBF"));
    return errors_.isEmpty();
}

// ---- Index files, folders, settings -----------------------------------------------------------

bool DQSystemLogic::deleteIndexFiles(const QString &dataFolder)
{
    bool ok = true;
    for (const QString &sub : {QString(), QStringLiteral("COIN"), QStringLiteral("TIME"), QStringLiteral("DATA")}) {
        // An empty sub stands for the data folder itself. Subfolders that do not exist are passed
        // over.
        const QString folder = sub.isEmpty() ? dataFolder : dq::findExisting(dataFolder, sub);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        QDir dir(folder);
        dir.setNameFilters({QStringLiteral("*.NSX")});
        // Hidden files are included, as entryList() would otherwise leave them out without notice.
        dir.setFilter(QDir::Files | QDir::Hidden);
        for (const QString &name : dir.entryList())
            if (!QFile::remove(dir.filePath(name)))
                ok = false;
    }
    return ok;
}

QStringList DQSystemLogic::reopenTables(const QString &dataFolder)
{
    QStringList failed;
    for (const TableEntry &entry : tableList()) {
        // An absent table is passed over, so the returned names are those of tables that exist but
        // did not open.
        if (dq::findExisting(dataFolder, entry.fileName()).isEmpty())
            continue;
        Dataset t;
        if (!entry.opener(dataFolder, t, false, false))
            failed << entry.fileName();
        t.close();
    }
    return failed;
}

bool DQSystemLogic::isNetworkPath(const QString &folder)
{
    // Goes by the spelling alone: "//server/data" is a network path, while a share reached through
    // a drive letter or a local mount point gives false.
    const QString f = folder.trimmed();
    return f.startsWith(QLatin1String("\\\\")) || f.startsWith(QLatin1String("//"));
}

bool DQSystemLogic::isServer()
{
    TServerInformation info;
    xReadServerInformation(info);
    return info.IsServer;
}

// A missing or blank entry gives kDefaultUnlockCode, so storing an empty code through
// writeUnlockCode brings the default back.
QString DQSystemLogic::unlockCode()
{
    const QString value = dq::IniFile(settingsPath())
                              .readString(QStringLiteral("SYSTEM"), QStringLiteral("UnlockCode"), QString())
                              .trimmed();
    return value.isEmpty() ? kDefaultUnlockCode : value;
}

bool DQSystemLogic::writeUnlockCode(const QString &code)
{
    dq::IniFile ini(settingsPath());
    return ini.writeString(QStringLiteral("SYSTEM"), QStringLiteral("UnlockCode"), code.trimmed());
}

QString DQSystemLogic::webAddress()
{
    QString value = dq::IniFile(settingsPath())
                        .readString(QStringLiteral("SYSTEM"), QStringLiteral("WebAddress"), QString())
                        .trimmed();
    // Falls back to the support site the server settings store in DQUSER.INI. That may be blank
    // too, so callers must be ready for an empty result, as repairCentreLine is.
    if (value.isEmpty())
        value = dq::IniFile(dq::winJoin(dq::programFolder(), QStringLiteral("LOG\\DQUSER.INI")))
                    .readString(QStringLiteral("SERVER"), QStringLiteral("HelpSite"), QString())
                    .trimmed();
    return value;
}

namespace {
// Ends in a blank line because the folder name is appended directly to it.
const QString kServerOnlyHead =
    QStringLiteral("이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r관리프로그램을 완전히 종료하고 서버 "
                   "컴퓨터위치에서 시스템점검을\r다시 시도하십시오\r\r");
}

QString DQSystemLogic::shareLockWarningText(const QString &folder) { return dq::shareLockWarning(folder); }

QString DQSystemLogic::repairCentreLine()
{
    const QString site = webAddress();
    // Without an address the line would read "홈페이지()": send the user to the support desk
    // and say where the address is set.
    if (site.isEmpty())
        return QStringLiteral("고객지원실로 보내주십시오 (홈페이지 주소는 { 환경정보 - 서버지정 - 1.기본설정 }에서 정합니다)");
    return QStringLiteral("홈페이지(") + site + QStringLiteral(") 수리센터에 올려주세요");
}

QString DQSystemLogic::checkServerOnlyText(const QString &folder) { return kServerOnlyHead + folder; }
QString DQSystemLogic::deleteAllServerOnlyText(const QString &folder) { return kServerOnlyHead + folder; }

QString DQSystemLogic::checkDoneText(const QString &folder)
{
    return QStringLiteral("시스템점검을 완료하였습니다.\r\r만약, 문제가 계속 발생한다면 더 이상 다른 작업을 하지 마시고\r현재 "
                          "자료가 들어 있는 ")
           + folder + QStringLiteral(" 폴더를 압축하여") + QStringLiteral("\r") + repairCentreLine();
}

QString DQSystemLogic::checkStoppedText(const QString &folder, const QStringList &errors)
{
    // Built first but placed last, so the advice comes before a list of files that may be long.
    QString list = QStringLiteral("다음과 같은 파일들에서 문제가 발견되었습니다.\r"
                                  "---------------------------------------------------------------\r");
    for (const QString &e : errors)
        list += e + QStringLiteral("\r");
    return QStringLiteral("시스템점검을 중지하였습니다.\r\r원인은 시스템점검 외의 모든 창이 닫혀 있지 않거나 네트웍상에 다른 "
                          "사용자가\r프로그램을 사용중이기 때문입니다.\r\r다음과 같은 방법으로 문제를 해결하십시오.\r\r  1. "
                          "프로그램을 완전히 종료하고 나서 다시 실행하십시오.\r      다른 메뉴에는 들어가지 말고 시스템점검을 "
                          "다시 시도하십시오.\r  2. 그래도 이 메시지가 보이면 컴퓨터를 껐다 키고\r      시스템점검을 다시 "
                          "시도하십시오.\r  3. 그래도 이 메시지가 보이면\r      현재 자료가 들어 있는 ")
           + folder + QStringLiteral(" 폴더를 압축하여") + QStringLiteral("\r") + QStringLiteral("      ")
           + repairCentreLine() + QStringLiteral("\r\r\r") + list;
}

QString DQSystemLogic::deleteAllDoneText()
{
    return QStringLiteral("모든 자료를 삭제하였습니다.\r\r경우에 따라 제품정보는 삭제되지 않을수도 있습니다.\r");
}

QString DQSystemLogic::deleteAllStoppedText(const QStringList &errors)
{
    // Unlike checkStoppedText, this gives no steps to follow, just the files noted in errors, one
    // to a line.
    QString text = QStringLiteral("모든자료삭제를 중지하였습니다.\r\r화일의 삭제중에 문제가 발생하였습니다.\r\r\r\r")
                   + QStringLiteral("다음과 같은 파일들을 찾지못하거나 다른사용자가 사용중입니다.\r"
                                    "------------------------------------------------------------\r");
    for (const QString &e : errors)
        text += e + QStringLiteral("\r");
    return text;
}
