#pragma once
// SMS recipients from a workbook: column A the mobile number, column B the name.

#include "SmsExcelRecipients.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class TFormDQSMSExcel : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQSMSExcel(QWidget *parent = nullptr);
    QList<SmsExcelEntry> Entries;
    bool Loaded = false;
    // Loads path (the open button asks for it); true when the workbook was read.
    bool load(const QString &path);

    QTableWidget *Grid = nullptr;
    QPushButton *SpeedButtonOpen = nullptr;
    QPushButton *SpeedButtonExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
