/*
 * Lists one dealer's shipment rows in a grid and edits them in the entry fields below it. The
 * dialog, its table and its grid model live together: showEvent opens the table under the dealer's
 * condition, and done closes it. mode_ decides what is allowed: in View the grid drives the fields
 * through syncCurrent and ShowRow, while in New and Edit the fields hold typed text until SaveRow
 * or a cancel returns to View. The caller sets DealerCode and DealerName before the first show, as
 * the title and the condition are built from them there.
 */
#include "customers/transactions/uDQModelMain.h"

#include "foundation/RowChange.h"

#include "customers/transactions/uDQModelAll.h"
#include "customers/transactions/uDQModelSeek.h"
#include "customers/transactions/uDQModelSet.h"
#include "customers/prints/uDQPrt3A.h"
#include "customers/prints/xDQScope44.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"
#include "EntryCommit.h"
#include "EntryModes.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The installed search sits in a function-local static, so it is built on first use and is empty
// until SetCorpSeek fills it. All dialogs of this class share it.
TFormDQModelMain::CorpSeek &corpSeek()
{
    static TFormDQModelMain::CorpSeek seek;
    return seek;
}

} // namespace

// Hands back the previous search so that a caller can restore it later. A dialog already open
// updates its button in LoadScreenSettings, not here.
TFormDQModelMain::CorpSeek TFormDQModelMain::SetCorpSeek(CorpSeek seek)
{
    CorpSeek old = std::move(corpSeek());
    corpSeek() = std::move(seek);
    return old;
}

// Builds and wires the widgets but does not open the table. That waits for showEvent, so the
// caller can still set the dealer after construction.
TFormDQModelMain::TFormDQModelMain(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQModelMain");
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->verticalHeader()->hide();
    model_ = new dq::xbase::DatasetTableModel(table_.get(), this);
    DBGrid1->setModel(model_);
    grid_ = new dq::ListGrid(DBGrid1, QStringLiteral("DQModelMain"), model_);
    grid_->setSyncGuard([this] { return mode_ == Mode::View; });
    grid_->setDataset(table_.get());
    LabelCount = new QLabel;
    LabelCount->setObjectName("LabelCount");

    xEditDQMODEL01 = entryField("xEditDQMODEL01", 22);
    xEditDQMODEL02 = entryField("xEditDQMODEL02", 22);
    xEditDQMODEL03 = entryField("xEditDQMODEL03", 10);
    xEditDQMODEL03->SetTextFormat(QStringLiteral("9999.99.99"));
    xEditDQMODEL04 = entryField("xEditDQMODEL04", 44);
    xEditDQMODEL05 = entryField("xEditDQMODEL05", 22);
    xEditDQMODEL06 = entryField("xEditDQMODEL06", 22);
    xEditDQMODEL07 = entryField("xEditDQMODEL07", 10);
    xEditDQMODEL08 = entryField("xEditDQMODEL08", 40);
    xEditDQMODEL09 = entryField("xEditDQMODEL09", 22);
    LabelModel = new QLabel;
    LabelStandard = new QLabel;
    LabelImporter = new QLabel;
    GroupBoxEntry = new QGroupBox(QStringLiteral("자료조회"));
    auto *g = new QGridLayout(GroupBoxEntry);
    const QList<QPair<QWidget *, TxEdit *>> rows = {
        {new QLabel(QStringLiteral("일련번호(부터)")), xEditDQMODEL01}, {new QLabel(QStringLiteral("일련번호(까지)")), xEditDQMODEL02},
        {new QLabel(QStringLiteral("*출고일자")), xEditDQMODEL03},      {LabelModel, xEditDQMODEL04},
        {LabelStandard, xEditDQMODEL05},                                     {LabelImporter, xEditDQMODEL06},
        {new QLabel(QStringLiteral("맵시리얼")), xEditDQMODEL09},       {new QLabel(QStringLiteral("판매점코드")), xEditDQMODEL07},
        {new QLabel(QStringLiteral("판 매 점")), xEditDQMODEL08}};
    // Fills the grid downwards, five pairs to a column, label on the left and field on the right.
    // For i = 6 that gives row 1, with the label in column 2 and the field in column 3.
    for (int i = 0; i < rows.size(); ++i) {
        g->addWidget(rows[i].first, i % 5, (i / 5) * 2);
        g->addWidget(rows[i].second, i % 5, (i / 5) * 2 + 1);
    }
    BitBtnNew = entryButton(QStringLiteral("신규[F2]"), "BitBtnNew");
    BitBtnEdit = entryButton(QStringLiteral("수정[F3]"), "BitBtnEdit");
    BitBtnDelete = entryButton(QStringLiteral("삭제[F4]"), "BitBtnDelete");
    BitBtnSave = entryButton(QStringLiteral("저장[F12]"), "BitBtnSave");
    BitBtnClose = entryButton(QStringLiteral("취소/종료[Esc]"), "BitBtnClose");
    BitBtnCorp = entryButton(QStringLiteral("업체관리에서 검색"), "BitBtnCorp");
    BitBtnSeek = entryButton(QStringLiteral("검색[F5]"), "BitBtnSeek");
    BitBtnSort = entryButton(QStringLiteral("정렬[F6]"), "BitBtnSort");
    BitBtnAll = entryButton(QStringLiteral("전체자료[F7]"), "BitBtnAll");
    BitBtnReport = entryButton(QStringLiteral("보고서[F9]"), "BitBtnReport");
    BitBtnSet = entryButton(QStringLiteral("환경설정"), "BitBtnSet");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnSeek, BitBtnSort, BitBtnAll, BitBtnReport, BitBtnSet, BitBtnCorp})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(LabelCount);
    buttons->addWidget(BitBtnSave);
    buttons->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(GroupBoxEntry);
    layout->addLayout(buttons);
    resize(1000, 640);

    connect(BitBtnNew, &QPushButton::clicked, this, &TFormDQModelMain::NewRow);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TFormDQModelMain::EditRow);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TFormDQModelMain::DeleteRow);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormDQModelMain::SaveRow);
    // The button and Esc both end in done() with Rejected, which cancels a running entry before it
    // closes the window.
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnCorp, &QPushButton::clicked, this, &TFormDQModelMain::SeekDealer);
    connect(BitBtnSeek, &QPushButton::clicked, this, &TFormDQModelMain::SeekRow);
    connect(BitBtnSort, &QPushButton::clicked, this, &TFormDQModelMain::SortRows);
    connect(BitBtnAll, &QPushButton::clicked, this, &TFormDQModelMain::AllRows);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFormDQModelMain::Report);
    connect(BitBtnSet, &QPushButton::clicked, this, &TFormDQModelMain::Settings);
    // Must come after setModel, which gives the view the selection model connected here. Row
    // changes in New and Edit are ignored, because syncCurrent would overwrite the typed text with
    // the stored row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (mode_ == Mode::View)
            syncCurrent();
    });
}

// table_ is destroyed as a member, before the QDialog base deletes its child widgets and the
// model. Both links are cut first so that neither the view nor the model can reach a dataset that
// is gone.
TFormDQModelMain::~TFormDQModelMain()
{
    DBGrid1->setModel(nullptr);
    model_->setDataset(nullptr);
}

void TFormDQModelMain::showEvent(QShowEvent *event)
{
    // A dialog can be shown more than once, for example after being hidden; the table, settings
    // and position are loaded on the first show.
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        DataFolder = xDataFolder();
        setWindowTitle(QStringLiteral(" 일련번호 출고현황 - ") + DealerName.trimmed());
        // A saved order outside 1 to 8 falls back to 1 below: "0" and "9" both open in order 1,
        // "3" in order 3.
        const int order = xStrToInt(xReadString(QStringLiteral("DQModelMain"), QStringLiteral("SORT"), QStringLiteral("1")));
        // The steps depend on each other, so the chain stops at the first failure. The open
        // message is preferred, and the table's own error text is used when that is empty. A
        // failed open still continues: ShowRow treats a closed table as zero rows.
        if (!OpenTableDQMODEL(DataFolder, *table_, true, false) || !table_->setOrder(order >= 1 && order <= 8 ? order : 1)
            || !table_->setCondition(DQModelLogic::dealerCondition(DealerCode)))
            xMessage(xOpenTableMessage(*table_).isEmpty() ? table_->errorText() : xOpenTableMessage(*table_));
        LoadScreenSettings();
        model_->reload();
        table_->last();
        select(table_->recNo());
        ShowRow();
        setMode(Mode::View);
        grid_->loadLayout();
        xReadPosition(this, QStringLiteral("ModelMain"), 140, 130);
    }
    QDialog::showEvent(event);
}

// Accept, reject and the window's close button all arrive here. A rejection during New or Edit
// drops the typed text, reloads the fields from the current grid row and keeps the window open, so
// a second Esc is needed to close it.
void TFormDQModelMain::done(int result)
{
    if (mode_ != Mode::View && result == QDialog::Rejected) {
        setMode(Mode::View);
        syncCurrent();
        return;
    }
    // The order and grid layout are stored while the table is still open. If it never opened, the
    // saved order stays as it was.
    if (table_->isOpen()) {
        xWriteString(QStringLiteral("DQModelMain"), QStringLiteral("SORT"), QString::number(table_->order()));
        grid_->saveLayout();
        table_->close();
    }
    xWritePosition(this, QStringLiteral("ModelMain"), y(), x());
    QDialog::done(result);
}

// Runs at the first show and again after the settings dialog is accepted. The titles of items 4 to
// 6 are configurable and must match in the entry labels and the grid headers, so both are set
// here.
void TFormDQModelMain::LoadScreenSettings()
{
    LabelModel->setText(QLatin1Char('*') + DQModelLogic::title(4));
    LabelStandard->setText(QLatin1Char('*') + DQModelLogic::title(5));
    LabelImporter->setText(QLatin1Char('*') + DQModelLogic::title(6));
    // The input mode is a hint: it takes effect when the field next gets the focus.
    const Qt::InputMethodHints latin = Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
    TxEdit *const typed[] = {xEditDQMODEL04, xEditDQMODEL05, xEditDQMODEL06};
    // Items are numbered from 4 and the array from 0: item 5 uses typed[1], which is
    // xEditDQMODEL05.
    for (int item = 4; item <= 6; ++item)
        typed[item - 4]->setInputMethodHints(DQModelLogic::alphanumeric(item) ? latin : Qt::ImhNone);
    // Field names and headers pair up by position, so a column added or moved in one list needs
    // the same change in the other. DQMODEL09 deliberately stands before DQMODEL07 in both.
    model_->setColumns({"DQMODEL01", "DQMODEL02", "DQMODEL03", "DQMODEL04", "DQMODEL05", "DQMODEL06", "DQMODEL09",
                        "DQMODEL07", "DQMODEL08"},
                       {"일련번호(부터)", "일련번호(까지)", "출고일자", DQModelLogic::title(4), DQModelLogic::title(5),
                        DQModelLogic::title(6), "맵시리얼", "판매점코드", "판 매 점"});
    BitBtnCorp->setEnabled(bool(corpSeek()));
}

void TFormDQModelMain::select(uint32_t rec)
{
    selectGridRecord(DBGrid1, model_, rec);
}

// Goes from grid to table, the opposite direction of select(). Edit and delete call it first so
// that they act on the highlighted row and not on wherever the table was left.
void TFormDQModelMain::syncCurrent()
{
    goToGridRow(DBGrid1, model_, *table_);
    ShowRow();
}

// Also refreshes RowCount, which EditRow and DeleteRow test right after syncCurrent.
void TFormDQModelMain::ShowRow()
{
    RowCount = table_->isOpen() ? table_->queryCount() : 0;
    LabelCount->setText(QStringLiteral("%1 건").arg(RowCount));
    // With no rows, no current record or a position past the end, an empty Shipment is shown,
    // which clears the fields instead of leaving the previous row's text.
    const bool any = RowCount > 0 && table_->recNo() != 0 && !table_->eof();
    const Shipment s = any ? DQModelLogic::readRow(*table_) : Shipment{};
    xEditDQMODEL01->SetText(s.firstSerial);
    xEditDQMODEL02->SetText(s.lastSerial);
    xEditDQMODEL03->SetText(s.date);
    xEditDQMODEL04->SetText(s.model.trimmed());
    xEditDQMODEL05->SetText(s.standard.trimmed());
    xEditDQMODEL06->SetText(s.importer.trimmed());
    xEditDQMODEL07->SetText(s.dealerCode);
    xEditDQMODEL08->SetText(s.dealerName);
    xEditDQMODEL09->SetText(s.mapSerial);
}

// mode_ changes before the widgets do, so handlers set off by the refresh or the focus change
// already see the new mode. Report and Settings also need the print and supervisor rights.
void TFormDQModelMain::setMode(Mode mode)
{
    mode_ = mode;
    const bool view = mode == Mode::View;
    applyEntryMode({DBGrid1, GroupBoxEntry, BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnSave}, mode);
    BitBtnSort->setEnabled(view);
    BitBtnAll->setEnabled(view);
    BitBtnReport->setEnabled(view && xRightPrint());
    BitBtnSet->setEnabled(view && xRightSupervisor());
    // Has to precede the setFocus below, since Qt does not give focus to a field inside a disabled
    // group.
    GroupBoxEntry->setEnabled(!view);
    if (view) {
        model_->refresh();
        DBGrid1->setFocus();
    } else {
        xEditDQMODEL01->setFocus();
    }
}

void TFormDQModelMain::NewRow()
{
    // F2 calls this method directly, so the button's enabled state is tested here as well;
    // otherwise the key would work where the button is disabled.
    if (mode_ != Mode::View || !BitBtnNew->isEnabled())
        return;
    // Only the fields are prepared; the table is not touched until SaveRow. The date starts as
    // today and the dealer as this window's, which SeekDealer can replace.
    for (TxEdit *e : {xEditDQMODEL01, xEditDQMODEL02, xEditDQMODEL04, xEditDQMODEL05, xEditDQMODEL06, xEditDQMODEL09})
        e->SetText(QString());
    xEditDQMODEL03->SetText(xDateToText(QDate::currentDate()));
    xEditDQMODEL07->SetText(DealerCode);
    xEditDQMODEL08->SetText(DealerName);
    setMode(Mode::New);
}

void TFormDQModelMain::EditRow()
{
    if (mode_ != Mode::View || !BitBtnEdit->isEnabled())
        return;
    syncCurrent();
    if (RowCount == 0)
        return;
    // The edit starts from the row as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*table_, QString(), QString(), &text, &asRead_) != dq::RowState::Live) {
        // The record number is taken before the reload and set again after it, so the position
        // does not depend on where the reload leaves the table. The mode stays View.
        xMessage(text);
        const uint32_t rec = table_->recNo();
        model_->reload();
        table_->go(rec);
        select(rec);
        ShowRow();
        return;
    }
    ShowRow();
    setMode(Mode::Edit);
}

void TFormDQModelMain::SaveRow()
{
    if (mode_ == Mode::View)
        return;
    // The field that has the focus must be committed before the fields are read; a refusal leaves
    // the entry open.
    if (!commitFocusedEntry(this))
        return;
    // The values fill Shipment by position, so this order has to follow its members. The date is
    // taken as StoredText, unlike the other fields.
    const Shipment s{xEditDQMODEL01->GetText(), xEditDQMODEL02->GetText(), xEditDQMODEL03->StoredText(),
                     xEditDQMODEL04->GetText(), xEditDQMODEL05->GetText(), xEditDQMODEL06->GetText(),
                     xEditDQMODEL07->GetText(), xEditDQMODEL08->GetText(), xEditDQMODEL09->GetText()};
    QString error;
    if (!DQModelLogic::saveRow(*table_, mode_ == Mode::New, s, &error, asRead_)) {
        xMessage(error);
        // On other errors the entry stays open with the typed text, so the user can correct it and
        // save again. A refused row change carries on below as after a save.
        if (!dq::rowChangeRefused(error))
            return;
        // Deleted or saved anew on another PC: nothing was written; the stored rows show.
    }
    // setMode refreshes the model and reload follows, so the saved row's number is kept first and
    // used to find it again.
    const uint32_t rec = table_->recNo();
    setMode(Mode::View);
    model_->reload();
    table_->go(rec);
    select(rec);
    ShowRow();
}

void TFormDQModelMain::DeleteRow()
{
    if (mode_ != Mode::View || !BitBtnDelete->isEnabled())
        return;
    syncCurrent();
    if (RowCount == 0 || table_->recNo() == 0) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(table_->field(QStringLiteral("DQMODEL01")) + QLatin1Char('~') + table_->field(QStringLiteral("DQMODEL02"))
                    + QLatin1Char('\r') + table_->field(QStringLiteral("DQMODEL03")) + QStringLiteral("\r\r")
                    + QStringLiteral(" 확실히 삭제하겠습니까 ?")))
        return;
    if (!table_->lockRecord() || !table_->deleteRecord() || !table_->unlockRecord() || !table_->commit())
        xMessage(table_->errorText());
    // Runs whether or not the delete succeeded. The deleted row cannot be selected again, so the
    // list restarts at its first row.
    model_->reload();
    table_->first();
    select(table_->recNo());
    ShowRow();
}

// Works during New and Edit only. It changes just the two dealer fields, and the row itself
// changes when SaveRow runs; a false answer leaves them as they were.
void TFormDQModelMain::SeekDealer()
{
    if (!corpSeek() || mode_ == Mode::View)
        return;
    QString code, name;
    if (corpSeek()(this, code, name)) {
        xEditDQMODEL07->SetText(code);
        xEditDQMODEL08->SetText(name);
    }
}

void TFormDQModelMain::keyPressEvent(QKeyEvent *event)
{
    // These keys bypass the buttons, so the methods test the mode themselves where it matters to
    // them. Esc is left to QDialog, which turns it into reject() and so into done().
    switch (event->key()) {
    case Qt::Key_F2: NewRow(); return;
    case Qt::Key_F3: EditRow(); return;
    case Qt::Key_F4: DeleteRow(); return;
    case Qt::Key_F12: SaveRow(); return;
    case Qt::Key_F5: SeekRow(); return;
    case Qt::Key_F6: SortRows(); return;
    case Qt::Key_F7: AllRows(); return;
    case Qt::Key_F9:
        if (BitBtnReport->isEnabled())
            Report();
        return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

// The search window has a table of its own, so only a record number comes back, with 0 meaning
// nothing was chosen.
void TFormDQModelMain::SeekRow()
{
    if (!table_->isOpen())
        return;
    TFormDQModelSeek seek(this);
    seek.PresetCount = RowCount;
    seek.PresetDealer = DealerCode;
    if (seek.exec() == QDialog::Accepted && seek.ChosenRecNo != 0) {
        // Only a row of this dealer is shown here (and so can be changed or deleted here).
        const uint32_t back = table_->recNo();
        // The dealer code can be read only after moving to the row, so the move is made first and
        // undone if the row belongs to another dealer.
        if (table_->go(seek.ChosenRecNo) && table_->field(QStringLiteral("DQMODEL07")) == DealerCode)
            select(seek.ChosenRecNo);
        else if (back != 0)
            table_->go(back);
    }
    ShowRow();
}

void TFormDQModelMain::SortRows()
{
    if (mode_ != Mode::View || !table_->isOpen())
        return;
    TFormDQModelSort sort(this);
    sort.Table = table_.get();
    const uint32_t rec = table_->recNo();
    // The dialog sets the order on this table while the user moves through its list, so its result
    // is not needed. The same record is selected again in the new order.
    sort.exec();
    model_->reload();
    table_->go(rec);
    select(rec);
}

void TFormDQModelMain::AllRows()
{
    if (mode_ != Mode::View)
        return;
    // The order is read now and captured by value, because the callback runs when the table has
    // been closed for an import.
    const int order = table_->isOpen() ? table_->order() : 1;
    TFormDQModelAll all(this);
    all.DataFolder = DataFolder;
    all.ParentTable = table_.get();
    // Reopens only a closed table and restores just its order. The dealer's condition is put back
    // after exec(), before this grid is reloaded.
    all.ReopenParent = [this, order] {
        if (!table_->isOpen() && OpenTableDQMODEL(DataFolder, *table_, true, false))
            table_->setOrder(order);
    };
    all.exec();
    // The list may have changed, deleted or imported rows of this dealer.
    if (table_->isOpen())
        table_->setCondition(DQModelLogic::dealerCondition(DealerCode));
    model_->reload();
    table_->last();
    select(table_->recNo());
    ShowRow();
}

void TFormDQModelMain::Report()
{
    if (mode_ != Mode::View || !BitBtnReport->isEnabled() || !table_->isOpen())
        return;
    QString from, to;
    int kind = 0;
    // A caller that sets AskRange supplies the range itself and the dialog is not created. Either
    // way kind 0 ends the report before printing.
    if (AskRange) {
        kind = AskRange(this, from, to);
    } else {
        TFormDQScope44 scope(this);
        scope.exec();
        kind = scope.Kind;
        from = scope.FromDate;
        to = scope.ToDate;
    }
    if (kind == 0)
        return;
    TDQPrt3A::PrintRange(*table_, DealerCode, DealerName, kind, from, to);
    model_->refresh();
    select(table_->recNo());
    ShowRow();
}

void TFormDQModelMain::Settings()
{
    if (mode_ != Mode::View || !BitBtnSet->isEnabled())
        return;
    TFormDQModelSet settings(this);
    // Titles and input modes are read again only if the settings were accepted.
    if (settings.exec() == QDialog::Accepted)
        LoadScreenSettings();
}
