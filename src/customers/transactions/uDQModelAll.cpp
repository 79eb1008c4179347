/*
 * Shows the DQMODEL table in a sorted grid and runs delete, search, sort, Excel export and Excel
 * import on it. The window owns one Dataset and lends it to the grid, the model and the sort,
 * export and import helpers. The first showEvent opens it and done() closes it. Actions on the
 * current line call syncCurrent first, which brings the table to the grid's row. Afterwards Reload
 * restores the selection by record number, since a row's position changes with the sort order.
 */
#include "customers/transactions/uDQModelAll.h"

#include "customers/transactions/DQModelLogic.h"
#include "customers/transactions/uDQModelSeek.h"
#include "customers/transactions/uDQModelimport.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "EntryModes.h"
#include "ListGrid.h"
#include "TFormDBF2Excel.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kModelAllKey = QStringLiteral("ModelAll1");
// Display order, with DQMODEL09 placed before 07 and 08. The titles in showEvent and the pairs in
// ExportExcel follow the same order, so a change here has to be made there too.
const QStringList kColumns = {"DQMODEL01", "DQMODEL02", "DQMODEL03", "DQMODEL04", "DQMODEL05",
                              "DQMODEL06", "DQMODEL09", "DQMODEL07", "DQMODEL08"};

} // namespace

// The table is still closed here. The model and the grid keep plain pointers to it, while table_
// remains the owner.
TFormDQModelAll::TFormDQModelAll(QWidget *parent) : QDialog(parent), table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName(QStringLiteral("FormDQModelAll"));
    setWindowTitle(QStringLiteral(" 전체 일련번호 출고현황 "));
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->hide();
    model_ = new dq::xbase::DatasetTableModel(table_.get(), this);
    DBGrid1->setModel(model_);
    grid_ = new dq::ListGrid(DBGrid1, kModelAllKey, model_);
    grid_->setDataset(table_.get());
    // Index 3 is DQMODEL04, so a reordering of kColumns moves the colour to another field.
    grid_->setColumnColor(kColumns[3], QColor(218, 237, 250));
    LabelPosition = new QLabel;
    LabelPosition->setObjectName(QStringLiteral("LabelPosition"));
    BitBtnDelete = entryButton(QStringLiteral("자료삭제[F4]"), "BitBtnDelete");
    BitBtnSeek = entryButton(QStringLiteral("자료검색[F5]"), "BitBtnSeek");
    BitBtnSort = entryButton(QStringLiteral("정렬순서[F6]"), "BitBtnSort");
    BitBtnExcel = entryButton(QStringLiteral("엑셀로 저장하기[F7]"), "BitBtnExcel");
    BitBtnImport = entryButton(QStringLiteral("엑셀을 붙여넣기[F8]"), "BitBtnImport");
    BitBtnClose = entryButton(QStringLiteral("작업완료[Esc]"), "BitBtnClose");
    connect(BitBtnDelete, &QPushButton::clicked, this, &TFormDQModelAll::DeleteRow);
    connect(BitBtnSeek, &QPushButton::clicked, this, &TFormDQModelAll::SeekRow);
    connect(BitBtnSort, &QPushButton::clicked, this, &TFormDQModelAll::SortRows);
    connect(BitBtnExcel, &QPushButton::clicked, this, &TFormDQModelAll::ExportExcel);
    connect(BitBtnImport, &QPushButton::clicked, this, &TFormDQModelAll::ImportExcel);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::reject);
    // Has to come after setModel(), which gives the view a new selection model; a connection made
    // earlier would be tied to the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { syncCurrent(); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtnDelete, BitBtnSeek, BitBtnSort, BitBtnExcel, BitBtnImport})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(LabelPosition);
    buttons->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(1000, 600);
}

// table_ is destroyed with the members, before QWidget deletes the child view and model. Both are
// detached first so that neither reaches a Dataset that is gone.
TFormDQModelAll::~TFormDQModelAll()
{
    DBGrid1->setModel(nullptr);
    model_->setDataset(nullptr);
}

void TFormDQModelAll::showEvent(QShowEvent *event)
{
    // Opening and layout happen on the first show only; a later show keeps the table, order and
    // selection as they are.
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        if (DataFolder.isEmpty())
            DataFolder = xDataFolder();
        // The order saved by done(). Values outside 1 to 8 fall back to 1, so a stored 9 opens in
        // order 1.
        const int order = xStrToInt(xReadString(kModelAllKey, QStringLiteral("SORT"), QStringLiteral("1")));
        // setOrder() runs only if the open succeeded. The message is the open error if there is
        // one, otherwise the table's own error text, as when setting the order fails.
        if (!OpenTableDQMODEL(DataFolder, *table_, true, false)
            || !table_->setOrder(order >= 1 && order <= 8 ? order : 1))
            xMessage(xOpenTableMessage(*table_).isEmpty() ? table_->errorText() : xOpenTableMessage(*table_));
        // Deleted rows stay in the file until it is packed; the list never shows them.
        table_->setShowDeleted(false);
        model_->setColumns(kColumns,
                           {"일련번호(부터)", "일련번호(까지)", "출고일자", DQModelLogic::title(4), DQModelLogic::title(5),
                            DQModelLogic::title(6), "맵시리얼", "판매점코드", "판 매 점"});
        // The list starts at the last record of the chosen order.
        table_->last();
        Reload(table_->recNo());
        CurrentSort();
        // The enabled state is also the permission check for the function keys: DeleteRow,
        // ExportExcel and ImportExcel return at once if their button is disabled.
        BitBtnDelete->setEnabled(xRightDelete());
        BitBtnExcel->setEnabled(xRightPrint());
        BitBtnImport->setEnabled(xRightEdit());
        grid_->loadLayout();
        xReadPosition(this, kModelAllKey, 100, 2);
    }
    QDialog::showEvent(event);
}

void TFormDQModelAll::done(int result)
{
    // The order has to be read before close(). If the table was never opened, the stored order and
    // layout stay untouched.
    if (table_->isOpen()) {
        xWriteString(kModelAllKey, QStringLiteral("SORT"), QString::number(table_->order()));
        grid_->saveLayout();
        table_->close();
    }
    xWritePosition(this, kModelAllKey, y(), x());
    QDialog::done(result);
}

// Rereads the rows, then puts table and grid on record rec. This is a record number, not a row, so
// it finds the same record after a new sort; 0 leaves the table where it is.
void TFormDQModelAll::Reload(uint32_t rec)
{
    model_->reload();
    if (rec != 0 && table_->isOpen())
        table_->go(rec);
    selectGridRecord(DBGrid1, model_, rec);
    ShowPosition();
}

void TFormDQModelAll::syncCurrent()
{
    goToGridRow(DBGrid1, model_, *table_);
    ShowPosition();
}

void TFormDQModelAll::ShowPosition()
{
    LabelPosition->setText(table_->isOpen() ? grid_->positionText() : QStringLiteral("0 / 0"));
}

void TFormDQModelAll::DeleteRow()
{
    if (!BitBtnDelete->isEnabled() || !table_->isOpen())
        return;
    // Makes sure the record named in the question, and then deleted, is the one selected in the
    // grid.
    syncCurrent();
    if (model_->rowCount() == 0 || table_->recNo() == 0 || table_->eof()) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(table_->field(QStringLiteral("DQMODEL01")) + QLatin1Char('~') + table_->field(QStringLiteral("DQMODEL02"))
                    + QLatin1Char('\r') + table_->field(QStringLiteral("DQMODEL03")) + QStringLiteral("\r\r")
                    + QStringLiteral("확실히 삭제하겠습니까 ?")))
        return;
    // The first step that fails skips the rest. If deleteRecord() fails, for example, the lock is
    // still held, and the unlock in the branch releases it.
    if (!table_->lockRecord() || !table_->deleteRecord() || !table_->unlockRecord() || !table_->commit()) {
        table_->unlockRecord();
        xMessage(table_->errorText());
    }
    table_->first();
    Reload(table_->recNo());
}

void TFormDQModelAll::SeekRow()
{
    if (!table_->isOpen())
        return;
    TFormDQModelSeek seek(this);
    seek.PresetCount = 0;
    // Record number 0 means nothing was chosen; the selection then stays where it was.
    if (seek.exec() == QDialog::Accepted && seek.ChosenRecNo != 0)
        Reload(seek.ChosenRecNo);
}

void TFormDQModelAll::SortRows()
{
    if (!table_->isOpen())
        return;
    syncCurrent();
    // Taken before the dialog changes the order on the same table, so the user returns to the same
    // record wherever it now stands.
    const uint32_t rec = table_->recNo();
    TFormDQModelSort sort(this);
    sort.Table = table_.get();
    sort.exec();
    Reload(rec);
    CurrentSort();
}

void TFormDQModelAll::CurrentSort()
{
    DBGrid1->viewport()->update();
}

QColor TFormDQModelAll::columnColor(int column) const
{
    return grid_->columnBackground(column);
}

void TFormDQModelAll::ExportExcel()
{
    if (!BitBtnExcel->isEnabled() || !table_->isOpen())
        return;
    syncCurrent();
    const uint32_t rec = table_->recNo();
    // The window keeps only the address of source, so source must live until exec() returns.
    dq::DatasetExcelTable source(table_.get());
    TFormDBF2Excel window(this);
    window.Source = QStringLiteral("DBF");
    window.Name = QStringLiteral("DQModelAll");
    window.Table = &source;
    const char *pairs[][2] = {{"DQMODEL01", "일련번호(부터)"}, {"DQMODEL02", "일련번호(까지)"}, {"DQMODEL03", "출고일자"},
                              {"DQMODEL04", "모델명"},         {"DQMODEL05", "제품사양"},       {"DQMODEL06", "수입원"},
                              {"DQMODEL09", "맵시리얼"},       {"DQMODEL07", "판매처코드"},     {"DQMODEL08", "판매처명"}};
    // Columns is a flat list with the field name at 2i and its title at 2i + 1: for i = 6,
    // DQMODEL09 goes to 12 and its title to 13. The nine pairs fill 0 to 17.
    for (size_t i = 0; i < std::size(pairs); ++i) {
        window.Columns[2 * i] = QString::fromLatin1(pairs[i][0]);
        window.Columns[2 * i + 1] = QString::fromUtf8(pairs[i][1]);
    }
    window.exec();
    Reload(rec);
}

void TFormDQModelAll::ImportExcel()
{
    if (!BitBtnImport->isEnabled() || !table_->isOpen())
        return;
    // Mode "init" empties the table through an exclusive open: the dealer window lets go of it.
    if (ParentTable && ParentTable->isOpen())
        ParentTable->close();
    TDQModelimport import;
    import.Table = table_.get();
    import.Run(this);
    // Comes after the run, because a parent table reopened earlier would stand in the way of the
    // exclusive open.
    if (ParentTable && ReopenParent)
        ReopenParent();
    // The import works on this same table, so its state is checked again before the list is
    // reloaded at the last record.
    if (table_->isOpen()) {
        table_->last();
        Reload(table_->recNo());
    }
}

// Handled keys return here; the rest go to QDialog, where Esc rejects the window and so passes
// through done().
void TFormDQModelAll::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F4: DeleteRow(); return;
    case Qt::Key_F5: SeekRow(); return;
    case Qt::Key_F6: SortRows(); return;
    case Qt::Key_F7: ExportExcel(); return;
    case Qt::Key_F8: ImportExcel(); return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}
