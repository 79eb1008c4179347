#pragma once
// uLibDQ: the table openers. No window opens a table by itself; it hands a closed dataset to
// the table's opener, which points it at the file, builds the index tags when the index file
// is missing (or does not hold the tags the system selects by position), picks the commit
// level, opens the table shared and selects its start order.
//
// Every opener is a thin name over one routine (OpenTableBySpec) driven by the opener table
// of uOpenerTable. The per-period openers also create their folder, and the cash-book month
// and year-planner openers their table, the first time a period is opened (xSystemDQ).
//
// Errors: the engine does not throw, so an opener returns false instead. The dataset is then
// closed and its lastError() holds the engine's status; xOpenTableMessage() gives the
// Korean text to show, which for refusals of the opener itself (an index that must be rebuilt
// while another PC holds the table, a period text that is no file name) is the opener's own.
// Openers show no message themselves: the caller decides where the text goes.
//
// Sharing: building tags needs the table exclusively, so it succeeds only while no other PC
// and no other window has the table open; every other open is shared.
//
// Threads: the GUI thread only, like the datasets.

#include "uOpenerTable.h"

#include <QString>

#include <functional>

namespace dq::xbase {
class Dataset;
}

// (Folder, Table, FullCommit, RebuildIndex) -> true when the table is open on its start order.
// Folder: as a rule the data folder (xDataFolder). Table: a closed dataset owned by the caller.
// FullCommit: ask for the full commit level (granted only while automatic saving is on).
// RebuildIndex: build every tag anew (only the openers that honour it; the others ignore it).
using TOpenTableProc =
    std::function<bool(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex)>;

// The engine settings the system runs with: deleted rows hidden, soft seek, epoch 1910, a
// lock time-out of 120 s (DQ_LOCK_TIMEOUT_MS overrides it), no automatic re-reading of open
// tables (the engine never re-reads by itself; every move reads the row from the file).
// Applied to the global environment once per process; every opener calls it, so calling it
// early (the main window does, when first shown) is optional.
void xApplyEngineSettings();

// The Korean text for the last failed opener call on Table (an opener's own refusal, else the
// engine's status); empty when the last call on Table succeeded.
QString xOpenTableMessage(const dq::xbase::Dataset &Table);

namespace dq {

// Opens Table as the opener entry def says: the common opener. period: the period text of a per-period table
// (ignored otherwise). See the header comment for the result.
bool OpenTableBySpec(const OpenerSpec &def, const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit,
                     bool RebuildIndex, const QString &period = QString());

// The opener of the routine name ("OpenTableDQM", "xEventOpen"); an empty function for an
// unknown name or for a per-period opener (those take the period too).
TOpenTableProc openerByName(const QString &opener);

// The folder the table of opener entry def lies in for the given Folder (address tables: the program
// folder's ZIPCODE; period tables: <Folder>\<period folder>). No folder is created.
QString openerTableFolder(const OpenerSpec &def, const QString &Folder);

// Before a table is opened by name (folder and name set): a table this user may not write (a
// read-only file, index, memo file, folder or share) is opened for reading, so its window
// shows it and a write is refused naming the table. A table that may be written is left as
// the caller set it. Every opener does this; a window opening a table without an opener
// calls it itself.
void viewOnlyWhereUnwritable(dq::xbase::Dataset &Table);

} // namespace dq

// ---- Openers of the fixed-name tables --------------------------------------------------------
bool OpenTableDQBACK(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQBANK(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQC(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCARD(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCCM(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCID(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCIDT(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCMEM(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCOM(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQD(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQDOC(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQECASH(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQFAM(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQFRONT(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQG(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQGJ(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQGJS(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQL(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQLENT(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQLST(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQM(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQMAIL(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQMODEL(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQMS(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQRASA(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQREL(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQSMS(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQSYME(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQSYNC(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQTAX(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQTAXB(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableYQDOC(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableYQDOCLST(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);

// Tables of neighbouring programs in the data folder; only the system check opens them.
bool OpenTableDQSONG(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCMS(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCMSH(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCMSB(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCMSP(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCMSD(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQCMSBK(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
bool OpenTableDQTRANS(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);

// ---- Openers without index work ------------------------------------------------------------------
// The table name is the one preset on the dataset (when none is preset: DQWITH.DBF, DQCOMT.DBF
// and DQPASS21.DBF respectively). No tags are built and no order is selected.
// OpenTableNamed: opens in the dataset's present share mode.
bool OpenTableNamed(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
// OpenTableNamedShared: switches the dataset to shared first.
bool OpenTableNamedShared(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
// OpenTableNamedAuto: full commit level whenever automatic saving is on, FullCommit ignored.
// A password the table needs is set on the dataset by the caller.
bool OpenTableNamedAuto(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);

// ---- Address tables ------------------------------------------------------------------------------
// POSTCODE.DBF from <program folder>\ZIPCODE when ZIPCODE.DBF lies there, otherwise from Folder.
bool OpenTablePOSTCODE(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
// ZIPCODE.DBF, always from <program folder>\ZIPCODE; Folder is not used.
bool OpenTableZIPCODE(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);
// ZIP<xx>.DBF (name preset on the dataset) from <Folder>\ZIPCODE.
bool OpenTableZipRegion(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);

// ---- Per-period tables -----------------------------------------------------------------------------
// <Folder>\COIN\DB<YearMonth>.DBF, created (with its folder) when missing. Honours RebuildIndex.
bool OpenTableCoinMonth(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex,
                        const QString &YearMonth);
// <Folder>\TIME\DQ<Year>.DBF, created (with its folder) when missing. RebuildIndex is ignored.
bool OpenTableTimeYear(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex,
                       int Year);
// Tables of neighbouring programs, opened only by the system check for a file it found: the
// folder is created when missing, the table never.
bool OpenTableBillMonth(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex,
                        const QString &Period); // BILL\M<Period>.DBF
bool OpenTableDocPay(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex,
                     const QString &Period); // DOCPAY\p<Period>.DBF
bool OpenTableDocMem(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex,
                     const QString &Period); // DOCMEM\m<Period>.DBF
bool OpenTableDocAut(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex,
                     const QString &Period); // DOCAUT\a<Period>.DBF
