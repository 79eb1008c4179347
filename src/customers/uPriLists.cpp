/*
 * Shows person rows in a read-only grid, either over a table the caller supplies or over a private
 * one filtered by a search text. attach() binds a dataset to the grid and detach() releases it; in
 * between, moving the grid's row moves the table, and goToRecord() does the reverse, with syncing_
 * stopping the two from echoing each other. showEvent() attaches and done() detaches, so the
 * layout is saved while the table is still open, however the dialog closes. Table or SearchText
 * must be set before the window is shown.
 */
#include "uPriLists.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "PersonTable.h"
#include "PriMainServices.h"
#include "uDQPrt11.h"
#include "uFontChange.h"
#include "uLibDQ.h"
#include "uPriSort.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

// Paints a background per column. The map is keyed by logical column, so a colour stays with its
// field when the user drags the header sections into another order.
class PriListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QMap<int, QColor> colors;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto it = colors.constFind(index.column());
        if (it != colors.constEnd())
            option->backgroundBrush = *it;
    }
};

namespace {
QPushButton *priListsButton(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// The grid and the count label are created without a parent; the layout built by each derived
// constructor adopts them. gridKey names the stored layout for load, save and reset alike.
PriListWindow::PriListWindow(QWidget *parent, const QString &objectName, const QString &caption, const QString &gridKey)
    : QDialog(parent), gridKey_(gridKey)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    delegate_ = new PriListDelegate(DBGrid1);
    DBGrid1->setItemDelegate(delegate_);
    model_ = new dq::xbase::DatasetTableModel(nullptr, this);
    DBGrid1->setModel(model_);
    // A move in the grid carries over to the table, so code that reads the table's current record
    // gets the highlighted row. A record number of 0 leaves the table where it is. While syncing_
    // is set the table already stands on the right record, and only the count is refreshed.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!syncing_ && table_ && table_->isOpen()) {
            const uint32_t rec = model_->recNoAt(DBGrid1->currentIndex().row());
            if (rec)
                table_->go(rec);
        }
        showRecordCount();
    });
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
    PopupMenu = new QMenu(this);
    QAction *font = PopupMenu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    connect(font, &QAction::triggered, this, [this] {
        TFormFontChange f(this);
        f.FontName = DBGrid1->font().family();
        f.FontSize = QString::number(DBGrid1->font().pointSize());
        if (f.exec() != QDialog::Accepted)
            return;
        QFont ft = DBGrid1->font();
        ft.setFamily(f.ChosenFontName());
        // A chosen size that does not give a positive number is ignored, while the family still
        // changes.
        if (const int size = xStrToInt(f.ChosenFontSize()); size > 0)
            ft.setPointSize(size);
        DBGrid1->setFont(ft);
        DBGrid1->horizontalHeader()->setFont(ft);
    });
    QAction *reset = PopupMenu->addAction(
        QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    connect(reset, &QAction::triggered, this, [this] { xGridReset(gridKey_); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

// The model is deleted later, with the other child objects, so it lets go of the dataset here;
// this class does not own the dataset.
PriListWindow::~PriListWindow() { model_->setDataset(nullptr); }

// Sets the columns before the stored layout is loaded, because the layout applies to them, and
// ends on the table's current record. The table is not owned and must stay alive until detach().
void PriListWindow::attach(dq::xbase::Dataset *table, const QStringList &fields)
{
    table_ = table;
    fields_ = fields;
    model_->setDataset(table);
    model_->setColumns(fields, PersonTable::captions(fields));
    xGridLoad(gridKey_, DBGrid1);
    MarkSortColumn();
    goToRecord(table->recNo());
}

// Must run before the table is closed, since the layout is saved only for an open table. The save
// comes before the model loses its dataset, while the grid still shows its columns.
void PriListWindow::detach()
{
    if (table_ && table_->isOpen())
        xGridSave(gridKey_, DBGrid1);
    model_->setDataset(nullptr);
}

// The sort column is found by name: a tag is taken to sort the field it is named after, so the
// order DQM01 turns the DQM01 column yellow. With an empty tag or a closed table no column is
// yellow.
void PriListWindow::MarkSortColumn()
{
    delegate_->colors.clear();
    const QString tag = table_ && table_->isOpen() ? table_->orderName() : QString();
    for (int c = 0; c < fields_.size(); ++c)
        delegate_->colors[c] = !tag.isEmpty() && fields_[c].compare(tag, Qt::CaseInsensitive) == 0 ? QColor(Qt::yellow)
                                                                                                     : QColor(Qt::white);
    // Set last, so this column stays blue even when it is also the sort column.
    if (blueColumn_ >= 0)
        delegate_->colors[blueColumn_] = QColor(218, 237, 250);
    DBGrid1->viewport()->update();
}

void PriListWindow::goToRecord(uint32_t recno)
{
    if (!table_ || !table_->isOpen())
        return;
    if (recno && table_->recNo() != recno)
        table_->go(recno);
    int row = model_->rowOfRecNo(table_->recNo());
    // When the model cannot name the row, the position in the order serves instead: entry 5 is row
    // 4. This is limited to tables without a query, because a filtered list can have fewer rows
    // than the index has entries.
    if (row < 0 && table_->recNo() && !table_->hasQuery())
        row = table_->orderEntryNo() - 1; // from the index alone
    if (row >= 0 && row < model_->rowCount()) {
        // Keeps the row-change handler from moving the table again. The column is raised to at
        // least 0 because an invalid current index reports -1.
        syncing_ = true;
        DBGrid1->setCurrentIndex(model_->index(row, std::max(0, DBGrid1->currentIndex().column())));
        DBGrid1->scrollTo(DBGrid1->currentIndex());
        syncing_ = false;
    }
    showRecordCount();
}

void PriListWindow::showRecordCount()
{
    // Without a current row the index is -1, so an empty list reads 0 / 0; row index 4 of 120 rows
    // reads 5 / 120.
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
        auto seek = PriMainServices::quickSeek();
        int rec = 0;
        if (seek && Table && seek(this, rec) && rec > 0)
            goToRecord(uint32_t(rec));
    });
    connect(BitBtnSort, &QPushButton::clicked, this, [this] {
        if (!Table)
            return;
        // The sort dialog works on the same table, so the model is taken off it meanwhile. The
        // record number is kept because the same person can sit on a different row under the new
        // order.
        const uint32_t rec = Table->recNo();
        model_->setDataset(nullptr);
        TFormPriSort dialog(this);
        dialog.Table = Table;
        dialog.exec();
        model_->setDataset(Table);
        model_->setColumns(fields_, PersonTable::captions(fields_));
        MarkSortColumn();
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
    // F9 goes through click(), which does nothing on a disabled button, so the shortcut obeys the
    // same print right.
    BitBtnPrt->setEnabled(xRightPrint());
    xReadPosition(this, QStringLiteral("DQPriAll"), 100, 2);
}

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
    blueColumn_ = 2;
    BitBtnGO = priListsButton(QStringLiteral("BitBtnGO"), QStringLiteral("해당자료로 이동[F12]"));
    BitBtnClose = priListsButton(QStringLiteral("BitBtnClose"), QStringLiteral("확인[Esc]"));
    connect(BitBtnGO, &QPushButton::clicked, this, &TFormPriDupe::Choose);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormPriDupe::Choose);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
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

// own_ is destroyed right after this body and before the base destructor runs, so the release
// there would come too late for the model.
TFormPriDupe::~TFormPriDupe() { model_->setDataset(nullptr); }

void TFormPriDupe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    if (!OpenTableDQM(xDataFolder(), *own_, false, false)) {
        xMessage(xOpenTableMessage(*own_));
        // The window stays up with an empty grid; Choose() and done() test isOpen() for this case.
        return;
    }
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

// Keys pressed in the grid reach this filter before the grid itself. Returning true ends their
// handling, so keyPressEvent() does not run Choose() a second time for F12.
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

void TFormPriDupe::Choose()
{
    if (!own_->isOpen() || own_->recNo() == 0 || own_->eof())
        return;
    // Taken before accept(), which runs done() and closes the table.
    ChosenRecNo = int(own_->recNo());
    accept();
}

// accept() and reject() both end here. Position and layout are saved only if the table had been
// opened, and detach() precedes close() because it needs the table open.
void TFormPriDupe::done(int result)
{
    if (own_->isOpen()) {
        xWritePosition(this, QStringLiteral("DQPriDupe"), y(), x());
        detach();
        own_->close();
    }
    QDialog::done(result);
}
