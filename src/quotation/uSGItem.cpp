/*
 * Runs the window in which one company's invoice lines are listed, entered, changed, deleted and
 * printed as tax invoice or statement. Grid, panel, saving and printing share one dataset and its
 * current record, so code that moves the record or narrows the table has to bring the grid and
 * panel back in step. The mode decides who is in charge: in View the panel follows the grid,
 * otherwise it holds typed values that reach the table only on saving. setMode turns mode and user
 * rights into enabled buttons, which the click handlers and keys then obey. The table is opened at
 * the first show and closed in done().
 */
#include "uSGItem.h"

#include "BookGrid.h"
#include "uDQGJSet.h"
#include "xDQScope41.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "EntryCommit.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using dq::xbase::Dataset;

namespace dq::quotation {

namespace {

// The grid layout and the window position are both kept under this key.
const QString kSGItemWindowKey = QStringLiteral("SGItem");

} // namespace

// Builds the widgets and their connections only; no table is opened here. The company code and
// name are read from FormShow on, so they must be set before the window is shown.
TFormSGItem::TFormSGItem(QWidget *parent) : QDialog(parent), lines_(std::make_unique<Dataset>())
{
    setObjectName(QStringLiteral("TFormSGItem"));
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서"));
    SpeedButtonAdd = bookButton("SpeedButtonAdd", QStringLiteral("신규[F2]"));
    SpeedButtonRep = bookButton("SpeedButtonRep", QStringLiteral("수정[F3]"));
    SpeedButtonDel = bookButton("SpeedButtonDel", QStringLiteral("삭제[F4]"));
    SpeedButtonSek = bookButton("SpeedButtonSek", QStringLiteral("세금계산서 인쇄[F7]"));
    SpeedButtonGur = bookButton("SpeedButtonGur", QStringLiteral("거래명세서 인쇄[F8]"));
    SpeedButtonSet = bookButton("SpeedButtonSet", QStringLiteral("환경설정"));
    BitBtnExit = bookButton("BitBtnExit", QStringLiteral("작업완료[Esc]"));
    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonSek, SpeedButtonGur, SpeedButtonSet})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(BitBtnExit);
    connect(SpeedButtonAdd, &QPushButton::clicked, this, &TFormSGItem::SpeedButtonAddClick);
    connect(SpeedButtonRep, &QPushButton::clicked, this, &TFormSGItem::SpeedButtonRepClick);
    connect(SpeedButtonDel, &QPushButton::clicked, this, &TFormSGItem::SpeedButtonDelClick);
    connect(SpeedButtonSek, &QPushButton::clicked, this, &TFormSGItem::SpeedButtonSekClick);
    connect(SpeedButtonGur, &QPushButton::clicked, this, &TFormSGItem::SpeedButtonGurClick);
    connect(SpeedButtonSet, &QPushButton::clicked, this, &TFormSGItem::SpeedButtonSetClick);
    connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::accept);

    Grid = new BookGrid(kSGItemWindowKey);
    // Outside View the panel holds unsaved input, which a row change in the grid must not
    // overwrite.
    Grid->onRowChanged = [this] {
        if (mode_ == Mode::View)
            showRow();
    };
    // Goes through the same handler as the button, which tests the button itself, so a double
    // click gives no more rights than [F3].
    Grid->onDoubleClick = [this] { SpeedButtonRepClick(); };

    GroupBoxItem = new QGroupBox(QStringLiteral("자료조회"));
    GroupBoxItem->setObjectName(QStringLiteral("GroupBoxItem"));
    xEditLST02 = bookEdit("xEditLST02", QString(), 10);
    xEditLST10 = bookEdit("xEditLST10", QStringLiteral("9999"));
    xEditLST11 = bookEdit("xEditLST11", QStringLiteral("99"));
    xEditLST12 = bookEdit("xEditLST12", QStringLiteral("99"));
    xEditLST13 = bookEdit("xEditLST13", QString(), 20);
    xEditLST14 = bookEdit("xEditLST14", QString(), 12);
    xEditLST15 = bookEdit("xEditLST15", QStringLiteral("9,999,999,999"));
    xEditLST16 = bookEdit("xEditLST16", QStringLiteral("9,999,999"));
    xEditLST17 = bookEdit("xEditLST17", QStringLiteral("9,999,999,999"));
    xEditLST18 = bookEdit("xEditLST18", QStringLiteral("99"));
    // The rate cannot be typed: it comes from the stored line, or from the preset for a new one.
    xEditLST18->setReadOnly(true);
    xEditLST18->setEnabled(false);
    xEditLST19 = bookEdit("xEditLST19", QStringLiteral("9,999,999,999"));
    CheckBoxLST20 = new QCheckBox(QStringLiteral("단가와 공급가액에 부가세가 "));
    CheckBoxLST20->setObjectName(QStringLiteral("CheckBoxLST20"));
    // Leaving price, quantity or supply amount works the amounts out again. The tax field is not
    // in this list, so a tax amount typed by hand stays until one of these fields is left or the
    // check box is clicked.
    for (TxEdit *e : {xEditLST15, xEditLST16, xEditLST17})
        connect(e, &TxEdit::exited, this, [this] {
            if (mode_ != Mode::View)
                applyAmountRules();
        });
    // clicked comes from the user only. The setChecked calls that fill the panel do not raise it,
    // so loading a line does not recalculate it.
    connect(CheckBoxLST20, &QCheckBox::clicked, this, [this] {
        if (mode_ != Mode::View)
            applyAmountRules();
    });
    BitBtnSaveOk = bookButton("BitBtnSaveOk", QStringLiteral("자료저장[F12]"));
    BitBtnSaveCancel = bookButton("BitBtnSaveCancel", QStringLiteral("저장취소[Esc]"));
    connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { BitBtnSaveOkClick(); });
    connect(BitBtnSaveCancel, &QPushButton::clicked, this, &TFormSGItem::BitBtnSaveCancelClick);

    auto *g = new QGridLayout(GroupBoxItem);
    int r = 0;
    // Adds one labelled row and moves r on; r is captured by reference, and the rows added by hand
    // below continue from it.
    auto row = [&](const QString &label, QWidget *w, QWidget *extra = nullptr) {
        g->addWidget(new QLabel(label), r, 0);
        g->addWidget(w, r, 1);
        if (extra)
            g->addWidget(extra, r, 2);
        ++r;
    };
    row(QStringLiteral("문서번호"), xEditLST02);
    auto *date = new QWidget;
    auto *dateLayout = new QHBoxLayout(date);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(xEditLST10);
    dateLayout->addWidget(xEditLST11);
    dateLayout->addWidget(xEditLST12);
    row(QStringLiteral("거래일자"), date);
    row(QStringLiteral("품목"), xEditLST13);
    row(QStringLiteral("규격"), xEditLST14);
    row(QStringLiteral("단가"), xEditLST15, new QLabel(QStringLiteral("(생략가능)")));
    row(QStringLiteral("수량"), xEditLST16, new QLabel(QStringLiteral("(생략가능)")));
    row(QStringLiteral("공급가액"), xEditLST17);
    row(QStringLiteral("부가세율"), xEditLST18, new QLabel(QStringLiteral("%")));
    row(QStringLiteral("부가세액"), xEditLST19);
    g->addWidget(CheckBoxLST20, r, 0, 1, 2);
    // The sentence begun in the check box text ends in this label, one grid row further down.
    g->addWidget(new QLabel(QStringLiteral("이미 포함되어있습니다.")), ++r, 0, 1, 2);
    ++r;
    g->addWidget(BitBtnSaveOk, r, 0);
    g->addWidget(BitBtnSaveCancel, r, 1);

    xEditLastDoc = bookEdit("xEditLastDoc", QString());
    xEditLastDoc->setReadOnly(true);
    StaticTextRec = new QLabel;
    StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
    auto *side = new QVBoxLayout;
    side->addWidget(GroupBoxItem);
    auto *last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("마지막 문서번호:")));
    last->addWidget(xEditLastDoc);
    side->addLayout(last);
    side->addWidget(StaticTextRec);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(Grid, 3);
    middle->addLayout(side, 2);
    // Setting this layout on the window makes the window the parent of the widgets created without
    // one, which is what deletes them later.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(middle, 1);
    resize(1000, 560);
    // Replays a routed key through keyPressEvent, so both ways of receiving a key share one table
    // of shortcuts. The result tells routeKeys whether the window used the key.
    routeKeys(this, [this](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        keyPressEvent(&e);
        return e.isAccepted();
    });
}

// Members are destroyed before QDialog deletes its child widgets, so without this the grid would
// outlive the dataset it points to.
TFormSGItem::~TFormSGItem() { Grid->attach(nullptr, {}, {}); }

void TFormSGItem::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog can get several show events, for example after being hidden; the table is opened
    // and the layout loaded on the first one only.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Any value other than "Y" asks for Latin input. It is a hint to the input method and does not
// restrict what can be typed.
void TFormSGItem::applyInputModes()
{
    xEditLST13->setInputMethodHints(Settings.SGS_HANName == QStringLiteral("Y") ? Qt::ImhNone : Qt::ImhPreferLatin);
    xEditLST14->setInputMethodHints(Settings.SGS_HANSpec == QStringLiteral("Y") ? Qt::ImhNone : Qt::ImhPreferLatin);
}

// Loads the settings, opens the table, narrows it to the company and only then connects grid and
// panel. If opening fails the window stays up, and setMode leaves the line and print buttons
// disabled because the table is closed.
void TFormSGItem::FormShow()
{
    xApplyFormColor(this);
    Settings = SGBookSettings::readForPrint();
    applyInputModes();
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 - ") + CompanyName.trimmed());
    if (!OpenTableYQDOCLST(xDataFolder(), *lines_, true, false)) {
        xMessage(xOpenTableMessage(*lines_));
        setMode(Mode::View);
        return;
    }
    lines_->setOrder(QStringLiteral("LST02"));
    // Read before the table is narrowed to the company, so the search is not confined to this
    // company's lines.
    xEditLastDoc->SetText(SGLineStore::lastDocument(*lines_));
    SGLineStore::narrow(*lines_, SGLineStore::companyKey(CompanyCode));
    lines_->last();
    // Field names and captions are parallel lists: the tax amount LST19 comes before the rate
    // LST18 in both.
    Grid->attach(lines_.get(), {"LST02", "LST10", "LST11", "LST12", "LST13", "LST14", "LST15", "LST16", "LST17", "LST19", "LST18"},
                 {QStringLiteral("문서번호"), QStringLiteral("년도"), QStringLiteral("월"), QStringLiteral("일"),
                  QStringLiteral("품 목"), QStringLiteral("규 격"), QStringLiteral("단 가"), QStringLiteral("수 량"),
                  QStringLiteral("공급가액"), QStringLiteral("부 가 세"), QStringLiteral("세율")},
                 {"LST15", "LST17", "LST19"});
    showRow();
    setMode(Mode::View);
    Grid->loadLayout();
    xReadPosition(this, kSGItemWindowKey, 130, 2);
    Grid->paintColumns(-1, QStringLiteral("LST02"));
    showCount();
}

// Counts the rows of the grid's model, so it has to be called after a refresh to show a new or
// deleted line.
void TFormSGItem::showCount()
{
    StaticTextRec->setText(lines_->isOpen() ? QString::number(Grid->model()->rowCount()) : QString());
}

// Fills the panel from the dataset's current record and thereby discards anything typed. Saving,
// cancelling and a refused edit all use it to return to the stored values.
void TFormSGItem::showRow()
{
    if (!lines_->isOpen())
        return;
    const SGLine l = SGLineStore::load(*lines_);
    xEditLST02->SetText(l.document);
    xEditLST10->SetText(l.year);
    xEditLST11->SetText(l.month);
    xEditLST12->SetText(l.day);
    xEditLST13->SetText(l.item);
    xEditLST14->SetText(l.standard);
    xEditLST15->SetText(QString::number(l.price));
    xEditLST16->SetText(QString::number(l.quantity));
    xEditLST17->SetText(QString::number(l.supply));
    xEditLST18->SetText(QString::number(l.rate));
    xEditLST19->SetText(QString::number(l.vat));
    CheckBoxLST20->setChecked(l.vatIncluded);
}

// The one place that sets what is enabled. Handlers test their button instead of mode and rights,
// so a new action needs its button switched here too. It does not load or clear the panel; callers
// do that themselves.
void TFormSGItem::setMode(Mode mode)
{
    mode_ = mode;
    const bool view = mode == Mode::View;
    const bool open = lines_->isOpen();
    GroupBoxItem->setTitle(view ? QStringLiteral("자료조회") : mode == Mode::New ? QStringLiteral("신규입력")
                                                                               : QStringLiteral("자료수정"));
    // Keeps the grid's navigator from moving the record while a line is being entered or edited.
    Grid->setNavigatorEnabled(view);
    SpeedButtonAdd->setEnabled(view && open && xRightAdd());
    SpeedButtonRep->setEnabled(view && open && xRightEdit());
    SpeedButtonDel->setEnabled(view && open && xRightDelete());
    SpeedButtonSek->setEnabled(view && open && xRightPrint());
    SpeedButtonGur->setEnabled(view && open && xRightPrint());
    SpeedButtonSet->setEnabled(view && xRightSupervisor());
    // Leaving is possible through this button in View only; pressF12 reads the same state to tell
    // leaving from saving.
    BitBtnExit->setEnabled(view);
    GroupBoxItem->setEnabled(!view);
    BitBtnSaveOk->setEnabled(!view);
    BitBtnSaveCancel->setEnabled(!view);
    for (TxEdit *e : {xEditLST02, xEditLST10, xEditLST11, xEditLST12, xEditLST13, xEditLST14, xEditLST15, xEditLST16,
                      xEditLST17, xEditLST18, xEditLST19})
        e->setColor(view ? QColor(0xEB, 0xEB, 0xEB) : QColor(Qt::white));
    if (view) {
        Grid->DBGrid1->setFocus();
    } else {
        xEditLST02->setFocus();
        xEditLST02->selectAll();
    }
}

// Presets the panel and touches no record: the new line exists only in the widgets until it is
// saved, so cancelling has nothing to undo.
void TFormSGItem::SpeedButtonAddClick()
{
    if (!SpeedButtonAdd->isEnabled())
        return;
    const SGLine l = SGLineStore::blankLine();
    xEditLST02->SetText(QString());
    xEditLST10->SetText(l.year);
    xEditLST11->SetText(l.month);
    xEditLST12->SetText(l.day);
    xEditLST13->SetText(QString());
    xEditLST14->SetText(QString());
    for (TxEdit *e : {xEditLST15, xEditLST16, xEditLST17, xEditLST19})
        e->SetText(QStringLiteral("0"));
    xEditLST18->SetText(QStringLiteral("10"));
    CheckBoxLST20->setChecked(false);
    setMode(Mode::New);
}

void TFormSGItem::SpeedButtonRepClick()
{
    if (!SpeedButtonRep->isEnabled() || lines_->recNo() == 0 || lines_->eof())
        return;
    // The edit starts from the line as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*lines_, {}, {}, &text, &asRead_) != dq::RowState::Live) {
        // The line is gone or cannot be edited as it was shown, so the message is followed by a
        // reload and the window stays in View.
        xMessage(text);
        Grid->refresh();
        showRow();
        showCount();
        return;
    }
    // The reread also filled asRead_, which is handed to save later so that a change made by
    // someone else in the meantime can be noticed.
    showRow();
    setMode(Mode::Edit);
}

void TFormSGItem::SpeedButtonDelClick()
{
    if (!SpeedButtonDel->isEnabled())
        return;
    if (lines_->recNo() == 0 || lines_->eof()) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까?")))
        return;
    // Shown only while deleting; the setMode call at the end puts the normal title back.
    GroupBoxItem->setTitle(QStringLiteral("자료삭제"));
    // The steps run in order and the first failure skips the rest. The branch then unlocks
    // whichever step failed, so that the record does not stay locked.
    if (!lines_->lockRecord() || !lines_->deleteRecord() || !lines_->unlockRecord() || !lines_->commit()) {
        lines_->unlockRecord();
        xMessage(lines_->errorText());
    }
    lines_->skip(0);
    // Deleting the final line can leave the position past the end; it then moves back to the line
    // that is last now.
    if (lines_->eof())
        lines_->last();
    Grid->refresh();
    showRow();
    showCount();
    setMode(Mode::View);
}

// Collects the panel without checking it. Only the document number is normalised, " ab1 " becoming
// "AB1"; the other texts go on as typed.
SGLine TFormSGItem::panelLine() const
{
    SGLine l;
    l.document = xEditLST02->GetText().trimmed().toUpper();
    l.year = xEditLST10->GetText();
    l.month = xEditLST11->GetText();
    l.day = xEditLST12->GetText();
    l.item = xEditLST13->GetText();
    l.standard = xEditLST14->GetText();
    l.price = xStrToInt64(xEditLST15->GetText());
    l.quantity = xStrToInt64(xEditLST16->GetText());
    l.supply = xStrToInt64(xEditLST17->GetText());
    l.rate = xStrToInt64(xEditLST18->GetText());
    l.vat = xStrToInt64(xEditLST19->GetText());
    l.vatIncluded = CheckBoxLST20->isChecked();
    return l;
}

void TFormSGItem::applyAmountRules()
{
    const SGAmounts a = sgAmountRules(xEditLST15->GetText(), xEditLST16->GetText(), xEditLST17->GetText(),
                                      xEditLST18->GetText(), CheckBoxLST20->isChecked());
    // The messages come up before the fields are rewritten, so the user still sees the input they
    // refer to. The rate is read by the rules but not written back.
    for (const QString &text : a.messages)
        xMessage(text);
    xEditLST15->SetText(a.price);
    xEditLST16->SetText(a.quantity);
    xEditLST17->SetText(a.supply);
    xEditLST19->SetText(a.vat);
}

// Returns true only when the line was stored. It tests mode and button itself because [F12]
// reaches it without a click.
bool TFormSGItem::BitBtnSaveOkClick()
{
    if (mode_ == Mode::View || !BitBtnSaveOk->isEnabled())
        return false;
    // [F12] does not move the focus, so the field being typed in has not had its exit handling
    // yet. It is settled first, and a refusal stops the save.
    if (!commitFocusedEntry(this))
        return false;
    QString told;
    // The mode says whether a line is added or the current one replaced; asRead_ carries the state
    // the edit started from.
    if (!SGLineStore::save(*lines_, CompanyCode, panelLine(), mode_ == Mode::New, &told, asRead_)) {
        xMessage(told);
        // Two kinds of failure part here. After a refused row change the typed values are given up
        // and the stored line is shown; after any other the mode stays, so the input can be
        // corrected and saved again.
        if (dq::rowChangeRefused(told)) {
            // Deleted or saved anew on another PC: nothing was written; the stored lines show.
            Grid->refresh();
            showCount();
            setMode(Mode::View);
            showRow();
        }
        return false;
    }
    Grid->refresh();
    showCount();
    setMode(Mode::View);
    showRow();
    return true;
}

// Nothing has been written, so reloading the current record is enough. After a new entry this
// brings back the line that was shown before.
void TFormSGItem::BitBtnSaveCancelClick()
{
    showRow();
    setMode(Mode::View);
}

// One key with two meanings: it ends the work while the exit button is enabled, which is in View,
// and saves otherwise.
void TFormSGItem::pressF12()
{
    if (BitBtnExit->isEnabled())
        BitBtnExit->click();
    else
        BitBtnSaveOkClick();
}

// Asks for the document, narrows the shared table to it, prints, and widens the table again. Blank
// number, no lines and unknown form do not return early, so the lower part that restores the
// company's lines runs for them as well.
void TFormSGItem::print(SGDocKind kind)
{
    TFormDQScope41 scope(this);
    // Proposes the current line's document number, or an empty one when there is no current line.
    scope.DocName = lines_->recNo() != 0 && !lines_->eof() ? lines_->field(QStringLiteral("LST02")).trimmed() : QString();
    // A hook, if set, stands in for the dialog. Both its result and scope.Accepted must be true,
    // so a hook has to set the flag as well as return true.
    const bool accepted = scopeHook_ ? scopeHook_(scope) : (scope.exec(), scope.Accepted);
    if (!accepted || !scope.Accepted)
        return;
    // Taken before narrowing, which moves the record position.
    const uint32_t remembered = lines_->recNo();
    if (xIsBlank(scope.DocName)) {
        xMessage(SGLineStore::kBlankDocument);
    } else {
        // Only this company's lines of the number: a number another company shares stays out.
        SGLineStore::narrow(*lines_, SGLineStore::documentKey(CompanyCode, scope.DocName));
        if (lines_->recNo() == 0 || lines_->eof()) {
            xMessage(SGLineStore::kNoDocument);
        } else {
            const QString form = kind == SGDocKind::TaxInvoice ? Settings.SGS_SFORM : Settings.SGS_GFORM;
            // A form without a print routine gives an empty proc; nothing is printed then and the
            // table is restored as usual.
            if (const SGPrintProc proc = sgPrint(sgPrintName(kind, form))) {
                SGPrintRequest request;
                request.companies = CompanyTable;
                // The routine gets the window's own dataset, already narrowed to the document, not
                // a separate one. It may move the record, since the position is set again
                // afterwards.
                request.lines = lines_.get();
                request.company = CompanyCode;
                request.document = scope.DocName;
                request.docDate = scope.DocDate;
                request.docType = scope.DocType;
                request.settings = Settings;
                request.title = kind == SGDocKind::TaxInvoice ? kTaxInvoiceTitle : kStatementTitle;
                proc(request);
            }
        }
    }
    SGLineStore::narrow(*lines_, SGLineStore::companyKey(CompanyCode));
    // After a statement the list starts at the first line; after a tax invoice it returns to the
    // record noted before, unless there was none.
    if (kind == SGDocKind::Statement || remembered == 0)
        lines_->first();
    else
        lines_->go(remembered);
    Grid->refresh();
    showRow();
}

void TFormSGItem::SpeedButtonSekClick()
{
    if (SpeedButtonSek->isEnabled())
        print(SGDocKind::TaxInvoice);
}

void TFormSGItem::SpeedButtonGurClick()
{
    if (SpeedButtonGur->isEnabled())
        print(SGDocKind::Statement);
}

void TFormSGItem::SpeedButtonSetClick()
{
    if (!SpeedButtonSet->isEnabled())
        return;
    TFormSGSet set(this);
    // Only a saved dialog closes with Accepted, so after a cancel the settings in memory stay as
    // they are.
    if (set.exec() == QDialog::Accepted) {
        Settings = SGBookSettings::readForPrint();
        applyInputModes();
    }
}

void TFormSGItem::keyPressEvent(QKeyEvent *e)
{
    // Accepted in advance, so a shortcut whose button is disabled is used up here and has no other
    // effect.
    e->accept();
    switch (e->key()) {
    case Qt::Key_F2: SpeedButtonAdd->isEnabled() ? SpeedButtonAdd->click() : void(); return;
    case Qt::Key_F3: SpeedButtonRep->isEnabled() ? SpeedButtonRep->click() : void(); return;
    case Qt::Key_F4: SpeedButtonDel->isEnabled() ? SpeedButtonDel->click() : void(); return;
    case Qt::Key_F7: SpeedButtonSek->isEnabled() ? SpeedButtonSek->click() : void(); return;
    case Qt::Key_F8: SpeedButtonGur->isEnabled() ? SpeedButtonGur->click() : void(); return;
    case Qt::Key_F12: pressF12(); return;
    case Qt::Key_Escape:
        // Escape leaves the window in View but only drops the input while editing. It returns
        // before QDialog sees the key, whose own handling would close the window in either case.
        if (mode_ == Mode::View)
            accept();
        else
            BitBtnSaveCancelClick();
        return;
    default:
        e->ignore();
        QDialog::keyPressEvent(e);
    }
}

// accept and reject both end here. The grid layout is saved while the columns still exist, then
// the grid is detached, and only then is the table closed, so the grid never reads a closed one.
// The test skips all this when the table could not be opened.
void TFormSGItem::done(int result)
{
    if (lines_->isOpen()) {
        Grid->saveLayout();
        Grid->attach(nullptr, {}, {});
        lines_->close();
    }
    xWritePosition(this, kSGItemWindowKey, y(), x());
    QDialog::done(result);
}

} // namespace dq::quotation
