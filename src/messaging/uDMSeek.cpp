/*
 * Looks up one record in a separately opened table and returns nothing but its number, in
 * FoundRecNo. Showing the dialog opens the table and fills the grid; Search then either seeks an
 * exact key or sets a filter, depending on the chosen item. A single hit goes straight on to
 * Choose, several stay in the grid for the user to pick from. Choose stores the number and
 * accepts, and done closes the table on both ways out.
 */
#include "uDMSeek.h"

#include "DMMakeLogic.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kDMSeekKey = QStringLiteral("DMSeek2");
const QString kNotFound = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
const char *const kGridFields[] = {"DQMS00", "DQMS06", "DQMS02", "DQMS03", "DQMS04", "DQMS08", "DQDM05",
                                   "DQDM06", "DQDM12", "DQDM11", "DQDM08", "DQDM09", "DQDM31", "DQDM32",
                                   "DQDM33", "DQDM39", "DQDM21", "DQDM22", "DQDM23", "DQDM24", "DQDM25", "DQDM26"};
} // namespace

TFormDMSeek::TFormDMSeek(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName(QStringLiteral("FormDMSeek"));
    setWindowTitle(QStringLiteral(" 빠른검색"));
    auto *items = new QGroupBox(QStringLiteral("검색항목[ALT+?]"));
    auto *itemsLayout = new QHBoxLayout(items);
    RadioGroup = new QButtonGroup(this);
    const char *const names[] = {"1.관리번호", "2.고객성명", "3.참고사항", "4.양력일자"};
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(names[i]));
        // Ids start at 1 so that they match the numbers in the captions, the Alt+digit keys and
        // the item numbers passed to seekOrder and seekFilter.
        RadioGroup->addButton(r, i + 1);
        itemsLayout->addWidget(r);
    }
    // idClicked comes from a click, not from setChecked, which is why the Alt+digit branch in
    // keyPressEvent repeats these two steps itself.
    connect(RadioGroup, &QButtonGroup::idClicked, this, [this] {
        ResultLine->clear();
        EditSeek->setFocus();
    });
    auto *box = new QGroupBox(QStringLiteral("찾을 자료는[F8]"));
    auto *boxLayout = new QHBoxLayout(box);
    EditSeek = new QLineEdit;
    EditSeek->setToolTip(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다 "));
    auto *go = new QPushButton(QStringLiteral("▷"));
    // Enter in the edit field already starts Search through returnPressed; a default button would
    // be pressed by the same key.
    go->setAutoDefault(false);
    boxLayout->addWidget(EditSeek, 1);
    boxLayout->addWidget(go);
    connect(EditSeek, &QLineEdit::returnPressed, this, &TFormDMSeek::Search);
    connect(go, &QPushButton::clicked, this, &TFormDMSeek::Search);
    ResultLine = new QLabel;

    Grid = new QTableView;
    Grid->verticalHeader()->hide();
    model_ = new dq::xbase::DatasetTableModel(nullptr, this);
    Grid->setModel(model_);
    // The grid shows the search's rows; the table moves only when a row is chosen.
    grid_ = new dq::ListGrid(Grid, kDMSeekKey, model_);
    connect(Grid, &QTableView::doubleClicked, this, &TFormDMSeek::Choose);

    auto *choose = new QPushButton(QStringLiteral("자료선택[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("작업취소[Esc]"));
    choose->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &TFormDMSeek::Choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ResultLine, 1);
    buttons->addWidget(choose);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(items);
    layout->addWidget(box);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    resize(820, 480);
}

// table_ is destroyed before the model, which is a child of the dialog, so the model must let go
// of it here.
TFormDMSeek::~TFormDMSeek() { model_->setDataset(nullptr); }

// checkedId() is -1 while nothing is checked, which max turns into item 1.
int TFormDMSeek::item() const { return std::max(1, RadioGroup->checkedId()); }

void TFormDMSeek::setItem(int item)
{
    // Keeps a stored or passed number within the four buttons: 0 becomes 1 and 9 becomes 4.
    if (QAbstractButton *b = RadioGroup->button(std::clamp(item, 1, 4)))
        b->setChecked(true);
}

int TFormDMSeek::shownRows() const { return model_->rowCount(); }

void TFormDMSeek::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // Cleared on each showing, so a cancelled dialog cannot return the number found last time.
    FoundRecNo = 0;
    model_->setDataset(nullptr);
    table_->close();
    // An empty DataFolder means the program's own data folder. If opening fails the dialog stays
    // up, but Search and Choose return at once because the table is closed.
    if (!OpenTableDQMS(DataFolder.isEmpty() ? xDataFolder() : DataFolder, *table_, false, false)) {
        xMessage(xOpenTableMessage(*table_));
    } else {
        table_->setOrder(QStringLiteral("DQMS00"));
        table_->first();
        model_->setDataset(table_.get());
        std::vector<dq::ListColumn> columns;
        for (const char *f : kGridFields)
            columns.push_back({QString::fromLatin1(f), DMMakeLogic::caption(QString::fromLatin1(f))});
        grid_->setColumns(columns);
    }
    setItem(xReadFound(QStringLiteral("DMMakeSeek")));
    xSetStartBlanks(EditSeek);
    EditSeek->selectAll();
    EditSeek->setFocus();
    grid_->loadLayout();
    xReadPosition(this, kDMSeekKey, 230, 180);
}

void TFormDMSeek::Search()
{
    if (!table_->isOpen())
        return;
    ResultLine->clear();
    model_->setDataset(nullptr);
    // Drops the filter of the previous search, so the new one runs over the whole table.
    table_->clearQuery();
    const QString text = EditSeek->text();
    const int it = item();
    // Attaches the model again on every way out of this function. The open test is needed because
    // Choose accepts the dialog, and done has then closed the table before this destructor runs.
    struct Restore {
        TFormDMSeek *w;
        ~Restore()
        {
            if (w->table_->isOpen())
                w->model_->setDataset(w->table_.get());
        }
    } restore{this};
    if (text.trimmed().isEmpty()) {
        xMessage(QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"));
        return;
    }
    table_->setOrder(DMMakeLogic::seekOrder(it));
    if (it == 1) {
        // The number must match exactly, and a record flagged as deleted counts as not found.
        if (!table_->seekExact(DMMakeLogic::seekKey(text)) || table_->isDeleted()) {
            xMessage(kNotFound);
            return;
        }
        // The model is detached at this point, so Choose ignores the grid's selection and takes
        // the record the table stands on.
        Choose();
        return;
    }
    // The other items may match several rows, so they filter and let the count decide: none gives
    // a message, one is chosen, more are listed.
    table_->setCondition(DMMakeLogic::seekFilter(it, text));
    const int count = table_->queryCount();
    table_->first();
    if (count <= 0) {
        EditSeek->selectAll();
        xMessage(kNotFound);
    } else if (count == 1) {
        Choose();
    } else {
        ResultLine->setText(QStringLiteral("해당자료가 ") + QString::number(count) + QStringLiteral("개 존재합니다."));
        Grid->setFocus();
    }
}

void TFormDMSeek::Choose()
{
    if (!table_->isOpen())
        return;
    // A selected grid row wins over the table's position, because moving through the grid does not
    // move the table. Without an attached model or a valid record number the table stays where it
    // is.
    if (Grid->currentIndex().isValid() && model_->dataset()) {
        const uint32_t rec = model_->recNoAt(Grid->currentIndex().row());
        if (rec != 0)
            table_->go(rec);
    }
    // Nothing to choose: the dialog stays open and FoundRecNo keeps its 0.
    if (table_->recNo() == 0 || table_->eof())
        return;
    // Read before the filter is cleared, which could move the table. The number also holds in the
    // caller's own dataset, as it does not depend on filter or order.
    FoundRecNo = table_->recNo();
    model_->setDataset(nullptr);
    table_->clearQuery();
    accept();
}

void TFormDMSeek::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if ((event->modifiers() & Qt::AltModifier) && k >= Qt::Key_1 && k <= Qt::Key_4) {
        // The digit keys have consecutive codes, so Alt+3 gives Key_3 - Key_0 = 3.
        setItem(k - Qt::Key_0);
        ResultLine->clear();
        EditSeek->setFocus();
        return;
    }
    if (k == Qt::Key_F12) {
        Choose();
        return;
    }
    if (k == Qt::Key_F8) {
        EditSeek->selectAll();
        EditSeek->setFocus();
        return;
    }
    // Lets the arrows step from the edit field into the grid. The row test also protects clamp,
    // whose upper bound would be -1 in an empty grid.
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && !Grid->hasFocus() && model_->rowCount() > 0) {
        // Without a current row, row() is -1: Down gives 0, and Up gives -2, clamped to 0. On the
        // last of 10 rows Down gives 10, clamped to 9.
        const int row = std::clamp(Grid->currentIndex().row() + (k == Qt::Key_Up ? -1 : 1), 0, model_->rowCount() - 1);
        Grid->setCurrentIndex(model_->index(row, 0));
        Grid->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDMSeek::done(int result)
{
    // Must run before the table closes below. After a failed opening nothing is stored, so the
    // last item, position and layout remain as they were.
    if (table_->isOpen()) {
        xWriteFound(QStringLiteral("DMMakeSeek"), item());
        xWritePosition(this, kDMSeekKey, y(), x());
        grid_->saveLayout();
    }
    model_->setDataset(nullptr);
    table_->close();
    QDialog::done(result);
}
