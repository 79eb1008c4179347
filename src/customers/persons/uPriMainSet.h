#pragma once
// TFormPriMainSet: " 환경설정", the screen settings of the personal record window on this PC
// (PriMainSettings, DQMAIN.INI [FORM]). Created by the record window's "환경설정", shown
// modally and freed; "저장[F12]" writes every key and closes with Accepted.

#include "customers/persons/PriMainSettings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TxEdit;

class TFormPriMainSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormPriMainSet(QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QCheckBox *CheckBoxNoZIP = nullptr;
    QCheckBox *CheckBoxGoMemo = nullptr;
    QCheckBox *CheckBoxAddPic = nullptr;
    QCheckBox *CheckBoxHan02 = nullptr;
    QList<QCheckBox *> CheckBoxChk; // by PriMainSettings::captions() position
    QList<TxEdit *> xEditFld;       // by PriMainSettings::captions() position
    QRadioButton *RadioButtonCom0 = nullptr;
    QRadioButton *RadioButtonCom1 = nullptr;
    QList<QCheckBox *> CheckBoxDup; // by PriMainSettings::duplicateKeys() position
    QCheckBox *CheckBoxGrade = nullptr;
    TxEdit *xEditGrade = nullptr;
    QCheckBox *CheckBoxGita = nullptr;
    TxEdit *xEditGita = nullptr;
    QCheckBox *CheckBoxHan10 = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    // The settings as the controls hold them.
    PriMainSettings screenSettings() const;
    // Writes them; closes with Accepted. False (with a message) when the file could not be
    // written; the window then stays open.
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void load();
};
