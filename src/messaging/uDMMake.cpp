/*
 * Shows one table, dqms_, in a grid and runs printing, messaging, export and recalculation on it;
 * a second table, dqm_, is opened beside it for the recalculation. Showing the window opens both
 * tables, picks the mark, sets the base filter and restores the layout; closing stores order and
 * layout before the tables close. Actions that move or refilter dqms_ detach the grid's model, do
 * their work, put back ListFilter and the record number, and attach the model again. Mark and
 * MarkedCount carry the row selection that labels, group SMS and the report work from. Several
 * dialogs sit behind a std::function member that, when set, runs in their place.
 */
#include "uDMMake.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "TFormDBF2Excel.h"
#include "uDMMakePSet.h"
#include "uDMSeek.h"
#include "uDMSort.h"
#include "uDQDM.h"
#include "uDQPrt04.h"
#include "uDQPrt05.h"
#include "uDQScope94.h"
#include "uFontChange.h"
#include "xModule.h"
#include "xSMS.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Condition;
using dq::xbase::Dataset;

namespace {

// One key serves the stored layout, the window position, the SORT entry and the export name, so a
// new value would leave the settings saved under the old one unread.
const QString kKey = QStringLiteral("DMMake7");
// Counted from zero, so 12 is the thirteenth entry; openTables indexes the columns with it, and
// gridFields() must therefore return at least 13 fields.
constexpr int kThirteenthColumn = 12;
// showEvent and AllRows spell the same field name out as a literal, so a change here has to be
// made there too.
const QString kMarkField = QStringLiteral("DQDM99");

// The button has no parent yet; the layout that takes it supplies one. With autoDefault off, Enter
// in the dialog does not press it, and without a focus policy a click leaves the keyboard on the
// grid.
QPushButton *button(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Only builds and wires the widgets; the tables stay closed until showEvent, so the owner can
// still replace OpenTable and KeyField after construction.
TFormDMMake::TFormDMMake(QWidget *parent)
    : QDialog(parent, Qt::Window)
    , dqms_(std::make_unique<Dataset>())
    , dqm_(std::make_unique<Dataset>())
{
    setObjectName(QStringLiteral("FormDMMake"));
    setWindowTitle(DMMakeLogic::kCaption);
    OpenTable = OpenTableDQM;

    TitleLine = new QLabel(DMMakeLogic::kHint);
    TitleLine->setObjectName(QStringLiteral("TitleLine"));
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
    auto *title = new QHBoxLayout;
    title->addWidget(TitleLine, 1);
    title->addWidget(StaticTextRec);

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    grid_ = new dq::ListGrid(DBGrid1, kKey);
    // The grid receives the addresses of Mark and MarkedCount, which makes the two members state
    // shared between the grid and the marked-row actions below.
    grid_->setMarkField(kMarkField, &Mark, &MarkedCount);
    grid_->setCounter(StaticTextRec, [this] { return QString::number(shownRows()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { OpenCustomer(); });

    auto *seek = button("BitBtnSeek", QStringLiteral("검색[F5]"));
    auto *sort = button("BitBtnSort", QStringLiteral("정렬[F6]"));
    auto *info = button("BitBtnInfo", QStringLiteral("고객정보[F7]"));
    BitBtnReport = button("BitBtnReport", QStringLiteral("보고서[F9]"));
    auto *range = button("BitBtnScope", QStringLiteral("범위설정[F10]"));
    auto *all = button("BitBtnAll", QStringLiteral("전체자료[F11]"));
    BitBtnDM = button("BitBtnDM", QStringLiteral("우편라벨(DM)"));
    auto *smsOne = button("BitBtnSmsOne", QStringLiteral("개별문자"));
    auto *smsAll = button("BitBtnSmsAll", QStringLiteral("단체문자"));
    auto *close = button("BitBtnClose", QStringLiteral("완료[Esc]"));
    connect(seek, &QPushButton::clicked, this, &TFormDMMake::Search);
    connect(sort, &QPushButton::clicked, this, &TFormDMMake::SortDialog);
    connect(info, &QPushButton::clicked, this, &TFormDMMake::OpenCustomer);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFormDMMake::PrintReport);
    connect(range, &QPushButton::clicked, this, &TFormDMMake::RangeDialog);
    connect(all, &QPushButton::clicked, this, &TFormDMMake::AllRows);
    connect(BitBtnDM, &QPushButton::clicked, this, &TFormDMMake::PrintLabels);
    connect(smsOne, &QPushButton::clicked, this, &TFormDMMake::SendSmsOne);
    connect(smsAll, &QPushButton::clicked, this, &TFormDMMake::SendSmsAll);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Labels and the two SMS buttons have no key. Escape is tied to the close button, whose
    // QWidget::close leads to closeEvent, where order and layout are stored.
    const std::pair<int, QPushButton *> keys[] = {{Qt::Key_F5, seek},         {Qt::Key_F6, sort},  {Qt::Key_F7, info},
                                                  {Qt::Key_F9, BitBtnReport}, {Qt::Key_F10, range}, {Qt::Key_F11, all},
                                                  {Qt::Key_Escape, close}};
    for (const auto &[key, b] : keys)
        grid_->setKeyButton(key, b);

    // The menu belongs to the grid and this window adds its own two entries to it. The
    // recalculation entry passes true, so the user is asked first.
    PopupMenu = grid_->menu();
    grid_->addMenuItem(QStringLiteral("엑셀저장 - 화면에 보이는 내용을 엑셀파일로 저장합니다"), [this] { ExportExcel(); });
    grid_->addMenuItem(QStringLiteral("올해생일계산 - 생년월일을 기준으로 올해의 생일/나이를 계산합니다 "),
                       [this] { Recalculate(true); });

    auto *row1 = new QHBoxLayout;
    for (QPushButton *b : {seek, sort, info, BitBtnReport, range, all})
        row1->addWidget(b);
    auto *row2 = new QHBoxLayout;
    for (QPushButton *b : {BitBtnDM, smsOne, smsAll})
        row2->addWidget(b);
    row2->addStretch();
    row2->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    resize(1000, 600);
}

// The members are destroyed before the QWidget base deletes its children, so without this the
// model would still point to a dataset that is gone.
TFormDMMake::~TFormDMMake() { grid_->model()->setDataset(nullptr); }

// ---- Showing and closing ------------------------------------------------------------------------

void TFormDMMake::showEvent(QShowEvent *event)
{
    // The steps below depend on each other: openTables needs DataFolder, the mark is worked out
    // from the open table, and the layout is loaded once the columns exist.
    QDialog::showEvent(event);
    xApplyFormColor(this);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(xFormColor().name()));
    DataFolder = xDataFolder();
    // The count starts at zero together with the new mark taken below, so the two describe the
    // same selection.
    MarkedCount = 0;
    openTables();
    Mark = xFreshMark(dqms_.get(), QStringLiteral("DQDM99"), Mark);
    ResetFilter();
    const bool print = dqms_->isOpen() && xRightPrint();
    BitBtnReport->setEnabled(print);
    BitBtnDM->setEnabled(print);
    grid_->loadLayout();
    xReadPosition(this, kKey, 120, 2);
    colourColumns();
    DBGrid1->setFocus();
}

// Closes first, so showing the window again starts from freshly opened tables. If dqm_ does not
// open there is no message here; Recalculate tests for that itself. Without dqms_ the function
// stops before the grid gets columns or data.
void TFormDMMake::openTables()
{
    closeTables();
    if (OpenTable && OpenTable(DataFolder, *dqm_, false, false))
        dqm_->setOrder(KeyField);
    if (!OpenTableDQMS(DataFolder, *dqms_, false, false)) {
        xMessage(xOpenTableMessage(*dqms_));
        return;
    }
    // toInt gives 0 for text that is no number, so "abc", "0" and "12" all end up as order 1,
    // while "4" stays 4.
    int order = xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    if (order < 1 || order > 9)
        order = 1;
    dqms_->setOrder(order);
    std::vector<dq::ListColumn> columns;
    for (const QString &f : DMMakeLogic::gridFields())
        columns.push_back({f, DMMakeLogic::caption(f)});
    // The lambda reads Mark when a cell is drawn, not now. That matters because showEvent picks
    // the fresh mark after this function has returned. Indexes 0 to 2 rely on the field order of
    // gridFields().
    columns[0].text = [this](const QString &v) { return DMMakeLogic::markText(v, Mark); };
    columns[1].text = DMMakeLogic::mailingText;
    columns[2].text = DMMakeLogic::smsText;
    grid_->setColumns(columns);
    // The number in the remark keeps red in the lowest byte: 218 + 237 * 256 + 250 * 65536 =
    // 16444890. QColor takes the same parts as red, green, blue.
    grid_->setColumnColor(columns[kThirteenthColumn].field, QColor(218, 237, 250)); // light blue (16444890)
    grid_->setDataset(dqms_.get());
}

// The model lets go before the datasets close, so the view cannot ask a closed table for rows.
void TFormDMMake::closeTables()
{
    grid_->model()->setDataset(nullptr);
    dqms_->close();
    dqm_->close();
}

void TFormDMMake::closeEvent(QCloseEvent *event)
{
    // Order and layout are stored only from an open table, so a failed opening leaves the earlier
    // choice untouched. It must come before closeTables, because order() is read from the table.
    if (dqms_->isOpen()) {
        xWriteString(kKey, QStringLiteral("SORT"), QString::number(dqms_->order()));
        grid_->saveLayout();
    }
    closeTables();
    // Top comes before left here, the reverse of the usual x, y order.
    xWritePosition(this, kKey, y(), x());
    QDialog::closeEvent(event);
}

// ---- Filter and grid ----------------------------------------------------------------------------

void TFormDMMake::setFilter(const Condition &filter, bool toLast)
{
    // In this window's code ListFilter is assigned only here. The other actions replace the
    // dataset's condition for a while and then restore it from that member, so a filter set past
    // this function would be lost after the next print or export.
    if (!dqms_->isOpen())
        return;
    ListFilter = filter;
    // While the condition changes and the table moves, the grid must not read from it; it is
    // attached again below even when the condition was refused and the error shown.
    grid_->model()->setDataset(nullptr);
    if (!dqms_->setCondition(filter))
        xMessage(dqms_->lastError().userMessage());
    // The base filter opens at the last row, a chosen range at its first.
    if (toLast)
        dqms_->last();
    else
        dqms_->first();
    grid_->model()->setDataset(dqms_.get());
    goToRecord(dqms_->recNo());
}

// Drops a chosen range from both the filter and the title; an empty TitleText goes with the
// unrestricted list.
void TFormDMMake::ResetFilter()
{
    setFilter(DMMakeLogic::baseFilter(), true);
    TitleText.clear();
    TitleLine->setText(DMMakeLogic::kHint);
}

void TFormDMMake::ApplyRange(const DMMakeRange &range)
{
    // Saving here means the next RangeDialog, which starts from DMMakeRange::load(), offers this
    // range again. A cancelled dialog never gets this far and changes neither the stored range nor
    // the list.
    range.save();
    TitleText = DMMakeLogic::rangeTitle(range);
    TitleLine->setText(TitleText);
    setFilter(DMMakeLogic::rangeFilter(range), false);
}

void TFormDMMake::RangeDialog()
{
    if (!dqms_->isOpen())
        return;
    DMMakeRange range = DMMakeRange::load();
    bool ok;
    if (RunRangeDialog) {
        ok = RunRangeDialog(this, range);
    } else {
        TFormDQScope94 dialog(this);
        dialog.FromDate = range.FromDate;
        dialog.ToDate = range.ToDate;
        dialog.Description = range.Description;
        dialog.Classification = range.Classification;
        dialog.exec();
        ok = dialog.Confirmed;
        // The braces fill the range by position, so these four values must stay in the order of
        // the struct's fields.
        range = {dialog.FromDate, dialog.ToDate, dialog.Description, dialog.Classification};
    }
    if (ok)
        ApplyRange(range);
    DBGrid1->setFocus();
}

void TFormDMMake::AllRows()
{
    if (!dqms_->isOpen())
        return;
    int filterOn = 0;
    // The model is not attached again in this function: ResetFilter does it through setFilter.
    // filterOn is just a variable for the call to write to; its value is not read afterwards.
    grid_->model()->setDataset(nullptr);
    xMarkReset(dqms_.get(), QStringLiteral("DQDM99"), Mark, MarkedCount, filterOn);
    ResetFilter();
}

int TFormDMMake::shownRows() const { return DBGrid1->model()->rowCount(); }

// The order's column is yellow as the grid paints it; only the paint is due.
void TFormDMMake::colourColumns()
{
    DBGrid1->viewport()->update();
}

void TFormDMMake::goToRecord(uint32_t recno)
{
    grid_->goToRecord(recno);
}

// ---- Other windows -------------------------------------------------------------------------------

void TFormDMMake::Search()
{
    if (!dqms_->isOpen())
        return;
    // A range is dropped before the search so that it cannot hide the record found. This happens
    // even if the dialog is then cancelled.
    ResetFilter();
    uint32_t recNo = 0;
    bool ok;
    if (RunSeekDialog) {
        ok = RunSeekDialog(this, recNo);
    } else {
        TFormDMSeek dialog(this);
        ok = dialog.exec() == QDialog::Accepted;
        recNo = dialog.FoundRecNo;
    }
    // The dialog searches its own copy of the opened table and returns a record number; 0 stands
    // for no choice.
    if (ok && recNo > 0)
        goToRecord(recNo);
}

void TFormDMMake::SortDialog()
{
    if (!dqms_->isOpen())
        return;
    // A record number does not depend on the sort order, so it still finds the same row after the
    // dialog has changed the order of this very dataset. closeEvent later stores whatever order is
    // left.
    const uint32_t rec = dqms_->recNo();
    grid_->model()->setDataset(nullptr);
    TFormDMSort dialog(this);
    dialog.Table = dqms_.get();
    dialog.exec();
    grid_->model()->setDataset(dqms_.get());
    colourColumns();
    goToRecord(rec);
}

void TFormDMMake::OpenCustomer()
{
    // Record number 0 means there is no current row whose number and phone could be passed on.
    if (!OnOpenCustomer || !dqms_->isOpen() || dqms_->recNo() == 0)
        return;
    OnOpenCustomer(this, QString(), dqms_->field(QStringLiteral("DQMS00")), dqms_->field(QStringLiteral("DQDM13")),
                   QString(), QStringLiteral("0"));
}

void TFormDMMake::PrintLabels()
{
    if (!dqms_->isOpen())
        return;
    const uint32_t rec = dqms_->recNo();
    // The label window works directly on dqms_ and may filter and move it, so the grid is taken
    // off first. The inner block ends the window's life before the list's filter and record are
    // put back.
    grid_->model()->setDataset(nullptr);
    {
        TFormDQDM labels(this);
        labels.Table = dqms_.get();
        labels.SelectedFilter = xMarkCondition(kMarkField, Mark);
        LabelRoles &r = labels.Roles;
        r.AddressChoiceField = QStringLiteral("DQDM39");
        r.WorkZipField = QStringLiteral("DQDM21");
        r.WorkAddr1Field = QStringLiteral("DQDM22");
        r.WorkAddr2Field = QStringLiteral("DQDM23");
        r.CompanyField = QStringLiteral("DQDM24");
        r.DepartmentField = QStringLiteral("DQDM25");
        r.TitleField = QStringLiteral("DQDM26");
        r.NameField = QStringLiteral("DQMS06");
        r.HomeZipField = QStringLiteral("DQDM31");
        r.HomeAddr1Field = QStringLiteral("DQDM32");
        r.HomeAddr2Field = QStringLiteral("DQDM33");
        r.NumberField = QStringLiteral("DQMS00");
        if (RunLabels)
            RunLabels(labels);
        else
            labels.exec();
    }
    // The label window puts back the list's own filter; the grid follows it again.
    dqms_->setCondition(ListFilter);
    // Going to the record comes after the filter, so the row the filter leaves the table on does
    // not count.
    dqms_->go(rec);
    grid_->model()->setDataset(dqms_.get());
    goToRecord(rec);
    DBGrid1->setFocus();
}

// Runs the action with the table narrowed by xFilterMarked and standing on the first row, then
// restores filter and record. Returns whether the action ran: it does for marked rows and also
// when nothing is marked, but not for any other outcome or a closed table.
bool TFormDMMake::onMarked(const std::function<void()> &action)
{
    if (!dqms_->isOpen())
        return false;
    grid_->model()->setDataset(nullptr);
    // Filled by xFilterMarked and used below as the record to return to.
    int saved = 0;
    TMarkedRows rows;
    xFilterMarked(dqms_.get(), kMarkField, Mark, MarkedCount, ListFilter.text(), 1, saved, rows);
    const bool ran = rows.kind == TMarkedRows::Selected || rows.kind == TMarkedRows::NothingMarked;
    if (ran) {
        dqms_->first();
        action();
    }
    // The list's own condition back, as it was built.
    dqms_->setCondition(ListFilter);
    dqms_->go(uint32_t(saved));
    grid_->model()->setDataset(dqms_.get());
    goToRecord(uint32_t(saved));
    return ran;
}

void TFormDMMake::SendSmsAll()
{
    // A group request carries the table and field names rather than values. The table has the
    // narrowed filter only inside this action; onMarked puts the list's filter back as soon as it
    // returns.
    onMarked([this] {
        TxSMS sms;
        sms.Mode = QStringLiteral("A");
        sms.Table = dqms_.get();
        sms.KeyField = QStringLiteral("DQMS00");
        sms.NoSendField = QStringLiteral("DQDM49");
        sms.Name = QStringLiteral("DQMS06");
        sms.Phone = QStringLiteral("DQDM11");
        if (SmsSend)
            SmsSend(sms);
        else
            xSmsSend(sms);
    });
    // The message window is opened after the list is restored, and also when the action did not
    // run, since the result of onMarked is not used.
    TxSMS empty;
    if (SmsShow)
        SmsShow();
    else
        xSmsShow(empty);
}

void TFormDMMake::SendSmsOne()
{
    if (!dqms_->isOpen() || dqms_->recNo() == 0)
        return;
    // Unlike the group request, this one holds the current row's name and phone as values and
    // needs no filter or table.
    TxSMS sms;
    sms.Mode = QStringLiteral("P");
    sms.Name = dqms_->field(QStringLiteral("DQMS06"));
    sms.Phone = dqms_->field(QStringLiteral("DQDM11"));
    if (SmsSend)
        SmsSend(sms);
    else
        xSmsSend(sms);
}

// Rewrites the yearly values through DMMakeLogic::recalculate, with dqm_ as the source. With ask
// false the question is skipped, but a missing customer table still stops the run.
void TFormDMMake::Recalculate(bool ask)
{
    if (!dqms_->isOpen())
        return;
    const int year = QDate::currentDate().year();
    if (ask && !xMessageYN(DMMakeLogic::recalcQuestion(year)))
        return;
    // Without the customer table every person's copy would be emptied as if deleted.
    if (!dqm_->isOpen()) {
        xMessage(QStringLiteral("고객자료를 열 수 없으므로 올해의 기념일을 계산할 수 없습니다."));
        return;
    }
    // Set only after the early returns, so none of them leaves the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResetFilter();
    // ResetFilter has just attached the model again, so it must be detached a second time before
    // the rows change.
    grid_->model()->setDataset(nullptr);
    const int order = dqms_->order();
    // Order 0 is plain record order. Walking along an index while its key values are being
    // rewritten could skip a row or meet it twice.
    dqms_->setOrder(0);
    QString error;
    const int n = DMMakeLogic::recalculate(
        *dqms_, *dqm_, year,
        [this](Dataset &t, const QString &code, aDMRecord &rec) {
            // An empty ReadDMRecord is allowed; rec then stays as it was handed in.
            if (ReadDMRecord)
                ReadDMRecord(t, code, rec);
        },
        [this](int i, int total) {
            StaticTextRec->setText(QStringLiteral("%1 / %2").arg(i).arg(total));
            // Lets the progress text repaint, but holds back keys and clicks, so the user cannot
            // start another action on the table in the middle of the run.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &error);
    dqms_->setOrder(order);
    QApplication::restoreOverrideCursor();
    // Attaches the grid again and shows the new values; a negative n then signals failure, with
    // the reason in error.
    ResetFilter();
    if (n < 0)
        xMessage(error);
}

void TFormDMMake::PrintReport()
{
    if (!dqms_->isOpen())
        return;
    const QString defaultTitle = QStringLiteral("기념일현황");
    DMMakePrintSettings settings = DMMakePrintSettings::load(defaultTitle);
    bool ok;
    if (RunPrintSettings) {
        ok = RunPrintSettings(this, settings);
    } else {
        TFormDMMakePSet dialog(this);
        dialog.DefaultTitle = defaultTitle;
        ok = dialog.exec() == QDialog::Accepted;
        settings = dialog.settings();
    }
    if (!ok)
        return;
    // The user's title counts only with TitleOK "Y"; otherwise the default is printed even if
    // another title is stored.
    const QString title = settings.TitleOK == QLatin1String("Y") ? settings.Title : defaultTitle;
    const QString range = settings.NoScope == QLatin1String("N") ? QStringLiteral("( ") + TitleLine->text() + QStringLiteral(" )")
                                                                 : QString();
    // Taken before the marked filter is tried, since that and the printing both move the table.
    const uint32_t rec = dqms_->recNo();
    grid_->model()->setDataset(nullptr);
    // The marked rows (also outside the range); without any, what the list shows.
    if (!dqms_->setCondition(xMarkCondition(kMarkField, Mark)) || dqms_->queryCount() <= 0)
        dqms_->setCondition(ListFilter);
    dqms_->first();
    // Both reports get the same table, line option and heading; only the template differs.
    if (settings.reportName() == QLatin1String("DQPRT#04")) {
        TDQPrt04 report;
        report.Table = dqms_.get();
        report.NoLine = settings.NoLine;
        report.Run(title + QStringLiteral(" ") + range);
    } else {
        TDQPrt05 report;
        report.Table = dqms_.get();
        report.NoLine = settings.NoLine;
        report.Run(title + QStringLiteral(" ") + range);
    }
    dqms_->setCondition(ListFilter);
    dqms_->go(rec);
    grid_->model()->setDataset(dqms_.get());
    goToRecord(rec);
}

void TFormDMMake::ExportExcel()
{
    if (!dqms_->isOpen())
        return;
    const uint32_t rec = dqms_->recNo();
    grid_->model()->setDataset(nullptr);
    {
        // Declared before the window because the window keeps its address: locals are destroyed in
        // reverse order, so the source outlives its user.
        dq::DatasetExcelTable source(dqms_.get());
        TFormDBF2Excel window(this);
        window.Source = QStringLiteral("DBF");
        window.Name = kKey;
        window.Table = &source;
        // Fields and titles lie flat in one array, pair k at 2k and 2k + 1: the first pair fills
        // cells 0 and 1, the second 2 and 3.
        TCellArray cells;
        size_t i = 0;
        for (const auto &[field, title] : DMMakeLogic::excelPairs()) {
            cells[i++] = field;
            cells[i++] = title;
        }
        window.Columns = cells;
        window.exec();
    }
    dqms_->setCondition(ListFilter);
    dqms_->go(rec);
    grid_->model()->setDataset(dqms_.get());
    goToRecord(rec);
}

void TFormDMMake::ToggleMark()
{
    grid_->toggleMark();
}

void TFormDMMake::ChangeFont()
{
    grid_->chooseFont();
}
