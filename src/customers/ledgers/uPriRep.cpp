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
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using dq::xbase::Dataset;

namespace {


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

LedgerDesign priRepDesign()
{
    LedgerDesign d;
    d.key = QStringLiteral("PriRep");
    d.title = QStringLiteral(" 개인자료 관리대장");
    d.cardButton = QStringLiteral("신상카드[F8]");
    d.fields = QStringList{"DQM99", "DQM39", "DQM49", "DQM05", "DQM01", "DQM02", "DQM03", "DQM04", "DQM06",
                           "DQM07", "DQM08", "DQM09", "DQM12", "DQM13", "DQM21", "DQM22", "DQM23", "DQM24",
                           "DQM25", "DQM26", "DQM27", "DQM29", "DQM28", "DQM31", "DQM32", "DQM33", "DQM34",
                           "DQM36", "DQM35", "DQM19", "DQM20", "DQM18", "DQM40", "DQM05", "DQM01", "DQM02"};
    d.caption = priRepCaptionOf;
    d.mailingText = PriRepLogic::mailingText;
    d.smsText = PriRepLogic::smsText;
    d.userOrders = PersonTable::kUserOrders;
    d.openTable = OpenTableDQM;
    d.sortDialog = [](QWidget *parent, Dataset *table) {
        TFormPriSort dialog(parent);
        dialog.Table = table;
        dialog.exec();
    };
    return d;
}

class PriRepWaitCursor {
public:
    PriRepWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PriRepWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFormPriRep::TFormPriRep(QWidget *parent)
    : TLedgerWindow(priRepDesign(), parent)
{
    setObjectName(QStringLiteral("FormPriRep"));
    connect(grid_, &dq::ListGrid::doubleClicked, this, [this] { OpenRecordWindow(); });
    connect(BitBtnSeq, &QPushButton::clicked, this, [this] { RenumberCustomers(false); });
    connect(BitBtnAuto, &QPushButton::clicked, this, [this] { RenumberCustomers(true); });
    connect(BitBtnDel, &QPushButton::clicked, this, &TFormPriRep::DeleteCurrent);
    connect(BitBtnSeek, &QPushButton::clicked, this, &TFormPriRep::QuickSeek);
    connect(BitBtnInfo, &QPushButton::clicked, this, &TFormPriRep::OpenRecordWindow);
    connect(BitBtnCard, &QPushButton::clicked, this, &TFormPriRep::PrintCards);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFormPriRep::PrintLedger);
    connect(BitBtnMulti, &QPushButton::clicked, this, &TFormPriRep::MultiSelect);
    connect(BitBtnPrtDM, &QPushButton::clicked, this, &TFormPriRep::PrintLabels);
    connect(BitBtnSMS, &QPushButton::clicked, this, &TFormPriRep::SendSms);
    connect(BitBtnMail, &QPushButton::clicked, this, &TFormPriRep::SendMail);
    connect(BitBtnSet, &QPushButton::clicked, this, &TFormPriRep::FormChoice);

    PopUpMemoScan = menuItem("PopUpMemoScan", QStringLiteral("메모장검색 - 특정 단어가 들어간 메모장을 검색합니다"),
                             [this] { MemoScan(); });
    PopUpSync = menuItem("PopUpSync", QStringLiteral("앱서버 연동작업 - 화면에 보이는 자료를 연동자료로 등록합니다"),
                         [this] { QueueAllForSync(); });
    grid_->addMenuSeparator();
    PopUpExcel = menuItem("PopUpExcel", QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                          [this] { ExportExcel(); });
    PopUpImport = menuItem("PopUpImport", QStringLiteral("엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), [this] { ImportExcel(); });
    grid_->addMenuSeparator();
    PopUpClear = menuItem("PopUpClear", QStringLiteral("모든자료삭제 - 선택된 모든 자료를 삭제합니다 ( 주의 )"),
                          [this] { BulkDelete(); });
    PopupMenu->addSeparator();
    PopUpSenderLabel = menuItem("PopUpSenderLabel", QString(), [this] { PrintSenderLabels(); }, true);
}

// ---- Showing and closing --------------------------------------------------------------------

void TFormPriRep::showEvent(QShowEvent *event)
{
    TLedgerWindow::showEvent(event);
    const SenderBlock sender = SenderBlock::load();
    PopUpSenderLabel->setText(QStringLiteral("&8. ") + sender.Name + QStringLiteral(" 우편라벨인쇄"));
    SyncMode = PriRepLogic::syncMode();
}

void TFormPriRep::ApplyRights()
{
    TLedgerWindow::ApplyRights();
    const bool open = table_->isOpen();
    BitBtnReport->setEnabled(open && xRightPrint() && bool(PriRepServices::action(PriRepServices::kLedgerReport)));
    BitBtnPrtDM->setEnabled(open && xRightPrint() && bool(PriRepServices::action(PriRepServices::kLabels)));
    BitBtnSMS->setEnabled(open && bool(PriRepServices::action(PriRepServices::kSms)));
    BitBtnMail->setEnabled(open && bool(PriRepServices::action(PriRepServices::kMail)));
    PopUpMemoScan->setEnabled(bool(PriRepServices::action(PriRepServices::kMemoScan)));
    // Deleting every shown row deletes each the way F4 does: it needs the delete right.
    PopUpClear->setEnabled(open && xRightDelete());
}

bool TFormPriRep::selectionHolds()
{
    if (ScopeCount > 0 && PriScopeLogic::countSelected(DataFolder) != ScopeCount) {
        xMessage(PriRepLogic::kSelectionChanged);
        return false;
    }
    return true;
}

// ---- The selection ------------------------------------------------------------------------------

void TFormPriRep::ApplyScope(const TPriScopeData &result)
{
    SelectCount = result.Selected;
    ScopeCount = result.Selected;
    ScopeFilter = result.Filter;
    detached([this] {
        if (ScopeCount > 0)
            table_->setQuery(ScopeFilter);
        else
            table_->setCondition(dq::xbase::Condition::never()); // nothing met the conditions
        table_->first();
    });
    xMessage(QStringLiteral("전체 %1개중에\r\r%2개의 자료가 선택되었습니다.\r").arg(result.Total).arg(result.Selected));
}

void TFormPriRep::MultiSelect()
{
    if (!table_->isOpen())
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

void TFormPriRep::PrintCards()
{
    OnSelection([this](bool marked) {
        TDQPrt11 card;
        card.Table = table_.get();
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
    OnSelection([&](bool marked) { print(this, {table_.get(), QString(), marked, DataFolder}); });
}

void TFormPriRep::SendSms()
{
    const PriRepServices::Action sms = PriRepServices::action(PriRepServices::kSms);
    if (sms)
        OnSelection([&](bool marked) { sms(this, {table_.get(), QString(), marked, DataFolder}); });
}

void TFormPriRep::SendMail()
{
    const PriRepServices::Action mail = PriRepServices::action(PriRepServices::kMail);
    if (mail)
        OnSelection([&](bool marked) { mail(this, {table_.get(), QString(), marked, DataFolder}); });
}

void TFormPriRep::PrintSenderLabels()
{
    OnSelection([this](bool) {
        TDQPRT22 label;
        label.Table = table_.get();
        label.Run(QStringLiteral("우편라벨"));
    });
}

void TFormPriRep::PrintLabels()
{
    const PriRepServices::Action labels = PriRepServices::action(PriRepServices::kLabels);
    if (!labels || !table_->isOpen())
        return;
    if (!selectionHolds())
        return;
    const dq::xbase::Condition marked = xMarkCondition(QStringLiteral("DQM99"), SelectMark);
    labels(this, {table_.get(), marked.text(), SelectCount > 0, DataFolder,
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
    if (!table_->isOpen())
        return;
    OnSelection([this](bool) {
        dq::DatasetExcelTable source(table_.get());
        TFormDBF2Excel window(this);
        window.Source = QStringLiteral("DBF");
        window.Name = QStringLiteral("PriRep");
        window.Table = &source;
        window.Columns = PriRepLogic::excelColumns();
        window.OnExtraValue = [this](int, dq::ExcelRowSource &, QString &value) {
            value = PriRepLogic::memoText(DataFolder, table_->field(QStringLiteral("DQM05")));
        };
        window.exec();
    });
}

// ---- Rows ---------------------------------------------------------------------------------------

void TFormPriRep::DeleteCurrent()
{
    if (!table_->isOpen())
        return;
    if (table_->recNo() == 0 || (table_->eof() && table_->bof()) || table_->isDeleted()
        || table_->field(QStringLiteral("DQM05")).trimmed().isEmpty()) {
        xMessage(PriRepLogic::kNothingToDelete);
        return;
    }
    if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?")))
        return;
    QString error;
    {
        PriRepWaitCursor wait;
        if (!PriRepLogic::deletePerson(*table_, *events_, SyncMode, DataFolder, &error)) {
            if (!error.isEmpty())
                xMessage(error);
        } else if (!table_->next() || table_->eof()) {
            table_->last();
        }
    }
    const uint32_t rec = table_->recNo();
    model()->refresh();
    goToRecord(rec);
}

void TFormPriRep::BulkDelete()
{
    if (!table_->isOpen() || !PopUpClear->isEnabled())
        return;
    if (!selectionHolds())
        return;
    detached([this] {
        TFormDQScope08 window(this);
        window.Table = table_.get();
        window.EventTable = events_.get();
        window.SyncMode = SyncMode;
        window.DataFolder = DataFolder;
        window.RowCount = ScopeCount > 0 ? ScopeCount : int(table_->recordCount());
        window.exec();
    });
}

void TFormPriRep::QueueAllForSync()
{
    if (!table_->isOpen() || !xMessageYN(kSyncQuestion))
        return;
    PriRepWaitCursor wait;
    model()->setDataset(nullptr);
    QString error;
    int n = 0;
    for (bool more = table_->first(); more && !table_->eof(); more = table_->next()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        StaticTextRec->setText(QString::number(++n));
        if (!QueueCustomerSync(QStringLiteral("B"), QStringLiteral("R"), table_->field(QStringLiteral("DQM05")), true,
                               &error, DataFolder)) {
            xMessage(error);
            break;
        }
    }
    model()->setDataset(table_.get());
    goToRecord(table_->recNo());
}

void TFormPriRep::ImportExcel()
{
    if (!table_->isOpen())
        return;
    detached([this] {
        TDQMimport import;
        import.Table = table_.get();
        import.Run(this);
    });
}

// ---- Numbers ------------------------------------------------------------------------------------

void TFormPriRep::RenumberCustomers(bool run)
{
    renumber<PersonNumberCarry>(run);
}

// ---- Other windows -------------------------------------------------------------------------------

void TFormPriRep::QuickSeek()
{
    auto seek = PriMainServices::quickSeek();
    if (!seek || !table_->isOpen())
        return;
    int recNo = 0;
    if (seek(this, recNo) && recNo > 0)
        goToRecord(uint32_t(recNo));
}

void TFormPriRep::OpenRecordWindow()
{
    if (!table_->isOpen() || table_->recNo() == 0)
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
        OnOpenCustomer(this, QString(), table_->field(QStringLiteral("DQM05")), QString(), QString(), QString());
        return;
    }
    dq::showFromCaller(record, this);
    record->GotoCustomer(this, QString(), table_->field(QStringLiteral("DQM05")), QString());
}

void TFormPriRep::FormChoice()
{
    TFormPriRepForm dialog(this);
    dialog.exec();
}
