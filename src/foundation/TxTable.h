#pragma once
// TxTable: the code-value picker. A window whose field offers customary values (caption marked
// "*") asks for one through a short-lived TxTable:
//
//     TxTable pick;
//     if (pick.Execute("DQM26"))
//         editTitle->setText(pick.Value);
//
// Execute opens DQWITH.DBF from the data folder, shows the picker TFormDQTable over the
// requested column and closes the table again. From the picker the user opens the list editor
// TFormDQTableData ("자료관리[F5]"), which exports its list to Excel and replaces it from a
// workbook through TFormDQTableImport. The rules live in TxTableLogic; these windows wire
// controls to them.
//
// Excel: the workbook reader and the export window belong to the report library, which this
// library cannot link. The program installs them at start (dq::installTxTableExcel() of the
// report library); without them the two Excel buttons tell the user they are not available.

#include "TxTableLogic.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;

namespace dq::xbase {
class Dataset;
}
namespace dq {
class ListGrid;
class TxTableGridModel;
}

// Exports the open DQWITH.DBF, columns `fields` (the shown list), through the Excel export
// window (untitled columns, remembered choice "TableData").
using TxTableExcelExport =
    std::function<void(QWidget *parent, dq::xbase::Dataset &table, const QStringList &fields)>;
// Reads the first sheet of a workbook: one QStringList of cell texts per sheet row. False
// when the file cannot be read (nothing is shown: the import window tells the user).
using TxTableWorkbookLoader = std::function<bool(const QString &path, QList<QStringList> &rows)>;

TxTableExcelExport xSetTxTableExcelExport(TxTableExcelExport exporter);
TxTableWorkbookLoader xSetTxTableWorkbookLoader(TxTableWorkbookLoader loader);

// The request object. Lives for one request.
class TxTable {
public:
    QString Value;  // the chosen entry, trimmed
    QString Value2; // "DQB021" only: the chosen entry's kind ("수입", "지출"), trimmed

    // Shows the picker over the column FieldName (or "DQB021"). True when an entry was chosen;
    // Value and Value2 are then set. False on cancel or when DQWITH.DBF cannot be opened (the
    // user is told).
    bool Execute(const QString &FieldName, QWidget *parent = nullptr);
};

// The picker (caption per column, " 테이블" when it has none of its own).
class TFormDQTable : public QDialog {
    Q_OBJECT
public:
    // rows: loaded, on DQWITH.DBF open for the showing; it must outlive the window.
    explicit TFormDQTable(dq::TxTableLogic *rows, QWidget *parent = nullptr);
    ~TFormDQTable() override;

    QLineEdit *EditSeek = nullptr;     // the search box
    QCheckBox *CheckNoSeek = nullptr;  // "중간문자검색을 하지 않습니다"
    QTableView *Grid = nullptr;
    QPushButton *BtnSelect = nullptr;  // "자료선택[Ent]"
    QPushButton *BtnCancel = nullptr;  // "선택취소[Esc]"
    QPushButton *BtnSeek = nullptr;    // "자료찾기[F8]"
    QPushButton *BtnNext = nullptr;    // "▷"
    QPushButton *BtnData = nullptr;    // "자료관리[F5]"

    // The grid's current row; rowCount() when a search ended past the last row.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    // The row chosen by the last accept.
    int chosenRow() const { return chosen_; }

public slots:
    void Choose();
    void SearchFirst();
    void SearchNext();
    void FocusSeek();
    void ManageData();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(int from);
    void reload();

    dq::TxTableLogic *rows_;
    dq::TxTableGridModel *model_ = nullptr;
    dq::ListGrid *list_ = nullptr; // menu, font and layout "DQTable"
    int current_ = 0;
    int chosen_ = -1;
    bool shown_ = false;
};

// The list editor (" 테이블 등록"). Opens its own DQWITH.DBF when shown, closes it when closed.
class TFormDQTableData : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTableData(const dq::TxTableList &list, QWidget *parent = nullptr);
    ~TFormDQTableData() override;

    // Seam for tests: the workbook to import; empty: the open-file dialog.
    std::function<QString()> AskImportFile;

    QTableView *Grid = nullptr;
    QGroupBox *GroupEntry = nullptr; // caption "자료조회", "신규입력" or "자료수정"
    QLineEdit *EditValue = nullptr;
    QLineEdit *EditValue2 = nullptr; // "DQB021" only
    QPushButton *BtnAdd = nullptr;    // "빈칸추가[F2]"
    QPushButton *BtnChange = nullptr; // "내용변경[F3]"
    QPushButton *BtnDelete = nullptr; // "자료삭제[F4]"
    QPushButton *BtnSave = nullptr;   // "자료저장[F12]"
    QPushButton *BtnCancel = nullptr; // "저장취소[Esc]"
    QPushButton *BtnExport = nullptr; // "엑셀저장하기"
    QPushButton *BtnImport = nullptr; // "엑셀붙여넣기"

    // Opens the table (also done when shown). False (with a message) when it cannot.
    bool openTable();
    dq::TxTableLogic *rows() const { return rows_.get(); }
    dq::TxTableDataLogic *logic() const { return logic_.get(); }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

public slots:
    void AddBlank();
    void ChangeEntry();
    void SaveEntry();
    void CancelEntry();
    void DeleteEntry();
    void ExportList();
    void ImportList();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyMode();
    void showEntries();
    void reload();

    dq::TxTableList list_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    std::unique_ptr<dq::TxTableLogic> rows_;
    std::unique_ptr<dq::TxTableDataLogic> logic_;
    dq::TxTableGridModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr; // menu, font and layout "TableData"
    int current_ = 0;
    bool shown_ = false;
};

// The import window (" 엑셀(EXCEL)에서 불러오기"). Works on its own open DQWITH.DBF.
class TFormDQTableImport : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTableImport(const dq::TxTableList &list, QWidget *parent = nullptr);
    ~TFormDQTableImport() override;

    // Seam for tests: another workbook for "엑셀열기[F2]"; empty: the open-file dialog.
    std::function<QString()> AskWorkbook;

    QTableWidget *Grid = nullptr;
    QProgressBar *Progress = nullptr;
    QPushButton *BtnOpen = nullptr; // "엑셀열기[F2]"
    QPushButton *BtnSave = nullptr; // "자료저장[F12]"

    // Loads the workbook into the grid. False (the user told xWorkbookUnreadableText) when it
    // cannot be read; the grid is then left as it was.
    bool loadWorkbook(const QString &path);
    const QList<QStringList> &sheetRows() const { return sheet_; }

public slots:
    void OpenWorkbook();
    // "자료저장[F12]": writes the sheet into the list and closes the window. False when a
    // write failed (the window stays).
    bool SaveRows();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    dq::TxTableList list_;
    QList<QStringList> sheet_;
    bool shown_ = false;
};
