#pragma once
// TFormCorpMainSet: " 환경설정", the company record window's settings of this PC
// (CorpMainSettings, CORPMAIN.INI [SET]) on three sheets. Created by the record window's
// "환경설정", shown modally and freed; "저장[F12]" writes every key and closes with Accepted,
// "취소[Esc]" writes nothing.

#include "customers/companies/CorpMainSettings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QTabWidget;
class TxEdit;

class TFormCorpMainSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorpMainSet(QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QCheckBox *CheckBoxNoZIP = nullptr;
    QCheckBox *CheckBoxGoMemo = nullptr;
    QCheckBox *CheckBoxAddPic = nullptr;
    QCheckBox *CheckBoxCorpMode = nullptr;
    TxEdit *xEditCorpMode = nullptr;
    QList<QCheckBox *> CheckBoxChk; // by CorpMainSettings::captions() position
    QList<TxEdit *> xEditFld;       // by CorpMainSettings::captions() position
    QList<QCheckBox *> CheckBoxHan; // by CorpMainSettings::hangulKeys() position
    QList<QCheckBox *> CheckBoxDup; // by CorpMainSettings::duplicateKeys() position
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    CorpMainSettings screenSettings() const;
    // Writes every key and closes with Accepted; false (with a message) when the file could
    // not be written, and the dialog stays open.
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
