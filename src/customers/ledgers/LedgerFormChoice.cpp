/*
 * Shows one radio button per report layout and keeps the ticked one in an INI file as its index.
 * The stored value is read on show and written when a button loses the focus and again in done(),
 * so closing by any result saves it. Other code can read a section's choice through the static
 * loadChoice() without creating the window.
 */
#include "customers/ledgers/LedgerFormChoice.h"

#include "IniFile.h"
#include "xModule.h"

#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kLedgerFormKey = QStringLiteral("REP_FORM");

QString ledgerFormIniPath()
{
    // Reading goes through here as well, so the folder is created even before the first choice is
    // written.
    QDir().mkpath(xProgramLogPath(QString()));
    return xProgramLogPath(QStringLiteral("DQFORM.INI"));
}
} // namespace

TLedgerFormChoice::TLedgerFormChoice(const LedgerFormDesign &design, QWidget *parent)
    : QDialog(parent), design_(design)
{
    setObjectName(design_.objectName);
    setWindowTitle(design_.title);
    auto *group = new QGroupBox(QStringLiteral("양식선택"));
    auto *inner = new QVBoxLayout(group);
    for (int i = 0; i < design_.captions.size(); ++i) {
        auto *b = new QRadioButton(design_.captions[i]);
        b->setObjectName(design_.buttonPrefix + QString::number(i));
        b->installEventFilter(this);
        inner->addWidget(b);
        RadioButtons << b;
    }
    if (design_.firstTicked && !RadioButtons.isEmpty())
        RadioButtons.first()->setChecked(true);
    BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(BitBtnOK, 0, Qt::AlignRight);
}

QString TLedgerFormChoice::loadChoice(const QString &section)
{
    return dq::IniFile(ledgerFormIniPath()).readString(section, kLedgerFormKey, QStringLiteral("0")).trimmed();
}

void TLedgerFormChoice::ShowChoice(const QString &value)
{
    // The buttons share one parent and exclude each other, so ticking one clears the rest. A value
    // such as "7" with three layouts matches nothing and leaves the ticks as they were.
    for (int i = 0; i < RadioButtons.size(); ++i)
        if (value == QString::number(i))
            RadioButtons[i]->setChecked(true);
}

QString TLedgerFormChoice::checkedValue() const
{
    for (int i = 0; i < RadioButtons.size(); ++i)
        if (RadioButtons[i]->isChecked())
            return QString::number(i);
    return QString();
}

bool TLedgerFormChoice::SaveChoice()
{
    const QString value = checkedValue();
    if (value.isEmpty())
        return false;
    dq::IniFile ini(ledgerFormIniPath());
    return ini.writeString(design_.section, kLedgerFormKey, value);
}

void TLedgerFormChoice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    ShowChoice(loadChoice(design_.section));
    xReadPosition(this, design_.place, 220, 300);
}

void TLedgerFormChoice::done(int result)
{
    SaveChoice();
    xWritePosition(this, design_.place, y(), x());
    QDialog::done(result);
}

bool TLedgerFormChoice::eventFilter(QObject *watched, QEvent *event)
{
    // The ticked button is saved, not the one losing the focus: a mouse press on the second layout
    // first writes the old "0", and the new "1" follows on its own focus loss or in done(). The
    // event itself is passed on.
    if (event->type() == QEvent::FocusOut && RadioButtons.contains(qobject_cast<QRadioButton *>(watched)))
        SaveChoice();
    return QDialog::eventFilter(watched, event);
}
