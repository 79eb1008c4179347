/*
 * Lets the user pick one value from a list kept in a DBF table, edit that list, and replace it
 * from a workbook. TxTable::Execute owns the rows and runs the picker over them; the picker can
 * open the editor, and the editor the import window. The editor and the import window work through
 * Datasets of their own on the same file, so the window that opened one loads its rows again
 * afterwards. Once rows have changed, the grid model is refreshed before a current row is set. The
 * windows keep that row in current_, because a model reset clears the grid's own.
 */
#include "TxTable.h"

#include "Dataset.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "EntryCommit.h"
#include "xEdit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Holds the installed exporter in a function-local static, so it is constructed on first use and
// may be set during the start-up of another translation unit. It is empty until
// xSetTxTableExcelExport fills it, and ExportList tests for that.
TxTableExcelExport &excelExport()
{
    static TxTableExcelExport exporter;
    return exporter;
}

// Same pattern for the workbook reader; while it is empty, loadWorkbook reports the file as
// unreadable.
TxTableWorkbookLoader &workbookLoader()
{
    static TxTableWorkbookLoader loader;
    return loader;
}

const QString kTableName = QStringLiteral("DQWITH.DBF");

// Changes a copy of the horizontal header's palette and gives it to both headers, so the vertical
// one takes over the other colours of the horizontal one as well.
void paintFixedRows(QTableView *grid)
{
    QPalette p = grid->horizontalHeader()->palette();
    p.setColor(QPalette::Button, xFormColor());
    p.setColor(QPalette::Window, xFormColor());
    grid->horizontalHeader()->setPalette(p);
    grid->verticalHeader()->setPalette(p);
}

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then click one
// of them. Turning that off leaves Enter to the windows' own handling: the event filter and
// returnPressed in the picker, keyPressEvent in the editor.
QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// F-keys press their button only while it is enabled.
void bindKey(QWidget *window, Qt::Key key, QPushButton *target)
{
    auto *shortcut = new QShortcut(QKeySequence(key), window);
    // target is the context object, so the connection ends with the button and the lambda cannot
    // run on a deleted one.
    QObject::connect(shortcut, &QShortcut::activated, target, [target] {
        if (target->isEnabled())
            target->click();
    });
}

} // namespace

// The grid of the picker and the editor: SEQ (yellow), the entry, the kind ("DQB021").
class dq::TxTableGridModel : public QAbstractTableModel {
public:
    // rows is borrowed and may be null, as in the editor before its table is open; the model then
    // has no rows and no header texts.
    TxTableGridModel(dq::TxTableLogic *rows, QObject *parent)
        : QAbstractTableModel(parent)
        , rows_(rows)
    {
    }

    // Swaps the borrowed pointer inside a model reset, so that views drop what they took from the
    // old rows. The editor passes null before it destroys its rows.
    void setRows(dq::TxTableLogic *rows)
    {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    // Announces that the rows behind the pointer have changed. The reset clears the grid's current
    // index without a currentRowChanged signal, so a window's current_ keeps its value and can be
    // used to put the grid back.
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !rows_ ? 0 : rows_->rowCount();
    }
    // Three columns even with null rows, so setUpGrid can size and hide columns before a table is
    // open.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!rows_ || !index.isValid())
            return {};
        if (role == Qt::DisplayRole) {
            if (index.column() == 0)
                return dq::TxTableLogic::seqText(index.row());
            // SEQ takes the first place, so grid column 1 is entry column 0 and grid column 2 is
            // entry column 1.
            return rows_->entry(index.row(), index.column() - 1);
        }
        if (role == Qt::BackgroundRole && index.column() == 0)
            return QColor(Qt::yellow);
        if (role == Qt::UserRole)
            return rows_->recNo(index.row());
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || !rows_)
            return {};
        if (role == Qt::DisplayRole) {
            switch (section) {
            case 0:
                return QStringLiteral("SEQ");
            case 1:
                return rows_->list().caption.trimmed();
            default:
                return QStringLiteral("구분");
            }
        }
        // Field names for the saved layout. They exist while rows_ is set, so a layout has to be
        // loaded after the rows arrive and saved before they go.
        if (role == kGridFieldRole) {
            switch (section) {
            case 0:
                return QStringLiteral("SEQ");
            case 1:
                return rows_->list().column1;
            default:
                return rows_->list().column2;
            }
        }
        return {};
    }

private:
    dq::TxTableLogic *rows_;
};

namespace {

// The list grid's habits over the picker's and the editor's rows; key: the window key.
dq::ListGrid *setUpGrid(QTableView *grid, dq::TxTableGridModel *model, bool twoColumns, const QString &key)
{
    // The model comes first: width and hiding apply to columns that exist, and setModel also
    // creates the selection model that the windows connect to afterwards.
    grid->setModel(model);
    auto *list = new dq::ListGrid(grid, key, model);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 48);
    grid->setColumnHidden(2, !twoColumns);
    return list;
}

// Clamps row into the list and makes it current, which triggers the window's currentRowChanged
// handler if the row differs. With 3 rows, row 5 lands on 2 and row -1 on 0; an empty list is left
// alone. Column 1 is used because column 2 may be hidden.
void selectGridRow(QTableView *grid, int row)
{
    const int count = grid->model()->rowCount();
    if (count == 0)
        return;
    const QModelIndex index = grid->model()->index(qBound(0, row, count - 1), 1);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}

// Tells the user itself when the open fails, so callers just return.
bool openListTable(dq::xbase::Dataset &table)
{
    table.setTableName(kTableName);
    if (OpenTableNamed(xDataFolder(), table, true, false))
        return true;
    xMessage(xOpenTableMessage(table));
    return false;
}

} // namespace

// Hands back the previous exporter, so a caller can restore it later.
TxTableExcelExport xSetTxTableExcelExport(TxTableExcelExport exporter)
{
    return std::exchange(excelExport(), std::move(exporter));
}

TxTableWorkbookLoader xSetTxTableWorkbookLoader(TxTableWorkbookLoader loader)
{
    return std::exchange(workbookLoader(), std::move(loader));
}

// ==== TxTable ======================================================================================

namespace {

// Shows what a failed list call has to tell; gives ok back.
bool txTableTold(bool ok, const dq::TxTableLogic &rows)
{
    // A failure without a text passes silently, so callers still have to act on the returned flag.
    if (!ok && !rows.errorText().isEmpty())
        xMessage(rows.errorText());
    return ok;
}

} // namespace

// Both values are cleared before anything can fail, so a cancel or a failed open leaves no earlier
// choice behind. table is declared before rows, which points to it, and the picker is destroyed
// with its block before the table is closed.
bool TxTable::Execute(const QString &FieldName, QWidget *parent)
{
    Value.clear();
    Value2.clear();
    dq::xbase::Dataset table;
    if (!openListTable(table))
        return false;
    dq::TxTableLogic rows(&table, dq::TxTableList::forField(FieldName));
    bool chosen = false;
    if (txTableTold(rows.load(), rows)) {
        TFormDQTable picker(&rows, parent);
        if (picker.exec() == QDialog::Accepted)
            chosen = rows.choose(picker.chosenRow(), Value, Value2);
    }
    table.close();
    return chosen;
}

// ==== TFormDQTable =================================================================================

TFormDQTable::TFormDQTable(dq::TxTableLogic *rows, QWidget *parent)
    : QDialog(parent)
    , rows_(rows)
{
    setWindowTitle(rows_->list().caption);
    auto *layout = new QVBoxLayout(this);

    auto *seekRow = new QHBoxLayout;
    EditSeek = new QLineEdit(this);
    BtnSeek = button(QStringLiteral("자료찾기[F8]"), this);
    BtnNext = button(QStringLiteral("▷"), this);
    CheckNoSeek = new QCheckBox(QStringLiteral("중간문자검색을 하지 않습니다"), this);
    seekRow->addWidget(EditSeek, 1);
    seekRow->addWidget(BtnSeek);
    seekRow->addWidget(BtnNext);
    seekRow->addWidget(CheckNoSeek);
    layout->addLayout(seekRow);

    Grid = new QTableView(this);
    model_ = new dq::TxTableGridModel(rows_, this);
    list_ = setUpGrid(Grid, model_, rows_->list().twoColumns(), QStringLiteral("DQTable"));
    layout->addWidget(Grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("[자료관리]를 사용하여 테이블의 내용을 변경할 수 있습니다"), this));

    auto *buttons = new QHBoxLayout;
    BtnData = button(QStringLiteral("자료관리[F5]"), this);
    BtnSelect = button(QStringLiteral("자료선택[Ent]"), this);
    BtnCancel = button(QStringLiteral("선택취소[Esc]"), this);
    buttons->addWidget(BtnData);
    buttons->addStretch();
    buttons->addWidget(BtnSelect);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    connect(BtnSelect, &QPushButton::clicked, this, &TFormDQTable::Choose);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnSeek, &QPushButton::clicked, this, &TFormDQTable::FocusSeek);
    connect(BtnNext, &QPushButton::clicked, this, &TFormDQTable::SearchNext);
    connect(BtnData, &QPushButton::clicked, this, &TFormDQTable::ManageData);
    connect(EditSeek, &QLineEdit::returnPressed, this, &TFormDQTable::SearchFirst);
    connect(Grid, &QTableView::doubleClicked, this, &TFormDQTable::Choose);
    // Connected after setUpGrid, because setModel there gave the grid a new selection model. An
    // invalid index leaves current_ as it was.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) {
                if (now.isValid())
                    current_ = now.row();
            });
    bindKey(this, Qt::Key_F8, BtnSeek);
    bindKey(this, Qt::Key_F5, BtnData);
    Grid->installEventFilter(this);
    EditSeek->installEventFilter(this);
    CheckNoSeek->installEventFilter(this);
    resize(420, 480);
}

TFormDQTable::~TFormDQTable() = default;

void TFormDQTable::setCurrentRow(int row)
{
    const int count = rows_->rowCount();
    // The grid moves first, since its currentRowChanged handler writes the clamped row into
    // current_; the assignment below must have the last word. With 3 rows, row 3 shows row 2 in
    // the grid but leaves current_ at 3.
    selectGridRow(Grid, row);
    // Past the last row the grid keeps showing the last one.
    current_ = qBound(0, row, count);
}

void TFormDQTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can get further show events, for instance after being hidden; the position, layout
    // and row are set on the first one only.
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    paintFixedRows(Grid);
    CheckNoSeek->setChecked(xReadString(QStringLiteral("DQTable"), QStringLiteral("NOSEEK"), QStringLiteral("N"))
                            == QLatin1String("Y"));
    xReadPosition(this, QStringLiteral("DQTable"));
    list_->loadLayout();
    setCurrentRow(0);
    xSetStartBlanks(EditSeek);
    EditSeek->selectAll();
    EditSeek->setFocus();
}

// Accept, reject and the close box all end here, so the position, layout and search option are
// stored on a cancel too. shown_ keeps a window that was not shown from storing its defaults.
void TFormDQTable::done(int result)
{
    if (shown_) {
        xWritePosition(this, QStringLiteral("DQTable"), y(), x());
        list_->saveLayout();
        xWriteString(QStringLiteral("DQTable"), QStringLiteral("NOSEEK"),
                     CheckNoSeek->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    QDialog::done(result);
}

// Enter on the grid chooses and is consumed. Up and Down in the search box or the check box move
// the grid's row and hand it the focus, so the arrows go on working there.
bool TFormDQTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == Grid && enter) {
            Choose();
            return true;
        }
        if (watched != Grid && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // After a search past the end current_ equals the row count, so the step starts from
            // the row the grid shows. With 5 rows and current_ at 5, Up goes from 4 to 3; without
            // the minimum it would stay on 4.
            const int shown = qMin(current_, rows_->rowCount() - 1);
            setCurrentRow(shown + (key->key() == Qt::Key_Up ? -1 : 1));
            Grid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With an empty list the window stays open. After a search past the end the minimum gives the last
// row, which is the one the grid shows.
void TFormDQTable::Choose()
{
    const int count = rows_->rowCount();
    if (count == 0)
        return;
    chosen_ = qMin(current_, count - 1);
    accept();
}

// Makes the found row current, or the position past the last row on a miss, and moves the focus to
// the grid, where Enter chooses.
void TFormDQTable::search(int from)
{
    setCurrentRow(rows_->search(EditSeek->text(), from, CheckNoSeek->isChecked()));
    Grid->setFocus();
}

void TFormDQTable::SearchFirst()
{
    // Enter in an empty box chooses the current row.
    if (EditSeek->text().trimmed().isEmpty()) {
        Choose();
        return;
    }
    search(0);
}

// Starts one row further so that the current hit is not found again. After a miss in 5 rows
// current_ is 5 and the start handed on is 6.
void TFormDQTable::SearchNext() { search(current_ + 1); }

void TFormDQTable::FocusSeek()
{
    EditSeek->setFocus();
    EditSeek->selectAll();
}

void TFormDQTable::ManageData()
{
    {
        // The editor saves entry by entry through its own Dataset, so its dialog result says
        // nothing about changes and the rows are loaded again in any case. The block destroys the
        // editor before that.
        TFormDQTableData editor(rows_->list(), this);
        editor.exec();
    }
    reload();
}

void TFormDQTable::reload()
{
    const int row = current_;
    txTableTold(rows_->load(), *rows_);
    model_->refresh();
    // Keeps the row, or takes the last one if the list shrank: row 8 of 10 becomes 3 when 4 rows
    // are left. The inner maximum turns the -1 of an empty list into 0.
    setCurrentRow(qMin(row, qMax(0, rows_->rowCount() - 1)));
}

// ==== TFormDQTableData =============================================================================

TFormDQTableData::TFormDQTableData(const dq::TxTableList &list, QWidget *parent)
    : QDialog(parent)
    , list_(list)
{
    setWindowTitle(QStringLiteral(" 테이블 등록"));
    auto *layout = new QVBoxLayout(this);
    Grid = new QTableView(this);
    // No rows yet; openTable supplies them.
    model_ = new dq::TxTableGridModel(nullptr, this);
    grid_ = setUpGrid(Grid, model_, list_.twoColumns(), QStringLiteral("TableData"));
    layout->addWidget(Grid, 1);

    GroupEntry = new QGroupBox(QStringLiteral("자료조회"), this);
    auto *entry = new QHBoxLayout(GroupEntry);
    EditValue = new QLineEdit(GroupEntry);
    EditValue2 = new QLineEdit(GroupEntry);
    entry->addWidget(EditValue, 3);
    entry->addWidget(EditValue2, 1);
    // A one-column list hides the second box, but SaveEntry still passes its text to the logic.
    EditValue2->setVisible(list_.twoColumns());
    layout->addWidget(GroupEntry);

    auto *edit = new QHBoxLayout;
    BtnAdd = button(QStringLiteral("빈칸추가[F2]"), this);
    BtnChange = button(QStringLiteral("내용변경[F3]"), this);
    BtnDelete = button(QStringLiteral("자료삭제[F4]"), this);
    BtnSave = button(QStringLiteral("자료저장[F12]"), this);
    BtnCancel = button(QStringLiteral("저장취소[Esc]"), this);
    for (QPushButton *b : {BtnAdd, BtnChange, BtnDelete, BtnSave, BtnCancel})
        edit->addWidget(b);
    layout->addLayout(edit);
    auto *excel = new QHBoxLayout;
    BtnExport = button(QStringLiteral("엑셀저장하기"), this);
    BtnImport = button(QStringLiteral("엑셀붙여넣기"), this);
    excel->addStretch();
    excel->addWidget(BtnExport);
    excel->addWidget(BtnImport);
    layout->addLayout(excel);

    connect(BtnAdd, &QPushButton::clicked, this, &TFormDQTableData::AddBlank);
    connect(BtnChange, &QPushButton::clicked, this, &TFormDQTableData::ChangeEntry);
    connect(BtnDelete, &QPushButton::clicked, this, &TFormDQTableData::DeleteEntry);
    connect(BtnSave, &QPushButton::clicked, this, &TFormDQTableData::SaveEntry);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormDQTableData::CancelEntry);
    connect(BtnExport, &QPushButton::clicked, this, &TFormDQTableData::ExportList);
    connect(BtnImport, &QPushButton::clicked, this, &TFormDQTableData::ImportList);
    connect(EditValue, &QLineEdit::returnPressed, this, &TFormDQTableData::SaveEntry);
    connect(EditValue2, &QLineEdit::returnPressed, this, &TFormDQTableData::SaveEntry);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) {
                if (!now.isValid())
                    return;
                current_ = now.row();
                // While viewing, the boxes follow the grid; during an edit that would overwrite
                // what is being typed.
                if (logic_ && !logic_->editing())
                    showEntries();
            });
    bindKey(this, Qt::Key_F2, BtnAdd);
    bindKey(this, Qt::Key_F3, BtnChange);
    bindKey(this, Qt::Key_F4, BtnDelete);
    bindKey(this, Qt::Key_F12, BtnSave);
    resize(460, 520);
}

TFormDQTableData::~TFormDQTableData() = default;

// Builds the chain table_, rows_, logic_, in which each object is given a pointer to the one
// before; done() takes it down in reverse. If the table is already open the call returns at once,
// so it may be made before the window is shown.
bool TFormDQTableData::openTable()
{
    if (table_ && table_->isOpen())
        return true;
    table_ = std::make_unique<dq::xbase::Dataset>();
    if (!openListTable(*table_))
        return false;
    rows_ = std::make_unique<dq::TxTableLogic>(table_.get(), list_);
    logic_ = std::make_unique<dq::TxTableDataLogic>(rows_.get());
    // A failed load is told to the user but does not count as a failed open.
    txTableTold(rows_->load(), *rows_);
    // The model needs the rows before setCurrentRow, which asks it for the row count.
    model_->setRows(rows_.get());
    setCurrentRow(0);
    return true;
}

// Stops at the last row, unlike the picker, because current_ names the entry that changing, saving
// and deleting act on; an empty list gives 0. showEntries is called directly because the grid
// sends no signal when its row stays the same.
void TFormDQTableData::setCurrentRow(int row)
{
    current_ = rows_ ? qBound(0, row, qMax(0, rows_->rowCount() - 1)) : 0;
    selectGridRow(Grid, current_);
    if (logic_ && !logic_->editing())
        showEntries();
}

void TFormDQTableData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    paintFixedRows(Grid);
    xReadPosition(this, QStringLiteral("TableData"));
    // The layout goes by the columns' field names, which the grid has once the table is open.
    const bool open = openTable();
    if (open)
        grid_->loadLayout();
    // Runs after openTable because the controls depend on logic_, which is still null if the open
    // failed.
    applyMode();
    if (!open)
        setEnabled(false);
}

void TFormDQTableData::done(int result)
{
    if (shown_) {
        xWritePosition(this, QStringLiteral("TableData"), y(), x());
        if (rows_) // a table that never opened gave the grid no columns to keep
            grid_->saveLayout();
    }
    // The layout is saved above while the columns still have their field names. Then the model
    // lets go of the rows before they are destroyed, logic_ goes before rows_, and rows_ before
    // the table is closed, since each points to the next.
    model_->setRows(nullptr);
    logic_.reset();
    rows_.reset();
    if (table_)
        table_->close();
    QDialog::done(result);
}

// Escape ends an edit and keeps the window open; while viewing it goes on to QDialog, which closes
// the window. Enter saves during an edit, does nothing otherwise, and is not passed on to QDialog.
void TFormDQTableData::keyPressEvent(QKeyEvent *event)
{
    const bool editing = logic_ && logic_->editing();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (editing) {
            CancelEntry();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editing)
            SaveEntry();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Sets the controls for one of three states: no logic_ (nothing usable), viewing or editing. Call
// it after a step that may start or end an edit. The F-keys follow along, because bindKey checks
// whether the button is enabled.
void TFormDQTableData::applyMode()
{
    const bool editing = logic_ && logic_->editing();
    const bool usable = logic_ != nullptr;
    GroupEntry->setTitle(logic_ ? logic_->modeCaption() : QStringLiteral("자료조회"));
    // Locked during an edit, so the user cannot move current_ off the row being edited.
    Grid->setEnabled(usable && !editing);
    for (QPushButton *b : {BtnAdd, BtnChange, BtnDelete, BtnExport, BtnImport})
        b->setEnabled(usable && !editing);
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    for (QLineEdit *e : {EditValue, EditValue2}) {
        e->setEnabled(editing);
        e->setReadOnly(!editing);
        // Viewing: a grey box whose entry stays readable (black, not the greyed-out text of a
        // disabled box on its grey).
        QPalette p = e->palette();
        // All three groups are set because a disabled box paints from the Disabled group.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(g, QPalette::Base, editing ? QColor(Qt::white) : QColor(Qt::lightGray));
            p.setColor(g, QPalette::Text, QColor(Qt::black));
        }
        e->setPalette(p);
    }
    if (editing)
        EditValue->setFocus();
    else
        Grid->setFocus();
}

void TFormDQTableData::showEntries()
{
    if (!rows_)
        return;
    EditValue->setText(rows_->entry(current_, 0).trimmed());
    EditValue2->setText(rows_->entry(current_, 1).trimmed());
}

void TFormDQTableData::reload()
{
    if (!rows_)
        return;
    const int row = current_;
    txTableTold(rows_->load(), *rows_);
    model_->refresh();
    // Clamps the kept row if the list is shorter now.
    setCurrentRow(row);
}

void TFormDQTableData::AddBlank()
{
    if (!logic_ || logic_->editing())
        return;
    // current_ is 0 in an empty list too, so -1 tells the logic that there is no current row. A
    // negative result means that no blank was added.
    const int blank = logic_->addBlank(rows_->rowCount() == 0 ? -1 : current_);
    txTableTold(blank >= 0, *rows_);
    model_->refresh();
    if (blank >= 0)
        setCurrentRow(blank);
    else
        setCurrentRow(current_);
    // setCurrentRow leaves the boxes alone during an edit, so they are filled here.
    showEntries();
    applyMode();
}

void TFormDQTableData::ChangeEntry()
{
    // When beginChange returns false the window stays as it is, in viewing mode.
    if (!logic_ || logic_->editing() || !logic_->beginChange(current_))
        return;
    model_->refresh(); // the row as stored now
    showEntries();
    applyMode();
}

void TFormDQTableData::SaveEntry()
{
    if (!logic_ || !logic_->editing())
        return;
    // A false here drops the save and leaves the edit open.
    if (!commitFocusedEntry(this))
        return;
    // Gives the row to go to, or a negative number on failure. If the edit is still open after a
    // failure, the boxes keep the typed text for another try.
    const int next = logic_->save(current_, EditValue->text(), EditValue2->text());
    if (!txTableTold(next >= 0, *rows_)) {
        if (!logic_->editing()) {
            // Saved on another PC meanwhile: nothing was written; the entries as stored.
            model_->refresh();
            showEntries();
            applyMode();
        }
        return;
    }
    model_->refresh();
    setCurrentRow(next);
    applyMode();
}

void TFormDQTableData::CancelEntry()
{
    if (!logic_)
        return;
    // Typed text reaches the logic in SaveEntry, not before, so filling the boxes from the rows
    // again is enough to discard it.
    logic_->cancel();
    showEntries();
    applyMode();
}

void TFormDQTableData::DeleteEntry()
{
    if (!logic_ || logic_->editing())
        return;
    // An empty text means that the entry may be removed; a refusal is shown instead of the
    // question.
    const QString refusal = logic_->removeRefusal(current_);
    if (!refusal.isEmpty()) {
        xMessage(refusal);
    } else if (xMessageYN(dq::TxTableDataLogic::kRemoveQuestion)) {
        if (txTableTold(logic_->remove(current_), *rows_)) {
            model_->refresh();
            // The clamp matters when the last row goes: with row 4 of 5 removed, current_ becomes
            // 3.
            setCurrentRow(current_);
        }
    }
    applyMode();
}

void TFormDQTableData::ExportList()
{
    if (!table_ || !table_->isOpen())
        return;
    const TxTableExcelExport exporter = excelExport();
    if (!exporter) {
        xMessage(QStringLiteral("엑셀로 저장할 수 없습니다."));
        return;
    }
    exporter(this, *table_, list_.columns());
}

void TFormDQTableData::ImportList()
{
    if (!logic_ || logic_->editing())
        return;
    QString path;
    if (AskImportFile) {
        path = AskImportFile();
    } else {
        // Starts at C:/ where that folder exists, otherwise in the home folder.
        const QString start = QDir(QStringLiteral("C:/")).exists() ? QStringLiteral("C:/") : QDir::homePath();
        path = QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("Excel Files (*.XLS *.XLSX)"));
    }
    if (path.isEmpty())
        return;
    {
        TFormDQTableImport import(list_, this);
        // loadWorkbook has already told the user about an unreadable file, so the window is just
        // not opened.
        if (import.loadWorkbook(path))
            import.exec();
    }
    // Done even if the import was cancelled or not opened. The import writes through its own
    // Dataset, so this window's rows have to be loaded again to show the new list.
    logic_->cancel();
    reload();
    showEntries();
    applyMode();
}

// ==== TFormDQTableImport ===========================================================================

TFormDQTableImport::TFormDQTableImport(const dq::TxTableList &list, QWidget *parent)
    : QDialog(parent)
    , list_(list)
{
    setWindowTitle(QStringLiteral(" 엑셀(EXCEL)에서 불러오기"));
    auto *layout = new QVBoxLayout(this);
    Grid = new QTableWidget(this);
    Grid->setWordWrap(true);
    Grid->verticalHeader()->setDefaultSectionSize(21);
    // The grid is for viewing: SaveRows writes sheet_, so text changed in a cell would not be
    // stored.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(Grid, 1);
    Progress = new QProgressBar(this);
    // A range of 0 to 0 would make the bar show a busy animation; 0 to 1 with value 0 shows it
    // empty.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    layout->addWidget(Progress);
    auto *buttons = new QHBoxLayout;
    BtnOpen = button(QStringLiteral("엑셀열기[F2]"), this);
    BtnSave = button(QStringLiteral("자료저장[F12]"), this);
    auto *close = button(QStringLiteral("취소[Esc]"), this);
    buttons->addWidget(BtnOpen);
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(BtnOpen, &QPushButton::clicked, this, &TFormDQTableImport::OpenWorkbook);
    connect(BtnSave, &QPushButton::clicked, this, &TFormDQTableImport::SaveRows);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(this, Qt::Key_F2, BtnOpen);
    bindKey(this, Qt::Key_F12, BtnSave);
    resize(560, 480);
}

TFormDQTableImport::~TFormDQTableImport() = default;

bool TFormDQTableImport::loadWorkbook(const QString &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read into a local list, so a failed read leaves sheet_ and the grid untouched.
    QList<QStringList> rows;
    const TxTableWorkbookLoader loader = workbookLoader();
    const bool ok = loader && loader(path, rows);
    // The wait cursor is taken back before a message can open.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        xMessage(xWorkbookUnreadableText(path));
        return false;
    }
    sheet_ = rows;
    // Rows may differ in length, so the widest one sets the column count: rows of 3, 1 and 2 cells
    // give 3 columns, and the short rows have no items at their end.
    int columns = 0;
    for (const QStringList &row : sheet_)
        columns = qMax(columns, int(row.size()));
    Grid->clear();
    Grid->setRowCount(int(sheet_.size()));
    Grid->setColumnCount(columns);
    for (int r = 0; r < sheet_.size(); ++r)
        for (int c = 0; c < sheet_.at(r).size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(sheet_.at(r).at(c)));
    Grid->resizeRowsToContents();
    // The bar ends at the number of rows to import, capped at kTxTableImportMaxRows; an empty
    // sheet still gets 1 to avoid the busy animation.
    Progress->setRange(0, qMax(1, int(qMin<qsizetype>(sheet_.size(), dq::kTxTableImportMaxRows))));
    Progress->setValue(0);
    return true;
}

void TFormDQTableImport::OpenWorkbook()
{
    QString path;
    if (AskWorkbook)
        path = AskWorkbook();
    else
        path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Excel Files (*.XLS *.XLSX)"));
    // An empty path means that the dialog was cancelled; the loaded sheet stays.
    if (!path.isEmpty())
        loadWorkbook(path);
}

// Opens the table just for this write and closes it before the window accepts. If the open or the
// import fails, the window stays with its sheet, so the user can press the button again.
bool TFormDQTableImport::SaveRows()
{
    dq::xbase::Dataset table;
    if (!openListTable(table))
        return false;
    dq::TxTableLogic rows(&table, list_);
    // The callback's second argument is ignored because loadWorkbook has already set the bar's
    // range.
    const bool ok = txTableTold(rows.importRows(sheet_, [this](int done, int) { Progress->setValue(done); }), rows);
    table.close();
    if (ok)
        accept();
    return ok;
}

void TFormDQTableImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("TableImport"));
}

void TFormDQTableImport::done(int result)
{
    // Without a first showing there is no position of the user's to store.
    if (shown_)
        xWritePosition(this, QStringLiteral("TableImport"), y(), x());
    QDialog::done(result);
}
