#include "TFormDQECashPri.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "ECashLists.h"
#include "TFormDBF2Excel.h"
#include "uFontChange.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {
const QString kECashPriKey = QStringLiteral("DQECashPri2");

// The column of the sort field.
class SortColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = QColor(Qt::yellow);
    }
};

const char *const kColumns[][2] = {{"DQEC18", "영수증번호"}, {"DQEC01", "발행일자"}, {"DQEC02", "년월"},
                                   {"DQEC03", "구분"},       {"DQEC04", "신분확인"}, {"DQEC05", "승인번호"},
                                   {"DQEC06", "공급가액"},   {"DQEC07", "부가세"},   {"DQEC09", "합계금액"},
                                   {"DQEC10", "승인상태"},   {"DQEC13", "처리결과"}, {"DQEC17", "품목"},
                                   {"DQEC21", "취소일자"},   {"DQEC23", "취소사유"}};
} // namespace

TFormDQECashPri::TFormDQECashPri(QWidget *parent) : QDialog(parent), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 개별 발행이력"));
    dq::setStaysOnTop(this);
    auto *root = new QVBoxLayout(this);
    Grid = new QTableView;
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    StaticTextRec = new QLabel;
    bottom->addWidget(StaticTextRec);
    bottom->addStretch();
    auto *exit = new QPushButton(QStringLiteral("확인[Esc]"));
    bottom->addWidget(exit);
    root->addLayout(bottom);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu;
        menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this,
                       &TFormDQECashPri::exportExcel);
        menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this, [this] {
            TFormFontChange f(this);
            f.FontName = Grid->font().family();
            f.FontSize = QString::number(Grid->font().pointSize());
            if (f.exec() == QDialog::Accepted) {
                QFont font(f.ChosenFontName(), xStrToInt(f.ChosenFontSize()));
                Grid->setFont(font);
                Grid->horizontalHeader()->setFont(font);
            }
        });
        menu.addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                       [] { xGridReset(kECashPriKey); });
        menu.exec(Grid->viewport()->mapToGlobal(pos));
    });
    resize(900, 480);
}

TFormDQECashPri::~TFormDQECashPri()
{
    if (model_)
        model_->setDataset(nullptr);
}

TCellArray TFormDQECashPri::exportColumns()
{
    const char *const cols[14][2] = {{"DQEC18", "문서번호"}, {"DQEC01", "발행일자"}, {"DQEC02", "년월"},
                                     {"DQEC03", "구분"},     {"DQEC04", "신분확인"}, {"DQEC05", "승인번호"},
                                     {"DQEC06", "공급가액"}, {"DQEC07", "부가세"},   {"DQEC09", "합계금액"},
                                     {"DQEC10", "승인상태"}, {"DQEC13", "처리결과"}, {"DQEC11", "원거래"},
                                     {"DQEC12", "원거래일"}, {"DQEC17", "품목"}};
    TCellArray a;
    for (int i = 0; i < 14; ++i) {
        a[size_t(2 * i)] = QString::fromLatin1(cols[i][0]);
        a[size_t(2 * i + 1)] = QString::fromUtf8(cols[i][1]);
    }
    return a;
}

void TFormDQECashPri::exportExcel()
{
    if (!openTable())
        return;
    dq::DatasetExcelTable source(table_.get());
    TFormDBF2Excel form(this);
    form.Source = QStringLiteral("DBF");
    form.Name = kECashPriKey;
    form.Table = &source;
    form.Columns = exportColumns();
    form.exec();
}

bool TFormDQECashPri::exportTo(const QString &path)
{
    if (!openTable())
        return false;
    dq::DatasetExcelTable source(table_.get());
    TFormDBF2Excel form(this);
    form.Source = QStringLiteral("DBF");
    form.Name = kECashPriKey;
    form.Table = &source;
    form.Columns = exportColumns();
    form.TargetFile = path;
    form.prepare();
    return form.saveWorkbook() == dq::Dbf2ExcelLogic::SaveResult::Saved;
}

bool TFormDQECashPri::openTable()
{
    if (table_->isOpen())
        return true;
    xApplyFormColor(this);
    if (!OpenTableDQECASH(xDataFolder(), *table_, false, false)) {
        xMessage(table_->errorText());
        return false;
    }
    table_->setOrder(QStringLiteral("DQEC01"));
    if (!model_) {
        model_ = new DatasetTableModel(table_.get(), this);
        QStringList fields, captions;
        for (const auto &c : kColumns) {
            fields << QString::fromLatin1(c[0]);
            captions << QString::fromUtf8(c[1]);
        }
        model_->setColumns(fields, captions);
        Grid->setModel(model_);
        Grid->setItemDelegateForColumn(1, new SortColumnDelegate(Grid));
    } else {
        model_->setDataset(table_.get());
    }
    xGridLoad(kECashPriKey, Grid);
    xReadPosition(this, kECashPriKey, 120, 120);
    return true;
}

void TFormDQECashPri::ShowCustomer()
{
    if (!openTable())
        return;
    setWindowTitle(QStringLiteral(" 개별발행이력 : ") + CustomerName.trimmed());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (table_->setCondition(ECashLists::historyCondition(CustomerCode)))
        count_ = std::max(0, table_->queryCount());
    else
        count_ = 0;
    table_->first();
    model_->refresh();
    StaticTextRec->setText(QString::number(count_));
    QApplication::restoreOverrideCursor();
}

void TFormDQECashPri::showEvent(QShowEvent *event)
{
    openTable();
    QDialog::showEvent(event);
}

void TFormDQECashPri::done(int result)
{
    if (table_->isOpen()) {
        xGridSave(kECashPriKey, Grid);
        model_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, kECashPriKey, y(), x());
    QDialog::done(result);
}
