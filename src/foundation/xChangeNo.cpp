/*
 * Builds the shared frame of two number-entry dialogs and implements the one that renumbers a
 * single row. The base constructor only creates the widgets; a derived constructor must then call
 * layOut, which puts them into a layout and so gives them their parent. Each show resets the boxes
 * from OldNo, a confirm goes through the derived TryAccept, and every close passes through done,
 * which stores the position under placeKey_. The caller sets OldNo and Table before showing and
 * reads NewNo, RowRecNo, NextRecNo and MoveToNext afterwards.
 */
#include "xChangeNo.h"

#include "Dataset.h"
#include "RenumberLogic.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormNumberEntry::TFormNumberEntry(const QString &placeKey, QWidget *parent)
    : QDialog(parent)
    , placeKey_(placeKey)
{
    xEditBNo = new TxEdit;
    xEditBNo->setObjectName("xEditBNo");
    xEditBNo->setReadOnly(true);
    xEditANo = new TxEdit;
    xEditANo->setObjectName("xEditANo");
    xEditANo->setMaxLength(RenumberLogic::kNumberWidth);
    xEditANo->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    LabelResult = new QLabel;
    LabelResult->setObjectName("LabelResult");
    QPalette red = LabelResult->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelResult->setPalette(red);
    LabelResult->setWordWrap(true); // a refusal longer than the dialog is wide shows on two lines
    BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"));
    BitBtnOK->setObjectName("BitBtnOK");
    // Without auto-default, Enter in an edit does not press either button.
    BitBtnOK->setAutoDefault(false);
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnCancel->setAutoDefault(false);
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { TryAccept(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // F12 goes through click(), so it takes the same path as the mouse and does nothing while the
    // button is disabled.
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, BitBtnOK, &QPushButton::click);
}

void TFormNumberEntry::layOut(const QStringList &notes, QWidget *extra)
{
    auto *layout = new QVBoxLayout(this);
    for (const QString &line : notes)
        layout->addWidget(new QLabel(line));
    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("변경전")), 0, 0);
    boxes->addWidget(xEditBNo, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("변경후")), 1, 0);
    boxes->addWidget(xEditANo, 1, 1);
    layout->addLayout(boxes);
    if (extra)
        layout->addWidget(extra);
    layout->addWidget(LabelResult);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
}

void TFormNumberEntry::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, placeKey_, 200, 200);
    QDialog::showEvent(event);
    LabelResult->clear();
    xEditBNo->SetText(OldNo);
    xEditANo->SetText(QString());
    xEditANo->setFocus();
}

// A blank entry is not a failure here: the result is true with an empty number, so each TryAccept
// has to deal with blank itself.
bool TFormNumberEntry::enteredNumber(QString *number)
{
    bool tooWide = false;
    *number = RenumberLogic::normalizeNumber(xEditANo->GetText(), &tooWide);
    if (tooWide)
        tell(QStringLiteral("변경후 고유번호가 10자리를 넘으므로 작업이 불가능합니다."));
    return !tooWide;
}

// Needs the layout made by layOut. The layout is activated first so that the height is worked out
// from the new text. The dialog only grows: at a height of 220, a need of 236 resizes it to 236,
// while a need of 200 leaves it alone.
void TFormNumberEntry::tell(const QString &text)
{
    LabelResult->setText(text);
    // The dialog keeps its width (set for its title); it grows to show every line of the text.
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

// OK, Cancel and Esc all end here, so the position is kept whichever way the dialog closes. The
// vertical coordinate is passed first.
void TFormNumberEntry::done(int result)
{
    xWritePosition(this, placeKey_, y(), x());
    QDialog::done(result);
}

TFormChangeNo::TFormChangeNo(QWidget *parent)
    : TFormNumberEntry(QStringLiteral("xChangeNo"), parent)
{
    setObjectName("FormChangeNo");
    setWindowTitle(QStringLiteral(" 고유번호(관리번호,고객번호,접수번호)변경"));
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 110); // the whole title shows
    CheckBoxPos = new QCheckBox(QStringLiteral("고유번호 변경후에 변경이전의 다음위치로 이동"));
    CheckBoxPos->setObjectName("CheckBoxPos");
    layOut({QStringLiteral("현재위치 한건의 자료에 대해서만 변경작업을 합니다.")}, CheckBoxPos);
}

// Finds the following row before anything is changed, because a new number can move the row within
// an order that depends on it. With records 5, 9, 2 in order and 5 current, NextRecNo becomes 9;
// on 2 it stays 2. go() then puts the table back on the starting row. Without a table or a current
// record both numbers are 0.
void TFormChangeNo::showEvent(QShowEvent *event)
{
    TFormNumberEntry::showEvent(event);
    RowRecNo = Table ? Table->recNo() : 0;
    NextRecNo = RowRecNo;
    if (Table && RowRecNo != 0) {
        // Past the last row the last row stays current, so it is its own follower.
        Table->next();
        NextRecNo = Table->recNo();
        Table->go(RowRecNo);
    }
    CheckBoxPos->setChecked(xReadFound(placeKey_) != 0);
}

// Refusals leave the dialog open and NewNo untouched. The three expected ones appear in the result
// line, while a failed check shows its error text through xMessage.
bool TFormChangeNo::TryAccept()
{
    QString number;
    if (!enteredNumber(&number) || !Table || !Table->isOpen())
        return false;
    QString error;
    switch (RenumberLogic::checkNewNumber(*Table, KeyField, number, NumberHeld, &error)) {
    case RenumberLogic::Check::Blank:
        tell(RenumberLogic::kBlankText);
        return false;
    case RenumberLogic::Check::Exists:
        tell(RenumberLogic::kExistsText);
        return false;
    case RenumberLogic::Check::Held:
        tell(RenumberLogic::kHeldText);
        return false;
    case RenumberLogic::Check::Failed:
        xMessage(error);
        return false;
    case RenumberLogic::Check::Ok:
        break;
    }
    // Stored before accept(), which closes the dialog and lets the caller read it.
    NewNo = number;
    accept();
    return true;
}

// The check box is read and remembered on cancel as well, so the next show starts with the last
// choice.
void TFormChangeNo::done(int result)
{
    MoveToNext = CheckBoxPos->isChecked();
    xWriteFound(placeKey_, MoveToNext ? 1 : 0);
    TFormNumberEntry::done(result);
}
