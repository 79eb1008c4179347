#pragma once
// " 기념일현황 범위설정": the date range, description and classification that narrow the
// anniversary list. The caller sets and reads the four values; Confirmed tells whether
// "설정[F12]" ended it.

#include <QDialog>

class QLineEdit;

class TFormDQScope94 : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQScope94(QWidget *parent = nullptr);

    QString FromDate, ToDate, Description, Classification;
    bool Confirmed = false;

    QLineEdit *xEditFrom = nullptr;
    QLineEdit *xEditTo = nullptr;
    QLineEdit *xEditDesc = nullptr;
    QLineEdit *xEditBunru = nullptr;

    void Confirm(); // F12
    void PickDescription();
    void PickClassification();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
};
