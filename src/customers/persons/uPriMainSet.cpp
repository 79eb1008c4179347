/*
 * Shows the stored settings of the person window on six sheets and writes them back. The
 * constructor builds the controls once, and each showing loads the stored values into them, so
 * changes given up with cancel do not come back. On saving, the settings are loaded again,
 * overlaid with what the controls hold and written; the dialog is accepted only if that worked.
 * The boxes and edits have no names of their own in the code: they are found by position, so the
 * caption arrays here must keep the order of the lists in PriMainSettings.
 */
#include "customers/persons/uPriMainSet.h"

#include "customers/RecordSettingsParts.h"

#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The switch captions of the second sheet, by PriMainSettings::captions() position (the
// school captions belong to the fifth sheet).
const char *const kFieldCaptions[] = {"1. 고객성명", "2. 고객정보", "3. 구분일자", "4. 고객분류",
                                      "5. 직    업", "6. 주민등록", "7. 회원번호", "8. 자격증No",
                                      "9. 구입경로", "a. 기본사항", "b. E - Mail", "c. HomePage",
                                      "d. 직장참고", "e. 직장기타", "g. 자택기타", "f. 자택참고",
                                      "2. 초등학교", "3. 중 학 교", "4. 고등학교", "5. 대 학 교",
                                      "6. 대 학 원"};
// Taken by the position of the key in PriMainSettings::duplicateKeys(), so both need the same
// order. A twelfth key without a caption here would read past the end.
const char *const kDupCaptions[] = {"1. 고객성명", "2. 회원번호", "3. 자격증no", "4. 휴대폰#1",
                                    "5. 휴대폰#2", "6. 자택번호", "7. 자택팩스번호", "8. 자택기타번호",
                                    "9. 직장번호", "10.직장팩스번호", "11.직장기타번호"};
// Divides the 21 captions above: positions 0 to 15 go to the second sheet and 16 to 20, the
// schools, to the fifth.
constexpr int kScreenCaptions = 16;

} // namespace

// Only builds and arranges the controls; they hold no settings until showEvent calls load.
TFormPriMainSet::TFormPriMainSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormPriMainSet");
    setWindowTitle(QStringLiteral(" 환경설정"));
    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");
    PageControl->setUsesScrollButtons(false); // all six sheet tabs in view

    // 1. basic settings
    auto *basic = new QWidget;
    auto *basicLayout = new QVBoxLayout(basic);
    recordwindow::addCommonBoxes(basicLayout, &CheckBoxNoZIP, &CheckBoxGoMemo, &CheckBoxAddPic);
    CheckBoxHan02 = recordwindow::settingsCheck("CheckBoxHan02", QStringLiteral("4. 고객정보 입력시에 한글로 입력합니다."));
    basicLayout->addWidget(CheckBoxHan02);
    basicLayout->addStretch();
    PageControl->addTab(basic, QStringLiteral(" 1.기본설정 "));

    const auto &captions = PriMainSettings::captions();
    // Makes the box and the edit for all captions at once, before the sheets exist. CheckBoxChk
    // and xEditFld thus share the positions of captions(), and sheets two and five take their part
    // from the same lists. captions() must not be longer than kFieldCaptions.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        CheckBoxChk << recordwindow::settingsCheck(QStringLiteral("CheckBoxChk") + captions[i].key, QString::fromUtf8(kFieldCaptions[i]));
        xEditFld << recordwindow::settingsEdit(QStringLiteral("xEditFLD") + captions[i].key);
    }

    // 2. captions of the screen
    auto *screen = new QWidget;
    auto *screenGrid = new QGridLayout(screen);
    // Two blocks of eight rows, each a column of boxes with its edits to the right. Position 11
    // gives row 3 and column 2 for the box, column 3 for the edit.
    for (int i = 0; i < kScreenCaptions; ++i) {
        screenGrid->addWidget(CheckBoxChk[i], i % 8, (i / 8) * 2);
        screenGrid->addWidget(xEditFld[i], i % 8, (i / 8) * 2 + 1);
    }
    // Row 8 is the first one below the eight used, so it takes the spare height.
    screenGrid->setRowStretch(8, 1);
    PageControl->addTab(screen, QStringLiteral(" 2.화면표시변경 "));

    // 3. the other-details button
    auto *etc = new QWidget;
    auto *etcLayout = new QVBoxLayout(etc);
    etcLayout->addWidget(new QLabel(QStringLiteral("화면상단의 【 기타내역 】 버튼에 다음과 같은 기능을 설정합니다.")));
    RadioButtonCom0 = new QRadioButton(QStringLiteral("1. 컴퓨터사양등을 테이블로 관리"));
    RadioButtonCom0->setObjectName("RadioButtonCom0");
    RadioButtonCom1 = new QRadioButton(QStringLiteral("2. 체촌치수등을 관리"));
    RadioButtonCom1->setObjectName("RadioButtonCom1");
    // Both buttons end up under the same parent widget, which is what makes Qt allow only one of
    // them to be checked.
    etcLayout->addWidget(RadioButtonCom0);
    etcLayout->addWidget(RadioButtonCom1);
    etcLayout->addStretch();
    PageControl->addTab(etc, QStringLiteral(" 3.기타내역 "));

    // 4. duplicate checks
    auto *dup = new QWidget;
    auto *dupGrid = new QGridLayout(dup);
    dupGrid->addWidget(new QLabel(QStringLiteral("신규로 자료를 입력할 때 다음 항목의 중복검사를 합니다.")), 0, 0, 1, 2);
    const auto &dupKeys = PriMainSettings::duplicateKeys();
    // Six boxes to a column, below the note in row 0. Position 7 gives row 2 in the second column.
    for (qsizetype i = 0; i < dupKeys.size(); ++i) {
        CheckBoxDup << recordwindow::settingsCheck(QStringLiteral("CheckBoxDup") + dupKeys[i], QString::fromUtf8(kDupCaptions[i]));
        dupGrid->addWidget(CheckBoxDup.last(), 1 + int(i % 6), int(i / 6));
    }
    dupGrid->setRowStretch(7, 1); // the note and the boxes stay at the top of the sheet
    PageControl->addTab(dup, QStringLiteral(" 4.중복검사 "));

    // 5. schools
    auto *grade = new QWidget;
    auto *gradeGrid = new QGridLayout(grade);
    gradeGrid->addWidget(new QLabel(QStringLiteral("선택사항의【 학력사항 】을 다음과 같이 변경합니다.")), 0, 0, 1, 2);
    CheckBoxGrade = recordwindow::settingsCheck("CheckBoxGrade", QStringLiteral("1. 학력사항"));
    xEditGrade = recordwindow::settingsEdit("xEditGrade");
    gradeGrid->addWidget(CheckBoxGrade, 1, 0);
    gradeGrid->addWidget(xEditGrade, 1, 1);
    // Rows 0 and 1 hold the note and the sheet's own caption, so position 16 starts in row 2 and
    // position 20 ends in row 6.
    for (qsizetype i = kScreenCaptions; i < captions.size(); ++i) {
        gradeGrid->addWidget(CheckBoxChk[i], 2 + int(i - kScreenCaptions), 0);
        gradeGrid->addWidget(xEditFld[i], 2 + int(i - kScreenCaptions), 1);
    }
    // The first free row below the schools: with 21 captions that is 2 + 5 = 7.
    gradeGrid->setRowStretch(2 + int(captions.size() - kScreenCaptions), 1);
    PageControl->addTab(grade, QStringLiteral(" 5.학력사항 "));

    // 6. other items
    auto *gita = new QWidget;
    auto *gitaGrid = new QGridLayout(gita);
    gitaGrid->addWidget(new QLabel(QStringLiteral("선택사항의【 기타사항 】을 다음과 같이 변경합니다.")), 0, 0, 1, 2);
    CheckBoxGita = recordwindow::settingsCheck("CheckBoxGita", QStringLiteral("1. 기타사항"));
    xEditGita = recordwindow::settingsEdit("xEditGita");
    CheckBoxHan10 = recordwindow::settingsCheck("CheckBoxHan10", QStringLiteral("2. 기타사항의 8개항목을 한글로 입력합니다"));
    gitaGrid->addWidget(CheckBoxGita, 1, 0);
    gitaGrid->addWidget(xEditGita, 1, 1);
    gitaGrid->addWidget(CheckBoxHan10, 2, 0, 1, 2);
    gitaGrid->setRowStretch(3, 1);
    PageControl->addTab(gita, QStringLiteral(" 6.기타사항"));

    // Save is handed over as the action that stores; it closes the dialog itself, and only on
    // success.
    recordwindow::finishSettingsDialog(this, PageControl, &BitBtnOk, &BitBtnCancel, [this] { Save(); });
}

// Reads the settings from storage, not from the record window, and overwrites whatever the
// controls held.
void TFormPriMainSet::load()
{
    const PriMainSettings s = PriMainSettings::load();
    recordwindow::showCommonSettings(*this, s);
    CheckBoxHan02->setChecked(s.han02);
    (s.etcOpensOtherDetails() ? RadioButtonCom0 : RadioButtonCom1)->setChecked(true);
    CheckBoxGrade->setChecked(s.cGrade);
    xEditGrade->SetText(s.fGrade);
    CheckBoxGita->setChecked(s.cGita);
    xEditGita->SetText(s.fGita);
    CheckBoxHan10->setChecked(s.han10);
}

PriMainSettings TFormPriMainSet::screenSettings() const
{
    PriMainSettings s = PriMainSettings::load(); // keeps the sync mode
    recordwindow::takeCommonSettings(*this, s);
    s.han02 = CheckBoxHan02->isChecked();
    // One of the two buttons is checked after load, so anything but the first means the second,
    // stored as "1".
    s.etcMode = RadioButtonCom0->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    s.cGrade = CheckBoxGrade->isChecked();
    s.fGrade = xEditGrade->GetText();
    s.cGita = CheckBoxGita->isChecked();
    s.fGita = xEditGita->GetText();
    s.han10 = CheckBoxHan10->isChecked();
    return s;
}

// A failed write is reported and the dialog stays open with the user's input. accept comes after
// the write, so the Accepted that runSettingsDialog looks for means the settings were stored.
bool TFormPriMainSet::Save()
{
    QString error;
    if (!screenSettings().save(&error)) {
        xMessage(QStringLiteral("설정파일을 기록할 수 없습니다.\r") + error);
        return false;
    }
    accept();
    return true;
}

// Values, first sheet and position are set before the base class handles the event. The position
// name has to match the one in done, or the stored place would not be found again.
void TFormPriMainSet::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    load();
    PageControl->setCurrentIndex(0);
    xReadPosition(this, QStringLiteral("DQPriMainSet"), 220, 230);
    QDialog::showEvent(event);
}

// Both accept and reject end in done, so the position is kept after a cancel as well as after a
// save. It is written with the top before the left.
void TFormPriMainSet::done(int result)
{
    xWritePosition(this, QStringLiteral("DQPriMainSet"), y(), x());
    QDialog::done(result);
}
