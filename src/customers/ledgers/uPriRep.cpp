#include "customers/ledgers/uPriRep.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "customers/persons/PersonNumberCarry.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "customers/ledgers/PriRepLogic.h"
#include "customers/ledgers/PriRepServices.h"
#include "TFormDBF2Excel.h"
#include "uDQEvent.h"
#include "customers/persons/uDQMimport.h"
#include "customers/prints/uDQPrt11.h"
#include "customers/prints/uDQPrt22.h"
#include "customers/ledgers/uDQScope08.h"
#include "uLibDQ.h"
#include "customers/persons/uLibDQPrt.h"
#include "customers/persons/uPriMain.h"
#include "customers/ledgers/uPriRepForm.h"
#include "customers/ledgers/uPriScope.h"
#include "customers/persons/uPriSort.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;

namespace {

const char *const kPriRepGridFields[] = {"DQM99", "DQM39", "DQM49", "DQM05", "DQM01", "DQM02", "DQM03", "DQM04", "DQM06",
                                   "DQM07", "DQM08", "DQM09", "DQM12", "DQM13", "DQM21", "DQM22", "DQM23", "DQM24",
                                   "DQM25", "DQM26", "DQM27", "DQM29", "DQM28", "DQM31", "DQM32", "DQM33", "DQM34",
                                   "DQM36", "DQM35", "DQM19", "DQM20", "DQM18", "DQM40", "DQM05", "DQM01", "DQM02"};
const QColor kPriRepLightBlue(218, 237, 250);

const QString kPriRepRecordWindowBusy = QStringLiteral(
    "{ 개인관리-개인자료 고객관리 } 창에서 하던 작업을 마무리 하시고\r\r창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 지원합니다.");
const QString kSyncQuestion = QStringLiteral(
    "화면에 보이는 전체 자료를 스마트폰에서 보기위해서 앱서버 대기문서함에 등록합니다.\r등록 작업이 끝나고나면 반드시 "
    "{ 고객관리-앱서버 연동작업 }에서 대기문서함의 자료를\r앱서버로 전송하셔야 합니다.\r\r확실히 진행하겠습니까 ?");

QString priRepCaptionOf(const QString &field)
{
    if (field == QLatin1String("DQM99"))
        return QStringLiteral("선택");
    if (field == QLatin1String("DQM39"))
        return QStringLiteral("우편");
    if (field == QLatin1String("DQM49"))
        return QStringLiteral("문자");
    const TCellArray cols = PriRepLogic::excelColumns();
    for (size_t i = 0; i + 1 < cols.size() && !cols[i].isEmpty(); i += 2)
        if (cols[i] == field)
            return cols[i + 1];
    return field;
}

QPushButton *priRepButton(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

class PriRepWaitCursor {
public:
    PriRepWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PriRepWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The grid's rows: the three computed columns from DQM99, DQM39 and DQM49, marks toggled
// since the rows were read taken from what this window wrote.
class PriRepGridModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    const QString *mark = nullptr;
    QHash<uint32_t, QString> toggled; // record number -> DQM99 as written

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() <= 2) {
            const QString value = QIdentityProxyModel::data(index, role).toString();
            switch (index.column()) {
            case 0: {
                const uint32_t rec = QIdentityProxyModel::data(index, Qt::UserRole).toUInt();
                const auto it = toggled.constFind(rec);
                return PriRepLogic::markText(it != toggled.constEnd() ? *it : value, *mark);
            }
            case 1: return PriRepLogic::mailingText(value);
            default: return PriRepLogic::smsText(value);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

TFormPriRep::TFormPriRep(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Window))
    , dqm_(std::make_unique<Dataset>())
    , events_(std::make_unique<Dataset>())
{
    setObjectName(QStringLiteral("FormPriRep"));
    setWindowTitle(QStringLiteral(" 개인자료 관리대장"));

    auto *hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"));
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    model_ = new dq::xbase::DatasetTableModel(nullptr, this);
    view_ = new PriRepGridModel(this);
    view_->mark = &SelectMark;
    view_->setSourceModel(model_);
    DBGrid1->setModel(view_);
    grid_ = new dq::ListGrid(DBGrid1, QStringLiteral("PriRep"), model_);
    grid_->setDataset(dqm_.get());
    grid_->setColumnColor(QStringLiteral("DQM12"), kPriRepLightBlue); // the mobile number
    connect(grid_, &dq::ListGrid::rowChanged, this, &TFormPriRep::ShowRecordCount);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { OpenRecordWindow(); });

    auto *navigator = new QHBoxLayout;
    const QList<std::pair<QString, QString>> navs = {{"NavFirst", "|◀"}, {"NavPrior", "◀"}, {"NavNext", "▶"},
                                                     {"NavLast", "▶|"}, {"NavRefresh", "↻"}};
    for (int i = 0; i < navs.size(); ++i) {
        QPushButton *b = priRepButton(navs[i].first, navs[i].second);
        navigator->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (!dqm_->isOpen())
                return;
            const int row = DBGrid1->currentIndex().row();
            const int last = view_->rowCount() - 1;
            if (i == 4) {
                refreshGrid();
                return;
            }
            const int to = i == 0 ? 0 : i == 1 ? row - 1 : i == 2 ? row + 1 : last;
            if (last >= 0)
                DBGrid1->setCurrentIndex(view_->index(std::clamp(to, 0, last), std::max(0, DBGrid1->currentIndex().column())));
        });
    }
    navigator->addStretch();
    navigator->addWidget(StaticTextRec);

    BitBtnClose = priRepButton("BitBtnClose", QStringLiteral("완료[Esc]"));
    BitBtnSeq = priRepButton("BitBtnSeq", QStringLiteral("관리번호변경[F2]"));
    BitBtnAuto = priRepButton("BitBtnAuto", QStringLiteral("관리번호자동[F3]"));
    BitBtnDel = priRepButton("BitBtnDel", QStringLiteral(" 자료삭제[F4]"));
    BitBtnSeek = priRepButton("BitBtnSeek", QStringLiteral("자료검색[F5]"));
    BitBtnSrt = priRepButton("BitBtnSrt", QStringLiteral("정렬순서[F6]"));
    BitBtnInfo = priRepButton("BitBtnInfo", QStringLiteral("고객정보[F7]"));
    BitBtnCard = priRepButton("BitBtnCard", QStringLiteral("신상카드[F8]"));
    BitBtnReport = priRepButton("BitBtnReport", QStringLiteral("관리대장[F9]"));
    BitBtnMulti = priRepButton("BitBtnMulti", QStringLiteral("다중선택[F11]"));
    BitBtnScopeClear = priRepButton("BitBtnScopeClear", QStringLiteral("전체자료[F12]"));
    BitBtnPrtDM = priRepButton("BitBtnPrtDM", QStringLiteral("우편라벨(D.M)인쇄"));
    BitBtnSMS = priRepButton("BitBtnSMS", QStringLiteral("문자메시지(S M S)"));
    BitBtnMail = priRepButton("BitBtnMail", QStringLiteral(" e-메일전송"));
    BitBtnSet = priRepButton("BitBtnSet", QStringLiteral("환경설정"));

    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtnSeq, &QPushButton::clicked, this, [this] { RenumberCustomers(false); });
    connect(BitBtnAuto, &QPushButton::clicked, this, [this] { RenumberCustomers(true); });
    connect(BitBtnDel, &QPushButton::clicked, this, &TFormPriRep::DeleteCurrent);
    connect(BitBtnSeek, &QPushButton::clicked, this, &TFormPriRep::QuickSeek);
    connect(BitBtnSrt, &QPushButton::clicked, this, &TFormPriRep::SortDialog);
    connect(BitBtnInfo, &QPushButton::clicked, this, &TFormPriRep::OpenRecordWindow);
    connect(BitBtnCard, &QPushButton::clicked, this, &TFormPriRep::PrintCards);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFormPriRep::PrintLedger);
    connect(BitBtnMulti, &QPushButton::clicked, this, &TFormPriRep::MultiSelect);
    connect(BitBtnScopeClear, &QPushButton::clicked, this, &TFormPriRep::ClearScope);
    connect(BitBtnPrtDM, &QPushButton::clicked, this, &TFormPriRep::PrintLabels);
    connect(BitBtnSMS, &QPushButton::clicked, this, &TFormPriRep::SendSms);
    connect(BitBtnMail, &QPushButton::clicked, this, &TFormPriRep::SendMail);
    connect(BitBtnSet, &QPushButton::clicked, this, &TFormPriRep::FormChoice);
    keyButtons_ = {{Qt::Key_F2, BitBtnSeq},   {Qt::Key_F3, BitBtnAuto},   {Qt::Key_F4, BitBtnDel},
                   {Qt::Key_F5, BitBtnSeek},  {Qt::Key_F6, BitBtnSrt},    {Qt::Key_F7, BitBtnInfo},
                   {Qt::Key_F8, BitBtnCard},  {Qt::Key_F9, BitBtnReport}, {Qt::Key_F11, BitBtnMulti},
                   {Qt::Key_F12, BitBtnScopeClear}, {Qt::Key_Escape, BitBtnClose}};

    PopupMenu = grid_->menu();
    auto item = [this](const QString &name, const QString &text, void (TFormPriRep::*slot)(), bool trailing = false) {
        QAction *a = grid_->addMenuItem(text, [this, slot] { (this->*slot)(); }, trailing);
        a->setObjectName(name);
        return a;
    };
    PopUpMemoScan = item("PopUpMemoScan", QStringLiteral("메모장검색 - 특정 단어가 들어간 메모장을 검색합니다"), &TFormPriRep::MemoScan);
    PopUpSync = item("PopUpSync", QStringLiteral("앱서버 연동작업 - 화면에 보이는 자료를 연동자료로 등록합니다"),
                     &TFormPriRep::QueueAllForSync);
    grid_->addMenuSeparator();
    PopUpExcel = item("PopUpExcel", QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                      &TFormPriRep::ExportExcel);
    PopUpImport = item("PopUpImport", QStringLiteral("엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), &TFormPriRep::ImportExcel);
    grid_->addMenuSeparator();
    PopUpClear = item("PopUpClear", QStringLiteral("모든자료삭제 - 선택된 모든 자료를 삭제합니다 ( 주의 )"),
                      &TFormPriRep::BulkDelete);
    PopUpFont = grid_->fontAction();
    PopUpReset = grid_->resetAction();
    PopupMenu->addSeparator();
    PopUpSenderLabel = item("PopUpSenderLabel", QString(), &TFormPriRep::PrintSenderLabels, true);

    auto *row1 = new QHBoxLayout;
    for (QPushButton *b : {BitBtnSeq, BitBtnAuto, BitBtnDel, BitBtnSeek, BitBtnSrt, BitBtnInfo, BitBtnCard, BitBtnReport})
        row1->addWidget(b);
    auto *row2 = new QHBoxLayout;
    for (QPushButton *b : {BitBtnMulti, BitBtnScopeClear, BitBtnPrtDM, BitBtnSMS, BitBtnMail, BitBtnSet})
        row2->addWidget(b);
    row2->addStretch();
    row2->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(navigator);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    resize(1000, 640);
}

TFormPriRep::~TFormPriRep()
{
    model_->setDataset(nullptr);
}

// ---- Showing and closing --------------------------------------------------------------------

void TFormPriRep::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(xFormColor().name()));
    DataFolder = xDataFolder();
    SelectMark = xNewMark(SelectMark);
    SelectCount = 0;
    ScopeCount = 0;
    ScopeFilter.clear();
    view_->toggled.clear();
    openTables();
    const SenderBlock sender = SenderBlock::load();
    PopUpSenderLabel->setText(QStringLiteral("&8. ") + sender.Name + QStringLiteral(" 우편라벨인쇄"));
    ApplyRights();
    grid_->loadLayout();
    xReadPosition(this, QStringLiteral("PriRep"), 100, 2);
    MarkSortColumn();
    SyncMode = PriRepLogic::syncMode();
    DBGrid1->setFocus();
}

void TFormPriRep::openTables()
{
    closeTables();
    events_->setTableName(QStringLiteral("DQEVENT.DBF"));
    if (!xEventOpen(DataFolder, *events_, false, false) || !OpenTableDQM(DataFolder, *dqm_, false, false)) {
        xMessage(xOpenTableMessage(events_->isOpen() ? *dqm_ : *events_));
        return;
    }
    int order = xReadString(QStringLiteral("PriRep"), QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    if (order < 1 || order > PersonTable::kUserOrders)
        order = 1;
    dqm_->setOrder(order);
    dqm_->last();
    model_->setDataset(dqm_.get());
    QStringList fields, captions;
    for (const char *f : kPriRepGridFields) {
        fields << QString::fromLatin1(f);
        captions << priRepCaptionOf(fields.last());
    }
    model_->setColumns(fields, captions);
    goToRecord(dqm_->recNo());
}

void TFormPriRep::closeTables()
{
    model_->setDataset(nullptr);
    dqm_->close();
    events_->close();
}

void TFormPriRep::closeEvent(QCloseEvent *event)
{
    if (dqm_->isOpen()) {
        xWriteString(QStringLiteral("PriRep"), QStringLiteral("SORT"), QString::number(dqm_->order()));
        grid_->saveLayout();
    }
    closeTables();
    xWritePosition(this, QStringLiteral("PriRep"), y(), x());
    QDialog::closeEvent(event);
}

void TFormPriRep::ApplyRights()
{
    const bool open = dqm_->isOpen();
    BitBtnSeq->setEnabled(open && xRightSupervisor());
    BitBtnAuto->setEnabled(open && xRightSupervisor());
    BitBtnSet->setEnabled(xRightSupervisor());
    BitBtnDel->setEnabled(open && xRightDelete());
    BitBtnCard->setEnabled(open && xRightPrint());
    BitBtnReport->setEnabled(open && xRightPrint() && bool(PriRepServices::action(PriRepServices::kLedgerReport)));
    BitBtnPrtDM->setEnabled(open && xRightPrint() && bool(PriRepServices::action(PriRepServices::kLabels)));
    BitBtnSMS->setEnabled(open && bool(PriRepServices::action(PriRepServices::kSms)));
    BitBtnMail->setEnabled(open && bool(PriRepServices::action(PriRepServices::kMail)));
    PopUpMemoScan->setEnabled(bool(PriRepServices::action(PriRepServices::kMemoScan)));
    PopUpImport->setEnabled(open && xRightEdit());
    PopUpExcel->setEnabled(open && xRightEdit());
    // Deleting every shown row deletes each the way F4 does: it needs the delete right.
    PopUpClear->setEnabled(open && xRightDelete());
}

// ---- The grid ----------------------------------------------------------------------------------

// The order's column is yellow as the grid paints it; only the paint is due.
void TFormPriRep::MarkSortColumn()
{
    DBGrid1->viewport()->update();
}

void TFormPriRep::ShowRecordCount()
{
    if (!dqm_->isOpen())
        return;
    const int row = DBGrid1->currentIndex().row();
    StaticTextRec->setText(QStringLiteral("%1 / %2").arg(row + 1).arg(view_->rowCount()));
}

void TFormPriRep::goToRecord(uint32_t recno)
{
    if (!dqm_->isOpen())
        return;
    if (recno != 0 && dqm_->recNo() != recno)
        dqm_->go(recno);
    grid_->syncToTable();
    ShowRecordCount();
}

void TFormPriRep::refreshGrid()
{
    if (!dqm_->isOpen())
        return;
    const uint32_t rec = dqm_->recNo();
    model_->reload();
    view_->toggled.clear();
    goToRecord(rec);
}

void TFormPriRep::keyPressEvent(QKeyEvent *event)
{
    QPushButton *b = keyButtons_.value(event->key());
    if (!b) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (b->isEnabled())
        b->click();
}

bool TFormPriRep::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Space) {
            ToggleMark();
            return true;
        }
        if (keyButtons_.contains(k->key())) {
            keyPressEvent(k);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPriRep::ToggleMark()
{
    if (!dqm_->isOpen() || dqm_->recNo() == 0)
        return;
    const uint32_t rec = dqm_->recNo();
    if (!xMarkToggle(dqm_.get(), QStringLiteral("DQM99"), SelectMark, SelectCount))
        return;
    Dataset::ListRow row;
    if (dqm_->readRow(rec, row))
        view_->toggled.insert(rec, dqm_->rowField(row, dqm_->fieldIndex(QStringLiteral("DQM99"))));
    goToRecord(dqm_->recNo());
    DBGrid1->viewport()->update();
}

// ---- The selection ------------------------------------------------------------------------------

void TFormPriRep::ApplyScope(const TPriScopeData &result)
{
    SelectCount = result.Selected;
    ScopeCount = result.Selected;
    ScopeFilter = result.Filter;
    view_->toggled.clear();
    model_->setDataset(nullptr);
    if (ScopeCount > 0)
        dqm_->setQuery(ScopeFilter);
    else
        dqm_->setCondition(dq::xbase::Condition::never()); // nothing met the conditions
    dqm_->first();
    model_->setDataset(dqm_.get());
    goToRecord(dqm_->recNo());
    xMessage(QStringLiteral("전체 %1개중에\r\r%2개의 자료가 선택되었습니다.\r").arg(result.Total).arg(result.Selected));
}

void TFormPriRep::MultiSelect()
{
    if (!dqm_->isOpen())
        return;
    TPriScopeData result;
    bool ok;
    if (RunScopeDialog) {
        ok = RunScopeDialog(this, result);
    } else {
        TFormPriScope dialog(this);
        dialog.MarkField = QStringLiteral("DQM99");
        dialog.Mark = SelectMark;
        ok = dialog.exec() == QDialog::Accepted;
        result = dialog.Result;
    }
    ScopeResult = result;
    if (ok)
        ApplyScope(result);
}

void TFormPriRep::ClearScope()
{
    if (!dqm_->isOpen())
        return;
    model_->setDataset(nullptr);
    xMarkReset(dqm_.get(), SelectMark, SelectCount, ScopeCount);
    ScopeFilter.clear();
    ScopeCount = 0;
    view_->toggled.clear();
    model_->setDataset(dqm_.get());
    goToRecord(dqm_->recNo());
}

bool TFormPriRep::OnSelection(const std::function<void(bool marked)> &action)
{
    if (!dqm_->isOpen())
        return false;
    if (ScopeCount > 0 && PriScopeLogic::countSelected(DataFolder) != ScopeCount) {
        xMessage(PriRepLogic::kSelectionChanged);
        return false;
    }
    model_->setDataset(nullptr); // the grid does not follow the narrowed table
    int saved = 0;
    TMarkedRows rows;
    xFilterMarked(dqm_.get(), QStringLiteral("DQM99"), SelectMark, SelectCount, ScopeFilter, ScopeCount, saved, rows);
    const bool ran = rows.kind != TMarkedRows::Failed;
    if (ran) {
        dqm_->first();
        action(rows.kind == TMarkedRows::Selected);
    }
    xFilterRestore(dqm_.get(), ScopeFilter, ScopeCount, saved);
    model_->setDataset(dqm_.get());
    goToRecord(uint32_t(saved));
    return ran;
}

void TFormPriRep::PrintCards()
{
    OnSelection([this](bool marked) {
        TDQPrt11 card;
        card.Table = dqm_.get();
        card.RangeFree = true;
        card.FromStart = marked;
        card.Run(kDataCardTitle);
    });
}

void TFormPriRep::PrintLedger()
{
    const PriRepServices::Action print = PriRepServices::action(PriRepServices::kLedgerReport);
    if (!print)
        return;
    OnSelection([&](bool marked) { print(this, {dqm_.get(), QString(), marked, DataFolder}); });
}

void TFormPriRep::SendSms()
{
    const PriRepServices::Action sms = PriRepServices::action(PriRepServices::kSms);
    if (sms)
        OnSelection([&](bool marked) { sms(this, {dqm_.get(), QString(), marked, DataFolder}); });
}

void TFormPriRep::SendMail()
{
    const PriRepServices::Action mail = PriRepServices::action(PriRepServices::kMail);
    if (mail)
        OnSelection([&](bool marked) { mail(this, {dqm_.get(), QString(), marked, DataFolder}); });
}

void TFormPriRep::PrintSenderLabels()
{
    OnSelection([this](bool) {
        TDQPRT22 label;
        label.Table = dqm_.get();
        label.Run(QStringLiteral("우편라벨"));
    });
}

void TFormPriRep::PrintLabels()
{
    const PriRepServices::Action labels = PriRepServices::action(PriRepServices::kLabels);
    if (!labels || !dqm_->isOpen())
        return;
    if (ScopeCount > 0 && PriScopeLogic::countSelected(DataFolder) != ScopeCount) {
        xMessage(PriRepLogic::kSelectionChanged);
        return;
    }
    const dq::xbase::Condition marked = xMarkCondition(QStringLiteral("DQM99"), SelectMark);
    labels(this, {dqm_.get(), marked.text(), SelectCount > 0, DataFolder,
                  SelectCount > 0 ? marked : dq::xbase::Condition()});
    refreshGrid();
}

void TFormPriRep::MemoScan()
{
    if (const PriRepServices::Action scan = PriRepServices::action(PriRepServices::kMemoScan))
        scan(this, {nullptr, QString(), false, DataFolder, dq::xbase::Condition(), OnOpenCustomer});
}

void TFormPriRep::ExportExcel()
{
    if (!dqm_->isOpen())
        return;
    OnSelection([this](bool) {
        dq::DatasetExcelTable source(dqm_.get());
        TFormDBF2Excel window(this);
        window.Source = QStringLiteral("DBF");
        window.Name = QStringLiteral("PriRep");
        window.Table = &source;
        window.Columns = PriRepLogic::excelColumns();
        window.OnExtraValue = [this](int, dq::ExcelRowSource &, QString &value) {
            value = PriRepLogic::memoText(DataFolder, dqm_->field(QStringLiteral("DQM05")));
        };
        window.exec();
    });
}

// ---- Rows ---------------------------------------------------------------------------------------

void TFormPriRep::DeleteCurrent()
{
    if (!dqm_->isOpen())
        return;
    if (dqm_->recNo() == 0 || (dqm_->eof() && dqm_->bof()) || dqm_->isDeleted()
        || dqm_->field(QStringLiteral("DQM05")).trimmed().isEmpty()) {
        xMessage(PriRepLogic::kNothingToDelete);
        return;
    }
    if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?")))
        return;
    QString error;
    {
        PriRepWaitCursor wait;
        if (!PriRepLogic::deletePerson(*dqm_, *events_, SyncMode, DataFolder, &error)) {
            if (!error.isEmpty())
                xMessage(error);
        } else if (!dqm_->next() || dqm_->eof()) {
            dqm_->last();
        }
    }
    const uint32_t rec = dqm_->recNo();
    model_->refresh();
    goToRecord(rec);
}

void TFormPriRep::BulkDelete()
{
    if (!dqm_->isOpen() || !PopUpClear->isEnabled())
        return;
    if (ScopeCount > 0 && PriScopeLogic::countSelected(DataFolder) != ScopeCount) {
        xMessage(PriRepLogic::kSelectionChanged);
        return;
    }
    model_->setDataset(nullptr);
    TFormDQScope08 window(this);
    window.Table = dqm_.get();
    window.EventTable = events_.get();
    window.SyncMode = SyncMode;
    window.DataFolder = DataFolder;
    window.RowCount = ScopeCount > 0 ? ScopeCount : int(dqm_->recordCount());
    window.exec();
    model_->setDataset(dqm_.get());
    refreshGrid();
}

void TFormPriRep::QueueAllForSync()
{
    if (!dqm_->isOpen() || !xMessageYN(kSyncQuestion))
        return;
    PriRepWaitCursor wait;
    model_->setDataset(nullptr);
    QString error;
    int n = 0;
    for (bool more = dqm_->first(); more && !dqm_->eof(); more = dqm_->next()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        StaticTextRec->setText(QString::number(++n));
        if (!QueueCustomerSync(QStringLiteral("B"), QStringLiteral("R"), dqm_->field(QStringLiteral("DQM05")), true,
                               &error, DataFolder)) {
            xMessage(error);
            break;
        }
    }
    model_->setDataset(dqm_.get());
    goToRecord(dqm_->recNo());
}

void TFormPriRep::ImportExcel()
{
    if (!dqm_->isOpen())
        return;
    model_->setDataset(nullptr);
    TDQMimport import;
    import.Table = dqm_.get();
    import.Run(this);
    if (!dqm_->isOpen())
        openTables();
    model_->setDataset(dqm_.get());
    refreshGrid();
}

// ---- Numbers ------------------------------------------------------------------------------------

void TFormPriRep::CarryNumberChange(const QString &oldNo, const QString &newNo)
{
    if (carry_)
        carry_->carry(oldNo, newNo);
}

void TFormPriRep::RenumberCustomers(bool run)
{
    if (!dqm_->isOpen() || dqm_->recNo() == 0)
        return;
    PersonNumberCarry carry(DataFolder);
    QString error;
    if (!carry.open(&error)) {
        xMessage(error);
        return;
    }
    carry_ = &carry;
    TLibProcChange change;
    change.Table = dqm_.get();
    change.EventTable = events_.get();
    change.KeyField = QStringLiteral("DQM05");
    change.OnChanged = [this](const QString &o, const QString &n) { CarryNumberChange(o, n); };
    change.EnableControls = [this](bool enabled) { model_->setDataset(enabled ? dqm_.get() : nullptr); };
    if (run)
        xRenumber(change);
    else
        xChangeNumber(change);
    carry.finish();
    carry_ = nullptr;
    if (!carry.failures().isEmpty())
        xMessage(carry.failuresText());
    refreshGrid();
}

// ---- Other windows -------------------------------------------------------------------------------

void TFormPriRep::QuickSeek()
{
    auto seek = PriMainServices::quickSeek();
    if (!seek || !dqm_->isOpen())
        return;
    int recNo = 0;
    if (seek(this, recNo) && recNo > 0)
        goToRecord(uint32_t(recNo));
}

void TFormPriRep::SortDialog()
{
    if (!dqm_->isOpen())
        return;
    model_->setDataset(nullptr);
    TFormPriSort dialog(this);
    dialog.Table = dqm_.get();
    dialog.exec();
    model_->setDataset(dqm_.get());
    MarkSortColumn();
    goToRecord(dqm_->recNo());
}

void TFormPriRep::OpenRecordWindow()
{
    if (!dqm_->isOpen() || dqm_->recNo() == 0)
        return;
    TFormPriMain *record = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if ((record = qobject_cast<TFormPriMain *>(w)))
            break;
    if (!record)
        return;
    if (record->isVisible() && !record->OpenedByGoto) {
        xMessage(kPriRepRecordWindowBusy);
        return;
    }
    if (OnOpenCustomer) {
        OnOpenCustomer(this, QString(), dqm_->field(QStringLiteral("DQM05")), QString(), QString(), QString());
        return;
    }
    dq::showFromCaller(record, this);
    record->GotoCustomer(this, QString(), dqm_->field(QStringLiteral("DQM05")), QString());
}

void TFormPriRep::FormChoice()
{
    TFormPriRepForm dialog(this);
    dialog.exec();
}
