/*
 * Shows the issued lines of all companies in a grid and lets the user delete, sort, renumber and
 * print them; a second small dialog asks for the renumbering width. The first showing opens two
 * datasets: the lines behind the grid, and the companies, sought by code to name the current
 * line's company. The button handlers work on these same datasets, so after moving or changing
 * rows they refresh the grid and then the counter. Keys and clicks end in the same handlers.
 * Closing puts the grid away before the tables are closed.
 */
#include "uSGList.h"

#include "BookGrid.h"
#include "SGIssueReports.h"
#include "RenumberJournal.h"
#include "SGRenumber.h"
#include "uDQGJFound.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "uLibDQ.h"
#include "uProgressTerm.h"
#include "xModule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using dq::xbase::Dataset;

namespace dq::quotation {

namespace {

// Shared by the grid and by the window position, which FormShow reads and done writes, so reading
// and writing must keep the same key.
const QString kSGListWindowKey = QStringLiteral("SGList");

// A function-local static is built on the first call, so the hook can be set at any time without
// depending on initialization order. It starts empty.
TFormSGList::ChangeHook &changeHook()
{
    static TFormSGList::ChangeHook h;
    return h;
}

} // namespace

// The hook is one for the whole process, not one per window, and stays until it is replaced.
void TFormSGList::setChangeHook(ChangeHook hook) { changeHook() = std::move(hook); }

// Builds the widgets only. Both datasets are created closed, and FormShow opens them at the first
// showing.
TFormSGList::TFormSGList(QWidget *parent)
    : QDialog(parent, Qt::Tool), lines_(std::make_unique<Dataset>()), companies_(std::make_unique<Dataset>())
{
    setObjectName(QStringLiteral("TFormSGList"));
    setWindowTitle(QStringLiteral(" 전체발행내역"));
    SpeedButtonDel = bookButton("SpeedButtonDel", QStringLiteral("자료삭제[F4]"), QStringLiteral("현재 위치의 거래정보를 삭제합니다."));
    SpeedButtonSort = bookButton("SpeedButtonSort", QStringLiteral("정렬순서[F6]"),
                                 QStringLiteral("화면에 보이는 자료의 정렬순서를 변경합니다."));
    SpeedButtonDoc = bookButton("SpeedButtonDoc", QStringLiteral("문서번호정리[F7]"),
                                QStringLiteral("전체 문서번호의 자릿수를 조정합니다."));
    SpeedButtonList = bookButton("SpeedButtonList", QStringLiteral("기간별 발행내역서[F8]"),
                                 QStringLiteral("기간을 지정하여 세금계산서가 발행된 내역을 프린터로 인쇄합니다."));
    SpeedButtonCorp = bookButton("SpeedButtonCorp", QStringLiteral("업체소계별 발행내역[F9]"),
                                 QStringLiteral("업체명과 기간을 지정하여 세금계산서가 발행된 내역을 프린터로 인쇄합니다."));
    BitBtnExit = bookButton("BitBtnExit", QStringLiteral("확인[Esc]"));
    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {SpeedButtonDel, SpeedButtonSort, SpeedButtonDoc, SpeedButtonList, SpeedButtonCorp})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(BitBtnExit);
    connect(SpeedButtonDel, &QPushButton::clicked, this, &TFormSGList::SpeedButtonDelClick);
    connect(SpeedButtonSort, &QPushButton::clicked, this, &TFormSGList::SpeedButtonSortClick);
    connect(SpeedButtonDoc, &QPushButton::clicked, this, &TFormSGList::SpeedButtonDocClick);
    connect(SpeedButtonList, &QPushButton::clicked, this, &TFormSGList::SpeedButtonListClick);
    connect(SpeedButtonCorp, &QPushButton::clicked, this, &TFormSGList::SpeedButtonCorpClick);
    connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::accept);
    // Created without a parent; adding it to the dialog's layout below makes the dialog its owner.
    Grid = new BookGrid(kSGListWindowKey);
    Grid->onRowChanged = [this] { showCounter(); };
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
    LabelCompany = new QLabel;
    LabelCompany->setObjectName(QStringLiteral("LabelCompany"));
    auto *info = new QHBoxLayout;
    info->addWidget(new QLabel(QStringLiteral("업 체 명:")));
    info->addWidget(LabelCompany, 1);
    info->addWidget(StaticTextRec);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(Grid, 1);
    layout->addLayout(info);
    resize(1000, 560);
    routeKeyButtons(this, [this](int key) { return keyButton(key); });
}

// The grid is a child widget and is deleted by the base class, after the members are gone. It must
// let go of the lines dataset here, while that still exists.
TFormSGList::~TFormSGList() { Grid->attach(nullptr, {}, {}); }

void TFormSGList::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A show event can come more than once, but the tables are opened once. done closes them and
    // leaves this flag set, so each opening of the window needs a new object.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormSGList::FormShow()
{
    xApplyFormColor(this);
    const QString folder = xDataFolder();
    // The companies are opened first, and if that fails the lines are not tried. So when the
    // companies are open in the failure branch, the lines were the table that failed, and the
    // message is taken from them.
    if (!OpenTableYQDOC(folder, *companies_, true, false) || !OpenTableYQDOCLST(folder, *lines_, true, false)) {
        xMessage(xOpenTableMessage(companies_->isOpen() ? *lines_ : *companies_));
        for (QPushButton *b : {SpeedButtonDel, SpeedButtonSort, SpeedButtonDoc, SpeedButtonList, SpeedButtonCorp})
            b->setEnabled(false);
        return;
    }
    // companyOf seeks by company code and relies on this order.
    companies_->setOrder(QStringLiteral("YQDOC01"));
    Grid->startAtLast(*lines_);
    // Fields and headings pair up by position, so a column must be added to or removed from both
    // lists at the same place. The last list names the unit price, supply amount and VAT columns.
    Grid->attach(lines_.get(),
                 {"LST01", "LST02", "LST10", "LST11", "LST12", "LST13", "LST14", "LST15", "LST16", "LST17", "LST18", "LST19", "LST20"},
                 {QStringLiteral("관리번호"), QStringLiteral("문서번호"), QStringLiteral("년도"), QStringLiteral("월"),
                  QStringLiteral("일"), QStringLiteral("품 목"), QStringLiteral("규 격"), QStringLiteral("단 가"),
                  QStringLiteral("수 량"), QStringLiteral("공급가액"), QStringLiteral("세율"), QStringLiteral("부 가 세"),
                  QStringLiteral("포함")},
                 {"LST15", "LST17", "LST19"});
    Grid->loadLayout();
    xReadPosition(this, kSGListWindowKey, 170, 130);
    Grid->paintColumns(-1);
    // The handlers test the enabled state of their button themselves, so a right withheld here
    // also holds when a handler is called directly.
    SpeedButtonDel->setEnabled(xRightDelete());
    SpeedButtonDoc->setEnabled(xRightEdit());
    SpeedButtonList->setEnabled(xRightPrint());
    SpeedButtonCorp->setEnabled(xRightPrint());
    showCounter();
}

// Moves the company dataset to the record found. The code is padded to ten characters, so "A12" is
// sought with seven blanks behind it. A closed table or blank code gives an empty string, an
// unknown code 32 blanks, and a match the name as stored; showCounter trims it for the label.
QString TFormSGList::companyOf(const QString &code)
{
    if (!companies_->isOpen() || xIsBlank(code))
        return {};
    // The field is compared again after the seek, so only a match over the full ten characters
    // counts.
    return companies_->seek(xPadRight(code, 10)) && !companies_->eof()
                   && companies_->field(QStringLiteral("YQDOC01")) == xPadRight(code, 10)
               ? companies_->field(QStringLiteral("YQDOC03"))
               : xPadRight(QString(), 32);
}

void TFormSGList::showCounter()
{
    if (!lines_->isOpen())
        return;
    // Record number 0 or end of file means there is no current line, and the company label is then
    // cleared.
    const bool onRow = lines_->recNo() != 0 && !lines_->eof();
    StaticTextRec->setText(places_.text(*lines_));
    LabelCompany->setText(onRow ? companyOf(lines_->field(QStringLiteral("LST01"))).trimmed() : QString());
}

void TFormSGList::SpeedButtonDelClick()
{
    if (!SpeedButtonDel->isEnabled())
        return;
    Dataset &t = *lines_;
    if (t.recNo() == 0 || t.eof()) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    const QString question = QStringLiteral("확실히 삭제하겠습니까 ?\r\r관리번호: ") + t.field(QStringLiteral("LST01"))
                             + QStringLiteral("\r업체상호: ") + companyOf(t.field(QStringLiteral("LST01")))
                             + QStringLiteral("\r문서번호: ") + t.field(QStringLiteral("LST02"))
                             + QStringLiteral("\r년도월일: ") + t.field(QStringLiteral("LST10")) + QStringLiteral(".")
                             + t.field(QStringLiteral("LST11")) + QStringLiteral(".") + t.field(QStringLiteral("LST12"))
                             + QStringLiteral("\r");
    if (!xMessageYN(question))
        return;
    // The chain stops at the first step that fails. The extra unlock below releases the record
    // when the failure came after the lock was taken.
    if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit()) {
        t.unlockRecord();
        xMessage(t.errorText());
    }
    // Settles the position after the delete. If it lies past the end, the last row becomes
    // current.
    t.skip(0);
    if (t.eof())
        t.last();
    Grid->refresh();
    showCounter();
}

void TFormSGList::SpeedButtonSortClick()
{
    if (!SpeedButtonSort->isEnabled() || !lines_->isOpen())
        return;
    TFormListSort sort(*lines_, {QStringLiteral("1.관리번호순"), QStringLiteral("2.문서번호순")}, QStringLiteral("SGListSort"),
                       300, 450, this);
    // The result is not looked at; grid, column colours and counter are redrawn however the dialog
    // was closed.
    sort.exec();
    Grid->refresh();
    Grid->paintColumns(-1);
    showCounter();
}

// Works in stages: take the hold, ask for the width, check the plan, confirm, then write. Each
// stage before the run can return with the lines unchanged.
void TFormSGList::SpeedButtonDocClick()
{
    if (!SpeedButtonDoc->isEnabled() || !lines_->isOpen())
        return;
    // One renumbering of the lines at a time, on any PC.
    RenumberJournal hold(lines_->folder(), QStringLiteral("YQDOCLST.DBF"));
    if (hold.take() == RenumberJournal::Hold::Busy) {
        xMessage(RenumberJournal::busyText());
        return;
    }
    TFormSGListChange dialog(this);
    // The hook's result stands for the accepted dialog. It receives the dialog itself, so it can
    // fill in the width first.
    const bool go = changeHook() ? changeHook()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!go)
        return;
    int width = 0;
    QString refusal;
    // The box is editable, so its text can be anything; parseWidth turns it into a number or gives
    // the refusal text.
    if (!SGRenumber::parseWidth(dialog.ComboBoxDigit->currentText(), width, refusal)) {
        xMessage(refusal);
        return;
    }
    // Padding can make two different numbers equal: at width 4 both 9 and 0009 become 0009.
    // Collisions therefore end the work before any line is written.
    const SGRenumber::Plan plan = SGRenumber::plan(*lines_, width);
    if (!plan.collisions.isEmpty()) {
        xMessage(SGRenumber::collisionText(plan));
        return;
    }
    if (!xMessageYN(SGRenumber::confirmText(plan)))
        return;
    TFormProgressTerm progress(this);
    progress.SetTitle(QStringLiteral("문서번호 자동변경"));
    progress.SetCount(1);
    progress.SetMax(plan.rowCount);
    progress.show();
    bool cancelled = false;
    QString told;
    // The callback moves the progress bar and returns false once the user cancels, which is how
    // the run learns of it.
    const int changed = SGRenumber::run(*lines_, width, [&](int pos, int) {
        progress.SetPosition(pos);
        return !progress.Cancelled();
    }, &cancelled, &told);
    progress.close();
    if (!told.isEmpty())
        xMessage(told);
    // Done after a cancelled run as well, since some lines may already carry new numbers.
    Grid->model()->reload();
    Grid->refresh();
    showCounter();
    xMessage(SGRenumber::doneText(changed, cancelled));
}

void TFormSGList::SpeedButtonListClick()
{
    // The report is handed the window's own datasets and may leave another row current, hence the
    // refresh afterwards.
    if (SpeedButtonList->isEnabled() && lines_->isOpen())
        runPeriodIssueList(*companies_, *lines_, this);
    Grid->refresh();
    showCounter();
}

void TFormSGList::SpeedButtonCorpClick()
{
    if (SpeedButtonCorp->isEnabled() && lines_->isOpen())
        runCompanyIssueList(*companies_, *lines_, this);
    Grid->refresh();
    showCounter();
}

// The single key table, used by both routeKeyButtons and keyPressEvent. The button captions and
// the handlers' keys must agree, so change a key here and in its caption together.
QPushButton *TFormSGList::keyButton(int key) const
{
    switch (key) {
    case Qt::Key_F4: return SpeedButtonDel;
    case Qt::Key_F6: return SpeedButtonSort;
    case Qt::Key_F7: return SpeedButtonDoc;
    case Qt::Key_F8: return SpeedButtonList;
    case Qt::Key_F9: return SpeedButtonCorp;
    case Qt::Key_Escape: return BitBtnExit;
    default: return nullptr;
    }
}

void TFormSGList::keyPressEvent(QKeyEvent *e) { pressKeyButton(e, keyButton(e->key())); }

// Accepting, rejecting and closing the window all pass through here. The grid closes its book
// while the lines are still open; if FormShow failed to open them, only the position is saved.
void TFormSGList::done(int result)
{
    if (lines_->isOpen()) {
        Grid->closeBook(*lines_);
        lines_->close();
        companies_->close();
    }
    // The vertical position is passed before the horizontal one.
    xWritePosition(this, kSGListWindowKey, y(), x());
    QDialog::done(result);
}

// ---- Renumbering dialog ------------------------------------------------------------------------

TFormSGListChange::TFormSGListChange(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormSGListChange"));
    setWindowTitle(QStringLiteral(" 문서번호정리"));
    auto *layout = new QVBoxLayout(this);
    for (const char16_t *t : {u"문서번호는 숫자가 아닌 문자형식으로 저장되므로 이 작업이 필요합니다.",
                              u"10, 500, 9, 2000 등의 문서번호가 있는 경우 가장 마지막 문서번호는 9입니다",
                              u"2000을 가장 마지막 문서로 정하고 싶다면 0010, 0500, 0009, 2000 등의 형식으로",
                              u"전체 자릿수를 동일하게 새로 정리하셔야 합니다.",
                              u"자릿수를 4로 지정하면 10→0010, 500→0500, 9→0009, 2000→2000"})
        layout->addWidget(new QLabel(QString::fromUtf16(t)));
    ComboBoxDigit = new QComboBox;
    ComboBoxDigit->setObjectName(QStringLiteral("ComboBoxDigit"));
    ComboBoxDigit->setEditable(true);
    // A width is typed, never completed: "1" must not become "10".
    ComboBoxDigit->setCompleter(nullptr);
    // Offers 5 to 10 as choices; another width can still be typed and is judged by parseWidth.
    for (int i = 5; i <= 10; ++i)
        ComboBoxDigit->addItem(QString::number(i));
    ComboBoxDigit->setCurrentText(QStringLiteral("10"));
    auto *digits = new QHBoxLayout;
    digits->addWidget(new QLabel(QStringLiteral("자릿수를")));
    digits->addWidget(ComboBoxDigit);
    digits->addWidget(new QLabel(QStringLiteral("자리로 정리합니다. ( 최대 10자리까지 가능 )")));
    layout->addLayout(digits);
    BitBtnOk = bookButton(QStringLiteral("BitBtnOk"), QStringLiteral("진행[F12]"));
    BitBtnCancel = bookButton(QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
    BitBtnHelp = bookButton(QStringLiteral("BitBtnHelp"), QStringLiteral("도움말[F1]"), QStringLiteral("사용법을 간단하게 안내합니다."));
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { xHelpPage(QStringLiteral("u_cow161"), QStringLiteral("h")); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnHelp);
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    xReadPosition(this, QStringLiteral("SGListChange"), 200, 200);
}

// Escape is not handled here: QDialog rejects on it, with the same result as the cancel button.
void TFormSGListChange::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12)
        BitBtnOk->click();
    else if (e->key() == Qt::Key_F1)
        BitBtnHelp->click();
    else
        QDialog::keyPressEvent(e);
}

// Saves the position on cancel as well as on acceptance, under the key the constructor reads.
void TFormSGListChange::done(int result)
{
    xWritePosition(this, QStringLiteral("SGListChange"), y(), x());
    QDialog::done(result);
}

} // namespace dq::quotation
