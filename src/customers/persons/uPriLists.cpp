/*
 * Shows person rows in two modal lists built on one base dialog, which ties a dataset to a grid, a
 * column set and a position counter. attach() binds the table and restores the grid layout,
 * detach() saves the layout and unbinds, and both lists call them from showEvent() and done(). One
 * list works on a dataset its caller hands in, so moving its row moves the caller's row too. The
 * other opens a dataset of its own, narrows it by a search text and leaves a record number behind.
 * The table or the search text must be set before the dialog is shown, because showEvent() reads
 * it.
 */
#include "customers/persons/uPriLists.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "customers/prints/uDQPrt11.h"
#include "uLibDQ.h"
#include "customers/persons/uPriSort.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPushButton *priListsButton(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // QDialog gives Enter to an auto-default button; with that off and no focus policy, the keys
    // stay with the grid even after a click on the button.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

PriListWindow::PriListWindow(QWidget *parent, const QString &objectName, const QString &caption, const QString &gridKey)
    : QDialog(parent), gridKey_(gridKey)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    grid_ = new dq::ListGrid(DBGrid1, gridKey);
    model_ = grid_->model();
    connect(grid_, &dq::ListGrid::rowChanged, this, &PriListWindow::showRecordCount);
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
    PopupMenu = grid_->menu();
}

PriListWindow::~PriListWindow() = default;

// fields_ is stored first because setColumns() reads it, and the saved layout is loaded once the
// columns it applies to exist. The last step puts the grid on the row the dataset reports as
// current.
void PriListWindow::attach(dq::xbase::Dataset *table, const QStringList &fields)
{
    table_ = table;
    fields_ = fields;
    setColumns();
    grid_->setDataset(table);
    grid_->loadLayout();
    goToRecord(table->recNo());
}

// The layout is saved while the table is still bound and open. If attach() never ran, table_ is
// null and nothing is saved, so an empty grid does not replace the stored layout.
void PriListWindow::detach()
{
    if (table_ && table_->isOpen())
        grid_->saveLayout();
    grid_->setDataset(nullptr);
}

void PriListWindow::setColumns()
{
    const QStringList captions = PersonTable::captions(fields_);
    std::vector<dq::ListColumn> columns;
    // value() gives an empty caption when the caption list is shorter than the field list, where
    // operator[] would run past its end.
    for (int c = 0; c < fields_.size(); ++c)
        columns.push_back({fields_[c], captions.value(c)});
    grid_->setColumns(columns);
    // blueColumn_ is an index into fields_, not a column number of the table; -1 means no tinted
    // column.
    if (blueColumn_ >= 0 && blueColumn_ < fields_.size())
        grid_->setColumnColor(fields_[blueColumn_], QColor(218, 237, 250));
}

void PriListWindow::goToRecord(uint32_t recno)
{
    if (!table_ || !table_->isOpen())
        return;
    grid_->goToRecord(recno);
    // Called directly as well, so the counter is right even when the move brings no rowChanged
    // signal.
    showRecordCount();
}

void PriListWindow::showRecordCount()
{
    // Rows count from 0: row 4 of 120 shows "5 / 120". With no current row the index gives -1, so
    // an empty list shows "0 / 0".
    StaticTextRec->setText(QStringLiteral("%1 / %2").arg(DBGrid1->currentIndex().row() + 1).arg(model_->rowCount()));
}

// ---- TFormPriAll ------------------------------------------------------------------------------

TFormPriAll::TFormPriAll(QWidget *parent) : PriListWindow(parent, QStringLiteral("FormPriAll"), QStringLiteral(" 전체자료보기"), QStringLiteral("PriAll"))
{
    BitBtnOK = priListsButton(QStringLiteral("BitBtnOK"), QStringLiteral("작업완료[Esc]"));
    BitBtnSeek = priListsButton(QStringLiteral("BitBtnSeek"), QStringLiteral("자료검색[F5]"));
    BitBtnSort = priListsButton(QStringLiteral("BitBtnSort"), QStringLiteral("정렬순서[F6]"));
    BitBtnPrt = priListsButton(QStringLiteral("BitBtnPrt"), QStringLiteral("신상카드[F9]"));
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(BitBtnSeek, &QPushButton::clicked, this, [this] {
        // The search is an installed service and may be absent. The grid moves only when it
        // reports success with a record number above 0; a cancelled search leaves the row alone.
        auto seek = PriMainServices::quickSeek();
        int rec = 0;
        if (seek && Table && seek(this, rec) && rec > 0)
            goToRecord(uint32_t(rec));
    });
    connect(BitBtnSort, &QPushButton::clicked, this, [this] {
        if (!Table)
            return;
        // The sort dialog works on this same dataset, so the grid is unbound while it runs. The
        // columns are then built again for the order now in force, and the record number noted
        // here brings the user back to the same person, whose row position may have changed.
        const uint32_t rec = Table->recNo();
        grid_->setDataset(nullptr);
        TFormPriSort dialog(this);
        dialog.Table = Table;
        dialog.exec();
        setColumns();
        grid_->setDataset(Table);
        goToRecord(rec);
    });
    connect(BitBtnPrt, &QPushButton::clicked, this, [this] {
        if (!Table || !BitBtnPrt->isEnabled())
            return;
        TDQPrt11 card;
        card.Table = Table;
        card.RangeFree = true;
        card.FromStart = false;
        card.Run(kDataCardTitle);
    });
    // The keys go through click(), which does nothing on a disabled button, so F9 follows the
    // print right that showEvent() applies to BitBtnPrt.
    connect(new QShortcut(Qt::Key_F5, this), &QShortcut::activated, BitBtnSeek, &QPushButton::click);
    connect(new QShortcut(Qt::Key_F6, this), &QShortcut::activated, BitBtnSort, &QPushButton::click);
    connect(new QShortcut(Qt::Key_F9, this), &QShortcut::activated, BitBtnPrt, &QPushButton::click);
    auto *top = new QHBoxLayout;
    top->addWidget(StaticTextRec);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtnSeek, BitBtnSort, BitBtnPrt})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(1000, 600);
}

void TFormPriAll::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    if (Table && Table->isOpen())
        attach(Table, {"DQM05", "DQM01", "DQM02", "DQM04", "DQM06", "DQM07", "DQM08", "DQM09", "DQM12", "DQM13", "DQM24",
                       "DQM25", "DQM26", "DQM17", "DQM21", "DQM22", "DQM23", "DQM27", "DQM28", "DQM31", "DQM32",
                       "DQM33", "DQM34", "DQM35", "DQM10", "DQM11", "DQM15", "DQM16", "DQM41", "DQM43", "DQM42",
                       "DQM44"});
    BitBtnPrt->setEnabled(xRightPrint());
    xReadPosition(this, QStringLiteral("DQPriAll"), 100, 2);
}

// accept(), reject() and closing the window all end in done(), so place and layout are saved on
// each of these ways out. The grid lets go of the dataset here, while the caller goes on using it.
void TFormPriAll::done(int result)
{
    // Whatever row is current stays current in the record window, however the list closed.
    xWritePosition(this, QStringLiteral("DQPriAll"), y(), x());
    detach();
    QDialog::done(result);
}

// ---- TFormPriDupe -----------------------------------------------------------------------------

TFormPriDupe::TFormPriDupe(QWidget *parent)
    : PriListWindow(parent, QStringLiteral("FormPriDupe"), QStringLiteral(" 자료중복확인"), QStringLiteral("PriDupe"))
    , own_(std::make_unique<dq::xbase::Dataset>())
{
    // Index 2 in the field list given to attach() below is DQM01.
    blueColumn_ = 2;
    BitBtnGO = priListsButton(QStringLiteral("BitBtnGO"), QStringLiteral("해당자료로 이동[F12]"));
    BitBtnClose = priListsButton(QStringLiteral("BitBtnClose"), QStringLiteral("확인[Esc]"));
    connect(BitBtnGO, &QPushButton::clicked, this, &TFormPriDupe::Choose);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormPriDupe::Choose);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The grid has the focus and sees keys before the dialog does, so Enter and F12 are caught
    // there; keyPressEvent() gets F12 when the focus is elsewhere.
    DBGrid1->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StaticTextRec);
    buttons->addStretch();
    buttons->addWidget(BitBtnGO);
    buttons->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(900, 400);
}

// own_ is destroyed before the base class and its child widgets, so the grid must drop its pointer
// to the dataset first.
TFormPriDupe::~TFormPriDupe() { grid_->setDataset(nullptr); }

void TFormPriDupe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    if (!OpenTableDQM(xDataFolder(), *own_, false, false)) {
        // The dialog stays up with an empty grid. Since own_ is not open, Choose() and the saving
        // part of done() then do nothing.
        xMessage(xOpenTableMessage(*own_));
        return;
    }
    // Order and condition come before first(), so the starting row is the first match in code
    // order.
    own_->setOrder(PersonTable::OrderCode);
    own_->setCondition(PersonTable::containsCondition(SearchText));
    own_->first();
    attach(own_.get(), {"DQM05", "DQM07", "DQM01", "DQM27", "DQM29", "DQM34", "DQM36", "DQM12", "DQM32", "DQM22"});
    goToRecord(own_->recNo());
    xReadPosition(this, QStringLiteral("DQPriDupe"), 160, 12);
}

void TFormPriDupe::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Choose();
        return;
    }
    PriListWindow::keyPressEvent(event);
}

bool TFormPriDupe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F12 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            return true;
        }
    }
    return PriListWindow::eventFilter(watched, event);
}

// Takes the dataset's current row. A closed table, record 0 or end of file leaves the dialog open
// and ChosenRecNo at 0. The number is copied before accept(), because done() closes the dataset.
void TFormPriDupe::Choose()
{
    if (!own_->isOpen() || own_->recNo() == 0 || own_->eof())
        return;
    ChosenRecNo = int(own_->recNo());
    accept();
}

void TFormPriDupe::done(int result)
{
    if (own_->isOpen()) {
        xWritePosition(this, QStringLiteral("DQPriDupe"), y(), x());
        // detach() must precede close(): it saves the layout only while the table is open.
        detach();
        own_->close();
    }
    QDialog::done(result);
}
