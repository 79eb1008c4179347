#pragma once
// " 현금영수증 승인취소": asks for the reason of a cancel. Accepts a trimmed reason longer than
// 3 bytes (two Korean characters); Reason holds it after OK.

#include <QDialog>

class QLabel;
class QLineEdit;

class TFormDQECashCancel : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQECashCancel(QWidget *parent = nullptr);
    QString Reason;
    QLineEdit *EditReason = nullptr;
    QLabel *LabelHint = nullptr;
    void confirm(); // "확인[F12]"

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};
