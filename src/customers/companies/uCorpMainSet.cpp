/*
 * Builds a three-sheet settings dialog whose widgets mirror a CorpMainSettings value. The
 * constructor collects the repeated boxes and edits in lists that share their index with the key
 * lists of CorpMainSettings, so position alone ties a widget to its setting. Showing the dialog
 * loads the stored settings into the widgets; saving goes the other way, through screenSettings
 * into a new value that is then written. The recordwindow helpers carry the common part in both
 * directions.
 */
#include "customers/companies/uCorpMainSet.h"

#include "customers/RecordSettingsParts.h"

#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Row i labels CorpMainSettings::captions()[i]. The constructor's loop runs to the size of
// captions(), so a key added there needs a text here at the same position, or the loop reads past
// these 13.
const char *const kCaptionRows[] = {"1. 구분일자",   "2. 고객분류",   "3. 업 체 명",   "4. 개업일자",  "5. 년매출액",
                                    "6. 종업원수",   " 7. 비고 - 1",  " 8. 비고 - 2",  " 9. 비고 - 3", "10. 기타 - 1",
                                    "11. 기타 - 2", "12. 기타 - 3", "13. 기타 - 4"};
// Matched by position to CorpMainSettings::duplicateKeys() in the same way; 7 texts.
const char *const kDupRows[] = {"1. 업체명",        "2. 대표자 휴대폰", "3. 담당자 휴대폰", "4. 사업부전화번호",
                                "5. 사업부팩스번호", "6. 본사전화번호",  "7. 본사팩스번호"};

} // namespace

TFormCorpMainSet::TFormCorpMainSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormCorpMainSet");
    setWindowTitle(QStringLiteral(" 환경설정"));
    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");
    PageControl->setUsesScrollButtons(false);

    auto *basic = new QWidget;
    auto *b = new QVBoxLayout(basic);
    recordwindow::addCommonBoxes(b, &CheckBoxNoZIP, &CheckBoxGoMemo, &CheckBoxAddPic);
    CheckBoxCorpMode =
        recordwindow::settingsCheck("CheckBoxCorpMode", QStringLiteral("4. 화면상단의 업체관리를 다음과 같은 제목으로 변경합니다"));
    xEditCorpMode = recordwindow::settingsEdit("xEditCorpMode");
    xEditCorpMode->setFixedWidth(120);
    b->addWidget(CheckBoxCorpMode);
    auto *corpRow = new QHBoxLayout;
    corpRow->addSpacing(20);
    corpRow->addWidget(xEditCorpMode);
    corpRow->addWidget(new QLabel(QStringLiteral("프로그램 종료하고 다시 실행해야 반영됩니다")));
    corpRow->addStretch();
    b->addLayout(corpRow);
    b->addStretch();
    PageControl->addTab(basic, QStringLiteral(" 1.기본설정 "));

    auto *screen = new QWidget;
    auto *g = new QGridLayout(screen);
    g->setVerticalSpacing(2);
    const auto &captions = CorpMainSettings::captions();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QString key = captions[i].key;
        CheckBoxChk << recordwindow::settingsCheck(QStringLiteral("CheckBoxChk") + key, QString::fromUtf8(kCaptionRows[i]));
        xEditFld << recordwindow::settingsEdit(QStringLiteral("xEditFLD") + key);
        g->addWidget(CheckBoxChk.last(), int(i), 0);
        g->addWidget(xEditFld.last(), int(i), 1);
        if (CorpMainSettings::hangulKeys().contains(key)) {
            auto *han = recordwindow::settingsCheck(QStringLiteral("CheckBoxHan") + key, QStringLiteral("한글"));
            g->addWidget(han, int(i), 2);
        }
    }
    // CheckBoxHan must follow the order of hangulKeys(), not the row order of the grid, so the
    // boxes are looked up again by name. Adding them to the grid made them children of screen,
    // which lets findChild see them. A hangul key that is no caption key would put a null pointer
    // in the list.
    for (const QString &key : CorpMainSettings::hangulKeys())
        CheckBoxHan << screen->findChild<QCheckBox *>(QStringLiteral("CheckBoxHan") + key);
    PageControl->addTab(screen, QStringLiteral(" 2.화면표시변경 "));

    auto *dup = new QWidget;
    auto *d = new QVBoxLayout(dup);
    d->addWidget(new QLabel(QStringLiteral("신규로 자료를 입력할 때 다음 항목의 중복검사를 합니다.")));
    for (qsizetype i = 0; i < CorpMainSettings::duplicateKeys().size(); ++i) {
        CheckBoxDup << recordwindow::settingsCheck(QStringLiteral("CheckBoxDup") + CorpMainSettings::duplicateKeys()[i],
                             QString::fromUtf8(kDupRows[i]));
        d->addWidget(CheckBoxDup.last());
    }
    d->addStretch();
    PageControl->addTab(dup, QStringLiteral(" 3.중복검사 "));

    recordwindow::finishSettingsDialog(this, PageControl, &BitBtnOk, &BitBtnCancel, [this] { Save(); });
}

// The settings are read again at each show, so values left on screen by an earlier cancelled visit
// are replaced.
void TFormCorpMainSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    const CorpMainSettings s = CorpMainSettings::load(true);
    recordwindow::showCommonSettings(*this, s);
    CheckBoxCorpMode->setChecked(s.corpMode);
    xEditCorpMode->SetText(s.corpName);
    for (qsizetype i = 0; i < CheckBoxHan.size(); ++i)
        CheckBoxHan[i]->setChecked(s.han.value(i));
    PageControl->setCurrentIndex(0);
    xReadPosition(this, QStringLiteral("DQCorpMainSet"), 270, 330);
}

// Reads the widgets without touching the file. The han flags go back by the index showEvent used,
// so both loops depend on the same key order.
CorpMainSettings TFormCorpMainSet::screenSettings() const
{
    CorpMainSettings s(true);
    recordwindow::takeCommonSettings(*this, s);
    s.corpMode = CheckBoxCorpMode->isChecked();
    s.corpName = xEditCorpMode->GetText();
    for (qsizetype i = 0; i < CheckBoxHan.size(); ++i)
        s.han[i] = CheckBoxHan[i]->isChecked();
    return s;
}

bool TFormCorpMainSet::Save()
{
    QString error;
    // accept() is reached only after a successful write; on failure the typed values stay on
    // screen for another try.
    if (!screenSettings().save(&error)) {
        xMessage(QStringLiteral("환경설정을 저장할 수 없습니다.\r\r%1").arg(error));
        return false;
    }
    accept();
    return true;
}

// Both accept and reject end here, so the window position is kept even when the settings are
// cancelled.
void TFormCorpMainSet::done(int result)
{
    xWritePosition(this, QStringLiteral("DQCorpMainSet"), y(), x());
    QDialog::done(result);
}
