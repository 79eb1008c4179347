#include "customers/siderecords/uDQComMenu.h"

#include "customers/siderecords/uDQComTable.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormDQComMenu::TFormDQComMenu(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQComMenu");
    setWindowTitle(QStringLiteral(" 테이블선택"));
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    model_ = new dq::xbase::DatasetTableModel(table_.get(), this);
    DBGrid1->setModel(model_);
    grid_ = new dq::ListGrid(DBGrid1, QStringLiteral("DQComMenu"), model_);
    BitBtnSelect = new QPushButton(QStringLiteral("선택[F12]"));
    BitBtnSelect->setObjectName("BitBtnSelect");
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnTable = new QPushButton(QStringLiteral("테이블관리"));
    BitBtnTable->setObjectName("BitBtnTable");
    BitBtnTable->setToolTip(QStringLiteral("테이블의 내용을 새로 추가하거나 변경, 삭제 작업을 합니다."));
    for (QPushButton *b : {BitBtnSelect, BitBtnCancel, BitBtnTable})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnTable);
    buttons->addStretch();
    buttons->addWidget(BitBtnSelect);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(320, 420);
    connect(BitBtnSelect, &QPushButton::clicked, this, &TFormDQComMenu::Choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnTable, &QPushButton::clicked, this, &TFormDQComMenu::ManageTable);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormDQComMenu::Choose);
}

TFormDQComMenu::~TFormDQComMenu()
{
    DBGrid1->setModel(nullptr);
    model_->setDataset(nullptr);
}

void TFormDQComMenu::showEvent(QShowEvent *event)
{
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        table_->setTableName(QStringLiteral("DQCOMT.DBF"));
        if (!OpenTableNamedShared(xDataFolder(), *table_, true, false))
            xMessage(xOpenTableMessage(*table_));
        model_->setColumns({FieldName}, {Title});
        model_->reload();
        grid_->loadLayout();
        if (model_->rowCount() > 0)
            DBGrid1->selectRow(0);
        DBGrid1->setFocus();
        xReadPosition(this, QStringLiteral("DQComMenu"), 180, 320);
    }
    QDialog::showEvent(event);
}

void TFormDQComMenu::Choose()
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid() || !table_->isOpen())
        return;
    const uint32_t rec = model_->recNoAt(i.row());
    if (rec == 0 || !table_->go(rec))
        return;
    Value = table_->field(FieldName);
    accept();
}

void TFormDQComMenu::ManageTable()
{
    TFormDQComTable editor(this);
    editor.FieldName = FieldName;
    editor.Title = Title;
    editor.exec();
    model_->reload();
}

void TFormDQComMenu::done(int result)
{
    if (table_->isOpen()) {
        grid_->saveLayout();
        table_->close();
    }
    xWritePosition(this, QStringLiteral("DQComMenu"), y(), x());
    QDialog::done(result);
}

void TFormDQComMenu::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_F12 || k == Qt::Key_Return || k == Qt::Key_Enter) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}
