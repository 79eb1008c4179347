/*
 * Opens and appends to the audit table, and lets the user browse, sort, export and recall its rows
 * in a dialog. The viewer owns one dataset whose current record must follow the grid's current
 * row, because the restore button and the recall work on the current record. Sorting, exporting
 * and recalling may move the table, so each notes where it was, refreshes the model and reselects
 * through selectRecord, which ends in currentRowChanged. The viewer opens the table on its first
 * show event and closes it in done(), so a closed viewer can be shown again.
 */
#include "uDQEvent.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "xDQScope92.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::DQEventLogic;
using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {

const QString kKey = QStringLiteral("uDQEvent");
const QString kActionField = QStringLiteral("DQEVENT04");

TEventExcelExport &installedExport()
{
    // Built on the first call, so another unit may install an exporter during its own static
    // initialisation, whatever the order.
    static TEventExcelExport exporter;
    return exporter;
}

} // namespace

// ---- opener and writer -------------------------------------------------------------------------

bool xEventOpen(const QString &Folder, Dataset &Table, bool FullCommit, bool RebuildIndex)
{
    // The lookup runs once, on the first call. The result is dereferenced directly, so the name
    // must stay one that findOpenerSpec knows.
    static const dq::OpenerSpec *def = dq::findOpenerSpec(u"xEventOpen");
    return dq::OpenTableBySpec(*def, Folder, Table, FullCommit, RebuildIndex);
}

bool xEventAdd(const QString &Kind, const QString &Action, const QString &OldNo, const QString &NewNo, Dataset &Table)
{
    QString error;
    if (DQEventLogic::append(Table, Kind, Action, OldNo, NewNo, &error))
        return true;
    xMessage(error);
    return false;
}

TEventAddProc xEventAddProc()
{
    // No error text is collected here: a null table and a failed append both come back as plain
    // false.
    return [](const QString &kind, const QString &action, const QString &oldNo, const QString &newNo, Dataset *table) {
        return table && DQEventLogic::append(*table, kind, action, oldNo, newNo);
    };
}

// Hands back the previous exporter, so a caller can put it back later. An empty function
// uninstalls the export.
TEventExcelExport xSetEventExcelExport(TEventExcelExport exporter)
{
    TEventExcelExport old = std::move(installedExport());
    installedExport() = std::move(exporter);
    return old;
}

TEventExcelExport xEventExcelExport() { return installedExport(); }

// ---- the viewer -----------------------------------------------------------------------------------

TFormDQEvent::TFormDQEvent(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 이벤트관리자"));
    table_->setTableName(QStringLiteral("DQEVENT.DBF"));
    auto *layout = new QVBoxLayout(this);

    // The model is a child of the dialog but only borrows the dataset, which the dialog's
    // unique_ptr owns; the destructor depends on this.
    model_ = new DatasetTableModel(table_.get(), this);
    model_->setColumns(DQEventLogic::columnNames(), DQEventLogic::columnCaptions());
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(model_);
    DBGrid1->verticalHeader()->hide();
    layout->addWidget(DBGrid1, 1);
    grid_ = new dq::ListGrid(DBGrid1, kKey, model_);
    grid_->setDataset(table_.get());
    // The actions "삭제" red and "수정" blue (yellow in the selected row).
    grid_->setCellColors([this](const QModelIndex &index) -> dq::ListRowColors {
        // Other columns get empty colours. The first colour is for a normal row, the second for
        // the selected one.
        if (model_->columnField(index.column()) != kActionField)
            return {};
        const QString action = index.data().toString();
        return {DQEventLogic::actionColor(action, false), DQEventLogic::actionColor(action, true)};
    });
    grid_->setFontChooser([this](QString &name, QString &size) {
        return AskFont ? AskFont(name, size) : dq::ListGrid::fontDialog(this, name, size);
    });
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] { currentRowChanged(); });

    PopupMenu = grid_->menu();
    PopUpSortDate = grid_->addMenuItem(QStringLiteral("작업일자순 정렬"), [this] { SortByDate(); });
    PopUpSortCode = grid_->addMenuItem(QStringLiteral("고객번호순 정렬"), [this] { SortByCode(); });
    PopUpExcel = grid_->addMenuItem(QStringLiteral("범위설정 후 엑셀저장"), [this] { ExportRange(); });
    PopUpFont = grid_->fontAction();
    PopUpReset = grid_->resetAction();

    auto *buttons = new QHBoxLayout;
    BitBtnRestore = new QPushButton(QStringLiteral("삭제자료복구[F2]"), this);
    BitBtnRestore->setToolTip(QStringLiteral("(작업) 항목이 '삭제'로 되어있는 자료를 복구합니다"));
    BitBtnRestore->setEnabled(false);
    BitBtnClose = new QPushButton(QStringLiteral("확인[Esc]"), this);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press one
    // of them.
    BitBtnRestore->setAutoDefault(false);
    BitBtnClose->setAutoDefault(false);
    buttons->addWidget(BitBtnRestore);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnClose);
    layout->addLayout(buttons);
    connect(BitBtnRestore, &QPushButton::clicked, this, [this] { RestoreDeleted(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);

    // F2 anywhere in the window, the grid included.
    grid_->setKeyButton(Qt::Key_F2, BitBtnRestore);
    grid_->setKeyButton(Qt::Key_Escape, BitBtnClose);

    resize(720, 480);
}

TFormDQEvent::~TFormDQEvent()
{
    // Members are destroyed before the QObject base deletes its children, so the dataset goes
    // first and the model would be left with a dangling pointer.
    model_->setDataset(nullptr);
}

bool TFormDQEvent::isOpen() const { return table_->isOpen(); }

void TFormDQEvent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt also sends show events when a window is restored, so the opening runs once until done()
    // clears the flag.
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    QPalette gp = DBGrid1->horizontalHeader()->palette();
    gp.setColor(QPalette::Button, xFormColor());
    gp.setColor(QPalette::Window, xFormColor());
    DBGrid1->horizontalHeader()->setPalette(gp);

    // On failure the user is told and the window still comes up, without an open table; the
    // methods below test isOpen() for this reason.
    if (!xEventOpen(xDataFolder(), *table_, false, false)) {
        xMessage(xOpenTableMessage(*table_));
    } else {
        // The viewer starts at the end of the current order, and recNo() below passes this record
        // to selectRecord.
        table_->last();
    }
    // The rows must be loaded before selectRecord, which searches them and uses their count.
    model_->reload();
    markOrderColumn();
    selectRecord(table_->isOpen() ? table_->recNo() : 0, model_->rowCount() - 1);

    grid_->loadLayout();
    xReadPosition(this, kKey, 200, 200);
}

void TFormDQEvent::done(int result)
{
    // A dialog that was never shown has no table to close, and saving then would overwrite the
    // stored position and layout.
    if (shown_) {
        table_->close();
        model_->reload();
        xWritePosition(this, kKey, y(), x());
        grid_->saveLayout();
        shown_ = false;
    }
    QDialog::done(result);
}

// Makes the row of recno current, or fallbackRow when recno is 0 or has no row in the model. The
// fallback is clamped: with 10 rows, 14 selects row 9 and -1 selects row 0. An empty model only
// updates the restore button.
void TFormDQEvent::selectRecord(uint32_t recno, int fallbackRow)
{
    if (model_->rowCount() == 0) {
        currentRowChanged();
        return;
    }
    int row = recno ? model_->rowOfRecNo(recno) : -1;
    if (row < 0 && recno && table_->isOpen() && table_->go(recno)) {
        // Not among the rows read so far: its place in the order.
        if (const int position = table_->keyNo(); position > 0)
            row = position - 1;
    }
    if (row < 0 || row >= model_->rowCount())
        row = qBound(0, fallbackRow, model_->rowCount() - 1);
    const QModelIndex index = model_->index(row, 0);
    // The index may be the same as before although the record behind it has changed, so
    // currentRowChanged is called directly below and does not rely on a signal.
    DBGrid1->setCurrentIndex(index);
    DBGrid1->scrollTo(index);
    currentRowChanged();
}

void TFormDQEvent::currentRowChanged()
{
    // Moves the table to the grid's record first, because canRecall judges the table's current
    // record. The move is skipped when the table is already there or the row has no record number.
    const QModelIndex index = DBGrid1->currentIndex();
    if (table_->isOpen() && index.isValid()) {
        if (const uint32_t recno = model_->recNoAt(index.row()); recno && recno != table_->recNo())
            table_->go(recno);
    }
    BitBtnRestore->setEnabled(table_->isOpen() && index.isValid() && DQEventLogic::canRecall(*table_));
}

void TFormDQEvent::markOrderColumn()
{
    highlighted_ = table_->isOpen() ? DQEventLogic::highlightedColumn(*table_) : QString();
    grid_->setOrderField(highlighted_);
}

void TFormDQEvent::selectOrder(const QString &tag)
{
    if (!table_->isOpen())
        return;
    // The record number is taken before the order changes, so the same record stays selected at
    // its new place; row 0 is the fallback. If the order cannot be set, the grid is left as it
    // was.
    const uint32_t recno = table_->recNo();
    if (!table_->setOrder(tag)) {
        xMessage(table_->errorText());
        return;
    }
    model_->refresh();
    markOrderColumn();
    selectRecord(recno, 0);
}

void TFormDQEvent::SortByDate() { selectOrder(QStringLiteral("DQEVENT01")); }

void TFormDQEvent::SortByCode() { selectOrder(QStringLiteral("DQEVENT05")); }

bool TFormDQEvent::ExportRange()
{
    if (!table_->isOpen())
        return false;
    DQScope92Logic::Result range;
    if (AskRange) {
        range = AskRange();
    } else {
        TFormDQScope92 scope(this);
        if (scope.exec() == QDialog::Accepted)
            range = {scope.Kind, scope.FromDate, scope.ToDate};
    }
    // Kind 0 means that no range was chosen, and the export ends without a message.
    if (range.Kind == 0)
        return false;
    // An exporter set on this window takes precedence over the installed one.
    const TEventExcelExport exporter = ExportToExcel ? ExportToExcel : xEventExcelExport();
    if (!exporter) {
        xMessage(QStringLiteral("엑셀 저장 기능이 설치되어 있지 않습니다."));
        return false;
    }

    const uint32_t recno = table_->recNo();
    // The grid is not repainted while the export moves through the table. Painting resumes only
    // after the old record is selected again, and before an error message is shown.
    DBGrid1->setUpdatesEnabled(false);
    QString error;
    const bool ok = DQEventLogic::exportRange(*table_, range, [&] { exporter(this, *table_); }, &error);
    model_->refresh();
    markOrderColumn();
    selectRecord(recno, 0);
    DBGrid1->setUpdatesEnabled(true);
    if (!ok)
        xMessage(error);
    return ok;
}

void TFormDQEvent::ChangeFont()
{
    grid_->chooseFont();
}

// Goes through the menu action, so the slot and the menu do the same thing.
void TFormDQEvent::ResetGridLayout() { PopUpReset->trigger(); }

bool TFormDQEvent::RestoreDeleted()
{
    // Tested again here because the slot can be called without the button, whose enabled state
    // would otherwise guard it.
    if (!table_->isOpen() || !DQEventLogic::canRecall(*table_))
        return false;
    if (!OnRestoreDeleted) {
        xMessage(QStringLiteral("삭제자료를 복구할 수 없습니다.\r복구 기능이 연결되어 있지 않습니다."));
        return false;
    }
    // Read before the recall and refresh, which may change the current index.
    const int row = DBGrid1->currentIndex().row();
    QString error;
    const DQEventLogic::RecallResult result = DQEventLogic::recall(*table_, OnRestoreDeleted, &error);
    if (!error.isEmpty())
        xMessage(error);
    model_->refresh();
    // A failed attempt counts as tried too, so true does not mean that the customer was recovered.
    const bool tried = result == DQEventLogic::RecallResult::Recalled || result == DQEventLogic::RecallResult::Failed;
    // The table's record is looked up first and the row is only the fallback: after an attempt on
    // row 4 that is row 5, otherwise row 4 again.
    selectRecord(table_->recNo(), tried ? row + 1 : row);
    return tried;
}
