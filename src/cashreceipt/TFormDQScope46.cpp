/*
 * Collects a list range from three independent sets of radio buttons and their text fields, and
 * leaves it in Result for the caller. The constructor fills the fields from today's date and the
 * given row values, and the date choice decides which date fields are visible. Nothing is stored
 * while the user edits: confirm builds the whole range in one go and accepts. Every way of closing
 * ends in done, which keeps Result only when the window was accepted.
 */
#include "TFormDQScope46.h"

#include "xModule.h"

#include <QButtonGroup>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kScope46PlaceKey = QStringLiteral("DQScope46");
}

TFormDQScope46::TFormDQScope46(const QString &identity, const QString &item, const QString &code, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 범위설정"));
    auto *root = new QVBoxLayout(this);

    auto *dates = new QGroupBox(QStringLiteral("기간"));
    auto *dateRow = new QHBoxLayout;
    const char *const dateNames[] = {"일  별", "월  별", "기간별"};
    for (int i = 0; i < 3; ++i) {
        RadioDate[i] = new QRadioButton(QString::fromUtf8(dateNames[i]));
        dateRow->addWidget(RadioDate[i]);
        // A change of choice fires this twice, once for the button going off and once for the one
        // going on; showDateFields reads all three states, so the last call leaves the right
        // fields visible. The first setChecked further down already triggers it, so the four date
        // fields must exist by then.
        connect(RadioDate[i], &QRadioButton::toggled, this, &TFormDQScope46::showDateFields);
    }
    const QDate today = QDate::currentDate();
    EditDay = new QLineEdit(xDateToText(today));
    // The first seven characters are year and month: 2024.03.15 becomes 2024.03, which fits the
    // shorter mask below.
    EditMonth = new QLineEdit(xDateToText(today).left(7));
    // The period starts out as the current month so far: on 15 March 2024 it runs from 2024.03.01
    // to 2024.03.15.
    EditFrom = new QLineEdit(xDateToText(QDate(today.year(), today.month(), 1)));
    EditTo = new QLineEdit(xDateToText(today));
    EditDay->setInputMask(QStringLiteral("9999.99.99"));
    EditMonth->setInputMask(QStringLiteral("9999.99"));
    EditFrom->setInputMask(QStringLiteral("9999.99.99"));
    EditTo->setInputMask(QStringLiteral("9999.99.99"));
    auto *dateBox = new QVBoxLayout(dates);
    dateBox->addLayout(dateRow);
    auto *fields = new QHBoxLayout;
    for (QLineEdit *e : {EditDay, EditMonth, EditFrom, EditTo})
        fields->addWidget(e);
    dateBox->addLayout(fields);
    root->addWidget(dates);

    auto *narrow = new QGroupBox(QStringLiteral("범위"));
    auto *narrowForm = new QFormLayout(narrow);
    const char *const narrowNames[] = {"범위를 지정하지 않음", "아래의 신분확인으로 지정", "아래의 품목으로 지정",
                                       "아래의 고객번호로 지정"};
    for (int i = 0; i < 4; ++i) {
        RadioNarrow[i] = new QRadioButton(QString::fromUtf8(narrowNames[i]));
        narrowForm->addRow(RadioNarrow[i]);
    }
    EditIdentity = new QLineEdit(identity.trimmed());
    EditItem = new QLineEdit(item.trimmed());
    EditCode = new QLineEdit(code.trimmed());
    narrowForm->addRow(QStringLiteral("신분확인"), EditIdentity);
    narrowForm->addRow(QStringLiteral("품    목"), EditItem);
    narrowForm->addRow(QStringLiteral("고객번호"), EditCode);
    root->addWidget(narrow);

    auto *approval = new QGroupBox(QStringLiteral("대상"));
    auto *approvalBox = new QVBoxLayout(approval);
    const char *const approvalNames[] = {"전체자료를 대상으로 합니다", "현금영수증 발행안한 자료만으로 합니다",
                                         "현금영수증 발행한 자료만으로 합니다"};
    for (int i = 0; i < 3; ++i) {
        RadioApproval[i] = new QRadioButton(QString::fromUtf8(approvalNames[i]));
        approvalBox->addWidget(RadioApproval[i]);
    }
    root->addWidget(approval);
    // Each row of choices is its own exclusive group.
    auto *g1 = new QButtonGroup(this), *g2 = new QButtonGroup(this), *g3 = new QButtonGroup(this);
    for (auto *b : RadioDate)
        g1->addButton(b);
    for (auto *b : RadioNarrow)
        g2->addButton(b);
    for (auto *b : RadioApproval)
        g3->addButton(b);
    RadioDate[0]->setChecked(true);
    RadioNarrow[0]->setChecked(true);
    RadioApproval[0]->setChecked(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("설정[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormDQScope46::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showDateFields();
}

void TFormDQScope46::showDateFields()
{
    // Hidden fields keep their text, so going back to an earlier choice shows what was typed
    // there.
    EditDay->setVisible(RadioDate[0]->isChecked());
    EditMonth->setVisible(RadioDate[1]->isChecked());
    EditFrom->setVisible(RadioDate[2]->isChecked());
    EditTo->setVisible(RadioDate[2]->isChecked());
}

void TFormDQScope46::confirm()
{
    // Starting from a fresh Scope keeps choices of an earlier confirm out of this one. A day or a
    // month fills only from; to is set for a period alone.
    ECashLists::Scope s;
    if (RadioDate[0]->isChecked()) {
        s.kind = ECashLists::Day;
        s.from = EditDay->text();
    } else if (RadioDate[1]->isChecked()) {
        s.kind = ECashLists::Month;
        s.from = EditMonth->text();
    } else {
        s.kind = ECashLists::Period;
        s.from = EditFrom->text();
        s.to = EditTo->text();
    }
    // The letters follow the order of RadioApproval: A for all rows, N for those without a
    // receipt, Y for those with one. The two arrays must be changed together.
    const char *const approvals[] = {"A", "N", "Y"};
    for (int i = 0; i < 3; ++i)
        if (RadioApproval[i]->isChecked())
            s.approval = QString::fromLatin1(approvals[i]);
    // The three fields usually arrive filled from the current row, so their text alone does not
    // mean a narrowing; only the chosen button's field is taken. With button 0 chosen no branch
    // runs and all three stay as Scope made them.
    if (RadioNarrow[1]->isChecked())
        s.identity = EditIdentity->text().trimmed();
    else if (RadioNarrow[2]->isChecked())
        s.item = EditItem->text().trimmed();
    else if (RadioNarrow[3]->isChecked())
        s.code = EditCode->text().trimmed();
    // Must come before accept, which runs done and closes the window with whatever Result then
    // holds.
    Result = s;
    accept();
}

void TFormDQScope46::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, kScope46PlaceKey, 240, 110);
    QDialog::showEvent(event);
}

void TFormDQScope46::keyPressEvent(QKeyEvent *event)
{
    // The F12 in the button's caption is only text, so the key is handled here. Other keys go to
    // QDialog, where Esc rejects.
    if (event->key() == Qt::Key_F12) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQScope46::done(int result)
{
    // Clears a range left by an earlier accepted showing too, so a cancelled window never hands
    // back an old one.
    if (result != QDialog::Accepted)
        Result = ECashLists::Scope();
    // The position is kept after a cancel as well; the vertical coordinate goes first.
    xWritePosition(this, kScope46PlaceKey, y(), x());
    QDialog::done(result);
}
