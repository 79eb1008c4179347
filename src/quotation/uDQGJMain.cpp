/*
 * Runs the quotation list: it opens the header and line tables, shows them in two grids and starts
 * the entry, find, sort, print and settings windows. Buttons, function keys and grid callbacks
 * lead to the same click methods, and those that concern a quotation work on the current record of
 * the shared header_. After an action that can move or change that record, Grid1 is synchronised
 * with the table and DataChange brings the lower grid into line. FormShow opens the tables and
 * must succeed before the other actions have anything to work on; closeEvent releases the grids
 * and closes the tables.
 */
#include "uDQGJMain.h"

#include "BookGrid.h"
#include "QuotationLogic.h"
#include "uDQGJFound.h"
#include "uDQGJItem.h"
#include "uDQGJSet.h"
#include "uDQPrtE0.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "DatasetTableModel.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;

namespace dq::quotation {

namespace {

const QString kGJMainWindowKey = QStringLiteral("DQGJMain2");

// A function-local static is built on first use, so there is no dependence on start-up order. The
// one hook is shared by all list windows, and the returned reference lets setEntryHook assign to
// it.
TFormDQGJMain::EntryHook &entryHook()
{
    static TFormDQGJMain::EntryHook h;
    return h;
}

} // namespace

void TFormDQGJMain::setEntryHook(EntryHook hook) { entryHook() = std::move(hook); }

TFormDQGJMain::TFormDQGJMain(QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Window))
    , header_(std::make_unique<Dataset>())
    , lines_(std::make_unique<Dataset>())
{
    setObjectName(QStringLiteral("FormDQGJMain"));
    setWindowTitle(QStringLiteral(" 견적서 문서관리"));
    SpeedButtonAdd = bookButton("SpeedButtonAdd", QStringLiteral("신규입력[F2]"), QStringLiteral("새로운 견적서를 입력합니다."));
    SpeedButtonRep = bookButton("SpeedButtonRep", QStringLiteral("자료수정[F3]"),
                                QStringLiteral("현재 위치의 견적서내역을 변경합니다."));
    SpeedButtonDel = bookButton("SpeedButtonDel", QStringLiteral("자료삭제[F4]"),
                                QStringLiteral("현재 위치의 문서정보를 삭제합니다."));
    SpeedButtonFnd = bookButton("SpeedButtonFnd", QStringLiteral("자료찾기[F5]"), QStringLiteral("원하는 자료를 찾습니다."));
    SpeedButtonSrt = bookButton("SpeedButtonSrt", QStringLiteral("정렬순서[F6]"),
                                QStringLiteral("화면에 보이는 자료의 정렬순서를 변경합니다."));
    SpeedButtonCop = bookButton("SpeedButtonCop", QStringLiteral("복사신규[F7]"),
                                QStringLiteral("현재위치의 견적서내용을 복사하여 새로운 견적서를 입력합니다"));
    SpeedButtonPrt = bookButton("SpeedButtonPrt", QStringLiteral("견적서출력[F9]"),
                                QStringLiteral("현재 위치의 문서에 대해 견적서를 출력합니다."));
    SpeedButtonSet = bookButton("SpeedButtonSet", QStringLiteral("환경설정"));
    BitBtnExit = bookButton("BitBtnExit", QStringLiteral("완료[Esc]"));
    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonFnd, SpeedButtonSrt, SpeedButtonCop,
                           SpeedButtonPrt, SpeedButtonSet})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(BitBtnExit);
    connect(SpeedButtonAdd, &QPushButton::clicked, this, &TFormDQGJMain::SpeedButtonAddClick);
    connect(SpeedButtonRep, &QPushButton::clicked, this, &TFormDQGJMain::SpeedButtonRepClick);
    connect(SpeedButtonDel, &QPushButton::clicked, this, &TFormDQGJMain::SpeedButtonDelClick);
    connect(SpeedButtonFnd, &QPushButton::clicked, this, &TFormDQGJMain::SpeedButtonFndClick);
    connect(SpeedButtonSrt, &QPushButton::clicked, this, &TFormDQGJMain::SpeedButtonSrtClick);
    connect(SpeedButtonCop, &QPushButton::clicked, this, &TFormDQGJMain::SpeedButtonCopClick);
    connect(SpeedButtonPrt, &QPushButton::clicked, this, &TFormDQGJMain::SpeedButtonPrtClick);
    connect(SpeedButtonSet, &QPushButton::clicked, this, &TFormDQGJMain::SpeedButtonSetClick);
    connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);

    Grid1 = new BookGrid(kGJMainWindowKey);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid2 = new BookGrid(QStringLiteral("DQGJMain2S"));
    Grid2->setObjectName(QStringLiteral("Grid2"));
    // Moving in the upper grid reloads the lower one. A double click in either grid edits the
    // quotation as a whole, since single lines have no editor of their own.
    Grid1->onRowChanged = [this] { DataChange(); };
    Grid1->onDoubleClick = [this] { SpeedButtonRepClick(); };
    Grid2->onDoubleClick = [this] { SpeedButtonRepClick(); };
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
    auto *info = new QHBoxLayout;
    info->addWidget(new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다")));
    info->addStretch();
    info->addWidget(StaticTextRec);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(info);
    layout->addWidget(Grid1, 3);
    layout->addWidget(Grid2, 2);
    resize(1000, 620);
    routeKeyButtons(this, [this](int key) { return keyButton(key); });
}

// The grids are child widgets, which ~QWidget deletes only after the members header_ and lines_
// are gone. Detaching them here keeps them from holding pointers to destroyed tables in between.
TFormDQGJMain::~TFormDQGJMain()
{
    Grid1->attach(nullptr, {}, {});
    Grid2->attach(nullptr, {}, {});
}

void TFormDQGJMain::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A show event can arrive more than once, so the tables are opened only when they are closed.
    // After closeEvent, or after a failed open, the next show tries again.
    if (!header_->isOpen())
        FormShow();
}

void TFormDQGJMain::FormShow()
{
    xApplyFormColor(this);
    const QString folder = xDataFolder();
    // The lines are opened first and || stops at the first failure, so a closed lines_ is itself
    // the culprit, and otherwise the header is. Both are closed afterwards, which avoids a window
    // with one table open, and setRights then turns off the buttons that need them.
    if (!OpenTableDQGJS(folder, *lines_, true, false) || !OpenTableDQGJ(folder, *header_, true, false)) {
        xMessage(xOpenTableMessage(lines_->isOpen() ? *header_ : *lines_));
        lines_->close();
        header_->close();
        setRights();
        return;
    }
    // DataChange scopes the lines by quotation number, so the order on that number has to be
    // active before it first runs.
    lines_->setOrder(QStringLiteral("DQGJS01"));
    Grid1->startAtLast(*header_);
    // Fields and titles are paired by position: the third field, DQGJ04, gets the third title. A
    // column must be added to or removed from both lists at the same place.
    Grid1->attach(header_.get(),
                  {"DQGJ01", "DQGJ02", "DQGJ04", "DQGJ05", "DQGJ07", "DQGJ10", "DQGJ11", "DQGJ03", "DQGJ06", "DQGJ12"},
                  {QStringLiteral("견적서번호"), QStringLiteral("견적일자"), QStringLiteral("판매처"), QStringLiteral("담당자"),
                   QStringLiteral("판매금액"), QStringLiteral("부가세"), QStringLiteral("합계금액"), QStringLiteral("고객"),
                   QStringLiteral("단가구분"), QStringLiteral("부가세")},
                  {"DQGJ07", "DQGJ10", "DQGJ11"});
    Grid2->attach(lines_.get(), {"DQGJS02", "DQGJS03", "DQGJS04", "DQGJS05", "DQGJS06", "DQGJS01"},
                  {QStringLiteral("제 품 명"), QStringLiteral("제품규격"), QStringLiteral("판매단가"), QStringLiteral("판매수량"),
                   QStringLiteral("판매금액"), QStringLiteral("견적번호")},
                  {"DQGJS04", "DQGJS06"});
    Grid1->loadLayout();
    paintColumns();
    setRights();
    DataChange();
    xReadPosition(this, kGJMainWindowKey, 100, 80);
}

void TFormDQGJMain::closeEvent(QCloseEvent *e)
{
    // If the tables never opened, there is nothing to release and only the position is written.
    // The grids are dealt with before the tables they show are closed.
    if (header_->isOpen()) {
        Grid1->closeBook(*header_);
        Grid2->attach(nullptr, {}, {});
        header_->close();
        lines_->close();
    }
    xWritePosition(this, kGJMainWindowKey, y(), x());
    QWidget::closeEvent(e);
}

void TFormDQGJMain::setRights()
{
    // Each right counts only while the tables are open. The click methods test isEnabled(), so
    // these states are the permission check as well as the look of the buttons. Copy goes by the
    // edit right, while find and sort need no right of their own.
    const bool open = header_->isOpen();
    SpeedButtonAdd->setEnabled(open && xRightAdd());
    SpeedButtonRep->setEnabled(open && xRightEdit());
    SpeedButtonDel->setEnabled(open && xRightDelete());
    SpeedButtonCop->setEnabled(open && xRightEdit());
    SpeedButtonPrt->setEnabled(open && xRightPrint());
    SpeedButtonFnd->setEnabled(open);
    SpeedButtonSrt->setEnabled(open);
}

void TFormDQGJMain::paintColumns() { Grid1->paintColumns(7); }

void TFormDQGJMain::DataChange()
{
    if (!header_->isOpen())
        return;
    // Record number 0 or end of file means there is no current quotation, for example in an empty
    // book.
    const bool onRow = header_->recNo() != 0 && !header_->eof();
    StaticTextRec->setText(Grid1->positionText());
    // Without a current quotation the scope is set to a control character, a key no typed number
    // would equal. The lower grid then comes out empty instead of keeping the lines of the
    // previous quotation.
    const QString number = onRow ? header_->field(QStringLiteral("DQGJ01")) : QStringLiteral("\x01");
    // Equal lower and upper bounds leave just the lines of this one number. The scope must be set
    // before first(), so that the table starts within it, and the grid is refreshed last.
    lines_->setScope(number, number);
    lines_->first();
    Grid2->model()->refresh();
    Grid2->syncToTable();
}

void TFormDQGJMain::openEntry(int mode)
{
    // The mode travels as an int because uDQGJMain.h does not include the enum's definition;
    // callers pass a converted QuotationMode.
    const auto m = QuotationMode(mode);
    // New needs no current record, but Edit and Copy load one and quietly do nothing without it.
    if (m != QuotationMode::New && (header_->recNo() == 0 || header_->eof()))
        return;
    // An edit starts from the quotation as stored now: another PC may have changed or deleted
    // it.
    if (QString text; m == QuotationMode::Edit && dq::rereadForEdit(*header_, {}, {}, &text) != dq::RowState::Live) {
        xMessage(text);
        Grid1->model()->refresh();
        Grid1->syncToTable();
        DataChange();
        return;
    }
    // The entry window lives on the stack and works on the same two tables as the list. A hook
    // gets it without exec() and must not keep the reference after returning.
    TFormDQGJItem item(m, *header_, *lines_, this);
    if (entryHook())
        entryHook()(item);
    else
        item.exec();
    // The list is refreshed whatever the outcome, because even an entry that is cancelled may have
    // moved header_ during a refused save.
    Grid1->model()->refresh();
    Grid1->syncToTable();
    DataChange();
}

void TFormDQGJMain::SpeedButtonAddClick()
{
    if (SpeedButtonAdd->isEnabled())
        openEntry(int(QuotationMode::New));
}

void TFormDQGJMain::SpeedButtonRepClick()
{
    // Double clicks in the grids come here without passing through the button, so the edit right
    // has to be checked through its state.
    if (SpeedButtonRep->isEnabled())
        openEntry(int(QuotationMode::Edit));
}

void TFormDQGJMain::SpeedButtonCopClick()
{
    if (SpeedButtonCop->isEnabled())
        openEntry(int(QuotationMode::Copy));
}

void TFormDQGJMain::SpeedButtonDelClick()
{
    if (!SpeedButtonDel->isEnabled())
        return;
    if (header_->recNo() == 0 || header_->eof() || Grid1->model()->rowCount() <= 0) {
        xMessage(QuotationStore::kNothingToDelete);
        return;
    }
    if (!xMessageYN(QuotationStore::kDeleteQuestion))
        return;
    if (QString told; !QuotationStore::deleteCurrent(*header_, *lines_, &told))
        xMessage(told);
    // The current record may have just been deleted. skip(0) lets the table settle its position
    // without asking for a move; if it is then past the end, as can happen after deleting the
    // bottom quotation, the last one becomes current.
    header_->skip(0);
    if (header_->eof())
        header_->last();
    Grid1->model()->refresh();
    Grid1->syncToTable();
    DataChange();
}

void TFormDQGJMain::SpeedButtonFndClick()
{
    if (!SpeedButtonFnd->isEnabled())
        return;
    TFormDQGJFound f(*header_, this);
    // The find window works on header_ itself, so the list can follow every search while that
    // window is still open. The connections end with f, which is destroyed when this method
    // returns.
    connect(f.ButtonFind, &QPushButton::clicked, this, [this] { Grid1->syncToTable(); DataChange(); });
    connect(f.EditData, &QLineEdit::returnPressed, this, [this] { Grid1->syncToTable(); DataChange(); });
    f.exec();
    Grid1->syncToTable();
    DataChange();
}

void TFormDQGJMain::SpeedButtonSrtClick()
{
    if (!SpeedButtonSrt->isEnabled())
        return;
    TFormDQGJSort s(*header_, this);
    s.exec();
    // A new order puts other quotations in the same rows, so the model is refreshed before the
    // grid looks up the current record.
    Grid1->model()->refresh();
    Grid1->syncToTable();
    paintColumns();
    DataChange();
}

void TFormDQGJMain::SpeedButtonPrtClick()
{
    if (!SpeedButtonPrt->isEnabled() || header_->recNo() == 0 || header_->eof())
        return;
    TDQPrtE0 print;
    // The printer gets the live tables and not copies, so it may leave them at another record or
    // scope; the two calls after Run bring the grids back into step.
    print.Header = header_.get();
    print.Lines = lines_.get();
    print.RangeFree = false;
    print.Run(kQuotationPrintTitle);
    Grid1->syncToTable();
    DataChange();
}

void TFormDQGJMain::SpeedButtonSetClick()
{
    // There is no enabled check, as the settings do not depend on the tables and setRights leaves
    // this button alone.
    TFormDQGJSet set(this);
    set.exec();
}

QPushButton *TFormDQGJMain::keyButton(int key) const
{
    // The one table of keys, used both by the routing set up in the constructor and by
    // keyPressEvent. A key without a button gives null, and F8 is such a key.
    switch (key) {
    case Qt::Key_F2: return SpeedButtonAdd;
    case Qt::Key_F3: return SpeedButtonRep;
    case Qt::Key_F4: return SpeedButtonDel;
    case Qt::Key_F5: return SpeedButtonFnd;
    case Qt::Key_F6: return SpeedButtonSrt;
    case Qt::Key_F7: return SpeedButtonCop;
    case Qt::Key_F9: return SpeedButtonPrt;
    case Qt::Key_Escape: return BitBtnExit;
    default: return nullptr;
    }
}

void TFormDQGJMain::keyPressEvent(QKeyEvent *e) { pressKeyButton(e, keyButton(e->key())); }

} // namespace dq::quotation
