#include "FormDQECashSeek.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ECashEntry.h"
#include "ECashRegister.h"
#include "ECashRegisterList.h"
#include "uFontChange.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {
const QString kECashSeekKey = QStringLiteral("DQECashSeek4");
}

TFormDQECashSeek::TFormDQECashSeek(QWidget *parent) : QDialog(parent), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 빠른검색"));
    auto *root = new QVBoxLayout(this);
    auto *kinds = new QGroupBox;
    auto *kl = new QHBoxLayout(kinds);
    RadioButtonR0 = new QRadioButton(QStringLiteral("&1.영수증번호+신분확인+승인번호+고객명+/고객번호"));
    RadioButtonR1 = new QRadioButton(QStringLiteral("&2.발행일자"));
    RadioButtonR0->setChecked(true);
    kl->addWidget(RadioButtonR0);
    kl->addWidget(RadioButtonR1);
    root->addWidget(kinds);
    auto *group = new QGroupBox(QStringLiteral("찾을 자료는[F8]"));
    auto *line = new QHBoxLayout(group);
    xEditData = new QLineEdit;
    xEditData->setToolTip(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"));
    line->addWidget(xEditData, 1);
    auto *go = new QPushButton(QStringLiteral("▷"));
    line->addWidget(go);
    root->addWidget(group);
    LabelResult = new QLabel;
    root->addWidget(LabelResult);
    Grid = new QTableView;
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("선택[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    for (QRadioButton *b : {RadioButtonR0, RadioButtonR1})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            LabelResult->clear();
            xEditData->setFocus();
            xEditData->selectAll();
        });
    connect(xEditData, &QLineEdit::returnPressed, this, &TFormDQECashSeek::search);
    connect(go, &QPushButton::clicked, this, &TFormDQECashSeek::search);
    connect(ok, &QPushButton::clicked, this, &TFormDQECashSeek::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, &TFormDQECashSeek::choose);
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this, [this] {
        TFormFontChange f(this);
        f.FontName = Grid->font().family();
        f.FontSize = QString::number(Grid->font().pointSize());
        if (f.exec() == QDialog::Accepted) {
            const QFont font(f.ChosenFontName(), xStrToInt(f.ChosenFontSize()));
            Grid->setFont(font);
            Grid->horizontalHeader()->setFont(font);
        }
    });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                    [] { xGridReset(kECashSeekKey); });
    connect(Grid, &QTableView::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->exec(Grid->viewport()->mapToGlobal(p)); });
    resize(900, 520);
}

TFormDQECashSeek::~TFormDQECashSeek()
{
    if (model_)
        model_->setDataset(nullptr);
}

bool TFormDQECashSeek::prepare()
{
    if (prepared_)
        return table_->isOpen();
    prepared_ = true;
    xApplyFormColor(this);
    if (!OpenTableDQECASH(xDataFolder(), *table_, false, false)) {
        xMessage(table_->errorText());
        return false;
    }
    table_->setOrder(ECashEntry::kOrderIssueDate);
    if (FilterOn && !Filter.isEmpty())
        table_->setCondition(Condition::trustedExpression(Filter));
    table_->first();
    model_ = new DatasetTableModel(table_.get(), this);
    ECashListModel::addColumns(*model_, ECashListModel::registerColumns().mid(1));
    view_ = new ECashListModel(this);
    view_->setSourceModel(model_);
    Grid->setModel(view_);
    xEditData->clear();
    LabelResult->clear();
    xGridLoad(kECashSeekKey, Grid);
    paintSortColumn();
    xReadPosition(this, kECashSeekKey, 230, 40);
    xEditData->setFocus();
    return true;
}

void TFormDQECashSeek::paintSortColumn()
{
    if (view_)
        view_->sortField = table_->orderName();
    Grid->viewport()->update();
}

void TFormDQECashSeek::search()
{
    if (!table_->isOpen())
        return;
    const Condition caller = Condition::trustedExpression(Filter);
    const ECashRegisterSeek::Result r = ECashRegisterSeek::run(*table_, RadioButtonR1->isChecked() ? 2 : 1, xEditData->text(),
                                                               FilterOn && !Filter.isEmpty() ? &caller : nullptr);
    model_->refresh();
    paintSortColumn();
    switch (r.outcome) {
    case ECashRegisterSeek::Outcome::One:
        table_->go(r.recno);
        Grid->clearFocus();
        choose();
        return;
    case ECashRegisterSeek::Outcome::Many:
        LabelResult->setText(r.message);
        Grid->setFocus();
        Grid->selectRow(0);
        return;
    default:
        LabelResult->setText(r.message);
        xEditData->setFocus();
        xEditData->selectAll();
        return;
    }
}

void TFormDQECashSeek::choose()
{
    if (!table_->isOpen())
        return;
    const QModelIndex current = Grid->currentIndex();
    if (current.isValid() && Grid->hasFocus())
        table_->go(model_->recNoAt(current.row()));
    if (table_->eof() || table_->recNo() == 0)
        return;
    ChosenRecNo = table_->recNo();
    ChosenCode = table_->field(QStringLiteral("DQEC14"));
    ChosenName = table_->field(QStringLiteral("DQEC15")).trimmed();
    ChosenKind = table_->field(QStringLiteral("DQEC03")).trimmed();
    ChosenIdentity = table_->field(QStringLiteral("DQEC04")).trimmed();
    ChosenCustomerKind = table_->field(QStringLiteral("DQEC16")).trimmed();
    accept();
}

void TFormDQECashSeek::showEvent(QShowEvent *event)
{
    prepare();
    QDialog::showEvent(event);
}

void TFormDQECashSeek::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::AltModifier) {
        if (event->key() == Qt::Key_1) {
            RadioButtonR0->setChecked(true);
            return;
        }
        if (event->key() == Qt::Key_2) {
            RadioButtonR1->setChecked(true);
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

void TFormDQECashSeek::done(int result)
{
    if (table_->isOpen()) {
        xGridSave(kECashSeekKey, Grid);
        if (model_)
            model_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, kECashSeekKey, y(), x());
    QDialog::done(result);
}
