/*
 * Lets the user pick a day, a month or a from-to period and hands the choice back as Kind,
 * FromDate and ToDate. The radio buttons decide which edits are visible, and confirm passes the
 * choice and all the texts to DQScope92Logic, which works out the result. Every close goes through
 * done, which empties the result unless the dialog was accepted, so a caller finds Kind 0 after a
 * cancel.
 */
#include "xDQScope92.h"

#include "xEdit.h"
#include "xModule.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
TxEdit *dateEdit(QWidget *parent, const QString &format, const QString &text, int width)
{
    auto *e = new TxEdit(parent);
    e->SetTextFormat(format);
    e->SetText(text);
    e->setFixedWidth(width);
    return e;
}
} // namespace

// The start texts come from logic_, built once from today. Later shows do not refill them, so a
// dialog that is shown again keeps what was typed.
TFormDQScope92::TFormDQScope92(QWidget *parent, const QDate &today)
    : QDialog(parent)
    , logic_(today)
{
    setWindowTitle(QStringLiteral(" 범위설정"));
    GroupBoxScope = new QGroupBox(QStringLiteral("해당일자 범위지정"), this);
    RadioButtonDay = new QRadioButton(QStringLiteral("일  별"), GroupBoxScope);
    RadioButtonMonth = new QRadioButton(QStringLiteral("월  별"), GroupBoxScope);
    RadioButtonPeriod = new QRadioButton(QStringLiteral("기간별"), GroupBoxScope);
    // Checked before the signals are connected, as choiceChanged uses edits that do not exist yet;
    // the call at the end of the constructor sets the first state.
    RadioButtonDay->setChecked(true);
    xEditDay = dateEdit(GroupBoxScope, QStringLiteral("9999.99.99"), logic_.day(), 110);
    xEditMonth = dateEdit(GroupBoxScope, QStringLiteral("9999.99"), logic_.month(), 90);
    xEditFrom = dateEdit(GroupBoxScope, QStringLiteral("9999.99.99"), logic_.periodFrom(), 110);
    xEditTo = dateEdit(GroupBoxScope, QStringLiteral("9999.99.99"), logic_.periodTo(), 110);

    auto *grid = new QGridLayout(GroupBoxScope);
    grid->addWidget(RadioButtonDay, 0, 0);
    grid->addWidget(xEditDay, 0, 1);
    grid->addWidget(RadioButtonMonth, 1, 0);
    grid->addWidget(xEditMonth, 1, 1);
    grid->addWidget(RadioButtonPeriod, 2, 0);
    auto *period = new QHBoxLayout;
    period->addWidget(xEditFrom);
    period->addWidget(new QLabel(QStringLiteral("~"), GroupBoxScope));
    period->addWidget(xEditTo);
    period->addStretch();
    grid->addLayout(period, 2, 1);

    BitBtnOK = new QPushButton(QStringLiteral("설정[F12]"), this);
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
    BitBtnOK->setAutoDefault(false);
    BitBtnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBoxScope);
    main->addLayout(buttons);

    // One switch emits toggled twice, from the button turned on and from the one turned off.
    // choiceChanged only reads the present state, so the second run gives the same picture.
    connect(RadioButtonDay, &QRadioButton::toggled, this, &TFormDQScope92::choiceChanged);
    connect(RadioButtonMonth, &QRadioButton::toggled, this, &TFormDQScope92::choiceChanged);
    connect(RadioButtonPeriod, &QRadioButton::toggled, this, &TFormDQScope92::choiceChanged);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormDQScope92::confirm);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Enter in the day or month field goes to the OK button.
    auto toOk = [this](int &key, Qt::KeyboardModifiers) {
        // Enter only moves the focus and does not confirm. The key is taken by reference, so the
        // zero is passed back to the edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            BitBtnOK->setFocus(Qt::TabFocusReason);
        }
    };
    xEditDay->setOnKeyDown(toOk);
    xEditMonth->setOnKeyDown(toOk);
    choiceChanged();
}

// Day is the fallback when neither of the other two buttons is checked.
DQScope92Logic::Choice TFormDQScope92::choice() const
{
    if (RadioButtonMonth->isChecked())
        return DQScope92Logic::Month;
    if (RadioButtonPeriod->isChecked())
        return DQScope92Logic::Period;
    return DQScope92Logic::Day;
}

// Visibility is set before the focus, since a hidden edit cannot take it. For Period both date
// edits appear and the from date gets the focus; for Month only xEditMonth appears.
void TFormDQScope92::choiceChanged()
{
    const DQScope92Logic::Choice c = choice();
    xEditDay->setVisible(c == DQScope92Logic::Day);
    xEditMonth->setVisible(c == DQScope92Logic::Month);
    xEditFrom->setVisible(c == DQScope92Logic::Period);
    xEditTo->setVisible(c == DQScope92Logic::Period);
    TxEdit *first = c == DQScope92Logic::Day ? xEditDay : c == DQScope92Logic::Month ? xEditMonth : xEditFrom;
    first->setFocus(Qt::OtherFocusReason);
}

// The result fields are filled before accept(), because that runs done(), which leaves them as
// they are only for Accepted.
void TFormDQScope92::confirm()
{
    const DQScope92Logic::Result r = DQScope92Logic::confirm(choice(), xEditDay->GetText(), xEditMonth->GetText(),
                                                             xEditFrom->GetText(), xEditTo->GetText());
    Kind = r.Kind;
    FromDate = r.FromDate;
    ToDate = r.ToDate;
    accept();
}

void TFormDQScope92::done(int result)
{
    if (result != QDialog::Accepted) {
        Kind = 0;
        FromDate.clear();
        ToDate.clear();
    }
    // Tested before QDialog::done hides the window; a dialog closed without being on screen does
    // not overwrite the stored position.
    if (isVisible())
        xWritePosition(this, QStringLiteral("DQScope92"), y(), x());
    QDialog::done(result);
}

// Kind is cleared so that a result from an earlier use does not linger while the dialog is open.
// choiceChanged runs again after the base handler to put the focus on the edit of the current
// choice.
void TFormDQScope92::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    Kind = 0;
    xReadPosition(this, QStringLiteral("DQScope92"), 330, 360);
    QDialog::showEvent(event);
    choiceChanged();
}

// F12 reaches this handler when the focused child leaves it unhandled, and then acts as a click on
// OK. Other keys go to QDialog, which turns Esc into a reject.
void TFormDQScope92::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        BitBtnOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
