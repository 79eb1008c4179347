/*
 * The dialog lists one customer's related persons in a grid and shows the current row in edit
 * boxes below it. The caption of GroupBoxRec tells the mode: while it is the view caption the
 * boxes follow the grid, otherwise they hold an entry that a row change must not overwrite. The
 * table opens at the first show and is narrowed to Owner, which therefore has to be set before.
 * showRow fills the boxes from the dataset; Save gathers them by column name for
 * RelatedPersons::write. filling_ is true while code rather than the user changes the boxes.
 */
#include "customers/siderecords/uDQRelMain.h"

#include "foundation/RowChange.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "EntryCommit.h"
#include "ViewEntryButtons.h"
#include "customers/persons/PriMainEntryAids.h"
#include "customers/siderecords/RelatedPersons.h"
#include "TxTable.h"
#include "uDQCalendar.h"
#include "uLibDQ.h"
#include "uZipSeek.h"
#include "xEdit.h"
#include "xModule.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

// The mode tests compare the caption of GroupBoxRec with these texts, so they refer to the strings
// of ViewEntryButtons instead of spelling them again; a second spelling could drift and the tests
// would fail.
const QString &kRelMainView = dq::ViewEntryButtons::kView;
const QString &kRelMainNew = dq::ViewEntryButtons::kNew;
const QString &kRelMainEdit = dq::ViewEntryButtons::kEdit;
// 15461355 is 0xEBEBEB: three equal bytes, so the grey is the same whichever end red is read from.
constexpr quint32 kRelMainViewGrey = 15461355;
constexpr quint32 kRelMainWhite = 0x00FFFFFF;
// The phones with an area code. The mobile number DQREL12 is not among them, as its caret is
// placed differently on entering.
const QStringList kPhones = {"DQREL27", "DQREL29", "DQREL34", "DQREL36"};

} // namespace

TFormDQRelMain::TFormDQRelMain(QWidget *parent)
    : QDialog(parent)
    , rel_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQRelMain");
    setWindowTitle(QStringLiteral(" 관계인 자료"));
    model_ = new dq::xbase::DatasetTableModel(rel_.get(), this);
    const char *const columns[][2] = {{"DQREL03", "고객성명"}, {"DQREL04", "고객정보"}, {"DQREL02", "구분일자"},
                                      {"DQREL05", "주민등록"}, {"DQREL06", "참고사항1"}, {"DQREL07", "참고사항2"},
                                      {"DQREL12", "휴대폰"},   {"DQREL24", "직장명"},   {"DQREL27", "직장전화"},
                                      {"DQREL32", "자택주소"}, {"DQREL34", "자택전화"}};
    for (const auto &c : columns)
        model_->addColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    DBGrid = new QTableView;
    DBGrid->setObjectName("DBGrid");
    DBGrid->setModel(model_);
    DBGrid->verticalHeader()->hide();
    grid_ = new dq::ListGrid(DBGrid, QStringLiteral("DQRelMain"), model_);

    GroupBoxRec = new QGroupBox(kRelMainView);
    GroupBoxRec->setObjectName("GroupBoxRec");
    auto *g = new QGridLayout(GroupBoxRec);
    g->setVerticalSpacing(2);
    auto *date = new QLabel(QStringLiteral("*구분일자  "));
    date->setObjectName("StaticTextDQREL02");
    auto *title = new QLabel(QStringLiteral("*직   책"));
    title->setObjectName("StaticTextDQREL26");
    // These two captions work as buttons. eventFilter knows them by the object names given above,
    // so renaming one silently takes away its click.
    for (QLabel *l : {date, title}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    int row = 0;
    // col counts pairs, not grid columns: pair 1 puts its caption in column 2 and its box in
    // column 3. A span of 3 from pair 0 covers columns 1 to 3, the full width of an address line.
    // The row moves on only where the caller adds ++row.
    auto pair = [&](QWidget *caption, TxEdit *e, int col = 0, int span = 1) {
        g->addWidget(caption, row, col * 2);
        g->addWidget(e, row, col * 2 + 1, 1, span);
    };
    auto label = [](const char *t) { return new QLabel(QString::fromUtf8(t)); };
    pair(date, addEdit("DQREL02", 10, QStringLiteral("9999.99.99")));
    pair(label("휴 대 폰"), addEdit("DQREL12", 14, QStringLiteral("###-##########")), 1), ++row;
    pair(label("고객성명"), addEdit("DQREL03", 22));
    pair(label("고객정보"), addEdit("DQREL04", 22), 1), ++row;
    pair(label("주민등록"), addEdit("DQREL05", 14, QStringLiteral("999999-9999999")));
    pair(label("참고사항1"), addEdit("DQREL06", 14), 1), ++row;
    pair(label("참고사항2"), addEdit("DQREL07", 14)), ++row;
    pair(label("직장주소"), addEdit("DQREL22", 40), 0, 3), ++row;
    pair(label(""), addEdit("DQREL23", 40), 0, 3), ++row;
    pair(label("직 장 명"), addEdit("DQREL24", 30));
    pair(label("부    서"), addEdit("DQREL25", 14), 1), ++row;
    pair(title, addEdit("DQREL26", 14));
    pair(label("직장전화"), addEdit("DQREL27", 14, QStringLiteral("####-#########")), 1), ++row;
    pair(label("직장전화2"), addEdit("DQREL29", 14, QStringLiteral("####-#########"))), ++row;
    pair(label("자택주소"), addEdit("DQREL32", 40), 0, 3), ++row;
    pair(label(""), addEdit("DQREL33", 40), 0, 3), ++row;
    pair(label("자택전화"), addEdit("DQREL34", 14, QStringLiteral("####-#########")));
    pair(label("자택전화2"), addEdit("DQREL36", 14, QStringLiteral("####-#########")), 1);

    StaticTextCount = new QLabel;
    StaticTextCount->setObjectName("StaticTextCount");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StaticTextCount);
    buttons->addStretch();
    // Receives the addresses of the six button pointers, which are null until then, so it has to
    // come before the connects below.
    entry_ = std::make_unique<dq::ViewEntryButtons>(
        this, GroupBoxRec, DBGrid, buttons, false,
        std::array{&BitBtnNew, &BitBtnRep, &BitBtnDel, &BitBtnSave, &BitBtnCancel, &BitBtnExit});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(GroupBoxRec);
    layout->addLayout(buttons);
    resize(760, 620);

    connect(BitBtnNew, &QPushButton::clicked, this, &TFormDQRelMain::newRow);
    connect(BitBtnRep, &QPushButton::clicked, this, &TFormDQRelMain::editRow);
    connect(BitBtnDel, &QPushButton::clicked, this, &TFormDQRelMain::deleteRow);
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &TFormDQRelMain::cancelEntry);
    // Leaves with Accepted, because done takes any other result during an entry as a cancel of the
    // entry and keeps the window open.
    connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::accept);
    // Row changes are ignored during an entry, where they would replace typed values, and during
    // showRow, which moves the grid's current index itself and would be called again.
    grid_->setSyncGuard([this] { return !filling_ && GroupBoxRec->title() == kRelMainView; });
    grid_->setDataset(rel_.get());
    connect(grid_, &dq::ListGrid::rowChanged, this, &TFormDQRelMain::showRow);

    // Entry aids.
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        const QString column = it.key();
        TxEdit *e = it.value();
        // Enter opens the matching aid: the calendar while the date is still the empty mask (four,
        // two and two blanks between the dots), the title list while the title is blank, and the
        // address search on a first address line whether or not it is filled.
        e->setOnKeyDown([this, column, e](int &k, Qt::KeyboardModifiers) {
            if ((k != Qt::Key_Return && k != Qt::Key_Enter) || GroupBoxRec->title() == kRelMainView)
                return;
            if (column == QLatin1String("DQREL02") && e->GetText() == QLatin1String("    .  .  "))
                pickDate();
            else if (column == QLatin1String("DQREL26") && xIsBlank(e->GetText()))
                pickTitle();
            else if (column == QLatin1String("DQREL22") || column == QLatin1String("DQREL32"))
                findAddress(column == QLatin1String("DQREL22"));
        });
        if (column == QLatin1String("DQREL12") || kPhones.contains(column)) {
            // The selection is set by a zero timer, after the current event is handled, so that
            // focus handling still to come cannot undo it. For the mobile number it starts at 2,
            // behind the "01" of a new row; for the other phones at 5, behind four places and the
            // dash, and only when an area code already stands there.
            connect(e, &TxEdit::entered, this, [this, column, e] {
                if (GroupBoxRec->title() == kRelMainView)
                    return;
                if (column == QLatin1String("DQREL12"))
                    QTimer::singleShot(0, e, [e] { e->setSelection(2, 12); });
                else if (!e->shownText().startsWith(QLatin1Char(' ')) && !e->shownText().isEmpty())
                    QTimer::singleShot(0, e, [e] { e->setSelection(5, 10); });
            });
            // Formats only what the user entered. In view mode, or while the boxes are being
            // filled, the number stays as stored.
            connect(e, &TxEdit::exited, this, [this, e] {
                if (!filling_ && GroupBoxRec->title() != kRelMainView)
                    e->SetText(xPhoneFormat(e->GetText()));
            });
        }
    }
}

// The boxes are child widgets, deleted by the base class after the members of this class are gone.
// A box losing focus at that point would call handlers that use those members, so the connections
// are cut first.
TFormDQRelMain::~TFormDQRelMain()
{
    for (TxEdit *e : std::as_const(order_))
        e->disconnect(this);
}

// Registers the box twice: edits_ finds it by column name, order_ walks the boxes in the order of
// creation. width counts only without a format, as the mask sets the length itself. The box has no
// parent until pair() puts it into the layout.
TxEdit *TFormDQRelMain::addEdit(const QString &column, int width, const QString &format)
{
    auto *e = new TxEdit;
    e->setObjectName(QStringLiteral("xEdit") + column);
    if (!format.isEmpty())
        e->SetTextFormat(format);
    else
        e->setMaxLength(width);
    edits_.insert(column, e);
    order_ << e;
    return e;
}

// A click on the date or title caption opens its picker only during an entry; returning true ends
// the event there. In view mode the click passes on unused.
bool TFormDQRelMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && GroupBoxRec->title() != kRelMainView) {
        if (watched->objectName() == QLatin1String("StaticTextDQREL02")) {
            pickDate();
            return true;
        }
        if (watched->objectName() == QLatin1String("StaticTextDQREL26")) {
            pickTitle();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDQRelMain::pickDate()
{
    QString date;
    if (xPickDate(date))
        edit("DQREL02")->SetText(date);
}

void TFormDQRelMain::pickTitle()
{
    TxTable pick;
    if (pick.Execute(QStringLiteral("DQM26"), this))
        edit("DQREL26")->SetText(pick.Value.left(10));
}

// work chooses the office lines DQREL22/23 with phones DQREL27/29, otherwise the home lines
// DQREL32/33 with DQREL34/36. Both phones are passed through withAreaCode with the area code
// found. If the search returns false, neither address nor phones are touched.
void TFormDQRelMain::findAddress(bool work)
{
    TxEdit *line1 = edit(work ? "DQREL22" : "DQREL32");
    TxEdit *line2 = edit(work ? "DQREL23" : "DQREL33");
    TxZipCode finder(this);
    if (!finder.SeekAddress(line1->GetText(), line2->GetText(), false))
        return;
    line1->SetText(finder.Address1);
    line2->SetText(finder.Address2);
    const std::array<const char *, 2> phones = work ? std::array<const char *, 2>{"DQREL27", "DQREL29"}
                                                    : std::array<const char *, 2>{"DQREL34", "DQREL36"};
    for (const char *p : phones)
        edit(p)->SetText(PriMainEntryAids::withAreaCode(finder.AreaCode, edit(p)->GetText()));
}

void TFormDQRelMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window; it must not open the table again or throw away an entry.
    if (event->spontaneous() || rel_->isOpen())
        return;
    xApplyFormColor(this);
    // The dataset's own error text stands in when the open itself gave no message, as when only
    // the selection by Owner failed. Closing the table then keeps New disabled in effect, since
    // newRow returns on a closed table.
    if (!OpenTableDQREL(xDataFolder(), *rel_, true, false) || !RelatedPersons::select(*rel_, Owner)) {
        xMessage(xOpenTableMessage(*rel_).isEmpty() ? rel_->errorText() : xOpenTableMessage(*rel_));
        rel_->close();
    }
    model_->reload();
    setViewMode();
    grid_->loadLayout();
    xReadPosition(this, QStringLiteral("RelMain"), 140, 130);
}

void TFormDQRelMain::done(int result)
{
    if (GroupBoxRec->title() != kRelMainView && result != QDialog::Accepted) {
        cancelEntry(); // Esc while entering cancels the entry
        return;
    }
    if (rel_->isOpen()) {
        grid_->saveLayout();
        rel_->close();
    }
    xWritePosition(this, QStringLiteral("RelMain"), y(), x());
    QDialog::done(result);
}

// Copies the dataset's current row into the boxes, or blanks them when there is none. Columns
// named by shownAsStored keep their blanks because the position of the text matters there; the
// others are trimmed. The grid is then moved to the same record, if the model has it.
void TFormDQRelMain::showRow()
{
    filling_ = true;
    dq::xbase::Dataset &t = *rel_;
    const bool row = dq::ViewEntryButtons::hasRow(t);
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        const QString v = row ? t.field(it.key()) : QString();
        it.value()->SetText(RelatedPersons::shownAsStored(it.key()) ? v : v.trimmed());
    }
    StaticTextCount->setText(QStringLiteral("%1 명").arg(t.isOpen() ? qMax(0, t.queryCount()) : 0));
    if (const int r = model_->rowOfRecNo(t.recNo()); r >= 0)
        DBGrid->setCurrentIndex(model_->index(r, 0));
    filling_ = false;
}

// Also refills the boxes from the table, which is what drops the typed values when an entry is
// cancelled.
void TFormDQRelMain::setViewMode()
{
    entry_->view(rel_->isOpen());
    for (TxEdit *e : std::as_const(order_))
        e->setColor(xWinColor(kRelMainViewGrey));
    showRow();
}

void TFormDQRelMain::setEntryMode(const QString &caption)
{
    entry_->enter(caption);
    for (TxEdit *e : std::as_const(order_))
        e->setColor(xWinColor(kRelMainWhite));
    edit("DQREL03")->setFocus();
}

// Nothing is added to the table here; the row comes into being in Save. The boxes are filled
// before the mode changes, with today's date and "01" as the start of the mobile number.
void TFormDQRelMain::newRow()
{
    if (!rel_->isOpen())
        return;
    filling_ = true;
    for (TxEdit *e : std::as_const(order_))
        e->SetText(QString());
    edit("DQREL02")->SetText(xDateToText(QDate::currentDate()));
    edit("DQREL12")->SetText(QStringLiteral("01"));
    filling_ = false;
    setEntryMode(kRelMainNew);
}

void TFormDQRelMain::editRow()
{
    if (!dq::ViewEntryButtons::hasRow(*rel_))
        return;
    // The edit starts from the row as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*rel_, QStringLiteral("DQREL01"), Owner, &text) != dq::RowState::Live) {
        xMessage(text);
        const uint32_t rec = rel_->recNo();
        model_->reload();
        rel_->go(rec);
        setViewMode();
        return;
    }
    // Kept for Save, where write compares it with the row then stored. It has to be read after the
    // reread above and before typing starts, and showRow brings the boxes to the same state.
    shown_.read(*rel_, RelatedPersons::columns());
    showRow();
    setEntryMode(kRelMainEdit);
}

void TFormDQRelMain::cancelEntry() { setViewMode(); }

bool TFormDQRelMain::Save()
{
    const QString mode = GroupBoxRec->title();
    if (mode == kRelMainView)
        return false;
    // Settles the box that still has the focus before the values are gathered, as it has not been
    // left yet.
    if (!commitFocusedEntry(this))
        return false;
    PersonFields values;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        values.insert(it.key(), it.value()->StoredText());
    QString error;
    if (!RelatedPersons::write(*rel_, Owner, values, mode == kRelMainNew, &error, &shown_)) {
        xMessage(error);
        // Only these two refusals give up the entry. After any other error the typed values stay
        // in the boxes and entry mode goes on, so the user can correct them and save again.
        if (error == dq::kRowGoneText || error == RelatedPersons::kChangedElsewhereText) {
            // Deleted or changed on another PC: nothing was written; the stored rows show.
            const uint32_t rec = rel_->recNo();
            model_->reload();
            rel_->go(rec);
            setViewMode();
        }
        return false;
    }
    // The record number is kept over the reload and the dataset put back on it, so the row just
    // saved is the one shown.
    const uint32_t rec = rel_->recNo();
    model_->reload();
    rel_->go(rec);
    setViewMode();
    return true;
}

void TFormDQRelMain::deleteRow()
{
    dq::xbase::Dataset &t = *rel_;
    if (!dq::ViewEntryButtons::hasRow(t)) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(t.field(QStringLiteral("DQREL03")) + QLatin1Char(' ') + t.field(QStringLiteral("DQREL04"))
                    + QStringLiteral("\r\r 확실히 삭제하겠습니까 ?")))
        return;
    dq::ViewEntryButtons::deleteRow(t);
    model_->reload();
    // The row that was current is gone, so the view moves to the last one; with no row left
    // showRow blanks the boxes.
    t.last();
    showRow();
}
