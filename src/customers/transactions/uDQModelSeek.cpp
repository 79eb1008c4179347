/*
 * Finds a shipment by typed text and picks the sort order of the shipment list. The search dialog
 * opens its own table, narrows it to a condition and leaves the chosen record number in
 * ChosenRecNo for the caller to read after exec(). The sort dialog has no table of its own: it
 * changes the order of the caller's Table at once, as the current list row changes. PresetDealer
 * and Table must therefore be set before the dialogs are shown.
 */
#include "customers/transactions/uDQModelSeek.h"

#include "customers/transactions/DQModelLogic.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormDQModelSeek::TFormDQModelSeek(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQModelSeek");
    setWindowTitle(QStringLiteral(" 업체자료-일련번호검색"));
    EditSeek = new QLineEdit;
    EditSeek->setObjectName("EditSeek");
    LabelMessage = new QLabel;
    LabelMessage->setObjectName("LabelMessage");
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    model_ = new dq::xbase::DatasetTableModel(table_.get(), this);
    model_->setColumns({"DQMODEL01", "DQMODEL02", "DQMODEL03", "DQMODEL04", "DQMODEL05", "DQMODEL06", "DQMODEL09",
                        "DQMODEL07", "DQMODEL08"},
                       {"일련번호(부터)", "일련번호(까지)", "출고일자", DQModelLogic::title(4), DQModelLogic::title(5),
                        DQModelLogic::title(6), "맵시리얼", "판매점코드", "판 매 점"});
    DBGrid1->setModel(model_);
    grid_ = new dq::ListGrid(DBGrid1, QStringLiteral("DQModelSeek1"), model_);
    grid_->setDataset(table_.get());
    auto *next = new QPushButton(QStringLiteral("▷"));
    BitBtnSelect = new QPushButton(QStringLiteral("선택[F12]"));
    BitBtnSelect->setObjectName("BitBtnSelect");
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    // With autoDefault on, Enter in EditSeek would also click one of these buttons, on top of the
    // search that returnPressed starts.
    for (QPushButton *b : {next, BitBtnSelect, cancel})
        b->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral(" 찾을 자료는 [F8] ")));
    top->addWidget(EditSeek, 1);
    top->addWidget(next);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LabelMessage, 1);
    bottom->addWidget(BitBtnSelect);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    resize(900, 480);
    connect(EditSeek, &QLineEdit::returnPressed, this, &TFormDQModelSeek::Search);
    connect(next, &QPushButton::clicked, this, &TFormDQModelSeek::Search);
    connect(BitBtnSelect, &QPushButton::clicked, this, &TFormDQModelSeek::Choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormDQModelSeek::Choose);
}

// The model outlives table_, as child objects are deleted later by the base class, so the view and
// the dataset are detached from it first.
TFormDQModelSeek::~TFormDQModelSeek()
{
    DBGrid1->setModel(nullptr);
    model_->setDataset(nullptr);
}

// The list before any search: the preset dealer's rows, or the whole table when no dealer is
// given.
void TFormDQModelSeek::setPreset()
{
    if (!PresetDealer.isEmpty())
        table_->setCondition(DQModelLogic::dealerCondition(PresetDealer));
    else
        table_->clearQuery();
}

void TFormDQModelSeek::showEvent(QShowEvent *event)
{
    // Opening the table and applying the preset happen once, so showing the dialog again keeps the
    // last search.
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        if (!OpenTableDQMODEL(xDataFolder(), *table_, false, false) || !table_->setOrder(QStringLiteral("DQMODEL01")))
            xMessage(xOpenTableMessage(*table_));
        setPreset();
        model_->reload();
        xSetStartBlanks(EditSeek);
        LabelMessage->setText(QStringLiteral("일련번호,모델명,제품사양,수입원,판매점상호,맬시리얼을 입력하고 [Enter]를 누르면 "
                                             "검색을 시작합니다"));
        EditSeek->selectAll();
        EditSeek->setFocus();
        grid_->loadLayout();
        xReadPosition(this, QStringLiteral("DQModelSeek1"), 230, 30);
    }
    QDialog::showEvent(event);
}

void TFormDQModelSeek::Search()
{
    dq::xbase::Condition c;
    // Text that yields no condition is not an error: the list returns to the preset rows.
    if (!DQModelLogic::searchCondition(EditSeek->text(), c)) {
        setPreset();
        model_->reload();
        LabelMessage->setText(QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"));
        return;
    }
    // Setting a condition replaces the one from setPreset, so the dealer has to be joined to it
    // again or rows of other dealers would appear.
    if (!PresetDealer.isEmpty())
        c = c && DQModelLogic::dealerCondition(PresetDealer);
    table_->setCondition(c);
    model_->reload();
    const int count = table_->queryCount();
    if (count <= 0) {
        EditSeek->selectAll();
        LabelMessage->setText(QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
        return;
    }
    // Choose() takes the grid's current row, so the first row is made current before it is called.
    // One match closes the dialog with that row; two or more show their count and move the focus
    // to the grid.
    DBGrid1->selectRow(0);
    if (count == 1) {
        Choose();
        return;
    }
    LabelMessage->setText(QStringLiteral("해당자료가 %1개 존재합니다.").arg(count));
    DBGrid1->setFocus();
}

void TFormDQModelSeek::Choose()
{
    const QModelIndex i = DBGrid1->currentIndex();
    // No current row, or a row without a record, gives 0 and the dialog stays open.
    const uint32_t rec = i.isValid() ? model_->recNoAt(i.row()) : 0;
    if (rec == 0)
        return;
    ChosenRecNo = rec;
    accept();
}

void TFormDQModelSeek::done(int result)
{
    // The layout is saved before the table closes. ChosenRecNo is a plain number and stays usable
    // in the caller's own table afterwards.
    if (table_->isOpen()) {
        grid_->saveLayout();
        table_->close();
    }
    xWritePosition(this, QStringLiteral("DQModelSeek1"), y(), x());
    QDialog::done(result);
}

TFormDQModelSort::TFormDQModelSort(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQModelSort");
    setWindowTitle(QStringLiteral(" 정렬순서"));
    ListItems = new QListWidget;
    ListItems->addItems({"1.일련번호순", "2.출고일자순", "3.모델명순", "4.제품사양순", "5.수입원순", "6.맵시리얼순",
                         "7.판매점코드순"});
    auto *ok = new QPushButton(QStringLiteral("확인[F12]"));
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListItems);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Orders count from 1 and rows from 0, so row 2 sets order 3. Row -1 means no current row and
    // is ignored. Since the order applies immediately, cancelling the dialog does not bring the
    // old one back.
    connect(ListItems, &QListWidget::currentRowChanged, this, [this](int row) {
        if (Table && row >= 0)
            Table->setOrder(row + 1);
    });
    xReadPosition(this, QStringLiteral("DQModelSort"), 320, 370);
}

// Marks the table's present order, so order 3 selects row 2. Table is not known in the
// constructor, which is why this waits until the dialog is shown.
void TFormDQModelSort::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    if (Table && Table->order() >= 1)
        ListItems->setCurrentRow(std::min(Table->order(), 7) - 1);
    QDialog::showEvent(event);
}

void TFormDQModelSort::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Keys that produce no single character, such as F12, give -1 and go on to the tests below. A
    // positive item picks that row, and 0 accepts the row already current.
    const int item = text.size() == 1 ? DQModelLogic::sortItemForKey(text[0]) : -1;
    if (item > 0) {
        // Changing the row sets the order through the handler in the constructor, so it must
        // happen before accept() closes the dialog.
        ListItems->setCurrentRow(item - 1);
        accept();
        return;
    }
    if (item == 0) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_F12) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQModelSort::done(int result)
{
    xWritePosition(this, QStringLiteral("DQModelSort"), y(), x());
    QDialog::done(result);
}
