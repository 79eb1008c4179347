/*
 * Shows three rows of settings, each a title switch, a title text and an input switch, and keeps
 * them in the FORM section of DQMODEL.INI. Showing the dialog reads the file into the controls;
 * Save writes all three rows back and closes the dialog only when the write succeeded. One row
 * index picks the caption, the default title and the key number, so the arrays must stay in step.
 */
#include "customers/transactions/uDQModelSet.h"

#include "IniFile.h"
#include "customers/RecordSettingsParts.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString kModelSetSection = QStringLiteral("FORM");
QString iniPath() { return xProgramLogPath(QStringLiteral("DQMODEL.INI")); }
// Row 0 gives "04" and row 2 gives "06"; the zero is fixed text, so the result has two digits only
// up to row 5.
QString number(int i) { return QStringLiteral("0%1").arg(i + 4); }
const char *const kCaptions[] = {"1.모 델 명", "2.제품사양 ", "3.수 입 원 "};
const char *const kDefaultTitles[] = {"기 기 명", "제조회사", "수 입 상"};

} // namespace

TFormDQModelSet::TFormDQModelSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDQModelSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto *group = new QGroupBox(QStringLiteral(" 화면에 표시되는 내용을 변경합니다 "));
    auto *g = new QGridLayout(group);
    for (int i = 0; i < 3; ++i) {
        CheckTitle[i] = new QCheckBox(QString::fromUtf8(kCaptions[i]));
        CheckTitle[i]->setObjectName(QStringLiteral("CheckCHK") + number(i));
        EditTitle[i] = new QLineEdit;
        EditTitle[i]->setObjectName(QStringLiteral("EditFLD") + number(i));
        EditTitle[i]->setMaxLength(8);
        CheckEnglish[i] = new QCheckBox(QStringLiteral("영문으로 입력합니다."));
        CheckEnglish[i]->setObjectName(QStringLiteral("CheckENG") + number(i));
        g->addWidget(CheckTitle[i], i, 0);
        g->addWidget(EditTitle[i], i, 1);
        g->addWidget(CheckEnglish[i], i, 2);
    }
    recordwindow::addSaveCancel(this, group, &BitBtnSave, &BitBtnCancel, [this] { Save(); }, QStringLiteral("BitBtnSave"));
}

// The values are read again at each show, so edits dropped by Cancel do not come back when the
// same dialog is shown again. A missing CHK or ENG key reads as N, and anything but an exact Y
// leaves the box unchecked.
void TFormDQModelSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    const dq::IniFile ini(iniPath());
    for (int i = 0; i < 3; ++i) {
        CheckTitle[i]->setChecked(ini.readString(kModelSetSection, QStringLiteral("CHK") + number(i), QStringLiteral("N")) == QLatin1String("Y"));
        EditTitle[i]->setText(ini.readString(kModelSetSection, QStringLiteral("FLD") + number(i), QString::fromUtf8(kDefaultTitles[i])));
        CheckEnglish[i]->setChecked(ini.readString(kModelSetSection, QStringLiteral("ENG") + number(i), QStringLiteral("N")) == QLatin1String("Y"));
    }
    xReadPosition(this, QStringLiteral("DQModelSet"), 120, 100);
}

void TFormDQModelSet::done(int result)
{
    // Accepting and rejecting both end here, so the window position is kept after Cancel too.
    xWritePosition(this, QStringLiteral("DQModelSet"), y(), x());
    QDialog::done(result);
}

void TFormDQModelSet::Save()
{
    auto yn = [](const QCheckBox *b) { return b->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); };
    QList<dq::IniFile::Value> values;
    for (int i = 0; i < 3; ++i) {
        values.append({kModelSetSection, QStringLiteral("CHK") + number(i), yn(CheckTitle[i])});
        // The title is written even when its box is unchecked, so an own title survives being
        // switched off.
        values.append({kModelSetSection, QStringLiteral("FLD") + number(i), EditTitle[i]->text()});
        values.append({kModelSetSection, QStringLiteral("ENG") + number(i), yn(CheckEnglish[i])});
    }
    dq::IniFile ini(iniPath());
    if (!ini.writeStrings(values)) {
        xMessage(QStringLiteral("설정을 저장할 수 없습니다.\r\r") + iniPath());
        return;
    }
    accept();
}

void TFormDQModelSet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Save();
        return;
    }
    QDialog::keyPressEvent(event);
}
