// TRecordWindow: construction, modes, showing a row, the actions both kinds share and the entry
// points other windows call. The entry aids are in RecordWindowEntry.cpp.
#include "customers/RecordWindow.h"

#include "foundation/RightCheck.h"
#include "foundation/RowChange.h"

#include "DataFolderState.h"
#include "Dataset.h"
#include "EntryCommit.h"
#include "WinPath.h"
#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonTable.h"
#include "uDQEvent.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRecordCancelQuestion = QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");
const QString kRecordNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
constexpr quint32 kRecordCallerBlue = 0x00F8E6D8; // RGB D8 E6 F8 as a Windows colour value
constexpr quint32 kRecordRed = 0x000000FF;
constexpr quint32 kRecordBlack = 0x00000000;
constexpr quint32 kRecordViewGrey = 0x00EBEBEB; // Windows colour values (0x00BBGGRR)
constexpr quint32 kRecordWhite = 0x00FFFFFF;
constexpr quint32 kRecordBlue = 0x00FF0000;

QToolButton *recordToolButton(const QString &name, const QString &text, int minWidth)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(minWidth);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *recordFramedLabel(const char *name, int minWidth)
{
    auto *l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(minWidth);
    l->setFrameShape(QFrame::StyledPanel); // all four edges drawn on any background
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

enum class RecordSaveEnd { Saved, ChangedElsewhere, FailedAfterRow, Failed };

// Checks and saves; a taken number offers the next free one (PersonSave::kCodeTakenQuestion)
// until one is free or the user says no. What went wrong is shown here.
RecordSaveEnd recordSaveWithNumberQuestions(const recordwindow::SaveSteps &steps)
{
    auto offerNext = [&] { return xMessageYN(PersonSave::kCodeTakenQuestion) && steps.nextCode(); };
    for (;;) {
        if (steps.needsCheck()) {
            QString error;
            const PersonSave::CodeCheck check = steps.check(&error);
            if (check == PersonSave::CodeCheck::Failed) {
                xMessage(error);
                return RecordSaveEnd::Failed;
            }
            if (check == PersonSave::CodeCheck::Taken) {
                if (!offerNext())
                    return RecordSaveEnd::Failed;
                continue;
            }
        }
        QString message;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const PersonSave::Result result = steps.save(&message);
        QApplication::restoreOverrideCursor();
        if (!message.isEmpty())
            xMessage(message);
        switch (result) {
        case PersonSave::Result::Saved:
            return RecordSaveEnd::Saved;
        case PersonSave::Result::CodeTaken: // another PC stored the number just now
            if (!offerNext())
                return RecordSaveEnd::Failed;
            continue;
        case PersonSave::Result::ChangedElsewhere:
            return RecordSaveEnd::ChangedElsewhere;
        case PersonSave::Result::FailedAfterRow:
            return RecordSaveEnd::FailedAfterRow;
        case PersonSave::Result::Failed:
            return RecordSaveEnd::Failed;
        }
    }
}

} // namespace

namespace recordwindow {

TxEdit *Fields::addEdit(const QString &objectName, const QString &column, int maxBytes, const QString &format)
{
    auto *e = new TxEdit;
    e->setObjectName(objectName);
    if (!format.isEmpty())
        e->SetTextFormat(format);
    if (format.isEmpty() || e->formatKind() != FormatKind::Positional)
        e->setMaxLength(maxBytes);
    edits_.insert(column, e);
    order_ << e;
    return e;
}

QLabel *Fields::addCaption(const QString &name, const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(name);
    l->setMinimumWidth(64);
    captions_.insert(name, l);
    return l;
}

void Fields::setColours(bool editing) const
{
    for (TxEdit *e : order_)
        if (e != edit(QStringLiteral("DQM05")))
            e->setColor(xWinColor(editing ? kRecordWhite : kRecordViewGrey));
}

void Fields::clear() const
{
    for (TxEdit *e : order_)
        if (e != edit(QStringLiteral("DQM05")))
            e->SetText(QString());
}

void Fields::disconnectFrom(QObject *window) const
{
    for (TxEdit *e : order_)
        e->disconnect(window);
}

} // namespace recordwindow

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

    // The code row: "관리번호" and its edit, the navigator, the record counter and the order.
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(fields_.addCaption(QStringLiteral("StaticTextDQM05"), QStringLiteral("관리번호")));
    TxEdit *code = fields_.addEdit(QStringLiteral("xEditDQM05"), QStringLiteral("DQM05"), PersonTable::kCodeWidth);
    code->setFixedWidth(110);
    codeRow->addWidget(code);
    DBNavigator = new QWidget;
    DBNavigator->setObjectName(design_.navigatorName);
    auto *nav = new QHBoxLayout(DBNavigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    NavFirst = recordToolButton(QStringLiteral("NavFirst"), QStringLiteral("|◀"), 34);
    NavPrior = recordToolButton(QStringLiteral("NavPrior"), QStringLiteral("◀"), 34);
    NavNext = recordToolButton(QStringLiteral("NavNext"), QStringLiteral("▶"), 34);
    NavLast = recordToolButton(QStringLiteral("NavLast"), QStringLiteral("▶|"), 34);
    for (QToolButton *b : {NavFirst, NavPrior, NavNext, NavLast})
        nav->addWidget(b);
    codeRow->addWidget(DBNavigator);
    StaticTextRec = recordFramedLabel("StaticTextRec", 120);
    StaticTextRec->setAlignment(Qt::AlignCenter);
    StaticTextSORT = new QLabel(QStringLiteral("정렬순서"));
    StaticTextSORT->setObjectName("StaticTextSORT");
    StaticTextLAST = recordFramedLabel("StaticTextLAST", 110);
    codeRow->addWidget(StaticTextRec);
    codeRow->addStretch();
    codeRow->addWidget(StaticTextSORT);
    codeRow->addWidget(StaticTextLAST);

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(false);
    BitBtnSaveOk = new QPushButton(QStringLiteral("저장[F12]"));
    BitBtnSaveOk->setObjectName("BitBtnSaveOk");
    BitBtnSaveCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnSaveCancel->setObjectName("BitBtnSaveCancel");
    BitBtnExit = new QPushButton(QStringLiteral("완료[Esc]"));
    BitBtnExit->setObjectName("BitBtnExit");
    saveRow_ = new QHBoxLayout;
    saveRow_->addStretch();
    for (QPushButton *p : {BitBtnSaveOk, BitBtnSaveCancel, BitBtnExit}) {
        p->setAutoDefault(false);
        p->setFocusPolicy(Qt::NoFocus);
        saveRow_->addWidget(p);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addLayout(codeRow);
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

void TRecordWindow::addTools(QGridLayout *grid, std::initializer_list<Tool> tools, int perRow, int minWidth)
{
    int i = 0;
    for (const Tool &t : tools) {
        *t.button = recordToolButton(QString::fromLatin1(t.name), QString::fromUtf8(t.text), minWidth);
        grid->addWidget(*t.button, i / perRow, i % perRow);
        ++i;
    }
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

// F2..F9 press their buttons (when enabled), F12 saves, Esc cancels or closes, PageUp and
// PageDown move while viewing, Alt+M jumps to the memo.
void TRecordWindow::wireKeys()
{
    auto key = [this](const QKeySequence &seq, std::function<void()> fn) {
        auto *s = new QShortcut(seq, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(fn));
    };
    auto press = [](QAbstractButton *b) {
        if (b->isEnabled())
            b->click();
    };
    const QList<QPair<int, QToolButton *>> buttons = {
        {Qt::Key_F2, SpeedButtonNew},  {Qt::Key_F3, SpeedButtonRep}, {Qt::Key_F4, SpeedButtonDel},
        {Qt::Key_F5, SpeedButtonSeek}, {Qt::Key_F6, SpeedButtonSort}, {Qt::Key_F7, SpeedButtonAll},
        {Qt::Key_F9, SpeedButtonPRT}};
    for (const auto &[k, button] : buttons)
        key(QKeySequence(k), [=] { press(button); });
    key(Qt::Key_F12, [=, this] { press(BitBtnSaveOk); });
    key(Qt::Key_Escape, [this] {
        if (BitBtnSaveCancel->isEnabled())
            BitBtnSaveCancel->click();
        else if (BitBtnExit->isEnabled())
            BitBtnExit->click();
    });
    key(Qt::Key_PageUp, [this] {
        if (SpeedButtonNew->isEnabled())
            move(1);
    });
    key(Qt::Key_PageDown, [this] {
        if (SpeedButtonNew->isEnabled())
            move(2);
    });
    key(QKeySequence(Qt::ALT | Qt::Key_M), [this] { jumpToMemo(); });
}

// ---- Modes ----------------------------------------------------------------------------------

PersonMode TRecordWindow::mode() const
{
    const QString caption = GroupBoxBase->title();
    if (caption == personModeCaption(PersonMode::Insert))
        return PersonMode::Insert;
    if (caption == personModeCaption(PersonMode::Edit))
        return PersonMode::Edit;
    return PersonMode::View;
}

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

void TRecordWindow::setMode(PersonMode mode)
{
    const bool leavesInsert = this->mode() == PersonMode::Insert && mode != PersonMode::Insert;
    const bool editing = mode != PersonMode::View;
    GroupBoxBase->setTitle(personModeCaption(mode));
    DBNavigator->setEnabled(!editing);
    if (editing)
        for (QToolButton *b : findChildren<QToolButton *>())
            if (b->objectName().startsWith(QLatin1String("SpeedButton")))
                b->setEnabled(false);
    BitBtnExit->setEnabled(!editing);
    BitBtnSaveOk->setEnabled(editing);
    BitBtnSaveCancel->setEnabled(editing);
    for (QWidget *p : editPanels_)
        p->setEnabled(editing);
    Memo1->setReadOnly(!editing);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, editing ? xWinColor(kRecordBlue) : palette().color(QPalette::Window));
    pal.setColor(QPalette::Text, xWinColor(editing ? kRecordWhite : kRecordBlue));
    Memo1->setPalette(pal);
    TxEdit *code = edit(QStringLiteral("DQM05"));
    const bool insert = mode == PersonMode::Insert;
    code->setReadOnly(!insert);
    code->setColor(xWinColor(insert ? kRecordWhite : kRecordViewGrey));
    fields_.setColours(editing);
    if (leavesInsert)
        insertLeft();
}

void TRecordWindow::EnterViewMode()
{
    setMode(PersonMode::View);
    enableToolButtons();
    setEditColours(false);
}

void TRecordWindow::EnterEditMode(PersonMode m)
{
    setMode(m);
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
    shownMemo_ = row ? xMemoLoadText(design_.memoPath(DataFolder, code)) : QString();
    Memo1->setPlainText(shownMemo_);
    StaticTextSORT->setText(QStringLiteral("정렬순서"));
    StaticTextLAST->setText(design_.orderName(t.order()));
    showFlags(code);
    CallSerial.clear();
    MemoChanged = false;
    loading_ = false;
    if (row && addPic() && SpeedButtonIMG->isEnabled())
        openPicture();
}

// "그림있음" / "그림참조" as IMAGE\<prefix><code>.OLE exists, "문서있음" / "문서파일" as DQDOC.DBF
// counts documents of the customer.
void TRecordWindow::showFlags(const QString &code)
{
    const bool blank = code.trimmed().isEmpty();
    const bool hasPicture = !blank
        && !dq::findExisting(DataFolder, QStringLiteral("IMAGE\\") + design_.picturePrefix + code.trimmed()
                                             + QStringLiteral(".OLE"))
                .isEmpty();
    SpeedButtonIMG->setText(hasPicture ? QStringLiteral("그림있음") : QStringLiteral("그림참조"));
    bool documents = false;
    if (!blank && !dq::findExisting(DataFolder, QStringLiteral("DQDOC.DBF")).isEmpty()) {
        dq::xbase::Dataset doc;
        doc.setReadOnly(!writable_);
        if (OpenTableDQDOC(DataFolder, doc, false, false) && doc.setOrder(QStringLiteral("DQDOC01"))
            && doc.seekExact(design_.documentKind + code))
            documents = xStrToInt(doc.field(QStringLiteral("DQDOC02"))) > 0;
        doc.close();
    }
    SpeedButtonDOC->setText(documents ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
}

// "n / total": the current customer's place among the customers the window moves over (deleted
// ones not counted) and their number, counted again after every change of the table and when
// the user comes back to the window (another PC may have added or deleted customers).
void TRecordWindow::ShowRecordCount()
{
    dq::xbase::Dataset &t = *table_;
    if (!t.isOpen())
        return;
    StaticTextRec->setText(places_.text(t));
}

void TRecordWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (table_->isOpen()) {
        places_.forget();
        ShowRecordCount();
    }
    if (mode() == PersonMode::View)
        refreshMemo();
}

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
            f.insert(it.key(), it.value()->StoredText());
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
    DataFolder = xDataFolder();
    // A missing folder opens nothing and a read-only one is only read; either is told once
    // (the main window usually told it at start), naming the folder, not a table.
    const DataFolderState state = DataFolderState::check(DataFolder);
    xTellDataFolderState(state);
    writable_ = state.writable();
    events_->setReadOnly(!writable_);
    table_->setReadOnly(!writable_);
    if (state.readable()
        && (!xEventOpen(DataFolder, *events_, true, false) || !design_.openTable(DataFolder, *table_, true, false))) {
        const QString text = xOpenTableMessage(*events_).isEmpty() ? xOpenTableMessage(*table_) : xOpenTableMessage(*events_);
        events_->close();
        table_->close();
        xMessage(text);
    }
    if (table_->isOpen()) {
        // The order kept under [section] SORT, standing on the last row.
        if (!table_->setOrder(xReadString(design_.orderSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt()))
            table_->setOrder(1);
        tablesOpened();
        // An index that does not fit the rows is told at once, whatever order is shown: no
        // number is given over it until 시스템점검 builds it anew.
        const bool stands = table_->last() || table_->lastError().isOk();
        if (QString damage; CustomerNumbers::customersIndexDamaged(*table_, &damage))
            xMessage(damage);
        else if (!stands)
            xMessage(table_->errorText());
    }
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
    if (table_->isOpen()) {
        xWriteString(design_.orderSection, QStringLiteral("SORT"), QString::number(table_->order()));
        table_->close();
        events_->close();
    }
    closing();
    xWritePosition(this, design_.placeSection, y(), x());
    if (CallerForm && CallerForm->isVisible()) {
        CallerForm->activateWindow();
        CallerForm->setFocus();
    }
    event->accept();
}

// ---- Moving, new, edit, cancel, save, delete --------------------------------------------------

void TRecordWindow::move(int how)
{
    if (!table_->isOpen())
        return;
    dq::xbase::Dataset &t = *table_;
    // A move that stops for want of rows goes to the end; one the engine refuses (a damaged
    // index) is told, naming the file and the way out, and the row shown stays.
    const auto refused = [&t] { return !t.lastError().isOk(); };
    switch (how) {
    case 0:
        t.first();
        break;
    case 1:
        if (!t.prior() && !refused())
            t.first();
        break;
    case 2:
        if (!t.next() && !refused())
            t.last();
        break;
    default:
        t.last();
        break;
    }
    if (refused())
        xMessage(t.errorText());
    ShowCustomer();
}

// Puts the caret on a new empty line at the top (goMemo) or the bottom of the memo.
void TRecordWindow::jumpToMemo()
{
    if (mode() == PersonMode::View)
        return;
    Memo1->setFocus();
    QTextCursor c(Memo1->document());
    if (goMemo()) {
        if (!Memo1->document()->firstBlock().text().trimmed().isEmpty()) {
            c.movePosition(QTextCursor::Start);
            c.insertBlock();
        }
        c.movePosition(QTextCursor::Start);
    } else {
        if (!Memo1->document()->lastBlock().text().trimmed().isEmpty()) {
            c.movePosition(QTextCursor::End);
            c.insertBlock();
        }
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::StartOfBlock);
    }
    Memo1->setTextCursor(c);
}

void TRecordWindow::newRecord()
{
    if (!table_->isOpen() || !writable_ || dq::refusedAndTold(dq::DataRight::Add))
        return;
    if (QString damage; CustomerNumbers::customersIndexDamaged(*table_, &damage)) {
        xMessage(damage);
        return;
    }
    CallSerial.clear(); // a call shown before belongs to that customer, not to the new one
    EnterEditMode(PersonMode::Insert);
    ClearFields();
    setEditColours(true);
    NextCustomerCode();
    edit("DQM07")->SetText(xDateToText(QDate::currentDate()));
}

void TRecordWindow::refreshMemo()
{
    dq::xbase::Dataset &t = *table_;
    if (MemoChanged || !t.isOpen() || t.recNo() == 0 || (t.eof() && t.bof()) || (design_.deletedIsNoRow && t.isDeleted()))
        return;
    const QString memo = xMemoLoadText(design_.memoPath(DataFolder, t.field(QStringLiteral("DQM05"))));
    if (memo == shownMemo_)
        return;
    const bool wasLoading = loading_;
    loading_ = true;
    shownMemo_ = memo;
    Memo1->setPlainText(memo);
    loading_ = wasLoading;
}

void TRecordWindow::editRecord()
{
    if (!table_->isOpen() || !writable_ || table_->recNo() == 0 || (design_.deletedIsNoRow && table_->isDeleted()))
        return;
    if (dq::refusedAndTold(dq::DataRight::Edit))
        return;
    // The edit starts from the customer as stored now: another PC may have saved or deleted
    // it since it was shown, and the save compares with what the edit began from.
    if (QString text; dq::rereadForEdit(*table_, QStringLiteral("DQM05"), shownRow_.value(QStringLiteral("DQM05")), &text)
        != dq::RowState::Live) {
        xMessage(text);
        ShowCustomer();
        return;
    }
    ShowCustomer();
    refreshMemo();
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
    const PersonMode m = mode();
    // Asked again here, where the customer is written: the entry may have been started
    // before the user changed, and the keys reach the save without the buttons.
    if (dq::refusedAndTold(m == PersonMode::Insert ? dq::DataRight::Add : dq::DataRight::Edit))
        return false;
    if (!readyToSave())
        return false;
    recordwindow::SaveSteps steps = saveSteps(m);
    TxEdit *codeEdit = edit("DQM05");
    steps.needsCheck = [codeEdit, check = steps.needsCheck] {
        // Right-aligned even when F12 is pressed inside the number edit.
        codeEdit->SetText(PersonTable::padCode(codeEdit->GetText()));
        return check();
    };
    steps.nextCode = [this] { return NextCustomerCode(); };
    switch (recordSaveWithNumberQuestions(steps)) {
    case RecordSaveEnd::Saved:
        ShowRecordCount();
        ShowCustomer();
        EnterViewMode();
        return true;
    case RecordSaveEnd::ChangedElsewhere:
        // Another PC saved the customer since the edit began: its save is shown, not lost.
        EnterViewMode();
        ShowCustomer();
        return false;
    case RecordSaveEnd::FailedAfterRow:
        // The customer's row is stored: a new save must rewrite it, not add a second one,
        // and it is what a new save of this edit compares with.
        shownRow_ = PersonSave::snapshot(*table_);
        if (m == PersonMode::Insert)
            EnterEditMode(PersonMode::Edit); // the call shown stays with the customer stored
        ShowRecordCount();
        return false;
    case RecordSaveEnd::Failed:
        // A customer another PC deleted (or renumbered) meanwhile is not shown as if it were
        // there: the window goes on to a stored customer, the entry given up (it was told).
        if (m != PersonMode::Insert
            && dq::rereadRow(*table_, QStringLiteral("DQM05"), shownRow_.value(QStringLiteral("DQM05")))
                == dq::RowState::Gone) {
            dq::leaveGoneRow(*table_);
            EnterViewMode();
            ShowCustomer();
        }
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
    if (dq::refusedAndTold(dq::DataRight::Delete) || !xMessageYN(design_.deleteQuestion))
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
    // Every kind asks for the add right before the entry starts (newRecord tells).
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
