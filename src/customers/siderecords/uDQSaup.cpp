/*
 * The dialog edits the business registration row of one customer, found by Code and Kind. At the
 * first show the table is opened and showStored fills the boxes, either from the stored row or
 * from the defaults the caller set, so those must be set before showing. loaded_ keeps the row as
 * read; Save hands it over together with screenRow, so that a change made meanwhile on another PC
 * is noticed. A successful Save closes the window, a refused one leaves it open.
 */
#include "customers/siderecords/uDQSaup.h"

#include "customers/siderecords/BusinessData.h"
#include "Dataset.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"
#include "EntryCommit.h"
#include "WindowRule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

TFormDQSaup::TFormDQSaup(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Dialog))
    , yqdoc_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQSaup");
    setWindowTitle(QStringLiteral(" 사업자등록증"));
    GroupBoxSaup = new QGroupBox(QStringLiteral(" 사업자정보 "));
    GroupBoxSaup->setObjectName("GroupBoxSaup");
    auto *g = new QGridLayout(GroupBoxSaup);
    g->setVerticalSpacing(2);
    int row = 0;
    // Adds one row of caption, box and, where given, a red note to the right, then moves on; the
    // order of the calls is the order on screen.
    auto line = [&](const QString &caption, TxEdit *e, QLabel *note = nullptr) {
        g->addWidget(new QLabel(caption), row, 0);
        g->addWidget(e, row, 1);
        if (note)
            g->addWidget(note, row, 2);
        ++row;
    };
    LabelBizNoError = new QLabel(QStringLiteral("사업자번호 오류"));
    LabelBizNoError->setObjectName("LabelBizNoError");
    LabelSubNoError = new QLabel(QStringLiteral("종사업장번호 오류"));
    LabelSubNoError->setObjectName("LabelSubNoError");
    for (QLabel *l : {LabelBizNoError, LabelSubNoError})
        l->setStyleSheet(QStringLiteral("color: red"));
    line(QStringLiteral("등록번호"), addEdit("YQDOC12", 12, QStringLiteral("999-99-99999")), LabelBizNoError);
    line(QStringLiteral("종사업장번호"), addEdit("YQDOC34", 12, QStringLiteral("999-99-99999")), LabelSubNoError);
    line(QStringLiteral("상    호"), addEdit("YQDOC03", 32));
    line(QStringLiteral("대표자명"), addEdit("YQDOC04", 16));
    line(QStringLiteral("주    소"), addEdit("YQDOC05", 50));
    line(QString(), addEdit("YQDOC06", 50));
    line(QStringLiteral("업    태"), addEdit("YQDOC07", 32));
    line(QStringLiteral("종    목"), addEdit("YQDOC09", 32));
    line(QStringLiteral("담당자명"), addEdit("YQDOC24", 30));
    line(QStringLiteral("휴 대 폰"), addEdit("YQDOC25", 20));
    line(QStringLiteral("이 메 일"), addEdit("YQDOC26", 40));

    auto *cash = new QGroupBox(QStringLiteral(" 현금영수증 "));
    auto *c = new QGridLayout(cash);
    ComboBoxYQDOC31 = new QComboBox;
    ComboBoxYQDOC31->setObjectName("ComboBoxYQDOC31");
    ComboBoxYQDOC31->addItems({QStringLiteral("개인"), QStringLiteral("사업")});
    c->addWidget(new QLabel(QStringLiteral("발행구분")), 0, 0);
    c->addWidget(ComboBoxYQDOC31, 0, 1);
    c->addWidget(new QLabel(QStringLiteral("개인소득공제, 사업자지출증빙")), 0, 2);
    c->addWidget(new QLabel(QStringLiteral("신분확인")), 1, 0);
    c->addWidget(addEdit("YQDOC32", 20), 1, 1);
    c->addWidget(new QLabel(QStringLiteral("주민등록번호, 휴대폰번호, 신용카드번호")), 1, 2);
    c->addWidget(new QLabel(QStringLiteral("사업자등록번호, QR코드 ( - 입력가능 )")), 2, 2);

    BitBtnOk = new QPushButton(QStringLiteral("자료저장[F12]"));
    BitBtnOk->setObjectName("BitBtnOk");
    BitBtnCancel = new QPushButton(QStringLiteral("저장취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    // Without this, Enter in an edit box could press a button, as QDialog lets an auto-default
    // button answer Enter.
    for (QPushButton *p : {BitBtnOk, BitBtnCancel})
        p->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxSaup);
    layout->addWidget(cash);
    layout->addLayout(buttons);

    connect(BitBtnOk, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The shortcut does not move the focus out of the box being edited, unlike a click that takes
    // it; Save therefore settles the focused box itself.
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { Save(); });
    // The checks only inform: an invalid number is shown, not refused.
    connect(edit("YQDOC12"), &TxEdit::exited, this,
            [this] { LabelBizNoError->setVisible(!xCheckBizNo(edit("YQDOC12")->GetText())); });
    connect(edit("YQDOC34"), &TxEdit::exited, this,
            [this] { LabelSubNoError->setVisible(!xCheckBizNo(edit("YQDOC34")->GetText())); });
    connect(edit("YQDOC25"), &TxEdit::exited, this,
            [this] { edit("YQDOC25")->SetText(xPhoneFormat(edit("YQDOC25")->GetText())); });
}

TFormDQSaup::~TFormDQSaup() = default;

// Boxes are known by their column name, which is also the key of the row written. The width
// applies only to a box without a mask.
TxEdit *TFormDQSaup::addEdit(const QString &column, int width, const QString &format)
{
    auto *e = new TxEdit;
    e->setObjectName(QStringLiteral("xEdit") + column);
    if (!format.isEmpty())
        e->SetTextFormat(format);
    else
        e->setMaxLength(width);
    edits_.insert(column, e);
    return e;
}

void TFormDQSaup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring the window from the system, or a second show with the table still open, must not
    // replace what the user has typed.
    if (event->spontaneous() || yqdoc_->isOpen())
        return;
    xApplyFormColor(this);
    LabelBizNoError->hide();
    LabelSubNoError->hide();
    // If the table cannot be opened the window still appears, with empty boxes; Save then returns
    // false because the table is closed.
    if (OpenTableYQDOC(xDataFolder(), *yqdoc_, true, false))
        showStored();
    else
        xMessage(xOpenTableMessage(*yqdoc_));
    // Without the right to change records the data is shown, not written.
    writable_ = xRightEdit();
    for (TxEdit *e : std::as_const(edits_))
        e->setReadOnly(!writable_);
    ComboBoxYQDOC31->setEnabled(writable_);
    BitBtnOk->setEnabled(writable_);
    // Has to follow showStored, which sets its own caption for an edited or a new row and would
    // overwrite this one.
    if (!writable_)
        GroupBoxSaup->setTitle(QStringLiteral(" 사업자정보 ( 조회 ) "));
    xReadPosition(this, QStringLiteral("DQSaup"), 260, 300);
}

// loaded_ is emptied first, so after a failed find it stays empty and tells Save that there was no
// row. A new row's defaults go only into the boxes, never into loaded_.
void TFormDQSaup::showStored()
{
    loaded_.clear();
    PersonFields row;
    const bool found = yqdoc_->isOpen() && BusinessData::find(*yqdoc_, Code, Kind, &loaded_);
    row = found ? loaded_ : BusinessData::newRow({CustName, Rep, Addr1, Addr2, Contact, Mobile, Email});
    GroupBoxSaup->setTitle(found ? QStringLiteral(" 사업자정보 ( 수정 ) ") : QStringLiteral(" 사업자정보 ( 신규 ) "));
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        it.value()->SetText(row.value(it.key()));
    // The stored text is trimmed before the search. findText gives -1 for a blank or unknown
    // value, and the first entry is then chosen.
    const int kind = ComboBoxYQDOC31->findText(row.value("YQDOC31").trimmed());
    ComboBoxYQDOC31->setCurrentIndex(kind < 0 ? 0 : kind);
}

// The combo box is not in edits_, so its column is added by hand; left out, YQDOC31 would be
// missing from the saved row.
PersonFields TFormDQSaup::screenRow() const
{
    PersonFields row;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        row.insert(it.key(), it.value()->StoredText());
    row.insert(QStringLiteral("YQDOC31"), ComboBoxYQDOC31->currentText());
    return row;
}

bool TFormDQSaup::Save()
{
    if (!yqdoc_->isOpen() || !writable_)
        return false;
    if (!commitFocusedEntry(this))
        return false;
    QString error;
    if (!BusinessData::save(*yqdoc_, Code, Kind, screenRow(), &error, &loaded_)) {
        xMessage(error);
        // The typed values are replaced and loaded_ is renewed, so the next Save is compared with
        // the row now stored. After any other error the boxes keep what was typed.
        if (dq::rowChangeRefused(error))
            showStored(); // saved on another PC meanwhile: the data as stored
        return false;
    }
    accept();
    return true;
}

// Saving, Esc and closing the window all end here, so the table is closed and the position kept
// whatever the result.
void TFormDQSaup::done(int result)
{
    yqdoc_->close();
    xWritePosition(this, QStringLiteral("DQSaup"), y(), x());
    QDialog::done(result);
}
