/*
 * Shows the records of one table that match a condition in a grid and exports them to Excel. The
 * data set is opened on demand: showFor, showEvent and both exports go through openTable first,
 * and done closes it again, so the same window can be used repeatedly. The grid is attached to the
 * data set only after a successful open and is detached before the close.
 */
#include "IssueHistoryDialog.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "TFormDBF2Excel.h"
#include "WindowRule.h"
#include "xModule.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dq {

IssueHistoryDialog::IssueHistoryDialog(IssueHistoryForm form, QWidget *parent)
    : QDialog(parent), form_(std::move(form)), table_(std::make_unique<dq::xbase::Dataset>())
{
    setWindowTitle(QStringLiteral(" 개별 발행이력"));
    dq::setStaysOnTop(this);
    auto *root = new QVBoxLayout(this);
    Grid = new QTableView;
    Grid->verticalHeader()->hide();
    root->addWidget(Grid, 1);
    grid_ = new ListGrid(Grid, form_.key);
    grid_->setColumns(form_.columns);
    grid_->addMenuItem(QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                       [this] { exportExcel(); });
    auto *bottom = new QHBoxLayout;
    StaticTextRec = new QLabel;
    bottom->addWidget(StaticTextRec);
    bottom->addStretch();
    auto *exit = new QPushButton(QStringLiteral("확인[Esc]"));
    bottom->addWidget(exit);
    root->addLayout(bottom);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 480);
}

IssueHistoryDialog::~IssueHistoryDialog()
{
    // The data set is destroyed with the members, before the base class deletes child widgets such
    // as Grid, so the list has to let go of it here.
    grid_->setDataset(nullptr);
}

void IssueHistoryDialog::exportExcel()
{
    if (!openTable())
        return;
    // Declared before the form, which keeps a pointer to it, so that it is destroyed after the
    // form.
    dq::DatasetExcelTable source(table_.get());
    TFormDBF2Excel form(this);
    form.Source = QStringLiteral("DBF");
    form.Name = form_.key;
    form.Table = &source;
    form.Columns = form_.exportColumns;
    form.exec();
}

bool IssueHistoryDialog::exportTo(const QString &path)
{
    if (!openTable())
        return false;
    dq::DatasetExcelTable source(table_.get());
    TFormDBF2Excel form(this);
    form.Source = QStringLiteral("DBF");
    form.Name = form_.key;
    form.Table = &source;
    form.Columns = form_.exportColumns;
    form.TargetFile = path;
    // There is no exec here: the form is prepared and saves straight to path, and a result other
    // than Saved counts as failure.
    form.prepare();
    return form.saveWorkbook() == dq::Dbf2ExcelLogic::SaveResult::Saved;
}

bool IssueHistoryDialog::openTable()
{
    // Later calls while the table is open stop here, so they neither reload the saved layout nor
    // move the window.
    if (table_->isOpen())
        return true;
    xApplyFormColor(this);
    if (!form_.open(xDataFolder(), *table_)) {
        xMessage(table_->errorText());
        return false;
    }
    grid_->setDataset(table_.get());
    grid_->loadLayout();
    xReadPosition(this, form_.key, 120, 120);
    return true;
}

void IssueHistoryDialog::showFor(const QString &name, const dq::xbase::Condition &condition)
{
    if (!openTable())
        return;
    setWindowTitle(QStringLiteral(" 개별발행이력 : ") + name.trimmed());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A condition that cannot be set counts as 0 rows, and a negative query count is raised to 0.
    count_ = table_->setCondition(condition) ? std::max(0, table_->queryCount()) : 0;
    table_->first();
    grid_->syncToTable();
    StaticTextRec->setText(QString::number(count_));
    QApplication::restoreOverrideCursor();
}

void IssueHistoryDialog::showEvent(QShowEvent *event)
{
    // The result is not needed: a failed open has already shown its message, and the window still
    // appears.
    openTable();
    QDialog::showEvent(event);
}

void IssueHistoryDialog::done(int result)
{
    // The layout is saved while the data set is still attached, and only if it was opened; the
    // position below is written either way.
    if (table_->isOpen()) {
        grid_->saveLayout();
        grid_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, form_.key, y(), x());
    QDialog::done(result);
}

} // namespace dq
