/*
 * Edits the print settings held by DQLstPrintSettings: showEvent loads them into the widgets and
 * Save builds a new set from the widgets and stores it. The combo box index serves as the form
 * number in both directions and also picks the template that EditForm opens. Save runs from its
 * button or from F12 and closes the window only after a successful write.
 */
#include "customers/transactions/uDQLstSet.h"

#include "PrtTemplateEditor.h"
#include "customers/RecordSettingsParts.h"
#include "customers/prints/uDQPrtR0.h"
#include "xModule.h"
#include "xPrtTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormDQLstSet::TFormDQLstSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDQLstSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    ComboForm = new QComboBox;
    ComboForm->setObjectName(QStringLiteral("ComboForm"));
    // The list position is what gets stored as Form, so the order here must stay as it is: the
    // entry starting with "3." has index 3 and is saved as 3.
    ComboForm->addItems({QStringLiteral("0. A4 빈용지 - 부가세포함    "), QStringLiteral("1. A4 빈용지 - 부가세제외"),
                         QStringLiteral("2. A4 빈용지 - 비고사항 길이 20자 부가세포함"),
                         QStringLiteral("3. A4 빈용지 - 거래내용 30자,비고사항20자 부가세포함"),
                         QStringLiteral("4. A4 빈용지 - 거래내용 40자.비고사항뒤에짧게")});
    CheckLine = new QCheckBox(QStringLiteral("2. 거래내역서 하단에 다음과 같이 인쇄합니다"));
    CheckLine->setObjectName(QStringLiteral("CheckLine"));
    EditLine = new QLineEdit;
    EditLine->setObjectName(QStringLiteral("EditLine"));
    BitBtnEditForm = new QPushButton(QStringLiteral("양식변경"));
    BitBtnEditForm->setObjectName(QStringLiteral("BitBtnEditForm"));
    // Push buttons in a QDialog are auto-default, so without this Enter in EditLine could open the
    // template editor.
    BitBtnEditForm->setAutoDefault(false);
    connect(BitBtnEditForm, &QPushButton::clicked, this, &TFormDQLstSet::EditForm);

    auto *group = new QGroupBox(QStringLiteral(" 양식을 다음과 같이 설정합니다. "));
    auto *gl = new QVBoxLayout(group);
    gl->addWidget(new QLabel(QStringLiteral("1. 거래내역서에 사용할 양식을 선택하세요.")));
    auto *formRow = new QHBoxLayout;
    formRow->addWidget(ComboForm, 1);
    formRow->addWidget(BitBtnEditForm);
    gl->addLayout(formRow);
    gl->addWidget(CheckLine);
    gl->addWidget(EditLine);
    recordwindow::addSaveCancel(this, group, &BitBtnSave, &BitBtnCancel, [this] { Save(); }, QStringLiteral("BitBtnSave"));
}

void TFormDQLstSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // Loaded at each show, so a window shown again starts from the stored values, not from edits
    // dropped by a cancel.
    const DQLstPrintSettings s = DQLstPrintSettings::load();
    // A number outside the list chooses no template.
    ComboForm->setCurrentIndex(s.Form >= 0 && s.Form < ComboForm->count() ? s.Form : -1);
    EditLine->setText(s.GLine);
    CheckLine->setChecked(s.GLineOK);
    xReadPosition(this, QStringLiteral("DQLSTSET"), 120, 100);
}

void TFormDQLstSet::done(int result)
{
    // Both accept() and reject() end in done(), so the position is kept after a cancel too.
    xWritePosition(this, QStringLiteral("DQLSTSET"), y(), x());
    QDialog::done(result);
}

void TFormDQLstSet::EditForm()
{
    // The form selected right now counts, even if it is not saved yet.
    const QString name = DQLstPrintSettings::templateName(ComboForm->currentIndex());
    if (name.isEmpty())
        return;
    const QString path = xTemplatePath(xDataFolder(), name);
    if (QFileInfo::exists(path))
        xPrtOpenTemplateEditor(path);
}

void TFormDQLstSet::Save()
{
    DQLstPrintSettings s;
    // With nothing selected the index is -1, which is stored as form 0. A stored 7, for example,
    // shows as no selection and becomes 0 if saved unchanged.
    s.Form = qMax(ComboForm->currentIndex(), 0);
    s.GLineOK = CheckLine->isChecked();
    s.GLine = EditLine->text();
    if (!s.save()) {
        xMessage(QStringLiteral("설정을 저장할 수 없습니다.\r\r") + DQLstPrintSettings::iniPath());
        // Leaves the window open with the input intact, so the user can try again or cancel.
        return;
    }
    accept();
}

void TFormDQLstSet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Save();
        return;
    }
    QDialog::keyPressEvent(event);
}
