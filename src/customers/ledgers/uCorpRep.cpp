#include "customers/ledgers/uCorpRep.h"

#include "customers/companies/CompanyNumberCarry.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/CompanyTable.h"
#include "Condition.h"
#include "customers/ledgers/CorpRepServices.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "customers/ledgers/PriRepLogic.h"
#include "TFormDBF2Excel.h"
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

using dq::xbase::Condition;
using dq::xbase::Dataset;

namespace {

const QString kKey = QStringLiteral("CorpRepx1");
// The SMS column is computed and stays blank; it stands on DQM49 only to have a place.
const char *const kGridFields[] = {"DQM99", "DQM39", "DQM49", "DQM05", "DQM01", "DQM04", "DQC06", "DQM07",
                                   "DQC08", "DQM13", "DQC18", "DQC19", "DQM12", "DQM21", "DQM22", "DQM23",
                                   "DQM27", "DQM29", "DQM28", "DQM31", "DQM32", "DQM33", "DQM34", "DQM36",
                                   "DQM35", "DQC09", "DQC11", "DQC12", "DQC13", "DQC14", "DQC15", "DQM17",
                                   "DQC41", "DQC42", "DQC43", "DQC44", "DQC16", "DQC17"};
const QColor kLightBlue(0xDA, 0xEC, 0xFA); // 16444890 as a Windows colour value

const QString kRecordWindowBusy = QStringLiteral(
    "{ 업체관리-업체자료 고객관리 } 창에서 하던 작업을 마무리 하시고\r\r창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 지원합니다.");
const QString kDeleteQuestion = QStringLiteral(
    "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객자료만 삭제되고 관련된\r정보는 변동이 없습니다.\r\r");

QString captionOf(const QString &field)
{
    static const QMap<QString, QString> extra = {
        {"DQM99", QStringLiteral("선택")},   {"DQM39", QStringLiteral("우편")},   {"DQM49", QStringLiteral("문자")},
        {"DQC11", QStringLiteral("업    태")}, {"DQC14", QStringLiteral("종    목")}, {"DQC15", QStringLiteral("사업자번호")},
        {"DQM17", QStringLiteral("우편번호")}, {"DQC16", QStringLiteral("참고사항")}, {"DQC17", QStringLiteral("거래은행")},
    };
    if (extra.contains(field))
        return extra.value(field);
    for (const auto &[f, title] : TFormCorpRep::excelPairs())
        if (f == field)
            return title;
    return field;
}

QPushButton *button(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QHash<QString, CorpRepServices::Action> &corpRepActions()
{
    static QHash<QString, CorpRepServices::Action> actions;
    return actions;
}

} // namespace

void CorpRepServices::setAction(const QString &name, Action action) { corpRepActions().insert(name, std::move(action)); }
CorpRepServices::Action CorpRepServices::action(const QString &name) { return corpRepActions().value(name); }

// The grid's rows: the mark, the mailing choice and the blank SMS column computed, marks
// toggled since the rows were read taken from what this window wrote.
class CorpRepGridModel : public QIdentityProxyModel {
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
            case 1: return TFormCorpRep::mailingText(value);
            default: return QString();
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

const QList<std::pair<QString, QString>> &TFormCorpRep::excelPairs()
{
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

TFormCorpRep::TFormCorpRep(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Window))
    , dqc_(std::make_unique<Dataset>())
    , events_(std::make_unique<Dataset>())
{
    setObjectName(QStringLiteral("FormCorpRep"));
    setWindowTitle(QStringLiteral(" 업체자료 관리대장"));

    auto *hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"));
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    model_ = new dq::xbase::DatasetTableModel(nullptr, this);
    view_ = new CorpRepGridModel(this);
    view_->mark = &SelectMark;
    view_->setSourceModel(model_);
    DBGrid1->setModel(view_);
    grid_ = new dq::ListGrid(DBGrid1, kKey, model_);
    grid_->setDataset(dqc_.get());
    grid_->setColumnColor(QLatin1String(kGridFields[12]), kLightBlue);
    connect(grid_, &dq::ListGrid::rowChanged, this, &TFormCorpRep::ShowRecordCount);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { OpenRecordWindow(); });

    auto *navigator = new QHBoxLayout;
    const QList<std::pair<QString, QString>> navs = {{"NavFirst", "|◀"}, {"NavPrior", "◀"}, {"NavNext", "▶"},
                                                     {"NavLast", "▶|"}, {"NavRefresh", "↻"}};
    for (int i = 0; i < navs.size(); ++i) {
        QPushButton *b = button(navs[i].first, navs[i].second);
        navigator->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (!dqc_->isOpen())
                return;
            if (i == 4) {
                refreshGrid();
                return;
            }
            const int row = DBGrid1->currentIndex().row();
            const int last = view_->rowCount() - 1;
            const int to = i == 0 ? 0 : i == 1 ? row - 1 : i == 2 ? row + 1 : last;
            if (last >= 0)
                DBGrid1->setCurrentIndex(view_->index(std::clamp(to, 0, last), std::max(0, DBGrid1->currentIndex().column())));
        });
    }
    navigator->addStretch();
    navigator->addWidget(StaticTextRec);

    BitBtnClose = button("BitBtnClose", QStringLiteral("완료[Esc]"));
    BitBtnSeq = button("BitBtnSeq", QStringLiteral("관리번호변경[F2]"));
    BitBtnAuto = button("BitBtnAuto", QStringLiteral("관리번호자동[F3]"));
    BitBtnDel = button("BitBtnDel", QStringLiteral(" 자료삭제[F4]"));
    BitBtnSeek = button("BitBtnSeek", QStringLiteral("자료검색[F5]"));
    BitBtnSrt = button("BitBtnSrt", QStringLiteral("정렬순서[F6]"));
    BitBtnInfo = button("BitBtnInfo", QStringLiteral("고객정보[F7]"));
    BitBtnCard = button("BitBtnCard", QStringLiteral("업체카드[F8]"));
    BitBtnReport = button("BitBtnReport", QStringLiteral("관리대장[F9]"));
    BitBtnMulti = button("BitBtnMulti", QStringLiteral("다중선택[F11]"));
    BitBtnScopeClear = button("BitBtnScopeClear", QStringLiteral("전체자료[F12]"));
    BitBtnPrtDM = button("BitBtnPrtDM", QStringLiteral("우편라벨(D.M)인쇄"));
    BitBtnSMS = button("BitBtnSMS", QStringLiteral("문자메시지(S M S)"));
    BitBtnMail = button("BitBtnMail", QStringLiteral(" e-메일전송"));
    BitBtnSet = button("BitBtnSet", QStringLiteral("환경설정"));

    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtnSeq, &QPushButton::clicked, this, [this] { RenumberCompanies(false); });
    connect(BitBtnAuto, &QPushButton::clicked, this, [this] { RenumberCompanies(true); });
    connect(BitBtnDel, &QPushButton::clicked, this, &TFormCorpRep::DeleteCurrent);
    connect(BitBtnSeek, &QPushButton::clicked, this, &TFormCorpRep::SeekDialog);
    connect(BitBtnSrt, &QPushButton::clicked, this, &TFormCorpRep::SortDialog);
    connect(BitBtnInfo, &QPushButton::clicked, this, &TFormCorpRep::OpenRecordWindow);
    connect(BitBtnCard, &QPushButton::clicked, this, &TFormCorpRep::PrintCards);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFormCorpRep::PrintList);
    connect(BitBtnMulti, &QPushButton::clicked, this, &TFormCorpRep::MultiSelect);
    connect(BitBtnScopeClear, &QPushButton::clicked, this, &TFormCorpRep::ClearScope);
    connect(BitBtnPrtDM, &QPushButton::clicked, this, &TFormCorpRep::PrintLabels);
    connect(BitBtnSMS, &QPushButton::clicked, this, &TFormCorpRep::SendSms);
    connect(BitBtnMail, &QPushButton::clicked, this, &TFormCorpRep::SendMail);
    connect(BitBtnSet, &QPushButton::clicked, this, &TFormCorpRep::FormChoice);
    keyButtons_ = {{Qt::Key_F2, BitBtnSeq},   {Qt::Key_F3, BitBtnAuto},   {Qt::Key_F4, BitBtnDel},
                   {Qt::Key_F5, BitBtnSeek},  {Qt::Key_F6, BitBtnSrt},    {Qt::Key_F7, BitBtnInfo},
                   {Qt::Key_F8, BitBtnCard},  {Qt::Key_F9, BitBtnReport}, {Qt::Key_F11, BitBtnMulti},
                   {Qt::Key_F12, BitBtnScopeClear}, {Qt::Key_Escape, BitBtnClose}};

    PopupMenu = grid_->menu();
    auto item = [this](const QString &name, const QString &text, void (TFormCorpRep::*slot)()) {
        QAction *a = grid_->addMenuItem(text, [this, slot] { (this->*slot)(); });
        a->setObjectName(name);
        return a;
    };
    PopUpMemoScan = item("PopUpMemoScan", QStringLiteral("메모장검색 - 특정 단어가 들어간 메모장을 검색합니다"), &TFormCorpRep::MemoScan);
    grid_->addMenuSeparator();
    PopUpExcel = item("PopUpExcel", QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                      &TFormCorpRep::ExportExcel);
    PopUpImport = item("PopUpImport", QStringLiteral("엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), &TFormCorpRep::ImportExcel);
    PopUpFont = grid_->fontAction();
    PopUpReset = grid_->resetAction();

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

TFormCorpRep::~TFormCorpRep()
{
    model_->setDataset(nullptr);
}

// ---- Showing and closing --------------------------------------------------------------------

void TFormCorpRep::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(xFormColor().name()));
    DataFolder = xDataFolder();
    SelectMark = xNewMark(SelectMark);
    SelectCount = 0;
    FilterOn = 0;
    ActiveFilter.clear();
    view_->toggled.clear();
    openTables();
    ApplyRights();
    grid_->loadLayout();
    xReadPosition(this, kKey, 100, 2);
    MarkSortColumn();
    DBGrid1->setFocus();
}

void TFormCorpRep::openTables()
{
    closeTables();
    events_->setTableName(QStringLiteral("DQEVENT.DBF"));
    if (!xEventOpen(DataFolder, *events_, false, false) || !OpenTableDQC(DataFolder, *dqc_, false, false)) {
        xMessage(xOpenTableMessage(events_->isOpen() ? *dqc_ : *events_));
        return;
    }
    int order = xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    if (order < 1 || order > CompanyTable::kUserOrders)
        order = 1;
    dqc_->setOrder(order);
    dqc_->last();
    model_->setDataset(dqc_.get());
    QStringList fields, captions;
    for (const char *f : kGridFields) {
        fields << QString::fromLatin1(f);
        captions << captionOf(fields.last());
    }
    model_->setColumns(fields, captions);
    goToRecord(dqc_->recNo());
}

void TFormCorpRep::closeTables()
{
    model_->setDataset(nullptr);
    dqc_->close();
    events_->close();
}

void TFormCorpRep::closeEvent(QCloseEvent *event)
{
    if (dqc_->isOpen()) {
        xWriteString(kKey, QStringLiteral("SORT"), QString::number(dqc_->order()));
        grid_->saveLayout();
    }
    closeTables();
    xWritePosition(this, kKey, y(), x());
    QDialog::closeEvent(event);
}

void TFormCorpRep::ApplyRights()
{
    const bool open = dqc_->isOpen();
    BitBtnSeq->setEnabled(open && xRightSupervisor());
    BitBtnAuto->setEnabled(open && xRightSupervisor());
    BitBtnSet->setEnabled(xRightSupervisor());
    BitBtnDel->setEnabled(open && xRightDelete());
    BitBtnCard->setEnabled(open && xRightPrint());
    BitBtnReport->setEnabled(open && xRightPrint());
    BitBtnPrtDM->setEnabled(open && bool(CorpRepServices::action(CorpRepServices::kLabels)));
    BitBtnSMS->setEnabled(open && bool(CorpRepServices::action(CorpRepServices::kSms)));
    BitBtnMail->setEnabled(open && bool(CorpRepServices::action(CorpRepServices::kMail)));
    PopUpMemoScan->setEnabled(bool(CorpRepServices::action(CorpRepServices::kMemoScan)));
    PopUpImport->setEnabled(open && xRightEdit());
    PopUpExcel->setEnabled(open && xRightEdit());
}

// ---- The grid ----------------------------------------------------------------------------------

// The order's column is yellow as the grid paints it; only the paint is due.
void TFormCorpRep::MarkSortColumn()
{
    DBGrid1->viewport()->update();
}

void TFormCorpRep::ShowRecordCount()
{
    if (!dqc_->isOpen())
        return;
    if (FilterOn > 0)
        StaticTextRec->setText(QString::number(FilterOn));
    else
        StaticTextRec->setText(QStringLiteral("%1 / %2").arg(DBGrid1->currentIndex().row() + 1).arg(view_->rowCount()));
}

void TFormCorpRep::goToRecord(uint32_t recno)
{
    if (!dqc_->isOpen())
        return;
    if (recno != 0 && dqc_->recNo() != recno)
        dqc_->go(recno);
    grid_->syncToTable();
    ShowRecordCount();
}

void TFormCorpRep::refreshGrid()
{
    if (!dqc_->isOpen())
        return;
    const uint32_t rec = dqc_->recNo();
    model_->reload();
    view_->toggled.clear();
    goToRecord(rec);
}

void TFormCorpRep::keyPressEvent(QKeyEvent *event)
{
    QPushButton *b = keyButtons_.value(event->key());
    if (!b) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (b->isEnabled())
        b->click();
}

bool TFormCorpRep::eventFilter(QObject *watched, QEvent *event)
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

void TFormCorpRep::ToggleMark()
{
    if (!dqc_->isOpen() || dqc_->recNo() == 0)
        return;
    const uint32_t rec = dqc_->recNo();
    if (!xMarkToggle(dqc_.get(), QStringLiteral("DQM99"), SelectMark, SelectCount))
        return;
    Dataset::ListRow row;
    if (dqc_->readRow(rec, row))
        view_->toggled.insert(rec, dqc_->rowField(row, dqc_->fieldIndex(QStringLiteral("DQM99"))));
    goToRecord(dqc_->recNo());
    DBGrid1->viewport()->update();
}

// ---- The selection ------------------------------------------------------------------------------

void TFormCorpRep::MultiSelect()
{
    if (!dqc_->isOpen())
        return;
    Condition filter = Condition::always();
    bool ok;
    if (RunScopeDialog) {
        ok = RunScopeDialog(this, filter);
    } else {
        TFormCorpScope dialog(this);
        ok = dialog.exec() == QDialog::Accepted;
        filter = dialog.Filter;
    }
    if (!ok)
        return;
    model_->setDataset(nullptr);
    view_->toggled.clear();
    xMarkFiltered(dqc_.get(), QStringLiteral("DQM99"), filter, SelectMark, SelectCount, ActiveFilter, FilterOn);
    model_->setDataset(dqc_.get());
    goToRecord(dqc_->recNo());
}

void TFormCorpRep::ClearScope()
{
    if (!dqc_->isOpen())
        return;
    model_->setDataset(nullptr);
    xMarkReset(dqc_.get(), SelectMark, SelectCount, FilterOn);
    ActiveFilter.clear();
    FilterOn = 0;
    view_->toggled.clear();
    model_->setDataset(dqc_.get());
    goToRecord(dqc_->recNo());
}

bool TFormCorpRep::OnSelection(const std::function<void(bool marked)> &action)
{
    if (!dqc_->isOpen())
        return false;
    model_->setDataset(nullptr); // the grid does not follow the narrowed table
    int saved = 0;
    TMarkedRows rows;
    xFilterMarked(dqc_.get(), QStringLiteral("DQM99"), SelectMark, SelectCount, ActiveFilter, FilterOn, saved, rows);
    const bool ran = rows.kind != TMarkedRows::Failed;
    if (ran) {
        dqc_->first();
        action(rows.kind == TMarkedRows::Selected);
    }
    xFilterRestore(dqc_.get(), ActiveFilter, FilterOn, saved);
    model_->setDataset(dqc_.get());
    goToRecord(uint32_t(saved));
    return ran;
}

void TFormCorpRep::PrintCards()
{
    OnSelection([this](bool marked) {
        TDQPrt21 card;
        card.Table = dqc_.get();
        card.RangeFree = true;
        card.FromStart = marked;
        card.Run(kCompanyCardTitle);
    });
}

void TFormCorpRep::PrintList()
{
    OnSelection([this](bool marked) { PrintCorpList(true, marked, dqc_.get()); });
}

void TFormCorpRep::SendSms()
{
    const CorpRepServices::Action sms = CorpRepServices::action(CorpRepServices::kSms);
    if (sms)
        OnSelection([&](bool marked) { sms(this, {dqc_.get(), QStringLiteral("A"), QString(), marked, DataFolder}); });
}

void TFormCorpRep::SendMail()
{
    const CorpRepServices::Action mail = CorpRepServices::action(CorpRepServices::kMail);
    if (mail)
        OnSelection([&](bool marked) { mail(this, {dqc_.get(), QStringLiteral("A"), QString(), marked, DataFolder}); });
}

void TFormCorpRep::PrintLabels()
{
    const CorpRepServices::Action labels = CorpRepServices::action(CorpRepServices::kLabels);
    if (!labels || !dqc_->isOpen())
        return;
    const dq::xbase::Condition marked = xMarkCondition(QStringLiteral("DQM99"), SelectMark);
    labels(this, {dqc_.get(), QString(), marked.text(), SelectCount > 0, DataFolder,
                  SelectCount > 0 ? marked : dq::xbase::Condition()});
    refreshGrid();
}

void TFormCorpRep::MemoScan()
{
    if (const CorpRepServices::Action scan = CorpRepServices::action(CorpRepServices::kMemoScan))
        scan(this, {nullptr, QString(), QString(), false, DataFolder, dq::xbase::Condition(), OnOpenCustomer});
}

void TFormCorpRep::ExportExcel()
{
    if (!dqc_->isOpen())
        return;
    OnSelection([this](bool) {
        dq::DatasetExcelTable source(dqc_.get());
        TFormDBF2Excel window(this);
        window.Source = QStringLiteral("DBF");
        window.Name = kKey;
        window.Table = &source;
        TCellArray cells;
        size_t i = 0;
        for (const auto &[field, title] : excelPairs()) {
            cells[i++] = field;
            cells[i++] = title;
        }
        window.Columns = cells;
        window.exec();
    });
}

void TFormCorpRep::ImportExcel()
{
    if (!dqc_->isOpen())
        return;
    model_->setDataset(nullptr);
    TDQCimport import;
    import.Table = dqc_.get();
    import.Run(this);
    if (!dqc_->isOpen())
        openTables();
    model_->setDataset(dqc_.get());
    refreshGrid();
}

// ---- Rows ---------------------------------------------------------------------------------------

void TFormCorpRep::DeleteCurrent()
{
    if (!dqc_->isOpen())
        return;
    if (dqc_->recNo() == 0 || (dqc_->eof() && dqc_->bof()) || dqc_->isDeleted()) {
        xMessage(PriRepLogic::kNothingToDelete);
        return;
    }
    if (!xMessageYN(kDeleteQuestion))
        return;
    // The audit row goes first, as the record window's delete writes it, so the company can be
    // recalled from the audit viewer.
    QString error;
    if (!CompanySave::remove(*dqc_, *events_, &error)) {
        if (!error.isEmpty())
            xMessage(error);
    } else if (!dqc_->next() || dqc_->eof()) {
        dqc_->last();
    }
    const uint32_t rec = dqc_->recNo();
    model_->reload();
    view_->toggled.clear();
    goToRecord(rec);
}

// ---- Codes --------------------------------------------------------------------------------------

void TFormCorpRep::RenumberCompanies(bool run)
{
    if (!dqc_->isOpen() || dqc_->recNo() == 0)
        return;
    CompanyNumberCarry carry(DataFolder);
    QString error;
    if (!carry.open(&error)) {
        xMessage(error);
        return;
    }
    carry_ = &carry;
    TLibProcChange change;
    change.Table = dqc_.get();
    change.EventTable = events_.get();
    change.KeyField = QStringLiteral("DQM05");
    change.OnChanged = [this](const QString &o, const QString &n) {
        if (carry_)
            carry_->carry(o, n);
    };
    change.EnableControls = [this](bool enabled) { model_->setDataset(enabled ? dqc_.get() : nullptr); };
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

void TFormCorpRep::SeekDialog()
{
    if (!dqc_->isOpen())
        return;
    TFormCorpSeek dialog(this);
    dialog.FilterOn = FilterOn;
    dialog.Filter = ActiveFilter.isEmpty() ? Condition::always() : Condition::trustedExpression(ActiveFilter);
    if (dialog.exec() == QDialog::Accepted && dialog.FoundRecNo > 0)
        goToRecord(dialog.FoundRecNo);
}

void TFormCorpRep::SortDialog()
{
    if (!dqc_->isOpen())
        return;
    model_->setDataset(nullptr);
    TFormCorpSort dialog(this);
    dialog.Table = dqc_.get();
    dialog.exec();
    model_->setDataset(dqc_.get());
    MarkSortColumn();
    goToRecord(dqc_->recNo());
}

void TFormCorpRep::OpenRecordWindow()
{
    if (!dqc_->isOpen() || dqc_->recNo() == 0)
        return;
    TFormCorpMain *record = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if ((record = qobject_cast<TFormCorpMain *>(w)))
            break;
    if (!record)
        return;
    if (record->isVisible() && !record->OpenedByJump) {
        xMessage(kRecordWindowBusy);
        return;
    }
    if (OnOpenCustomer) {
        OnOpenCustomer(this, QString(), dqc_->field(QStringLiteral("DQM05")), QStringLiteral("C"), QString(), QString());
        return;
    }
    dq::showFromCaller(record, this);
    record->GotoCustomer(this, QString(), dqc_->field(QStringLiteral("DQM05")), QString());
}

void TFormCorpRep::FormChoice()
{
    TFormCorpRepForm dialog(this);
    dialog.exec();
}

