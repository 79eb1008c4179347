/*
 * Runs a modal row picker over a table that the dialog owns, leaving the table-specific steps to
 * virtual hooks. Showing it calls prepare(), which opens the table, attaches it to the grid and
 * restores the last choice. A search passes the checked kind and the box's text to find(), then
 * either chooses the single hit at once or moves to the grid. Each way of choosing ends in
 * choose(), which settles the table's current row, lets take() copy it and accepts. Closing goes
 * through done(), which saves state while the table is still open and then closes it.
 */
#include "QuickSeekDialog.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "xEdit.h"
#include "xModule.h"

#include <QAbstractProxyModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace dq {

QuickSeekForm QuickSeekForm::byIssueDate(const QString &key, const QString &firstKind)
{
    QuickSeekForm f;
    f.key = key;
    f.kinds = {firstKind, QStringLiteral("&2.발행일자")};
    f.kindsInRow = true;
    f.boxTip = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다");
    return f;
}

// Builds the widgets only. The opening waits for prepare(), because a base constructor cannot
// reach a derived class's openTable() or restore().
QuickSeekDialog::QuickSeekDialog(QuickSeekForm form, QWidget *parent)
    : QDialog(parent), form_(std::move(form)), table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName(form_.objectName);
    setWindowTitle(QStringLiteral(" 빠른검색"));
    auto *root = new QVBoxLayout(this);
    if (form_.kindsInRow) {
        auto *box = new QGroupBox(form_.kindsTitle);
        kindsLayout_ = new QHBoxLayout(box);
        root->addWidget(box);
    } else {
        kindsLayout_ = new QVBoxLayout;
        root->addLayout(kindsLayout_);
    }
    for (int i = 0; i < form_.kinds.size(); ++i) {
        auto *radio = new QRadioButton(form_.kinds[i]);
        radio->setObjectName(QStringLiteral("RadioItem%1").arg(i + 1));
        kindsLayout_->addWidget(radio);
        // clicked comes from the user's action and not from setChecked(), so pickKind() and
        // restore() can check a button without calling back in here.
        connect(radio, &QRadioButton::clicked, this, [this, i] { pickKind(i); });
        RadioItem << radio;
    }

    auto *seekRow = new QHBoxLayout;
    if (form_.kindsInRow)
        seekRow->addWidget(new QLabel(QStringLiteral("찾을 자료는[F8]")));
    xEditSeek = new TxEdit;
    xEditSeek->setObjectName("xEditSeek");
    xEditSeek->setMaxLength(form_.maxLength);
    xEditSeek->setKeyEnter(false);
    xEditSeek->setToolTip(form_.boxTip);
    BitBtnRun = new QPushButton(QStringLiteral("▷"));
    BitBtnRun->setObjectName("BitBtnRun");
    seekRow->addWidget(xEditSeek, 1);
    seekRow->addWidget(BitBtnRun);
    root->addLayout(seekRow);
    LabelMessage = new QLabel;
    LabelMessage->setObjectName("LabelMessage");
    if (form_.kindsInRow)
        root->addWidget(LabelMessage);

    DBGrid = new QTableView;
    DBGrid->setObjectName("DBGrid");
    DBGrid->verticalHeader()->hide();
    dq::xbase::DatasetTableModel *model = nullptr;
    if (form_.proxy) {
        model = new dq::xbase::DatasetTableModel(nullptr, this);
        QAbstractProxyModel *proxy = form_.proxy(this);
        proxy->setSourceModel(model);
        // The view shows the proxy, but choose() hands the view's row number unmapped to the
        // source model. A proxy must therefore keep the source's rows and their order.
        DBGrid->setModel(proxy);
    }
    grid_ = new ListGrid(DBGrid, form_.key, model);
    grid_->setColumns(form_.columns);
    DBGrid->installEventFilter(this);
    root->addWidget(DBGrid, 1);

    BitBtnOK = new QPushButton(form_.okText);
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnCancel = new QPushButton(form_.cancelText);
    BitBtnCancel->setObjectName("BitBtnCancel");
    // Without focus of their own, these buttons leave the grid focused when clicked, and choose()
    // relies on that to use the grid's selected row.
    for (QPushButton *b : {BitBtnOK, BitBtnCancel})
        b->setFocusPolicy(Qt::NoFocus);
    for (QPushButton *b : {BitBtnRun, BitBtnOK, BitBtnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    if (form_.kindsInRow)
        buttons->addStretch();
    else
        buttons->addWidget(LabelMessage, 1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    root->addLayout(buttons);
    resize(900, 520);

    connect(BitBtnRun, &QPushButton::clicked, this, [this] { search(); });
    connect(BitBtnOK, &QPushButton::clicked, this, &QuickSeekDialog::choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &ListGrid::doubleClicked, this, &QuickSeekDialog::choose);
    xEditSeek->setOnKeyDown([this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            search();
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The arrows move in the list, not between the edits.
            const int step = key == Qt::Key_Down ? 1 : -1;
            key = 0;
            DBGrid->setFocus();
            // With no current row the index is -1, so [Down] gives 0. On the last of 5 rows, 4 + 1
            // is held at 4; an empty list gives an upper bound of 0, not -1.
            DBGrid->selectRow(qBound(0, DBGrid->currentIndex().row() + step, qMax(0, DBGrid->model()->rowCount() - 1)));
        }
    });
    auto shortcut = [this](const QKeySequence &seq, std::function<void()> fn) {
        auto *s = new QShortcut(seq, this);
        connect(s, &QShortcut::activated, this, std::move(fn));
    };
    // A caption's own mnemonic already takes its [Alt+n]; a second shortcut would make it
    // ambiguous.
    for (int i = 0; i < RadioItem.size(); ++i)
        if (!form_.kinds[i].contains(QLatin1Char('&')))
            shortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)), [this, i] { pickKind(i); });
    shortcut(QKeySequence(Qt::Key_F12), [this] { choose(); });
    shortcut(QKeySequence(Qt::Key_F8), [this] { toBox(); });
}

QuickSeekDialog::~QuickSeekDialog()
{
    // table_ is destroyed with the members, before the base class deletes the child widgets, so
    // the grid has to drop its pointer first.
    grid_->setDataset(nullptr);
}

int QuickSeekDialog::kind() const
{
    for (int i = 0; i < RadioItem.size(); ++i)
        if (RadioItem[i]->isChecked())
            return i;
    return int(RadioItem.size());
}

void QuickSeekDialog::pickKind(int kind)
{
    RadioItem[kind]->setChecked(true);
    LabelMessage->setText(form_.prompt);
    xEditSeek->setFocus();
    xEditSeek->selectAll();
}

void QuickSeekDialog::toBox()
{
    // With an empty prompt the last result line stays, whereas pickKind() would blank it.
    if (!form_.prompt.isEmpty())
        LabelMessage->setText(form_.prompt);
    xEditSeek->setFocus();
    xEditSeek->selectAll();
}

bool QuickSeekDialog::prepare()
{
    if (prepared_)
        return table_->isOpen();
    // Set before the opening is tried, so a failure is reported once and not retried by a later
    // call, such as the one from showEvent().
    prepared_ = true;
    xApplyFormColor(this);
    QString failure;
    if (!openTable(xDataFolder(), *table_, &failure)) {
        xMessage(failure.isEmpty() ? table_->errorText() : failure);
        return false;
    }
    table_->first();
    grid_->setDataset(table_.get());
    restore(*table_);
    grid_->loadLayout();
    LabelMessage->setText(form_.prompt);
    xEditSeek->setFocus();
    xEditSeek->selectAll();
    xReadPosition(this, form_.key, form_.top, form_.left);
    return true;
}

void QuickSeekDialog::restore(dq::xbase::Dataset &)
{
    if (form_.rememberKind) {
        // A stored 1 checks the second kind and any other value the first, so a form with
        // rememberKind needs at least two kinds.
        RadioItem[xReadFound(form_.key) == 1 ? 1 : 0]->setChecked(true);
        xEditSeek->SetText(QStringLiteral(" "));
    } else {
        RadioItem[0]->setChecked(true);
        xEditSeek->clear();
    }
}

void QuickSeekDialog::remember(dq::xbase::Dataset &)
{
    // Index 1 is stored as 1; every other index, including the one kind() returns when none is
    // checked, is stored as 0.
    if (form_.rememberKind)
        xWriteFound(form_.key, kind() == 1 ? 1 : 0);
}

bool QuickSeekDialog::search()
{
    if (!table_->isOpen())
        return false;
    const QuickSeekFound r = find(*table_, kind(), xEditSeek->GetText());
    // find() may have changed which rows the table offers, so the model is reloaded before a row
    // is selected.
    grid_->model()->reload();
    switch (r.outcome) {
    case QuickSeekFound::Outcome::One:
        table_->go(r.recno);
        // If the grid kept the focus, choose() would go to its current row and lose the record
        // just found.
        DBGrid->clearFocus();
        choose();
        return true;
    case QuickSeekFound::Outcome::Many:
        LabelMessage->setText(r.message);
        DBGrid->setFocus();
        DBGrid->selectRow(0);
        return true;
    case QuickSeekFound::Outcome::Nothing:
        break;
    }
    LabelMessage->setText(r.message);
    xEditSeek->setFocus();
    xEditSeek->selectAll();
    return false;
}

void QuickSeekDialog::choose()
{
    if (!table_->isOpen())
        return;
    const QModelIndex current = DBGrid->currentIndex();
    // The selected grid row counts only while the grid has the focus; from the box, [F12] takes
    // the row the table already stands on.
    if (current.isValid() && DBGrid->hasFocus())
        table_->go(grid_->model()->recNoAt(current.row()));
    // No usable row: the dialog stays open and nothing is taken.
    if (table_->eof() || table_->recNo() == 0 || table_->isDeleted())
        return;
    // Must precede accept(), which runs done() and closes the table.
    take(*table_);
    accept();
}

void QuickSeekDialog::showEvent(QShowEvent *event)
{
    prepare();
    QDialog::showEvent(event);
}

void QuickSeekDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter chooses in the grid (eventFilter) and searches in the box; nowhere else.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool QuickSeekDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list chooses its row (the list would only move on).
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reached by both accept() and reject(), so a cancelled dialog also keeps its kind, layout and
// position. The layout is saved only if the table was opened.
void QuickSeekDialog::done(int result)
{
    remember(*table_);
    if (table_->isOpen()) {
        grid_->saveLayout();
        // The grid lets go before the table closes, so it cannot read from a closed data set.
        grid_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, form_.key, y(), x());
    QDialog::done(result);
}

} // namespace dq
