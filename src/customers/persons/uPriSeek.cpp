#include "customers/persons/uPriSeek.h"

#include "customers/companies/CorpSeekLogic.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriSeekLogic.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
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

const QString kPriSeekPrompt = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
const QString kPriSeekBlank = QStringLiteral("찾을 자료가 공백입니다. 다시 입력하세요");
const QString kNoProduct = QStringLiteral("제품번호가 없습니다. 찾을 자료를 다시 입력하세요");
const QString kPriSeekNoCode = QStringLiteral("관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
const QString kPriSeekNothing = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");

} // namespace

TFormPriSeek::TFormPriSeek(QWidget *parent)
    : QDialog(parent)
    , dqm_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormPriSeek");
    setWindowTitle(QStringLiteral(" 빠른검색"));
    const char *const items[] = {"1.고객성명+정보+분류+직장상호+전화번호+/관리번호 ( 2,3번 연속검색 )",
                                 "2.자택주소+직장주소", "3.제품번호", "4.학력사항"};
    auto *itemsBox = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        RadioItem[i] = new QRadioButton(QString::fromUtf8(items[i]));
        RadioItem[i]->setObjectName(QStringLiteral("RadioItem%1").arg(i + 1));
        itemsBox->addWidget(RadioItem[i]);
        connect(RadioItem[i], &QRadioButton::clicked, this, &TFormPriSeek::prompt);
    }
    CheckBoxSort = new QCheckBox(QStringLiteral("관리번호순이 아닌 고객성명순으로 정렬합니다."));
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
    grid_ = new dq::ListGrid(DBGrid, PriSeekLogic::kKey);
    model_ = grid_->model();
    std::vector<dq::ListColumn> columns;
    for (const auto &c : PriSeekLogic::gridColumns())
        columns.push_back({c.first, c.second});
    grid_->setColumns(columns);
    grid_->setDataset(dqm_.get());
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
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormPriSeek::Choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &QTableView::doubleClicked, this, &TFormPriSeek::Choose);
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
    for (int i = 0; i < 4; ++i)
        shortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)), [this, i] {
            RadioItem[i]->setChecked(true);
            prompt();
        });
    shortcut(QKeySequence(Qt::Key_F12), [this] { Choose(); });
    shortcut(QKeySequence(Qt::Key_F8), [this] { prompt(); });
}

TFormPriSeek::~TFormPriSeek() = default;

int TFormPriSeek::item() const
{
    for (int i = 0; i < 4; ++i)
        if (RadioItem[i]->isChecked())
            return i;
    return 4;
}

void TFormPriSeek::prompt()
{
    LabelMessage->setText(kPriSeekPrompt);
    xEditSeek->setFocus();
    xEditSeek->selectAll();
}

void TFormPriSeek::applySort()
{
    dqm_->setOrder(CheckBoxSort->isChecked() ? PersonTable::OrderName : PersonTable::OrderCode);
}

Condition TFormPriSeek::base() const { return FilterOn ? Filter : Condition::always(); }

void TFormPriSeek::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || dqm_->isOpen())
        return;
    xApplyFormColor(this);
    if (!OpenTableDQM(xDataFolder(), *dqm_, false, false)) {
        xMessage(xOpenTableMessage(*dqm_));
        return;
    }
    const CorpSeekLogic::Memory m = CorpSeekLogic::load(PriSeekLogic::kKey);
    if (m.item >= 0 && m.item < 4)
        RadioItem[m.item]->setChecked(true);
    CheckBoxSort->setChecked(m.byName);
    CheckBoxNext->setChecked(m.chained);
    applySort();
    grid_->loadLayout();
    xReadPosition(this, PriSeekLogic::kKey, 230, 40);
    xEditSeek->SetText(m.text);
    bool restored = false;
    if (m.count > 0) {
        // The previous result again, rebuilt with the filter of the caller opening it now.
        dqm_->setOrder(m.order > 0 ? m.order : dqm_->order());
        restored = applySearch(m.text);
        if (restored)
            dqm_->go(m.recNo);
    }
    if (!restored) {
        if (FilterOn)
            dqm_->setCondition(Filter);
        dqm_->last();
    }
    count_ = restored ? m.count : 0;
    model_->reload();
    if (const int row = model_->rowOfRecNo(dqm_->recNo()); row >= 0)
        DBGrid->setCurrentIndex(model_->index(row, 0));
    prompt();
}

bool TFormPriSeek::applySearch(const QString &text)
{
    const QList<Condition> steps = PriSeekLogic::steps(item(), text, CheckBoxNext->isChecked(), base());
    for (const Condition &c : steps) {
        if (!dqm_->setCondition(c))
            continue;
        if (dqm_->queryCount() > 0)
            return true;
    }
    return false;
}

bool TFormPriSeek::RunSearch()
{
    if (!dqm_->isOpen())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    applySort();
    if (FilterOn)
        dqm_->setCondition(Filter);
    else
        dqm_->clearQuery();
    const QString text = xEditSeek->GetText();
    int found = 0;
    QString code;
    if (text.trimmed().isEmpty()) {
        LabelMessage->setText(kPriSeekBlank);
        found = dqm_->queryCount();
    } else if (PriSeekLogic::codeSearch(item(), text, &code)) {
        dqm_->setOrder(PersonTable::OrderCode);
        const bool hit = dqm_->seekExact(code);
        count_ = 0;
        QApplication::restoreOverrideCursor();
        if (hit) {
            Choose();
            return true;
        }
        LabelMessage->setText(kPriSeekNoCode);
        model_->reload();
        return false;
    } else if (item() == PriSeekLogic::ProductNumber) {
        dqm_->setOrder(QStringLiteral("DQM08"));
        const bool hit = dqm_->seekExact(text.trimmed());
        count_ = 0;
        QApplication::restoreOverrideCursor();
        if (hit) {
            Choose();
            return true;
        }
        LabelMessage->setText(kNoProduct);
        model_->reload();
        return false;
    } else {
        applySearch(text);
        found = qMax(0, dqm_->queryCount());
    }
    count_ = found;
    dqm_->first();
    model_->reload();
    QApplication::restoreOverrideCursor();
    if (found == 0) {
        LabelMessage->setText(kPriSeekNothing);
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

void TFormPriSeek::Choose()
{
    dq::xbase::Dataset &t = *dqm_;
    if (!t.isOpen() || t.recNo() == 0 || t.eof() || t.isDeleted())
        return;
    RecNo = t.recNo();
    Code = t.field(QStringLiteral("DQM05"));
    Name = t.field(QStringLiteral("DQM01"));
    Info = t.field(QStringLiteral("DQM02"));
    const bool home = t.field(QStringLiteral("DQM39")) == QLatin1String("2");
    Phone = t.field(home ? QStringLiteral("DQM34") : QStringLiteral("DQM27"));
    Fax = t.field(home ? QStringLiteral("DQM35") : QStringLiteral("DQM28"));
    ZipCode = t.field(home ? QStringLiteral("DQM31") : QStringLiteral("DQM21"));
    Addr1 = t.field(home ? QStringLiteral("DQM32") : QStringLiteral("DQM22"));
    Addr2 = t.field(home ? QStringLiteral("DQM33") : QStringLiteral("DQM23"));
    Mobile = t.field(QStringLiteral("DQM12"));
    accept();
}

void TFormPriSeek::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && DBGrid->hasFocus()) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormPriSeek::eventFilter(QObject *watched, QEvent *event)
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

void TFormPriSeek::done(int result)
{
    if (dqm_->isOpen()) {
        CorpSeekLogic::Memory m;
        m.item = item();
        m.order = dqm_->order();
        m.text = xEditSeek->GetText();
        m.count = count_;
        m.recNo = dqm_->recNo();
        m.byName = CheckBoxSort->isChecked();
        m.chained = CheckBoxNext->isChecked();
        CorpSeekLogic::save(m, PriSeekLogic::kKey);
        grid_->saveLayout();
        dqm_->close();
    }
    xWritePosition(this, PriSeekLogic::kKey, y(), x());
    QDialog::done(result);
}
