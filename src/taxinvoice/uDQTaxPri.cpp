#include "uDQTaxPri.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "TFormDBF2Excel.h"
#include "TaxFilters.h"
#include "TaxTables.h"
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
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {
const QString kTaxPriKey = QStringLiteral("DQTaxPri2");
}

TFormDQTaxPri::TFormDQTaxPri(QWidget *parent) : QDialog(parent), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 개별 발행이력"));
    dq::setStaysOnTop(this);
    auto *root = new QVBoxLayout(this);
    Grid = new QTableView;
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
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
        menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this, [this] {
            if (!openTable())
                return;
            dq::DatasetExcelTable source(table_.get());
            TFormDBF2Excel form(this);
            form.Source = QStringLiteral("DBF");
            form.Name = kTaxPriKey;
            form.Table = &source;
            form.Columns = exportColumns();
            form.exec();
        });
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
                       [] { xGridReset(kTaxPriKey); });
        menu.exec(Grid->viewport()->mapToGlobal(pos));
    });
    resize(900, 480);
}

TFormDQTaxPri::~TFormDQTaxPri()
{
    if (model_)
        model_->setDataset(nullptr);
}

TCellArray TFormDQTaxPri::exportColumns()
{
    const char *const cols[13][2] = {{"DQTAX01", "문서번호"}, {"DQTAX02", "발행일자"}, {"DQTAX29", "발행상태"},
                                     {"DQTAX13", "공급가"},   {"DQTAX14", "부가세"},   {"DQTAX15", "합계금액"},
                                     {"DQTAX05", "업체상호"}, {"DQTAX06", "대표자명"}, {"DQTAX07", "주소1"},
                                     {"DQTAX08", "주소2"},    {"DQTAX24", "담당자명"}, {"DQTAX25", "휴대폰"},
                                     {"DQTAX26", "이메일"}};
    TCellArray a;
    for (int i = 0; i < 13; ++i) {
        a[size_t(2 * i)] = QString::fromLatin1(cols[i][0]);
        a[size_t(2 * i + 1)] = QString::fromUtf8(cols[i][1]);
    }
    return a;
}

bool TFormDQTaxPri::exportTo(const QString &path)
{
    if (!openTable())
        return false;
    dq::DatasetExcelTable source(table_.get());
    TFormDBF2Excel form(this);
    form.Source = QStringLiteral("DBF");
    form.Name = kTaxPriKey;
    form.Table = &source;
    form.Columns = exportColumns();
    form.TargetFile = path;
    form.prepare();
    return form.saveWorkbook() == dq::Dbf2ExcelLogic::SaveResult::Saved;
}

bool TFormDQTaxPri::openTable()
{
    if (table_->isOpen())
        return true;
    xApplyFormColor(this);
    if (!OpenTableDQTAX(xDataFolder(), *table_, false, false)) {
        xMessage(table_->errorText());
        return false;
    }
    table_->setOrder(TaxTables::OrderDate);
    if (!model_) {
        model_ = new DatasetTableModel(table_.get(), this);
        QStringList fields;
        for (const char *c : {"DQTAX01", "DQTAX02", "DQTAX29", "DQTAX13", "DQTAX14", "DQTAX15", "DQTAX05", "DQTAX06",
                              "DQTAX07", "DQTAX08", "DQTAX24", "DQTAX25", "DQTAX26", "DQTAX28"})
            fields << QString::fromLatin1(c);
        model_->setColumns(fields, TaxTables::captions(fields));
        Grid->setModel(model_);
    } else {
        model_->setDataset(table_.get());
    }
    xGridLoad(kTaxPriKey, Grid);
    xReadPosition(this, kTaxPriKey, 120, 120);
    return true;
}

void TFormDQTaxPri::ShowCompany()
{
    if (!openTable())
        return;
    setWindowTitle(QStringLiteral(" 개별발행이력 : ") + CorpName.trimmed());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (table_->setCondition(TaxFilters::historyCondition(CorpNo)))
        count_ = table_->queryCount();
    else
        count_ = 0;
    table_->first();
    model_->refresh();
    StaticTextRec->setText(QString::number(count_));
    QApplication::restoreOverrideCursor();
}

void TFormDQTaxPri::showEvent(QShowEvent *event)
{
    openTable();
    QDialog::showEvent(event);
}

void TFormDQTaxPri::done(int result)
{
    if (table_->isOpen()) {
        xGridSave(kTaxPriKey, Grid);
        model_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, kTaxPriKey, y(), x());
    QDialog::done(result);
}
