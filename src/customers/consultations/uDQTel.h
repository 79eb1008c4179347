#pragma once
// TFormDQTel: " 수신내역", the calls logged for one customer (CallListLogic), oldest first; a
// number whose call was marked "B" is yellow. Modal; Esc closes, F5 saves the list to Excel.

#include "customers/consultations/CallListLogic.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
namespace dq {
class ListGrid;
}

class TFormDQTel : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTel(QWidget *parent = nullptr);

    QString Kind = QStringLiteral("P"); // "P" person, "C" company
    QString Code;                       // as stored

    QTableWidget *Grid = nullptr;
    QLabel *LabelTitle = nullptr;
    QPushButton *BitBtnExcel = nullptr;
    QPushButton *BitBtnClose = nullptr;
    void SaveExcel();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    dq::ListGrid *list_ = nullptr;
};
