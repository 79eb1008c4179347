/*
 * Runs the list window shared by the customer ledgers: a grid over the customer table, an event
 * table opened beside it, and a LedgerDesign that supplies the texts, fields and actions
 * particular to one ledger. Showing the window opens both tables and closing it shuts them. Work
 * that moves, filters or rewrites the table first takes it away from the grid's model, then gives
 * it back and returns to a record. Exports, cards, SMS and mail go through OnSelection, which
 * narrows the table to the selection and restores it afterwards.
 */
#include "customers/ledgers/LedgerWindow.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "customers/companies/CompanyNumberCarry.h"
#include "customers/companies/uCorpMain.h"
#include "customers/ledgers/PriRepLogic.h"
#include "customers/persons/PersonNumberCarry.h"
#include "customers/persons/PersonSaveUnit.h"
#include "customers/persons/uPriMain.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "TFormDBF2Excel.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <type_traits>

using dq::xbase::Dataset;

namespace {

QPushButton *ledgerButton(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    // Without a focus policy a click leaves the focus in the grid, so its keys go on working.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TLedgerWindow::TLedgerWindow(const LedgerDesign &design, QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Window))
    , table_(std::make_unique<Dataset>())
    , events_(std::make_unique<Dataset>())
    , design_(design)
{
    setWindowTitle(design_.title);

    auto *hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"));
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    grid_ = new dq::ListGrid(DBGrid1, design_.key);
    grid_->setDataset(table_.get());
    // The grid gets the addresses of the mark and its count, so both sides work on the same two
    // values and neither has to be told of a change.
    grid_->setMarkField(QStringLiteral("DQM99"), &SelectMark, &SelectCount);
    grid_->setColumnColor(QStringLiteral("DQM12"), QColor(218, 237, 250)); // the mobile number, light blue (16444890)
    grid_->setCounter(StaticTextRec);
    // Several buttons depend on whether the rows could be read, which may change long after the
    // window was shown.
    connect(grid_, &dq::ListGrid::rowsReadChanged, this, [this] { ApplyRights(); });

    auto *navigator = new QHBoxLayout;
    const QList<std::pair<QString, QString>> navs = {{"NavFirst", "|◀"}, {"NavPrior", "◀"}, {"NavNext", "▶"},
                                                     {"NavLast", "▶|"}, {"NavRefresh", "↻"}};
    for (int i = 0; i < navs.size(); ++i) {
        QPushButton *b = ledgerButton(navs[i].first, navs[i].second);
        navigator->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (!table_->isOpen())
                return;
            if (i == 4) {
                refreshGrid();
                return;
            }
            const int row = DBGrid1->currentIndex().row();
            const int last = DBGrid1->model()->rowCount() - 1;
            // A step may leave the list and is clamped below: with ten rows, "next" on row 9 gives
            // 10 and stays at 9, "prior" on row 0 gives -1 and stays at 0. Without a current row
            // the index is -1, so "next" lands on row 0.
            const int to = i == 0 ? 0 : i == 1 ? row - 1 : i == 2 ? row + 1 : last;
            // In an empty list last is -1, and std::clamp must not be called with an upper bound
            // below the lower one. The column is raised to 0 for the case that no cell is current.
            if (last >= 0)
                DBGrid1->setCurrentIndex(
                    DBGrid1->model()->index(std::clamp(to, 0, last), std::max(0, DBGrid1->currentIndex().column())));
        });
    }
    navigator->addStretch();
    navigator->addWidget(StaticTextRec);

    BitBtnClose = ledgerButton("BitBtnClose", QStringLiteral("완료[Esc]"));
    BitBtnSeq = ledgerButton("BitBtnSeq", QStringLiteral("관리번호변경[F2]"));
    BitBtnAuto = ledgerButton("BitBtnAuto", QStringLiteral("관리번호자동[F3]"));
    BitBtnDel = ledgerButton("BitBtnDel", QStringLiteral(" 자료삭제[F4]"));
    BitBtnSeek = ledgerButton("BitBtnSeek", QStringLiteral("자료검색[F5]"));
    BitBtnSrt = ledgerButton("BitBtnSrt", QStringLiteral("정렬순서[F6]"));
    BitBtnInfo = ledgerButton("BitBtnInfo", QStringLiteral("고객정보[F7]"));
    BitBtnCard = ledgerButton("BitBtnCard", design_.cardButton);
    BitBtnReport = ledgerButton("BitBtnReport", QStringLiteral("관리대장[F9]"));
    BitBtnMulti = ledgerButton("BitBtnMulti", QStringLiteral("다중선택[F11]"));
    BitBtnScopeClear = ledgerButton("BitBtnScopeClear", QStringLiteral("전체자료[F12]"));
    BitBtnPrtDM = ledgerButton("BitBtnPrtDM", QStringLiteral("우편라벨(D.M)인쇄"));
    BitBtnSMS = ledgerButton("BitBtnSMS", QStringLiteral("문자메시지(S M S)"));
    BitBtnMail = ledgerButton("BitBtnMail", QStringLiteral(" e-메일전송"));
    BitBtnSet = ledgerButton("BitBtnSet", QStringLiteral("환경설정"));
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtnSeq, &QPushButton::clicked, this, [this] { Renumber(false); });
    connect(BitBtnAuto, &QPushButton::clicked, this, [this] { Renumber(true); });
    connect(BitBtnDel, &QPushButton::clicked, this, &TLedgerWindow::DeleteCurrent);
    connect(BitBtnSeek, &QPushButton::clicked, this, [this] { Seek(); });
    connect(BitBtnSrt, &QPushButton::clicked, this, &TLedgerWindow::SortDialog);
    connect(BitBtnInfo, &QPushButton::clicked, this, [this] { OpenRecordWindow(); });
    connect(grid_, &dq::ListGrid::doubleClicked, this, [this] { OpenRecordWindow(); });
    connect(BitBtnCard, &QPushButton::clicked, this, &TLedgerWindow::PrintCards);
    connect(BitBtnReport, &QPushButton::clicked, this, [this] { PrintReport(); });
    connect(BitBtnMulti, &QPushButton::clicked, this, [this] { MultiSelect(); });
    connect(BitBtnScopeClear, &QPushButton::clicked, this, &TLedgerWindow::ClearScope);
    connect(BitBtnPrtDM, &QPushButton::clicked, this, &TLedgerWindow::PrintLabels);
    connect(BitBtnSMS, &QPushButton::clicked, this, &TLedgerWindow::SendSms);
    connect(BitBtnMail, &QPushButton::clicked, this, &TLedgerWindow::SendMail);
    connect(BitBtnSet, &QPushButton::clicked, this, &TLedgerWindow::FormChoice);
    const std::pair<int, QPushButton *> keys[] = {
        {Qt::Key_F2, BitBtnSeq},    {Qt::Key_F3, BitBtnAuto},   {Qt::Key_F4, BitBtnDel},         {Qt::Key_F5, BitBtnSeek},
        {Qt::Key_F6, BitBtnSrt},    {Qt::Key_F7, BitBtnInfo},   {Qt::Key_F8, BitBtnCard},        {Qt::Key_F9, BitBtnReport},
        {Qt::Key_F11, BitBtnMulti}, {Qt::Key_F12, BitBtnScopeClear}, {Qt::Key_Escape, BitBtnClose}};
    for (const auto &[key, button] : keys)
        grid_->setKeyButton(key, button);
    PopupMenu = grid_->menu();
    PopUpFont = grid_->fontAction();
    PopUpReset = grid_->resetAction();
    PopUpMemoScan = menuItem("PopUpMemoScan", QStringLiteral("메모장검색 - 특정 단어가 들어간 메모장을 검색합니다"),
                             [this] { MemoScan(); });
    // Only some ledgers have this item, so ApplyRights tests the pointer before using it.
    if (design_.syncItem)
        PopUpSync = menuItem("PopUpSync", QStringLiteral("앱서버 연동작업 - 화면에 보이는 자료를 연동자료로 등록합니다"),
                             [this] { QueueAllForSync(); });
    grid_->addMenuSeparator();
    PopUpExcel = menuItem("PopUpExcel", QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                          [this] { ExportExcel(); });
    PopUpImport = menuItem("PopUpImport", QStringLiteral("엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), [this] { ImportExcel(); });

    auto *row1 = new QHBoxLayout;
    for (QPushButton *b : {BitBtnSeq, BitBtnAuto, BitBtnDel, BitBtnSeek, BitBtnSrt, BitBtnInfo, BitBtnCard, BitBtnReport})
        row1->addWidget(b);
    auto *row2 = new QHBoxLayout;
    for (QPushButton *b : {BitBtnMulti, BitBtnScopeClear, BitBtnPrtDM, BitBtnSMS, BitBtnMail, BitBtnSet})
        row2->addWidget(b);
    row2->addStretch();
    row2->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(navigator);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    resize(1000, 640);
}

TLedgerWindow::~TLedgerWindow()
{
    // The table is destroyed with the members, before the base class deletes the child widgets;
    // the model must let go of it first or it would hold a freed table.
    grid_->model()->setDataset(nullptr);
}

dq::xbase::DatasetTableModel *TLedgerWindow::model() const
{
    return grid_->model();
}

QAction *TLedgerWindow::menuItem(const QString &name, const QString &text, std::function<void()> run, bool trailing)
{
    QAction *a = grid_->addMenuItem(text, std::move(run), trailing);
    a->setObjectName(name);
    return a;
}

// ---- Showing and closing --------------------------------------------------------------------

void TLedgerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(xFormColor().name()));
    DataFolder = xDataFolder();
    // Each show starts with no marks counted and no scope, whatever the last session left.
    SelectCount = 0;
    ScopeCount = 0;
    ScopeFilter.clear();
    // The order matters: the fresh mark and the rights need the opened tables, and the stored
    // layout needs the columns that openTables sets. When opening fails the window still appears,
    // with the buttons that need the table disabled.
    openTables();
    SelectMark = xFreshMark(table_.get(), QStringLiteral("DQM99"), SelectMark);
    ApplyRights();
    grid_->loadLayout();
    xReadPosition(this, design_.key, 100, 2);
    MarkSortColumn();
    DBGrid1->setFocus();
}

void TLedgerWindow::openTables()
{
    // Lets the function serve as a reopen too, as detached() uses it.
    closeTables();
    events_->setTableName(QStringLiteral("DQEVENT.DBF"));
    // The customer table is tried only once the event table is open. So an open event table in the
    // failure branch means that the customer table failed, and the message is made from that one.
    if (!xEventOpen(DataFolder, *events_, false, false) || !design_.openTable(DataFolder, *table_, false, false)) {
        xMessageOver(this, xOpenTableMessage(events_->isOpen() ? *table_ : *events_));
        return;
    }
    int order = xReadString(design_.key, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    // Text that is no number reads as 0, and a stored order may exceed what this ledger has; both
    // fall back to 1. With five orders "3" is kept, "7" and "abc" become 1.
    if (order < 1 || order > design_.userOrders)
        order = 1;
    table_->setOrder(order);
    table_->last();
    std::vector<dq::ListColumn> columns;
    for (const QString &field : design_.fields)
        columns.push_back({field, design_.caption(field)});
    // The first three columns have fixed roles, mark, mailing and SMS, so design_.fields must
    // begin with these and hold at least three names. The lambda reads SelectMark at paint time
    // and therefore follows the fresh mark set after this call; a mark left by another session
    // shows as blank.
    columns[0].text = [this](const QString &v) {
        return !SelectMark.isEmpty() && v == SelectMark ? QStringLiteral("선택") : QString();
    };
    columns[1].text = design_.mailingText;
    columns[2].text = design_.smsText;
    grid_->setColumns(columns);
    grid_->setDataset(table_.get());
    goToRecord(table_->recNo());
}

void TLedgerWindow::closeTables()
{
    // The model lets go before the table closes, so it cannot ask a closed table for rows.
    grid_->model()->setDataset(nullptr);
    table_->close();
    events_->close();
}

void TLedgerWindow::closeEvent(QCloseEvent *event)
{
    // Order and layout are saved only from an open table; after a failed opening the stored
    // settings stay as they were. This must come before closeTables, while order() still tells the
    // user's choice.
    if (table_->isOpen()) {
        xWriteString(design_.key, QStringLiteral("SORT"), QString::number(table_->order()));
        grid_->saveLayout();
    }
    closeTables();
    xWritePosition(this, design_.key, y(), x());
    QDialog::closeEvent(event);
}

bool TLedgerWindow::writable() const
{
    // Both tables must be open for writing, since changes to customers also work on the event
    // table, and the list must have read its rows.
    return table_->isOpen() && !table_->readOnly() && events_->isOpen() && !events_->readOnly() && grid_->rowsRead();
}

bool TLedgerWindow::refusedUnread()
{
    // True means the caller has to stop; the user has then been told why the rows could not be
    // read.
    if (grid_->rowsRead())
        return false;
    xMessage(grid_->readFailure());
    return true;
}

uint32_t TLedgerWindow::shownRecord() const
{
    return grid_->shownRecNo();
}

void TLedgerWindow::ApplyRights()
{
    // Open is enough for printing and exporting, while actions that write need writable() as well
    // as the user's right. SMS, mail and memo search further depend on an installed service: an
    // empty function counts as false. The memo search works without the table.
    const bool open = table_->isOpen();
    // Renumbering, deleting and importing write the table: off where it may only be read.
    const bool writes = writable();
    BitBtnSeq->setEnabled(writes && xRightSupervisor());
    BitBtnAuto->setEnabled(writes && xRightSupervisor());
    BitBtnSet->setEnabled(xRightSupervisor());
    BitBtnDel->setEnabled(writes && xRightDelete());
    BitBtnCard->setEnabled(open && xRightPrint());
    PopUpImport->setEnabled(writes && xRightEdit());
    PopUpExcel->setEnabled(open && xRightEdit());
    BitBtnSMS->setEnabled(open && bool(service(LedgerService::Sms)));
    BitBtnMail->setEnabled(open && bool(service(LedgerService::Mail)));
    PopUpMemoScan->setEnabled(bool(service(LedgerService::MemoScan)));
    // The multi-condition selection marks rows of the table: not over rows the list could not
    // read (an index known damaged shows none of them, whatever the order).
    BitBtnMulti->setEnabled(open && grid_->rowsRead());
    // Queuing the rows shown walks the table: not over rows the list could not read.
    if (PopUpSync)
        PopUpSync->setEnabled(open && grid_->rowsRead());
}

// ---- The grid ----------------------------------------------------------------------------------

// The order's column is yellow as the grid paints it; only the paint is due.
void TLedgerWindow::MarkSortColumn()
{
    DBGrid1->viewport()->update();
}

void TLedgerWindow::ShowRecordCount()
{
    grid_->showCounter();
}

void TLedgerWindow::goToRecord(uint32_t recno)
{
    grid_->goToRecord(recno);
}

void TLedgerWindow::refreshGrid()
{
    if (!table_->isOpen())
        return;
    // The record number is taken before the reload, so the user stays on the same customer even if
    // its row has moved.
    const uint32_t rec = table_->recNo();
    grid_->model()->reload();
    goToRecord(rec);
}

void TLedgerWindow::detached(const std::function<void()> &work)
{
    // For work that moves or rewrites the table while the grid must not follow it. The work may
    // close the table, and it is then opened again before the grid gets it back; if that fails,
    // refreshGrid does nothing.
    grid_->model()->setDataset(nullptr);
    work();
    if (!table_->isOpen())
        openTables();
    grid_->model()->setDataset(table_.get());
    refreshGrid();
}

void TLedgerWindow::SortDialog()
{
    if (!table_->isOpen())
        return;
    // The dialog changes the table's order directly; refreshGrid inside detached() then shows the
    // new order with the same record current.
    detached([this] { design_.sortDialog(this, table_.get()); });
    MarkSortColumn();
}

template <class Carry> void TLedgerWindow::renumber(bool run)
{
    // One customer: the row shown as current; from a start number: every row, all read.
    if (!table_->isOpen() || table_->recNo() == 0 || refusedUnread() || (!run && shownRecord() == 0))
        return;
    QString error;
    // A person save a killed program left cut is finished first: its side rows and memo
    // must land under the number its row holds before the numbers move.
    if constexpr (std::is_same_v<Carry, PersonNumberCarry>) {
        if (!PersonSaveUnit::finishCutSaves(*table_, *events_, DataFolder, nullptr, &error)) {
            xMessage(error);
            return;
        }
    }
    // Opened before any number changes: if the carrier cannot open its data, the customer table is
    // left alone.
    Carry carry(DataFolder);
    if (!carry.open(&error)) {
        xMessage(error);
        return;
    }
    TLibProcChange change;
    change.Table = table_.get();
    change.EventTable = events_.get();
    change.KeyField = QStringLiteral("DQM05");
    // Called with the old and the new number. The callbacks hold carry by reference, so change
    // must not outlive this function.
    change.OnChanged = [&carry](const QString &o, const QString &n) { carry.carry(o, n); };
    // A number that still holds a former customer's data is given to nobody.
    change.NumberHeld = [this, &carry](const QString &number, QString *error) {
        return carry.held(*table_, number, error);
    };
    // Lets the run switch the grid off while it moves through the table, and on again afterwards.
    change.EnableControls = [this](bool enabled) { model()->setDataset(enabled ? table_.get() : nullptr); };
    if (run)
        xRenumber(change);
    else
        xChangeNumber(change);
    // Finished before the failures are read; they are reported together at the end rather than one
    // by one during a long run.
    carry.finish();
    if (!carry.failures().isEmpty())
        xMessage(carry.failuresText());
    refreshGrid();
}

// The template body lives in this source file, so both ledgers' versions are instantiated here for
// the linker; a further carrier type needs a line of its own.
template void TLedgerWindow::renumber<PersonNumberCarry>(bool run);
template void TLedgerWindow::renumber<CompanyNumberCarry>(bool run);

// ---- Rows ---------------------------------------------------------------------------------------

void TLedgerWindow::DeleteCurrent()
{
    if (!table_->isOpen() || refusedUnread())
        return;
    // Refuses when no row is shown, when the record is already deleted and, if the ledger asks for
    // it, when the customer has no number.
    if (shownRecord() == 0 || table_->isDeleted()
        || (design_.deleteNeedsNumber && table_->field(QStringLiteral("DQM05")).trimmed().isEmpty())) {
        xMessage(PriRepLogic::kNothingToDelete);
        return;
    }
    if (!xMessageYN(design_.deleteQuestion))
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool removed = removeCurrent(&error);
    // Moves to a neighbour so that refreshGrid has a row to return to: normally the next one, or
    // the last one when the removed row was at the end.
    if (removed && (!table_->next() || table_->eof()))
        table_->last();
    QApplication::restoreOverrideCursor();
    // The wait cursor is already gone here. A refusal without an error text ends quietly.
    if (!removed && !error.isEmpty())
        xMessage(error);
    refreshGrid();
}

// ---- Other windows -------------------------------------------------------------------------------

template <class Record>
void TLedgerWindow::openRecordOf(const QString &busy, const QString &kind)
{
    if (!table_->isOpen() || shownRecord() == 0)
        return;
    Record *record = nullptr;
    // Looks among all widgets of the program, hidden ones included, for the existing record window
    // and creates none; without one nothing happens.
    for (QWidget *w : QApplication::allWidgets())
        if ((record = qobject_cast<Record *>(w)))
            break;
    if (!record)
        return;
    // A record window the user opened himself may hold unfinished input, so it is not moved to
    // another customer. One that was opened by such a jump may be reused.
    if (record->isVisible() && !record->OpenedByGoto) {
        xMessage(busy);
        return;
    }
    // An installed handler replaces the direct jump altogether; kind is used only for it.
    if (OnOpenCustomer) {
        OnOpenCustomer(this, QString(), table_->field(QStringLiteral("DQM05")), kind, QString(), QString());
        return;
    }
    dq::showFromCaller(record, this);
    record->GotoCustomer(this, QString(), table_->field(QStringLiteral("DQM05")), QString());
}

// Instantiated here for the two record windows, as with renumber above.
template void TLedgerWindow::openRecordOf<TFormPriMain>(const QString &, const QString &);
template void TLedgerWindow::openRecordOf<TFormCorpMain>(const QString &, const QString &);

void TLedgerWindow::FormChoice()
{
    design_.formChoice(this);
}

void TLedgerWindow::MemoScan()
{
    if (const LedgerAction scan = service(LedgerService::MemoScan)) {
        // The search gets only the way to jump to a customer, not the ledger's table or selection.
        LedgerRequest request;
        request.openCustomer = OnOpenCustomer;
        scan(request);
    }
}

// ---- Excel ---------------------------------------------------------------------------------------

void TLedgerWindow::ExportExcel()
{
    if (!table_->isOpen())
        return;
    // The export needs no word on whether rows were marked, since the table is already narrowed
    // when this runs. The source and the window are locals, which is enough because exec() returns
    // only after the dialog has closed.
    OnSelection([this](bool) {
        dq::DatasetExcelTable source(table_.get());
        TFormDBF2Excel window(this);
        window.Source = QStringLiteral("DBF");
        window.Name = design_.key;
        window.Table = &source;
        window.Columns = design_.excelColumns;
        if (design_.excelExtra)
            window.OnExtraValue = design_.excelExtra(DataFolder, *table_);
        window.exec();
    });
}

void TLedgerWindow::ImportExcel()
{
    if (!table_->isOpen() || refusedUnread())
        return;
    // The import writes the table, so the grid is detached meanwhile and reloaded afterwards.
    detached([this] { design_.importExcel(this, table_.get()); });
}

// ---- The selection ------------------------------------------------------------------------------

void TLedgerWindow::PrintCards()
{
    OnSelection([this](bool marked) { design_.printCards(table_.get(), marked); });
}

LedgerRequest TLedgerWindow::selectionRequest(bool marked) const
{
    LedgerRequest request;
    request.table = table_.get();
    request.fromStart = marked;
    return request;
}

void TLedgerWindow::SendSms()
{
    // The action is fetched once and tested before the table is narrowed. Capturing by reference
    // is fine because OnSelection runs the callback before it returns.
    if (const LedgerAction sms = service(LedgerService::Sms))
        OnSelection([&](bool marked) { sms(selectionRequest(marked)); });
}

void TLedgerWindow::SendMail()
{
    if (const LedgerAction mail = service(LedgerService::Mail))
        OnSelection([&](bool marked) { mail(selectionRequest(marked)); });
}

void TLedgerWindow::PrintLabels()
{
    const LedgerAction labels = service(LedgerService::Labels);
    if (!labels || !table_->isOpen() || !selectionHolds())
        return;
    // Labels do not go through OnSelection: the table keeps its rows and the selection travels as
    // a condition. With three rows marked, selected holds the mark condition; with none it stays
    // at its default, while selectedFilter carries the condition's text in both cases.
    const dq::xbase::Condition marked = xMarkCondition(QStringLiteral("DQM99"), SelectMark);
    LedgerRequest request = selectionRequest(SelectCount > 0);
    request.selectedFilter = marked.text();
    if (SelectCount > 0)
        request.selected = marked;
    labels(request);
    refreshGrid();
}

void TLedgerWindow::ClearScope()
{
    if (!table_->isOpen())
        return;
    // Detached because the marks are reset in the table itself; the grid reloads once at the end
    // with the full list.
    detached([this] {
        xMarkReset(table_.get(), QStringLiteral("DQM99"), SelectMark, SelectCount, ScopeCount);
        ScopeFilter.clear();
        ScopeCount = 0;
    });
}

bool TLedgerWindow::OnSelection(const std::function<void(bool marked)> &action)
{
    if (!table_->isOpen() || !selectionHolds())
        return false;
    grid_->model()->setDataset(nullptr); // the grid does not follow the narrowed table
    int saved = 0;
    TMarkedRows rows;
    // Fills saved with the record to return to and rows with the outcome. Three marked rows give
    // Selected and the action gets true; with none marked it gets false and works on the rows of
    // the current scope.
    xFilterMarked(table_.get(), QStringLiteral("DQM99"), SelectMark, SelectCount, ScopeFilter, ScopeCount, saved, rows);
    // Marked rows start at their first; with nothing marked the row the user is on stays
    // current, so a print over "현재위치" or "현재이하" starts there.
    const bool ran = rows.kind != TMarkedRows::Failed;
    if (ran)
        action(rows.kind == TMarkedRows::Selected);
    // Also runs after a failed narrowing, in which case the action was skipped. The scope filter
    // is put back rather than cleared, so a multi-condition selection survives a print or an
    // export.
    xFilterRestore(table_.get(), ScopeFilter, ScopeCount, saved);
    // The grid gets the table back only after the restore, and must have it before goToRecord can
    // show the saved row.
    grid_->model()->setDataset(table_.get());
    goToRecord(uint32_t(saved));
    return ran;
}
