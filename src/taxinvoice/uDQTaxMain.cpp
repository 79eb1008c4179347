/*
 * Shows the tax documents of the header table in a grid and starts the work on them: entry,
 * search, scope, marking, printing, deletion and cancelling a link. The first show opens both
 * tables and closing the window closes them, so the handlers that need a row test for an open
 * table or a current record. The table's current record is the shared cursor: the handlers act on
 * it, and the dialogs get the same table pointers and may move it. Hence the usual pattern of
 * keeping the record number, running a dialog, reloading the model and going back. Scope and marks
 * live in public fields that are handed to the other windows.
 */
#include "uDQTaxMain.h"

#include "ListButtons.h"
#include "ListGrid.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "TaxFilters.h"
#include "TaxTables.h"
#include "foundation/RowChange.h"
#include "uDQPrt3S.h"
#include "uDQPrt3T.h"
#include "uDQPrt3SQuick.h"
#include "uDQPrt51.h"
#include "uDQPrt52.h"
#include "uDQPrt53.h"
#include "uDQTaxBaro.h"
#include "uDQTaxDialogs.h"
#include "uDQTaxItem.h"
#include "uDQTaxPri.h"
#include "uDQTaxSeek.h"
#include "uDQTaxSet.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {
// Sort order, grid layout and window position are all stored under this key, so a new value makes
// the list start with its defaults again.
const QString kTaxMainKey = QStringLiteral("DQTaxMain9");
// Paired by index with kCaptions, so a column has to be inserted at the same place in both lists.
// DQTAX29 stands at index 3, which TaxListModel::stateColumn relies on.
const QStringList kColumns = {"DQTAX99", "DQTAX01", "DQTAX02", "DQTAX29", "DQTAX27", "DQTAX21", "DQTAX03",
                              "DQTAX04", "DQTAX05", "DQTAX13", "DQTAX14", "DQTAX15", "DQTAX23", "DQTAX16",
                              "DQTAX17", "DQTAX18", "DQTAX09", "DQTAX10", "DQTAX08", "DQTAX07", "DQTAX19",
                              "DQTAX20", "DQTAX06", "DQTAX24", "DQTAX25", "DQTAX26", "DQTAX28", "DQTAX34"};
const QStringList kCaptions = {"선택", "영수증번호", "발행일자", "발행상태", "전송결과", "발행", "업체번호",
                               "사업자번호", "업체상호", "공급가", "부가세", "합계금액", "결제", "이전미수",
                               "입금금액", "결제잔액", "업태", "종목", "주소2", "주소1", "기타사항1",
                               "기타사항2", "대표자명", "담당자명", "휴대폰", "이메일", "연동문서번호", "종사업장"};
} // namespace

// The list's look over the table model: the mark column reads "선택", rows are coloured by
// their issue state, amounts are grouped.
class TaxListModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The value that counts as marked in DQTAX99. It has to follow SelectMark, so openTables and
    // showAll assign it again after that may have changed.
    QString mark;
    // A model index, not a screen position: it stays right when the user drags the columns into
    // another order.
    int stateColumn = 3;

    // Changes only the display text of the mark and amount columns and the text colour; other
    // roles and columns pass through from the table model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        // The table model gives the field name as the header's UserRole, so the rules below depend
        // on the field and not on the column's place.
        const QString field = headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString();
        // An empty mark has to be ruled out first: a blank DQTAX99 would equal it and unmarked
        // rows would read as chosen.
        if (role == Qt::DisplayRole && field == QLatin1String("DQTAX99"))
            return !mark.isEmpty() && v.toString() == mark ? QStringLiteral("선택") : QString();
        // Comparing as text works because the field names have the same length and two digits. An
        // amount of 1234567 shows as 1,234,567; blank text, or text that is no whole number,
        // converts to 0 and shows as 0.
        if (role == Qt::DisplayRole && field >= QLatin1String("DQTAX13") && field <= QLatin1String("DQTAX18"))
            return QLocale(QLocale::English).toString(v.toString().trimmed().toLongLong());
        if (role == Qt::ForegroundRole) {
            // Asks the base class, so the stored state is read without going through this override
            // again.
            const QString state = QIdentityProxyModel::data(index.siblingAtColumn(stateColumn), Qt::DisplayRole).toString();
            switch (TaxTables::rowTone(state)) {
            case TaxTables::RowTone::Deleted:
                return QColor(Qt::red);
            case TaxTables::RowTone::Pending:
                return QColor(Qt::blue);
            case TaxTables::RowTone::Issued:
                // An empty value leaves the text colour to the view's palette.
                return QVariant();
            }
        }
        return v;
    }
};

// Builds the controls only; both datasets are still closed here and the model has no dataset.
// showEvent opens them and fills the grid.
TFormDQTaxMain::TFormDQTaxMain(QWidget *parent)
    : QDialog(parent), tax_(std::make_unique<Dataset>()), taxb_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 관리"));
    dq::setStaysOnTop(this);
    auto *root = new QVBoxLayout(this);
    auto *bar = new QGridLayout;
    bar_ = new dq::ListButtons(bar,
                               {
                                   {"SpeedButtonAdd", "신규입력[F2]", Qt::Key_F2, [this] { newDocument(); }},
                                   {"SpeedButtonRep", "자료수정[F3]", Qt::Key_F3, [this] { editDocument(); }},
                                   {"SpeedButtonSek", "자료검색[F5]", Qt::Key_F5, [this] { search(); }},
                                   {"SpeedButtonSrt", "정렬순서[F6]", Qt::Key_F6, [this] { sortOrder(); }},
                                   {"SpeedButtonPr1", "세금계산서 인쇄[F7]", Qt::Key_F7, [this] { printTaxInvoices(); }},
                                   {"SpeedButtonPr2", "거래명세서 인쇄[F8]", Qt::Key_F8, [this] { printStatements(); }},
                                   {"SpeedButtonLs1", "기간별 발행내역[F9]", Qt::Key_F9, [this] { periodList(); }},
                                   {"SpeedButtonLs2", "업체별 발행내역[F10]", Qt::Key_F10, [this] { companyList(); }},
                                   {"SpeedButtonSco", "범위설정[F11]", Qt::Key_F11, [this] { setScope(); }},
                                   {"SpeedButtonAll", "전체자료[F12]", Qt::Key_F12, [this] { showAll(); }},
                                   {"SpeedButtonTax", "전자세금계산서", 0, [this] { openElectronic(); }},
                                   {"SpeedButtonPri", "개별발행이력", 0, [this] { openHistory(); }},
                                   {"SpeedButtonSet", "환경설정", 0, [this] { openSettings(); }},
                                   {"SpeedButtonExt", "완료[Esc]", Qt::Key_Escape, [this] { close(); }},
                               },
                               7, this);
    root->addLayout(bar);
    Grid = new QTableView;
    Grid->verticalHeader()->hide();
    // The rows and their colours come from the list's own proxy (below); the grid adds the
    // menu, the layout, the order column and the colours of the selected row.
    model_ = new DatasetTableModel(nullptr, this);
    // The proxy sits between model_ and the grid, so what the user sees comes from view_, while
    // reloads and the ListGrid work on model_.
    view_ = new TaxListModel(this);
    view_->setSourceModel(model_);
    Grid->setModel(view_);
    grid_ = new dq::ListGrid(Grid, kTaxMainKey, model_);
    bar_->bindKeys(grid_);
    grid_->setMarkAction([this] { toggleMark(); });
    // Takes the state from the same column as TaxListModel::data, and its first colour equals the
    // text colour given there. A change of tone colours has to be made in both places.
    grid_->setRowColors([this](int row) -> dq::ListRowColors {
        const QString state = view_->index(row, view_->stateColumn).data().toString();
        switch (TaxTables::rowTone(state)) {
        case TaxTables::RowTone::Deleted:
            return {QColor(Qt::red), QColor(0xFC, 0xE7, 0x9E)};
        case TaxTables::RowTone::Pending:
            return {QColor(Qt::blue), QColor(0x80, 0xFF, 0xFF)};
        case TaxTables::RowTone::Issued:
            break;
        }
        return {};
    });
    root->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다")));
    bottom->addStretch();
    StaticTextRec = new QLabel;
    bottom->addWidget(StaticTextRec);
    grid_->setCounter(StaticTextRec, [this] { return statusText(); });
    root->addLayout(bottom);

    PopupMenu = grid_->menu();
    // The object name is what applyRights looks for when it enables or disables menu items, so a
    // renamed item drops out of the rights check.
    auto item = [&](const char *name, const char *caption, std::function<void()> action, bool trailing = false) {
        QAction *a = grid_->addMenuItem(QString::fromUtf8(caption), action, trailing);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    item("PopUpCancel", "연동취소 - 현재위치의 자료를 연동취소합니다 ", [this] { cancelCurrentLink(); });
    item("PopUpAbort", "연동취소 - 화면에 없는 연동문서를 연동취소합니다", [this] { cancelLinkByNumber(); });
    item("PopUpDele", "현재위치삭제 - 현재위치의 세금계산서 자료를 삭제합니다", [this] { deleteDocument(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    item("PopUpDocu", "문서번호정리 - 세금계산서 문서번호를 새로 부여합니다", [this] { renumber(); });
    item("PopUpHelp", "도움말 - 세금계산서/거래명세서에 대한 도움말을 제공합니다",
         [] { xHelpPage(QStringLiteral("u_cow102"), QStringLiteral("u")); }, true);
    // A shortcut works only through a widget that holds its action and is on screen. Adding the
    // actions to the window makes Ctrl+D work while the menu is closed.
    addActions(PopupMenu->actions());
    // editDocument does not ask for the edit right itself, so the double click follows the state
    // of the edit button.
    connect(grid_, &dq::ListGrid::doubleClicked, this, [this] {
        if (button(QStringLiteral("SpeedButtonRep"))->isEnabled())
            editDocument();
    });
    // Nearly all dialogs go through this hook, so a replacement can answer them without a modal
    // loop.
    runModal = [](QDialog *d) { return d->exec(); };
    resize(1000, 600);
}

// The datasets are members and are destroyed before the child objects, among them the model.
// Detaching first keeps the grid from reaching a dataset that is gone.
TFormDQTaxMain::~TFormDQTaxMain()
{
    grid_->setDataset(nullptr);
}

QPushButton *TFormDQTaxMain::button(const QString &name) const { return bar_->button(name); }

void TFormDQTaxMain::LoadSettings() { Settings = TaxSettings::load(); }

// Opens both tables and resets scope and mark count; returns true at once when they are already
// open. On failure tax_ is closed again, so that its isOpen() can stand for both tables in the
// other methods.
bool TFormDQTaxMain::openTables()
{
    if (tax_->isOpen())
        return true;
    DataFolder = xDataFolder();
    SelectCount = 0;
    ScopeCount = 0;
    ScopeFilter.clear();
    if (!OpenTableDQTAX(DataFolder, *tax_, true, false) || !OpenTableDQTAXB(DataFolder, *taxb_, true, false)) {
        // The header table is opened first, so if it is open here, the failure came from the line
        // table and the message is taken from there.
        xMessage(tax_->isOpen() ? taxb_->errorText() : tax_->errorText());
        tax_->close();
        return false;
    }
    SelectMark = xFreshMark(tax_.get(), QStringLiteral("DQTAX99"), SelectMark);
    // The order saved by closeTables may no longer fit the index. With 5 tags, a saved 7 or 0
    // falls back to order 1.
    const int order = xStrToInt(xReadString(kTaxMainKey, QStringLiteral("SORT"), QStringLiteral("1")));
    tax_->setOrder(order >= 1 && order <= tax_->tagCount() ? order : 1);
    tax_->last();
    taxb_->setOrder(QStringLiteral("DQTAXB01"));
    // The window can be closed and shown again with the same model; without this test the columns
    // would be added a second time.
    if (model_->columnCount() == 0) {
        for (int c = 0; c < kColumns.size(); ++c) {
            const auto *info = tax_->layout().find(kColumns[c]);
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
            // Numeric fields go to the right; for the others the field width decides between
            // centred and left.
            if (tax_->fieldType(kColumns[c]) == 'N')
                align = Qt::AlignRight | Qt::AlignVCenter;
            else if (info && TaxTables::centredColumn(int(info->width)))
                align = Qt::AlignCenter;
            model_->addColumn(kColumns[c], kCaptions[c], align);
        }
    }
    grid_->setDataset(tax_.get());
    view_->mark = SelectMark;
    grid_->loadLayout();
    RefreshList();
    return true;
}

// Order and layout are saved while the table is still open, and the grid is detached before the
// datasets close. A second call returns at once and saves nothing.
void TFormDQTaxMain::closeTables()
{
    if (!tax_->isOpen())
        return;
    xWriteString(kTaxMainKey, QStringLiteral("SORT"), QString::number(tax_->order()));
    grid_->saveLayout();
    xWritePosition(this, kTaxMainKey, y(), x());
    grid_->setDataset(nullptr);
    tax_->close();
    taxb_->close();
}

// Record number 0 stands for no record and leaves the cursor where it is. That lets callers pass
// on an empty table's number or a search without a choice.
void TFormDQTaxMain::goToRecord(uint32_t recno)
{
    if (recno == 0)
        return;
    grid_->goToRecord(recno);
    StaticTextRec->setText(statusText());
}

// Keeps the record number before the reload and returns to it after, so the user stays on the same
// document. Does nothing while the table is closed.
void TFormDQTaxMain::RefreshList()
{
    if (!tax_->isOpen())
        return;
    const uint32_t recno = tax_->recNo();
    model_->reload();
    paintSortColumn();
    goToRecord(recno);
}

// With a scope set, the label shows only the number of documents in it, such as 12, and no
// position. Closed tables give an empty text.
QString TFormDQTaxMain::statusText()
{
    if (!tax_->isOpen())
        return QString();
    if (ScopeCount > 0)
        return QString::number(ScopeCount);
    // The row's place among the rows the list shows, and their number.
    return grid_->positionText();
}

void TFormDQTaxMain::paintSortColumn()
{
    Grid->viewport()->update();
    StaticTextRec->setText(statusText());
}

// Runs once for each opening of the tables. newDocument, editDocument and renumber do not ask for
// a right again, so a new way to reach them needs its own check, as the double click has.
void TFormDQTaxMain::applyRights()
{
    button(QStringLiteral("SpeedButtonAdd"))->setEnabled(xRightAdd());
    button(QStringLiteral("SpeedButtonRep"))->setEnabled(xRightEdit());
    for (const char *b : {"SpeedButtonPr1", "SpeedButtonPr2", "SpeedButtonLs1", "SpeedButtonLs2"})
        button(QString::fromLatin1(b))->setEnabled(xRightPrint());
    for (QAction *a : PopupMenu->actions()) {
        // The link cancellations delete the invoice at the service: the delete right too.
        if (a->objectName() == QLatin1String("PopUpDele") || a->objectName() == QLatin1String("PopUpCancel")
            || a->objectName() == QLatin1String("PopUpAbort"))
            a->setEnabled(xRightDelete());
        if (a->objectName() == QLatin1String("PopUpDocu"))
            a->setEnabled(xRightEdit());
    }
}

// A show event also comes when the window is restored after being minimised; the open table then
// ends the method before position and settings are read again. If opening fails, the tables stay
// closed and the next show tries again.
void TFormDQTaxMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (tax_->isOpen())
        return;
    xApplyFormColor(this);
    if (!openTables())
        return;
    xReadPosition(this, kTaxMainKey, 130, 12);
    applyRights();
    LoadSettings();
    Grid->setFocus();
}

void TFormDQTaxMain::closeEvent(QCloseEvent *event)
{
    closeTables();
    QDialog::closeEvent(event);
}


// After OK the list goes to the record the dialog left current. After a cancel it returns to the
// record kept before, because the dialog works on this same table and may have moved it.
void TFormDQTaxMain::newDocument()
{
    if (!tax_->isOpen())
        return;
    TFormDQTaxItem item(this);
    item.Mode = QStringLiteral("신규");
    item.HeaderTable = tax_.get();
    item.LineTable = taxb_.get();
    item.Settings = Settings;
    const uint32_t before = tax_->recNo();
    if (runModal(&item) == QDialog::Accepted)
        goToRecord(tax_->recNo());
    else
        goToRecord(before);
}

// Reloads the model whatever the dialog's result. If the row is no longer live, no dialog opens;
// the user gets the reason and the list is reloaded to show what is stored now.
void TFormDQTaxMain::editDocument()
{
    if (!tax_->isOpen() || tax_->eof() || tax_->recNo() == 0)
        return;
    // The edit starts from the document as stored now: another PC may have changed or
    // deleted it.
    if (QString text; dq::rereadForEdit(*tax_, {}, {}, &text) != dq::RowState::Live) {
        xMessage(text);
        const uint32_t at = tax_->recNo();
        model_->reload();
        goToRecord(at);
        return;
    }
    TFormDQTaxItem item(this);
    item.Mode = QStringLiteral("수정");
    item.HeaderTable = tax_.get();
    item.LineTable = taxb_.get();
    item.Settings = Settings;
    const uint32_t recno = tax_->recNo();
    runModal(&item);
    model_->reload();
    goToRecord(recno);
}

// Hands over the current scope and then goes to the record chosen; a ChosenRecNo of 0 moves
// nothing.
void TFormDQTaxMain::search()
{
    TFormDQTaxSeek seek(this);
    seek.ScopeCount = ScopeCount;
    seek.ScopeFilter = ScopeFilter;
    if (runModal(&seek) == QDialog::Accepted)
        goToRecord(seek.ChosenRecNo);
}

// The record number belongs to the stored row and not to its place in the order, so the same
// document is found again after the order has changed.
void TFormDQTaxMain::sortOrder()
{
    TFormDQTaxSort sort(this);
    sort.Table = tax_.get();
    const uint32_t recno = tax_->recNo();
    runModal(&sort);
    model_->refresh();
    paintSortColumn();
    goToRecord(recno);
}

// Turns the user's choice into a condition on the header table. The text is kept in ScopeFilter
// because printSelection needs it to put the filter back, and the search and electronic windows
// receive it.
void TFormDQTaxMain::setScope()
{
    TFormDQScope45 scope(this);
    if (runModal(&scope) != QDialog::Accepted)
        return;
    const dq::xbase::Condition c = TaxFilters::scopeCondition(scope.Dates, scope.SendOption);
    ScopeFilter = c.text();
    // Override cursors stack, so each one set needs one restore. Both branches run on to it; an
    // early return between them would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (tax_->setCondition(c)) {
        ScopeCount = tax_->queryCount();
        tax_->last();
    } else {
        xMessage(tax_->errorText());
    }
    QApplication::restoreOverrideCursor();
    RefreshList();
}

// Resets the marks along with the scope. SelectMark is passed in and may come back changed, so the
// view gets it again before the refresh.
void TFormDQTaxMain::showAll()
{
    int filterOn = ScopeCount;
    xMarkReset(tax_.get(), QStringLiteral("DQTAX99"), SelectMark, SelectCount, filterOn);
    ScopeCount = 0;
    if (view_)
        view_->mark = SelectMark;
    RefreshList();
}

// The table may stand on another record after the toggle. The grid is therefore brought to the
// toggled row first and then to the record where the toggle left the cursor.
void TFormDQTaxMain::toggleMark()
{
    const uint32_t recno = tax_->recNo();
    if (!xMarkToggle(tax_.get(), QStringLiteral("DQTAX99"), SelectMark, SelectCount))
        return;
    model_->reload();
    const uint32_t next = tax_->recNo();
    goToRecord(recno);
    goToRecord(next);
}

// Runs in a fixed order: right, current record, the user's yes, audit entry, deletion. Each step
// that fails ends the method before anything is deleted.
void TFormDQTaxMain::deleteDocument()
{
    if (!tax_->isOpen() || !xRightDelete())
        return;
    if (tax_->recNo() == 0 || tax_->eof()) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 문서정보와 품목리스트 모두 삭제됩니다.")))
        return;
    // A deletion is never made unaudited, as with the customers' deletes.
    dq::xbase::Dataset events;
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    if (!xEventOpen(DataFolder.isEmpty() ? xDataFolder() : DataFolder, events, true, false)) {
        xMessage(xOpenTableMessage(events).isEmpty() ? events.errorText() : xOpenTableMessage(events));
        return;
    }
    // Written before the deletion, while the current record still gives the document number.
    if (!xEventAdd(TaxTables::kAuditKind, QStringLiteral("삭제"), TaxTables::padNumber(tax_->field(QStringLiteral("DQTAX01"))),
                   QString(), events))
        return; // xEventAdd told the user
    events.close();
    QString error;
    if (!TaxTables::deleteDocument(*tax_, *taxb_, &error))
        xMessage(error);
    // Moves by no rows, to settle the cursor after the deletion, before RefreshList reads the
    // record number from it.
    tax_->skip(0);
    RefreshList();
}

// The dialog works on both tables, so the list is refreshed whatever its result.
void TFormDQTaxMain::renumber()
{
    TFormDQTaxChange change(this);
    change.HeaderTable = tax_.get();
    change.LineTable = taxb_.get();
    runModal(&change);
    RefreshList();
}

void TFormDQTaxMain::openSettings()
{
    TFormDQTaxSet set(this);
    if (runModal(&set) == QDialog::Accepted)
        LoadSettings();
}

// The window is created on first use and then kept as a child of the list. Name and number must be
// set before ShowCompany, which builds its query from them.
void TFormDQTaxMain::openHistory()
{
    if (!tax_->isOpen() || tax_->recNo() == 0)
        return;
    if (!history_)
        history_ = new TFormDQTaxPri(this);
    history_->CorpName = tax_->field(QStringLiteral("DQTAX05"));
    history_->CorpNo = tax_->field(QStringLiteral("DQTAX04"));
    history_->show();
    history_->ShowCompany();
}

// When the marks are gone or the filter fails, print is not called, but the restore still runs.
// The callback gets marked as false when no marked rows are in use, and the callers then print the
// current document. It must not change ScopeFilter or ScopeCount, since both are needed for the
// restore.
void TFormDQTaxMain::printSelection(const std::function<void(bool marked, int count)> &print)
{
    int saved = 0;
    TMarkedRows rows;
    const bool marked = xFilterMarked(tax_.get(), QStringLiteral("DQTAX99"), SelectMark, SelectCount, ScopeFilter,
                                      ScopeCount, saved, rows);
    if (rows.kind != TMarkedRows::MarksGone && rows.kind != TMarkedRows::Failed)
        print(marked, rows.Count);
    xFilterRestore(tax_.get(), ScopeFilter, ScopeCount, saved);
    RefreshList();
    Grid->setFocus();
}

void TFormDQTaxMain::printTaxInvoices()
{
    if (!tax_->isOpen() || !xRightPrint())
        return;
    // Form "5" has its own preview class; any other value, an empty one included, goes to
    // TDQPrt3S.
    const QString form = Settings.value(QStringLiteral("SGS_SFORM"));
    if (form != QLatin1String("5")) {
        printSelection([this](bool marked, int) {
            TDQPrt3S print;
            print.TaxTable = tax_.get();
            print.LineTable = taxb_.get();
            print.RangeFree = true;
            print.FromStart = marked;
            print.Settings = Settings;
            print.Run(QStringLiteral("세금계산서 인쇄"));
        });
        return;
    }
    printSelection([this](bool marked, int count) {
        TFormDQPrt3SQuick quick;
        quick.Mode = QStringLiteral("TAX");
        quick.TaxTable = tax_.get();
        quick.LineTable = taxb_.get();
        quick.Batch = marked;
        // With 3 marked rows the preview gets Batch true and 3 documents; without marks it gets
        // the current document alone, so 1.
        quick.DocCount = marked ? count : 1;
        quick.Settings = Settings;
        // The preview reads the list's own table, so the grid is locked until it returns; a click
        // there would move the shared cursor.
        Grid->setEnabled(false);
        quick.preview(this);
        Grid->setEnabled(true);
    });
}

// The window is kept between calls, so settings, marks and scope are handed over on each opening.
// Its close handler touches the list only while that is visible, as the list may have been closed
// in the meantime.
void TFormDQTaxMain::openElectronic()
{
    if (!baro_)
        baro_ = new TFormDQTaxBaro(this);
    baro_->MenuMode = 0;
    baro_->Settings = Settings;
    baro_->SelectMark = SelectMark;
    baro_->SelectCount = SelectCount;
    baro_->ScopeFilter = ScopeFilter;
    baro_->ScopeCount = ScopeCount;
    baro_->OnClosed = [this] {
        if (isVisible()) {
            RefreshList();
            Grid->setFocus();
        }
    };
    dq::showFromCaller(baro_, this);
}

// Cancels the link of the current document at the service and records the answer. The
// TFormDQTaxBaro here is never shown; it only lends its service calls.
void TFormDQTaxMain::cancelCurrentLink()
{
    if (!tax_->isOpen() || !xRightDelete() || tax_->recNo() == 0 || tax_->eof())
        return;
    if (tax_->field(QStringLiteral("DQTAX29")).trimmed() != QStringLiteral("연동완료")) {
        xMessage(QStringLiteral("연동완료인 자료에 한해서 승인취소가 가능합니다"));
        return;
    }
    TFormDQTaxBaro hidden(this);
    hidden.Settings = Settings;
    // Without the service's address nobody is asked and the document stays as it is.
    if (const QString missing = hidden.MissingService(DataFolder); !missing.isEmpty()) {
        xMessage(missing);
        return;
    }
    const TaxBaroSend::Outcome o = hidden.CancelLinkage(DataFolder, tax_->field(QStringLiteral("DQTAX28")));
    // The record is locked only after the service has answered, so no other user waits on that
    // call. The state changes only on success, while the answer's text goes to DQTAX27 either way,
    // so a refusal can be read in the list.
    if (tax_->lockRecord()) {
        if (o.ok)
            tax_->setField(QStringLiteral("DQTAX29"), QStringLiteral("연동취소"));
        tax_->setField(QStringLiteral("DQTAX27"), o.text);
        tax_->unlockRecord();
        tax_->commit();
    }
    RefreshList();
}

// Works on a number typed by the user and writes nothing to the tables; the result is only
// reported. The service is checked first, so nobody types a number in vain.
void TFormDQTaxMain::cancelLinkByNumber()
{
    if (!xRightDelete())
        return;
    TFormDQTaxBaro hidden(this);
    if (const QString missing = hidden.MissingService(DataFolder); !missing.isEmpty()) {
        xMessage(missing);
        return;
    }
    TFormDQStatGet get(this);
    get.Title = QStringLiteral(" 전자세금계산서");
    get.Prompt = QStringLiteral(" 연동취소할 연동문서번호를 입력하세요");
    if (runModal(&get) != QDialog::Accepted)
        return;
    const TaxBaroSend::Outcome o = hidden.CancelLinkage(DataFolder, get.Result);
    xMessage(o.ok ? QStringLiteral("정상적으로 연동취소 되었습니다") : QStringLiteral("연동취소 실패 : ") + o.text);
}

// Offers the current row's company as a default, then builds title and filter from the answers. A
// DateKind of 0 counts as no choice, even after OK.
void TFormDQTaxMain::periodList()
{
    if (!tax_->isOpen() || !xRightPrint())
        return;
    TFormDQScope43 range(this);
    range.PeriodMode = true;
    if (tax_->recNo() != 0 && !tax_->eof()) {
        range.CorpCode = tax_->field(QStringLiteral("DQTAX04"));
        range.CorpName = tax_->field(QStringLiteral("DQTAX05"));
    }
    if (runModal(&range) != QDialog::Accepted || range.DateKind == 0)
        return;
    const QString title = TaxFilters::periodListTitle(range.Dates);
    const QString filter =
        TaxFilters::periodListCondition(range.Dates, range.CorpKind, range.CorpValue, range.IssueOption).text();
    // DetailOption 2 picks TDQPrt53, any other value TDQPrt51. Both get the filter as text and the
    // order as a number instead of the list's dataset, so the list needs no restore afterwards.
    if (range.DetailOption == 2) {
        TDQPrt53 report;
        report.Filter = filter;
        report.Order = tax_->order();
        report.Print(title);
    } else {
        TDQPrt51 report;
        report.Filter = filter;
        report.Order = tax_->order();
        report.Print(title);
    }
    Grid->setFocus();
}

// Works like periodList with PeriodMode off. The report also gets CorpKind, but no sort order from
// the list.
void TFormDQTaxMain::companyList()
{
    if (!tax_->isOpen() || !xRightPrint())
        return;
    TFormDQScope43 range(this);
    range.PeriodMode = false;
    if (tax_->recNo() != 0 && !tax_->eof()) {
        range.CorpCode = tax_->field(QStringLiteral("DQTAX04"));
        range.CorpName = tax_->field(QStringLiteral("DQTAX05"));
    }
    if (runModal(&range) != QDialog::Accepted || range.DateKind == 0)
        return;
    TDQPrt52 report;
    report.Filter = TaxFilters::companyListCondition(range.Dates, range.CorpKind, range.CorpValue).text();
    report.CorpKind = range.CorpKind;
    report.Print(TaxFilters::companyListTitle(range.Dates));
    Grid->setFocus();
}

// Uses the same marked-or-current selection as the tax invoices, but with one print class whatever
// form is set.
void TFormDQTaxMain::printStatements()
{
    if (!tax_->isOpen() || !xRightPrint())
        return;
    printSelection([this](bool marked, int) {
        TDQPrt3T print;
        print.Table = tax_.get();
        print.LineTable = taxb_.get();
        print.RangeFree = true;
        print.FromStart = marked;
        print.Settings = Settings;
        print.Print(QStringLiteral("거래명세서 인쇄"));
    });
}
