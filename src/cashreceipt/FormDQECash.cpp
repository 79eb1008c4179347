/*
 * Runs the cash-receipt register window over one Dataset that the window owns. Showing the window
 * opens the table and closing it saves the layout and releases the table. The data passes from
 * table_ through model_ and the proxy view_ to the grid. Most actions note the record number, let
 * a dialog, a hook or ECashRegister work on table_, then refresh the model and return to that
 * record, because the work may move the table. Printing, sorting, settings, history and lists are
 * optional Hooks, which must be set before the first showing for applyRights to enable them.
 */
#include "FormDQECash.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ECashApproval.h"
#include "ECashApprovalLibrary.h"
#include "ECashApprovalSettings.h"
#include "ECashRegisterList.h"
#include "FormDQECashCancel.h"
#include "FormDQECashData.h"
#include "FormDQECashKT.h"
#include "FormDQECashSeek.h"
#include "ListButtons.h"
#include "foundation/RowChange.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {
const QString kKey = QStringLiteral("DQECash7");
}

// Builds widgets and connections but opens no table; the model starts without a dataset and gets
// one in openTable.
TFormDQECash::TFormDQECash(QWidget *parent) : QDialog(parent), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 현금영수증 관리"));
    dq::setStaysOnTop(this);
    now = [] { return QDateTime::currentDateTime(); };
    auto *root = new QVBoxLayout(this);
    auto *bar = new QGridLayout;
    bar_ = new dq::ListButtons(bar,
                               {
                                   {"SpeedButtonSet", "환경설정", 0, [this] { openSettings(); }},
                                   {"SpeedButtonAdd", "신규입력[F2]", Qt::Key_F2, [this] { newReceipt(); }},
                                   {"SpeedButtonRep", "자료수정[F3]", Qt::Key_F3, [this] { editReceipt(); }},
                                   {"SpeedButtonSrt", "정렬[F6]", Qt::Key_F6, [this] { sortOrder(); }},
                                   {"SpeedButtonSek", "검색[F5]", Qt::Key_F5, [this] { search(); }},
                                   {"SpeedButtonPrt", "현금영수증 인쇄[F7]", Qt::Key_F7, [this] { printReceipts(); }},
                                   {"SpeedButtonKT", "KT 현금영수증", 0, [this] { sendToService(); }},
                                   {"SpeedButtonPri", "개인이력", 0, [this] { openHistory(); }},
                                   {"SpeedButtonExt", "완료[Esc]", Qt::Key_Escape, [this] { close(); }},
                               },
                               9, this);
    root->addLayout(bar);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다")));
    top->addStretch();
    StaticTextRec = new QLabel;
    top->addWidget(StaticTextRec);
    root->addLayout(top);
    Grid = new QTableView;
    Grid->verticalHeader()->hide();
    model_ = new DatasetTableModel(nullptr, this);
    view_ = new ECashListModel(this);
    // Asks Register each time a cell is drawn, so a new mark or a changed selection needs no new
    // callback.
    view_->isMarked = [this](uint32_t recno, const QString &stored) { return Register.isMarked(recno, stored); };
    view_->setSourceModel(model_);
    Grid->setModel(view_);
    grid_ = new dq::ListGrid(Grid, kKey, model_);
    grid_->setColumns(ECashListModel::listColumns(ECashListModel::registerColumns()));
    ECashListModel::alignColumns(*model_);
    // A coloured state keeps its colour under the selection.
    grid_->setRowColors([this](int row) -> dq::ListRowColors {
        // Column 0 is DQEC99, which is not an amount and so carries the state's colour; an amount
        // column would not show it.
        if (view_->index(row, 0).data(Qt::ForegroundRole).isValid())
            return {QColor(), ECashRowDelegate::selectedStateColour()};
        return {};
    });
    grid_->setCounter(StaticTextRec, [this] { return statusText(); });
    bar_->bindKeys(grid_);
    grid_->setMarkAction([this] { toggleMark(); });
    root->addWidget(Grid, 1);

    PopupMenu = grid_->menu();
    // The object name is the key by which menuItem finds the action again, so it must match the
    // names used in applyRights and the action methods.
    auto item = [&](const char *name, const char *caption, std::function<void()> action) {
        QAction *a = grid_->addMenuItem(QString::fromUtf8(caption), action);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    item("PopUpCancel", "승인취소 - 현재위치의 자료를 승인취소합니다 ( 승인자료만 해당 )", [this] { cancelCurrent(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    item("PopUpDele", "자료삭제 - 현재위치의 현금영수증 자료를 삭제합니다", [this] { deleteCurrent(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    item("PopUpList1", "기간별 발행내역 - 일별,월별,기간별 발행내역을 보고서로 인쇄합니다", [this] {
        if (Hooks.lists && table_)
            Hooks.lists(this, 1, *table_);
    });
    item("PopUpList2", "고객별 발행내역 - 고객별로 발행내역 소계를 보고서로 인쇄합니다", [this] {
        if (Hooks.lists && table_)
            Hooks.lists(this, 2, *table_);
    });
    // Together with adding the actions to the window itself, this lets Ctrl+A and Ctrl+D work
    // while the popup menu is closed.
    for (QAction *a : PopupMenu->actions())
        a->setShortcutContext(Qt::WindowShortcut);
    addActions(PopupMenu->actions());
    connect(grid_, &dq::ListGrid::doubleClicked, this, [this] {
        // A double click is a second way into the edit, so it follows the edit button's state and
        // with it the edit right.
        if (button(QStringLiteral("SpeedButtonRep"))->isEnabled())
            editReceipt();
    });
    // Most dialogs here are run through this member, so a caller can put another way of running
    // them in its place.
    runModal = [](QDialog *d) { return d->exec(); };
    resize(1100, 600);
}

// table_ is a member and is freed before the base class deletes the child objects, so the grid has
// to let go of the dataset first.
TFormDQECash::~TFormDQECash()
{
    grid_->setDataset(nullptr);
}

QPushButton *TFormDQECash::button(const QString &name) const { return bar_->button(name); }

// Gives nullptr for an unknown name, and the callers here use the result without a test.
QAction *TFormDQECash::menuItem(const QString &name) const
{
    for (QAction *a : PopupMenu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Succeeds at once when the table is already open, keeping its selection and position. A failed
// open shows the table's error and leaves it closed, which the other methods take as nothing to
// do.
bool TFormDQECash::openTable()
{
    if (table_->isOpen())
        return true;
    DataFolder = xDataFolder();
    // Each opening starts with an empty selection and a new mark.
    Register.reset();
    if (!OpenTableDQECASH(DataFolder, *table_, false, false)) {
        xMessage(table_->errorText());
        table_->close();
        return false;
    }
    const int order = xStrToInt(xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")));
    // The saved number may not fit the tags of this table: with three tags, 0 or 5 falls back to
    // order 1.
    table_->setOrder(order >= 1 && order <= table_->tagCount() ? order : 1);
    table_->last();
    grid_->setDataset(table_.get());
    grid_->loadLayout();
    RefreshList();
    return true;
}

// The sort order and the grid layout are saved while the table is still attached, and the grid is
// detached before the table closes.
void TFormDQECash::closeTable()
{
    if (!table_->isOpen())
        return;
    xWriteString(kKey, QStringLiteral("SORT"), QString::number(table_->order()));
    grid_->saveLayout();
    xWritePosition(this, kKey, y(), x());
    grid_->setDataset(nullptr);
    table_->close();
}

// Record number 0 stands for no row and leaves the position as it is.
void TFormDQECash::goToRecord(uint32_t recno)
{
    if (recno == 0 || !table_->isOpen())
        return;
    grid_->goToRecord(recno);
    StaticTextRec->setText(statusText());
}

void TFormDQECash::RefreshList()
{
    if (!table_->isOpen())
        return;
    // Noted before the reload, so that the same receipt is current afterwards.
    const uint32_t recno = table_->recNo();
    model_->reload();
    paintSortColumn();
    goToRecord(recno);
}

QString TFormDQECash::statusText()
{
    if (!table_->isOpen())
        return QString();
    return grid_->positionText();
}

// Repaints and renews the position text without reading data, so RefreshList and sortOrder bring
// the model up to date first.
void TFormDQECash::paintSortColumn()
{
    Grid->viewport()->update();
    StaticTextRec->setText(statusText());
}

// Printing needs both the right and its hook. The menu states matter beyond their look:
// cancelCurrent and deleteCurrent test them before they act, so disabling an item here also blocks
// its method.
void TFormDQECash::applyRights()
{
    const bool add = xRightAdd(), edit = xRightEdit(), del = xRightDelete(), print = xRightPrint();
    button(QStringLiteral("SpeedButtonAdd"))->setEnabled(add);
    button(QStringLiteral("SpeedButtonRep"))->setEnabled(edit);
    button(QStringLiteral("SpeedButtonPrt"))->setEnabled(print && bool(Hooks.print));
    button(QStringLiteral("SpeedButtonSet"))->setEnabled(bool(Hooks.settings));
    button(QStringLiteral("SpeedButtonSrt"))->setEnabled(bool(Hooks.sort));
    button(QStringLiteral("SpeedButtonPri"))->setEnabled(bool(Hooks.history));
    menuItem(QStringLiteral("PopUpCancel"))->setEnabled(edit);
    menuItem(QStringLiteral("PopUpDele"))->setEnabled(del);
    menuItem(QStringLiteral("PopUpList1"))->setEnabled(print && bool(Hooks.lists));
    menuItem(QStringLiteral("PopUpList2"))->setEnabled(print && bool(Hooks.lists));
}

void TFormDQECash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // An open table means the window is merely shown again; position, rights and selection then
    // stay as they are.
    if (table_->isOpen())
        return;
    xApplyFormColor(this);
    if (!openTable())
        return;
    xReadPosition(this, kKey, 130, 12);
    applyRights();
    Grid->setFocus();
}

void TFormDQECash::closeEvent(QCloseEvent *event)
{
    closeTable();
    QDialog::closeEvent(event);
}


void TFormDQECash::newReceipt()
{
    if (!table_->isOpen())
        return;
    TFormDQECashData data(this);
    data.Mode = QStringLiteral("신규");
    data.Table = table_.get();
    data.OnGetBusinessData = Hooks.businessData;
    // The dialog works on table_ itself and may move it: after a save the list follows the table,
    // after a cancel it returns to this row.
    const uint32_t before = table_->recNo();
    const bool saved = runModal(&data) == QDialog::Accepted;
    model_->refresh();
    goToRecord(saved ? table_->recNo() : before);
}

void TFormDQECash::editReceipt()
{
    if (!table_->isOpen() || table_->eof() || table_->recNo() == 0)
        return;
    // The edit starts from the receipt as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*table_, {}, {}, &text) != dq::RowState::Live) {
        xMessage(text);
        // Read after the re-read, so the list goes to wherever that left the table.
        const uint32_t at = table_->recNo();
        model_->reload();
        goToRecord(at);
        return;
    }
    TFormDQECashData data(this);
    data.Mode = QStringLiteral("수정");
    data.Table = table_.get();
    data.OnGetBusinessData = Hooks.businessData;
    const uint32_t recno = table_->recNo();
    runModal(&data);
    // Reloaded whatever the dialog's result, so the list shows the rows as they are stored now.
    model_->reload();
    goToRecord(recno);
}

// The dialog is not handed table_; it gives back a record number, and the list keeps its own
// filter and order.
void TFormDQECash::search()
{
    TFormDQECashSeek seek(this);
    if (runModal(&seek) == QDialog::Accepted)
        goToRecord(seek.ChosenRecNo);
}

// The hook changes the order on table_ itself; returning to the record keeps the same receipt
// current at its new place in the list.
void TFormDQECash::sortOrder()
{
    if (!Hooks.sort || !table_->isOpen())
        return;
    const uint32_t recno = table_->recNo();
    Hooks.sort(this, *table_);
    model_->refresh();
    paintSortColumn();
    goToRecord(recno);
}

void TFormDQECash::printReceipts()
{
    if (!Hooks.print || !table_->isOpen())
        return;
    const uint32_t recno = table_->recNo();
    // Passes the mark as well as the record numbers, the two things a row must match to belong to
    // the selection.
    Hooks.print(this, *table_, Register.mark, Register.marked);
    goToRecord(recno);
}

void TFormDQECash::sendToService()
{
    if (!table_->isOpen())
        return;
    TFormDQECashKT kt(this, Library);
    kt.SelectionMark = Register.mark;
    kt.MarkedCount = Register.markedCount;
    kt.MarkedRows = Register.marked;
    kt.now = now;
    // The service window may change rows, so the list is read again once it reports that it has
    // closed.
    kt.OnClosed = [this] { RefreshList(); };
    runModal(&kt);
}

void TFormDQECash::openSettings()
{
    if (Hooks.settings)
        Hooks.settings(this);
}

void TFormDQECash::openHistory()
{
    if (!Hooks.history || !table_->isOpen() || table_->eof() || table_->recNo() == 0)
        return;
    // The name is trimmed but the customer number is not: DQEC14 is right-aligned, so its leading
    // blanks belong to the key.
    Hooks.history(this, table_->field(QStringLiteral("DQEC15")).trimmed(), table_->field(QStringLiteral("DQEC14")));
}

void TFormDQECash::toggleMark()
{
    if (!table_->isOpen())
        return;
    // The highlighted row decides, and the table may stand elsewhere, so it is moved there first.
    const QModelIndex cur = Grid->currentIndex();
    if (cur.isValid())
        table_->go(model_->recNoAt(cur.row()));
    // The fallback for the last row: the toggle then moves past the end, and the list stays on the
    // row just marked.
    const uint32_t recno = table_->recNo();
    if (!Register.toggle(*table_))
        return;
    model_->reload();
    // On to the next row, as the toggle moved the table.
    const uint32_t next = table_->eof() ? recno : table_->recNo();
    goToRecord(next);
}

// The approval state is tested before the reason is asked, so a receipt that cannot be cancelled
// ends with the refusal text. The cancelling itself is left to ECashApproval, which works on the
// current row of table_.
void TFormDQECash::cancelCurrent()
{
    if (!table_->isOpen() || !menuItem(QStringLiteral("PopUpCancel"))->isEnabled())
        return;
    if (table_->eof() || table_->recNo() == 0)
        return;
    const QString refusal = ECashApproval::cancelRefusal(table_->field(QStringLiteral("DQEC10")));
    if (!refusal.isEmpty()) {
        xMessage(refusal);
        return;
    }
    const uint32_t recno = table_->recNo();
    TFormDQECashCancel reason(this);
    if (runModal(&reason) != QDialog::Accepted)
        return;
    // A library set on this window takes precedence over the current one; the settings come from
    // the folder noted in openTable.
    ECashApproval approval(Library ? *Library : ECashApprovalLibrary::current(), ECashApprovalSettings::load(DataFolder));
    approval.now = now;
    // The reason dialog ran in between, so the table is put back on the receipt that was checked.
    table_->go(recno);
    QString message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = approval.cancelRow(*table_, reason.Reason, &message);
    // Restored before any message appears, so the message box does not show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ok && !message.isEmpty())
        xMessage(message);
    model_->reload();
    goToRecord(recno);
}

void TFormDQECash::deleteCurrent()
{
    if (!table_->isOpen() || !menuItem(QStringLiteral("PopUpDele"))->isEnabled())
        return;
    const QModelIndex cur = Grid->currentIndex();
    if (cur.isValid())
        table_->go(model_->recNoAt(cur.row()));
    bool deleted = false;
    // An empty message without a delete means the user answered no; nothing is shown and the list
    // stays as it is.
    const QString message = ECashRegister::deleteCurrent(*table_, [](const QString &q) { return xMessageYN(q); }, &deleted);
    if (!message.isEmpty())
        xMessage(message);
    if (deleted) {
        // The table still stands on the deleted record, so its number can be taken out of the
        // selection before the table moves.
        Register.marked.erase(table_->recNo());
        Register.markedCount = int(Register.marked.size());
        // Renews the position after the delete. If the table still stands on the deleted record it
        // steps to the next one, and to the last when none follows, so the list has a row to
        // return to.
        table_->skip(0);
        if (table_->isDeleted() && !table_->next())
            table_->last();
        model_->reload();
        goToRecord(table_->recNo());
    }
}
