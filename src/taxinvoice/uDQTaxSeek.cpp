#include "uDQTaxSeek.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "TaxFilters.h"
#include "TaxTables.h"
#include "uLibDQ.h"
#include "xModule.h"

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

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {
const QString kTaxSeekKey = QStringLiteral("DQTaxSeek4");
}

TFormDQTaxSeek::TFormDQTaxSeek(QWidget *parent) : QDialog(parent), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 빠른검색"));
    auto *root = new QVBoxLayout(this);
    auto *kinds = new QGroupBox(QStringLiteral("검색항목[ALT+?]"));
    auto *kl = new QHBoxLayout(kinds);
    RadioButtonR0 = new QRadioButton(QStringLiteral("&1.영수증번호+사업자번호+업체상호+/업체번호"));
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
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("선택[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    for (QRadioButton *b : {RadioButtonR0, RadioButtonR1})
        connect(b, &QRadioButton::clicked, this, [this] {
            LabelResult->clear();
            xEditData->setFocus();
            xEditData->selectAll();
        });
    connect(xEditData, &QLineEdit::returnPressed, this, &TFormDQTaxSeek::search);
    connect(go, &QPushButton::clicked, this, &TFormDQTaxSeek::search);
    connect(ok, &QPushButton::clicked, this, &TFormDQTaxSeek::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, &TFormDQTaxSeek::choose);
    resize(900, 520);
}

TFormDQTaxSeek::~TFormDQTaxSeek()
{
    if (model_)
        model_->setDataset(nullptr);
}

bool TFormDQTaxSeek::prepare()
{
    if (prepared_)
        return table_->isOpen();
    prepared_ = true;
    xApplyFormColor(this);
    if (!OpenTableDQTAX(xDataFolder(), *table_, false, false)) {
        xMessage(table_->errorText());
        return false;
    }
    table_->setOrder(TaxTables::OrderNumber);
    if (ScopeCount > 0 && !ScopeFilter.isEmpty())
        table_->setCondition(dq::xbase::Condition::trustedExpression(ScopeFilter));
    table_->first();
    model_ = new DatasetTableModel(table_.get(), this);
    QStringList fields;
    for (const char *c : {"DQTAX01", "DQTAX02", "DQTAX03", "DQTAX04", "DQTAX05", "DQTAX06", "DQTAX07", "DQTAX08",
                          "DQTAX09", "DQTAX10", "DQTAX13", "DQTAX14", "DQTAX15", "DQTAX16", "DQTAX17", "DQTAX18",
                          "DQTAX19", "DQTAX20", "DQTAX21", "DQTAX23", "DQTAX24", "DQTAX25", "DQTAX26", "DQTAX27",
                          "DQTAX28", "DQTAX29", "DQTAX34"})
        fields << QString::fromLatin1(c);
    model_->setColumns(fields, TaxTables::captions(fields));
    Grid->setModel(model_);
    xGridLoad(kTaxSeekKey, Grid);
    (xReadFound(kTaxSeekKey) == 1 ? RadioButtonR1 : RadioButtonR0)->setChecked(true);
    xEditData->setText(QStringLiteral(" "));
    xEditData->setFocus();
    xEditData->selectAll();
    xReadPosition(this, kTaxSeekKey, 230, 40);
    return true;
}

void TFormDQTaxSeek::search()
{
    if (!table_->isOpen())
        return;
    const TaxSearch::Result r = TaxSearch::run(*table_, RadioButtonR1->isChecked() ? 2 : 1, xEditData->text());
    model_->refresh();
    switch (r.outcome) {
    case TaxSearch::Outcome::One:
        table_->go(r.recno);
        choose();
        return;
    case TaxSearch::Outcome::Many:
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

void TFormDQTaxSeek::choose()
{
    if (!table_->isOpen())
        return;
    const QModelIndex current = Grid->currentIndex();
    if (current.isValid() && Grid->hasFocus())
        table_->go(model_->recNoAt(current.row()));
    if (table_->eof() || table_->recNo() == 0)
        return;
    ChosenRecNo = table_->recNo();
    for (const char *c : {"DQTAX03", "DQTAX04", "DQTAX05", "DQTAX06", "DQTAX07", "DQTAX08", "DQTAX09", "DQTAX10",
                          "DQTAX19", "DQTAX20", "DQTAX22", "DQTAX24", "DQTAX25", "DQTAX26", "DQTAX34"})
        Chosen.insert(QString::fromLatin1(c), table_->field(QString::fromLatin1(c)));
    accept();
}

void TFormDQTaxSeek::showEvent(QShowEvent *event)
{
    prepare();
    QDialog::showEvent(event);
}

void TFormDQTaxSeek::keyPressEvent(QKeyEvent *event)
{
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

void TFormDQTaxSeek::done(int result)
{
    if (table_->isOpen()) {
        xGridSave(kTaxSeekKey, Grid);
        if (model_)
            model_->setDataset(nullptr);
        table_->close();
    }
    xWriteFound(kTaxSeekKey, RadioButtonR1->isChecked() ? 1 : 0);
    xWritePosition(this, kTaxSeekKey, y(), x());
    QDialog::done(result);
}
