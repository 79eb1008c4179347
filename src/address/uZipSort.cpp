/*
 * Offers two radio buttons for the order of a table it does not own and applies a choice at once,
 * so closing the dialog only confirms it. The button ids 0 and 1 are the choices that ZipMainLogic
 * translates to and from the dataset's order numbers. A click and a typed digit both end in
 * RadioGroupSortClick. The first show marks the order in force, and accept and reject both pass
 * through done, which stores the window's place.
 */
#include "uZipSort.h"

#include "Dataset.h"
#include "ZipMainLogic.h"
#include "xModule.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kZipSortPlaceKey = QStringLiteral("ZIPSort");
}

TFormZipSort::TFormZipSort(dq::xbase::Dataset *table, QWidget *parent)
    : QDialog(parent)
    , table_(table)
{
    setObjectName("FormZipSort");
    setWindowTitle(QStringLiteral(" 정렬순서"));
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 110); // the whole title shows
    auto *box = new QGroupBox;
    box->setObjectName("RadioGroupSort");
    RadioSortZip = new QRadioButton(QStringLiteral("1.우편번호순"));
    RadioSortEtc = new QRadioButton(QStringLiteral("2.주소순"));
    group_ = new QButtonGroup(this);
    group_->addButton(RadioSortZip, 0);
    group_->addButton(RadioSortEtc, 1);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(RadioSortZip);
    boxLayout->addWidget(RadioSortEtc);
    BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(BitBtnOK);

    connect(group_, &QButtonGroup::idClicked, this, &TFormZipSort::RadioGroupSortClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

int TFormZipSort::choice() const { return group_->checkedId(); }

void TFormZipSort::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can get more than one show event; the flag keeps a later one from resetting its
    // place and the marked button.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormZipSort::FormShow()
{
    xApplyFormColor(this);
    // Without a table, choice 0 is marked. setChecked does not emit idClicked, so marking the
    // current order does not set it again.
    const int current = table_ ? dq::ZipMainLogic::sortChoiceOfOrder(table_->order()) : 0;
    if (QAbstractButton *b = group_->button(current))
        b->setChecked(true);
    xReadPosition(this, kZipSortPlaceKey, 350, 420);
}

void TFormZipSort::RadioGroupSortClick(int choice)
{
    if (QAbstractButton *b = group_->button(choice))
        b->setChecked(true);
    // With a missing or closed table only the button changes.
    if (table_ && table_->isOpen())
        table_->setOrder(dq::ZipMainLogic::orderOfSortChoice(choice));
}

void TFormZipSort::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text == u"1" || text == u"2") {
        // Typing "2" gives choice 1, the id of the second button.
        RadioGroupSortClick(text.toInt() - 1);
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // "확인[Esc]" is also the cancel button: Esc confirms.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormZipSort::done(int result)
{
    xWritePosition(this, kZipSortPlaceKey, y(), x());
    QDialog::done(result);
}
