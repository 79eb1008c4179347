/*
 * Shows one money book as a list with an entry panel beside it and carries out the edits, filters
 * and reports started there. The constructor builds the widgets from facts_ and wires the buttons,
 * showEvent opens table_, and closeEvent stores its sort order. The text of mode_ steers the rest:
 * BeginEntry and SaveEntry read it, and EndEntry puts it back to viewing. Saves and deletes go
 * through logic_, which is handed change_, and then afterWrite, which updates deposit balances.
 * runReport takes a range from a dialog and passes it to MoneyReport together with AccountFilter.
 */
#include "MoneyBookWindow.h"

#include "BankImport.h"
#include "BankSettings.h"
#include "BookDialogs.h"
#include "BookList.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "EntryCommit.h"
#include "MoneyReport.h"
#include "TFormDBF2Excel.h"
#include "TxTable.h"
#include "uFontChange.h"
#include "uLibDQ.h"
#include "xDQScope92.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

using BookMode::kFind;
using BookMode::kInsert;
using BookMode::kView;

namespace {
std::vector<dq::ListColumn> moneyBookColumns(const MoneyBookSpec &facts)
{
    std::vector<dq::ListColumn> columns;
    // The flag marks DQB11 to DQB14, the fields the reports read as amounts. Comparing text is
    // enough because the names have equal length: DQB09 sorts below DQB11, DQB13 falls inside.
    for (const BookColumn &c : facts.list)
        columns.push_back({c.field, c.caption, c.field >= QLatin1String("DQB11") && c.field <= QLatin1String("DQB14")});
    return columns;
}
} // namespace

// The base class is built before facts_ exists, so its arguments call moneyBookSpec(book) again.
// logic_ is built from facts_, which must therefore stay declared ahead of it.
MoneyBookWindow::MoneyBookWindow(MoneyBook book, QWidget *parent)
    : BookWindow(parent, moneyBookSpec(book).windowKey, moneyBookColumns(moneyBookSpec(book))),
      facts_(moneyBookSpec(book)), logic_(facts_)
{
    setObjectName(facts_.instance);
    setWindowTitle(facts_.caption);
    table_->setTableName(facts_.tableFile);
    // A negative index means the book has no balance column; it has to be tested before the cast
    // to size_t, which would turn -1 into a huge index.
    if (facts_.balanceListColumn >= 0)
        list_->grid()->setColumnColor(facts_.list[size_t(facts_.balanceListColumn)].field, QColor(218, 235, 250));
    // While an entry is open only the counter follows the row. Calling ShowEntry then would
    // replace what the user has typed with the fields of the new row.
    connect(list_->grid(), &dq::ListGrid::rowChanged, this, [this] {
        if (mode() == kView)
            ShowEntry();
        else
            list_->grid()->showCounter();
    });
    if (book == MoneyBook::Bank) {
        list_->addExcelExport(QStringLiteral("BankMain"), {{"DQB01", "적요일"}, {"DQB02", "적요"}, {"DQB03", "거래은행"},
                                                           {"DQB12", "출금액"}, {"DQB11", "입금액"}, {"DQB13", "잔액"},
                                                           {"DQB04", "비고"}, {"DQB05", "기타사항"}, {"DQB09", "참고사항"}});
        // A new importer is made for each run, and its parent is the one passed in at that moment,
        // hiding the constructor's parameter of the same name.
        list_->addExcelImport(table_.get(), [this](QWidget *parent) { TDQBankimport(table_.get()).Execute(parent); });
    }
    panel_ = new EntryPanel(facts_.panel);
    position_ = new QLabel;
    position_->setObjectName("StaticTextRec");
    list_->grid()->setCounter(position_);

    auto *bar = new QGridLayout;
    // Lays the buttons out two to a row. The argument is evaluated first, so the new button is
    // already counted and n is its index from zero: n = 4 gives row 2, column 0. Each button must
    // be placed before the next is added, or two would share a cell.
    auto place = [&](QPushButton *b) {
        const int n = list_->buttonCount() - 1;
        bar->addWidget(b, n / 2, n % 2);
    };
    place(list_->addButton("new", QStringLiteral("신규입력[F2]"), Qt::Key_F2));
    place(list_->addButton("edit", QStringLiteral("자료수정[F3]"), Qt::Key_F3));
    place(list_->addButton("delete", QStringLiteral("자료삭제[F4]"), Qt::Key_F4));
    place(list_->addButton("find", QStringLiteral("자료찾기[F5]"), Qt::Key_F5));
    place(list_->addButton("sort", QStringLiteral("정렬순서[F6]"), Qt::Key_F6));
    if (book == MoneyBook::Bank) {
        place(list_->addButton("balance", QStringLiteral("잔액계산[F7]"), Qt::Key_F7));
        place(list_->addButton("report93", QStringLiteral("기간별 예금현황 보고서[F8]"), Qt::Key_F8));
        place(list_->addButton("report94", QStringLiteral("적요별 예금현황 보고서[F9]"), Qt::Key_F9));
    } else if (book == MoneyBook::Lent) {
        place(list_->addButton("report95", QStringLiteral("기간별 대출현황 보고서[F9]"), Qt::Key_F9));
    } else {
        place(list_->addButton("report96", QStringLiteral("기간별 내역 보고서[F9]"), Qt::Key_F9));
    }
    place(list_->addButton("filter", facts_.filterButton, facts_.filterKey));
    place(list_->addButton("all", facts_.allButton, facts_.allKey));
    if (book == MoneyBook::Bank)
        place(list_->addButton("settings", QStringLiteral("환경설정"), 0));
    place(list_->addButton("accounts", facts_.accountButton, 0));
    // Comes after the last place() call, so the save, cancel and close buttons cannot shift the
    // grid positions worked out from buttonCount().
    const BookList::EntryButtons entry = list_->addEntryButtons([this] { return SaveEntry(); }, [this] { EndEntry(); },
                                                                [this] { ShowEntry(); }, facts_.saveButton, facts_.cancelButton);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addWidget(entry.save);
    entryButtons->addWidget(entry.cancel);

    auto *side = new QVBoxLayout;
    side->addWidget(mode_);
    side->addWidget(panel_);
    side->addLayout(entryButtons);
    if (book == MoneyBook::Bank) {
        // The two labels form one sentence: an entry whose summary is '잔액실사' starts the balance
        // afresh instead of carrying the previous one forward.
        side->addWidget(new QLabel(QStringLiteral("적요명을 '잔액실사'로 하면 이전잔액을")));
        side->addWidget(new QLabel(QStringLiteral("반영하지않고 새로 계산합니다.")));
    }
    side->addWidget(position_);
    side->addLayout(bar);
    side->addStretch();
    side->addWidget(entry.close);
    // Installing this layout on the window gives the widgets collected in side their parent, among
    // them panel_ and position_, which were created without one.
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(grid_, 1);
    resize(1000, 640);

    connect(button("new"), &QPushButton::clicked, this, [this] {
        // The mode has to be set before BeginEntry, which reads it to decide what to unlock. The
        // panel is emptied first too, so that the date BeginEntry selects is today's default and
        // not the old row's.
        mode_->setText(kInsert);
        QHash<QString, QString> defaults{{"DQB01", xDateToText(QDate::currentDate())}};
        panel_->clear(defaults);
        BeginEntry();
    });
    connect(button("edit"), &QPushButton::clicked, this, &MoneyBookWindow::editEntry);
    connect(button("delete"), &QPushButton::clicked, this, &MoneyBookWindow::DeleteEntry);
    connect(button("find"), &QPushButton::clicked, this,
            [this] { findEntry(BookFinder(facts_.findColumns), facts_.findHints, facts_.findKey); });
    // The dialog works on table_ itself, so its result is not examined and the list is refreshed
    // after a cancel as well.
    connect(button("sort"), &QPushButton::clicked, this, [this] {
        BookSortDialog sort(table_.get(), facts_.sortItems, facts_.sortKey, this);
        sort.exec();
        refreshList();
        MarkSortColumn();
    });
    if (QPushButton *b = button("balance"))
        connect(b, &QPushButton::clicked, this, &MoneyBookWindow::RecalcBalance);
    // button() gives null for a name this book did not add, so the deposit book connects 93 and
    // 94, the loan book 95 and the card book 96. The digits in a button's name are the id
    // runReport receives.
    for (int id : {93, 94, 95, 96})
        if (QPushButton *b = button(QStringLiteral("report%1").arg(id)))
            connect(b, &QPushButton::clicked, this, [this, id] { runReport(id); });
    // A cancelled picker leaves the present filter in force; going back to all rows is the work of
    // the "all" button.
    connect(button("filter"), &QPushButton::clicked, this, [this] {
        AccountPicker picker(facts_, this);
        if (picker.exec() == QDialog::Accepted)
            applyAccountFilter(picker.Name);
    });
    connect(button("all"), &QPushButton::clicked, this, &MoneyBookWindow::clearAccountFilter);
    if (QPushButton *b = button("settings"))
        connect(b, &QPushButton::clicked, this, [this] {
            TFormBankStat stat(this);
            stat.exec();
            // perBank_ and autoBalance_ are copies that RecalcBalance and afterWrite use. Without
            // reading them again here, a changed setting would wait until the table is next
            // opened.
            const BankSettings s(xDataFolder());
            perBank_ = s.perBank();
            autoBalance_ = s.autoBalance();
        });
    connect(button("accounts"), &QPushButton::clicked, this, [this] {
        AccountListWindow list(facts_, this);
        list.exec();
    });
    // The panel reports just the column, so the matching entry in facts_.panel supplies which
    // picker to open for it.
    connect(panel_, &EntryPanel::picked, this, [this](const QString &column) {
        for (const BookField &f : facts_.panel)
            if (f.column == column)
                pickIntoField(this, panel_, column, f.picker, &facts_);
    });
}

void MoneyBookWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt also sends a show event when a minimised window is restored. With the table still open
    // nothing is set up again, so the filter, the order and the current row survive.
    if (table_->isOpen())
        return;
    xApplyFormColor(this);
    AccountFilter.clear();
    if (facts_.book == MoneyBook::Bank) {
        const BankSettings s(xDataFolder());
        perBank_ = s.perBank();
        autoBalance_ = s.autoBalance();
    }
    // On failure the table stays closed, and the next show event tries again from the top.
    if (!dq::openerByName(facts_.opener)(xDataFolder(), *table_, true, false)) {
        xMessage(xOpenTableMessage(*table_));
        return;
    }
    // Brings back the order closeEvent stored under the same key. It must precede last(), since
    // which row comes last depends on the order.
    if (facts_.keepsOrder)
        table_->setOrder(BankSettings::readSort(facts_.windowKey, int(facts_.sortItems.size())));
    table_->last();
    list_->grid()->setDataset(table_.get());
    ShowEntry();
    // Puts a freshly opened window into viewing mode, with the panel locked and the buttons set by
    // the user's rights.
    EndEntry();
    list_->restore(facts_.defaultTop, facts_.defaultLeft);
    MarkSortColumn();
}

void MoneyBookWindow::closeEvent(QCloseEvent *event)
{
    // The order is taken while the table is still open, ahead of the base handler. If the table
    // never opened, the stored order is left as it was.
    if (table_->isOpen() && facts_.keepsOrder)
        BankSettings::writeSort(facts_.windowKey, table_->order());
    BookWindow::closeEvent(event);
}

void MoneyBookWindow::ShowEntry()
{
    // With no table open the panel keeps its present contents and just the counter is refreshed.
    if (table_->isOpen())
        panel_->show(*table_);
    list_->grid()->showCounter();
}

void MoneyBookWindow::BeginEntry()
{
    // Finding uses the entry state too, but passes false here and leaves the panel locked below,
    // because a search must not alter the row.
    list_->setEntry(true, mode() != kFind);
    // Follows setEntry so that this state stands: the loan and card books can reach their account
    // list during an entry, while the deposit book keeps what setEntry chose.
    if (facts_.book != MoneyBook::Bank)
        button("accounts")->setEnabled(true);
    panel_->setEditable(mode() != kFind);
    // Selecting the whole date lets the first keystroke replace it. The test covers a panel that
    // has no DQB01 field.
    if (TxEdit *e = panel_->edit("DQB01")) {
        e->setFocus();
        e->selectAll();
    }
}

void MoneyBookWindow::EndEntry()
{
    // Viewing mode comes first, so that a row change from here on refreshes the panel again.
    mode_->setText(kView);
    list_->endEntry({"report93", "report94", "report96"});
    // Set after endEntry so that the user's right has the last word. The deposit book alone adds
    // these two buttons, hence the null tests.
    if (QPushButton *b = button("settings"))
        b->setEnabled(xRightSupervisor());
    if (QPushButton *b = button("balance"))
        b->setEnabled(xRightEdit()); // the recompute writes rows
    panel_->setEditable(false);
    grid_->setFocus();
}

bool MoneyBookWindow::SaveEntry()
{
    // logic_.save is evaluated before afterWrite is entered, so change_ is already filled when the
    // balances are walked. The callback returns an error text, empty on success. If list_ reports
    // false, the typed values stay in the panel for another try.
    if (!list_->save([this] { return afterWrite(logic_.save(*table_, mode() == kInsert, panel_->values(), &change_, asRead_)); }))
        return false;
    ShowEntry();
    return true;
}

QString MoneyBookWindow::afterWrite(const QString &error)
{
    if (error.isEmpty() && facts_.book == MoneyBook::Bank && autoBalance_) {
        // The walk runs on a second Dataset over the same file, so the row, order and filter of
        // table_ are not moved under the user.
        Dataset walk;
        walk.setTableName(facts_.tableFile);
        if (dq::openerByName(facts_.opener)(xDataFolder(), walk, true, false)) {
            const BalanceWalkResult r = BankBalance::afterChange(walk, perBank_, change_);
            if (!r.ok)
                xMessage(r.error);
        } else {
            xMessage(xOpenTableMessage(walk));
        }
    }
    // Trouble with the balances has been shown but is not returned: the entry itself is already
    // written, and reporting an error would make the caller treat it as unsaved.
    return error;
}

void MoneyBookWindow::DeleteEntry()
{
    // The first callback supplies the question to ask, the second does the removal. On false
    // nothing was deleted and the display stays as it is.
    if (!list_->remove([this] { return logic_.deleteQuestion(*table_); },
                       [this] { return afterWrite(logic_.remove(*table_, &change_)); }))
        return;
    EndEntry();
    ShowEntry();
}

void MoneyBookWindow::RecalcBalance()
{
    if (!xRightEdit())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without a current row there is no bank to read, so an empty name goes to the recompute.
    const QString bank = table_->recNo() > 0 ? table_->field("DQB03") : QString();
    const BalanceWalkResult r = BankBalance::recompute(*table_, perBank_, bank);
    // Restored before any message appears, or the message box would show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!r.ok)
        xMessage(r.error);
    // Unlike afterWrite, this recompute runs on table_ itself, so the list and panel are
    // refreshed, even after an error.
    refreshList();
    ShowEntry();
}

void MoneyBookWindow::applyAccountFilter(const QString &name)
{
    if (xIsBlank(name))
        return;
    // Kept for runReport, which narrows the reports by the same name and the same accountNameCut
    // as the list.
    AccountFilter = name;
    if (!table_->setCondition(MoneyBookLogic::accountFilter(name, facts_.accountNameCut)))
        xMessage(table_->lastError().userMessage());
    table_->last();
    refreshList();
    ShowEntry();
    // Told after the empty list is shown. The filter stays in force until it is cleared or another
    // account is chosen.
    if (table_->isOpen() && table_->queryCount() == 0)
        xMessage(MoneyBookLogic::noAccountRowsText(name));
}

void MoneyBookWindow::clearAccountFilter()
{
    // The reports follow what the list shows: forgetting the name keeps them from still
    // narrowing to the last chosen account.
    AccountFilter.clear();
    table_->clearQuery();
    refreshList();
    ShowEntry();
}

void MoneyBookWindow::MarkSortColumn()
{
    grid_->viewport()->update();
    list_->grid()->showCounter();
}

void MoneyBookWindow::runReport(int id)
{
    int kind = 0;
    QString from, to, summary;
    // Report 93 has its own dialog, which checks the dates before it accepts and also offers a
    // summary. For the other reports summary stays empty, which moneyReportFilter takes as no
    // restriction.
    if (id == 93) {
        TFormDQScope91 scope(this);
        if (scope.exec() != QDialog::Accepted || scope.Kind == 0)
            return;
        kind = scope.Kind;
        from = scope.FromDate;
        to = scope.ToDate;
        summary = scope.Summary;
    } else {
        TFormDQScope92 scope(this);
        scope.exec();
        // Kind 0 means the dialog was given up. Dates from this dialog are checked here, before a
        // filter is built from them.
        if (scope.Kind == 0)
            return;
        kind = scope.Kind;
        from = scope.FromDate;
        to = scope.ToDate;
        const QString error = rangeDateError(kind, from, to);
        if (!error.isEmpty()) {
            xMessage(error);
            return;
        }
    }
    MoneyReport report(id);
    report.Filter = moneyReportFilter(kind, from, to, summary, AccountFilter, facts_.accountNameCut);
    // Report 94 ignores this and sorts by summary, since its grouping depends on it.
    report.Order = table_->order();
    report.RangeFree = id == 95 || id == 96;
    report.Print(moneyReportTitle(id, kind, from, to));
}

// ---- TFormBankStat -------------------------------------------------------------------------

TFormBankStat::TFormBankStat(QWidget *parent)
    : BookDialog(parent, {Qt::Key_Escape, Qt::Key_F12, Qt::Key_Return, Qt::Key_Enter})
{
    setWindowTitle(QStringLiteral(" 예금관리(환경설정)"));
    // The controls start from the stored settings, so confirming an untouched dialog writes the
    // same values back.
    const BankSettings s(xDataFolder());
    auto *box = new QGroupBox;
    auto *v = new QVBoxLayout(box);
    v->addWidget(new QLabel(QStringLiteral("1.예금관리의 잔액을 거래은행별로 계산하거나")));
    v->addWidget(new QLabel(QStringLiteral("거래은행구분없이 계산할 수 있습니다.")));
    RadioPerBank = new QRadioButton(QStringLiteral("거래은행구분"));
    RadioOverall = new QRadioButton(QStringLiteral("구분안함"));
    (s.perBank() ? RadioPerBank : RadioOverall)->setChecked(true);
    // Both buttons end up with the group box as parent, which makes Qt treat them as exclusive.
    // That is why confirm() need read just RadioPerBank.
    v->addWidget(RadioPerBank);
    v->addWidget(RadioOverall);
    CheckAuto = new QCheckBox(QStringLiteral("2. 거래정보 입력시 자동으로 잔액계산을 합니다."));
    CheckAuto->setChecked(s.autoBalance());
    v->addWidget(CheckAuto);
    auto *ok = new QPushButton(QStringLiteral("확인[Esc]"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &TFormBankStat::confirm);
    xApplyFormColor(this);
    xReadPosition(this, "BankStat", 260, 400);
}

void TFormBankStat::confirm()
{
    // A failed write is reported but the dialog still closes; the book window then reads the
    // stored settings again and not these controls.
    if (!BankSettings(xDataFolder()).write(RadioPerBank->isChecked(), CheckAuto->isChecked()))
        xMessage(QStringLiteral("환경설정을 저장하지 못했습니다."));
    // Top comes before left, under the key the constructor reads.
    xWritePosition(this, "BankStat", y(), x());
    accept();
}

// ---- TFormDQScope91 ------------------------------------------------------------------------

TFormDQScope91::TFormDQScope91(QWidget *parent, const QDate &today) : BookDialog(parent)
{
    setWindowTitle(QStringLiteral(" 예금관리 범위설정"));
    auto *range = new QGroupBox(QStringLiteral("해당일자 범위지정"));
    RadioDay = new QRadioButton(QStringLiteral("일  별"));
    RadioMonth = new QRadioButton(QStringLiteral("월  별"));
    RadioPeriod = new QRadioButton(QStringLiteral("기간별"));
    RadioDay->setChecked(true);
    auto mk = [](const QString &mask, const QString &text) {
        auto *e = new TxEdit;
        e->SetTextFormat(mask);
        e->SetText(text);
        e->setKeyEnter(true);
        return e;
    };
    EditDay = mk("9999.99.99", xDateToText(today));
    // The first seven characters of a date such as 2024.03.15 are its month, 2024.03.
    EditMonth = mk("9999.99", xDateToText(today).left(7));
    EditFrom = mk("9999.99.99", xDateToText(QDate(today.year(), today.month(), 1)));
    EditTo = mk("9999.99.99", xDateToText(today));
    auto *g = new QGridLayout(range);
    g->addWidget(RadioDay, 0, 0);
    g->addWidget(EditDay, 0, 1);
    g->addWidget(RadioMonth, 1, 0);
    g->addWidget(EditMonth, 1, 1);
    g->addWidget(RadioPeriod, 2, 0);
    g->addWidget(EditFrom, 2, 1);
    g->addWidget(EditTo, 2, 2);
    auto *sbox = new QGroupBox(QStringLiteral("적요"));
    auto *sv = new QGridLayout(sbox);
    sv->addWidget(new QLabel(QStringLiteral("적요를 공백으로 하면 전체적요를 대상으로 합니다.")), 0, 0, 1, 2);
    auto *slabel = new BookLabel(QStringLiteral("*적   요"));
    EditSummary = new TxEdit;
    EditSummary->setMaxLength(12);
    sv->addWidget(slabel, 1, 0);
    sv->addWidget(EditSummary, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addWidget(sbox);
    layout->addLayout(confirmButtons(QStringLiteral("설정[F12]"), QStringLiteral("취소[Esc]")));
    // Shows the fields of the chosen range and hides the others. It reads the three buttons
    // afresh, so the two toggled signals of one switch still end in the right state. The day
    // button was checked before the signals were connected, hence the direct call below.
    auto showFields = [this] {
        EditDay->setVisible(RadioDay->isChecked());
        EditMonth->setVisible(RadioMonth->isChecked());
        EditFrom->setVisible(RadioPeriod->isChecked());
        EditTo->setVisible(RadioPeriod->isChecked());
    };
    for (QRadioButton *r : {RadioDay, RadioMonth, RadioPeriod})
        connect(r, &QRadioButton::toggled, this, showFields);
    showFields();
    connect(slabel, &BookLabel::clicked, this, [this] {
        TxTable pick;
        if (pick.Execute("DQB022", this))
            EditSummary->SetText(pick.Value);
    });
    xApplyFormColor(this);
    xReadPosition(this, "DQScope91", 330, 360);
}

void TFormDQScope91::confirm()
{
    const int kind = RadioDay->isChecked() ? 1 : RadioMonth->isChecked() ? 2 : 3;
    const QString from = kind == 1 ? EditDay->GetText() : kind == 2 ? EditMonth->GetText() : EditFrom->GetText();
    // Day and month ranges have no end date; rangeDateError looks at this value for kind 3 alone.
    const QString to = kind == 3 ? EditTo->GetText() : QString();
    const QString error = rangeDateError(kind, from, to);
    // A date such as 2024.02.30 keeps the dialog open with its input. The result members are
    // written after this check, so a refused range never reaches them.
    if (!error.isEmpty()) {
        xMessage(error);
        return;
    }
    Kind = kind;
    FromDate = from;
    ToDate = to;
    Summary = EditSummary->GetText();
    accept();
}

void TFormDQScope91::done(int result)
{
    // QDialog's accept and reject both end here. Clearing Kind on any other result is what tells
    // runReport to stop, and the position is saved either way.
    if (result != QDialog::Accepted)
        Kind = 0;
    xWritePosition(this, "DQScope91", y(), x());
    QDialog::done(result);
}
