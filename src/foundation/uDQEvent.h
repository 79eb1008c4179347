#pragma once
// uDQEvent: the audit log DQEVENT.DBF. Both programs on every PC append a row whenever a
// customer is entered, changed or deleted, when numbers are renumbered and when all data is
// deleted; the viewer TFormDQEvent lists the rows, exports a date range to Excel and recalls
// deleted customers through the main window's recovery routine.
//
//     Dataset events;
//     events.setTableName("DQEVENT.DBF");
//     if (xEventOpen(xDataFolder(), events, true, false))
//         xEventAdd("DQC", "입력", code, "", events);
//
// The viewer is created, handed OnRestoreDeleted, shown modally and freed by the system
// check window.

#include "DQEventLogic.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDialog>

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

// The opener of DQEVENT.DBF (TOpenTableProc): tags DQEVENT01 and DQEVENT05, order 1. The
// table name is the one preset on the dataset ("DQEVENT.DBF" when none is). RebuildIndex is
// ignored. Record windows and delete-all open it with FullCommit true, the ledgers and the
// viewer with false.
bool xEventOpen(const QString &Folder, dq::xbase::Dataset &Table, bool FullCommit, bool RebuildIndex);

// Appends one row to the open audit table: today, now, Kind, Action, OldNo, NewNo and the
// user's ID. The row is written under its record lock only; when the row cannot be locked
// or written the user is told (message window) and the result is false.
bool xEventAdd(const QString &Kind, const QString &Action, const QString &OldNo, const QString &NewNo,
               dq::xbase::Dataset &Table);

// The same writer for the renumbering (xSetEventAddProc), which tells the user itself.
TEventAddProc xEventAddProc();

// Runs the Excel export of the audit table narrowed to a range (the table is on its first row
// of the range). The Excel window lives in the report library, which supplies it through
// xSetEventExcelExport (dq::installEventExcelExport).
using TEventExcelExport = std::function<void(QWidget *parent, dq::xbase::Dataset &table)>;
TEventExcelExport xSetEventExcelExport(TEventExcelExport exporter);
TEventExcelExport xEventExcelExport();

class TFormDQEvent : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQEvent(QWidget *parent = nullptr);
    ~TFormDQEvent() override;

    // Set by the creator before showing.
    TRestoreDeletedEvent OnRestoreDeleted;

    // Seams for tests and unattended runs. Empty: the range dialog (TFormDQScope92), the
    // installed Excel export, the font dialog (TFormFontChange).
    std::function<DQScope92Logic::Result()> AskRange;
    TEventExcelExport ExportToExcel;
    std::function<bool(QString &name, QString &size)> AskFont;

    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtnRestore = nullptr; // "삭제자료복구[F2]"
    QPushButton *BitBtnClose = nullptr;   // "확인[Esc]"
    QMenu *PopupMenu = nullptr;
    QAction *PopUpSortDate = nullptr;
    QAction *PopUpSortCode = nullptr;
    QAction *PopUpExcel = nullptr;
    QAction *PopUpFont = nullptr;
    QAction *PopUpReset = nullptr;

    dq::xbase::Dataset *table() const { return table_.get(); }
    dq::xbase::DatasetTableModel *model() const { return model_; }
    // The grid column painted yellow (the current tag's column).
    QString highlightedColumn() const { return highlighted_; }
    bool isOpen() const;

public slots:
    void SortByDate();
    void SortByCode();
    bool ExportRange();
    void ChangeFont();
    void ResetGridLayout();
    // "삭제자료복구[F2]": recall the customer of the current row; false when nothing was done.
    bool RestoreDeleted();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void selectOrder(const QString &tag);
    void markOrderColumn();
    void currentRowChanged();
    void selectRecord(uint32_t recno, int fallbackRow);

    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    QString highlighted_;
    bool shown_ = false;
};
