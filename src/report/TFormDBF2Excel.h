#pragma once
// " 엑셀(Excel)로 저장하기": exports a table, an on-screen grid or a report's scratch file as
// an .xlsx workbook with the columns the user picks for Excel columns A to AN. The caller
// creates the window, sets the fields below, shows it modally and frees it. Rules live in
// dq::Dbf2ExcelLogic; this window wires controls.

#include "Dbf2ExcelLogic.h"
#include "ExcelExportSource.h"
#include "ExcelRowSource.h"

#include <QDialog>
#include <memory>

class QAbstractItemModel;
class QComboBox;
class QLabel;
class QPushButton;

class TFormDBF2Excel : public QDialog {
    Q_OBJECT
public:
    explicit TFormDBF2Excel(QWidget *parent = nullptr);
    ~TFormDBF2Excel() override;

    // Set by the caller before showing.
    QString Source;                          // "DBF", "ADV" or "SDF"
    QString Name;                            // key of the remembered column choice
    dq::ExcelRowSource *Table = nullptr;     // "DBF"
    TCellArray Columns;                      // "DBF"
    const QAbstractItemModel *Grid = nullptr; // "ADV"
    bool GridTitlesInFirstRow = false;       // "ADV": titles in the first row, not the header
    QString TargetFile;                      // optional: write here without asking
    QString SourceFile;                      // "SDF"; empty: <program folder>\DOC\ZORVIN.TXT
    TExcelValueEvent OnExtraValue;

    // Seam for tests and unattended runs. Empty: the save dialog.
    std::function<QString(const QString &proposedPath)> AskSaveFile;

    // The on-show steps; showing the window runs them once. False for an unknown Source.
    bool prepare();
    dq::Dbf2ExcelLogic *logic() { return logic_.get(); }
    QComboBox *list(int i) const { return lists_[i]; }
    QString messageText() const;
    bool saveEnabled() const;

public slots:
    dq::Dbf2ExcelLogic::SaveResult saveWorkbook(); // "   엑셀(XLS)로 저장하기[F6] "

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<dq::ExcelExportSource> source_;
    std::unique_ptr<dq::Dbf2ExcelLogic> logic_;
    QComboBox *lists_[dq::ExcelColumnChooser::kListCount] = {};
    QLabel *message_ = nullptr;
    QLabel *location_ = nullptr;
    QPushButton *save_ = nullptr;
    bool prepared_ = false;
    bool saving_ = false;
};
