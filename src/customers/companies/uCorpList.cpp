/*
 * Shows companies in a grid in two dialogs that differ in who owns the data set. The duplicate
 * list opens one of its own, filters it by SearchText and hands back a record number; the list of
 * all records works on the caller's data set, so moving in the grid, searching and sorting there
 * also change what the caller stands on. The caller sets SearchText or Table after construction
 * and before exec, because showEvent is where they are first used. done is the common exit of both
 * and stores the grid layout and the window position.
 */
#include "customers/companies/uCorpList.h"

#include "customers/companies/CompanyTable.h"
#include "customers/companies/CorpSeekLogic.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "customers/persons/PersonTable.h"
#include "customers/companies/uCorpSeek.h"
#include "customers/companies/uCorpSort.h"
#include "customers/prints/uDQPrt21.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The list's grid with the habits of every list, under the layout key.
dq::ListGrid *corpListGrid(QTableView *&view, const QString &key, const std::vector<dq::ListColumn> &columns)
{
    // The view has no parent yet; each constructor adds it to the layout set on its dialog, which
    // makes the dialog its owner.
    view = new QTableView;
    view->setObjectName("DBGrid");
    view->verticalHeader()->hide();
    auto *grid = new dq::ListGrid(view, key);
    grid->setColumns(columns);
    return grid;
}

QPushButton *button(const char *name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // Without autoDefault the dialog does not click a button on Enter, and without focus a clicked
    // button leaves the keyboard in the grid, so the arrow keys go on moving the row.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// ---- Duplicate list ---------------------------------------------------------------------------

TFormCorpDupe::TFormCorpDupe(QWidget *parent)
    : QDialog(parent)
    , dqc_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormCorpDupe");
    setWindowTitle(QStringLiteral(" 자료중복확인"));
    std::vector<dq::ListColumn> columns;
    for (const auto &c : CorpSeekLogic::gridColumns())
        columns.push_back({c.first, c.second});
    grid_ = corpListGrid(DBGrid, QStringLiteral("CorpDupe"), columns);
    grid_->setDataset(dqc_.get());
    model_ = grid_->model();
    DBGrid->installEventFilter(this);
    BitBtnOK = button("BitBtnOK", QStringLiteral("해당자료로 이동[F12]"));
    BitBtnCancel = button("BitBtnCancel", QStringLiteral("확인[Esc]"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);
    resize(900, 420);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormCorpDupe::Choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &QTableView::doubleClicked, this, &TFormCorpDupe::Choose);
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, &TFormCorpDupe::Choose);
}

TFormCorpDupe::~TFormCorpDupe() = default;

// A spontaneous show comes from the window system, such as a restore after minimising, and must
// not reload the list. done closes the data set, so a dialog run a second time passes the isOpen
// test and searches again.
void TFormCorpDupe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || dqc_->isOpen())
        return;
    xApplyFormColor(this);
    if (!OpenTableDQC(xDataFolder(), *dqc_, true, false) || !dqc_->setOrder(CompanyTable::OrderCode)) {
        xMessage(xOpenTableMessage(*dqc_));
        return;
    }
    // The condition goes in after the order and before first, so that first lands on the first
    // matching row in number order; the model is reloaded only then.
    dqc_->setCondition(PersonTable::containsCondition(SearchText));
    dqc_->first();
    model_->reload();
    // A row is selected at once, so Enter or F12 works without a click.
    DBGrid->setCurrentIndex(model_->index(0, 0));
    grid_->loadLayout();
    xReadPosition(this, QStringLiteral("DQCorpDupe"), 160, 12);
}

// Button, double click, F12 and Enter all end here. Without a selected row, or for a row without a
// record number, the dialog stays open. ChosenRecNo is taken before accept, because accept runs
// done and done closes the data set the number comes from.
void TFormCorpDupe::Choose()
{
    const QModelIndex index = DBGrid->currentIndex();
    const uint32_t rec = index.isValid() ? model_->recNoAt(index.row()) : 0;
    if (rec == 0)
        return;
    ChosenRecNo = rec;
    accept();
}

// Enter is used up here; other keys go on to QDialog, which closes with reject on Esc.
void TFormCorpDupe::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

// While the grid has the focus it gets the keys before the dialog does, so Enter is caught here.
// Returning true ends the event; otherwise it could travel on to keyPressEvent and call Choose a
// second time.
bool TFormCorpDupe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// accept and reject both pass through here. The layout is saved only with an open table, so a
// table that could not be opened leaves the stored layout alone.
void TFormCorpDupe::done(int result)
{
    if (dqc_->isOpen()) {
        grid_->saveLayout();
        dqc_->close();
    }
    xWritePosition(this, QStringLiteral("DQCorpDupe"), y(), x());
    QDialog::done(result);
}

// ---- All records --------------------------------------------------------------------------------

TFormCorpAll::TFormCorpAll(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormCorpAll");
    setWindowTitle(QStringLiteral(" 전체자료보기"));
    const char *const columns[][2] = {
        {"DQM01", "업 체 명"}, {"DQM04", "고객분류"}, {"DQM05", "관리번호"}, {"DQC06", "구분코드"},
        {"DQM07", "구분일자"}, {"DQC08", "대표자명"}, {"DQC18", "담당자명"}, {"DQC19", "직    책"},
        {"DQM12", "휴 대 폰"}, {"DQM17", "D.M 우편"}, {"DQM21", "사업부우편"}, {"DQM22", "사업부주소"},
        {"DQM23", "사업부주소2"}, {"DQM27", "사업부전화"}, {"DQM28", "사업부팩스"}, {"DQM31", "본사우편"},
        {"DQM32", "본사주소"}, {"DQM33", "본사주소2"}, {"DQM34", "본사전화"}, {"DQM35", "본사팩스"},
        {"DQC41", "기타 - 1"}, {"DQC43", "기타 - 2"}, {"DQC42", "기타 - 3"}, {"DQC44", "기타 - 4"}};
    // The Korean titles are UTF-8 literals and need fromUtf8; the column names are plain ASCII.
    std::vector<dq::ListColumn> declared;
    for (const auto &c : columns)
        declared.push_back({QString::fromLatin1(c[0]), QString::fromUtf8(c[1])});
    grid_ = corpListGrid(DBGrid, QStringLiteral("CorpAll"), declared);
    model_ = grid_->model();
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName("StaticTextRec");
    BitBtnSeek = button("BitBtnSeek", QStringLiteral("자료검색[F5]"));
    BitBtnSort = button("BitBtnSort", QStringLiteral("정렬순서[F6]"));
    BitBtnPrint = button("BitBtnPrint", QStringLiteral("업체카드[F9]"));
    BitBtnExit = button("BitBtnExit", QStringLiteral("작업완료[Esc]"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StaticTextRec);
    buttons->addStretch();
    for (QPushButton *b : {BitBtnSeek, BitBtnSort, BitBtnPrint, BitBtnExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);
    resize(1000, 560);
    connect(BitBtnSeek, &QPushButton::clicked, this, &TFormCorpAll::seek);
    connect(BitBtnSort, &QPushButton::clicked, this, &TFormCorpAll::sort);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TFormCorpAll::print);
    connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid, &QTableView::doubleClicked, this, &QDialog::accept);
    auto key = [this](int k, QPushButton *b) {
        auto *s = new QShortcut(QKeySequence(k), this);
        // The key goes through the button and obeys its state: F9 does nothing when showEvent has
        // disabled the print button for lack of the print right.
        connect(s, &QShortcut::activated, this, [b] {
            if (b->isEnabled())
                b->click();
        });
    };
    key(Qt::Key_F5, BitBtnSeek);
    key(Qt::Key_F6, BitBtnSort);
    key(Qt::Key_F9, BitBtnPrint);
    connect(grid_, &dq::ListGrid::rowChanged, this, &TFormCorpAll::showCounter);
}

// Table is handed to the grid here and not in the constructor, since the caller can set it only
// after construction. selectCurrent comes last because it needs the loaded model.
void TFormCorpAll::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    xApplyFormColor(this);
    grid_->setDataset(Table);
    model_->reload();
    BitBtnPrint->setEnabled(xRightPrint());
    grid_->loadLayout();
    xReadPosition(this, QStringLiteral("DQCorpAll"), 100, 2);
    selectCurrent();
}

// Brings the grid to the row the data set stands on. When the model does not find the record, the
// place in the current order serves instead: keyNo 5 gives row 4, and keyNo 0 gives row 0 rather
// than -1. Selecting a row can move the data set, so it is put back on the remembered record
// afterwards.
void TFormCorpAll::selectCurrent()
{
    if (!Table || !Table->isOpen())
        return;
    const uint32_t rec = Table->recNo();
    int row = model_->rowOfRecNo(rec);
    if (row < 0 && rec != 0)
        row = qMax(0, Table->keyNo() - 1);
    DBGrid->setCurrentIndex(model_->index(qMax(row, 0), 0));
    if (rec != 0)
        Table->go(rec);
    showCounter();
}

void TFormCorpAll::showCounter()
{
    if (!Table || !Table->isOpen())
        return;
    StaticTextRec->setText(places_.text(*Table));
}

void TFormCorpAll::seek()
{
    if (!Table || !Table->isOpen())
        return;
    TFormCorpSeek dialog(this);
    // The data set moves before the reload, because selectCurrent takes the row to show from it.
    // After a cancelled search the old row is selected again.
    if (dialog.exec() == QDialog::Accepted && dialog.FoundRecNo > 0)
        Table->go(dialog.FoundRecNo);
    model_->reload();
    selectCurrent();
}

// The sort dialog works on the same data set and may leave it elsewhere. The record number
// survives a change of order while the row number does not, so the record is kept, gone back to
// and then looked up in the reloaded model.
void TFormCorpAll::sort()
{
    if (!Table || !Table->isOpen())
        return;
    const uint32_t rec = Table->recNo();
    TFormCorpSort dialog(this);
    dialog.Table = Table;
    dialog.exec();
    if (rec != 0)
        Table->go(rec);
    model_->reload();
    selectCurrent();
}

void TFormCorpAll::print()
{
    if (!Table || !Table->isOpen())
        return;
    TDQPrt21 card;
    card.Table = Table;
    card.RangeFree = true;
    card.Run(kCompanyCardTitle);
}

// Table is not closed here: it belongs to the caller, who goes on with the row last selected.
void TFormCorpAll::done(int result)
{
    grid_->saveLayout();
    xWritePosition(this, QStringLiteral("DQCorpAll"), y(), x());
    QDialog::done(result);
}
