/*
 * Sends a batch of receipts to the approval service and looks after the shop's business number.
 * prepare opens the table on the first showing or send, narrows it to the batch and gives it to
 * the grid; SelectionMark, MarkedCount and MarkedRows must be set before that. sendBatch then lets
 * ECashApproval work through the table while window events keep being processed, and running_
 * holds off a second send and every way of closing until it ends. done detaches the grid, closes
 * the table and reports through OnClosed.
 */
#include "FormDQECashKT.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ECashApproval.h"
#include "ECashApprovalLibrary.h"
#include "ECashApprovalSettings.h"
#include "ECashEntry.h"
#include "ECashRegisterList.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {
const QString kECashKTKey = QStringLiteral("DQECashKT5");
const QString kTargets = QStringLiteral("전송대상은 다음과 같습니다");
} // namespace

TFormDQECashKT::TFormDQECashKT(QWidget *parent, ECashApprovalLibrary *library)
    : QDialog(parent), lib_(library ? *library : ECashApprovalLibrary::current()), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 현금영수증"));
    now = [] { return QDateTime::currentDateTime(); };
    auto *root = new QVBoxLayout(this);
    Pages = new QTabWidget;
    root->addWidget(Pages, 1);

    auto *send = new QWidget;
    auto *sl = new QVBoxLayout(send);
    LabelCount = new QLabel(kTargets);
    sl->addWidget(LabelCount);
    Grid = new QTableView;
    Grid->verticalHeader()->hide();
    // The grid shows view_, which wraps model_, while ListGrid works on model_ directly. model_
    // has no dataset until prepare attaches the table.
    model_ = new DatasetTableModel(nullptr, this);
    view_ = new ECashListModel(this);
    view_->setSourceModel(model_);
    Grid->setModel(view_);
    grid_ = new dq::ListGrid(Grid, kECashKTKey, model_);
    grid_->setColumns(ECashListModel::listColumns({"DQEC18", "DQEC01", "DQEC02", "DQEC14", "DQEC15", "DQEC03", "DQEC04",
                                                   "DQEC10", "DQEC05", "DQEC06", "DQEC07", "DQEC09", "DQEC13", "DQEC17",
                                                   "DQEC24"}));
    ECashListModel::alignColumns(*model_);
    sl->addWidget(Grid, 1);
    auto *sb = new QHBoxLayout;
    ButtonSend = new QPushButton(QStringLiteral("KT로 전송[F5]"));
    sb->addStretch();
    sb->addWidget(ButtonSend);
    sl->addLayout(sb);
    Pages->addTab(send, QStringLiteral(" 1.현금영수증 발행"));

    auto *login = new QWidget;
    auto *ll = new QVBoxLayout(login);
    auto *nl = new QHBoxLayout;
    nl->addWidget(new QLabel(QStringLiteral("사업자등록번호")));
    EditBusinessNo = new QLineEdit;
    EditBusinessNo->setInputMask(QStringLiteral("999-99-99999"));
    nl->addWidget(EditBusinessNo);
    ll->addLayout(nl);
    auto *lb = new QHBoxLayout;
    auto *check = new QPushButton(QStringLiteral("가맹점등록 확인"));
    auto *store = new QPushButton(QStringLiteral("회원정보저장"));
    lb->addWidget(check);
    lb->addWidget(store);
    ll->addLayout(lb);
    LabelResult = new QLabel;
    ll->addWidget(LabelResult);
    ll->addStretch();
    Pages->addTab(login, QStringLiteral(" 2.현금영수증 로그인 및 가맹점등록 "));

    auto *guide = new QTextBrowser;
    guide->setPlainText(QStringLiteral(
        "현금영수증 발행에는 별도의 비용이 들지 않으며, 인터넷에 연결되어 있기만 하면 됩니다.\n\n"
        "구매자는 주민등록번호, 휴대폰번호, 카드번호 또는 사업자등록번호 중 하나를 알려주면 됩니다.\n\n"
        "발행된 자료는 하루 이틀 뒤 국세청에 전달됩니다.\n\n"
        "발행 합계는 국세청 현금영수증 홈페이지에서 조회할 수 있습니다."));
    Pages->addTab(guide, QStringLiteral(" 3.이용안내 "));

    auto *bottom = new QHBoxLayout;
    ButtonClose = new QPushButton(QStringLiteral("닫기[Esc]"));
    bottom->addStretch();
    bottom->addWidget(ButtonClose);
    root->addLayout(bottom);

    connect(ButtonSend, &QPushButton::clicked, this, &TFormDQECashKT::sendBatch);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormDQECashKT::reject);
    connect(check, &QPushButton::clicked, this, &TFormDQECashKT::checkRegistration);
    connect(store, &QPushButton::clicked, this, &TFormDQECashKT::saveBusinessNumber);
    // loadBusinessNumber reads from dataFolder_, so the folder has to be set first.
    dataFolder_ = xDataFolder();
    loadBusinessNumber();
    resize(1000, 560);
}

TFormDQECashKT::~TFormDQECashKT()
{
    // table_ is a member and is destroyed before the child objects, which go in the base
    // destructor. Without this the model would still point at a freed dataset.
    grid_->setDataset(nullptr);
}

void TFormDQECashKT::loadBusinessNumber()
{
    const ECashApprovalSettings s = ECashApprovalSettings::load(dataFolder_);
    EditBusinessNo->setText(s.businessNumber);
    BusinessNumber = s.businessDigits();
}

bool TFormDQECashKT::prepare()
{
    // The flag is set before the open is tried, so a failure is reported once and later calls
    // simply return false.
    if (prepared_)
        return table_->isOpen();
    prepared_ = true;
    xApplyFormColor(this);
    LabelResult->clear();
    if (!OpenTableDQECASH(dataFolder_, *table_, false, false)) {
        xMessage(table_->errorText());
        return false;
    }
    table_->setOrder(ECashEntry::kOrderNumber);
    // Order and condition are in place before first() and before the grid gets the table, so both
    // start from the batch and not from the whole register.
    table_->setCondition(ECashApproval::batchCondition(SelectionMark, MarkedCount));
    table_->first();
    grid_->setDataset(table_.get());
    // Only the records the register's showing marked, when it marked any.
    int rows = 0;
    // The condition can match more records than this showing marked, so the matches are checked
    // against MarkedRows: matches 3, 5 and 9 with marks on 5 and 9 count as 2. With nothing marked
    // the condition alone decides, and a negative queryCount shows as 0.
    if (MarkedCount > 0) {
        std::vector<uint32_t> recnos;
        table_->readRowNumbers(recnos);
        for (uint32_t r : recnos)
            rows += MarkedRows.count(r) ? 1 : 0;
    } else {
        rows = qMax(0, table_->queryCount());
    }
    LabelCount->setText(kTargets + QStringLiteral(" (%1건)").arg(rows));
    Pages->setCurrentIndex(0);
    grid_->loadLayout();
    xReadPosition(this, kECashKTKey, 190, 280);
    return true;
}

void TFormDQECashKT::sendBatch()
{
    // The batch processes events, so F5 or a click can arrive while it runs; running_ turns that
    // call away.
    if (running_ || !prepare())
        return;
    // The settings are loaded for each send, so a business number saved on the second page counts
    // at once.
    ECashApproval approval(lib_, ECashApprovalSettings::load(dataFolder_));
    if (!approval.available()) {
        xMessage(ECashApprovalUnavailable::message());
        return;
    }
    // From here to the reset of running_ there must be no early return: the flag, both buttons and
    // the wait cursor are undone one by one below, and a flag left set would keep the window from
    // closing.
    running_ = true;
    ButtonSend->setEnabled(false);
    ButtonClose->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DoneCount = 0;
    FailCount = 0;
    approval.now = now;
    // Keeps the window painting during the batch. It also lets close requests in, which
    // closeEvent, reject and done refuse while running_ is set.
    approval.pump = [] { QApplication::processEvents(); };
    // The same choice as for the count in prepare: the marks are passed on just when there are
    // some.
    const ECashApproval::BatchResult r = approval.runBatch(*table_, MarkedCount > 0 ? MarkedRows : std::set<uint32_t>{});
    DoneCount = r.done;
    FailCount = r.failed;
    QApplication::restoreOverrideCursor();
    model_->reload();
    LabelCount->setText(r.line());
    ButtonSend->setEnabled(true);
    ButtonClose->setEnabled(true);
    running_ = false;
    // The error is shown last, when the cursor and the buttons are back to normal.
    if (!r.error.isEmpty())
        xMessage(r.error);
}

void TFormDQECashKT::checkRegistration()
{
    ECashApproval approval(lib_, ECashApprovalSettings::load(dataFolder_));
    if (!approval.available()) {
        LabelResult->setText(QStringLiteral("현금영수증 승인 모듈이 설치되어 있지 않습니다."));
        xMessage(ECashApprovalUnavailable::message());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Checks the number as typed in the box, which need not be saved yet.
    LabelResult->setText(approval.checkRegistration(EditBusinessNo->text()));
    QApplication::restoreOverrideCursor();
}

void TFormDQECashKT::saveBusinessNumber()
{
    const QString error = ECashApprovalSettings::saveBusinessNumber(dataFolder_, xStoredText(EditBusinessNo));
    if (!error.isEmpty()) {
        xMessage(error);
        return;
    }
    // Reading the settings back makes the box and BusinessNumber both show what was stored.
    loadBusinessNumber();
}

void TFormDQECashKT::showEvent(QShowEvent *event)
{
    // The result is not used: the window opens even if the table did not, and the other pages do
    // not need it.
    prepare();
    QDialog::showEvent(event);
}

void TFormDQECashKT::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        if (ButtonSend->isEnabled())
            sendBatch();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (!running_)
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQECashKT::closeEvent(QCloseEvent *event)
{
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The close button and Esc come through here.
void TFormDQECashKT::reject()
{
    if (!running_)
        QDialog::reject();
}

void TFormDQECashKT::done(int result)
{
    // Catches the calls that bypass reject, such as accept. Nothing is released while the batch
    // still works on the table.
    if (running_)
        return;
    if (table_->isOpen()) {
        // The layout is saved while the grid still has its dataset, and the grid lets go before
        // the table closes. prepared_ stays set, so the table is not opened again and one object
        // serves one showing.
        grid_->saveLayout();
        grid_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, kECashKTKey, y(), x());
    QDialog::done(result);
    // Runs last, when the table is closed and the dialog is finished.
    if (OnClosed)
        OnClosed();
}
