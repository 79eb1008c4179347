#pragma once
// TFormDQCallerAll: " CID 수신내역", every call of the older log DQCID.DBF then of the current
// DQCIDT.DBF, each in date and time order, with no row limit: the grid's model reads only
// the rows shown. Jump to the caller's record, single-row delete (red until the next load),
// bulk delete of the older log, re-lookup of unknown callers and the grid saved as a
// workbook; the list grid's menu, font and layout (key "DQCallerAll") over the log's model.
// Rules in CallLogViews.

#include "CallLogViews.h"

#include <QDialog>

class QPushButton;
class QTableView;
namespace dq {
class ListGrid;
}

class TFormDQCallerAll : public QDialog {
    Q_OBJECT
public:
    TFormDQCallerAll(QString dataFolder, QString programFolder, QWidget *parent = nullptr);
    ~TFormDQCallerAll() override;

    // The engine's go-to-customer callback (code right-aligned in 10 characters) and the
    // main bar's caller lookup.
    std::function<bool(const QString &phone, const QString &code, const QString &kind, const QString &line,
                       const QString &serial)> OnOpenCustomer;
    CallLogViews::Lookup OnLookupCaller;
    // Where the export goes without asking (tests); empty: the save dialog.
    QString ExportFile;

    CallLogAllModel *model() const { return model_; }
    QTableView *Grid = nullptr;
    QPushButton *ButtonInfo = nullptr, *ButtonDelete = nullptr, *ButtonBulk = nullptr, *ButtonRelookup = nullptr,
                *ButtonExcel = nullptr, *ButtonClose = nullptr;

    // Loads the grid: the cursor on the last row, or on the remembered one.
    void Load();
    int currentRow() const;
    void setCurrentRow(int row);

public slots:
    void Jump();
    void DeleteRow();
    void BulkDelete();
    int Relookup();
    bool ExportExcel();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // "순번" wide enough for its numbers, six digits at least (the width they are shown in).
    void fitNumberColumn();
    QString dataFolder_, programFolder_;
    CallLogAllModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    int remembered_ = -1;
};
