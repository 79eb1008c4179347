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
#include "uFontChange.h"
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

TFormDQECash::TFormDQECash(QWidget *parent) : QDialog(parent), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 현금영수증 관리"));
    dq::setStaysOnTop(this);
    now = [] { return QDateTime::currentDateTime(); };
    auto *root = new QVBoxLayout(this);
    auto *bar = new QGridLayout;
    struct B {
        const char *name;
        const char *caption;
        std::function<void()> action;
    };
    const B bs[] = {
        {"SpeedButtonSet", "환경설정", [this] { openSettings(); }},
        {"SpeedButtonAdd", "신규입력[F2]", [this] { newReceipt(); }},
        {"SpeedButtonRep", "자료수정[F3]", [this] { editReceipt(); }},
        {"SpeedButtonSrt", "정렬[F6]", [this] { sortOrder(); }},
        {"SpeedButtonSek", "검색[F5]", [this] { search(); }},
        {"SpeedButtonPrt", "현금영수증 인쇄[F7]", [this] { printReceipts(); }},
        {"SpeedButtonKT", "KT 현금영수증", [this] { sendToService(); }},
        {"SpeedButtonPri", "개인이력", [this] { openHistory(); }},
        {"SpeedButtonExt", "완료[Esc]", [this] { close(); }},
    };
    int i = 0;
    for (const B &b : bs) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption));
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, b.action);
        buttons_.insert(QString::fromLatin1(b.name), button);
        bar->addWidget(button, 0, i++);
    }
    root->addLayout(bar);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다")));
    top->addStretch();
    StaticTextRec = new QLabel;
    top->addWidget(StaticTextRec);
    root->addLayout(top);
    Grid = new QTableView;
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Grid->installEventFilter(this);
    Grid->setItemDelegate(new ECashRowDelegate(Grid));
    root->addWidget(Grid, 1);

    PopupMenu = new QMenu(this);
    auto item = [&](const char *name, const char *caption, std::function<void()> action) {
        QAction *a = PopupMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    item("PopUpCancel", "&1. 승인취소 - 현재위치의 자료를 승인취소합니다 ( 승인자료만 해당 )", [this] { cancelCurrent(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    item("PopUpDele", "&2. 자료삭제 - 현재위치의 현금영수증 자료를 삭제합니다", [this] { deleteCurrent(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    item("PopUpList1", "&3. 기간별 발행내역 - 일별,월별,기간별 발행내역을 보고서로 인쇄합니다", [this] {
        if (Hooks.lists && table_)
            Hooks.lists(this, 1, *table_);
    });
    item("PopUpList2", "&4. 고객별 발행내역 - 고객별로 발행내역 소계를 보고서로 인쇄합니다", [this] {
        if (Hooks.lists && table_)
            Hooks.lists(this, 2, *table_);
    });
    item("PopUpFont", "&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다", [this] {
        TFormFontChange f(this);
        f.FontName = Grid->font().family();
        f.FontSize = QString::number(Grid->font().pointSize());
        if (f.exec() == QDialog::Accepted) {
            const QFont font(f.ChosenFontName(), xStrToInt(f.ChosenFontSize()));
            Grid->setFont(font);
            Grid->horizontalHeader()->setFont(font);
        }
    });
    item("PopUpReset", "&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다", [] { xGridReset(kKey); });
    for (QAction *a : PopupMenu->actions())
        a->setShortcutContext(Qt::WindowShortcut);
    addActions(PopupMenu->actions());
    connect(Grid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->exec(Grid->viewport()->mapToGlobal(p)); });
    connect(Grid, &QTableView::doubleClicked, this, [this] {
        if (buttons_.value(QStringLiteral("SpeedButtonRep"))->isEnabled())
            editReceipt();
    });
    runModal = [](QDialog *d) { return d->exec(); };
    resize(1100, 600);
}

TFormDQECash::~TFormDQECash()
{
    if (model_)
        model_->setDataset(nullptr);
}

QAction *TFormDQECash::menuItem(const QString &name) const
{
    for (QAction *a : PopupMenu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

bool TFormDQECash::openTable()
{
    if (table_->isOpen())
        return true;
    DataFolder = xDataFolder();
    Register.reset();
    if (!OpenTableDQECASH(DataFolder, *table_, false, false)) {
        xMessage(table_->errorText());
        table_->close();
        return false;
    }
    const int order = xStrToInt(xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")));
    table_->setOrder(order >= 1 && order <= table_->tagCount() ? order : 1);
    table_->last();
    if (!model_) {
        model_ = new DatasetTableModel(table_.get(), this);
        ECashListModel::addColumns(*model_, ECashListModel::registerColumns());
        view_ = new ECashListModel(this);
        view_->isMarked = [this](uint32_t recno, const QString &stored) { return Register.isMarked(recno, stored); };
        view_->setSourceModel(model_);
        Grid->setModel(view_);
        connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
            if (cur.isValid() && table_->isOpen())
                table_->go(model_->recNoAt(cur.row()));
            StaticTextRec->setText(statusText());
        });
    } else {
        model_->setDataset(table_.get());
    }
    xGridLoad(kKey, Grid);
    RefreshList();
    return true;
}

void TFormDQECash::closeTable()
{
    if (!table_->isOpen())
        return;
    xWriteString(kKey, QStringLiteral("SORT"), QString::number(table_->order()));
    xGridSave(kKey, Grid);
    xWritePosition(this, kKey, y(), x());
    model_->setDataset(nullptr);
    table_->close();
}

void TFormDQECash::goToRecord(uint32_t recno)
{
    if (recno == 0 || !table_->isOpen())
        return;
    table_->go(recno);
    model_->refresh();
    int row = model_->rowOfRecNo(recno);
    if (row < 0 && !table_->hasQuery()) {
        // A row's place is its entry in the order: no walk over the rows.
        const int entry = table_->orderEntryNo();
        if (entry > 0 && entry <= model_->rowCount() && model_->recNoAt(entry - 1) == recno)
            row = entry - 1;
    }
    if (row >= 0) {
        QSignalBlocker block(Grid->selectionModel());
        Grid->selectRow(row);
        Grid->scrollTo(view_->index(row, 0));
    }
    table_->go(recno);
    StaticTextRec->setText(statusText());
}

void TFormDQECash::RefreshList()
{
    if (!table_->isOpen())
        return;
    const uint32_t recno = table_->recNo();
    model_->reload();
    paintSortColumn();
    goToRecord(recno);
}

QString TFormDQECash::statusText()
{
    if (!table_->isOpen())
        return QString();
    const int pos = table_->eof() || table_->recNo() == 0 ? 0 : table_->orderEntryNo();
    return QString::number(qMax(0, pos)) + QStringLiteral(" / ") + QString::number(table_->recordCount());
}

void TFormDQECash::paintSortColumn()
{
    if (view_)
        view_->sortField = table_->orderName();
    Grid->viewport()->update();
    StaticTextRec->setText(statusText());
}

void TFormDQECash::applyRights()
{
    const bool add = xRightAdd(), edit = xRightEdit(), del = xRightDelete(), print = xRightPrint();
    buttons_.value(QStringLiteral("SpeedButtonAdd"))->setEnabled(add);
    buttons_.value(QStringLiteral("SpeedButtonRep"))->setEnabled(edit);
    buttons_.value(QStringLiteral("SpeedButtonPrt"))->setEnabled(print && bool(Hooks.print));
    buttons_.value(QStringLiteral("SpeedButtonSet"))->setEnabled(bool(Hooks.settings));
    buttons_.value(QStringLiteral("SpeedButtonSrt"))->setEnabled(bool(Hooks.sort));
    buttons_.value(QStringLiteral("SpeedButtonPri"))->setEnabled(bool(Hooks.history));
    menuItem(QStringLiteral("PopUpCancel"))->setEnabled(edit);
    menuItem(QStringLiteral("PopUpDele"))->setEnabled(del);
    menuItem(QStringLiteral("PopUpList1"))->setEnabled(print && bool(Hooks.lists));
    menuItem(QStringLiteral("PopUpList2"))->setEnabled(print && bool(Hooks.lists));
}

void TFormDQECash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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

void TFormDQECash::keyPressEvent(QKeyEvent *event)
{
    const QHash<int, QString> keys = {{Qt::Key_F2, "SpeedButtonAdd"}, {Qt::Key_F3, "SpeedButtonRep"},
                                      {Qt::Key_F5, "SpeedButtonSek"}, {Qt::Key_F6, "SpeedButtonSrt"},
                                      {Qt::Key_F7, "SpeedButtonPrt"}, {Qt::Key_Escape, "SpeedButtonExt"}};
    if (keys.contains(event->key())) {
        QPushButton *b = buttons_.value(keys.value(event->key()));
        if (b && b->isEnabled())
            b->click();
        return;
    }
    if (event->key() == Qt::Key_Space && Grid->hasFocus()) {
        toggleMark();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormDQECash::eventFilter(QObject *watched, QEvent *event)
{
    // Space on the list marks the row instead of selecting it.
    if (watched == Grid && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggleMark();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDQECash::newReceipt()
{
    if (!table_->isOpen())
        return;
    TFormDQECashData data(this);
    data.Mode = QStringLiteral("신규");
    data.Table = table_.get();
    data.OnGetBusinessData = Hooks.businessData;
    const uint32_t before = table_->recNo();
    const bool saved = runModal(&data) == QDialog::Accepted;
    model_->refresh();
    goToRecord(saved ? table_->recNo() : before);
}

void TFormDQECash::editReceipt()
{
    if (!table_->isOpen() || table_->eof() || table_->recNo() == 0)
        return;
    TFormDQECashData data(this);
    data.Mode = QStringLiteral("수정");
    data.Table = table_.get();
    data.OnGetBusinessData = Hooks.businessData;
    const uint32_t recno = table_->recNo();
    runModal(&data);
    model_->reload();
    goToRecord(recno);
}

void TFormDQECash::search()
{
    TFormDQECashSeek seek(this);
    if (runModal(&seek) == QDialog::Accepted)
        goToRecord(seek.ChosenRecNo);
}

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
    Hooks.history(this, table_->field(QStringLiteral("DQEC15")).trimmed(), table_->field(QStringLiteral("DQEC14")));
}

void TFormDQECash::toggleMark()
{
    if (!table_->isOpen())
        return;
    const QModelIndex cur = Grid->currentIndex();
    if (cur.isValid())
        table_->go(model_->recNoAt(cur.row()));
    const uint32_t recno = table_->recNo();
    if (!Register.toggle(*table_))
        return;
    model_->reload();
    // On to the next row, as the toggle moved the table.
    const uint32_t next = table_->eof() ? recno : table_->recNo();
    goToRecord(next);
}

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
    ECashApproval approval(Library ? *Library : ECashApprovalLibrary::current(), ECashApprovalSettings::load(DataFolder));
    approval.now = now;
    table_->go(recno);
    QString message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = approval.cancelRow(*table_, reason.Reason, &message);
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
    const QString message = ECashRegister::deleteCurrent(*table_, [](const QString &q) { return xMessageYN(q); }, &deleted);
    if (!message.isEmpty())
        xMessage(message);
    if (deleted) {
        Register.marked.erase(table_->recNo());
        Register.markedCount = int(Register.marked.size());
        table_->skip(0);
        if (table_->isDeleted() && !table_->next())
            table_->last();
        model_->reload();
        goToRecord(table_->recNo());
    }
}
