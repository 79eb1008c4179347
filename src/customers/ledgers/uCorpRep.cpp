/*
 * Fills in the company side of a ledger window whose frame, TLedgerWindow, does the shared work. A
 * design record holding the columns, captions, dialogs, card print, import and Excel pairs is
 * built first and handed to the base constructor. The bulk services for labels, SMS, e-mail and
 * memos are looked up by name in a registry, so the window calls them without knowing who provides
 * them. The multi-condition selection marks rows and leaves its result in ScopeFilter and
 * ScopeCount, which the counter and the company search read afterwards.
 */
#include "customers/ledgers/uCorpRep.h"

#include "customers/companies/CompanyNumberCarry.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/CompanyTable.h"
#include "Condition.h"
#include "customers/ledgers/CorpRepServices.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "customers/companies/uCorpMain.h"
#include "customers/ledgers/uCorpRepForm.h"
#include "customers/ledgers/uCorpScope.h"
#include "customers/companies/uCorpSeek.h"
#include "customers/companies/uCorpSort.h"
#include "customers/companies/uDQCimport.h"
#include "uDQEvent.h"
#include "customers/prints/uDQPrt21.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

using dq::xbase::Condition;
using dq::xbase::Dataset;

namespace {

const QString kKey = QStringLiteral("CorpRepx1");

// Shown through openRecordOf: the user must finish and close the open company window before a
// record can be opened from the ledger.
const QString kRecordWindowBusy = QStringLiteral(
    "{ 업체관리-업체자료 고객관리 } 창에서 하던 작업을 마무리 하시고\r\r창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 지원합니다.");
// Promises the user that only the company record goes and that related data stays as it is, so it
// must keep in step with what removeCurrent() does.
const QString kDeleteQuestion = QStringLiteral(
    "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객자료만 삭제되고 관련된\r정보는 변동이 없습니다.\r\r");

// The grid title of a column is sought in three steps: the short titles here, then the Excel
// titles, then the bare column name. DQC08 is not in the first table and so takes "대표자명" from
// excelPairs().
QString captionOf(const QString &field)
{
    static const QMap<QString, QString> extra = {
        {"DQM99", QStringLiteral("선택")},   {"DQM39", QStringLiteral("우편")},   {"DQM49", QStringLiteral("문자")},
        {"DQC11", QStringLiteral("업    태")}, {"DQC14", QStringLiteral("종    목")}, {"DQC15", QStringLiteral("사업자번호")},
        {"DQM17", QStringLiteral("우편번호")}, {"DQC16", QStringLiteral("참고사항")}, {"DQC17", QStringLiteral("거래은행")},
    };
    // Must come before the Excel titles: DQM39 and DQM49 are in both tables, and the grid would
    // otherwise show the long export titles with the code legend in them.
    if (extra.contains(field))
        return extra.value(field);
    for (const auto &[f, title] : TFormCorpRep::excelPairs())
        if (f == field)
            return title;
    return field;
}

QHash<QString, CorpRepServices::Action> &corpRepActions()
{
    // Built at the first call, so a registration made while another file's static objects are
    // being set up already finds the table ready.
    static QHash<QString, CorpRepServices::Action> actions;
    return actions;
}

} // namespace

// A second registration under the same name replaces the first.
void CorpRepServices::setAction(const QString &name, Action action) { corpRepActions().insert(name, std::move(action)); }
// An unregistered name gives an empty action, which callers have to test before calling it.
CorpRepServices::Action CorpRepServices::action(const QString &name) { return corpRepActions().value(name); }

const QList<std::pair<QString, QString>> &TFormCorpRep::excelPairs()
{
    // The order here is the order in which the pairs go into the design's Excel columns. The
    // titles of DQM39 and DQM49 spell out their codes, so a change to the codes in mailingText()
    // has to be made here too.
    static const QList<std::pair<QString, QString>> pairs = {
        {"DQM05", QStringLiteral("업체번호")},   {"DQM07", QStringLiteral("구분일자")},    {"DQM04", QStringLiteral("고객분류")},
        {"DQM01", QStringLiteral("업 체 명")},   {"DQC08", QStringLiteral("대표자명")},    {"DQM13", QStringLiteral("휴대폰#1")},
        {"DQC18", QStringLiteral("담당자명")},   {"DQM12", QStringLiteral("휴대폰#2")},    {"DQC19", QStringLiteral("직    책")},
        {"DQC06", QStringLiteral("구분코드")},   {"DQM18", QStringLiteral("E - Mail")},    {"DQM40", QStringLiteral("HomePage")},
        {"DQC09", QStringLiteral("개업일자")},   {"DQC12", QStringLiteral("년매출액")},    {"DQC13", QStringLiteral("종업원수")},
        {"DQC41", QStringLiteral("기타사항(1)")}, {"DQC43", QStringLiteral("기타사항(2)")}, {"DQC42", QStringLiteral("기타사항(3)")},
        {"DQC44", QStringLiteral("기타사항(4)")}, {"DQM21", QStringLiteral("사업우편")},    {"DQM22", QStringLiteral("사업주소(1)")},
        {"DQM23", QStringLiteral("사업주소(2)")}, {"DQM27", QStringLiteral("사업전화")},    {"DQM29", QStringLiteral("사업전화2")},
        {"DQM28", QStringLiteral("사업팩스")},   {"DQM31", QStringLiteral("본사우편")},    {"DQM32", QStringLiteral("본사주소(1)")},
        {"DQM33", QStringLiteral("본사주소(2)")}, {"DQM34", QStringLiteral("본사전화")},    {"DQM36", QStringLiteral("본사전화2")},
        {"DQM35", QStringLiteral("본사팩스")},   {"DQM39", QStringLiteral("D.M(1사업2본사3모두0제외)")},
        {"DQM49", QStringLiteral("문자(1.발송 0.제외)")},
    };
    return pairs;
}

// Blanks around the code are ignored, so "2 " gives "본사". An empty value stays blank, while an
// unlisted one such as "7" is shown as "오류".
QString TFormCorpRep::mailingText(const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QString(); // never chosen (rows from an import without the column), not a fault
    if (v == QLatin1String("0"))
        return QStringLiteral("제외");
    if (v == QLatin1String("1"))
        return QStringLiteral("사업");
    if (v == QLatin1String("2"))
        return QStringLiteral("본사");
    if (v == QLatin1String("3"))
        return QStringLiteral("모두");
    return QStringLiteral("오류");
}

namespace {

// Runs before the window itself is constructed, as the argument of the base constructor, so it can
// use only free functions and static members.
LedgerDesign corpRepDesign()
{
    LedgerDesign d;
    d.key = kKey;
    d.title = QStringLiteral(" 업체자료 관리대장");
    d.cardButton = QStringLiteral("업체카드[F8]");
    d.fields = QStringList{"DQM99", "DQM39", "DQM49", "DQM05", "DQM01", "DQM04", "DQC06", "DQM07",
                           "DQC08", "DQM13", "DQC18", "DQC19", "DQM12", "DQM21", "DQM22", "DQM23",
                           "DQM27", "DQM29", "DQM28", "DQM31", "DQM32", "DQM33", "DQM34", "DQM36",
                           "DQM35", "DQC09", "DQC11", "DQC12", "DQC13", "DQC14", "DQC15", "DQM17",
                           "DQC41", "DQC42", "DQC43", "DQC44", "DQC16", "DQC17"};
    d.caption = captionOf;
    d.mailingText = TFormCorpRep::mailingText;
    // The SMS column is computed and stays blank; it stands on DQM49 only to have a place.
    d.smsText = [](const QString &) { return QString(); };
    d.userOrders = CompanyTable::kUserOrders;
    d.openTable = OpenTableDQC;
    d.sortDialog = ledgerTableDialog<TFormCorpSort>();
    d.printCards = ledgerCardPrint<TDQPrt21>(kCompanyCardTitle);
    d.importExcel = ledgerImport<TDQCimport>();
    // Pairs are laid flat, column then title: the first pair goes to slots 0 and 1, the 33rd to
    // slots 64 and 65. A further pair needs two more slots in excelColumns.
    size_t i = 0;
    for (const auto &[field, title] : TFormCorpRep::excelPairs()) {
        d.excelColumns[i++] = field;
        d.excelColumns[i++] = title;
    }
    d.formChoice = ledgerDialog<TFormCorpRepForm>();
    d.deleteQuestion = kDeleteQuestion;
    return d;
}

} // namespace

TFormCorpRep::TFormCorpRep(QWidget *parent)
    : TLedgerWindow(corpRepDesign(), parent)
{
    setObjectName(QStringLiteral("FormCorpRep"));
    // While a selection is in force the counter shows its row count.
    grid_->setCounter(StaticTextRec, [this] { return ScopeCount > 0 ? QString::number(ScopeCount) : grid_->positionText(); });
}

void TFormCorpRep::ApplyRights()
{
    // The base goes first, so that the two settings below have the last word on their buttons.
    TLedgerWindow::ApplyRights();
    const bool open = table_->isOpen();
    BitBtnReport->setEnabled(open && xRightPrint());
    // Depends on a labels service being registered at this moment; one registered later shows only
    // after the next call.
    BitBtnPrtDM->setEnabled(open && bool(CorpRepServices::action(CorpRepServices::kLabels)));
}

LedgerAction TFormCorpRep::service(LedgerService which)
{
    // Indexed by the numeric value of LedgerService, so the names must stand in the order of that
    // enum, or a button would start another service.
    static const QString names[] = {CorpRepServices::kLabels, CorpRepServices::kSms, CorpRepServices::kMail,
                                    CorpRepServices::kMemoScan};
    // Without a registered service the caller gets an empty LedgerAction.
    const CorpRepServices::Action action = CorpRepServices::action(names[int(which)]);
    if (!action)
        return {};
    // SMS and e-mail go to every row the table shows (mode "A").
    const QString mode = which == LedgerService::Sms || which == LedgerService::Mail ? QStringLiteral("A") : QString();
    // The action is captured by value, so a later registration does not change one already handed
    // out. The window is captured as a pointer and must outlive the result. The values in braces
    // are matched by position to the fields of the service's request.
    return [this, action, mode](const LedgerRequest &r) {
        action(this, {r.table, mode, r.selectedFilter, r.fromStart, DataFolder, r.selected, r.openCustomer});
    };
}

// ---- The selection ------------------------------------------------------------------------------

void TFormCorpRep::MultiSelect()
{
    if (!table_->isOpen() || refusedUnread())
        return;
    // Starts as the condition that keeps every row, so a RunScopeDialog that returns true without
    // touching it selects the whole table.
    Condition filter = Condition::always();
    bool ok;
    if (RunScopeDialog) {
        ok = RunScopeDialog(this, filter);
    } else {
        TFormCorpScope dialog(this);
        ok = dialog.exec() == QDialog::Accepted;
        // Copied before the dialog goes out of scope. It is filled after Cancel as well, so only
        // ok tells whether it may be used.
        filter = dialog.Filter;
    }
    if (!ok)
        return;
    // The window's own members are passed in to take the new mark, the counts and the filter text;
    // the counter callback set in the constructor then shows ScopeCount when it is above 0.
    detached([&] {
        xMarkFiltered(table_.get(), QStringLiteral("DQM99"), filter, SelectMark, SelectCount, ScopeFilter, ScopeCount);
    });
}

void TFormCorpRep::PrintReport()
{
    // The flag from OnSelection, whether marked rows are being used, becomes FromStart of the
    // list; RangeFree is true in both cases.
    OnSelection([this](bool marked) { PrintCorpList(true, marked, table_.get()); });
}

// ---- Rows ---------------------------------------------------------------------------------------

// The audit row goes first, as the record window's delete writes it, so the company can be
// recalled from the audit viewer.
bool TFormCorpRep::removeCurrent(QString *error)
{
    // The result and the reason in *error go back to the frame unchanged.
    return CompanySave::remove(*table_, *events_, error);
}

// ---- Codes --------------------------------------------------------------------------------------

void TFormCorpRep::Renumber(bool run)
{
    // The type argument is what ties the shared routine to companies; run is passed through as it
    // came.
    renumber<CompanyNumberCarry>(run);
}

// ---- Other windows -------------------------------------------------------------------------------

void TFormCorpRep::Seek()
{
    if (!table_->isOpen())
        return;
    TFormCorpSeek dialog(this);
    dialog.FilterOn = ScopeCount;
    // An empty ScopeFilter means no selection is in force and has to become the condition that
    // keeps every row. Other text is taken over as a finished expression, so it must come from the
    // selection and not from user input.
    dialog.Filter = ScopeFilter.isEmpty() ? Condition::always() : Condition::trustedExpression(ScopeFilter);
    // DBF record numbers start at 1, so 0 means nothing was found and the ledger stays on its row.
    if (dialog.exec() == QDialog::Accepted && dialog.FoundRecNo > 0)
        goToRecord(dialog.FoundRecNo);
}

void TFormCorpRep::OpenRecordWindow()
{
    openRecordOf<TFormCorpMain>(kRecordWindowBusy, QStringLiteral("C"));
}
