/*
 * Shows one customer's transaction ledger in a grid with an entry panel, plus two overview tabs
 * over all company ledgers. The first tab works on one dataset, table_, which the grid model, the
 * entry fields, the saving and the report share, so the handlers bring table row, grid row and
 * fields back in step after each change. mode_ decides what is allowed: in View the fields follow
 * the grid, in New and Edit they hold typed text that reaches the table only through SaveLine().
 * The customer's code, kind and name must be set before the window is first shown, because the
 * ledger is opened then. The overview tabs read the files through DQLstOverview and do not touch
 * table_.
 */
#include "customers/transactions/uDQLstMain.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "customers/transactions/DQLstOverview.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "EntryCommit.h"
#include "EntryModes.h"
#include "XlsxWorkbookWriter.h"
#include "WinPath.h"
#include "TxTable.h"
#include "uDQCalendar.h"
#include "customers/transactions/uDQLstSet.h"
#include "customers/prints/xDQScope01.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QTableWidget>
#include <QUrl>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Takes the number from the digits of the field, so masked and plain text read alike: "1,200" and
// "1200" both give 1200.
qint64 valueOf(const TxEdit *e) { return xStrToInt64(xDigitsOnly(e->GetText(), true)); }

QTableWidget *overviewGrid(const char *name)
{
    auto *g = new QTableWidget;
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    return g;
}

void fillGrid(QTableWidget *g, const QStringList &headers, const QList<QStringList> &rows)
{
    // clear() also drops the header items, which is why the headers are set again on each fill.
    g->clear();
    g->setColumnCount(int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headers.size(); ++c)
            g->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    g->resizeColumnsToContents();
    if (!rows.isEmpty()) {
        // The last row becomes current and the grid takes the focus; an empty result leaves the
        // focus where it was.
        g->setCurrentCell(int(rows.size()) - 1, 1);
        g->setFocus();
    }
}

} // namespace

// Builds the widgets and connections only; the table stays closed until showEvent(). The model and
// the grid helper already point to the dataset here, so table_ has to exist before them.
TFormDQLstMain::TFormDQLstMain(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQLstMain");
    setWindowTitle(QStringLiteral(" 거래내역"));
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->verticalHeader()->hide();
    model_ = new dq::xbase::DatasetTableModel(table_.get(), this);
    DBGrid1->setModel(model_);
    grid_ = new dq::ListGrid(DBGrid1, QStringLiteral("DQLstMain"), model_);
    grid_->setColumns({{"DQLST02", "적요일자"}, {"DQLST03", "거래내용"}, {"DQLST09", "비고사항"},
                       {"DQLST10", "거래단가", true}, {"DQLST12", "부가세", true}, {"DQLST11", "수량", true},
                       {"DQLST04", "거래금액", true}, {"DQLST06", "입금금액", true}, {"DQLST05", "미수금액", true},
                       {"DQLST07", "미수잔액", true}, {"DQLST08", "적요시간"}});
    LabelCount = new QLabel;
    LabelCount->setObjectName("LabelCount");
    LabelName = new QLabel;
    LabelName->setObjectName("LabelName");

    // A field with a format is bounded by its mask and its length argument is not used. The event
    // filter sends its key presses through eventFilter(), where Enter gets its special meanings.
    auto field = [this](const char *name, int length, const QString &format = QString()) {
        auto *e = new TxEdit;
        e->setObjectName(QString::fromLatin1(name));
        if (!format.isEmpty())
            e->SetTextFormat(format);
        else
            e->setMaxLength(length);
        e->installEventFilter(this);
        return e;
    };
    xEditLST02 = field("xEditLST02", 10, QStringLiteral("9999.99.99"));
    xEditLST03 = field("xEditLST03", 52);
    xEditLST09 = field("xEditLST09", 52);
    xEditLST10 = field("xEditLST10", 12);
    xEditLST12 = field("xEditLST12", 11);
    xEditLST11 = field("xEditLST11", 8);
    xEditLST04 = field("xEditLST04", 18);
    xEditLST06 = field("xEditLST06", 18);
    xEditLST05 = field("xEditLST05", 18);
    CheckBoxLST06 = new QCheckBox(QStringLiteral("거래금액을 입금금액에 자동으로 할당합니다."));
    CheckBoxLST12 = new QCheckBox(QStringLiteral("거래금액의 10%를 부가세에 자동으로 할당합니다."));
    CheckBoxLST02 = new QCheckBox(QStringLiteral("적요일자를 마지막 적요일자로 자동입력"));
    MemoLST88 = new QPlainTextEdit;
    MemoLST88->setObjectName("MemoLST88");

    GroupBoxEntry = new QGroupBox(QStringLiteral("자료조회"));
    auto *g = new QGridLayout(GroupBoxEntry);
    const QList<QPair<QString, TxEdit *>> rows = {
        {"*적요일자", xEditLST02}, {"*거래내용", xEditLST03}, {"비고사항", xEditLST09},
        {"거래단가", xEditLST10},  {"부가세", xEditLST12},    {"수량", xEditLST11},
        {"거래금액", xEditLST04},  {"입금금액", xEditLST06},  {"미수금액", xEditLST05}};
    for (int i = 0; i < rows.size(); ++i) {
        g->addWidget(new QLabel(rows[i].first), i, 0);
        g->addWidget(rows[i].second, i, 1);
    }
    g->addWidget(CheckBoxLST06, rows.size(), 0, 1, 2);
    g->addWidget(CheckBoxLST12, rows.size() + 1, 0, 1, 2);
    g->addWidget(CheckBoxLST02, rows.size() + 2, 0, 1, 2);
    // The memo stands beside the nine fields and the three check boxes, hence a span of 9 + 3 = 12
    // rows.
    g->addWidget(MemoLST88, 0, 2, rows.size() + 3, 1);

    BitBtnNew = entryButton(QStringLiteral("신규입력[F2]"), "BitBtnNew");
    BitBtnEdit = entryButton(QStringLiteral("자료수정[F3]"), "BitBtnEdit");
    BitBtnDelete = entryButton(QStringLiteral("자료삭제[F4]"), "BitBtnDelete");
    BitBtnBalance = entryButton(QStringLiteral("잔액계산[F7]"), "BitBtnBalance");
    BitBtnReport = entryButton(QStringLiteral("보 고 서[F9]"), "BitBtnReport");
    BitBtnSet = entryButton(QStringLiteral("환경설정"), "BitBtnSet");
    BitBtnClose = entryButton(QStringLiteral("완료[Esc]"), "BitBtnClose");
    BitBtnSave = entryButton(QStringLiteral("자료저장[F12]"), "BitBtnSave");
    BitBtnCancel = entryButton(QStringLiteral("취소[Esc]"), "BitBtnCancel");

    auto *page = new QWidget;
    auto *top = new QHBoxLayout;
    top->addWidget(LabelName);
    top->addStretch();
    top->addWidget(LabelCount);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnBalance, BitBtnReport, BitBtnSet, BitBtnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BitBtnSave);
    buttons->addWidget(BitBtnCancel);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(top);
    pageLayout->addWidget(DBGrid1, 1);
    pageLayout->addWidget(GroupBoxEntry);
    pageLayout->addLayout(buttons);
    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");
    PageControl->addTab(page, QStringLiteral(" 자료관리 "));

    // Both overview pages get their buttons here, under the same object names. showEvent() relies
    // on that when it looks up both Excel buttons by one name.
    auto overviewButtons = [this](QBoxLayout *row, void (TFormDQLstMain::*fill)()) {
        QPushButton *refresh = entryButton(QStringLiteral(" 화면갱신[F4]"), "BitBtnRefresh");
        QPushButton *excel = entryButton(QStringLiteral(" 엑셀로 저장[F5] "), "BitBtnExcel");
        QPushButton *close = entryButton(QStringLiteral(" 닫기[Esc]"), "BitBtnClose2");
        row->addStretch();
        for (QPushButton *b : {refresh, excel, close})
            row->addWidget(b);
        connect(refresh, &QPushButton::clicked, this, fill);
        connect(excel, &QPushButton::clicked, this, &TFormDQLstMain::ExportGrid);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    };
    GridCorp = overviewGrid("GridCorp");
    auto *corpPage = new QWidget;
    auto *corpButtons = new QHBoxLayout;
    overviewButtons(corpButtons, &TFormDQLstMain::FillCorpGrid);
    auto *corpLayout = new QVBoxLayout(corpPage);
    corpLayout->addWidget(GridCorp, 1);
    corpLayout->addLayout(corpButtons);
    PageControl->addTab(corpPage, QStringLiteral(" 업체별 미수잔액 "));

    GridList = overviewGrid("GridList");
    xEditSDate = new TxEdit;
    xEditSDate->setObjectName("xEditSDate");
    xEditSDate->SetTextFormat(QStringLiteral("9999.99.99"));
    xEditEDate = new TxEdit;
    xEditEDate->setObjectName("xEditEDate");
    xEditEDate->SetTextFormat(QStringLiteral("9999.99.99"));
    QPushButton *fromButton = entryButton(QStringLiteral("부터"), "BitBtnFrom");
    QPushButton *toButton = entryButton(QStringLiteral("까지"), "BitBtnTo");
    connect(fromButton, &QPushButton::clicked, this, [this] {
        QString d;
        if (xPickDate(d))
            xEditSDate->SetText(d);
    });
    connect(toButton, &QPushButton::clicked, this, [this] {
        QString d;
        if (xPickDate(d))
            xEditEDate->SetText(d);
    });
    auto *listPage = new QWidget;
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(new QLabel(QStringLiteral("적요일자")));
    listButtons->addWidget(xEditSDate);
    listButtons->addWidget(fromButton);
    listButtons->addWidget(xEditEDate);
    listButtons->addWidget(toButton);
    overviewButtons(listButtons, &TFormDQLstMain::FillListGrid);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(GridList, 1);
    listLayout->addLayout(listButtons);
    PageControl->addTab(listPage, QStringLiteral(" 기간별 거래내역 "));
    connect(PageControl, &QTabWidget::currentChanged, this, &TFormDQLstMain::tabChanged);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    resize(1000, 680);

    connect(BitBtnNew, &QPushButton::clicked, this, &TFormDQLstMain::NewLine);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TFormDQLstMain::EditLine);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TFormDQLstMain::DeleteLine);
    connect(BitBtnBalance, &QPushButton::clicked, this, &TFormDQLstMain::Balance);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFormDQLstMain::Report);
    connect(BitBtnSet, &QPushButton::clicked, this, &TFormDQLstMain::Settings);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormDQLstMain::SaveLine);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TFormDQLstMain::CancelEdit);
    // clicked is sent for the user's own click and not for setChecked(), so restoring the boxes in
    // showEvent() computes nothing.
    connect(CheckBoxLST12, &QCheckBox::clicked, this, &TFormDQLstMain::PriceLeft);
    connect(CheckBoxLST06, &QCheckBox::clicked, this, &TFormDQLstMain::ComputeAmount);
    connect(xEditLST10, &TxEdit::exited, this, &TFormDQLstMain::PriceLeft);
    connect(xEditLST12, &TxEdit::exited, this, &TFormDQLstMain::ComputeAmount);
    connect(xEditLST11, &TxEdit::exited, this, &TFormDQLstMain::ComputeAmount);
    // The grid and the table keep one current row (ListGrid), the grid's moves only in view.
    grid_->setSyncGuard([this] { return mode_ == Mode::View; });
    // While a line is being entered, a row change must not reach ShowRow(), which would overwrite
    // the typed text with the stored line.
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] {
        if (mode_ == Mode::View)
            ShowRow();
    });
}

// table_ is a member and is destroyed before the child widgets, which the base class deletes
// later. The grid helper and the view are therefore detached first, so that neither reaches for a
// dataset that is gone.
TFormDQLstMain::~TFormDQLstMain()
{
    grid_->setDataset(nullptr);
    DBGrid1->setModel(nullptr);
}

void TFormDQLstMain::showEvent(QShowEvent *event)
{
    // A dialog can be shown more than once; the ledger is opened and the settings are read the
    // first time only.
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        LabelName->setText(CustomerName);
        QString error;
        // A false answer can still leave the ledger open, for instance when cut balances could not
        // be finished. The window therefore goes on after the message, and later steps ask
        // table_->isOpen() instead of relying on this result.
        if (!DQLstLogic::open(xDataFolder(), *table_, CustomerCode, CustomerKind, &error)) {
            xMessageOver(this, error);
            grid_->toldReadFailure(table_->lastError().file());
        }
        grid_->setDataset(table_.get());
        // A setting that was never written counts as "Y", so all three boxes start checked on a
        // new PC.
        auto checked = [](const char *key) {
            return xReadString(QStringLiteral("LSTMAIN"), QString::fromLatin1(key), QStringLiteral("Y")) == QLatin1String("Y");
        };
        CheckBoxLST02->setChecked(checked("LST02"));
        CheckBoxLST12->setChecked(checked("LST12"));
        CheckBoxLST06->setChecked(checked("LST06"));
        const QDate today = QDate::currentDate();
        // The period starts as the current month up to today: opened on the 17th, it runs from the
        // 1st to the 17th.
        xEditSDate->SetText(xDateToText(QDate(today.year(), today.month(), 1)));
        xEditEDate->SetText(xDateToText(today));
        grid_->loadLayout();
        xReadPosition(this, QStringLiteral("LstMain"), 140, 130);
        for (QPushButton *excel : findChildren<QPushButton *>(QStringLiteral("BitBtnExcel")))
            excel->setEnabled(xRightPrint());
        selectCurrent();
        ShowRow();
        // View mode is set last, as it takes the button states from the table opened above and
        // gives the grid the focus.
        setMode(Mode::View);
    }
    QDialog::showEvent(event);
}

void TFormDQLstMain::done(int result)
{
    // Esc and the close buttons arrive here through reject(). During an entry they only end the
    // entry, and the window stays open; a second one closes it.
    if (mode_ != Mode::View && result == QDialog::Rejected) {
        CancelEdit();
        return;
    }
    // The grid layout is saved only if the ledger was opened, and before it is closed.
    if (table_->isOpen()) {
        grid_->saveLayout();
        table_->close();
    }
    xWritePosition(this, QStringLiteral("LstMain"), y(), x());
    auto yn = [](const QCheckBox *c) { return c->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); };
    xWriteString(QStringLiteral("LSTMAIN"), QStringLiteral("LST02"), yn(CheckBoxLST02));
    xWriteString(QStringLiteral("LSTMAIN"), QStringLiteral("LST12"), yn(CheckBoxLST12));
    xWriteString(QStringLiteral("LSTMAIN"), QStringLiteral("LST06"), yn(CheckBoxLST06));
    QDialog::done(result);
}

// Moves the grid's selection to the table's current row; syncCurrent() goes the other way.
// Choosing the wrong one of the two would drop the row just saved or act on a row the user did not
// pick.
void TFormDQLstMain::selectCurrent()
{
    grid_->syncToTable();
}

// Moves the table to the row selected in the grid and shows it. Editing and deleting start with
// this, so that they act on the line the user sees selected.
void TFormDQLstMain::syncCurrent()
{
    goToGridRow(DBGrid1, model_, *table_);
    ShowRow();
}

void TFormDQLstMain::ShowRow()
{
    // Without a current row, or with the table closed, f and n below give empty texts and no
    // column is read.
    const bool any = table_->isOpen() && table_->recNo() != 0 && !table_->eof() && model_->rowCount() > 0;
    LabelCount->setText(QStringLiteral("%1 건").arg(table_->isOpen() ? table_->keyCount() : 0));
    auto f = [&](const char *c) { return any ? table_->field(QString::fromLatin1(c)) : QString(); };
    // Numbers are shown with their mask's commas; valueOf() drops them again when the line is
    // computed or saved.
    auto n = [&](const char *c, const char *mask) {
        return any ? xFormatMask(DQLstLogic::number(*table_, c), QString::fromLatin1(mask)).trimmed() : QString();
    };
    xEditLST02->SetText(f("DQLST02"));
    xEditLST03->SetText(f("DQLST03").trimmed());
    xEditLST09->SetText(f("DQLST09").trimmed());
    xEditLST10->SetText(n("DQLST10", "999,999,999"));
    xEditLST12->SetText(n("DQLST12", "99,999,999"));
    xEditLST11->SetText(n("DQLST11", "999,999"));
    xEditLST04->SetText(n("DQLST04", DQLstLogic::kAmountMask));
    xEditLST06->SetText(n("DQLST06", DQLstLogic::kAmountMask));
    xEditLST05->SetText(n("DQLST05", DQLstLogic::kAmountMask));
    MemoLST88->setPlainText(f("DQLST88"));
}

void TFormDQLstMain::setMode(Mode mode)
{
    // Set before any widget changes: moving the focus or disabling the panel can make a field
    // report its exit, and PriceLeft() and ComputeAmount() must then already see the new mode.
    mode_ = mode;
    const bool view = mode == Mode::View;
    // A ledger that may only be read (a read-only data folder or ledger file) offers no entry,
    // change, delete or balance run: they are off, not refused at F12.
    const bool writable = table_->isOpen() && !table_->readOnly();
    applyEntryMode({DBGrid1, GroupBoxEntry, BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnSave, BitBtnCancel, BitBtnClose,
                    writable},
                   mode);
    // These three buttons lie outside applyEntryMode(). Balance needs a writable ledger, the
    // report the print right and the settings the supervisor right, and each of them needs View
    // mode.
    BitBtnBalance->setEnabled(view && writable);
    BitBtnReport->setEnabled(view && xRightPrint());
    BitBtnSet->setEnabled(view && xRightSupervisor());
    GroupBoxEntry->setEnabled(!view);
    MemoLST88->setReadOnly(view);
    if (view) {
        model_->refresh();
        DBGrid1->setFocus();
    } else {
        // Entry starts in the date with its text selected, so typing replaces the proposed date.
        xEditLST02->setFocus();
        xEditLST02->selectAll();
    }
}

void TFormDQLstMain::ClearEntry()
{
    // The date is taken from the field before anything is cleared. With the box checked it is
    // carried over to the new line; a blank date fails the text comparison, as a space sorts
    // before "0", and today is used.
    const QString shown = xEditLST02->GetText();
    const QString today = xDateToText(QDate::currentDate());
    xEditLST02->SetText(CheckBoxLST02->isChecked() && shown >= QLatin1String("0000.00.00") && !xIsBlank(shown) ? shown
                                                                                                               : today);
    for (TxEdit *e : {xEditLST03, xEditLST09, xEditLST10, xEditLST12, xEditLST11, xEditLST04, xEditLST06, xEditLST05})
        e->SetText(QString());
    MemoLST88->clear();
}

// Nothing is appended to the table here: the blank record is made by DQLstLogic::saveLine(), so
// cancelling a new line leaves no trace. The fields are filled before setMode(), whose selectAll()
// then covers the proposed date.
void TFormDQLstMain::NewLine()
{
    if (mode_ != Mode::View || !BitBtnNew->isEnabled())
        return;
    ClearEntry();
    setMode(Mode::New);
}

void TFormDQLstMain::EditLine()
{
    if (mode_ != Mode::View || !BitBtnEdit->isEnabled())
        return;
    // The row count is checked after the sync, because an empty ledger has no line to reread.
    syncCurrent();
    if (model_->rowCount() == 0)
        return;
    // The edit starts from the line as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*table_, QStringLiteral("DQLST01"), DQLstLogic::key(CustomerCode, CustomerKind),
                                        &text, &asRead_) != dq::RowState::Live) {
        // The line cannot be edited, so the mode stays View and the grid is read anew to show what
        // is stored now.
        xMessage(text);
        model_->reload();
        selectCurrent();
        ShowRow();
        return;
    }
    // Shows the values just reread, the same state that asRead_ keeps for the comparison at
    // saving.
    ShowRow();
    setMode(Mode::Edit);
}

// Runs when the price is left or the VAT box is clicked. With the box checked, a price of 12,345
// gives a VAT of 1,234, and with a quantity of 3 ComputeAmount() makes it 3 x 13,579 = 40,737.
// Unchecked, the typed VAT is kept.
void TFormDQLstMain::PriceLeft()
{
    if (mode_ == Mode::View)
        return;
    if (CheckBoxLST12->isChecked())
        xEditLST12->SetText(QString::number(DQLstLogic::vatOf(valueOf(xEditLST10))));
    ComputeAmount();
}

// Overwrites the amount each time the price, VAT or quantity is left, so an amount typed by hand
// lasts only until then. With the box checked the deposit follows it, which marks the line as paid
// in full.
void TFormDQLstMain::ComputeAmount()
{
    if (mode_ == Mode::View)
        return;
    const QString amount =
        QString::number(DQLstLogic::amountOf(valueOf(xEditLST11), valueOf(xEditLST10), valueOf(xEditLST12)));
    xEditLST04->SetText(amount);
    if (CheckBoxLST06->isChecked())
        xEditLST06->SetText(amount);
}

// An amount of 40,737 with a deposit of 40,000 leaves 737. With an amount of 0 the field is
// emptied; such a line is saved with a receivable of 0 and lowers the balance by its deposit.
void TFormDQLstMain::DepositEntered()
{
    xEditLST05->SetText(DQLstLogic::receivableText(valueOf(xEditLST04), valueOf(xEditLST06)));
}

void TFormDQLstMain::SaveLine()
{
    if (mode_ == Mode::View)
        return;
    // F12 leaves the focus in the field being typed in, so that field is settled before the values
    // are read. When it refuses, the entry stays open and nothing is written.
    if (!commitFocusedEntry(this))
        return;
    DQLstLogic::Line l;
    l.date = xEditLST02->StoredText();
    l.content = xEditLST03->GetText();
    l.remarks = xEditLST09->GetText();
    l.memo = MemoLST88->toPlainText();
    l.unitPrice = valueOf(xEditLST10);
    l.vat = valueOf(xEditLST12);
    l.quantity = valueOf(xEditLST11);
    l.amount = valueOf(xEditLST04);
    l.deposit = valueOf(xEditLST06);
    // Handed over as text, since an empty receivable and a typed 0 mean different things to
    // receivableToSave().
    l.receivable = xEditLST05->GetText();
    QString error;
    bool stored = false;
    // A new line ignores asRead_, so a value left from an earlier edit does no harm. Of the
    // failures, a stored line and a refused change end the entry below; after others, such as a
    // failed write, the typed text stays for another try.
    if (!DQLstLogic::saveLine(*table_, mode_ == Mode::New, CustomerCode, CustomerKind, l, &error, asRead_, &stored)) {
        xMessage(error);
        if (stored) {
            // The line is stored; only the balances after it could not be reckoned (잔액계산
            // does it later, the message says so). The entry ends, so that a second F12 does
            // not store it again.
            const uint32_t rec = table_->recNo();
            setMode(Mode::View);
            model_->reload();
            table_->go(rec);
            selectCurrent();
            ShowRow();
        } else if (dq::rowChangeRefused(error)) {
            // The line was deleted or saved anew on another PC: nothing was written; the
            // stored lines show.
            setMode(Mode::View);
            model_->reload();
            selectCurrent();
            ShowRow();
        }
        return;
    }
    // The record number is noted first, because setMode() refreshes the model and the table may
    // stand elsewhere afterwards; go() returns to the saved line.
    const uint32_t rec = table_->recNo();
    setMode(Mode::View);
    table_->go(rec);
    selectCurrent();
    ShowRow();
}

// The table has not been written during the entry, so there is nothing to undo. Showing the grid's
// row again replaces the typed text.
void TFormDQLstMain::CancelEdit()
{
    setMode(Mode::View);
    syncCurrent();
}

void TFormDQLstMain::DeleteLine()
{
    if (mode_ != Mode::View || !BitBtnDelete->isEnabled())
        return;
    syncCurrent();
    if (model_->rowCount() == 0 || table_->recNo() == 0) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(table_->field(QStringLiteral("DQLST02")) + QLatin1Char(' ') + table_->field(QStringLiteral("DQLST03"))
                    + QStringLiteral("\r\r") + QStringLiteral(" 확실히 삭제하겠습니까 ?")))
        return;
    QString error;
    // deleteLine() also answers false without a reason when there is no current line; no empty
    // message is shown then.
    if (!DQLstLogic::deleteLine(*table_, &error) && !error.isEmpty())
        xMessage(error);
    // Done after a failure too: the line may be deleted although the balances after it could not
    // be rewritten. On success the table stands on the following line, or on the last one.
    model_->refresh();
    selectCurrent();
    ShowRow();
}

// Record number 0 rebuilds the balances from the first line on. There is no mode check in here:
// the button's state and the F7 case in keyPressEvent() provide it.
void TFormDQLstMain::Balance()
{
    QString error;
    if (!DQLstLogic::recalcBalance(*table_, 0, &error))
        xMessage(error);
    // Balances written before a failure are stored as well, so the grid is reloaded in both cases.
    model_->reload();
    selectCurrent();
    ShowRow();
}

// Gives Enter its extra meaning in the deposit, date, content and remarks fields, outside View
// mode only. The key is not consumed: it goes on to the field after the value has been filled in.
bool TFormDQLstMain::eventFilter(QObject *watched, QEvent *event)
{
    if (mode_ != Mode::View && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == xEditLST06) {
                // Enter alone works out the receivable; leaving the deposit by Tab or the mouse
                // does not.
                DepositEntered();
            } else if (watched == xEditLST02 && xEditLST02->GetText() == QLatin1String("    .  .  ")) {
                QString date;
                if (xPickDate(date))
                    xEditLST02->SetText(date);
            } else if ((watched == xEditLST03 || watched == xEditLST09) && xIsBlank(xEditLST03->GetText())) {
                // Enter in the remarks opens this list too while the content is blank, and the
                // choice goes into the content field.
                TxTable pick;
                if (pick.Execute(QStringLiteral("DQLST03"), this))
                    xEditLST03->SetText(pick.Value);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The indexes follow the order of the addTab() calls in the constructor. An overview is read from
// the files again each time its tab comes to the front.
void TFormDQLstMain::tabChanged(int index)
{
    if (index == 1)
        FillCorpGrid();
    else if (index == 2)
        FillListGrid();
}

void TFormDQLstMain::FillCorpGrid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<QStringList> rows;
    QString error;
    const bool ok = DQLstOverview::corpRows(xDataFolder(), rows, &error);
    // Filled even after a failure: the rows read until then are kept, and the message follows once
    // the wait cursor is gone.
    fillGrid(GridCorp, DQLstOverview::corpHeaders(), rows);
    QApplication::restoreOverrideCursor();
    if (!ok)
        xMessageOver(this, error);
}

void TFormDQLstMain::FillListGrid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<QStringList> rows;
    QString error;
    // The dates go as texts; in the form year.month.day their text order is also their date order.
    const bool ok = DQLstOverview::listRows(xDataFolder(), xEditSDate->GetText(), xEditEDate->GetText(), rows, &error);
    fillGrid(GridList, DQLstOverview::listHeaders(), rows);
    QApplication::restoreOverrideCursor();
    if (!ok)
        xMessageOver(this, error);
}

void TFormDQLstMain::ExportGrid()
{
    // A copy of the figures leaves the program: the print right, as the ledger's report.
    if (!xRightPrint())
        return;
    QTableWidget *grid = PageControl->currentIndex() == 1 ? GridCorp : GridList;
    const QString folder = dq::programFolder() + QStringLiteral("/DOC");
    QDir().mkpath(folder);
    // The stamp goes down to the hour, so two exports of one grid within the same hour propose the
    // same file name.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("-yy-MM-dd-HH"));
    const QString proposed = folder + (grid == GridCorp ? QStringLiteral("/ZORVIN-업체미수") : QStringLiteral("/ZORVIN-기간거래"))
                             + stamp + QStringLiteral(".xlsx");
    const QString path = QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("Excel Files (*.xlsx)"));
    if (path.isEmpty())
        return;
    dq::ExcelGrid out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out.titles << grid->horizontalHeaderItem(c)->text();
    for (int r = 0; r < grid->rowCount(); ++r) {
        QList<dq::ExcelValue> row;
        // A cell without an item is exported as empty text, which keeps the columns under their
        // titles.
        for (int c = 0; c < grid->columnCount(); ++c)
            row << dq::ExcelValue::fromText(grid->item(r, c) ? grid->item(r, c)->text() : QString());
        out.rows << row;
    }
    QString error;
    if (!dq::XlsxWorkbookWriter::write(path, out, &error)) {
        xMessage(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
        return;
    }
    if (xMessageYN(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + path + QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TFormDQLstMain::keyPressEvent(QKeyEvent *event)
{
    // F4 refreshes an overview but deletes a line on the ledger tab, so the overview tabs must
    // return before the switch below is reached.
    if (PageControl->currentIndex() != 0) {
        if (event->key() == Qt::Key_F4) {
            PageControl->currentIndex() == 1 ? FillCorpGrid() : FillListGrid();
            return;
        }
        if (event->key() == Qt::Key_F5) {
            ExportGrid();
            return;
        }
        QDialog::keyPressEvent(event);
        return;
    }
    // NewLine(), EditLine(), DeleteLine() and SaveLine() check the mode themselves, so their keys
    // need no test here. Keys not handled go to QDialog, which turns Esc into reject().
    switch (event->key()) {
    case Qt::Key_F2: NewLine(); return;
    case Qt::Key_F3: EditLine(); return;
    case Qt::Key_F4: DeleteLine(); return;
    case Qt::Key_F7:
        if (mode_ == Mode::View && BitBtnBalance->isEnabled())
            Balance();
        return;
    case Qt::Key_F9:
        if (BitBtnReport->isEnabled())
            Report();
        return;
    case Qt::Key_F12: SaveLine(); return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQLstMain::Report()
{
    if (mode_ != Mode::View || !BitBtnReport->isEnabled() || !table_ || !table_->isOpen())
        return;
    DQLstPrintRange range;
    // A caller may set AskRange to supply the range without the dialog; Kind 0 means that nothing
    // is printed.
    if (AskRange) {
        range = AskRange(this);
    } else {
        TFormDQScope01 scope(this);
        scope.exec();
        range = scope.range();
    }
    QApplication::processEvents();
    if (range.Kind == 0)
        return;
    // The report is given the window's own dataset and the condition of this customer. Grid and
    // fields are brought back in step with the table afterwards, as the run may have moved it.
    TDQPrtR0::PrintRange(*table_, CustomerName, range, DQLstLogic::lineCondition(CustomerCode, CustomerKind));
    model_->refresh();
    selectCurrent();
    ShowRow();
}

void TFormDQLstMain::Settings()
{
    // The supervisor right is tested through the button, which setMode() enables only for those
    // who have it.
    if (mode_ != Mode::View || !BitBtnSet->isEnabled())
        return;
    TFormDQLstSet settings(this);
    settings.exec();
}
