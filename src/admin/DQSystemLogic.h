#pragma once
// The rules of the system check and of delete-all, without a window (TFormDQSystem wires
// them to its controls).
//
// Check: every table of the fixed list and every per-period table is packed with the table
// held alone and its index built anew through its opener. A table that another window, PC
// or program holds open cannot be had alone: its name enters the error list and from then
// on nothing more is packed or re-indexed. Index files are deleted only while the table is
// free, so a user still working on a table keeps an index that matches it.
//
// Delete-all: empties every table of the data folder (but POSTCODE.DBF, DQCMSBK.DBF and
// DQWITH.DBF), deletes the month and year tables, and afterwards writes its own audit row,
// so the emptied audit table still tells who cleared it. Every file that could not be
// emptied or deleted is reported.
//
// Settings: <program folder>\LOG\DQSYSTEM.INI
//   [SYSTEM] UnlockCode  the code that enables delete-all (default "90815240")
//   [SYSTEM] WebAddress  the maker's web address named in the check messages
//                        (default: DQUSER.INI [SERVER] HelpSite)
//
// Customer numbers: after the pass the check lists every number that two or more live rows
// hold, of persons (DQM.DBF) and companies (DQC.DBF, when there is one), with the names of
// those rows, so they can be renumbered in the ledger. A crash of an older engine, or two PCs
// saving at one moment before the table lock was taken, can leave such pairs behind.

#include "uLibDQ.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dq::xbase {
class Dataset;
}

class DQSystemLogic {
public:
    static inline const QString kDefaultUnlockCode = QStringLiteral("90815240");
    static constexpr int kMaxErrors = 100;

    struct TableEntry {
        QString displayName; // "YQDOC.DBF/SMT": "/SMT" marks a memo file and is not part of the name
        TOpenTableProc opener;
        QString fileName() const;  // "YQDOC.DBF"
        QString indexName() const; // "YQDOC.NSX"
    };
    // The 43 tables of the check, in order.
    static const QList<TableEntry> &tableList();

    // dataFolder: the folder checked, emptied and handed to the openers.
    explicit DQSystemLogic(QString dataFolder);

    // Progress: OnStart(maximum, position) once, OnStep(label) before each file (the bar
    // advances by one), OnFinish() at the end. Each may be unset. The window lets waiting
    // messages run in OnStep.
    std::function<void(int maximum, int position)> OnStart;
    std::function<void(const QString &label)> OnStep;
    std::function<void()> OnFinish;

    // The check pass; true when the error list stayed empty.
    bool runCheck();
    // The delete-all pass followed by its audit row; true when every file was emptied or
    // deleted and the row was written.
    bool runDeleteAll();
    // The question asked before delete-all: the folder, how many tables are emptied and how
    // many month and year files deleted, that nothing can be brought back without a backup.
    QString deleteAllQuestionText() const;

    const QStringList &errors() const { return errors_; }
    // The numbers found held twice by the last check, one line each (duplicateNumbers()).
    const QStringList &duplicates() const { return duplicates_; }
    // What the last check told about restores and renumberings it found cut short and
    // finished before the pass, and of the person saves and pictures it finished with them
    // (finishCutRestores(), finishUnfinishedWork()), one message each.
    const QStringList &finishedRenumberings() const { return renumberings_; }

    // Every customer number that two or more live rows hold, of DQM.DBF and then DQC.DBF (a
    // missing table is passed over): "개인 1004 : 홍길동(3), 김철수(17)" with each row's name and
    // record number, numbers in order. Tables another user holds are read shared.
    static QStringList duplicateNumbers(const QString &dataFolder);
    // The message naming them; empty for no line.
    static QString duplicateNumbersText(const QStringList &lines);
    QString dataFolder() const { return folder_; }

    // Packs folder/fileName with the dataset held alone; the dataset ends closed and shared.
    // False (error in table.lastError()) when the table cannot be had alone or packed.
    static bool packExclusive(dq::xbase::Dataset &table, const QString &folder, const QString &fileName);

    // Deletes every *.NSX of the data folder and of its COIN, TIME and DATA folders; the
    // openers build them again at the next open. False when a file could not be deleted.
    static bool deleteIndexFiles(const QString &dataFolder);
    // Opens every table of tableList() that the data folder holds through its opener (which
    // builds a missing index) and closes it again. The files that would not open, by name.
    static QStringList reopenTables(const QString &dataFolder);

    // A data folder the check refuses: a network path ("\\server\..." or "//server/...").
    static bool isNetworkPath(const QString &folder);
    // Whether this PC holds the data folder (xReadServerInformation).
    static bool isServer();
    // The warning for a data folder mounted so that its locks stay on this PC (cifs nobrl,
    // NFS local_lock=all/posix): only one PC may use it. Empty when the locks reach the
    // server. The check goes on after it: one PC alone works on such a folder.
    static QString shareLockWarningText(const QString &folder);

    static QString unlockCode();
    // Stores the unlock code (blank: the default); false when the file could not be written.
    static bool writeUnlockCode(const QString &code);
    static bool unlocks(const QString &text) { return text == unlockCode(); }
    static QString webAddress();
    // The last line of the check messages: the maker's repair centre at webAddress(), or,
    // with no address set, the support desk and where the address is set.
    static QString repairCentreLine();

    // The message texts.
    static QString checkServerOnlyText(const QString &folder);
    static QString checkDoneText(const QString &folder);
    static QString checkStoppedText(const QString &folder, const QStringList &errors);
    static QString deleteAllServerOnlyText(const QString &folder);
    static QString deleteAllBackupText();   // the backup offered before deleting
    static QString deleteAllNoBackupText(); // the backup did not finish: nothing deleted
    static QString deleteAllDoneText();
    static QString deleteAllStoppedText(const QStringList &errors);

private:
    enum class Held { Free, InUse, Missing, Failed };
    void addError(const QString &text);
    void step(const QString &label);
    // Deletes the table's index (while free) and, while no error is listed, packs it and has
    // the opener build its tags. errorText is what enters the list on failure.
    void checkTable(const QString &folder, const QString &fileName, const std::function<bool(dq::xbase::Dataset &)> &opener,
                    const QString &errorText);
    // Opens folder/fileName alone, removing a damaged index that fails the open.
    static bool openAlone(dq::xbase::Dataset &table, const QString &folder, const QString &fileName);
    bool emptyTable(const QString &fileName);
    void deleteTableFiles(const QString &subFolder, const QString &fileName);
    bool writeAuditRow();

    QString folder_;
    QStringList errors_;
    QStringList duplicates_;
    QStringList renumberings_;
};
