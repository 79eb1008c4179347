#include "uDMMake.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "TFormDBF2Excel.h"
#include "uDMMakePSet.h"
#include "uDMSeek.h"
#include "uDMSort.h"
#include "uDQDM.h"
#include "uDQPrt04.h"
#include "uDQPrt05.h"
#include "uDQScope94.h"
#include "uFontChange.h"
#include "xModule.h"
#include "xSMS.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Condition;
using dq::xbase::Dataset;

namespace {

const QString kKey = QStringLiteral("DMMake7");
constexpr int kThirteenthColumn = 12;
const QColor kLightBlue(0xDA, 0xEC, 0xFA); // 16444890 as a Windows colour value
const QString kMarkField = QStringLiteral("DQDM99");

QPushButton *button(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The three calculated columns; marks toggled since the rows were read come from what this
// window wrote.
class DMMakeGridModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    const QString *mark = nullptr;
    QHash<uint32_t, QString> toggled;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() <= 2) {
            const QString value = QIdentityProxyModel::data(index, role).toString();
            switch (index.column()) {
            case 0: {
                const uint32_t rec = QIdentityProxyModel::data(index, Qt::UserRole).toUInt();
                const auto it = toggled.constFind(rec);
                return DMMakeLogic::markText(it != toggled.constEnd() ? *it : value, *mark);
            }
            case 1: return DMMakeLogic::mailingText(value);
            default: return DMMakeLogic::smsText(value);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

class DMMakeColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QMap<int, QColor> colors;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto it = colors.constFind(index.column());
        if (it != colors.constEnd())
            option->backgroundBrush = *it;
    }
};

TFormDMMake::TFormDMMake(QWidget *parent)
    : QDialog(parent, Qt::Window)
    , dqms_(std::make_unique<Dataset>())
    , dqm_(std::make_unique<Dataset>())
{
    setObjectName(QStringLiteral("FormDMMake"));
    setWindowTitle(DMMakeLogic::kCaption);
    OpenTable = OpenTableDQM;

    TitleLine = new QLabel(DMMakeLogic::kHint);
    TitleLine->setObjectName(QStringLiteral("TitleLine"));
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
    auto *title = new QHBoxLayout;
    title->addWidget(TitleLine, 1);
    title->addWidget(StaticTextRec);

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->installEventFilter(this);
    delegate_ = new DMMakeColumnDelegate(DBGrid1);
    DBGrid1->setItemDelegate(delegate_);
    model_ = new dq::xbase::DatasetTableModel(nullptr, this);
    view_ = new DMMakeGridModel(this);
    view_->mark = &Mark;
    view_->setSourceModel(model_);
    DBGrid1->setModel(view_);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { syncFromGrid(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { OpenCustomer(); });

    auto *seek = button("BitBtnSeek", QStringLiteral("검색[F5]"));
    auto *sort = button("BitBtnSort", QStringLiteral("정렬[F6]"));
    auto *info = button("BitBtnInfo", QStringLiteral("고객정보[F7]"));
    BitBtnReport = button("BitBtnReport", QStringLiteral("보고서[F9]"));
    auto *range = button("BitBtnScope", QStringLiteral("범위설정[F10]"));
    auto *all = button("BitBtnAll", QStringLiteral("전체자료[F11]"));
    BitBtnDM = button("BitBtnDM", QStringLiteral("우편라벨(DM)"));
    auto *smsOne = button("BitBtnSmsOne", QStringLiteral("개별문자"));
    auto *smsAll = button("BitBtnSmsAll", QStringLiteral("단체문자"));
    auto *close = button("BitBtnClose", QStringLiteral("완료[Esc]"));
    connect(seek, &QPushButton::clicked, this, &TFormDMMake::Search);
    connect(sort, &QPushButton::clicked, this, &TFormDMMake::SortDialog);
    connect(info, &QPushButton::clicked, this, &TFormDMMake::OpenCustomer);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFormDMMake::PrintReport);
    connect(range, &QPushButton::clicked, this, &TFormDMMake::RangeDialog);
    connect(all, &QPushButton::clicked, this, &TFormDMMake::AllRows);
    connect(BitBtnDM, &QPushButton::clicked, this, &TFormDMMake::PrintLabels);
    connect(smsOne, &QPushButton::clicked, this, &TFormDMMake::SendSmsOne);
    connect(smsAll, &QPushButton::clicked, this, &TFormDMMake::SendSmsAll);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    keyButtons_ = {{Qt::Key_F5, seek},         {Qt::Key_F6, sort},  {Qt::Key_F7, info},
                   {Qt::Key_F9, BitBtnReport}, {Qt::Key_F10, range}, {Qt::Key_F11, all},
                   {Qt::Key_Escape, close}};

    PopupMenu = new QMenu(this);
    PopupMenu->addAction(QStringLiteral("&1. 엑셀저장 - 화면에 보이는 내용을 엑셀파일로 저장합니다"), this, &TFormDMMake::ExportExcel);
    PopupMenu->addAction(QStringLiteral("&2. 올해생일계산 - 생년월일을 기준으로 올해의 생일/나이를 계산합니다 "), this,
                         [this] { Recalculate(true); });
    PopupMenu->addAction(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this, &TFormDMMake::ChangeFont);
    PopupMenu->addAction(QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                         [] { xGridReset(kKey); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    auto *row1 = new QHBoxLayout;
    for (QPushButton *b : {seek, sort, info, BitBtnReport, range, all})
        row1->addWidget(b);
    auto *row2 = new QHBoxLayout;
    for (QPushButton *b : {BitBtnDM, smsOne, smsAll})
        row2->addWidget(b);
    row2->addStretch();
    row2->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    resize(1000, 600);
}

TFormDMMake::~TFormDMMake() { model_->setDataset(nullptr); }

// ---- Showing and closing ------------------------------------------------------------------------

void TFormDMMake::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(xFormColor().name()));
    DataFolder = xDataFolder();
    Mark = xNewMark(Mark);
    MarkedCount = 0;
    view_->toggled.clear();
    openTables();
    ResetFilter();
    const bool print = dqms_->isOpen() && xRightPrint();
    BitBtnReport->setEnabled(print);
    BitBtnDM->setEnabled(print);
    xGridLoad(kKey, DBGrid1);
    xReadPosition(this, kKey, 120, 2);
    colourColumns();
    DBGrid1->setFocus();
}

void TFormDMMake::openTables()
{
    closeTables();
    if (OpenTable && OpenTable(DataFolder, *dqm_, false, false))
        dqm_->setOrder(KeyField);
    if (!OpenTableDQMS(DataFolder, *dqms_, false, false)) {
        xMessage(xOpenTableMessage(*dqms_));
        return;
    }
    int order = xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    if (order < 1 || order > 9)
        order = 1;
    dqms_->setOrder(order);
    model_->setDataset(dqms_.get());
    QStringList captions;
    for (const QString &f : DMMakeLogic::gridFields())
        captions << DMMakeLogic::caption(f);
    model_->setColumns(DMMakeLogic::gridFields(), captions);
}

void TFormDMMake::closeTables()
{
    model_->setDataset(nullptr);
    dqms_->close();
    dqm_->close();
}

void TFormDMMake::closeEvent(QCloseEvent *event)
{
    if (dqms_->isOpen()) {
        xWriteString(kKey, QStringLiteral("SORT"), QString::number(dqms_->order()));
        xGridSave(kKey, DBGrid1);
    }
    closeTables();
    xWritePosition(this, kKey, y(), x());
    QDialog::closeEvent(event);
}

// ---- Filter and grid ----------------------------------------------------------------------------

void TFormDMMake::setFilter(const Condition &filter, bool toLast)
{
    if (!dqms_->isOpen())
        return;
    ListFilter = filter;
    model_->setDataset(nullptr);
    view_->toggled.clear();
    if (!dqms_->setCondition(filter))
        xMessage(dqms_->lastError().userMessage());
    if (toLast)
        dqms_->last();
    else
        dqms_->first();
    model_->setDataset(dqms_.get());
    goToRecord(dqms_->recNo());
}

void TFormDMMake::ResetFilter()
{
    setFilter(DMMakeLogic::baseFilter(), true);
    TitleText.clear();
    TitleLine->setText(DMMakeLogic::kHint);
}

void TFormDMMake::ApplyRange(const DMMakeRange &range)
{
    range.save();
    TitleText = DMMakeLogic::rangeTitle(range);
    TitleLine->setText(TitleText);
    setFilter(DMMakeLogic::rangeFilter(range), false);
}

void TFormDMMake::RangeDialog()
{
    if (!dqms_->isOpen())
        return;
    DMMakeRange range = DMMakeRange::load();
    bool ok;
    if (RunRangeDialog) {
        ok = RunRangeDialog(this, range);
    } else {
        TFormDQScope94 dialog(this);
        dialog.FromDate = range.FromDate;
        dialog.ToDate = range.ToDate;
        dialog.Description = range.Description;
        dialog.Classification = range.Classification;
        dialog.exec();
        ok = dialog.Confirmed;
        range = {dialog.FromDate, dialog.ToDate, dialog.Description, dialog.Classification};
    }
    if (ok)
        ApplyRange(range);
    DBGrid1->setFocus();
}

void TFormDMMake::AllRows()
{
    if (!dqms_->isOpen())
        return;
    int filterOn = 0;
    model_->setDataset(nullptr);
    xMarkReset(dqms_.get(), Mark, MarkedCount, filterOn);
    ResetFilter();
}

int TFormDMMake::shownRows() const { return view_->rowCount(); }

void TFormDMMake::colourColumns()
{
    delegate_->colors.clear();
    const QString tag = dqms_->isOpen() ? dqms_->orderName() : QString();
    const QStringList &fields = DMMakeLogic::gridFields();
    for (int c = 0; c < fields.size(); ++c)
        delegate_->colors[c] = !tag.isEmpty() && tag.compare(fields[c], Qt::CaseInsensitive) == 0 ? QColor(Qt::yellow)
                                                                                                 : QColor(Qt::white);
    delegate_->colors[kThirteenthColumn] = kLightBlue;
    DBGrid1->viewport()->update();
}

void TFormDMMake::showCount()
{
    StaticTextRec->setText(QString::number(view_->rowCount()));
}

void TFormDMMake::goToRecord(uint32_t recno)
{
    if (!dqms_->isOpen())
        return;
    if (recno != 0 && dqms_->recNo() != recno)
        dqms_->go(recno);
    const int row = model_->rowOfRecNo(dqms_->recNo());
    if (row >= 0 && row < view_->rowCount()) {
        syncing_ = true;
        const int column = std::max(0, DBGrid1->currentIndex().column());
        DBGrid1->setCurrentIndex(view_->index(row, column));
        DBGrid1->scrollTo(view_->index(row, column));
        syncing_ = false;
    }
    showCount();
}

void TFormDMMake::syncFromGrid()
{
    if (!syncing_ && dqms_->isOpen()) {
        const uint32_t recno = model_->recNoAt(DBGrid1->currentIndex().row());
        if (recno != 0)
            dqms_->go(recno);
    }
    showCount();
}

void TFormDMMake::keyPressEvent(QKeyEvent *event)
{
    QPushButton *b = keyButtons_.value(event->key());
    if (!b) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (b->isEnabled())
        b->click();
}

bool TFormDMMake::eventFilter(QObject *watched, QEvent *event)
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

void TFormDMMake::ToggleMark()
{
    if (!dqms_->isOpen() || dqms_->recNo() == 0)
        return;
    const uint32_t rec = dqms_->recNo();
    if (!xMarkToggle(dqms_.get(), kMarkField, Mark, MarkedCount))
        return;
    Dataset::ListRow row;
    if (dqms_->readRow(rec, row))
        view_->toggled.insert(rec, dqms_->rowField(row, dqms_->fieldIndex(kMarkField)));
    goToRecord(dqms_->recNo());
    DBGrid1->viewport()->update();
}

// ---- Other windows -------------------------------------------------------------------------------

void TFormDMMake::Search()
{
    if (!dqms_->isOpen())
        return;
    ResetFilter();
    uint32_t recNo = 0;
    bool ok;
    if (RunSeekDialog) {
        ok = RunSeekDialog(this, recNo);
    } else {
        TFormDMSeek dialog(this);
        ok = dialog.exec() == QDialog::Accepted;
        recNo = dialog.FoundRecNo;
    }
    if (ok && recNo > 0)
        goToRecord(recNo);
}

void TFormDMMake::SortDialog()
{
    if (!dqms_->isOpen())
        return;
    const uint32_t rec = dqms_->recNo();
    model_->setDataset(nullptr);
    TFormDMSort dialog(this);
    dialog.Table = dqms_.get();
    dialog.exec();
    model_->setDataset(dqms_.get());
    colourColumns();
    goToRecord(rec);
}

void TFormDMMake::OpenCustomer()
{
    if (!OnOpenCustomer || !dqms_->isOpen() || dqms_->recNo() == 0)
        return;
    OnOpenCustomer(this, QString(), dqms_->field(QStringLiteral("DQMS00")), dqms_->field(QStringLiteral("DQDM13")),
                   QString(), QStringLiteral("0"));
}

void TFormDMMake::PrintLabels()
{
    if (!dqms_->isOpen())
        return;
    const uint32_t rec = dqms_->recNo();
    model_->setDataset(nullptr);
    {
        TFormDQDM labels(this);
        labels.Table = dqms_.get();
        labels.SelectedFilter = xMarkCondition(kMarkField, Mark);
        LabelRoles &r = labels.Roles;
        r.AddressChoiceField = QStringLiteral("DQDM39");
        r.WorkZipField = QStringLiteral("DQDM21");
        r.WorkAddr1Field = QStringLiteral("DQDM22");
        r.WorkAddr2Field = QStringLiteral("DQDM23");
        r.CompanyField = QStringLiteral("DQDM24");
        r.DepartmentField = QStringLiteral("DQDM25");
        r.TitleField = QStringLiteral("DQDM26");
        r.NameField = QStringLiteral("DQMS06");
        r.HomeZipField = QStringLiteral("DQDM31");
        r.HomeAddr1Field = QStringLiteral("DQDM32");
        r.HomeAddr2Field = QStringLiteral("DQDM33");
        r.NumberField = QStringLiteral("DQMS00");
        if (RunLabels)
            RunLabels(labels);
        else
            labels.exec();
    }
    // The label window puts back the list's own filter; the grid follows it again.
    dqms_->setCondition(ListFilter);
    dqms_->go(rec);
    model_->setDataset(dqms_.get());
    goToRecord(rec);
    DBGrid1->setFocus();
}

bool TFormDMMake::onMarked(const std::function<void()> &action)
{
    if (!dqms_->isOpen())
        return false;
    model_->setDataset(nullptr);
    int saved = 0;
    TMarkedRows rows;
    xFilterMarked(dqms_.get(), kMarkField, Mark, MarkedCount, ListFilter.text(), 1, saved, rows);
    const bool ran = rows.kind == TMarkedRows::Selected || rows.kind == TMarkedRows::NothingMarked;
    if (ran) {
        dqms_->first();
        action();
    }
    // The list's own condition back, as it was built.
    dqms_->setCondition(ListFilter);
    dqms_->go(uint32_t(saved));
    model_->setDataset(dqms_.get());
    goToRecord(uint32_t(saved));
    return ran;
}

void TFormDMMake::SendSmsAll()
{
    onMarked([this] {
        TxSMS sms;
        sms.Mode = QStringLiteral("A");
        sms.Table = dqms_.get();
        sms.KeyField = QStringLiteral("DQMS00");
        sms.NoSendField = QStringLiteral("DQDM49");
        sms.Name = QStringLiteral("DQMS06");
        sms.Phone = QStringLiteral("DQDM11");
        if (SmsSend)
            SmsSend(sms);
        else
            xSmsSend(sms);
    });
    TxSMS empty;
    if (SmsShow)
        SmsShow();
    else
        xSmsShow(empty);
}

void TFormDMMake::SendSmsOne()
{
    if (!dqms_->isOpen() || dqms_->recNo() == 0)
        return;
    TxSMS sms;
    sms.Mode = QStringLiteral("P");
    sms.Name = dqms_->field(QStringLiteral("DQMS06"));
    sms.Phone = dqms_->field(QStringLiteral("DQDM11"));
    if (SmsSend)
        SmsSend(sms);
    else
        xSmsSend(sms);
}

void TFormDMMake::Recalculate(bool ask)
{
    if (!dqms_->isOpen())
        return;
    const int year = QDate::currentDate().year();
    if (ask && !xMessageYN(DMMakeLogic::recalcQuestion(year)))
        return;
    // Without the customer table every person's copy would be emptied as if deleted.
    if (!dqm_->isOpen()) {
        xMessage(QStringLiteral("고객자료를 열 수 없으므로 올해의 기념일을 계산할 수 없습니다."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResetFilter();
    model_->setDataset(nullptr);
    const int order = dqms_->order();
    dqms_->clearQuery();
    dqms_->setOrder(0);
    QString error;
    const int n = DMMakeLogic::recalculate(
        *dqms_, *dqm_, year,
        [this](Dataset &t, const QString &code, aDMRecord &rec) {
            if (ReadDMRecord)
                ReadDMRecord(t, code, rec);
        },
        [this](int i, int total) {
            StaticTextRec->setText(QStringLiteral("%1 / %2").arg(i).arg(total));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &error);
    dqms_->setOrder(order);
    QApplication::restoreOverrideCursor();
    ResetFilter();
    if (n < 0)
        xMessage(error);
}

void TFormDMMake::PrintReport()
{
    if (!dqms_->isOpen())
        return;
    const QString defaultTitle = QStringLiteral("기념일현황");
    DMMakePrintSettings settings = DMMakePrintSettings::load(defaultTitle);
    bool ok;
    if (RunPrintSettings) {
        ok = RunPrintSettings(this, settings);
    } else {
        TFormDMMakePSet dialog(this);
        dialog.DefaultTitle = defaultTitle;
        ok = dialog.exec() == QDialog::Accepted;
        settings = dialog.settings();
    }
    if (!ok)
        return;
    const QString title = settings.TitleOK == QLatin1String("Y") ? settings.Title : defaultTitle;
    const QString range = settings.NoScope == QLatin1String("N") ? QStringLiteral("( ") + TitleLine->text() + QStringLiteral(" )")
                                                                 : QString();
    const uint32_t rec = dqms_->recNo();
    model_->setDataset(nullptr);
    // The marked rows (also outside the range); without any, what the list shows.
    if (!dqms_->setCondition(xMarkCondition(kMarkField, Mark)) || dqms_->queryCount() <= 0)
        dqms_->setCondition(ListFilter);
    dqms_->first();
    if (settings.reportName() == QLatin1String("DQPRT#04")) {
        TDQPrt04 report;
        report.Table = dqms_.get();
        report.NoLine = settings.NoLine;
        report.Run(title + QStringLiteral(" ") + range);
    } else {
        TDQPrt05 report;
        report.Table = dqms_.get();
        report.NoLine = settings.NoLine;
        report.Run(title + QStringLiteral(" ") + range);
    }
    dqms_->setCondition(ListFilter);
    dqms_->go(rec);
    model_->setDataset(dqms_.get());
    goToRecord(rec);
}

void TFormDMMake::ExportExcel()
{
    if (!dqms_->isOpen())
        return;
    const uint32_t rec = dqms_->recNo();
    model_->setDataset(nullptr);
    {
        dq::DatasetExcelTable source(dqms_.get());
        TFormDBF2Excel window(this);
        window.Source = QStringLiteral("DBF");
        window.Name = kKey;
        window.Table = &source;
        TCellArray cells;
        size_t i = 0;
        for (const auto &[field, title] : DMMakeLogic::excelPairs()) {
            cells[i++] = field;
            cells[i++] = title;
        }
        window.Columns = cells;
        window.exec();
    }
    dqms_->setCondition(ListFilter);
    dqms_->go(rec);
    model_->setDataset(dqms_.get());
    goToRecord(rec);
}

void TFormDMMake::ChangeFont()
{
    TFormFontChange f(this);
    f.FontName = DBGrid1->font().family();
    f.FontSize = QString::number(DBGrid1->font().pointSize());
    if (f.exec() != QDialog::Accepted)
        return;
    QFont font = DBGrid1->font();
    font.setFamily(f.ChosenFontName());
    const int size = xStrToInt(f.ChosenFontSize());
    if (size > 0)
        font.setPointSize(size);
    DBGrid1->setFont(font);
    DBGrid1->horizontalHeader()->setFont(font);
}
