/*
 * Edits one column of the pick list table, whose rows are shared with the other lists.
 * DQComColumnGrid ties a table, its model and its view together for this window and for the
 * picker. The window is either viewing or editing: while viewing, the table's record follows the
 * grid row, and while editing it stays where the edit began. New and changed values are written
 * only by SaveValue, whereas deleting and inserting a blank shift the cells through DQComLogic at
 * once. After each of these the window goes back to a record by its number.
 */
#include "customers/siderecords/uDQComTable.h"

#include "customers/siderecords/DQComLogic.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "EntryModes.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Only the table is owned here. The model belongs to owner, and the view goes to the dialog whose
// layout takes it in.
DQComColumnGrid::DQComColumnGrid(QObject *owner, const QString &windowKey)
    : table(std::make_unique<dq::xbase::Dataset>())
{
    view = new QTableView;
    view->setObjectName("DBGrid1");
    view->horizontalHeader()->setStretchLastSection(true);
    model = new dq::xbase::DatasetTableModel(table.get(), owner);
    view->setModel(model);
    grid = new dq::ListGrid(view, windowKey, model);
}

// As a member of the dialog this goes before the dialog's child widgets do, so view and model
// outlive the table for a moment and must let go of it first.
DQComColumnGrid::~DQComColumnGrid()
{
    view->setModel(nullptr);
    model->setDataset(nullptr);
}

void DQComColumnGrid::open(const QString &field, const QString &title)
{
    table->setTableName(QStringLiteral("DQCOMT.DBF"));
    // After a failed open the user is told and the window still comes up with its column; the
    // other methods check isOpen.
    if (!OpenTableNamedShared(xDataFolder(), *table, true, false))
        xMessage(xOpenTableMessage(*table));
    model->setColumns({field}, {title});
    model->reload();
    grid->loadLayout();
}

void DQComColumnGrid::close()
{
    // A table that never opened saves no layout, and a second close does nothing.
    if (table->isOpen()) {
        grid->saveLayout();
        table->close();
    }
}

TFormDQComTable::TFormDQComTable(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Dialog))
    , col_(this, QStringLiteral("DQComTable"))
{
    setObjectName("FormDQComTable");
    setWindowTitle(QStringLiteral(" 테이블관리"));
    DBGrid1 = col_.view;
    LabelPosition = new QLabel;
    LabelPosition->setObjectName("LabelPosition");
    xEditValue = new TxEdit;
    xEditValue->setObjectName("xEditValue");
    xEditValue->setMaxLength(20);
    GroupBoxEdit = new QGroupBox(QStringLiteral("자료조회"));
    auto *g = new QHBoxLayout(GroupBoxEdit);
    g->addWidget(new QLabel(QStringLiteral("내 용")));
    g->addWidget(xEditValue);
    BitBtnNew = entryButton(QStringLiteral("신규입력[F2]"), "BitBtnNew");
    BitBtnEdit = entryButton(QStringLiteral("자료수정[F3]"), "BitBtnEdit");
    BitBtnDelete = entryButton(QStringLiteral("자료삭제[F4]"), "BitBtnDelete");
    BitBtnBlank = entryButton(QStringLiteral("빈칸추가[F5] "), "BitBtnBlank");
    BitBtnClose = entryButton(QStringLiteral("작업완료[Esc]"), "BitBtnClose");
    BitBtnSave = entryButton(QStringLiteral("저장[F12]"), "BitBtnSave");
    BitBtnCancel = entryButton(QStringLiteral("취소[Esc]"), "BitBtnCancel");
    auto *top = new QHBoxLayout;
    for (QPushButton *b : {BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnBlank, BitBtnClose})
        top->addWidget(b);
    auto *edit = new QHBoxLayout;
    edit->addWidget(GroupBoxEdit, 1);
    edit->addWidget(BitBtnSave);
    edit->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(LabelPosition);
    layout->addLayout(edit);
    resize(560, 460);
    connect(BitBtnNew, &QPushButton::clicked, this, &TFormDQComTable::NewValue);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TFormDQComTable::EditValue);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TFormDQComTable::DeleteValue);
    connect(BitBtnBlank, &QPushButton::clicked, this, &TFormDQComTable::InsertBlank);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormDQComTable::SaveValue);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TFormDQComTable::CancelEdit);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormDQComTable::EditValue);
    // The connection needs the selection model that came with setModel in col_; setting another
    // model later would leave it on the old one. While editing, a row change must not move the
    // record SaveValue is going to write.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!editing())
            syncCurrent();
    });
}

// There is no separate flag: the Save button's state, set through EditMode, is the mode.
bool TFormDQComTable::editing() const { return BitBtnSave->isEnabled(); }

void TFormDQComTable::showEvent(QShowEvent *event)
{
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        col_.open(FieldName, Title);
        GoRow(1);
        ViewMode();
        xReadPosition(this, QStringLiteral("DQComTable"), 280, 320);
    }
    QDialog::showEvent(event);
}

void TFormDQComTable::done(int result)
{
    // Closing the window during an edit only ends the edit; closing it again leaves the window.
    if (editing() && result == QDialog::Rejected) {
        CancelEdit();
        return;
    }
    col_.close();
    xWritePosition(this, QStringLiteral("DQComTable"), y(), x());
    QDialog::done(result);
}

// Selecting a row moves the table too, through currentRowChanged, but not when that row is current
// already or an edit is on, so the table is also sent there directly. A record the grid does not
// list leaves the selection alone.
void TFormDQComTable::GoRow(uint32_t recNo)
{
    const int row = col_.model->rowOfRecNo(recNo);
    if (row >= 0)
        DBGrid1->selectRow(row);
    if (col_.table->isOpen() && recNo != 0)
        col_.table->go(recNo);
    ShowValue();
}

void TFormDQComTable::syncCurrent()
{
    goToGridRow(DBGrid1, col_.model, *col_.table);
    ShowValue();
}

// With a closed table, no records or no current record the box is emptied, so the text of an
// earlier row does not linger.
void TFormDQComTable::ShowValue()
{
    const bool any = col_.table->isOpen() && col_.table->recordCount() > 0 && col_.table->recNo() != 0;
    LabelPosition->setText(col_.table->isOpen() ? col_.grid->positionText() : QStringLiteral("0 / 0"));
    xEditValue->SetText(any ? col_.table->field(FieldName).trimmed() : QString());
}

// The edit mode ends before the refresh, so that row changes are followed by the table again.
void TFormDQComTable::ViewMode()
{
    EditMode(EntryMode::View);
    col_.model->refresh();
    DBGrid1->setFocus();
}

void TFormDQComTable::EditMode(EntryMode mode)
{
    const bool view = mode == EntryMode::View;
    applyEntryMode({DBGrid1, GroupBoxEdit, BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnSave, BitBtnCancel, BitBtnClose},
                   mode);
    // This button is not among those applyEntryMode handles, so its state is set here from the
    // mode and the edit right.
    BitBtnBlank->setEnabled(view && xRightEdit());
    GroupBoxEdit->setEnabled(!view);
    if (!view) {
        xEditValue->setFocus();
        xEditValue->selectAll();
    }
}

// Nothing is appended yet; the row comes into being in SaveValue, so a cancelled entry leaves no
// trace in the table.
void TFormDQComTable::NewValue()
{
    // The function keys arrive here even when the button is disabled, so its state is asked.
    if (editing() || !BitBtnNew->isEnabled())
        return;
    xEditValue->SetText(QString());
    EditMode(EntryMode::New);
}

// Puts the table on the grid's row, reads that row again and keeps it in asRead_, which SaveValue
// hands on for the comparison. If the row is no longer live, the user is told and no edit begins.
void TFormDQComTable::EditValue()
{
    if (editing() || !BitBtnEdit->isEnabled())
        return;
    syncCurrent();
    if (col_.table->recordCount() == 0)
        return;
    // The edit starts from the cell as stored now: another PC may have changed it.
    if (QString text; dq::rereadForEdit(*col_.table, {}, {}, &text, &asRead_) != dq::RowState::Live) {
        xMessage(text);
        ViewMode();
        syncCurrent();
        return;
    }
    ShowValue();
    EditMode(EntryMode::Edit);
}

void TFormDQComTable::SaveValue()
{
    if (!editing())
        return;
    // The box's title is what tells a new value from a change. The wording must stay the same as
    // the one set for New, or a new value would be written over the current row.
    const bool isNew = GroupBoxEdit->title() == QLatin1String("신규입력");
    // The row's other cells belong to other lists: only this list's cell, as the edit read it,
    // is what another PC must not have changed meanwhile.
    QStringList otherLists = col_.table->fields();
    otherLists.removeAll(FieldName);
    if (QString why; !isNew && !dq::beginRowChange(*col_.table, {}, {}, &why, asRead_, otherLists)) {
        xMessage(why);
        // The number is taken before ViewMode, because from then on the table follows the grid
        // again.
        const uint32_t rec = col_.table->recNo();
        ViewMode();
        GoRow(rec); // the cell as stored
        return;
    }
    // A new value that reached the file while the wait for the disk failed is taken back: the
    // next try stores it once.
    const bool begun = !isNew || col_.table->appendBlank();
    // The cell is set only if the row is ready. A failed append skips setField and passes false
    // on.
    if (QString why; !dq::storeOrTakeBack(*col_.table, begun && col_.table->setField(FieldName, xEditValue->GetText()), &why))
        xMessage(why);
    // Runs after a failure too: the window returns to viewing and the box shows what the record
    // holds. For a new value this is the appended row.
    const uint32_t rec = col_.table->recNo();
    ViewMode();
    GoRow(rec);
}

// No write has to be undone; the box is simply filled again from the record of the grid's row.
void TFormDQComTable::CancelEdit()
{
    ViewMode();
    syncCurrent();
}

// Removes one cell of this list, not the row, since the row also carries cells of other lists.
// With A, B and C in records 1 to 3, deleting record 2 moves C up into it.
void TFormDQComTable::DeleteValue()
{
    if (editing() || !BitBtnDelete->isEnabled())
        return;
    syncCurrent();
    if (!col_.table->isOpen() || col_.table->recordCount() == 0 || col_.table->recNo() == 0) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(col_.table->field(FieldName) + QStringLiteral("\r\r") + QStringLiteral("확실히 삭제하겠습니까 ?")))
        return;
    const uint32_t rec = col_.table->recNo();
    QString error;
    if (!DQComLogic::deleteShift(*col_.table, FieldName, rec, &error))
        xMessage(error);
    ViewMode();
    // Several rows have changed with the shift, so the whole list is read again.
    col_.model->reload();
    // The same record number now shows the value that moved up, so the cursor keeps its place.
    GoRow(rec);
}

// Opens an empty cell under the current one. With A, B and C and the cursor on B, record 3 becomes
// empty and C moves to record 4.
void TFormDQComTable::InsertBlank()
{
    if (editing() || !BitBtnBlank->isEnabled())
        return;
    syncCurrent();
    uint32_t empty = 0;
    QString error;
    if (!DQComLogic::insertBlank(*col_.table, FieldName, col_.table->recNo(), &empty, &error)) {
        xMessage(error);
        return;
    }
    col_.model->reload();
    GoRow(empty);
    // Edit and not New, because New would append another row instead of filling the cell just
    // opened.
    EditMode(EntryMode::Edit);
}

void TFormDQComTable::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    // While editing only F12 and Escape act here, so no second entry or deletion can start by key.
    // While viewing, Escape falls through to QDialog and closes the window.
    if (editing()) {
        if (k == Qt::Key_F12) {
            SaveValue();
            return;
        }
        if (k == Qt::Key_Escape) {
            CancelEdit();
            return;
        }
    } else {
        switch (k) {
        case Qt::Key_F2: NewValue(); return;
        case Qt::Key_F3: EditValue(); return;
        case Qt::Key_F4: DeleteValue(); return;
        case Qt::Key_F5: InsertBlank(); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(event);
}
