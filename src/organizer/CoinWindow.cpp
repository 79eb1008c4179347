/*
 * Runs the cash-book window and its two dialogs: picking a row of the previous month and setting
 * the range of a report. The window shows one month table in a grid with an entry panel beside it;
 * the mode label decides whether the panel follows the grid row or holds typed text. Saving,
 * deleting and balance work goes through CoinLogic, after which the panel is filled again from the
 * table. A grid is detached from its Dataset before that Dataset is closed, and opening widths are
 * set before a saved layout is loaded so that the layout wins.
 */
#include "CoinWindow.h"

#include "BookDialogs.h"
#include "BookList.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "EntryCommit.h"
#include "MoneyReport.h"
#include "TFormDBF2Excel.h"
#include "TxTable.h"
#include "uDQCalendar.h"
#include "uFontChange.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {
using BookMode::kInsert;
using BookMode::kView;
const QColor kBalanceBlue(218, 235, 250);

// A table field and its Korean heading, kept as plain character data; coinColumns() turns them
// into Qt strings.
struct GridColumn {
    const char *field;
    const char *title;
};
// The order here is the grid's column order. kAmountColumns and kOpeningWidths refer to it by
// index, so moving a column means changing them as well.
const GridColumn kColumns[] = {{"DQB01", "일"},     {"DQB02", "적 요"},  {"DQB03", "비 고"},
                               {"DQB12", "지 출"},  {"DQB11", "수 입"},  {"DQB13", "잔 액"},
                               {"DQB14", "부가세"}, {"DQB04", "기타사항"}, {"DQB05", "VAT"}};

// The amounts (지출, 수입, 잔액, 부가세) and the opening widths, which keep 잔액 in view beside the
// entry panel; a layout the user saved replaces the widths.
const QList<int> kAmountColumns = {3, 4, 5, 6};
// One width per entry of kColumns. coinColumns() reads this array with the column's index, so the
// two must keep the same length.
const int kOpeningWidths[] = {34, 110, 80, 80, 80, 90, 70, 110, 40};

std::vector<dq::ListColumn> coinColumns()
{
    std::vector<dq::ListColumn> columns;
    // The headings are Korean and need fromUtf8, while the field names are plain ASCII.
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        columns.push_back({QString::fromLatin1(kColumns[c].field), QString::fromUtf8(kColumns[c].title),
                           kAmountColumns.contains(c), kOpeningWidths[c]});
    return columns;
}

// Has to run before the saved layout is loaded, or it would undo the user's own widths.
void setOpeningWidths(QTableView *grid)
{
    for (int i = 0; i < int(std::size(kOpeningWidths)); ++i)
        grid->setColumnWidth(i, kOpeningWidths[i]);
}
} // namespace

TFormCoinMain::TFormCoinMain(QWidget *parent)
    : BookWindow(parent, QStringLiteral("CoinMain"), coinColumns())
{
    setObjectName("FormCoinMain");
    setWindowTitle(QStringLiteral(" 금전관리"));
    list_->grid()->setColumnColor(QStringLiteral("DQB13"), kBalanceBlue);
    // The panel follows the grid just in view mode; during an entry a change of row would
    // overwrite what has been typed.
    connect(list_->grid(), &dq::ListGrid::rowChanged, this, [this] {
        if (mode() == kView)
            ShowEntry();
    });
    list_->addExcelExport(QStringLiteral("CoinMain"), {{"DQB01", "일자"}, {"DQB02", "적요"}, {"DQB03", "비고"},
                                                       {"DQB12", "지출"}, {"DQB11", "수입"}, {"DQB13", "잔액"},
                                                       {"DQB14", "부가세"}, {"DQB04", "기타사항"}, {"DQB09", "메 모 장"}});
    list_->addExcelImport(table_.get(), [this](QWidget *parent) { TDQCoinImport(table_.get()).Execute(parent); });

    labelYY_ = new QLabel;
    labelYY_->setObjectName("LabelYY");
    labelMM_ = new QLabel;
    labelMM_->setObjectName("LabelMM");
    auto *months = new QHBoxLayout;
    months->addWidget(labelYY_);
    months->addWidget(new QLabel(QStringLiteral("년")));
    months->addWidget(labelMM_);
    months->addWidget(new QLabel(QStringLiteral("월")));
    // The names given here are the ones button() looks up when the clicks are connected further
    // down.
    for (auto [name, caption] : {std::pair{"prior", "이전달"}, {"next", "다음달"}, {"today", "금월"}, {"calendar", "달력보기"}})
        months->addWidget(list_->addButton(name, QString::fromUtf8(caption)));

    // Makes an entry field and registers it under its column name. With a mask the length is not
    // used; without one it limits the text. BeginEntry and EndEntry switch the registered fields
    // together.
    auto mk = [this](const QString &column, const QString &mask, int length) {
        auto *e = new TxEdit;
        e->setObjectName("xEdit" + column);
        if (!mask.isEmpty())
            e->SetTextFormat(mask);
        else
            e->setMaxLength(length);
        e->setKeyEnter(true);
        fields_.insert(column, e);
        return e;
    };
    auto *form = new QFormLayout;
    auto *dayLabel = new BookLabel(QStringLiteral(" 적요일자"));
    auto *summaryLabel = new BookLabel(QStringLiteral("*적    요"));
    form->addRow(dayLabel, mk("DQB01", "99", 2));
    form->addRow(summaryLabel, mk("DQB02", QString(), 12));
    form->addRow(QStringLiteral("지    출"), mk("DQB12", "999,999,999", 11));
    form->addRow(QStringLiteral("수    입"), mk("DQB11", "999,999,999", 11));
    vat_ = new QCheckBox(QStringLiteral("부가세가 포함되어있습니다."));
    vat_->setObjectName("CheckBoxDQB05");
    form->addRow(vat_);
    form->addRow(QStringLiteral("부 가 세"), mk("DQB14", "99,999,999", 10));
    form->addRow(QStringLiteral("비    고"), mk("DQB03", QString(), 26));
    form->addRow(QStringLiteral("기타사항"), mk("DQB04", QString(), 26));
    // Not registered in fields_, so starting an entry does not enable it: it shows the kind of the
    // row and cannot be typed into or reached by Tab.
    kind_ = new TxEdit;
    kind_->setObjectName("xEditGubun");
    kind_->setReadOnly(true);
    kind_->setFocusPolicy(Qt::NoFocus);
    kind_->setStyleSheet("background: yellow");
    form->addRow(QStringLiteral("구    분"), kind_);
    memo_ = new QPlainTextEdit;
    memo_->setObjectName("Memo09");
    form->addRow(memo_);

    position_ = new QLabel;
    position_->setObjectName("StaticTextRec");
    // The label is handed to the grid, which shows the row counter in it; ShowEntry asks for a
    // refresh.
    list_->grid()->setCounter(position_);
    auto *bar = new QGridLayout;
    int n = 0;
    for (auto [name, caption, key] :
         {std::tuple{"new", "신규입력[F2]", int(Qt::Key_F2)}, {"edit", "자료수정[F3]", int(Qt::Key_F3)},
          {"delete", "자료삭제[F4]", int(Qt::Key_F4)}, {"find", "자료찾기[F5]", int(Qt::Key_F5)},
          {"sort", "정렬순서[F6]", int(Qt::Key_F6)}, {"balance", "잔액계산[F7]", int(Qt::Key_F7)},
          {"report91", "기간별 세부내역서[F8]", int(Qt::Key_F8)}, {"report92", "적요별 집계현황표[F9]", int(Qt::Key_F9)},
          {"report97", "적요별 세부내역서[F10]", int(Qt::Key_F10)}}) {
        // Fills two buttons per row: the fourth, with n = 3, lands in row 1, column 1.
        bar->addWidget(list_->addButton(name, QString::fromUtf8(caption), key), n / 2, n % 2);
        ++n;
    }
    auto *before = list_->addButton("before", QStringLiteral("전월자료 가져오기 [F11]"), 0, QString(), true, Qt::Key_F11);
    // The three callbacks save the entry, end it and show the current row again.
    const BookList::EntryButtons entry = list_->addEntryButtons([this] { return SaveEntry(); }, [this] { EndEntry(); },
                                                                [this] { ShowEntry(); });
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addWidget(before);
    entryButtons->addWidget(entry.save);
    entryButtons->addWidget(entry.cancel);

    auto *side = new QVBoxLayout;
    side->addLayout(months);
    side->addWidget(mode_);
    side->addLayout(form);
    side->addLayout(entryButtons);
    side->addWidget(position_);
    side->addLayout(bar);
    side->addStretch();
    side->addWidget(entry.close);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(grid_, 1);
    resize(1000, 680);

    connect(button("prior"), &QPushButton::clicked, this, [this] { OpenMonth(month_.prior()); });
    connect(button("next"), &QPushButton::clicked, this, [this] { OpenMonth(month_.next()); });
    connect(button("today"), &QPushButton::clicked, this, [this] { OpenMonth(CoinMonth::of(QDate::currentDate())); });
    // The calendar opens on the first of the month shown. From the date picked just year and month
    // are used, so "2024.03.15" opens March 2024.
    connect(button("calendar"), &QPushButton::clicked, this, [this] {
        QString date = xDateToText(QDate(month_.year, month_.month, 1));
        if (xPickDate(date))
            OpenMonth({xStrToInt(date.mid(0, 4)), xStrToInt(date.mid(5, 2))});
    });
    connect(button("new"), &QPushButton::clicked, this, [this] {
        // The mode is set before anything else, since the field handlers look at it and do nothing
        // in view mode.
        mode_->setText(kInsert);
        BeginEntry();
        // Today's day number is offered whichever month is shown. On the 31st, with a month of 30
        // days open, the save refuses it until it is changed.
        fields_["DQB01"]->SetText(QDate::currentDate().toString("dd"));
        for (const char *c : {"DQB02", "DQB03", "DQB04"})
            fields_[c]->SetText(" ");
        for (const char *c : {"DQB11", "DQB12", "DQB14"})
            fields_[c]->SetText("0");
        memo_->clear();
        kind_->SetText(QString());
        // BeginEntry made its selection before the day was filled in, so the new text is selected
        // again for typing over.
        fields_["DQB01"]->selectAll();
    });
    connect(button("edit"), &QPushButton::clicked, this, &TFormCoinMain::editEntry);
    connect(button("delete"), &QPushButton::clicked, this, &TFormCoinMain::DeleteEntry);
    connect(button("find"), &QPushButton::clicked, this, [this] {
        BookFindDialog find(table_.get(), BookFinder({"DQB02", "DQB03"}),
                            {QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다."),
                             QStringLiteral("적요,비고중 한가지로 검색할 수 있습니다.")},
                            "CoinFound", this);
        // The dialog works on the window's own table and may move its current row, so grid and
        // panel are brought up to date afterwards.
        find.exec();
        refreshList();
        ShowEntry();
    });
    connect(button("sort"), &QPushButton::clicked, this, [this] {
        // The order chosen here stays with the table, and OpenMonth carries it over to the next
        // month opened.
        BookSortDialog sort(table_.get(), {QStringLiteral("적요일자순"), QStringLiteral("적요순"), QStringLiteral("비고순")},
                            "CoinSort", this);
        sort.exec();
        refreshList();
        grid_->viewport()->update();
    });
    connect(button("balance"), &QPushButton::clicked, this, &TFormCoinMain::RecalcMonth);
    connect(button("report91"), &QPushButton::clicked, this, [this] {
        TFormDQScope93 scope(this);
        // Offers the whole month as range; for February 2024 that is 2024.02.01 to 2024.02.29.
        scope.setDates(xDateToText(QDate(month_.year, month_.month, 1)),
                       xDateToText(QDate(month_.year, month_.month, month_.days())));
        scope.exec();
        // Confirmed is set by confirm() after the dates have passed their check, so a cancelled
        // dialog prints nothing.
        if (!scope.Confirmed)
            return;
        TDQPrt91 report;
        report.Scope = scope.Scope;
        report.Print(QStringLiteral("기간별 금전관리"));
    });
    for (int id : {92, 97})
        connect(button(QStringLiteral("report%1").arg(id)), &QPushButton::clicked, this, [this, id] {
            CoinMonthReport report(id);
            report.Year = month_.year;
            report.Month = month_.month;
            report.Print(CoinMonthReport::title(month_.year, month_.month));
        });
    connect(before, &QPushButton::clicked, this, [this] {
        TFormCoinBefore picker(this);
        picker.Year = month_.year;
        picker.Month = month_.month;
        // The day of the current row lets the picker open near the same day of the month before;
        // without a current row it is empty.
        picker.SeekDay = table_->recNo() > 0 ? table_->field("DQB01") : QString();
        if (picker.exec() == QDialog::Accepted)
            takeRow(picker.Row);
    });
    connect(fields_["DQB01"], &QLineEdit::editingFinished, this, [this] {
        // "5" becomes "05" on leaving the field. Days have to be stored with two digits, as they
        // are sorted and compared as text.
        if (mode() != kView)
            fields_["DQB01"]->SetText(CoinLogic::padDay(fields_["DQB01"]->GetText()));
    });
    connect(fields_["DQB11"], &QLineEdit::editingFinished, this, &TFormCoinMain::applyVat);
    connect(fields_["DQB12"], &QLineEdit::editingFinished, this, &TFormCoinMain::applyVat);
    // Connected to clicked, which Qt does not emit for setChecked, so showing or taking over a row
    // leaves its stored VAT part alone.
    connect(vat_, &QCheckBox::clicked, this, [this] {
        if (mode() == kView)
            return;
        applyVat();
        fields_["DQB03"]->setFocus();
        fields_["DQB03"]->selectAll();
    });
    connect(dayLabel, &BookLabel::clicked, this, [this] {
        if (mode() == kView)
            return;
        QString date = xDateToText(QDate(month_.year, month_.month, 1));
        // Takes the day from offset 8 of "YYYY.MM.DD". A date picked in another month still gives
        // just its day, and the entry stays in the month shown.
        if (xPickDate(date))
            fields_["DQB01"]->SetText(date.mid(8, 2));
    });
    connect(summaryLabel, &BookLabel::clicked, this, &TFormCoinMain::pickSummary);
    fields_["DQB02"]->installEventFilter(this);
    // Gives month_ a valid value before the first show event opens a table.
    month_ = CoinMonth::of(QDate::currentDate());
}

// Fills the summary and the kind from the pick list, then moves on to the amount that belongs to
// that kind. Nothing changes in view mode or when the list is cancelled.
void TFormCoinMain::pickSummary()
{
    if (mode() == kView)
        return;
    TxTable pick;
    if (!pick.Execute("DQB021", this))
        return;
    fields_["DQB02"]->SetText(pick.Value);
    kind_->SetText(pick.Value2);
    // An income skips the expense field.
    (pick.Value2 == QStringLiteral("수입") ? fields_["DQB11"] : fields_["DQB12"])->setFocus();
}

bool TFormCoinMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fields_.value("DQB02") && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on a blank summary opens the pick list. Returning true swallows the key, so the
        // field does not also handle it and move the focus on; with text in the field Enter works
        // as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && xIsBlank(fields_["DQB02"]->GetText())) {
            pickSummary();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormCoinMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes each time the window appears, and an open table means the set-up is done.
    // If opening failed, the next show tries again.
    if (table_->isOpen())
        return;
    xApplyFormColor(this);
    OpenMonth(CoinMonth::of(QDate::currentDate()));
    EndEntry();
    // The fixed widths come first and restore() after them, so a saved layout replaces them.
    setOpeningWidths(grid_);
    list_->restore(120, 12);
}

// Changes the window to another month and stands on its last row. The sort order is kept; on the
// first call, without an open table, it is order 1.
void TFormCoinMain::OpenMonth(const CoinMonth &month)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int order = table_->isOpen() ? table_->order() : 1;
    // The grid reads from the table, so it is detached before the table is closed and attached
    // again once the new month is ready.
    list_->grid()->setDataset(nullptr);
    table_->close();
    // Month and labels change before the table is opened, so after a failure they name the month
    // that was asked for and the grid stays without data.
    month_ = month;
    labelYY_->setText(QString::number(month.year));
    labelMM_->setText(QStringLiteral("%1").arg(month.month, 2, 10, QChar('0')));
    if (!CoinLogic::openMonth(xDataFolder(), *table_, month, true)) {
        // Qt stacks override cursors, so each way out needs its own restore; here it comes before
        // the message, which would otherwise show the wait cursor.
        QApplication::restoreOverrideCursor();
        xMessage(xOpenTableMessage(*table_));
        return;
    }
    table_->setOrder(order);
    table_->last();
    list_->grid()->setDataset(table_.get());
    ShowEntry();
    QApplication::restoreOverrideCursor();
}

// Fills the panel from the table's current row and discards whatever was typed. It is also the way
// back after a cancelled entry.
void TFormCoinMain::ShowEntry()
{
    const CoinEntry e = CoinLogic::entryOf(*table_);
    fields_["DQB01"]->SetText(e.day);
    fields_["DQB02"]->SetText(e.summary);
    fields_["DQB03"]->SetText(e.remark);
    fields_["DQB04"]->SetText(e.other);
    fields_["DQB11"]->SetText(e.income);
    fields_["DQB12"]->SetText(e.expense);
    fields_["DQB14"]->SetText(e.vatPart);
    vat_->setChecked(e.vat);
    // The table holds line breaks as CR LF and the editor uses LF; entry() converts them back.
    memo_->setPlainText(QString(e.memo).replace("\r\n", "\n"));
    // Without a current row the kind stays empty, because kindOf would call an empty expense an
    // income.
    kind_->SetText(table_->recNo() > 0 && !table_->eof() ? CoinLogic::kindOf(e.expense) : QString());
    list_->grid()->showCounter();
}

// Unlocks the panel. Callers set the mode themselves, since this part is the same for new and
// changed rows.
void TFormCoinMain::BeginEntry()
{
    list_->setEntry(true);
    for (TxEdit *e : fields_) {
        e->setEnabled(true);
        e->setStyleSheet("background: white");
    }
    vat_->setEnabled(true);
    memo_->setReadOnly(false);
    fields_["DQB01"]->setFocus();
    fields_["DQB01"]->selectAll();
}

// Puts the window back into view mode and locks the panel, without touching its contents or the
// table. It also gives the opening state after the first OpenMonth.
void TFormCoinMain::EndEntry()
{
    mode_->setText(kView);
    list_->endEntry({"report91", "report92", "report97"});
    for (TxEdit *e : fields_) {
        e->setEnabled(false);
        e->setStyleSheet("background: #ebebeb");
    }
    vat_->setEnabled(false);
    memo_->setReadOnly(true);
    grid_->setFocus();
}

// Collects the panel as typed, without checking it; the checks belong to CoinLogic::save.
CoinEntry TFormCoinMain::entry() const
{
    CoinEntry e;
    e.day = fields_["DQB01"]->StoredText();
    e.summary = fields_["DQB02"]->GetText();
    e.remark = fields_["DQB03"]->GetText();
    e.other = fields_["DQB04"]->GetText();
    e.income = fields_["DQB11"]->GetText();
    e.expense = fields_["DQB12"]->GetText();
    e.vatPart = fields_["DQB14"]->GetText();
    e.vat = vat_->isChecked();
    // Turns the editor's LF into the CR LF of the table, so a memo that was shown and saved again
    // keeps its line breaks.
    e.memo = memo_->toPlainText().replace("\n", "\r\n");
    return e;
}

bool TFormCoinMain::SaveEntry()
{
    // asRead_ holds the row as the edit read it, which lets the save refuse a row that another PC
    // has changed since. On failure the panel is left alone, so the typed text survives.
    if (!list_->save([this] { return CoinLogic::save(*table_, month_, mode() == kInsert, entry(), asRead_); }))
        return false;
    // Saving recomputes balances and pads the day, so the panel is read again from the table.
    ShowEntry();
    return true;
}

void TFormCoinMain::DeleteEntry()
{
    // The question and the deletion are separate callbacks, and the panel is refreshed just when a
    // row was really deleted.
    if (list_->remove([this] { return CoinLogic::deleteQuestion(*table_); }, [this] { return CoinLogic::remove(*table_); }))
        ShowEntry();
}

void TFormCoinMain::RecalcMonth()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Called without a day, which means the whole month from its first row.
    const BalanceWalkResult r = CoinLogic::recalcFrom(*table_);
    QApplication::restoreOverrideCursor();
    if (!r.ok)
        xMessage(r.error);
    // Grid and panel are read again after a failure too, so that they show what the table now
    // holds.
    refreshList();
    ShowEntry();
}

// Recomputes the VAT part whenever an amount is left or the box is clicked, replacing a part typed
// by hand. An expense above 0 is the base, otherwise the income; an unticked box gives 0.
void TFormCoinMain::applyVat()
{
    if (mode() == kView)
        return;
    fields_["DQB14"]->SetText(QString::number(
        CoinLogic::vatPart(vat_->isChecked(), fields_["DQB11"]->GetText(), fields_["DQB12"]->GetText())));
}

// Copies a picked row into the panel without saving it, so the user can still change it. The day
// is taken over too, and the save checks it against the month shown.
void TFormCoinMain::takeRow(const CoinEntry &row)
{
    fields_["DQB01"]->SetText(row.day);
    fields_["DQB02"]->SetText(row.summary);
    fields_["DQB12"]->SetText(row.expense);
    fields_["DQB11"]->SetText(row.income);
    // The larger amount decides here: income 5,000 and expense 0 give "수입", while equal amounts
    // give "지출".
    kind_->SetText(xStrToInt64(row.income) > xStrToInt64(row.expense) ? QStringLiteral("수입") : QStringLiteral("지출"));
    fields_["DQB14"]->SetText(row.vatPart);
    vat_->setChecked(row.vat);
    fields_["DQB03"]->SetText(row.remark);
    fields_["DQB04"]->SetText(row.other);
    memo_->setPlainText(QString(row.memo).replace("\r\n", "\n"));
}

// ---- TFormCoinBefore -----------------------------------------------------------------------

TFormCoinBefore::TFormCoinBefore(QWidget *parent)
    : BookDialog(parent, {Qt::Key_F12, Qt::Key_Return, Qt::Key_Enter}), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 이전달 자료에서 가져오기"));
    grid_ = new QTableView;
    setUpBookGrid(grid_);
    list_ = new dq::ListGrid(grid_, QStringLiteral("CoinBefore"));
    list_->setColumns(coinColumns());
    list_->setColumnColor(QStringLiteral("DQB13"), kBalanceBlue);
    // Kept because done() needs it to turn a grid row into a record number.
    model_ = list_->model();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(confirmButtons(QStringLiteral("자료선택[F12]"), QStringLiteral("선택취소[Esc]")));
    // A double click works like the select button, and both end in done().
    connect(list_, &dq::ListGrid::doubleClicked, this, &QDialog::accept);
    resize(760, 400);
}

TFormCoinBefore::~TFormCoinBefore()
{
    // Qt deletes the child widgets in the base class destructor, after table_ is already gone, so
    // the list must let go of the table here.
    list_->setDataset(nullptr);
}

// Opens the month before the caller's, so Year, Month and SeekDay have to be set before exec().
// January leads to December of the previous year.
void TFormCoinBefore::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (table_->isOpen())
        return;
    xApplyFormColor(this);
    const CoinMonth previous = CoinMonth{Year, Month}.prior();
    if (!CoinLogic::openMonth(xDataFolder(), *table_, previous, true)) {
        xMessage(xOpenTableMessage(*table_));
        return;
    }
    table_->setOrder(1);
    table_->seek(SeekDay);
    // A day beyond the last row of the previous month leaves the table at its end; the last row is
    // then the nearest one to offer.
    if (table_->eof())
        table_->last();
    list_->setDataset(table_.get());
    setOpeningWidths(grid_);
    list_->loadLayout();
    xReadPosition(this, "CoinBefore", 200, 20);
}

// Accepting and cancelling both pass through here, which makes it the one place where the row is
// read and the table closed.
void TFormCoinBefore::done(int result)
{
    if (table_->isOpen()) {
        if (result == QDialog::Accepted) {
            // The grid's selection may differ from the table's current row, so the table is moved
            // to the selected record before it is read.
            const QModelIndex i = grid_->currentIndex();
            if (i.isValid() && model_->recNoAt(i.row()) > 0)
                table_->go(model_->recNoAt(i.row()));
            // Without a row to take, the acceptance becomes a rejection; the caller would
            // otherwise fill its panel from an empty entry.
            if (table_->recNo() == 0 || table_->eof() || model_->rowCount() == 0)
                result = QDialog::Rejected;
            else
                Row = CoinLogic::entryOf(*table_);
            Row.summary = Row.summary.trimmed();
        }
        list_->saveLayout();
        // The list is detached before the table it reads is closed.
        list_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, "CoinBefore", y(), x());
    QDialog::done(result);
}

// ---- TFormDQScope93 ------------------------------------------------------------------------

TFormDQScope93::TFormDQScope93(QWidget *parent) : BookDialog(parent)
{
    setWindowTitle(QStringLiteral(" 금전관리 범위설정"));
    // The saved filter texts are shown as stored, with "_" standing for no filter. The dates are
    // not among the saved values and come through setDates().
    const CoinScope93 saved = CoinScope93Settings::read();
    auto mk = [](const QString &mask, int length) {
        auto *e = new TxEdit;
        if (!mask.isEmpty())
            e->SetTextFormat(mask);
        else
            e->setMaxLength(length);
        e->setKeyEnter(true);
        return e;
    };
    EditFrom = mk("9999.99.99", 10);
    EditTo = mk("9999.99.99", 10);
    EditSummary = mk(QString(), 12);
    EditRemark = mk(QString(), 26);
    EditSummary->SetText(saved.summary);
    EditRemark->SetText(saved.remark);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("해당일자")));
    dates->addWidget(EditFrom);
    dates->addWidget(new QLabel("~"));
    dates->addWidget(EditTo);
    auto *vat = new QGroupBox(QStringLiteral("부가세"));
    auto *vv = new QVBoxLayout(vat);
    const char *texts[3] = {"부가세가 포함된 자료만 인쇄합니다.", "부가세가 포함되지 않은 자료만 인쇄합니다.", "모든 자료를 인쇄합니다."};
    // Button i stands for VAT mode i + 1, which confirm() and done() rely on when they turn the
    // choice back into "1", "2" or "3".
    for (int i = 0; i < 3; ++i) {
        Radio[i] = new QRadioButton(QString::fromUtf8(texts[i]));
        vv->addWidget(Radio[i]);
    }
    Radio[saved.vatMode == "1" ? 0 : saved.vatMode == "2" ? 1 : 2]->setChecked(true);
    auto *filters = new QGroupBox(QStringLiteral("적요"));
    auto *fg = new QGridLayout(filters);
    auto *table = new QPushButton(QStringLiteral("테이블"));
    auto *blank = new QPushButton(QStringLiteral("공 백"));
    fg->addWidget(new QLabel(QStringLiteral("적   요")), 0, 0);
    fg->addWidget(EditSummary, 0, 1);
    fg->addWidget(table, 0, 2);
    fg->addWidget(blank, 0, 3);
    fg->addWidget(new QLabel(QStringLiteral("비   고")), 1, 0);
    fg->addWidget(EditRemark, 1, 1);
    fg->addWidget(new QLabel(QStringLiteral("적요와 비고를 지정하게 되면 해당 조건에 해당")), 2, 0, 1, 4);
    fg->addWidget(new QLabel(QStringLiteral("하는 자료만을 출력합니다.")), 3, 0, 1, 4);
    CheckNoSummary = new QCheckBox(QStringLiteral("적요별 소계를 출력하지 않습니다."));
    CheckNoRemark = new QCheckBox(QStringLiteral("비고별 소계를 출력하지 않습니다."));
    CheckNoBalance = new QCheckBox(QStringLiteral("잔액 항목을 출력하지 않습니다."));
    CheckNoSummary->setChecked(saved.noSummaryTotals == "Y");
    CheckNoRemark->setChecked(saved.noRemarkTotals == "Y");
    CheckNoBalance->setChecked(saved.noBalance == "Y");
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(vat);
    layout->addWidget(filters);
    layout->addWidget(CheckNoSummary);
    layout->addWidget(CheckNoRemark);
    layout->addWidget(CheckNoBalance);
    layout->addLayout(confirmButtons(QStringLiteral("설정[F12]"), QStringLiteral("취소[Esc]")));
    connect(table, &QPushButton::clicked, this, [this] {
        TxTable pick;
        if (pick.Execute("DQB021", this))
            EditSummary->SetText(pick.Value);
    });
    // Clears both filters, the remark as well as the summary beside which the button stands.
    connect(blank, &QPushButton::clicked, this, [this] {
        EditSummary->SetText(QString());
        EditRemark->SetText(QString());
    });
    xApplyFormColor(this);
    xReadPosition(this, "DQScope93", 330, 360);
}

void TFormDQScope93::setDates(const QString &from, const QString &to)
{
    EditFrom->SetText(from);
    EditTo->SetText(to);
}

// Checks the dates and copies the widgets into Scope. With a date error the dialog stays open, and
// neither Confirmed nor Scope is changed.
void TFormDQScope93::confirm()
{
    const QString error = rangeDateError(3, EditFrom->GetText(), EditTo->GetText());
    if (!error.isEmpty()) {
        xMessage(error);
        return;
    }
    Confirmed = true;
    Scope.fromDate = EditFrom->GetText();
    Scope.toDate = EditTo->GetText();
    Scope.vatMode = Radio[0]->isChecked() ? "1" : Radio[1]->isChecked() ? "2" : "3";
    Scope.noSummaryTotals = CheckNoSummary->isChecked() ? "Y" : "N";
    Scope.noRemarkTotals = CheckNoRemark->isChecked() ? "Y" : "N";
    Scope.noBalance = CheckNoBalance->isChecked() ? "Y" : "N";
    // "_" becomes the empty text that TDQPrt91::Print takes as no filter. Other text is passed
    // with its blanks, since Print trims both sides when comparing.
    auto filter = [](const QString &t) { return t.trimmed() == "_" ? QString() : t; };
    Scope.summary = filter(EditSummary->GetText());
    Scope.remark = filter(EditRemark->GetText());
    // Comes last, because it closes the dialog through done().
    accept();
}

// Stores the settings on cancel as well as on confirm. They are read from the widgets again, since
// Scope is filled by confirm() alone.
void TFormDQScope93::done(int result)
{
    CoinScope93 s;
    s.vatMode = Radio[0]->isChecked() ? "1" : Radio[1]->isChecked() ? "2" : "3";
    s.noSummaryTotals = CheckNoSummary->isChecked() ? "Y" : "N";
    s.noRemarkTotals = CheckNoRemark->isChecked() ? "Y" : "N";
    s.noBalance = CheckNoBalance->isChecked() ? "Y" : "N";
    // The filter texts go in as typed, so a "_" is stored as "_" and appears again the next time.
    // The dates are not stored.
    CoinScope93Settings::write(s, EditSummary->GetText(), EditRemark->GetText());
    xWritePosition(this, "DQScope93", y(), x());
    QDialog::done(result);
}
