#pragma once
// TFormDQCallerComp: " 일괄삭제", deletes the calls of a date range from one log ("T" the
// current DQCIDT.DBF, anything else the older DQCID.DBF). It checks the dates, asks first
// with the range and the number of rows, and deletes each row under its record lock.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormDQCallerComp : public QDialog {
    Q_OBJECT
public:
    TFormDQCallerComp(QString dataFolder, QString logMode, QWidget *parent = nullptr);

    QString LogMode;
    QLineEdit *xEditFrom = nullptr;
    QLineEdit *xEditTo = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;
    int deletedCount() const { return deleted_; }

public slots:
    void Confirm();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString dataFolder_;
    int deleted_ = 0;
};
