#pragma once
// The rules of the personal ledger (TFormPriRep) and of its bulk delete (TFormDQScope08),
// without widgets.

#include "ExcelTypes.h"

#include <QString>

namespace dq::xbase {
class Dataset;
}
class FolderListing;

class PriRepLogic {
public:
    static inline const QString kNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    static inline const QString kSelectionChanged = QStringLiteral(
        "다른 컴퓨터에서 다중선택을 다시 실행하여 선택된 자료가 바뀌었습니다.\r\r"
        "[전체자료] 후에 다중선택을 다시 실행하십시오.");

    // The three computed columns of the grid.
    static QString markText(const QString &dqm99, const QString &mark); // "선택" or ""
    static QString mailingText(const QString &dqm39);                   // "제외" "직장" "자택" "모두" "오류"
    static QString smsText(const QString &dqm49);                       // "제외" or ""

    // The 50 column pairs of the Excel export (the last is the memo pseudo column "UDF-01").
    static TCellArray excelColumns();
    // The memo file's whole text of a person, lines joined with line breaks; empty when missing.
    // names: the data folder's names, read once for a run over many persons.
    static QString memoText(FolderListing &names, const QString &code);
    // The export's memo column ("UDF-01") for one export of table, the current person's memo
    // text: the memo folder is listed once for the whole export, never once per row.
    static TExcelValueEvent memoColumn(const QString &dataFolder, dq::xbase::Dataset &table);

    // What a delete does to the person's side rows and files (family, anniversaries,
    // insurance, ledger lines, pictures, the links of its calls and of company employees):
    // removes them (the ledger's F4), or keeps them all under the number, which they keep
    // taken (the bulk delete flags the rows only, so that a person recovered afterwards comes
    // back whole).
    enum class SideData { Removed, Kept };

    // Deletes the current row of dqm as the ledger's delete does: the audit row first, the
    // person's side rows (side), the sync entry (mode not "N"), then the row is flagged
    // deleted. The table stays on the deleted row. False with the reason in *error (the steps
    // before stay; the person's row is flagged only when everything before it succeeded).
    // names: the data folder's names, read once for a delete of many persons (null: looked
    // up for this one).
    static bool deletePerson(dq::xbase::Dataset &dqm, dq::xbase::Dataset &events, const QString &syncMode,
                             const QString &dataFolder, QString *error = nullptr, FolderListing *names = nullptr,
                             SideData side = SideData::Removed);

    // The delete-all unlock code: <program folder>\LOG\DQSYSTEM.INI [SYSTEM] UnlockCode, the
    // setting the system check's delete-all reads, with the same default.
    static QString unlockCode();

    // The app-server sync mode of this PC: <program folder>\LOG\DQMORVIL.INI [SET] ST ("N").
    static QString syncMode();
};
