#include "customers/CustomerSeek.h"

#include "customers/companies/CorpSeekLogic.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using dq::xbase::Condition;

const QString kCustomerSeekPrompt = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
const QString kCustomerSeekNoProduct = QStringLiteral("제품번호가 없습니다. 찾을 자료를 다시 입력하세요");
const QString kCustomerSeekNoCode = QStringLiteral("관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
const QString kCustomerSeekNothing = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");

} // namespace

CustomerSeek::CustomerSeek(CustomerSeekSetup setup, QWidget *parent)
    : QDialog(parent)
    , setup_(std::move(setup))
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName(setup_.objectName);
    setWindowTitle(QStringLiteral(" 빠른검색"));
    auto *itemsBox = new QVBoxLayout;
    for (int i = 0; i < setup_.items.size(); ++i) {
        auto *radio = new QRadioButton(setup_.items[i]);
        radio->setObjectName(QStringLiteral("RadioItem%1").arg(i + 1));
        itemsBox->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, &CustomerSeek::prompt);
        RadioItem << radio;
    }
    CheckBoxSort = new QCheckBox(setup_.sortText);
    CheckBoxSort->setObjectName("CheckBoxSort");
    CheckBoxNext = new QCheckBox(QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다."));
    CheckBoxNext->setObjectName("CheckBoxNext");
    itemsBox->addWidget(CheckBoxSort);
    itemsBox->addWidget(CheckBoxNext);
    xEditSeek = new TxEdit;
    xEditSeek->setObjectName("xEditSeek");
    xEditSeek->setMaxLength(40);
    xEditSeek->setKeyEnter(false);
    BitBtnRun = new QPushButton(QStringLiteral("▷"));
    BitBtnRun->setObjectName("BitBtnRun");
    BitBtnRun->setAutoDefault(false);
    auto *seekRow = new QHBoxLayout;
    seekRow->addWidget(xEditSeek, 1);
    seekRow->addWidget(BitBtnRun);
    LabelMessage = new QLabel;
    LabelMessage->setObjectName("LabelMessage");

    DBGrid = new QTableView;
    DBGrid->setObjectName("DBGrid");
    DBGrid->verticalHeader()->hide();
    grid_ = new dq::ListGrid(DBGrid, setup_.key);
    model_ = grid_->model();
    std::vector<dq::ListColumn> columns;
    for (const auto &c : *setup_.columns)
        columns.push_back({c.first, c.second});
    grid_->setColumns(columns);
    grid_->setDataset(table_.get());
    DBGrid->installEventFilter(this);

    BitBtnOK = new QPushButton(QStringLiteral("선 택[F12]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnCancel = new QPushButton(QStringLiteral("취 소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    for (QPushButton *b : {BitBtnOK, BitBtnCancel}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabelMessage, 1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(itemsBox);
    layout->addLayout(seekRow);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);
    resize(900, 520);

    connect(BitBtnRun, &QPushButton::clicked, this, [this] { RunSearch(); });
    connect(BitBtnOK, &QPushButton::clicked, this, &CustomerSeek::Choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &QTableView::doubleClicked, this, &CustomerSeek::Choose);
    xEditSeek->setOnKeyDown([this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            RunSearch();
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The arrows move in the list, not between the edits.
            const int step = key == Qt::Key_Down ? 1 : -1;
            key = 0;
            DBGrid->setFocus();
            const int row = qBound(0, DBGrid->currentIndex().row() + step, qMax(0, model_->rowCount() - 1));
            DBGrid->setCurrentIndex(model_->index(row, 0));
        }
    });
    auto shortcut = [this](const QKeySequence &seq, std::function<void()> fn) {
        auto *s = new QShortcut(seq, this);
        connect(s, &QShortcut::activated, this, std::move(fn));
    };
    for (int i = 0; i < RadioItem.size(); ++i)
        shortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)), [this, i] {
            RadioItem[i]->setChecked(true);
            prompt();
        });
    shortcut(QKeySequence(Qt::Key_F12), [this] { Choose(); });
    shortcut(QKeySequence(Qt::Key_F8), [this] { prompt(); });
}

CustomerSeek::~CustomerSeek() = default;

int CustomerSeek::item() const
{
    for (int i = 0; i < RadioItem.size(); ++i)
        if (RadioItem[i]->isChecked())
            return i;
    return int(RadioItem.size());
}

void CustomerSeek::prompt()
{
    LabelMessage->setText(kCustomerSeekPrompt);
    xEditSeek->setFocus();
    xEditSeek->selectAll();
}

void CustomerSeek::applySort() { table_->setOrder(CheckBoxSort->isChecked() ? setup_.orderName : setup_.orderCode); }

Condition CustomerSeek::base() const { return FilterOn ? Filter : Condition::always(); }

void CustomerSeek::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || table_->isOpen())
        return;
    xApplyFormColor(this);
    if (!setup_.open(xDataFolder(), *table_, false, false)) {
        xMessage(xOpenTableMessage(*table_));
        return;
    }
    const CorpSeekLogic::Memory m = CorpSeekLogic::load(setup_.key);
    if (m.item >= 0 && m.item < RadioItem.size())
        RadioItem[m.item]->setChecked(true);
    CheckBoxSort->setChecked(m.byName);
    CheckBoxNext->setChecked(m.chained);
    applySort();
    grid_->loadLayout();
    xReadPosition(this, setup_.key, setup_.top, setup_.left);
    xEditSeek->SetText(m.text);
    bool restored = false;
    if (m.count > 0) {
        // The previous result again, rebuilt with the filter of the caller opening it now.
        table_->setOrder(m.order > 0 ? m.order : table_->order());
        restored = applySearch(m.text);
        if (restored)
            table_->go(m.recNo);
    }
    if (!restored) {
        if (FilterOn)
            table_->setCondition(Filter);
        table_->last();
    }
    count_ = restored ? m.count : 0;
    model_->reload();
    if (const int row = model_->rowOfRecNo(table_->recNo()); row >= 0)
        DBGrid->setCurrentIndex(model_->index(row, 0));
    prompt();
}

bool CustomerSeek::applySearch(const QString &text)
{
    const QList<Condition> steps = setup_.steps(item(), text, CheckBoxNext->isChecked(), base());
    for (const Condition &c : steps) {
        if (!table_->setCondition(c))
            continue;
        if (table_->queryCount() > 0)
            return true;
    }
    return false;
}

bool CustomerSeek::chooseExact(const QString &value, const QString &missing)
{
    const bool hit = table_->seekExact(value);
    count_ = 0;
    QApplication::restoreOverrideCursor();
    if (hit) {
        Choose();
        return true;
    }
    LabelMessage->setText(missing);
    model_->reload();
    return false;
}

bool CustomerSeek::RunSearch()
{
    if (!table_->isOpen())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    applySort();
    if (FilterOn)
        table_->setCondition(Filter);
    else
        table_->clearQuery();
    const QString text = xEditSeek->GetText();
    int found = 0;
    QString code;
    if (text.trimmed().isEmpty()) {
        LabelMessage->setText(setup_.blankText);
        found = table_->queryCount();
    } else if (setup_.codeSearch(item(), text, &code)) {
        table_->setOrder(setup_.orderCode);
        return chooseExact(code, kCustomerSeekNoCode);
    } else if (item() == setup_.productItem) {
        table_->setOrder(QStringLiteral("DQM08"));
        return chooseExact(text.trimmed(), kCustomerSeekNoProduct);
    } else {
        applySearch(text);
        found = qMax(0, table_->queryCount());
    }
    count_ = found;
    table_->first();
    model_->reload();
    QApplication::restoreOverrideCursor();
    if (found == 0) {
        LabelMessage->setText(kCustomerSeekNothing);
        xEditSeek->selectAll();
        return false;
    }
    if (found == 1) {
        Choose();
        return true;
    }
    LabelMessage->setText(QStringLiteral("해당자료가 %1개 존재합니다.").arg(found));
    DBGrid->setFocus();
    DBGrid->setCurrentIndex(model_->index(0, 0));
    return true;
}

void CustomerSeek::Choose()
{
    dq::xbase::Dataset &t = *table_;
    if (!t.isOpen() || t.recNo() == 0 || t.eof() || t.isDeleted())
        return;
    takeRow(t);
    accept();
}

void CustomerSeek::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && DBGrid->hasFocus()) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CustomerSeek::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list chooses its row (the list would only move on).
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CustomerSeek::done(int result)
{
    if (table_->isOpen()) {
        CorpSeekLogic::Memory m;
        m.item = item();
        m.order = table_->order();
        m.text = xEditSeek->GetText();
        m.count = count_;
        m.recNo = table_->recNo();
        m.byName = CheckBoxSort->isChecked();
        m.chained = CheckBoxNext->isChecked();
        CorpSeekLogic::save(m, setup_.key);
        grid_->saveLayout();
        table_->close();
    }
    xWritePosition(this, setup_.key, y(), x());
    QDialog::done(result);
}
