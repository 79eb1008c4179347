/*
 * Asks for a day, a month, a period or everything, and returns the choice as Kind with the dates
 * as text. Every display fills the fields from today's date, and showOption then shows only those
 * of the checked option. Confirm, reached by button or F12, stores the answer and lets a derived
 * dialog add its own before closing. Derived dialogs hook in through body(), prepare() and
 * takeResults().
 */
#include "customers/prints/DQDateScope.h"

#include "xEdit.h"
#include "xModule.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDQDateScope::TDQDateScope(const QString &placeKey, const QString &caption, bool withAll, QWidget *parent)
    : QDialog(parent), placeKey_(placeKey)
{
    setWindowTitle(QStringLiteral(" 범위설정"));
    auto *group = new QGroupBox(caption);
    RadioDay = new QRadioButton(QStringLiteral("일  별"));
    RadioMonth = new QRadioButton(QStringLiteral("월  별"));
    RadioPeriod = new QRadioButton(QStringLiteral("기간별"));
    RadioDay->setObjectName(QStringLiteral("RadioDay"));
    RadioMonth->setObjectName(QStringLiteral("RadioMonth"));
    RadioPeriod->setObjectName(QStringLiteral("RadioPeriod"));
    RadioDay->setChecked(true);
    // Each field gets this dialog as event filter, since Enter is handled in eventFilter and not
    // by the field.
    auto edit = [this](const char *name, const char *format) {
        auto *e = new TxEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->SetTextFormat(QString::fromLatin1(format));
        e->installEventFilter(this);
        return e;
    };
    xEditDay = edit("xEditDay", "9999.99.99");
    xEditMonth = edit("xEditMonth", "9999.99");
    xEditFrom = edit("xEditFrom", "9999.99.99");
    xEditTo = edit("xEditTo", "9999.99.99");
    auto *g = new QGridLayout(group);
    g->addWidget(RadioDay, 0, 0);
    g->addWidget(RadioMonth, 1, 0);
    g->addWidget(RadioPeriod, 2, 0);
    g->addWidget(xEditDay, 0, 1);
    g->addWidget(xEditMonth, 1, 1);
    g->addWidget(xEditFrom, 2, 1);
    g->addWidget(xEditTo, 2, 2);
    if (withAll) {
        RadioAll = new QRadioButton(QStringLiteral("전  체"));
        RadioAll->setObjectName(QStringLiteral("RadioAll"));
        g->addWidget(RadioAll, 3, 0);
    }
    // RadioAll is null when withAll is false, so the list can contain a null pointer.
    for (QRadioButton *r : {RadioDay, RadioMonth, RadioPeriod, RadioAll})
        if (r)
            connect(r, &QRadioButton::toggled, this, [this](bool on) {
                // One switch toggles two buttons, the old one off and the new one on; only the
                // second needs to refresh the fields.
                if (on)
                    showOption();
            });

    BitBtnOk = new QPushButton(QStringLiteral("설정[F12]"));
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // With autoDefault on, QDialog could press a button when Enter is hit in a field, instead of
    // only moving the focus.
    BitBtnOk->setAutoDefault(false);
    BitBtnCancel->setAutoDefault(false);
    connect(BitBtnOk, &QPushButton::clicked, this, &TDQDateScope::Confirm);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    // Stays empty here. A derived constructor fills it, and its groups then sit between the dates
    // and the buttons.
    body_ = new QVBoxLayout;
    layout->addLayout(body_);
    layout->addLayout(buttons);
}

// Shows the fields of the checked option and moves the focus to the first of them. With "전  체"
// there is no field to fill in, so the focus goes to the OK button.
void TDQDateScope::showOption()
{
    xEditDay->setVisible(RadioDay->isChecked());
    xEditMonth->setVisible(RadioMonth->isChecked());
    xEditFrom->setVisible(RadioPeriod->isChecked());
    xEditTo->setVisible(RadioPeriod->isChecked());
    if (RadioDay->isChecked())
        xEditDay->setFocus();
    else if (RadioMonth->isChecked())
        xEditMonth->setFocus();
    else if (RadioPeriod->isChecked())
        xEditFrom->setFocus();
    else
        BitBtnOk->setFocus();
}

void TDQDateScope::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    const QDate today = QDate::currentDate();
    // The dates start afresh on each display, while the checked option stays. If today reads
    // 2005.03.17, the month is its first 7 characters, 2005.03, and the period runs from
    // 2005.03.01 to 2005.03.17.
    xEditDay->SetText(xDateToText(today));
    xEditMonth->SetText(xDateToText(today).left(7));
    xEditFrom->SetText(xDateToText(QDate(today.year(), today.month(), 1)));
    xEditTo->SetText(xDateToText(today));
    // Cleared on each display, so that cancelling after an earlier OK does not leave the old
    // answer behind.
    Kind = 0;
    // Runs after the defaults and before showOption, so an override can replace dates or check
    // another option and the visible fields will match.
    prepare();
    showOption();
    xReadPosition(this, placeKey_, 330, 360);
}

void TDQDateScope::done(int result)
{
    // Both accept and reject end here, so the position is kept after a cancel too.
    xWritePosition(this, placeKey_, y(), x());
    QDialog::done(result);
}

// Stores the option and only the dates that belong to it: one day or month goes to FromDate alone,
// and "전  체" sets neither. A date not set keeps its former value, so callers must look at Kind
// first.
void TDQDateScope::Confirm()
{
    if (RadioDay->isChecked()) {
        Kind = 1;
        FromDate = xEditDay->GetText();
    } else if (RadioMonth->isChecked()) {
        Kind = 2;
        FromDate = xEditMonth->GetText();
    } else if (RadioPeriod->isChecked()) {
        Kind = 3;
        FromDate = xEditFrom->GetText();
        ToDate = xEditTo->GetText();
    } else {
        Kind = 4;
    }
    // Has to come before accept, so that the derived results are ready when the caller's exec
    // returns.
    takeResults();
    accept();
}

void TDQDateScope::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TDQDateScope::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == xEditFrom)
                xEditTo->setFocus();
            else if (watched == xEditDay || watched == xEditMonth || watched == xEditTo)
                BitBtnOk->setFocus();
            else
                return QDialog::eventFilter(watched, event);
            // Reporting the key as handled keeps Enter from reaching the field and the dialog
            // after the focus has moved.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
