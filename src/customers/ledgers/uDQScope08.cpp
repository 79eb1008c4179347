/*
 * Deletes every row the table shows in one run, from a dialog whose delete button stays off until
 * the unlock code is typed. The owner sets Table, EventTable, SyncMode, DataFolder and RowCount
 * before showing it. DeleteAll walks the table and pumps events before each row, which lets a
 * click on the stop button through. Running joins the parts: Stop clears it, the loop reads it at
 * the top of each pass, and done refuses to close while it is set.
 */
#include "customers/ledgers/uDQScope08.h"

#include "Dataset.h"
#include "customers/ledgers/PriRepLogic.h"
#include "xModule.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormDQScope08::TFormDQScope08(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDQScope08"));
    setWindowTitle(QStringLiteral(" 자료삭제"));
    EditCode = new QLineEdit;
    EditCode->setObjectName(QStringLiteral("EditCode"));
    EditCode->setEchoMode(QLineEdit::Password);
    BitBtnDelete = new QPushButton(QStringLiteral("모든자료삭제"));
    BitBtnDelete->setObjectName(QStringLiteral("BitBtnDelete"));
    BitBtnStop = new QPushButton(QStringLiteral(" 작업중단"));
    BitBtnStop->setObjectName(QStringLiteral("BitBtnStop"));
    BitBtnClose = new QPushButton(QStringLiteral("닫기[Esc]"));
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    for (QPushButton *b : {BitBtnDelete, BitBtnStop, BitBtnClose})
        b->setAutoDefault(false);
    ProgressBar = new QProgressBar;
    connect(EditCode, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text == PriRepLogic::unlockCode())
            BitBtnDelete->setEnabled(true);
    });
    connect(BitBtnDelete, &QPushButton::clicked, this, &TFormDQScope08::DeleteAll);
    connect(BitBtnStop, &QPushButton::clicked, this, &TFormDQScope08::Stop);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnDelete);
    buttons->addWidget(BitBtnStop);
    buttons->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("화면에 보이는 모든 자료를 삭제합니다.")));
    layout->addWidget(new QLabel(QStringLiteral("승인코드를 넣어야만 자료삭제가 가능합니다.")));
    layout->addWidget(EditCode);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
}

void TFormDQScope08::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // The upper end is at least 1, because a QProgressBar with the range 0 to 0 shows a busy
    // indicator instead of a value.
    ProgressBar->setRange(0, qMax(RowCount, 1));
    ProgressBar->setValue(0);
    ProgressBar->hide();
    BitBtnDelete->setEnabled(false);
    BitBtnStop->setEnabled(false);
    xReadPosition(this, QStringLiteral("DQScope08"), 330, 360);
}

void TFormDQScope08::done(int result)
{
    if (Running)
        return; // the loop ends first (" 작업중단")
    xWritePosition(this, QStringLiteral("DQScope08"), y(), x());
    QDialog::done(result);
}

void TFormDQScope08::Stop()
{
    if (!Running)
        return;
    Running = false;
    BitBtnDelete->setEnabled(false);
    BitBtnStop->setEnabled(false);
    BitBtnClose->setEnabled(true);
}

void TFormDQScope08::DeleteAll()
{
    // The button's state is checked here as well, since this method is public: a direct call
    // deletes nothing before the code has enabled the button.
    if (!BitBtnDelete->isEnabled() || !Table || !Table->isOpen() || !EventTable)
        return;
    const int shown = Table->queryCount();
    if (shown <= 0) {
        xMessage(PriRepLogic::kNothingToDelete);
        return;
    }
    if (!xMessageYN(QStringLiteral("화면에 보이는 %1개의 자료를 모두 삭제합니다.\r\r확실히 삭제하겠습니까 ?").arg(shown)))
        return;
    BitBtnDelete->setEnabled(false);
    BitBtnStop->setEnabled(true);
    BitBtnClose->setEnabled(false);
    ProgressBar->show();
    Running = true;
    Deleted = 0;
    QString error;
    bool more = Table->first() && !Table->eof();
    while (more) {
        // A stop clicked during processEvents is noticed here, on the next pass: clicked while row
        // 3 is in hand, row 3 is still deleted and the loop ends before row 4.
        if (!Running) {
            BitBtnClose->setEnabled(true);
            break;
        }
        QCoreApplication::processEvents();
        ProgressBar->setValue(ProgressBar->value() + 1);
        if (!PriRepLogic::deletePerson(*Table, *EventTable, SyncMode, DataFolder, &error, nullptr,
                                       PriRepLogic::SideData::Kept)) {
            // A failed row ends the run. Rows deleted before it stay deleted, and Deleted holds
            // their number.
            if (!error.isEmpty())
                xMessage(error);
            break;
        }
        ++Deleted;
        if (OnRowDeleted)
            OnRowDeleted(Deleted);
        more = Table->next() && !Table->eof();
    }
    // Running must be cleared before accept, which closes through done: with the flag still set,
    // done would return at once and the window would stay open.
    Running = false;
    Table->first();
    ProgressBar->hide();
    BitBtnClose->setEnabled(true);
    accept();
}
