#include "QuickSeekDialog.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "xModule.h"

#include <QAbstractProxyModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dq {

QuickSeekDialog::QuickSeekDialog(QuickSeekForm form, QWidget *parent)
    : QDialog(parent), form_(std::move(form)), table_(std::make_unique<dq::xbase::Dataset>())
{
    setWindowTitle(QStringLiteral(" 빠른검색"));
    auto *root = new QVBoxLayout(this);
    auto *kinds = new QGroupBox(form_.kindsTitle);
    auto *kl = new QHBoxLayout(kinds);
    RadioButtonR0 = new QRadioButton(form_.firstKind);
    RadioButtonR1 = new QRadioButton(QStringLiteral("&2.발행일자"));
    kl->addWidget(RadioButtonR0);
    kl->addWidget(RadioButtonR1);
    root->addWidget(kinds);
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("찾을 자료는[F8]")));
    xEditData = new QLineEdit;
    xEditData->setToolTip(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"));
    line->addWidget(xEditData, 1);
    auto *go = new QPushButton(QStringLiteral("▷"));
    line->addWidget(go);
    root->addLayout(line);
    LabelResult = new QLabel;
    root->addWidget(LabelResult);
    Grid = new QTableView;
    Grid->verticalHeader()->hide();
    dq::xbase::DatasetTableModel *model = nullptr;
    if (form_.proxy) {
        model = new dq::xbase::DatasetTableModel(nullptr, this);
        QAbstractProxyModel *proxy = form_.proxy(this);
        proxy->setSourceModel(model);
        Grid->setModel(proxy);
    }
    grid_ = new ListGrid(Grid, form_.key, model);
    grid_->setColumns(form_.columns);
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("선택[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    for (QRadioButton *b : {RadioButtonR0, RadioButtonR1})
        connect(b, &QRadioButton::clicked, this, [this, b] { pickKind(b); });
    connect(xEditData, &QLineEdit::returnPressed, this, &QuickSeekDialog::search);
    connect(go, &QPushButton::clicked, this, &QuickSeekDialog::search);
    connect(ok, &QPushButton::clicked, this, &QuickSeekDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &ListGrid::doubleClicked, this, &QuickSeekDialog::choose);
    resize(900, 520);
}

QuickSeekDialog::~QuickSeekDialog()
{
    grid_->setDataset(nullptr);
}

void QuickSeekDialog::pickKind(QRadioButton *kind)
{
    kind->setChecked(true);
    LabelResult->clear();
    xEditData->setFocus();
    xEditData->selectAll();
}

bool QuickSeekDialog::prepare()
{
    if (prepared_)
        return table_->isOpen();
    prepared_ = true;
    xApplyFormColor(this);
    if (!openTable(xDataFolder(), *table_)) {
        xMessage(table_->errorText());
        return false;
    }
    table_->first();
    grid_->setDataset(table_.get());
    grid_->loadLayout();
    LabelResult->clear();
    if (form_.rememberKind) {
        (xReadFound(form_.key) == 1 ? RadioButtonR1 : RadioButtonR0)->setChecked(true);
        xEditData->setText(QStringLiteral(" "));
    } else {
        RadioButtonR0->setChecked(true);
        xEditData->clear();
    }
    xEditData->setFocus();
    xEditData->selectAll();
    xReadPosition(this, form_.key, 230, 40);
    return true;
}

void QuickSeekDialog::search()
{
    if (!table_->isOpen())
        return;
    const QuickSeekFound r = find(*table_, RadioButtonR1->isChecked() ? 2 : 1, xEditData->text());
    grid_->model()->refresh();
    Grid->viewport()->update();
    switch (r.outcome) {
    case QuickSeekFound::Outcome::One:
        table_->go(r.recno);
        Grid->clearFocus();
        choose();
        return;
    case QuickSeekFound::Outcome::Many:
        LabelResult->setText(r.message);
        Grid->setFocus();
        Grid->selectRow(0);
        return;
    case QuickSeekFound::Outcome::Nothing:
        LabelResult->setText(r.message);
        xEditData->setFocus();
        xEditData->selectAll();
        return;
    }
}

void QuickSeekDialog::choose()
{
    if (!table_->isOpen())
        return;
    const QModelIndex current = Grid->currentIndex();
    if (current.isValid() && Grid->hasFocus())
        table_->go(grid_->model()->recNoAt(current.row()));
    if (table_->eof() || table_->recNo() == 0)
        return;
    take(*table_);
    accept();
}

void QuickSeekDialog::showEvent(QShowEvent *event)
{
    prepare();
    QDialog::showEvent(event);
}

void QuickSeekDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::AltModifier) {
        if (event->key() == Qt::Key_1) {
            pickKind(RadioButtonR0);
            return;
        }
        if (event->key() == Qt::Key_2) {
            pickKind(RadioButtonR1);
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_F12:
        choose();
        return;
    case Qt::Key_F8:
        xEditData->setFocus();
        xEditData->selectAll();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Grid->hasFocus())
            choose();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!Grid->hasFocus()) {
            const int row = qMax(0, Grid->currentIndex().row() + (event->key() == Qt::Key_Down ? 1 : -1));
            Grid->setFocus();
            Grid->selectRow(row);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void QuickSeekDialog::done(int result)
{
    if (table_->isOpen()) {
        grid_->saveLayout();
        grid_->setDataset(nullptr);
        table_->close();
    }
    if (form_.rememberKind)
        xWriteFound(form_.key, RadioButtonR1->isChecked() ? 1 : 0);
    xWritePosition(this, form_.key, y(), x());
    QDialog::done(result);
}

} // namespace dq
