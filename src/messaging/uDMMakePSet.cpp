/*
 * Lets the user choose the template and heading options of a printed list. Showing the dialog
 * loads the stored options into the widgets; Confirm copies the widgets into string members, saves
 * them and accepts. settings() reads those members, not the widgets, so a caller gets the user's
 * choice only after Confirm. Cancelling stores nothing but the window position.
 */
#include "uDMMakePSet.h"

#include "xModule.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kDMMakePSetKey = QStringLiteral("DMMakePSet");
// Options are kept as text, and showEvent ticks a box only for exactly "Y", so an empty or unknown
// value counts as no.
QString yn(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }
} // namespace

TFormDMMakePSet::TFormDMMakePSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDMMakePSet"));
    setWindowTitle(QStringLiteral(" 보고서 환경설정"));
    auto *group = new QGroupBox(QStringLiteral(" 출력양식 "));
    auto *g = new QVBoxLayout(group);
    g->addWidget(new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요.")));
    // Both radio buttons end up as children of the same group box, which is what makes Qt treat
    // them as exclusive.
    g->addWidget(RadioButtonM1 = new QRadioButton(
                     QStringLiteral("1.고객정보,고객분류,성,연령,참고사항,생일,전화번호,휴대폰번호,고객주소   ( DQPRT#04 )")));
    g->addWidget(RadioButtonM2 = new QRadioButton(
                     QStringLiteral("2.고객정보,성,참고사항,연령,생일,전화번호                                ( DQPRT#05 )")));
    CheckBoxRepTitleOK = new QCheckBox(QStringLiteral("2. 보고서 제목을 다음과 같이 변경합니다."));
    xEditRepTitle = new QLineEdit;
    CheckBoxRepNoScope = new QCheckBox(QStringLiteral("3. 보고서 제목에 범위설정기간을 명시하지 않습니다."));
    CheckBoxRepNoLine = new QCheckBox(QStringLiteral("4. 자료사이의 경계선을 사용하지 않습니다."));
    auto *ok = new QPushButton(QStringLiteral("작업진행[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("인쇄취소[Esc]"));
    // Otherwise Enter in the title field could press one of the two buttons.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFormDMMakePSet::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(CheckBoxRepTitleOK);
    layout->addWidget(xEditRepTitle);
    layout->addWidget(CheckBoxRepNoScope);
    layout->addWidget(CheckBoxRepNoLine);
    layout->addLayout(buttons);
}

void TFormDMMakePSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // DefaultTitle must be set before the dialog is shown, as it is handed to the load here. Any
    // stored Form other than "1" selects the second template.
    const DMMakePrintSettings s = DMMakePrintSettings::load(DefaultTitle);
    xEditRepTitle->setText(s.Title);
    CheckBoxRepTitleOK->setChecked(s.TitleOK == QLatin1String("Y"));
    CheckBoxRepNoScope->setChecked(s.NoScope == QLatin1String("Y"));
    CheckBoxRepNoLine->setChecked(s.NoLine == QLatin1String("Y"));
    (s.Form == QLatin1String("1") ? RadioButtonM1 : RadioButtonM2)->setChecked(true);
    xReadPosition(this, kDMMakePSetKey, 300, 450);
}

// Turns the report name back into the stored form number: "DQPRT#04" gives "1", anything else "2".
// Before Confirm has run, ReportName is empty and the result is therefore "2" with empty options.
DMMakePrintSettings TFormDMMakePSet::settings() const
{
    DMMakePrintSettings s;
    s.Form = ReportName == QLatin1String("DQPRT#04") ? QStringLiteral("1") : QStringLiteral("2");
    s.TitleOK = TitleOK;
    s.Title = Title;
    s.NoScope = NoScope;
    s.NoLine = NoLine;
    return s;
}

// The members have to be filled before settings().save(), which reads them, and accept() comes
// last because it closes the dialog.
void TFormDMMakePSet::Confirm()
{
    ReportName = RadioButtonM1->isChecked() ? QStringLiteral("DQPRT#04") : QStringLiteral("DQPRT#05");
    TitleOK = yn(CheckBoxRepTitleOK->isChecked());
    Title = xEditRepTitle->text();
    NoScope = yn(CheckBoxRepNoScope->isChecked());
    NoLine = yn(CheckBoxRepNoLine->isChecked());
    settings().save();
    accept();
}

void TFormDMMakePSet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Confirm();
        return;
    }
    // Other keys keep QDialog's handling, including Escape, which rejects.
    QDialog::keyPressEvent(event);
}

// Accepting and rejecting both pass through here, so the position is kept either way.
void TFormDMMakePSet::done(int result)
{
    xWritePosition(this, kDMMakePSetKey, y(), x());
    QDialog::done(result);
}
