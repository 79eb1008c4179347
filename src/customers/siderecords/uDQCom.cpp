/*
 * Shows one customer's items in two columns of boxes and writes them back as a whole. The caller
 * fills CustomerKey and CustomerName before the first show, which loads the items into Values and
 * Loaded and the titles into Titles. The boxes hold what is typed; Save and PickItem copy them
 * into Values, while Loaded stays as last read, so that saveValues gets both. Labels and boxes
 * share one event filter, which opens the pick list for the items that have one.
 */
#include "customers/siderecords/uDQCom.h"

#include "customers/siderecords/uDQComMenu.h"
#include "customers/siderecords/uDQComSet.h"

#include "foundation/RowChange.h"
#include "xEdit.h"
#include "xModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormDQCom::TFormDQCom(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQCom");
    setWindowTitle(QStringLiteral(" 기타내역"));
    auto *grid = new QGridLayout;
    for (int i = DQComLogic::kFirst; i <= DQComLogic::kLast; ++i) {
        StaticText[i] = new QLabel;
        StaticText[i]->setObjectName(QStringLiteral("StaticTextF%1").arg(i, 2, 10, QLatin1Char('0')));
        // The item number goes on the label and on the box, so eventFilter can tell from either
        // which item an event belongs to.
        StaticText[i]->setProperty("item", i);
        StaticText[i]->installEventFilter(this);
        xEdit[i] = new TxEdit;
        xEdit[i]->setObjectName(QStringLiteral("xEditDQCOM%1").arg(i, 2, 10, QLatin1Char('0')));
        xEdit[i]->setProperty("item", i);
        xEdit[i]->setMaxLength(20);
        xEdit[i]->installEventFilter(this);
        // Ten items to a column, each a label and box pair: with kFirst 2, item 12 gives row 0 and
        // col 2, the top of the second pair.
        const int row = (i - DQComLogic::kFirst) % 10, col = (i - DQComLogic::kFirst) / 10 * 2;
        grid->addWidget(StaticText[i], row, col);
        grid->addWidget(xEdit[i], row, col + 1);
    }
    BitBtnSave = new QPushButton(QStringLiteral("저장[F12]"));
    BitBtnSave->setObjectName("BitBtnSave");
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnSet = new QPushButton(QStringLiteral("환경설정[F9]"));
    BitBtnSet->setObjectName("BitBtnSet");
    // Otherwise Enter in a box would press a button of the dialog, while here it opens the pick
    // list.
    for (QPushButton *b : {BitBtnSave, BitBtnCancel, BitBtnSet})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnSet);
    buttons->addStretch();
    buttons->addWidget(BitBtnSave);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormDQCom::Save);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnSet, &QPushButton::clicked, this, &TFormDQCom::OpenSettings);
}

void TFormDQCom::showEvent(QShowEvent *event)
{
    // Loading waits for the first show because the key is not known in the constructor; a later
    // show must not overwrite what was typed.
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        DataFolder = xDataFolder();
        for (int i = DQComLogic::kFirst; i <= DQComLogic::kLastPick; ++i)
            ListColumns[i] = DQComLogic::listColumn(i);
        setWindowTitle(QStringLiteral(" 기타내역 ( ") + CustomerName.trimmed() + QStringLiteral(" )"));
        QString error;
        if (!DQComLogic::loadValues(DataFolder, CustomerKey, Values, &error))
            xMessage(error);
        Loaded = Values;
        LoadTitles();
        ShowItems(0);
        BitBtnSet->setEnabled(xRightSupervisor());
        xReadPosition(this, QStringLiteral("DQCom"), 120, 390);
    }
    QDialog::showEvent(event);
}

// Accept, reject and the close box all end here, so the position is kept whichever way the window
// closes.
void TFormDQCom::done(int result)
{
    xWritePosition(this, QStringLiteral("DQCom"), y(), x());
    QDialog::done(result);
}

// Runs again after the settings were saved; the star marks the items that have a pick list.
void TFormDQCom::LoadTitles()
{
    Titles = DQComLogic::loadTitles(DataFolder);
    for (int i = DQComLogic::kFirst; i <= DQComLogic::kLast; ++i)
        StaticText[i]->setText((i <= DQComLogic::kLastPick ? QStringLiteral("*") : QStringLiteral(" ")) + Titles[i]);
}

// Item 0 stands for all items, which is free because numbering starts at kFirst.
void TFormDQCom::ShowItems(int item)
{
    for (int i = DQComLogic::kFirst; i <= DQComLogic::kLast; ++i)
        if (item == 0 || item == i)
            xEdit[i]->SetText(Values[i]);
}

bool TFormDQCom::PickItem(int item)
{
    if (item < DQComLogic::kFirst || item > DQComLogic::kLastPick)
        return false;
    TFormDQComMenu menu(this);
    menu.FieldName = ListColumns[item].isEmpty() ? DQComLogic::listColumn(item) : ListColumns[item];
    menu.Title = Titles[item];
    if (menu.exec() != QDialog::Accepted)
        return false;
    // The boxes are read before the chosen value goes in; the other way round, the old text of
    // this item's box would overwrite the choice.
    for (int i = DQComLogic::kFirst; i <= DQComLogic::kLast; ++i)
        Values[i] = xEdit[i]->GetText();
    // Cut to the same 20 characters the box accepts.
    Values[item] = menu.Value.left(20);
    ShowItems(item);
    return true;
}

// Closes the window only when the items were stored. After a refused change the typed text gives
// way to the stored items; after another failure it stays for a new try.
void TFormDQCom::Save()
{
    for (int i = DQComLogic::kFirst; i <= DQComLogic::kLast; ++i)
        Values[i] = xEdit[i]->GetText();
    QString error;
    if (!DQComLogic::saveValues(DataFolder, CustomerKey, Values, &error, &Loaded)) {
        xMessage(error);
        if (dq::rowChangeRefused(error)) {
            // Saved on another PC meanwhile: the items show as stored.
            QString readError;
            if (!DQComLogic::loadValues(DataFolder, CustomerKey, Values, &readError))
                xMessage(readError);
            // Without this the next Save would be compared with the outdated items and refused
            // again.
            Loaded = Values;
            ShowItems(0);
        }
        return;
    }
    accept();
}

void TFormDQCom::OpenSettings()
{
    // F9 comes here without the button, so the supervisor right is checked through the button's
    // state.
    if (!BitBtnSet->isEnabled())
        return;
    TFormDQComSet set(this);
    if (set.exec() == QDialog::Accepted)
        LoadTitles();
}

bool TFormDQCom::eventFilter(QObject *watched, QEvent *event)
{
    // An object without the property gives 0, which is below kFirst, so its events pass on
    // untouched.
    const int item = watched->property("item").toInt();
    if (item >= DQComLogic::kFirst && item <= DQComLogic::kLastPick) {
        if (event->type() == QEvent::MouseButtonPress && watched == StaticText[item]) {
            // The box gets the focus first, so that focusNextChild after a choice moves on from
            // this item.
            xEdit[item]->setFocus();
            if (PickItem(item))
                focusNextChild();
            return true;
        }
        if (event->type() == QEvent::KeyPress && watched == xEdit[item]) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            // Enter opens the list only while the box is blank; the key is not swallowed and still
            // reaches the box.
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && xIsBlank(xEdit[item]->GetText()))
                PickItem(item);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDQCom::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Save();
        return;
    }
    if (event->key() == Qt::Key_F9) {
        OpenSettings();
        return;
    }
    QDialog::keyPressEvent(event);
}
