/*
 * Runs the persons' ledger window: it hands the shared frame a filled LedgerDesign and adds what
 * is special to persons. MultiSelect gets a TPriScopeData from the scope dialog, and ApplyScope
 * turns it into the query on table_ and into ScopeCount, which selectionHolds later compares with
 * a fresh count. Prints run inside OnSelection, while bulk deletion and the sync queue go over the
 * shown rows themselves. The report, labels, SMS, mail and memo scan are actions looked up in
 * PriRepServices when needed.
 */
#include "customers/ledgers/uPriRep.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "customers/persons/PersonNumberCarry.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "customers/ledgers/PriRepLogic.h"
#include "customers/ledgers/PriRepServices.h"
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
    // The list is flat, a field name followed by its caption: cols[0] is a name and cols[1] its
    // caption. The walk takes two entries at a time and ends at the first empty name or where no
    // full pair is left. A field that is not found gets its own name as caption.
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
    // DQM05, DQM01 and DQM02 stand here twice, near the front and again at the end, so a field
    // name does not identify a single column.
    d.fields = QStringList{"DQM99", "DQM39", "DQM49", "DQM05", "DQM01", "DQM02", "DQM03", "DQM04", "DQM06",
                           "DQM07", "DQM08", "DQM09", "DQM12", "DQM13", "DQM21", "DQM22", "DQM23", "DQM24",
                           "DQM25", "DQM26", "DQM27", "DQM29", "DQM28", "DQM31", "DQM32", "DQM33", "DQM34",
                           "DQM36", "DQM35", "DQM19", "DQM20", "DQM18", "DQM40", "DQM05", "DQM01", "DQM02"};
    d.caption = priRepCaptionOf;
    d.mailingText = PriRepLogic::mailingText;
    d.smsText = PriRepLogic::smsText;
    d.userOrders = PersonTable::kUserOrders;
    d.openTable = OpenTableDQM;
    d.sortDialog = ledgerTableDialog<TFormPriSort>();
    d.printCards = ledgerCardPrint<TDQPrt11>(kDataCardTitle);
    d.importExcel = ledgerImport<TDQMimport>();
    d.excelColumns = PriRepLogic::excelColumns();
    d.excelExtra = PriRepLogic::memoColumn;
    d.formChoice = ledgerDialog<TFormPriRepForm>();
    d.deleteQuestion = QStringLiteral("확실히 삭제하겠습니까 ?");
    d.deleteNeedsNumber = true;
    d.syncItem = true;
    return d;
}

// Ties the wait cursor to a scope, so that each way out of the function restores it. Qt stacks
// override cursors, and every set needs its own restore.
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
    grid_->addMenuSeparator();
    PopUpClear = menuItem("PopUpClear", QStringLiteral("모든자료삭제 - 선택된 모든 자료를 삭제합니다 ( 주의 )"),
                          [this] { BulkDelete(); });
    PopupMenu->addSeparator();
    // The text is empty until showEvent builds it from the stored sender name.
    PopUpSenderLabel = menuItem("PopUpSenderLabel", QString(), [this] { PrintSenderLabels(); }, true);
}

// ---- Showing and closing --------------------------------------------------------------------

namespace {
// "&8. " + the sender's name and a blank (none while no name is set) + "우편라벨인쇄".
QString senderLabelCaption()
{
    const QString name = SenderBlock::load().Name.trimmed();
    return QStringLiteral("&8. ") + (name.isEmpty() ? QString() : name + QLatin1Char(' ')) + QStringLiteral("우편라벨인쇄");
}
} // namespace

void TFormPriRep::showEvent(QShowEvent *event)
{
    TLedgerWindow::showEvent(event);
    PopUpSenderLabel->setText(senderLabelCaption());
    SyncMode = PriRepLogic::syncMode();
}

void TFormPriRep::ApplyRights()
{
    // The base class goes first, so that the states set below are the ones that stand.
    TLedgerWindow::ApplyRights();
    const bool open = table_->isOpen();
    BitBtnReport->setEnabled(open && xRightPrint() && bool(PriRepServices::action(PriRepServices::kLedgerReport)));
    BitBtnPrtDM->setEnabled(open && xRightPrint() && bool(PriRepServices::action(PriRepServices::kLabels)));
    // Deleting every shown row deletes each the way F4 does: it needs the delete right.
    PopUpClear->setEnabled(writable() && xRightDelete());
    // The sender labels print like the ledger's other prints: only with the print right.
    PopUpSenderLabel->setEnabled(open && xRightPrint());
}

LedgerAction TFormPriRep::service(LedgerService which)
{
    // Indexed by int(which), so the order here must follow the enumerators of LedgerService.
    static const QString names[] = {PriRepServices::kLabels, PriRepServices::kSms, PriRepServices::kMail,
                                    PriRepServices::kMemoScan};
    const PriRepServices::Action action = PriRepServices::action(names[int(which)]);
    if (!action)
        return {};
    // The action is copied into the lambda, but DataFolder is read through this when it runs, so
    // the result must not outlive the window. The braces fill the request by position, in the
    // order of its members.
    return [this, action](const LedgerRequest &r) {
        action(this, {r.table, r.selectedFilter, r.fromStart, DataFolder, r.selected, r.openCustomer});
    };
}

bool TFormPriRep::selectionHolds()
{
    // With 12 rows selected here, a recount of 30 means the flags have been rewritten since, and
    // the action is refused. Without a selection in force there is nothing to compare.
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
        // A selection of 0 rows gets a condition that no row meets, so the ledger shows nothing
        // rather than keeping the rows it had before.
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
    if (!table_->isOpen() || refusedUnread())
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
    // Kept even when the dialog is cancelled; only OK applies it to the table.
    ScopeResult = result;
    if (ok)
        ApplyScope(result);
}

void TFormPriRep::PrintReport()
{
    const PriRepServices::Action print = PriRepServices::action(PriRepServices::kLedgerReport);
    if (!print)
        return;
    OnSelection([&](bool marked) {
        PriRepRequest request;
        request.table = table_.get();
        request.fromStart = marked;
        request.dataFolder = DataFolder;
        print(this, request);
    });
}

void TFormPriRep::PrintSenderLabels()
{
    if (!table_->isOpen() || !xRightPrint())
        return;
    // The sender block is typed (or checked) before every run and kept for the next.
    TFormDQSender sender(this);
    if (sender.exec() != QDialog::Accepted)
        return;
    // The sender's name may have changed in the dialog, and the menu caption carries it.
    PopUpSenderLabel->setText(senderLabelCaption());
    OnSelection([this](bool) {
        TDQPRT22 label;
        label.Table = table_.get();
        label.Run(QStringLiteral("우편라벨"));
    });
}

// ---- Rows ---------------------------------------------------------------------------------------

bool TFormPriRep::removeCurrent(QString *error)
{
    // The same deletion the bulk window runs per row, except that the side-data argument is left
    // at its default here, while the bulk run asks for SideData::Kept.
    return PriRepLogic::deletePerson(*table_, *events_, SyncMode, DataFolder, error);
}

void TFormPriRep::BulkDelete()
{
    // ApplyRights has put the write and delete rights into the item's enabled state, so testing it
    // applies them to direct calls too.
    if (!table_->isOpen() || !PopUpClear->isEnabled() || refusedUnread())
        return;
    if (!selectionHolds())
        return;
    detached([this] {
        TFormDQScope08 window(this);
        window.Table = table_.get();
        window.EventTable = events_.get();
        window.SyncMode = SyncMode;
        window.DataFolder = DataFolder;
        // Only scales the progress bar. The number named in the question comes from the window's
        // own count of the table.
        window.RowCount = ScopeCount > 0 ? ScopeCount : int(table_->recordCount());
        window.exec();
    });
}

void TFormPriRep::QueueAllForSync()
{
    if (!table_->isOpen() || refusedUnread() || !xMessageYN(kSyncQuestion))
        return;
    PriRepWaitCursor wait;
    // The view lets go of the table while the loop moves its current row, and gets it back before
    // goToRecord.
    model()->setDataset(nullptr);
    QString error;
    int n = 0;
    for (bool more = table_->first(); more && !table_->eof(); more = table_->next()) {
        // Lets the counter repaint during the run while clicks and keys wait, so the user cannot
        // start another action on the table in mid-loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        StaticTextRec->setText(QString::number(++n));
        // The first failure ends the run; nothing here takes back the customers queued before it.
        if (!QueueCustomerSync(QStringLiteral("B"), QStringLiteral("R"), table_->field(QStringLiteral("DQM05")), true,
                               &error, DataFolder)) {
            xMessage(error);
            break;
        }
    }
    model()->setDataset(table_.get());
    goToRecord(table_->recNo());
}

// ---- Numbers ------------------------------------------------------------------------------------

void TFormPriRep::Renumber(bool run)
{
    renumber<PersonNumberCarry>(run);
}

// ---- Other windows -------------------------------------------------------------------------------

void TFormPriRep::Seek()
{
    auto seek = PriMainServices::quickSeek();
    if (!seek || !table_->isOpen())
        return;
    // 0 stands for no row. The test for a positive number also protects the cast, where -1 would
    // turn into 4294967295.
    int recNo = 0;
    if (seek(this, recNo) && recNo > 0)
        goToRecord(uint32_t(recNo));
}

void TFormPriRep::OpenRecordWindow()
{
    openRecordOf<TFormPriMain>(kPriRepRecordWindowBusy, QString());
}
