/*
 * Builds the dialog frame around one Dataset and drives it through modes. setMode() derives the
 * state of the buttons, grid and fields from the mode, so each handler changes mode and then shows
 * or refreshes the row. Row moves pass from the grid through rowChanged to showCurrentRow(), which
 * asks the subclass to fill its fields. The first show installs the key filter and runs
 * FormShow(); done() saves the layout and closes the table. The Dataset is shared with the grid
 * model, which must be detached before the table closes or is destroyed.
 */
#include "AddressTableWindow.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "EntryCommit.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "uZipSeek.h"
#include "xEdit.h"
#include "xModule.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::AddressMode;
using dq::AddressTableLogic;

namespace {

const QColor kBrowseFieldColor(235, 235, 235);

// Without focus, a clicked button leaves the cursor in the field being edited, which is why saving
// has to commit the focused entry itself. With autoDefault off, Enter in a field does not press a
// button.
QPushButton *button(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Builds widgets and connections but neither opens the table nor calls setMode(): that calls pure
// virtual methods such as recordFields(), which exist only once the subclass is constructed.
AddressTableWindow::AddressTableWindow(QWidget *parent, const QString &objectName, const QString &caption,
                                       const QString &layoutKey)
    : QDialog(parent, Qt::Tool)
    , table_(std::make_unique<dq::xbase::Dataset>())
    , layoutKey_(layoutKey)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    SpeedButtonADD = button("SpeedButtonADD", QStringLiteral("신규[F2]"));
    SpeedButtonREP = button("SpeedButtonREP", QStringLiteral("수정[F3]"));
    SpeedButtonDEL = button("SpeedButtonDEL", QStringLiteral("삭제[F4]"));
    SpeedButtonFnd = button("SpeedButtonFnd", QStringLiteral("검색[F5]"));
    toolLayout_ = new QHBoxLayout;
    for (QPushButton *b : {SpeedButtonADD, SpeedButtonREP, SpeedButtonDEL, SpeedButtonFnd})
        toolLayout_->addWidget(b);
    // Esc is not in this map, because its meaning depends on the mode; handleKey() decides it.
    keyButtons_ = {{Qt::Key_F2, SpeedButtonADD}, {Qt::Key_F3, SpeedButtonREP}, {Qt::Key_F4, SpeedButtonDEL},
                   {Qt::Key_F5, SpeedButtonFnd}};

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    model_ = new dq::xbase::DatasetTableModel(table_.get(), this);
    DBGrid1->setModel(model_);
    grid_ = new dq::ListGrid(DBGrid1, layoutKey, model_);
    grid_->setDataset(table_.get());
    // Outside browse mode the fields hold what the user is typing, and filling them from the row
    // would overwrite it.
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] {
        if (mode_ == AddressMode::Browse)
            showCurrentRow();
    });
    connect(grid_, &dq::ListGrid::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(SpeedButtonFnd, &QPushButton::clicked, this, &AddressTableWindow::SpeedButtonFndClick);
    PopupMenu = grid_->menu();
    PopUpFont = grid_->fontAction();
    PopUpReset = grid_->resetAction();

    NavFirst = button("NavFirst", QStringLiteral("|◀"));
    NavPrior = button("NavPrior", QStringLiteral("◀"));
    NavNext = button("NavNext", QStringLiteral("▶"));
    NavLast = button("NavLast", QStringLiteral("▶|"));
    NavRefresh = button("NavRefresh", QStringLiteral("↻"));
    auto *navigator = new QHBoxLayout;
    for (QPushButton *b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh})
        navigator->addWidget(b);
    navigator->addStretch();
    connect(NavFirst, &QPushButton::clicked, this, [this] { moveGrid(0); });
    // With no current index, row() is -1; moveGrid() brings the resulting -2 up to the first row.
    connect(NavPrior, &QPushButton::clicked, this, [this] { moveGrid(DBGrid1->currentIndex().row() - 1); });
    connect(NavNext, &QPushButton::clicked, this, [this] { moveGrid(DBGrid1->currentIndex().row() + 1); });
    connect(NavLast, &QPushButton::clicked, this, [this] { moveGrid(model_->rowCount() - 1); });
    // After the reload the grid is set again to the record the table stands on.
    connect(NavRefresh, &QPushButton::clicked, this, [this] {
        model_->reload();
        goToRecord(table_->recNo());
    });

    GroupBoxRecord = new QGroupBox(dq::addressModeCaption(AddressMode::Browse));
    GroupBoxRecord->setObjectName("GroupBoxRecord");
    recordLayout_ = new QGridLayout(GroupBoxRecord);
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName("StaticTextRec");
    grid_->setCounter(StaticTextRec);
    BitBtnSaveOK = button("BitBtnSaveOK", QStringLiteral("자료저장[F12]"));
    connect(BitBtnSaveOK, &QPushButton::clicked, this, [this] { BitBtnSaveOKClick(); });
    BitBtnSaveCancel = button("BitBtnSaveCancel", QStringLiteral("저장취소[Esc]"));
    BitBtnExt = button("BitBtnExt", QStringLiteral("완료[Esc]"));
    keyButtons_.insert(Qt::Key_F12, BitBtnSaveOK);
    connect(SpeedButtonREP, &QPushButton::clicked, this, &AddressTableWindow::SpeedButtonREPClick);
    connect(SpeedButtonDEL, &QPushButton::clicked, this, &AddressTableWindow::SpeedButtonDELClick);
    connect(BitBtnSaveCancel, &QPushButton::clicked, this, &AddressTableWindow::BitBtnSaveCancelClick);
    connect(BitBtnExt, &QPushButton::clicked, this, &AddressTableWindow::BitBtnExtClick);

    auto *saveButtons = new QHBoxLayout;
    saveButtons->addWidget(BitBtnSaveOK);
    saveButtons->addWidget(BitBtnSaveCancel);
    sideLayout_ = new QVBoxLayout;
    sideLayout_->addWidget(GroupBoxRecord);
    sideLayout_->addWidget(StaticTextRec);
    sideLayout_->addLayout(saveButtons);

    auto *left = new QVBoxLayout;
    left->addWidget(DBGrid1, 1);
    left->addLayout(navigator);
    auto *middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addLayout(sideLayout_, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtnExt);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolLayout_);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(960, 600);
}

// Members are destroyed before the child objects of the dialog, so table_ goes while model_ still
// exists. Detaching first keeps the model from holding a dangling pointer.
AddressTableWindow::~AddressTableWindow()
{
    model_->setDataset(nullptr);
}

bool AddressTableWindow::tableOpen() const { return table_->isOpen(); }

// The columns are set only after open succeeds. On failure the message is built from the table's
// own error state, so it must come before anything else touches the table.
bool AddressTableWindow::openTable(const std::function<bool(dq::xbase::Dataset &)> &open, const QStringList &fields,
                                   const QStringList &captions)
{
    gridFields_ = fields;
    if (!open(*table_)) {
        xMessage(xOpenTableMessage(*table_));
        return false;
    }
    std::vector<dq::ListColumn> columns;
    // value(c) gives an empty caption when captions is shorter than fields, where operator[] would
    // go out of bounds.
    for (int c = 0; c < fields.size(); ++c)
        columns.push_back({fields[c], captions.value(c)});
    grid_->setColumns(columns);
    grid_->setDataset(table_.get());
    goToRecord(table_->recNo());
    return true;
}

// The model lets go of the dataset first, so the view cannot ask for rows of a closed table.
void AddressTableWindow::closeTable()
{
    model_->setDataset(nullptr);
    table_->close();
}

void AddressTableWindow::refreshGrid()
{
    model_->refresh();
    goToRecord(table_->recNo());
}

void AddressTableWindow::detachGrid() { model_->setDataset(nullptr); }

// Only the field names are kept in gridFields_, so the captions are read back from the model's
// headers. The lambda runs before setColumns() is entered and so sees the old headers.
void AddressTableWindow::attachGrid()
{
    model_->setDataset(table_.get());
    model_->setColumns(gridFields_, [this] {
        QStringList captions;
        for (int c = 0; c < model_->columnCount(); ++c)
            captions << model_->headerData(c, Qt::Horizontal).toString();
        return captions;
    }());
    goToRecord(table_->recNo());
}

// The colour name has the form #rrggbb, which is what the style sheet expects in place of %1.
void AddressTableWindow::applyFormColor()
{
    xApplyFormColor(this);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(xFormColor().name()));
}

// blueColumn counts in the field list given to openTable(), not in the order the user sees. With 7
// fields, 0 to 6 colour a column and other values are ignored.
void AddressTableWindow::paintColumns(const QString &orderField, int blueColumn)
{
    grid_->setOrderField(orderField);
    if (blueColumn >= 0 && blueColumn < gridFields_.size())
        grid_->setColumnColor(gridFields_[blueColumn], QColor(218, 237, 250));
}

// Sets the whole window for a mode. The rights are read again at each call, and extraButton() must
// already return a button.
void AddressTableWindow::setMode(AddressMode mode)
{
    mode_ = mode;
    GroupBoxRecord->setTitle(dq::addressModeCaption(mode));
    dq::AddressControls c = dq::addressControls(mode, dq::AddressRights::current(), extraNeedsSupervisor());
    // Without an open table the five tools are off, while closing, cancelling and saving still
    // follow the mode.
    if (!tableOpen())
        c.add = c.edit = c.del = c.find = c.extra = false;
    SpeedButtonADD->setEnabled(c.add);
    SpeedButtonREP->setEnabled(c.edit);
    SpeedButtonDEL->setEnabled(c.del);
    SpeedButtonFnd->setEnabled(c.find);
    extraButton()->setEnabled(c.extra);
    DBGrid1->setEnabled(c.grid);
    for (QPushButton *b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh})
        b->setEnabled(c.grid);
    GroupBoxRecord->setEnabled(c.recordBox);
    BitBtnSaveOK->setEnabled(c.save);
    BitBtnSaveCancel->setEnabled(c.cancel);
    BitBtnExt->setEnabled(c.close);
    const QList<TxEdit *> fields = recordFields();
    for (TxEdit *e : fields)
        e->setColor(mode == AddressMode::Browse ? kBrowseFieldColor : QColor(Qt::white));
    // Focus is moved last, since a widget that is still disabled cannot take it.
    if (mode == AddressMode::Browse) {
        DBGrid1->setFocus();
    } else if (!fields.isEmpty()) {
        fields.first()->setFocus();
        fields.first()->selectAll();
    }
}

void AddressTableWindow::showCurrentRow()
{
    if (!tableOpen())
        return;
    grid_->showCounter();
    showRecord();
}

// Outside browse mode the grid moves but the fields are left alone. Callers that want the row
// shown must therefore return to Browse first.
void AddressTableWindow::goToRecord(uint32_t recno)
{
    if (!tableOpen())
        return;
    grid_->goToRecord(recno);
    if (mode_ == AddressMode::Browse)
        showCurrentRow();
}

// Limits the target to the existing rows: with 10 rows, -1 becomes 0 and 10 becomes 9. The current
// column is kept.
void AddressTableWindow::moveGrid(int row)
{
    row = std::clamp(row, 0, model_->rowCount() - 1);
    if (row >= 0)
        DBGrid1->setCurrentIndex(model_->index(row, std::max(0, DBGrid1->currentIndex().column())));
}

// A double click calls this directly, without the button, so the enabled state is checked here as
// well. The reread fills asRead_, which saveRecord() can later compare through editRead().
void AddressTableWindow::SpeedButtonREPClick()
{
    if (!SpeedButtonREP->isEnabled() || !AddressTableLogic::hasCurrentRow(*table_))
        return;
    // The change starts from the row as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*table_, {}, {}, &text, &asRead_) != dq::RowState::Live) {
        xMessage(text);
        refreshGrid();
        showCurrentRow();
        return;
    }
    // The fields are filled before the mode changes, so that setMode() selects the text of the
    // freshly read row.
    showCurrentRow();
    setMode(AddressMode::Change);
}

void AddressTableWindow::DBGrid1DblClick() { SpeedButtonREPClick(); }

// Nothing has been written to the table yet, so cancelling only means showing the current row over
// the typed text.
void AddressTableWindow::BitBtnSaveCancelClick()
{
    setMode(AddressMode::Browse);
    showCurrentRow();
}

void AddressTableWindow::BitBtnExtClick() { accept(); }

// Delete mode lasts while the question is open. Whether the answer is yes or no, or the deletion
// fails, the window ends in Browse with the grid refreshed.
void AddressTableWindow::SpeedButtonDELClick()
{
    if (!AddressTableLogic::hasCurrentRow(*table_)) {
        xMessage(AddressTableLogic::nothingToDeleteText());
        return;
    }
    setMode(AddressMode::Delete);
    const QString question = AddressTableLogic::deleteQuestion(table_->field(QStringLiteral("ZIPCODE")).trimmed(),
                                                               table_->field(QStringLiteral("ETC")).trimmed());
    if (xMessageYN(question)) {
        QString error;
        if (!AddressTableLogic::deleteRow(*table_, &error)) {
            xMessage(error);
        } else {
            // Moves off the deleted row so that refreshGrid() lands on its successor, or on the
            // last row if the deleted one was at the end.
            table_->next();
            if (table_->eof())
                table_->last();
        }
    }
    // Browse comes before the refresh, because goToRecord() shows the record only in that mode.
    setMode(AddressMode::Browse);
    refreshGrid();
}

void AddressTableWindow::PopUpFontClick()
{
    grid_->chooseFont();
}

// Returns true when the key is used up. Esc closes the window in browse mode and cancels in the
// other modes, so one press cannot close it over an unfinished entry.
bool AddressTableWindow::handleKey(int key)
{
    if (key == Qt::Key_Escape) {
        if (mode_ == AddressMode::Browse)
            BitBtnExtClick();
        else
            BitBtnSaveCancelClick();
        return true;
    }
    QPushButton *b = keyButtons_.value(key);
    if (!b)
        return false;
    // The key of a disabled button is swallowed too, so it does not reach the focused control with
    // another meaning.
    if (b->isEnabled())
        b->click();
    return true;
}

void AddressTableWindow::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event->key()))
        QDialog::keyPressEvent(event);
}

// Returning true stops the key here, before the watched control acts on it.
bool AddressTableWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The setup runs at the first show only; shown_ is set before FormShow() so that a nested show
// event does not repeat it. Menus get no filter and keep their own keys, such as Esc. Widgets
// created after the loop, for example in FormShow(), are not filtered.
void AddressTableWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The window sees keys before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        if (!qobject_cast<QMenu *>(w))
            w->installEventFilter(this);
    applyFormColor();
    // Comes before loadLayout(), so that columns set up by openTable() exist when the stored
    // layout is applied.
    FormShow();
    grid_->loadLayout();
    xReadPosition(this, layoutKey_, 120, 12);
}

// Accepting and rejecting both end here. The layout is saved while the columns are still attached
// to an open table, then the table is closed.
void AddressTableWindow::done(int result)
{
    if (tableOpen())
        grid_->saveLayout();
    closeTable();
    xWritePosition(this, layoutKey_, y(), x());
    QDialog::done(result);
}

// A key already in the map is taken over by the new button.
QPushButton *AddressTableWindow::addExtraButton(const QString &name, const QString &text, int key)
{
    QPushButton *b = button(name, text);
    toolLayout_->addWidget(b);
    keyButtons_.insert(key, b);
    return b;
}

TxEdit *AddressTableWindow::recordField(const QString &name, int bytes, bool latin)
{
    auto *e = new TxEdit;
    e->setObjectName(name);
    if (bytes > 0)
        e->setMaxLength(bytes);
    if (latin)
        e->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhPreferUppercase);
    return e;
}

// Find mode is held while the search runs. A result above 0 is the picked record number; otherwise
// the table's current record is shown again.
void AddressTableWindow::SpeedButtonFndClick()
{
    if (!SpeedButtonFnd->isEnabled())
        return;
    setMode(AddressMode::Find);
    TxZipCode zip(this);
    const int recno = zip.PickRecord(searchRoads_);
    setMode(AddressMode::Browse);
    goToRecord(recno > 0 ? uint32_t(recno) : table().recNo());
}

// The mode is read once at the start and passed on to saveRecord(). Other modes have nothing to
// save and return false without a message.
bool AddressTableWindow::BitBtnSaveOKClick()
{
    const AddressMode m = mode();
    if (m != AddressMode::New && m != AddressMode::Change)
        return false;
    // The focused field has not lost focus, so its entry is committed here; a refused entry stops
    // the save with the mode unchanged.
    if (!commitFocusedEntry(this))
        return false;
    QString error;
    if (!saveRecord(m, &error)) {
        // An ordinary error keeps the mode and the typed values, so the user can correct them and
        // save again.
        xMessage(error);
        if (dq::rowChangeRefused(error)) {
            // Deleted or saved anew on another PC: nothing was written; the stored rows show.
            setMode(AddressMode::Browse);
            refreshGrid();
            showCurrentRow();
        }
        return false;
    }
    setMode(AddressMode::Browse);
    refreshGrid();
    return true;
}
