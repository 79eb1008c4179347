#pragma once
// What the settings dialogs of the personal and the company record windows share: their check
// boxes and short edits, the first sheet's three common boxes, the button row with F12, and
// showing and taking the switches both settings classes have (noZip, goMemo, addPic, chk, fld,
// dup) from the dialog's CheckBoxNoZIP, CheckBoxGoMemo, CheckBoxAddPic, CheckBoxChk, xEditFld
// and CheckBoxDup.

#include "xEdit.h"

#include <QCheckBox>
#include <QString>

#include <functional>

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace recordwindow {

QCheckBox *settingsCheck(const QString &name, const QString &caption);
TxEdit *settingsEdit(const QString &name); // eight characters

// "1. 우편번호 ...", "2. ... ALT+M ..." with its note, "3. 그림참조 ..." into the first sheet.
void addCommonBoxes(QVBoxLayout *sheet, QCheckBox **noZip, QCheckBox **goMemo, QCheckBox **addPic);

// The pages above "저장[F12]" (named okName) and "취소[Esc]" on the right; the save button calls
// save, cancel rejects.
void addSaveCancel(QDialog *dialog, QWidget *pages, QPushButton **ok, QPushButton **cancel,
                   const std::function<void()> &save, const QString &okName = QStringLiteral("BitBtnOk"));
// The same, and F12 anywhere in the dialog calls save.
void finishSettingsDialog(QDialog *dialog, QWidget *pages, QPushButton **ok, QPushButton **cancel,
                          const std::function<void()> &save, const QString &okName = QStringLiteral("BitBtnOk"));

template <class Dialog, class Settings>
void showCommonSettings(const Dialog &d, const Settings &s)
{
    d.CheckBoxNoZIP->setChecked(s.noZip);
    d.CheckBoxGoMemo->setChecked(s.goMemo);
    d.CheckBoxAddPic->setChecked(s.addPic);
    for (qsizetype i = 0; i < d.CheckBoxChk.size(); ++i) {
        d.CheckBoxChk[i]->setChecked(s.chk.value(i));
        d.xEditFld[i]->SetText(s.fld.value(i));
    }
    for (qsizetype i = 0; i < d.CheckBoxDup.size(); ++i)
        d.CheckBoxDup[i]->setChecked(s.dup.value(i));
}

template <class Dialog, class Settings>
void takeCommonSettings(const Dialog &d, Settings &s)
{
    s.noZip = d.CheckBoxNoZIP->isChecked();
    s.goMemo = d.CheckBoxGoMemo->isChecked();
    s.addPic = d.CheckBoxAddPic->isChecked();
    for (qsizetype i = 0; i < d.CheckBoxChk.size(); ++i) {
        s.chk[i] = d.CheckBoxChk[i]->isChecked();
        s.fld[i] = d.xEditFld[i]->GetText();
    }
    for (qsizetype i = 0; i < d.CheckBoxDup.size(); ++i)
        s.dup[i] = d.CheckBoxDup[i]->isChecked();
}

} // namespace recordwindow
