#pragma once
// " D.M'출력-환경설정": the sender's address that envelopes, strips and postcards print
// (DQDM.INI [DMINFO]).

#include <QDialog>

class QLineEdit;

class TFormDQDMSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQDMSet(QWidget *parent = nullptr);
    void saveAndClose();
    QLineEdit *Edits[5] = {}; // addr1, addr2, addr3, postal code, telephone

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
