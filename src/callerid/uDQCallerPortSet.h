#pragma once
// TFormDQCallerPortSet: the names of lines 6 to 20 for devices with more than five lines
// (DQCALLER.INI [SET] CIDx06..CIDx20). "저장[F12]" writes every field and closes with 1,
// "취소[Esc]" closes with 2 and writes nothing.

#include "CallerSetStore.h"

#include <QDialog>

class QLineEdit;

class TFormDQCallerPortSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQCallerPortSet(QString programFolder = QString(), QWidget *parent = nullptr);

    QLineEdit *field(int line) const { return fields_[line]; } // 6..20
    void save();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QString programFolder_;
    QLineEdit *fields_[21] = {};
};
