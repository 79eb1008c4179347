#include "customers/companies/uCorpSeek.h"

#include "customers/companies/CompanyTable.h"
#include "customers/companies/CorpSeekLogic.h"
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

const QString kPrompt = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
const QString kBlank = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
const QString kNoCode = QStringLiteral("관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
const QString kNothing = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");

} // namespace

TFormCorpSeek::TFormCorpSeek(QWidget *parent)
    : QDialog(parent)
    , dqc_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormCorpSeek");
    setWindowTitle(QStringLiteral(" 빠른검색"));
    const char *const items[] = {"1.업체명+대표자+담당자+전화번호+/관리번호 ( 2,3,4번 연속검색 )",
                                 "2.사업부주소+본사주소", "3.기타사항"};
    auto *itemsBox = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        RadioItem[i] = new QRadioButton(QString::fromUtf8(items[i]));
        RadioItem[i]->setObjectName(QStringLiteral("RadioItem%1").arg(i + 1));
        itemsBox->addWidget(RadioItem[i]);
        connect(RadioItem[i], &QRadioButton::clicked, this, &TFormCorpSeek::prompt);
    }
    CheckBoxSort = new QCheckBox(QStringLiteral("관리번호순이 아닌 업체명순으로 정렬합니다."));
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
    grid_ = new dq::ListGrid(DBGrid, QStringLiteral("CorpSeek"));
    model_ = grid_->model();
    std::vector<dq::ListColumn> columns;
    for (const auto &c : CorpSeekLogic::gridColumns())
        columns.push_back({c.first, c.second});
    grid_->setColumns(columns);
    grid_->setDataset(dqc_.get());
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
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormCorpSeek::Choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &QTableView::doubleClicked, this, &TFormCorpSeek::Choose);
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
    for (int i = 0; i < 3; ++i)
        shortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)), [this, i] {
            RadioItem[i]->setChecked(true);
            prompt();
        });
    shortcut(QKeySequence(Qt::Key_F12), [this] { Choose(); });
    shortcut(QKeySequence(Qt::Key_F8), [this] { prompt(); });
}

TFormCorpSeek::~TFormCorpSeek() = default;

int TFormCorpSeek::item() const
{
    for (int i = 0; i < 3; ++i)
        if (RadioItem[i]->isChecked())
            return i;
    return 3;
}

void TFormCorpSeek::prompt()
{
    LabelMessage->setText(kPrompt);
    xEditSeek->setFocus();
    xEditSeek->selectAll();
}

void TFormCorpSeek::applySort()
{
    dqc_->setOrder(CheckBoxSort->isChecked() ? CompanyTable::OrderName : CompanyTable::OrderCode);
}

Condition TFormCorpSeek::base() const { return FilterOn ? Filter : Condition::always(); }

void TFormCorpSeek::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || dqc_->isOpen())
        return;
    xApplyFormColor(this);
    if (!OpenTableDQC(xDataFolder(), *dqc_, false, false)) {
        xMessage(xOpenTableMessage(*dqc_));
        return;
    }
    const CorpSeekLogic::Memory m = CorpSeekLogic::load();
    if (m.item >= 0 && m.item < 3)
        RadioItem[m.item]->setChecked(true);
    CheckBoxSort->setChecked(m.byName);
    CheckBoxNext->setChecked(m.chained);
    applySort();
    grid_->loadLayout();
    xReadPosition(this, QStringLiteral("CorpSeek"), 230, 30);
    xEditSeek->SetText(m.text);
    bool restored = false;
    if (m.count > 0) {
        // The previous result again, rebuilt with the filter of the caller opening it now.
        dqc_->setOrder(m.order > 0 ? m.order : dqc_->order());
        restored = applySearch(m.text);
        if (restored)
            dqc_->go(m.recNo);
    }
    if (!restored) {
        if (FilterOn)
            dqc_->setCondition(Filter);
        dqc_->last();
    }
    count_ = restored ? m.count : 0;
    model_->reload();
    if (const int row = model_->rowOfRecNo(dqc_->recNo()); row >= 0)
        DBGrid->setCurrentIndex(model_->index(row, 0));
    prompt();
}

bool TFormCorpSeek::applySearch(const QString &text)
{
    const QList<Condition> steps = CorpSeekLogic::steps(item(), text, CheckBoxNext->isChecked(), base());
    for (const Condition &c : steps) {
        if (!dqc_->setCondition(c))
            continue;
        if (dqc_->queryCount() > 0)
            return true;
    }
    return false;
}

bool TFormCorpSeek::RunSearch()
{
    if (!dqc_->isOpen())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    applySort();
    if (FilterOn)
        dqc_->setCondition(Filter);
    else
        dqc_->clearQuery();
    const QString text = xEditSeek->GetText();
    int found = 0;
    QString code;
    if (text.trimmed().isEmpty()) {
        LabelMessage->setText(kBlank);
        found = dqc_->queryCount();
    } else if (CorpSeekLogic::codeSearch(item(), text, &code)) {
        dqc_->setOrder(CompanyTable::OrderCode);
        const bool hit = dqc_->seekExact(code);
        count_ = 0;
        QApplication::restoreOverrideCursor();
        if (hit) {
            Choose();
            return true;
        }
        LabelMessage->setText(kNoCode);
        model_->reload();
        return false;
    } else {
        applySearch(text);
        found = qMax(0, dqc_->queryCount());
    }
    count_ = found;
    dqc_->first();
    model_->reload();
    QApplication::restoreOverrideCursor();
    if (found == 0) {
        LabelMessage->setText(kNothing);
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

void TFormCorpSeek::Choose()
{
    dq::xbase::Dataset &t = *dqc_;
    if (!t.isOpen() || t.recNo() == 0 || t.eof() || t.isDeleted())
        return;
    FoundRecNo = t.recNo();
    FoundCode = t.field(QStringLiteral("DQM05"));
    FoundName = t.field(QStringLiteral("DQM01")).trimmed();
    FoundRep = t.field(QStringLiteral("DQC08")).trimmed();
    FoundContact = t.field(QStringLiteral("DQC18")).trimmed();
    FoundMobile = t.field(QStringLiteral("DQM12")).trimmed();
    FoundMobile2 = t.field(QStringLiteral("DQM13"));
    FoundEmail = t.field(QStringLiteral("DQM18"));
    const bool head = t.field(QStringLiteral("DQM39")) == QLatin1String("2");
    FoundZip = t.field(head ? QStringLiteral("DQM31") : QStringLiteral("DQM21"));
    FoundAddr1 = t.field(head ? QStringLiteral("DQM32") : QStringLiteral("DQM22")).trimmed();
    FoundAddr2 = t.field(head ? QStringLiteral("DQM33") : QStringLiteral("DQM23")).trimmed();
    FoundTel = t.field(head ? QStringLiteral("DQM34") : QStringLiteral("DQM27"));
    FoundFax = t.field(head ? QStringLiteral("DQM35") : QStringLiteral("DQM28"));
    accept();
}

void TFormCorpSeek::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && DBGrid->hasFocus()) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormCorpSeek::eventFilter(QObject *watched, QEvent *event)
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

void TFormCorpSeek::done(int result)
{
    if (dqc_->isOpen()) {
        CorpSeekLogic::Memory m;
        m.item = item();
        m.order = dqc_->order();
        m.text = xEditSeek->GetText();
        m.count = count_;
        m.recNo = dqc_->recNo();
        m.byName = CheckBoxSort->isChecked();
        m.chained = CheckBoxNext->isChecked();
        CorpSeekLogic::save(m);
        grid_->saveLayout();
        dqc_->close();
    }
    xWritePosition(this, QStringLiteral("CorpSeek"), y(), x());
    QDialog::done(result);
}
