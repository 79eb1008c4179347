#pragma once
// " XLS 관리": imports the first sheet of an .xls or .xlsx workbook into a table through the
// importer's row routine. The importer creates the window, sets the fields below, shows it
// modally and frees it. Rules live in dq::ExcelImportLogic; this window wires controls.

#include "ExcelImportLogic.h"
#include "ExcelRowSink.h"
#include "ExcelSheetModel.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

class TFormExcel2DBF : public QDialog {
    Q_OBJECT
public:
    explicit TFormExcel2DBF(QWidget *parent = nullptr);

    // Set by the importer before showing.
    QString HintText;                 // as a rule "표준 엑셀포맷을 지원합니다."
    void *Importer = nullptr;         // handed back to RowCallback
    TExcelRowProc RowCallback;
    dq::ExcelRowSink *Table = nullptr; // the target; emptied for "init" (with its screen data set)
    QList<dq::ExcelField> Layout;     // optional: lets the window check cells against the fields
    // Optional: what "init" clears besides the table, before it is emptied (see
    // ExcelImportLogic::setBeforeEmpty).
    std::function<QString()> BeforeEmpty;
    // Optional: what stops "init" before its question (see ExcelImportLogic::setInitCheck).
    std::function<QString()> InitCheck;
    // Optional: the question "init" asks (see ExcelImportLogic::setInitQuestion).
    std::function<QString()> InitQuestion;

    // Seams for tests and unattended runs. Empty: the file dialog and TFormExcel2Stat.
    std::function<QString()> AskOpenFile;
    std::function<dq::ExcelImportMode()> AskMode;

    bool saveEnabled() const;
    const dq::ExcelImportLogic &logic() const { return logic_; }
    dq::ExcelSheetModel *model() { return &model_; }

public slots:
    void openWorkbook();               // "XLS열기[F2]"
    bool loadFile(const QString &path);
    void saveRows();                   // "자료저장[F12]"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyFields();

    dq::ExcelImportLogic logic_;
    dq::ExcelSheetModel model_;
    QLabel *hint_ = nullptr;
    QPushButton *save_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QTableView *grid_ = nullptr;
    bool shown_ = false;
};
