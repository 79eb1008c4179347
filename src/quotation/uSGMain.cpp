/*
 * Runs the company list window. One data set, table_, feeds both the grid and the edit panel, and
 * mode_ decides which of the two the user works in. In View the boxes follow the grid's current
 * row; New and Edit turn off the grid's navigator and the tool buttons until a save or a cancel
 * leads back to View. The table is opened when the window is shown and closed when it closes, so
 * each later show reads it afresh. SGCompanyStore loads, checks and writes the companies; after a
 * child window or a write, the handlers bring the grid back in step with the table.
 */
#include "uSGMain.h"

#include "BookGrid.h"
#include "uDQGJFound.h"
#include "uSGItem.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "EntryCommit.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using dq::xbase::Dataset;

namespace dq::quotation {

namespace {

const QString kSGMainWindowKey = QStringLiteral("SGMain");

} // namespace

// Builds the widgets and their connections only. The table stays closed until showEvent calls
// FormShow, so nothing here may read a row.
TFormSGMain::TFormSGMain(QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Window)), table_(std::make_unique<Dataset>())
{
    setObjectName(QStringLiteral("FormSGMain"));
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 (업체정보)"));
    SpeedButtonAdd = bookButton("SpeedButtonAdd", QStringLiteral("신규업체[F2]"), QStringLiteral("새로운 업체정보를 등록합니다."));
    SpeedButtonRep = bookButton("SpeedButtonRep", QStringLiteral("업체수정[F3]"), QStringLiteral("현재 위치의 업체정보를 변경합니다."));
    SpeedButtonDel = bookButton("SpeedButtonDel", QStringLiteral("업체삭제[F4]"), QStringLiteral("현재 위치의 업체정보를 삭제합니다."));
    SpeedButtonLimit = bookButton("SpeedButtonLimit", QStringLiteral("업체찾기[F5]"), QStringLiteral("원하는 자료를 찾습니다."));
    SpeedButtonSort = bookButton("SpeedButtonSort", QStringLiteral("정렬순서[F6]"),
                                 QStringLiteral("화면에 보이는 자료의 정렬순서를 변경합니다."));
    SpeedButtonList = bookButton("SpeedButtonList", QStringLiteral("전체발행내역[F7]"),
                                 QStringLiteral("과거부터 현재까지의 모든 내역을 보여줍니다."));
    SpeedButtonPrt = bookButton("SpeedButtonPrt", QStringLiteral("세금계산서/거래명세서 발행[F8]"),
                                QStringLiteral("현재 위치의 업체에 관한 거래내역을 보여줍니다."));
    SpeedButtonCorp = bookButton("SpeedButtonCorp", QStringLiteral("업체관리에서 업체자료 가져오기[F9]"));
    BitBtnSaveOk = bookButton("BitBtnSaveOk", QStringLiteral("자료저장[F12]"));
    BitBtnSaveCancel = bookButton("BitBtnSaveCancel", QStringLiteral("저장취소[Esc]"));
    BitBtnExit = bookButton("BitBtnExit", QStringLiteral("작업완료[Esc]"));
    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonLimit, SpeedButtonSort,
                           SpeedButtonList, SpeedButtonPrt, SpeedButtonCorp})
        tools->addWidget(b);
    tools->addStretch();
    connect(SpeedButtonAdd, &QPushButton::clicked, this, &TFormSGMain::SpeedButtonAddClick);
    connect(SpeedButtonRep, &QPushButton::clicked, this, &TFormSGMain::SpeedButtonRepClick);
    connect(SpeedButtonDel, &QPushButton::clicked, this, &TFormSGMain::SpeedButtonDelClick);
    connect(SpeedButtonLimit, &QPushButton::clicked, this, &TFormSGMain::SpeedButtonLimitClick);
    connect(SpeedButtonSort, &QPushButton::clicked, this, &TFormSGMain::SpeedButtonSortClick);
    connect(SpeedButtonList, &QPushButton::clicked, this, &TFormSGMain::SpeedButtonListClick);
    connect(SpeedButtonPrt, &QPushButton::clicked, this, &TFormSGMain::SpeedButtonPrtClick);
    connect(SpeedButtonCorp, &QPushButton::clicked, this, &TFormSGMain::SpeedButtonCorpClick);
    connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { BitBtnSaveOkClick(); });
    connect(BitBtnSaveCancel, &QPushButton::clicked, this, &TFormSGMain::BitBtnSaveCancelClick);
    connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);

    Grid = new BookGrid(kSGMainWindowKey);
    // Only View lets a row change fill the boxes. In New or Edit the boxes hold typed values that
    // are not stored yet, and a reload would overwrite them.
    Grid->onRowChanged = [this] {
        if (mode_ == Mode::View)
            loadBoxes();
    };
    // A double click does not pass through the button, so the isEnabled() check inside
    // SpeedButtonListClick is what stops it while a company is being edited.
    Grid->onDoubleClick = [this] { SpeedButtonListClick(); };

    GroupBoxItem = new QGroupBox(QStringLiteral("자료조회"));
    GroupBoxItem->setObjectName(QStringLiteral("GroupBoxItem"));
    xEditYQDOC01 = bookEdit("xEditYQDOC01", {}, 10);
    xEditYQDOC01->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhPreferUppercase);
    xEditYQDOC03 = bookEdit("xEditYQDOC03", {}, 32);
    xEditYQDOC04 = bookEdit("xEditYQDOC04", {}, 16);
    xEditYQDOC05 = bookEdit("xEditYQDOC05", {}, 50);
    xEditYQDOC06 = bookEdit("xEditYQDOC06", {}, 50);
    xEditYQDOC07 = bookEdit("xEditYQDOC07", {}, 32);
    xEditYQDOC09 = bookEdit("xEditYQDOC09", {}, 32);
    xEditYQDOC12 = bookEdit("xEditYQDOC12", {}, 12);
    StaticTextYQDOC12 = new QLabel(QStringLiteral("등록번호"));
    StaticTextYQDOC12->setObjectName(QStringLiteral("StaticTextYQDOC12"));
    connect(xEditYQDOC01, &TxEdit::exited, this, &TFormSGMain::numberExit);
    connect(xEditYQDOC12, &TxEdit::exited, this, &TFormSGMain::bizNoExit);
    auto *g = new QGridLayout(GroupBoxItem);
    const QList<QPair<QString, QWidget *>> rows = {
        {QStringLiteral("관리번호"), xEditYQDOC01}, {QStringLiteral("업 체 명"), xEditYQDOC03},
        {QStringLiteral("대표자명"), xEditYQDOC04}, {QStringLiteral("사 업 장 주    소"), xEditYQDOC05},
        {QString(), xEditYQDOC06},                 {QStringLiteral("업    태"), xEditYQDOC07},
        {QStringLiteral("종    목"), xEditYQDOC09}};
    // r is the next free grid row: the seven pairs take rows 0 to 6, the registration number row
    // 7, and the save buttons row 8 across both columns.
    int r = 0;
    for (const auto &row : rows) {
        g->addWidget(new QLabel(row.first), r, 0);
        g->addWidget(row.second, r++, 1);
    }
    g->addWidget(StaticTextYQDOC12, r, 0);
    g->addWidget(xEditYQDOC12, r++, 1);
    auto *save = new QHBoxLayout;
    save->addWidget(BitBtnSaveOk);
    save->addWidget(BitBtnSaveCancel);
    g->addLayout(save, r, 0, 1, 2);
    Memo88 = new QPlainTextEdit;
    Memo88->setObjectName(QStringLiteral("Memo88"));
    // ClickFocus keeps the memo out of the Tab order; it is entered with the mouse.
    Memo88->setFocusPolicy(Qt::ClickFocus);
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));

    auto *side = new QVBoxLayout;
    side->addWidget(GroupBoxItem);
    side->addWidget(Memo88, 1);
    side->addWidget(StaticTextRec);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtnExit);
    side->addLayout(bottom);
    auto *middle = new QHBoxLayout;
    middle->addWidget(Grid, 3);
    middle->addLayout(side, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(middle, 1);
    resize(1010, 600);
    // The key is looked up at the moment it is pressed, because the button for Esc depends on
    // mode_.
    routeKeyButtons(this, [this](int key) { return keyButton(key); });
}

// The grid is a child widget and is destroyed by the QWidget base, after the member table_ is
// already gone. Detaching it first keeps it from holding a dead data set.
TFormSGMain::~TFormSGMain() { Grid->attach(nullptr, {}, {}); }

// An open table means the window was set up before and only the buttons need another look. After a
// failed open the table is still closed, so the next show tries again.
void TFormSGMain::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!table_->isOpen())
        FormShow();
    else
        setMode(mode_); // FromMenu may have changed
}

void TFormSGMain::FormShow()
{
    xApplyFormColor(this);
    if (!OpenTableYQDOC(xDataFolder(), *table_, true, false)) {
        xMessage(xOpenTableMessage(*table_));
        // With the table closed, setMode disables every tool button and leaves BitBtnExit as the
        // one enabled button.
        setMode(Mode::View);
        return;
    }
    Grid->startAtLast(*table_);
    Grid->attach(table_.get(),
                 {"YQDOC01", "YQDOC12", "YQDOC04", "YQDOC03", "YQDOC05", "YQDOC06", "YQDOC07", "YQDOC09", "YQDOC35"},
                 {QStringLiteral("관리번호"), QStringLiteral("등록번호"), QStringLiteral("대표자명"), QStringLiteral("업 체 명"),
                  QStringLiteral("사업장(행정주소)"), QStringLiteral("사업장(상세주소)"), QStringLiteral("업태"),
                  QStringLiteral("종목"), QStringLiteral("구분")});
    loadBoxes();
    setMode(Mode::View);
    Grid->loadLayout();
    paintColumns();
    xReadPosition(this, kSGMainWindowKey, 130, 12);
}

void TFormSGMain::closeEvent(QCloseEvent *e)
{
    if (mode_ != Mode::View) {
        // Closed from outside (the program ends) while a company is edited.
        if (!xMessageYN(QStringLiteral("입력중인 업체정보가 저장되지 않았습니다.\r\r저장하지 않고 닫겠습니까 ?"))) {
            // Ignoring the event keeps the window open, with the mode and the typed values as they
            // were.
            e->ignore();
            return;
        }
        // This has to come before the table is closed, because the cancel reloads the boxes from
        // the current row.
        BitBtnSaveCancelClick();
    }
    // closeBook is handed the table while it is still open. Closing the table afterwards is also
    // what makes the next showEvent run FormShow again.
    if (table_->isOpen()) {
        Grid->closeBook(*table_);
        table_->close();
    }
    xWritePosition(this, kSGMainWindowKey, y(), x());
    // The flag holds for one showing only. Whoever wants the import button has to set it again
    // before the next show.
    FromMenu = false;
    QWidget::closeEvent(e);
}

void TFormSGMain::showCounter()
{
    if (!table_->isOpen())
        return;
    StaticTextRec->setText(Grid->positionText());
}

void TFormSGMain::paintColumns()
{
    Grid->paintColumns(2);
    showCounter();
}

// Copies the table's current row into the eight boxes and the memo. All nine are set each time, so
// nothing of the row shown before remains.
void TFormSGMain::loadBoxes()
{
    showCounter();
    const SGCompany c = SGCompanyStore::load(*table_);
    xEditYQDOC01->SetText(c.number);
    xEditYQDOC03->SetText(c.name);
    xEditYQDOC04->SetText(c.representative);
    xEditYQDOC05->SetText(c.address1);
    xEditYQDOC06->SetText(c.address2);
    xEditYQDOC07->SetText(c.type);
    xEditYQDOC09->SetText(c.item);
    xEditYQDOC12->SetText(c.bizNo);
    Memo88->setPlainText(c.memo);
}

// The one place where mode_ changes and the widgets are matched to it. The result also depends on
// whether the table is open, on the user's rights and on FromMenu, so it has to be called again
// when one of these changes. It does not touch the box contents; callers fill the boxes
// themselves.
void TFormSGMain::setMode(Mode mode)
{
    mode_ = mode;
    const bool view = mode == Mode::View;
    const bool open = table_->isOpen();
    GroupBoxItem->setTitle(view ? QStringLiteral("자료조회") : mode == Mode::New ? QStringLiteral("신규입력")
                                                                               : QStringLiteral("자료수정"));
    Memo88->setReadOnly(view);
    Memo88->setStyleSheet(view ? QStringLiteral("QPlainTextEdit { color: blue; }")
                               : QStringLiteral("QPlainTextEdit { background: blue; color: white; }"));
    // The row must stay put during an edit, since BitBtnSaveOkClick passes the table's current
    // record number to the save.
    Grid->setNavigatorEnabled(view);
    SpeedButtonAdd->setEnabled(view && open && xRightAdd());
    SpeedButtonRep->setEnabled(view && open && xRightEdit());
    SpeedButtonDel->setEnabled(view && open && xRightDelete());
    SpeedButtonLimit->setEnabled(view && open);
    SpeedButtonSort->setEnabled(view && open);
    SpeedButtonList->setEnabled(view && open);
    SpeedButtonPrt->setEnabled(view && open);
    // The import creates a company, so it needs the right to add, besides the show from the main
    // menu and an installed picker.
    SpeedButtonCorp->setEnabled(view && open && xRightAdd() && FromMenu && bool(picker_));
    BitBtnExit->setEnabled(view);
    GroupBoxItem->setEnabled(!view);
    BitBtnSaveOk->setEnabled(!view);
    BitBtnSaveCancel->setEnabled(!view);
    for (TxEdit *e : {xEditYQDOC01, xEditYQDOC03, xEditYQDOC04, xEditYQDOC05, xEditYQDOC06, xEditYQDOC07, xEditYQDOC09,
                      xEditYQDOC12})
        e->setColor(view ? kViewFieldColor : QColor(Qt::white));
    // The focus is set last because a disabled widget cannot take it: GroupBoxItem has to be
    // enabled before its first box is focused.
    if (view) {
        Grid->DBGrid1->setFocus();
    } else {
        Grid->refresh();
        xEditYQDOC01->setFocus();
        xEditYQDOC01->selectAll();
        // Takes back a red label that bizNoExit may have left from an earlier entry.
        StaticTextYQDOC12->setText(QStringLiteral("사업번호"));
        StaticTextYQDOC12->setStyleSheet(QStringLiteral("color: black;"));
    }
}

void TFormSGMain::numberExit() { xEditYQDOC01->SetText(SGCompanyStore::padNumber(xEditYQDOC01->GetText())); }

// Shows the result of the check in the label's text and colour only; it does not keep the user in
// the box.
void TFormSGMain::bizNoExit()
{
    const bool ok = SGCompanyStore::bizNoValid(xEditYQDOC12->GetText());
    StaticTextYQDOC12->setText(SGCompanyStore::bizNoLabel(xEditYQDOC12->GetText()));
    StaticTextYQDOC12->setStyleSheet(ok ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
}

void TFormSGMain::SpeedButtonAddClick()
{
    if (!SpeedButtonAdd->isEnabled())
        return;
    // The boxes are emptied but no row is appended. The table is first touched by the save, so a
    // cancelled entry leaves nothing to remove.
    for (TxEdit *e : {xEditYQDOC01, xEditYQDOC03, xEditYQDOC04, xEditYQDOC05, xEditYQDOC06, xEditYQDOC07, xEditYQDOC09,
                      xEditYQDOC12})
        e->SetText(QString());
    Memo88->clear();
    setMode(Mode::New);
}

void TFormSGMain::SpeedButtonRepClick()
{
    // Record number 0 or end of file means there is no current company to edit.
    if (!SpeedButtonRep->isEnabled() || table_->recNo() == 0 || table_->eof())
        return;
    // The edit starts from the company as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*table_, {}, {}, &text, &asRead_) != dq::RowState::Live) {
        xMessage(text);
        Grid->refresh();
        loadBoxes();
        return;
    }
    // Loads the boxes again after the reread, so the edit starts from the same state of the row
    // that asRead_ records. The save gets asRead_ back to tell whether the row has changed since.
    loadBoxes();
    setMode(Mode::Edit);
}

// Returns true only when the company was stored. False covers View mode, an entry that could not
// be committed and a save that was turned down.
bool TFormSGMain::BitBtnSaveOkClick()
{
    if (mode_ == Mode::View)
        return false;
    // Must run before the boxes are read: F12 can arrive while the cursor is still in a box whose
    // entry is not finished.
    if (!commitFocusedEntry(this))
        return false;
    // Pads the number here as well, so that the stored number does not depend on the box having
    // been left first.
    numberExit();
    SGCompany c;
    c.number = xEditYQDOC01->GetText();
    c.name = xEditYQDOC03->GetText();
    c.representative = xEditYQDOC04->GetText();
    c.address1 = xEditYQDOC05->GetText();
    c.address2 = xEditYQDOC06->GetText();
    c.type = xEditYQDOC07->GetText();
    c.item = xEditYQDOC09->GetText();
    c.bizNo = xEditYQDOC12->GetText();
    c.memo = Memo88->toPlainText();
    const SGCompanyMode mode = mode_ == Mode::New ? SGCompanyMode::New : SGCompanyMode::Edit;
    QString told;
    // After an ordinary failure the mode and the boxes stay as they are, so the user can correct
    // the entry and save again.
    if (!SGCompanyStore::save(*table_, c, mode, table_->recNo(), &told, asRead_)) {
        xMessage(told);
        if (dq::rowChangeRefused(told)) {
            // Deleted or saved anew on another PC: nothing was written; the stored rows show.
            setMode(Mode::View);
            Grid->refresh();
            loadBoxes();
        }
        return false;
    }
    // View is set before the refresh so that row changes may fill the boxes again; loadBoxes then
    // shows the company as stored.
    setMode(Mode::View);
    Grid->refresh();
    loadBoxes();
    return true;
}

// Nothing has to be undone in the table, because typed values live only in the boxes. They are
// overwritten from the current row, for a new company as well as for an edited one.
void TFormSGMain::BitBtnSaveCancelClick()
{
    loadBoxes();
    setMode(Mode::View);
}

void TFormSGMain::SpeedButtonDelClick()
{
    if (!SpeedButtonDel->isEnabled())
        return;
    if (table_->recNo() == 0 || table_->eof() || Grid->model()->rowCount() <= 0) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(SGCompanyStore::kDeleteQuestion))
        return;
    QString told;
    // A negative result is a failure and told holds the reason. The steps below run in that case
    // too, so the list shows what the table really contains.
    if (SGCompanyStore::deleteWithLines(*table_, xDataFolder(), &told) < 0)
        xMessage(told);
    // If the position is past the end after this, as when the deleted company was the last one
    // shown, the last remaining row becomes current.
    table_->skip(0);
    if (table_->eof())
        table_->last();
    Grid->refresh();
    loadBoxes();
}

void TFormSGMain::SpeedButtonLimitClick()
{
    if (!SpeedButtonLimit->isEnabled())
        return;
    // The search works on table_ itself, so the grid and the boxes follow the table afterwards,
    // whatever way the dialog was closed.
    TFormSGFound f(*table_, this);
    f.exec();
    Grid->syncToTable();
    loadBoxes();
}

void TFormSGMain::SpeedButtonSortClick()
{
    if (!SpeedButtonSort->isEnabled())
        return;
    TFormSGSort s(*table_, this);
    s.exec();
    Grid->refresh();
    paintColumns();
}

// Also reached by a double click in the grid. Without an installed opener it does nothing.
void TFormSGMain::SpeedButtonListClick()
{
    if (!SpeedButtonList->isEnabled() || !historyOpener_)
        return;
    historyOpener_(this);
    Grid->refresh();
}

void TFormSGMain::SpeedButtonPrtClick()
{
    if (!SpeedButtonPrt->isEnabled() || table_->recNo() == 0 || table_->eof())
        return;
    // The window lives only for this call and borrows the table; ownership stays with table_. An
    // installed hook gets the prepared window instead of exec().
    TFormSGItem item(this);
    item.CompanyCode = table_->field(QStringLiteral("YQDOC01"));
    item.CompanyName = table_->field(QStringLiteral("YQDOC03"));
    item.CompanyTable = table_.get();
    if (itemHook_)
        itemHook_(item);
    else
        item.exec();
}

void TFormSGMain::SpeedButtonCorpClick()
{
    if (!SpeedButtonCorp->isEnabled() || !picker_)
        return;
    SGCompany found;
    // When the picker is cancelled, the boxes and the mode are still untouched.
    if (!picker_(this, found))
        return;
    // Every box is set from the import: boxes it does not fill are emptied, so nothing of the
    // company shown before is saved under the imported one.
    xEditYQDOC01->SetText(found.number);
    xEditYQDOC03->SetText(found.name);
    xEditYQDOC04->SetText(found.representative);
    xEditYQDOC05->SetText(found.address1);
    xEditYQDOC06->SetText(found.address2);
    xEditYQDOC07->SetText(found.type);
    xEditYQDOC09->SetText(found.item);
    xEditYQDOC12->SetText(found.bizNo);
    Memo88->setPlainText(found.memo);
    // The imported company is only a proposal in the boxes until it is saved as a new one.
    setMode(Mode::New);
}

// Maps a key to its button, or to null when the key has none. Esc cancels while a company is being
// edited and closes the window in View, so leaving from an edit takes two presses.
QPushButton *TFormSGMain::keyButton(int key) const
{
    switch (key) {
    case Qt::Key_F2: return SpeedButtonAdd;
    case Qt::Key_F3: return SpeedButtonRep;
    case Qt::Key_F4: return SpeedButtonDel;
    case Qt::Key_F5: return SpeedButtonLimit;
    case Qt::Key_F6: return SpeedButtonSort;
    case Qt::Key_F7: return SpeedButtonList;
    case Qt::Key_F8: return SpeedButtonPrt;
    case Qt::Key_F9: return SpeedButtonCorp;
    case Qt::Key_F12: return BitBtnSaveOk;
    case Qt::Key_Escape: return mode_ == Mode::View ? BitBtnExit : BitBtnSaveCancel;
    default: return nullptr;
    }
}

void TFormSGMain::keyPressEvent(QKeyEvent *e) { pressKeyButton(e, keyButton(e->key())); }

} // namespace dq::quotation
