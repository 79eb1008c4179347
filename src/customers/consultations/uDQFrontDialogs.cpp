/*
 * Lets the user search, sort, filter, configure and bulk-delete the consultations through five
 * separate dialogs. The search opens a Dataset of its own and hands back just a record number,
 * while the sort and the range delete act directly on the Dataset passed to them. The
 * multi-selection and the settings keep their choices in the file named by
 * TFormDQFront::settingsPath(). Results stay in members (ChosenRecNo, Expr, Deleted) to be read
 * once the dialog has ended. Search, sort and multi-selection store their screen position however
 * they are closed; settings and range delete store it only when confirmed.
 */
#include "customers/consultations/uDQFrontDialogs.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "IniFile.h"
#include "customers/consultations/uDQFront.h"
#include "customers/prints/uDQPrt3L.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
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

// QDialog makes its push buttons auto-default, so Enter in an edit field could also press one of
// them. Turning that off leaves Enter to the handlers the dialogs connect themselves.
QPushButton *button(QWidget *parent, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- Quick search ----------------------------------------------------------------------------

TFormDQFrontSeek::TFormDQFrontSeek(QWidget *parent)
    : QDialog(parent), table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 빠른검색"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
    auto *gl = new QHBoxLayout(group);
    const char *const captions[] = {"1. 고객정보+전화번호+상담제목", "2. 상담일자", "3. 상 담 자", "4. 상담내용"};
    for (int i = 0; i < 4; ++i) {
        Items[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        gl->addWidget(Items[i]);
        // Connected to clicked, not toggled: setChecked() in showEvent restores the saved item
        // without running this, while click() from the Alt keys does run it.
        connect(Items[i], &QRadioButton::clicked, this, [this] {
            LabelRet->clear();
            xEditData->setFocus();
            xEditData->selectAll();
        });
    }
    layout->addWidget(group);
    auto *row = new QHBoxLayout;
    xEditData = new QLineEdit(this);
    auto *go = button(this, QStringLiteral("▷"));
    row->addWidget(xEditData, 1);
    row->addWidget(go);
    layout->addLayout(row);
    LabelRet = new QLabel(this);
    layout->addWidget(LabelRet);
    model_ = new DatasetTableModel(table_.get(), this);
    Grid = new QTableView(this);
    Grid->setModel(model_);
    Grid->verticalHeader()->hide();
    // The grid shows the search's rows; the choice is read from the grid's row.
    grid_ = new dq::ListGrid(Grid, QStringLiteral("DQFrontSeek"), model_);
    // The list shows the first eight exchange columns, so exchangeColumns() must keep at least
    // eight entries and their order decides what is seen here. A missing title becomes an empty
    // header, since value() tolerates an index past the end.
    std::vector<dq::ListColumn> columns;
    for (int i = 0; i < 8; ++i)
        columns.push_back({dqfront::exchangeColumns()[i], dqfront::exchangeTitles().value(i)});
    grid_->setColumns(columns);
    layout->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    BtnSelect = button(this, QStringLiteral("자료선택[F12]"));
    BtnCancel = button(this, QStringLiteral("작업취소[Esc]"));
    buttons->addStretch(1);
    buttons->addWidget(BtnSelect);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(go, &QPushButton::clicked, this, &TFormDQFrontSeek::Search);
    connect(xEditData, &QLineEdit::returnPressed, this, &TFormDQFrontSeek::Search);
    connect(BtnSelect, &QPushButton::clicked, this, &TFormDQFrontSeek::Choose);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, &TFormDQFrontSeek::Choose);
    resize(760, 420);
}

// The model is a child of the dialog and is deleted by the base class destructor, after the member
// table_ is already gone. Detaching it first keeps it from holding a dangling Dataset pointer.
TFormDQFrontSeek::~TFormDQFrontSeek() { model_->setDataset(nullptr); }

// Gives the 0-based search item that quickSearch() expects and that done() stores. With no button
// checked it falls back to 0, the first item.
int TFormDQFrontSeek::item() const
{
    for (int i = 0; i < 4; ++i)
        if (Items[i]->isChecked())
            return i;
    return 0;
}

// Opens the table on the first show, not in the constructor, so QueryCount and Within must be set
// before the dialog is shown. opened_ stays set after done() has closed the table, so use a new
// dialog for each search.
void TFormDQFrontSeek::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (opened_)
        return;
    opened_ = true;
    xApplyFormColor(this);
    if (!OpenTableDQFRONT(xDataFolder(), *table_, false, false)) {
        xMessage(table_->errorText());
    } else {
        // Order and condition come before first(), so that the cursor lands on the first row of
        // the selection in that order. Within counts only while QueryCount is above 0; otherwise
        // the whole table is listed.
        table_->setOrder(dqfront::OrderDate);
        if (QueryCount > 0 && Within)
            table_->setCondition(*Within);
        table_->first();
    }
    model_->reload();
    // The stored index is clamped because it is used as an array subscript: a saved 7 would select
    // item 3.
    Items[std::clamp(xReadFound(QStringLiteral("DQFrontSeek")), 0, 3)]->setChecked(true);
    xSetStartBlanks(xEditData);
    xEditData->setFocus();
    xEditData->selectAll();
    grid_->loadLayout();
    xReadPosition(this, QStringLiteral("DQFrontSeek"), 230, 40);
}

// Builds the condition anew from the text and the caller's Within, so a second search is not
// narrowed by the first. One hit is chosen at once and closes the dialog, several move the focus
// to the grid, and none puts it back in the input with the text selected for retyping.
void TFormDQFrontSeek::Search()
{
    LabelRet->clear();
    const auto c = dqfront::quickSearch(item(), xEditData->text(), QueryCount > 0 ? Within : std::nullopt);
    if (!c) {
        LabelRet->setText(QStringLiteral("찾을 자료가 공백입니다. 다시 입력하세요"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    table_->setCondition(*c);
    table_->first();
    const int count = table_->queryCount();
    // The model must take over the new rows before index(0, 0) is asked for below, or the current
    // index would be set against the previous list.
    model_->refresh();
    QApplication::restoreOverrideCursor();
    if (count <= 0) {
        xEditData->setFocus();
        xEditData->selectAll();
        LabelRet->setText(QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요."));
    } else if (count == 1) {
        Grid->setCurrentIndex(model_->index(0, 0));
        Choose();
    } else {
        LabelRet->setText(QStringLiteral("해당자료가 %1개 존재합니다.").arg(count));
        Grid->setFocus();
        Grid->setCurrentIndex(model_->index(0, 0));
    }
}

// Turns the grid's current row into a record number, which stays meaningful in another Dataset on
// the same table where a row number would not. Zero stands for no record and leaves the dialog
// open.
void TFormDQFrontSeek::Choose()
{
    const QModelIndex index = Grid->currentIndex();
    const uint32_t recno = index.isValid() ? model_->recNoAt(index.row()) : 0;
    if (!recno)
        return;
    ChosenRecNo = recno;
    accept();
}

// Runs for accept and reject alike. The layout is saved while the table is still open, then the
// model is reloaded after the close so that it shows no rows of a closed table. If the table never
// opened, the stored layout and search item stay untouched.
void TFormDQFrontSeek::done(int result)
{
    if (table_->isOpen()) {
        grid_->saveLayout();
        table_->close();
        model_->reload();
        xWriteFound(QStringLiteral("DQFrontSeek"), item());
    }
    xWritePosition(this, QStringLiteral("DQFrontSeek"), y(), x());
    QDialog::done(result);
}

void TFormDQFrontSeek::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((event->modifiers() & Qt::AltModifier) && key >= Qt::Key_1 && key <= Qt::Key_4) {
        // The key codes of the digits are consecutive, so Alt+3 gives index 2, the third button.
        Items[key - Qt::Key_1]->click();
        return;
    }
    if (key == Qt::Key_F12) {
        BtnSelect->click();
        return;
    }
    if (key == Qt::Key_F8) {
        xEditData->setFocus();
        xEditData->selectAll();
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !Grid->hasFocus() && model_->rowCount() > 0) {
        // Without a current row, row() is -1: Down then gives 0, and Up gives -2, which is clamped
        // to 0. At either end of the list the selection stays where it is.
        const int row = std::clamp(Grid->currentIndex().row() + (key == Qt::Key_Up ? -1 : 1), 0, model_->rowCount() - 1);
        Grid->setCurrentIndex(model_->index(row, 0));
        Grid->setFocus();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Grid->hasFocus()) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Sort ------------------------------------------------------------------------------------

TFormDQFrontSort::TFormDQFrontSort(Dataset *table, QWidget *parent)
    : QDialog(parent), table_(table)
{
    setWindowTitle(QStringLiteral(" 정렬순서"));
    xApplyFormColor(this);
    auto *layout = new QVBoxLayout(this);
    const char *const captions[] = {"1. 상담일자+시간순", "2. 상담자+상담일자순", "3. 고객번호순", "4. 고객정보순", "5. 처리자+처리일자순"};
    for (int i = 0; i < 5; ++i) {
        Items[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        layout->addWidget(Items[i]);
        // Table orders count from 1 and the buttons from 0, hence i + 1; the third button sets
        // order 3.
        connect(Items[i], &QRadioButton::clicked, this, [this, i] { table_->setOrder(i + 1); });
    }
    // An order outside 1 to 5 matches no caption, so all buttons stay unchecked.
    if (table_ && table_->order() >= 1 && table_->order() <= 5)
        Items[table_->order() - 1]->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("확인[Esc]"), this);
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    xReadPosition(this, QStringLiteral("DQFrontSort"), 320, 370);
}

// setChecked() emits no clicked signal, so the order has to be set here as well before the dialog
// closes.
void TFormDQFrontSort::choose(int item)
{
    Items[item]->setChecked(true);
    if (table_)
        table_->setOrder(item + 1);
    accept();
}

void TFormDQFrontSort::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text().toUpper();
    if (t.size() == 1) {
        const int pos = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").indexOf(t);
        if (pos >= 0) {
            // Letters and high digits are accepted too but end at the last item: "2" is position 1
            // and sets order 2, while "7" is position 6, is cut to 4 and sets order 5.
            choose(std::min(pos, 4));
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Reports Accepted whatever the result was, Esc and the title bar's close button included, because
// a clicked order has already been applied to the table.
void TFormDQFrontSort::done(int result)
{
    xWritePosition(this, QStringLiteral("DQFrontSort"), y(), x());
    QDialog::done(QDialog::Accepted + 0 * result);
}

// ---- Multi-selection -------------------------------------------------------------------------

TFormDQFrontScope::TFormDQFrontScope(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
    xApplyFormColor(this);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Captions and widths are indexed by the box numbers of dqfront::Scope. Both arrays need an
    // entry for each box below BoxCount, in the same order.
    const char *const captions[] = {"상담일자", "상 담 자%", "고객정보%", "전화번호%", "상담제목%", "기타사항%", "상담내용%", "처리일자", "처 리 자%"};
    const int widths[] = {10, 10, 30, 30, 30, 30, 22, 10, 10};
    const dqfront::Scope s = dqfront::Scope::load(TFormDQFront::settingsPath());
    for (int b = 0; b < dqfront::Scope::BoxCount; ++b) {
        Boxes[b] = new QCheckBox(QString::fromUtf8(captions[b]), this);
        Boxes[b]->setChecked(s.on[b]);
        From[b] = new TxEdit(this);
        const bool date = b == dqfront::Scope::F01 || b == dqfront::Scope::F07;
        // Dates get a fixed mask, the other fields a limit that counts characters, not bytes.
        if (date)
            From[b]->SetTextFormat(QStringLiteral("####.##.##"));
        else
            From[b]->setMaxLength(widths[b]);
        From[b]->SetText(s.from[b]);
        grid->addWidget(Boxes[b], b, 0);
        grid->addWidget(From[b], b, 1);
        // Only the two date boxes have an upper end. done() reads To01 and To07 without a check,
        // so both must be created in this loop.
        if (date) {
            TxEdit *to = new TxEdit(this);
            to->SetTextFormat(QStringLiteral("####.##.##"));
            to->SetText(b == dqfront::Scope::F01 ? s.to01 : s.to07);
            (b == dqfront::Scope::F01 ? To01 : To07) = to;
            grid->addWidget(to, b, 2);
        }
    }
    layout->addLayout(grid);
    for (const char *line : {"검색항목에 별(*)표가 있는것은 공백상태에서", "엔터(Enter)를 치면 테이블이 나타납니다.",
                             "검색항목에 퍼센트(%)표시가 있는것은 문자열", "의 일부분만 입력하여도 검색이 가능합니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    auto *buttons = new QHBoxLayout;
    BtnOK = button(this, QStringLiteral("확인[F12]"));
    BtnCancel = button(this, QStringLiteral("취소[Esc]"));
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    xReadPosition(this, QStringLiteral("DQFrontScope"), 250, 370);
}

// Saves the boxes and builds Expr on cancel as well as on OK, so the entries come back next time
// either way. The caller has to look at the dialog's result before applying Expr.
void TFormDQFrontScope::done(int result)
{
    dqfront::Scope s;
    for (int b = 0; b < dqfront::Scope::BoxCount; ++b) {
        s.on[b] = Boxes[b]->isChecked();
        const bool date = b == dqfront::Scope::F01 || b == dqfront::Scope::F07;
        // Dates keep their blanks because trimming a partly filled mask would shift its digits: "
        // .05.12" would become ".05.12".
        s.from[b] = date ? From[b]->GetText() : From[b]->GetText().trimmed();
    }
    s.to01 = To01->GetText();
    s.to07 = To07->GetText();
    s.save(TFormDQFront::settingsPath());
    Expr = s.condition();
    xWritePosition(this, QStringLiteral("DQFrontScope"), y(), x());
    QDialog::done(result);
}

void TFormDQFrontScope::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        BtnOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Settings --------------------------------------------------------------------------------

TFormDQFrontSet::TFormDQFrontSet(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto *layout = new QVBoxLayout(this);
    auto *tab = new QGroupBox(QStringLiteral(" 보 고 서 "), this);
    auto *tl = new QVBoxLayout(tab);
    tl->addWidget(new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요"), tab));
    Form1 = new QRadioButton(QStringLiteral("상담일자,고객정보,전화번호,상담제목,처리일자,상담자, 처리자,메모장 6줄 "), tab);
    Form2 = new QRadioButton(QStringLiteral("고객명,고객주소,기타사항1,기타사항2,상담제목,접수일,처리일,휴대폰,전화번호 2줄"), tab);
    tl->addWidget(Form1);
    tl->addWidget(Form2);
    layout->addWidget(tab);
    // A missing setting selects form 1. Any stored value other than "1" or "2" leaves both buttons
    // unchecked.
    const QString form = dq::IniFile(TFormDQFront::settingsPath()).readString("DQFRONT", "RFORM", "1").trimmed();
    Form1->setChecked(form == QLatin1String("1"));
    Form2->setChecked(form == QLatin1String("2"));
    // Where the consultation ticket goes raw: a port or a print queue's name.
    auto *ticket = new QGroupBox(QStringLiteral(" 접 수 증 "), this);
    auto *kl = new QHBoxLayout(ticket);
    kl->addWidget(new QLabel(QStringLiteral("2. 접수증 프린터 ( LPT1, COM1 또는 프린터 이름 )"), ticket));
    xEditRawPort = new QLineEdit(TDQPrt3L::portSetting(), ticket);
    xEditRawPort->setObjectName("xEditRawPort");
    kl->addWidget(xEditRawPort);
    layout->addWidget(ticket);
    auto *buttons = new QHBoxLayout;
    auto *save = button(this, QStringLiteral("저장[F12]"));
    auto *cancel = button(this, QStringLiteral("취소[Esc]"));
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] {
        Save();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    xReadPosition(this, QStringLiteral("DQFrontSet"), 120, 20);
}

// Writes the form and the printer port but does not close the dialog; both callers follow it with
// accept(). With neither form checked an empty RFORM is written, and a blank port is stored as
// LPT1.
void TFormDQFrontSet::Save()
{
    const QString form = Form1->isChecked() ? QStringLiteral("1") : Form2->isChecked() ? QStringLiteral("2") : QString();
    dq::IniFile settings(TFormDQFront::settingsPath());
    settings.writeString("DQFRONT", "RFORM", form);
    const QString port = xEditRawPort->text().trimmed();
    settings.writeString("DQFRONT", "RAWPORT", port.isEmpty() ? QStringLiteral("LPT1") : port);
    xWritePosition(this, QStringLiteral("DQFrontSet"), y(), x());
}

void TFormDQFrontSet::keyPressEvent(QKeyEvent *event)
{
    // Repeats the two steps of the save button's handler, so a change to one belongs in the other
    // too.
    if (event->key() == Qt::Key_F12) {
        Save();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Range delete ----------------------------------------------------------------------------

TFormDQFrontComp::TFormDQFrontComp(Dataset *table, QWidget *parent)
    : QDialog(parent), table_(table)
{
    setWindowTitle(QStringLiteral(" 일괄삭제"));
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral(" 상담일자 범위지정 "), this);
    auto *grid = new QGridLayout(frame);
    xEditFrom = new TxEdit(frame);
    xEditTo = new TxEdit(frame);
    xEditFrom->SetTextFormat(QStringLiteral("9999.99.99"));
    xEditTo->SetTextFormat(QStringLiteral("9999.99.99"));
    grid->addWidget(new QLabel(QStringLiteral("시작일자"), frame), 0, 0);
    grid->addWidget(xEditFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("종료일자"), frame), 1, 0);
    grid->addWidget(xEditTo, 1, 1);
    layout->addWidget(frame);
    for (const char *line : {"상담일자 범위를 YYYY.MM.DD 형식으로", "입력하면 해당범위내의 상담자료를 ", "삭제", "합니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    auto *buttons = new QHBoxLayout;
    BtnOK = button(this, QStringLiteral("확인[F12]"));
    auto *cancel = button(this, QStringLiteral("취소[Esc]"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFormDQFrontComp::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // One date alone deletes one day.
    connect(xEditFrom, &QLineEdit::editingFinished, this, [this] {
        // Plain text comparison works as the test for a blank date: a space and a dot both sort
        // below "0", so an empty mask is less than "0000.00.00" and any date starting with a digit
        // is not. An end date already typed is kept.
        if (xEditTo->GetText() < QLatin1String("0000.00.00"))
            xEditTo->SetText(xEditFrom->GetText());
    });
    xReadPosition(this, QStringLiteral("DQFrontComp"), 270, 310);
}

// Counts the rows first, asks with that number, and deletes only after a yes. An empty range or a
// no leaves the dialog open for other dates.
void TFormDQFrontComp::Confirm()
{
    const QString from = xEditFrom->GetText().trimmed();
    QString to = xEditTo->GetText().trimmed();
    // The end date is filled in again here because F12 clicks OK without moving the focus, so the
    // start field may not have sent editingFinished yet. With from "2024.03.05" and a blank end,
    // whose trimmed mask starts with a dot, to becomes "2024.03.05" and one day is deleted.
    if (to < QLatin1String("0000.00.00"))
        to = from;
    if (!table_ || from < QLatin1String("0000.00.00"))
        return;
    const int count = int(dqfront::rowsInRange(*table_, from, to).size());
    if (count == 0) {
        xMessage(QStringLiteral("%1 ~ %2 범위에 삭제할 상담자료가 없습니다.").arg(from, to));
        return;
    }
    if (!xMessageYN(QStringLiteral("상담일자 %1 ~ %2 범위의\r상담자료 %3건을 삭제합니다.\r\r확실히 삭제하겠습니까 ?").arg(from, to).arg(count)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // A negative Deleted means failure, with the reason in error. The dialog is accepted in that
    // case too, so the caller must check Deleted and not the result alone.
    Deleted = dqfront::deleteRange(*table_, from, to, &error);
    QApplication::restoreOverrideCursor();
    if (Deleted < 0)
        xMessage(error);
    xWritePosition(this, QStringLiteral("DQFrontComp"), y(), x());
    accept();
}

void TFormDQFrontComp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        BtnOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
