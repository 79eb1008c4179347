// TRecordWindow: construction, modes, showing a row, the actions both kinds share, the entry
// aids and the entry points other windows call.
#include "customers/RecordWindow.h"

#include "Dataset.h"
#include "EntryCommit.h"
#include "TxTable.h"
#include "customers/persons/PersonTable.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRecordCancelQuestion = QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");
const QString kRecordNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
const QString kRecordEmptyDate = QStringLiteral("    .  .  ");
constexpr quint32 kRecordCallerBlue = 0x00F8E6D8; // RGB D8 E6 F8 as a Windows colour value
constexpr quint32 kRecordRed = 0x000000FF;
constexpr quint32 kRecordBlack = 0x00000000;

} // namespace

TRecordWindow::TRecordWindow(const RecordDesign &design, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , design_(design)
    , table_(std::make_unique<dq::xbase::Dataset>())
    , events_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName(design_.objectName);
    setWindowTitle(design_.title);
    events_->setTableName(QStringLiteral("DQEVENT.DBF"));
}

TRecordWindow::~TRecordWindow()
{
    // The edits report leaving while the window's children go away: nothing may react then.
    fields_.disconnectFrom(this);
}

void TRecordWindow::build()
{
    auto *top = new QGridLayout;
    top->setSpacing(2);
    buildToolBar(top);

    const recordwindow::CodeRow codeRow = recordwindow::buildCodeRow(fields_, design_.navigatorName, PersonTable::kCodeWidth);
    DBNavigator = codeRow.navigator;
    NavFirst = codeRow.first;
    NavPrior = codeRow.prior;
    NavNext = codeRow.next;
    NavLast = codeRow.last;
    StaticTextRec = codeRow.counter;
    StaticTextSORT = codeRow.sortCaption;
    StaticTextLAST = codeRow.order;
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(false);
    buttons_ = recordwindow::buildSaveButtons();
    BitBtnSaveOk = buttons_.save;
    BitBtnSaveCancel = buttons_.cancel;
    BitBtnExit = buttons_.exit;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addLayout(codeRow.layout);
    buildBody(layout);
    editPanels_ << GroupBoxBase << GroupBoxAdd1 << GroupBoxAdd2;
    resize(1022, 680); // with a title bar and a panel, still inside a 1366 x 768 desk

    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            MemoChanged = true;
    });
    connect(SpeedButtonNew, &QToolButton::clicked, this, &TRecordWindow::newRecord);
    connect(SpeedButtonRep, &QToolButton::clicked, this, &TRecordWindow::editRecord);
    connect(SpeedButtonDel, &QToolButton::clicked, this, &TRecordWindow::deleteRecord);
    connect(SpeedButtonSET, &QToolButton::clicked, this, &TRecordWindow::openSettings);
    connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { SaveCustomer(); });
    connect(BitBtnSaveCancel, &QPushButton::clicked, this, &TRecordWindow::cancelEntry);
    connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(NavFirst, &QToolButton::clicked, this, [this] { move(0); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { move(1); });
    connect(NavNext, &QToolButton::clicked, this, [this] { move(2); });
    connect(NavLast, &QToolButton::clicked, this, [this] { move(3); });
    wireEntryAids();
    wireKeys();
    EnterViewMode();
}

void TRecordWindow::addFields(QGridLayout *grid, std::initializer_list<Field> fields)
{
    for (const Field &f : fields) {
        const QString column = QString::fromLatin1(f.column);
        if (*f.caption)
            grid->addWidget(fields_.addCaption(QStringLiteral("StaticText") + column, QString::fromUtf8(f.caption)), f.row,
                            f.col - 1);
        grid->addWidget(fields_.addEdit(QStringLiteral("xEdit") + column, column, f.maxBytes, QString::fromLatin1(f.mask)),
                        f.row, f.col, 1, f.span);
    }
}

QGridLayout *TRecordWindow::panel(QGroupBox *&box, const char *name, const QString &title)
{
    box = new QGroupBox(title);
    box->setObjectName(name);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(2);
    return g;
}

QGroupBox *TRecordWindow::recordPanel(std::initializer_list<Field> fields)
{
    QGridLayout *g = panel(GroupBoxBase, "GroupBoxBase");
    addFields(g, fields);
    CheckBoxSMS49 = new QCheckBox(QStringLiteral("문자발송"));
    CheckBoxSMS49->setObjectName("CheckBoxSMS49");
    g->addWidget(CheckBoxSMS49, g->rowCount(), 1);
    g->setRowStretch(g->rowCount(), 1);
    return GroupBoxBase;
}

QGroupBox *TRecordWindow::addressPanel(QGroupBox *&box, const char *name, const QString &title, bool work,
                                       std::initializer_list<Field> fields)
{
    QGridLayout *g = panel(box, name, title);
    const char *zip = work ? "DQM21" : "DQM31", *line1 = work ? "DQM22" : "DQM32", *line2 = work ? "DQM23" : "DQM33";
    addFields(g, {{zip, "우편번호", 7, "###-###", 0, 1}});
    QCheckBox *&dm = work ? CheckBoxDM21 : CheckBoxDM31;
    QCheckBox *&road = work ? CheckBoxDQM80 : CheckBoxDQM90;
    dm = new QCheckBox(QStringLiteral("D.M 발송"));
    dm->setObjectName(work ? "CheckBoxDM21" : "CheckBoxDM31");
    road = new QCheckBox(QStringLiteral("도로명"));
    road->setObjectName(work ? "CheckBoxDQM80" : "CheckBoxDQM90");
    g->addWidget(dm, 0, 2);
    g->addWidget(road, 0, 3);
    addFields(g, {{line1, "주    소", 40, "", 1, 1, 3}, {line2, "", 50, "", 2, 1, 3}});
    addFields(g, fields);
    return box;
}

void TRecordWindow::wireKeys()
{
    recordwindow::wireKeys(this, {{{Qt::Key_F2, SpeedButtonNew},
                                   {Qt::Key_F3, SpeedButtonRep},
                                   {Qt::Key_F4, SpeedButtonDel},
                                   {Qt::Key_F5, SpeedButtonSeek},
                                   {Qt::Key_F6, SpeedButtonSort},
                                   {Qt::Key_F7, SpeedButtonAll},
                                   {Qt::Key_F9, SpeedButtonPRT}},
                                  buttons_,
                                  SpeedButtonNew,
                                  [this](int how) { move(how); },
                                  [this] { jumpToMemo(); }});
}

// ---- Modes ----------------------------------------------------------------------------------

PersonMode TRecordWindow::mode() const { return recordwindow::modeOf(GroupBoxBase); }

void TRecordWindow::setEditColours(bool editing)
{
    fields_.setColours(editing);
    for (QCheckBox *c : {CheckBoxDM21, CheckBoxDM31, CheckBoxSMS49})
        c->setEnabled(editing);
}

void TRecordWindow::enableToolButtons()
{
    // Without its table the window can do nothing but close; on a read-only folder it
    // shows and moves but writes nothing.
    const bool view = mode() == PersonMode::View && table_->isOpen();
    const bool writes = view && writable_;
    SpeedButtonNew->setEnabled(writes && xRightAdd());
    SpeedButtonRep->setEnabled(writes && xRightEdit());
    SpeedButtonDel->setEnabled(writes && xRightDelete());
    enableKindButtons(view, writes);
    SpeedButtonSET->setEnabled(mode() == PersonMode::View && xRightSupervisor());
}

recordwindow::ModeWidgets TRecordWindow::modeWidgets()
{
    return {GroupBoxBase, editPanels_, DBNavigator, Memo1, buttons_, &fields_};
}

void TRecordWindow::EnterViewMode()
{
    recordwindow::setMode(this, modeWidgets(), PersonMode::View);
    enableToolButtons();
    setEditColours(false);
}

void TRecordWindow::EnterEditMode(PersonMode m)
{
    recordwindow::setMode(this, modeWidgets(), m);
    setEditColours(true);
}

// ---- Showing a row ----------------------------------------------------------------------------

void TRecordWindow::ShowCustomer()
{
    if (!table_->isOpen())
        return;
    loading_ = true;
    setEditColours(false);
    dq::xbase::Dataset &t = *table_;
    const bool row = t.recNo() != 0 && !(t.eof() && t.bof()) && !(design_.deletedIsNoRow && t.isDeleted());
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it) {
        if (!design_.sideColumns.isEmpty() && it.key().startsWith(design_.sideColumns))
            continue;
        const QString value = row ? t.field(it.key()) : QString();
        it.value()->SetText(design_.asStoredColumns.contains(it.key()) ? value : value.trimmed());
    }
    const QString code = row ? t.field(QStringLiteral("DQM05")) : QString();
    shownRow_ = row ? PersonSave::snapshot(t) : PersonFields();
    CheckBoxSMS49->setChecked(row && t.field(QStringLiteral("DQM49")) != QLatin1String("0"));
    CheckBoxDQM80->setChecked(row && t.field(QStringLiteral("DQM80")) == QLatin1String("Y"));
    CheckBoxDQM90->setChecked(row && t.field(QStringLiteral("DQM90")) == QLatin1String("Y"));
    const QString choice = row ? t.field(QStringLiteral("DQM39")) : QString();
    CheckBoxDM21->setChecked(choice == QLatin1String("1") || choice == QLatin1String("3"));
    CheckBoxDM31->setChecked(choice == QLatin1String("2") || choice == QLatin1String("3"));
    showSideColumns(code);
    ShowRecordCount();
    Memo1->setPlainText(row ? xMemoLoadText(design_.memoPath(DataFolder, code)) : QString());
    StaticTextSORT->setText(QStringLiteral("정렬순서"));
    StaticTextLAST->setText(design_.orderName(t.order()));
    recordwindow::showFlags(SpeedButtonIMG, SpeedButtonDOC, DataFolder, design_.picturePrefix, design_.documentKind, code,
                            writable_);
    CallSerial.clear();
    MemoChanged = false;
    loading_ = false;
    if (row && addPic() && SpeedButtonIMG->isEnabled())
        openPicture();
}

void TRecordWindow::ShowRecordCount() { recordwindow::showRecordCounter(*table_, StaticTextRec); }

void TRecordWindow::ClearFields()
{
    loading_ = true;
    fields_.clear();
    edit("DQM12")->SetText(QStringLiteral("01"));
    edit("DQM13")->SetText(QStringLiteral("01"));
    Memo1->clear();
    const int choice = xReadFound(design_.mailingKey);
    CheckBoxDM21->setChecked(choice == 1 || choice == 3);
    CheckBoxDM31->setChecked(choice == 2 || choice == 3);
    CheckBoxSMS49->setChecked(true);
    if (design_.newClearsRoadBoxes) {
        CheckBoxDQM80->setChecked(false);
        CheckBoxDQM90->setChecked(false);
    }
    MemoChanged = false;
    loading_ = false;
}

PersonFields TRecordWindow::enteredFields(bool side) const
{
    PersonFields f;
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it)
        if (side == (!design_.sideColumns.isEmpty() && it.key().startsWith(design_.sideColumns)))
            f.insert(it.key(), it.value()->GetText());
    if (f.contains(design_.upperColumn))
        f[design_.upperColumn] = f.value(design_.upperColumn).toUpper();
    for (const QString &lower : design_.lowerColumns)
        if (f.contains(lower))
            f[lower] = f.value(lower).toLower();
    return f;
}

void TRecordWindow::setCaptionText(const QString &name, const QString &text)
{
    if (QLabel *l = caption(name))
        l->setText(text);
}

void TRecordWindow::setZipMask(const QString &mask)
{
    for (const char *c : {"DQM21", "DQM31"}) {
        edit(c)->SetTextFormat(mask);
        if (mask.isEmpty())
            edit(c)->setMaxLength(7);
    }
}

void TRecordWindow::markDuplicateCheck(const QString &name, bool on)
{
    if (QLabel *l = caption(name)) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, xWinColor(on ? kRecordRed : kRecordBlack));
        l->setPalette(pal);
    }
}

// ---- Showing and closing the window ----------------------------------------------------------

void TRecordWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || table_->isOpen())
        return; // restored from the task bar: nothing to open again
    xApplyFormColor(this);
    recordwindow::openTables(*events_, *table_, design_.openTable, design_.orderSection, &DataFolder, &writable_);
    ApplyScreenSettings();
    ShowCustomer();
    EnterViewMode();
    OpenedByGoto = false;
    opened();
    xReadPosition(this, design_.placeSection, 100, design_.placeTop);
}

void TRecordWindow::closeEvent(QCloseEvent *event)
{
    // An entry in progress is not thrown away without asking.
    if (mode() != PersonMode::View && !canCancel()) {
        event->ignore();
        return;
    }
    if (mode() != PersonMode::View)
        EnterViewMode();
    recordwindow::closeTables(*events_, *table_, design_.orderSection);
    closing();
    xWritePosition(this, design_.placeSection, y(), x());
    recordwindow::returnFocus(CallerForm);
    event->accept();
}

// ---- Moving, new, edit, cancel, save, delete --------------------------------------------------

void TRecordWindow::move(int how)
{
    if (!table_->isOpen())
        return;
    recordwindow::move(*table_, how);
    ShowCustomer();
}

void TRecordWindow::jumpToMemo()
{
    if (mode() != PersonMode::View)
        recordwindow::jumpToMemo(Memo1, goMemo());
}

void TRecordWindow::newRecord()
{
    if (!table_->isOpen() || !writable_)
        return;
    CallSerial.clear(); // a call shown before belongs to that customer, not to the new one
    EnterEditMode(PersonMode::Insert);
    ClearFields();
    setEditColours(true);
    NextCustomerCode();
    edit("DQM07")->SetText(xDateToText(QDate::currentDate()));
}

void TRecordWindow::editRecord()
{
    if (!table_->isOpen() || !writable_ || table_->recNo() == 0 || (design_.deletedIsNoRow && table_->isDeleted()))
        return;
    EnterEditMode(PersonMode::Edit);
    setEditColours(true);
    edit(design_.editFocus)->setFocus();
}

bool TRecordWindow::NextCustomerCode()
{
    QString last, error;
    const QString next = proposeCode(&last, &error);
    StaticTextSORT->setText(QStringLiteral("LastNo"));
    StaticTextLAST->setText(last);
    TxEdit *code = edit("DQM05");
    code->SetText(next);
    code->setFocus();
    if (next.isEmpty()) {
        xMessage(error);
        return false;
    }
    return true;
}

bool TRecordWindow::canCancel() { return xMessageYN(kRecordCancelQuestion); }

void TRecordWindow::cancelEntry()
{
    if (mode() == PersonMode::View || !canCancel())
        return;
    EnterViewMode();
    ShowCustomer();
}

bool TRecordWindow::SaveCustomer()
{
    if (mode() == PersonMode::View || !table_->isOpen())
        return false;
    // F12 saves without leaving the field: the field is left first, as moving on would.
    if (!commitFocusedEntry(this))
        return false;
    for (TxEdit *field : findChildren<TxEdit *>())
        if (!field->CheckDate())
            return false;
    if (!readyToSave())
        return false;
    const PersonMode m = mode();
    recordwindow::SaveSteps steps = saveSteps(m);
    TxEdit *codeEdit = edit("DQM05");
    steps.needsCheck = [codeEdit, check = steps.needsCheck] {
        // Right-aligned even when F12 is pressed inside the number edit.
        codeEdit->SetText(PersonTable::padCode(codeEdit->GetText()));
        return check();
    };
    steps.nextCode = [this] { return NextCustomerCode(); };
    switch (recordwindow::saveWithNumberQuestions(steps)) {
    case recordwindow::SaveEnd::Saved:
        ShowRecordCount();
        ShowCustomer();
        EnterViewMode();
        return true;
    case recordwindow::SaveEnd::ChangedElsewhere:
        // Another PC saved the customer since the edit began: its save is shown, not lost.
        EnterViewMode();
        ShowCustomer();
        return false;
    case recordwindow::SaveEnd::FailedAfterRow:
        // The customer's row is stored: a new save must rewrite it, not add a second one,
        // and it is what a new save of this edit compares with.
        shownRow_ = PersonSave::snapshot(*table_);
        if (m == PersonMode::Insert) {
            const QString serial = CallSerial;
            EnterEditMode(PersonMode::Edit);
            CallSerial = serial;
        }
        ShowRecordCount();
        return false;
    case recordwindow::SaveEnd::Failed:
        break;
    }
    return false;
}

void TRecordWindow::deleteRecord()
{
    if (!table_->isOpen())
        return;
    dq::xbase::Dataset &t = *table_;
    if (t.recNo() == 0 || (t.eof() && t.bof()) || t.isDeleted()) {
        xMessage(kRecordNothingToDelete);
        return;
    }
    if (!xMessageYN(design_.deleteQuestion))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool removed = removeRow();
    if (removed && (!t.skip(-1) || t.bof()))
        t.first();
    QApplication::restoreOverrideCursor();
    if (removed)
        ShowCustomer();
}

void TRecordWindow::openSettings()
{
    if (runSettingsDialog())
        ApplyScreenSettings();
    ShowCustomer();
}

// ---- Entry aids ---------------------------------------------------------------------------------
// Pickers behind the starred captions, the calendar, the duplicate checks while a new customer
// is typed in, the postal-code finder, the road-name boxes and the formatting of numbers. They
// only change the edits; the save stores what the edits hold. All of them act only in insert
// and edit mode.

bool TRecordWindow::entryAidsActive() const { return !loading_ && mode() != PersonMode::View; }

void TRecordWindow::wireEntryAids()
{
    recordwindow::wireEdits(
        this, fields_, [this](const QString &column, int &key) { onEnterKey(column, key); },
        [this](const QString &column) { onEntered(column); }, [this](const QString &column) { onExited(column); });
    QStringList clickable = design_.aidCaptions;
    clickable << QStringLiteral("StaticTextDQM07");
    for (const RecordDesign::Picker &p : design_.pickers)
        clickable << p.caption;
    recordwindow::clickable(this, fields_, clickable);
    connect(CheckBoxDQM80, &QCheckBox::clicked, this, [this] { roadBoxClicked(true); });
    connect(CheckBoxDQM90, &QCheckBox::clicked, this, [this] { roadBoxClicked(false); });
}

bool TRecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && entryAidsActive()) {
        const QString name = watched->objectName();
        if (name == QLatin1String("StaticTextDQM07")) {
            pickDate();
            return true;
        }
        for (const RecordDesign::Picker &p : design_.pickers)
            if (p.caption == name) {
                pickCodeValue(p);
                return true;
            }
        if (captionAid(name))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TRecordWindow::pickCodeValue(const RecordDesign::Picker &p)
{
    TxTable pick;
    if (pick.Execute(p.values, this))
        edit(p.column)->SetText(pick.Value.left(p.keep));
}

void TRecordWindow::pickDate() { recordwindow::pickDate(edit("DQM07")); }

void TRecordWindow::onEnterKey(const QString &column, int &key)
{
    if (!entryAidsActive())
        return;
    const QString text = edit(column)->GetText();
    for (const RecordDesign::Picker &p : design_.pickers)
        if (p.column == column) {
            if (xIsBlank(text))
                pickCodeValue(p);
            return;
        }
    if (column == QLatin1String("DQM07")) {
        if (text == kRecordEmptyDate)
            pickDate();
        return;
    }
    if (enterAid(column, text))
        return;
    if (recordwindow::addressEnter(this, fields_, CheckBoxDQM80, CheckBoxDQM90, column, text, key, design_.caretAtStart,
                                   [this](QWidget *w) { focusAfter(w); }))
        return;
    if (mode() == PersonMode::Insert)
        runDuplicateCheck(column);
}

void TRecordWindow::containsCheck(const QString &text)
{
    if (const uint32_t chosen = recordwindow::containsCheck(this, *table_, text, design_.duplicateList())) {
        table_->go(chosen);
        cancelEntry();
    }
}

void TRecordWindow::onEntered(const QString &column)
{
    if (entryAidsActive())
        recordwindow::selectOnEntry(edit(column), column, design_.trimmedBracket);
}

void TRecordWindow::onExited(const QString &column)
{
    if (loading_)
        return;
    TxEdit *e = edit(column);
    if (column == QLatin1String("DQM05")) {
        if (!e->isReadOnly())
            e->SetText(PersonTable::padCode(e->GetText()));
        return;
    }
    if (mode() == PersonMode::View)
        return;
    exitAid(column);
    if (recordwindow::formatPhoneOnExit(e, column))
        return;
    if (column == design_.upperColumn)
        e->SetText(e->GetText().toUpper());
    else if (design_.lowerColumns.contains(column))
        e->SetText(e->GetText().toLower());
}

void TRecordWindow::roadBoxClicked(bool work)
{
    QCheckBox *box = work ? CheckBoxDQM80 : CheckBoxDQM90;
    if (!entryAidsActive() || !table_->isOpen())
        return;
    recordwindow::roadBoxClicked(recordwindow::addressBlock(fields_, box, work), *table_, mode() == PersonMode::Edit,
                                 work && design_.workBlockRule);
    focusAfter(box);
}

void TRecordWindow::focusAfter(QWidget *w)
{
    w->setFocus();
    focusNextPrevChild(true);
}

// ---- Entry points of other windows ---------------------------------------------------------------

void TRecordWindow::GotoCustomer(QWidget *caller, const QString &phone, const QString &code, const QString &callSerial)
{
    OpenedByGoto = true;
    CallerForm = caller;
    if (mode() != PersonMode::View) {
        BitBtnSaveOk->click();
        if (mode() != PersonMode::View)
            return; // the entry was not stored: it stays on screen, nothing is left behind
    }
    if (!table_->isOpen())
        return;
    dq::xbase::Dataset &t = *table_;
    const int order = t.order();
    const uint32_t row = t.recNo();
    t.setOrder(design_.codeOrder);
    const bool found = t.seekExact(PersonTable::padCode(code));
    t.setOrder(order);
    if (!found && row != 0)
        t.go(row);
    ShowCustomer();
    CallSerial = callSerial;

    // The box holding the caller's number is marked.
    if (!phone.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return;
    const QString digits = xDigitsOnly(phone);
    for (const QString &c : design_.callerColumns) {
        TxEdit *e = edit(c);
        if (xDigitsOnly(e->GetText()) == digits) {
            e->setColor(xWinColor(kRecordCallerBlue));
            break;
        }
    }
}

void TRecordWindow::NewFromCaller(const QString &phone, const QString &callSerial)
{
    if (mode() != PersonMode::View) {
        BitBtnSaveOk->click();
        if (mode() != PersonMode::View)
            return;
    }
    if (!design_.noAddRightText.isEmpty() && !xRightAdd()) {
        xMessage(design_.noAddRightText);
        return;
    }
    newRecord();
    if (mode() != PersonMode::Insert)
        return; // nothing to enter into (no table, or a read-only folder)
    edit(phone.trimmed().startsWith(QLatin1String("01")) ? QStringLiteral("DQM12") : design_.landlineColumn)
        ->SetText(xPhoneFormat(phone));
    CallSerial = callSerial;
    // The number is proposed and the telephone filled: what the caller says first is the name.
    if (!design_.callerFocus.isEmpty())
        edit(design_.callerFocus)->setFocus();
}
