/*
 * Builds the widgets of a record form, connects their keys and edits, and moves data between the
 * edits and an open table. Fields is the common hub: addEdit and addCaption fill it and later
 * functions look edits up by column, so the columns they name must be added first. The mode is
 * held in the group box title, which setMode writes and modeOf reads back. openTables restores the
 * sort order that closeTables kept, and both must surround the calls that read or move the table.
 * addressEnter takes the column and key that wireEdits hands to its Enter callback, and calls
 * runZipFinder for a lookup.
 */
#include "customers/RecordWindowParts.h"

#include "DataFolderState.h"
#include "Dataset.h"
#include "WinPath.h"
#include "customers/persons/PersonDuplicates.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainEntryAids.h"
#include "uDQCalendar.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "uZipSeek.h"
#include "xEdit.h"
#include "xModule.h"
#include "xRoadAddress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

namespace recordwindow {

namespace {

// The bytes run blue, green, red, so 0x00FF0000 below is pure blue and not red. xWinColor must
// turn these values into a Qt colour before use.
constexpr quint32 kRecordViewGrey = 0x00EBEBEB; // Windows colour values (0x00BBGGRR)
constexpr quint32 kRecordWhite = 0x00FFFFFF;
constexpr quint32 kRecordBlue = 0x00FF0000;

QLabel *framedLabel(const char *name, int minWidth)
{
    auto *l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(minWidth);
    l->setFrameShape(QFrame::StyledPanel); // all four edges drawn on any background
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

QToolButton *toolButton(const QString &name, const QString &text, int minWidth)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(minWidth);
    // Without focus a click leaves the caret in the edit the user was in, so pressing a tool
    // button does not by itself leave that edit.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Each new button is stored through t.button, so the caller's pointer must outlive this call. With
// perRow 6 the eighth tool (i = 7) lands in row 7 / 6 = 1, column 7 % 6 = 1. perRow must not be 0.
void addTools(QGridLayout *grid, std::initializer_list<Tool> tools, int perRow, int minWidth)
{
    int i = 0;
    // The name is read as Latin-1 and the text as UTF-8, so captions may be Korean while object
    // names stay plain ASCII.
    for (const Tool &t : tools) {
        *t.button = toolButton(QString::fromLatin1(t.name), QString::fromUtf8(t.text), minWidth);
        grid->addWidget(*t.button, i / perRow, i % perRow);
        ++i;
    }
}

// Registers the edit twice: edits_ serves the lookup by column, order_ keeps the order of creation
// for loops. A column added a second time would replace the first edit in edits_ while both stay
// in order_.
TxEdit *Fields::addEdit(const QString &objectName, const QString &column, int maxBytes, const QString &format)
{
    auto *e = new TxEdit;
    e->setObjectName(objectName);
    if (!format.isEmpty())
        e->SetTextFormat(format);
    // A positional format gets no length limit from maxBytes. The format has to be set before this
    // test, because formatKind() is asked for the result.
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

// DQM05 is left out because setMode colours it by its own rule: it is white on insert but stays
// grey on edit, when the other edits turn white.
void Fields::setColours(bool editing) const
{
    for (TxEdit *e : order_)
        if (e != edit(QStringLiteral("DQM05")))
            e->setColor(xWinColor(editing ? kRecordWhite : kRecordViewGrey));
}

// The number in DQM05 survives, so a caller that wants it empty or replaced must set it
// separately.
void Fields::clear() const
{
    for (TxEdit *e : order_)
        if (e != edit(QStringLiteral("DQM05")))
            e->SetText(QString());
}

// Cuts the connections whose receiver or context is window, which includes the entered and exited
// ones made in wireEdits. Without it an edit losing focus during teardown could still call back
// into the window.
void Fields::disconnectFrom(QObject *window) const
{
    for (TxEdit *e : order_)
        e->disconnect(window);
}

// The layout is returned without a parent, so the caller has to install it in the window; that is
// also what gives the widgets in it their parent. DQM05 is registered in fields here, and setMode
// relies on finding it there.
CodeRow buildCodeRow(Fields &fields, const QString &navigatorName, int codeWidth)
{
    CodeRow r;
    r.layout = new QHBoxLayout;
    r.layout->addWidget(fields.addCaption(QStringLiteral("StaticTextDQM05"), QStringLiteral("관리번호")));
    TxEdit *code = fields.addEdit(QStringLiteral("xEditDQM05"), QStringLiteral("DQM05"), codeWidth);
    code->setFixedWidth(110);
    r.layout->addWidget(code);
    // The four buttons sit in one widget of their own, so setMode can switch them all by enabling
    // or disabling that single parent.
    r.navigator = new QWidget;
    r.navigator->setObjectName(navigatorName);
    auto *nav = new QHBoxLayout(r.navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    r.first = toolButton(QStringLiteral("NavFirst"), QStringLiteral("|◀"), 34);
    r.prior = toolButton(QStringLiteral("NavPrior"), QStringLiteral("◀"), 34);
    r.next = toolButton(QStringLiteral("NavNext"), QStringLiteral("▶"), 34);
    r.last = toolButton(QStringLiteral("NavLast"), QStringLiteral("▶|"), 34);
    for (QToolButton *b : {r.first, r.prior, r.next, r.last})
        nav->addWidget(b);
    r.layout->addWidget(r.navigator);
    r.counter = framedLabel("StaticTextRec", 120);
    r.counter->setAlignment(Qt::AlignCenter);
    r.sortCaption = new QLabel(QStringLiteral("정렬순서"));
    r.sortCaption->setObjectName("StaticTextSORT");
    r.order = framedLabel("StaticTextLAST", 110);
    r.layout->addWidget(r.counter);
    r.layout->addStretch();
    r.layout->addWidget(r.sortCaption);
    r.layout->addWidget(r.order);
    return r;
}

SaveButtons buildSaveButtons()
{
    SaveButtons b;
    b.save = new QPushButton(QStringLiteral("저장[F12]"));
    b.save->setObjectName("BitBtnSaveOk");
    b.cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    b.cancel->setObjectName("BitBtnSaveCancel");
    b.exit = new QPushButton(QStringLiteral("완료[Esc]"));
    b.exit->setObjectName("BitBtnExit");
    b.layout = new QHBoxLayout;
    b.layout->addStretch();
    for (QPushButton *p : {b.save, b.cancel, b.exit}) {
        // In a dialog an auto-default button is pressed by Enter, which here has to stay free for
        // moving between edits.
        p->setAutoDefault(false);
        p->setFocusPolicy(Qt::NoFocus);
        b.layout->addWidget(p);
    }
    return b;
}

// The title is compared whole, and a text that matches neither the insert nor the edit caption
// counts as View. Code that changes the panel's title therefore changes the mode as well.
PersonMode modeOf(const QGroupBox *panel)
{
    const QString caption = panel->title();
    if (caption == personModeCaption(PersonMode::Insert))
        return PersonMode::Insert;
    if (caption == personModeCaption(PersonMode::Edit))
        return PersonMode::Edit;
    return PersonMode::View;
}

// Insert and Edit are treated alike except for the number edit, which can be typed in only on
// insert. The title is set first, so modeOf already gives the new mode to anything that reacts to
// the changes below.
void setMode(QWidget *window, const ModeWidgets &w, PersonMode mode)
{
    const bool editing = mode != PersonMode::View;
    w.recordPanel->setTitle(personModeCaption(mode));
    w.navigator->setEnabled(!editing);
    // Buttons are found by the object name prefix "SpeedButton", so a tool button named otherwise
    // is not touched. They are only switched off here; after a return to View the caller has to
    // enable the ones that apply.
    if (editing)
        for (QToolButton *b : window->findChildren<QToolButton *>())
            if (b->objectName().startsWith(QLatin1String("SpeedButton")))
                b->setEnabled(false);
    // Exit is enabled exactly when save and cancel are not. The Esc key in wireKeys depends on
    // this to choose between cancelling and closing.
    w.buttons.exit->setEnabled(!editing);
    w.buttons.save->setEnabled(editing);
    w.buttons.cancel->setEnabled(editing);
    for (QWidget *p : w.panels)
        p->setEnabled(editing);
    w.memo->setReadOnly(!editing);
    QPalette pal = w.memo->palette();
    // While editing the memo is white on blue; while viewing it is blue on the window's own
    // background, so it blends into the form.
    pal.setColor(QPalette::Base, editing ? xWinColor(kRecordBlue) : window->palette().color(QPalette::Window));
    pal.setColor(QPalette::Text, xWinColor(editing ? kRecordWhite : kRecordBlue));
    w.memo->setPalette(pal);
    // The edit is used without a null test, so fields must already hold DQM05, as it does after
    // buildCodeRow.
    TxEdit *code = w.fields->edit(QStringLiteral("DQM05"));
    const bool insert = mode == PersonMode::Insert;
    code->setReadOnly(!insert);
    code->setColor(xWinColor(insert ? kRecordWhite : kRecordViewGrey));
    w.fields->setColours(editing);
}

void showRecordCounter(dq::xbase::Dataset &t, QLabel *label)
{
    if (!t.isOpen())
        return;
    // Positions and counts from the index alone: deleted rows are counted as the record
    // count counts them, so reading the whole table for every row shown is avoided.
    const bool shown = t.showDeleted();
    // keyNo() is asked with deleted rows visible so that the position and recordCount() count the
    // same rows. The caller's setting is put back straight after, since the same dataset is used
    // for moving.
    t.setShowDeleted(true);
    // Record number 0 means no current row and is shown as position 0, for example "0 / 40". A
    // negative keyNo() is raised to 0 below in the same way.
    const int position = t.recNo() == 0 ? 0 : t.keyNo();
    t.setShowDeleted(shown);
    label->setText(QStringLiteral("%1 / %2").arg(qMax(position, 0)).arg(t.recordCount()));
}

// When prior or next finds no further row, the table is put back on the first or last one, so
// paging past an end leaves it on a real row if there is one.
void move(dq::xbase::Dataset &t, int how)
{
    switch (how) {
    case 0:
        t.first();
        break;
    case 1:
        if (!t.prior())
            t.first();
        break;
    case 2:
        if (!t.next())
            t.last();
        break;
    default:
        t.last();
        break;
    }
}

void jumpToMemo(QPlainTextEdit *memo, bool toTop)
{
    memo->setFocus();
    QTextCursor c(memo->document());
    if (toTop) {
        // A first line that is empty or holds only blanks is reused, so repeated jumps do not pile
        // up empty lines.
        if (!memo->document()->firstBlock().text().trimmed().isEmpty()) {
            c.movePosition(QTextCursor::Start);
            c.insertBlock();
        }
        // insertBlock leaves the cursor behind the new break, on the old first line, so it has to
        // go back to the start to reach the empty one.
        c.movePosition(QTextCursor::Start);
    } else {
        if (!memo->document()->lastBlock().text().trimmed().isEmpty()) {
            c.movePosition(QTextCursor::End);
            c.insertBlock();
        }
        c.movePosition(QTextCursor::End);
        // A reused last line may contain blanks; going to the start of the block puts the caret
        // before them.
        c.movePosition(QTextCursor::StartOfBlock);
    }
    // The cursor above is separate from the memo's own, so the caret does not move until it is
    // handed over here.
    memo->setTextCursor(c);
}

// Each shortcut is a child of the window and works wherever the focus is inside it. The lambdas
// hold copies of the pointers and functions, because keys may be gone by the time a key is
// pressed.
void wireKeys(QWidget *window, const Keys &keys)
{
    auto key = [window](const QKeySequence &seq, std::function<void()> fn) {
        auto *s = new QShortcut(seq, window);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, window, std::move(fn));
    };
    auto press = [](QAbstractButton *b) {
        if (b->isEnabled())
            b->click();
    };
    for (const auto &[k, button] : keys.buttons)
        key(QKeySequence(k), [=] { press(button); });
    const SaveButtons save = keys.save;
    key(Qt::Key_F12, [=] { press(save.save); });
    // Cancel is tried before exit. In Edit mode Esc therefore drops the changes and the window
    // stays open; a second Esc, back in View, closes it.
    key(Qt::Key_Escape, [=] {
        if (save.cancel->isEnabled())
            save.cancel->click();
        else if (save.exit->isEnabled())
            save.exit->click();
    });
    // The new button being enabled stands for viewing, so paging cannot leave a row that is being
    // edited. The numbers passed on, 1 and 2, are prior and next as in move().
    QAbstractButton *viewing = keys.newButton;
    const std::function<void(int)> moveTo = keys.move;
    key(Qt::Key_PageUp, [=] {
        if (viewing->isEnabled())
            moveTo(1);
    });
    key(Qt::Key_PageDown, [=] {
        if (viewing->isEnabled())
            moveTo(2);
    });
    key(QKeySequence(Qt::ALT | Qt::Key_M), keys.memo);
}

void openTables(dq::xbase::Dataset &events, dq::xbase::Dataset &table,
                bool (*open)(const QString &folder, dq::xbase::Dataset &table, bool fullCommit, bool rebuild),
                const QString &section, QString *folder, bool *writable)
{
    *folder = xDataFolder();
    // A missing folder opens nothing and a read-only one is only read; either is told once
    // (the main window usually told it at start), naming the folder, not a table.
    const DataFolderState state = DataFolderState::check(*folder);
    xTellDataFolderState(state);
    *writable = state.writable();
    // The read-only flags are set before the tables are opened so that the opening itself already
    // respects them.
    events.setReadOnly(!*writable);
    table.setReadOnly(!*writable);
    // The evaluation stops at the first failure: an unreadable folder opens nothing and shows no
    // table message, and the customer table is not tried when events fails. The two are thus
    // either both open or both closed afterwards.
    if (state.readable() && (!xEventOpen(*folder, events, true, false) || !open(*folder, table, true, false))) {
        // The message of events comes first; that of the customer table is used when events has
        // none to give.
        const QString text = xOpenTableMessage(events).isEmpty() ? xOpenTableMessage(table) : xOpenTableMessage(events);
        events.close();
        table.close();
        xMessage(text);
    }
    if (table.isOpen()) {
        // A kept text that is not a number becomes 0 through toInt. If setOrder refuses the
        // number, order 1 is taken instead.
        const int order = xReadString(section, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
        if (!table.setOrder(order))
            table.setOrder(1);
        table.last();
    }
}

// If the table never opened, nothing is written, so a failed opening does not overwrite the kept
// order. The order is read before the table is closed.
void closeTables(dq::xbase::Dataset &events, dq::xbase::Dataset &table, const QString &section)
{
    if (!table.isOpen())
        return;
    xWriteString(section, QStringLiteral("SORT"), QString::number(table.order()));
    table.close();
    events.close();
}

void returnFocus(QWidget *caller)
{
    // A null caller is accepted, and a hidden one is not brought to the front.
    if (caller && caller->isVisible()) {
        caller->activateWindow();
        caller->setFocus();
    }
}

void showFlags(QToolButton *pictureButton, QToolButton *documentsButton, const QString &folder, const QString &picture,
               const QString &kind, const QString &code, bool writable)
{
    // A blank code, such as that of a new row, matches neither a picture nor documents, so the
    // disk is not searched for it.
    const bool blank = code.trimmed().isEmpty();
    const bool hasPicture =
        !blank && !dq::findExisting(folder, QStringLiteral("IMAGE\\") + picture + code.trimmed() + QStringLiteral(".OLE")).isEmpty();
    pictureButton->setText(hasPicture ? QStringLiteral("그림있음") : QStringLiteral("그림참조"));
    bool documents = false;
    // The existence test comes first so that a folder without DQDOC.DBF simply shows the plain
    // caption.
    if (!blank && !dq::findExisting(folder, QStringLiteral("DQDOC.DBF")).isEmpty()) {
        dq::xbase::Dataset doc;
        doc.setReadOnly(!writable);
        // The steps depend on each other: the order must be set before the key can be sought, and
        // the field is read only on a found row. If one fails, documents stays false. The key uses
        // code untrimmed, unlike the picture's file name, so the caller's padding matters here.
        if (OpenTableDQDOC(folder, doc, false, false) && doc.setOrder(QStringLiteral("DQDOC01"))
            && doc.seekExact(kind + code))
            documents = xStrToInt(doc.field(QStringLiteral("DQDOC02"))) > 0;
        doc.close();
    }
    documentsButton->setText(documents ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
}

// Each taken number leads to one question and, on yes, back to the top of the loop, so the
// proposed number passes needsCheck and the save again. The loop ends on a refusal, when no number
// is free, or on another result of the save.
SaveEnd saveWithNumberQuestions(const SaveSteps &steps)
{
    // nextCode runs only after a yes, so a refusal leaves the number in the edit as it was.
    auto offerNext = [&] { return xMessageYN(PersonSave::kCodeTakenQuestion) && steps.nextCode(); };
    for (;;) {
        if (steps.needsCheck()) {
            QString error;
            const PersonSave::CodeCheck check = steps.check(&error);
            if (check == PersonSave::CodeCheck::Failed) {
                xMessage(error);
                return SaveEnd::Failed;
            }
            if (check == PersonSave::CodeCheck::Taken) {
                if (!offerNext())
                    return SaveEnd::Failed;
                continue;
            }
        }
        QString message;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const PersonSave::Result result = steps.save(&message);
        // The wait cursor is taken off before a message or question appears, so the user answers
        // with the normal pointer.
        QApplication::restoreOverrideCursor();
        // The message is shown before the result is looked at, so a successful save can also tell
        // something.
        if (!message.isEmpty())
            xMessage(message);
        switch (result) {
        case PersonSave::Result::Saved:
            return SaveEnd::Saved;
        case PersonSave::Result::CodeTaken: // another PC stored the number just now
            if (!offerNext())
                return SaveEnd::Failed;
            continue;
        case PersonSave::Result::ChangedElsewhere:
            return SaveEnd::ChangedElsewhere;
        case PersonSave::Result::FailedAfterRow:
            return SaveEnd::FailedAfterRow;
        case PersonSave::Result::Failed:
            return SaveEnd::Failed;
        }
    }
}

// The block only points at the edits owned by the form. With work false it holds DQM31, DQM32 and
// DQM33; a column not in fields leaves a null pointer.
AddressBlock addressBlock(const Fields &fields, QCheckBox *road, bool work)
{
    AddressBlock b;
    b.zip = fields.edit(work ? QStringLiteral("DQM21") : QStringLiteral("DQM31"));
    b.line1 = fields.edit(work ? QStringLiteral("DQM22") : QStringLiteral("DQM32"));
    b.line2 = fields.edit(work ? QStringLiteral("DQM23") : QStringLiteral("DQM33"));
    b.road = road;
    b.work = work;
    return b;
}

void wireEdits(QObject *window, const Fields &fields, const std::function<void(const QString &, int &)> &onEnter,
               const std::function<void(const QString &)> &onEntered,
               const std::function<void(const QString &)> &onExited)
{
    for (auto it = fields.edits().cbegin(); it != fields.edits().cend(); ++it) {
        // The column is copied because the lambdas below run long after the loop and its iterator
        // are gone.
        const QString column = it.key();
        TxEdit *e = it.value();
        const bool phone = PersonTable::phoneColumns().contains(column);
        // The key is passed by reference: a handler that sets it to 0 swallows it, which is how
        // addressEnter stops the edit from acting on Enter.
        e->setOnKeyDown([onEnter, column, phone](int &key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                onEnter(column, key);
            // A typed dash would take a digit's place in the mask; the number's dashes are laid
            // when the box is left, so digits typed with or without them end alike.
            if (phone && key == Qt::Key_Minus)
                key = 0;
        });
        // window is the context of both connections, so they end with it and disconnectFrom can
        // cut them earlier.
        QObject::connect(e, &TxEdit::entered, window, [onEntered, column] { onEntered(column); });
        QObject::connect(e, &TxEdit::exited, window, [onExited, column] { onExited(column); });
    }
    fields.edit(QStringLiteral("DQM22"))->setKeyEnter(false);
    fields.edit(QStringLiteral("DQM32"))->setKeyEnter(false);
}

void clickable(QObject *filter, const Fields &fields, const QStringList &captions)
{
    for (const QString &name : captions) {
        QLabel *l = fields.caption(name);
        // A QLabel has no click signal, so the filter object has to catch the mouse press in its
        // eventFilter. Each name must belong to a caption already added.
        l->installEventFilter(filter);
        l->setCursor(Qt::PointingHandCursor);
    }
}

bool addressEnter(QWidget *parent, const Fields &fields, QCheckBox *roadWork, QCheckBox *roadHome,
                  const QString &column, const QString &text, int &key, bool caretAtStart,
                  const std::function<void(QWidget *)> &focusAfter)
{
    if (column == QLatin1String("DQM21") || column == QLatin1String("DQM31")) {
        const bool work = column == QLatin1String("DQM21");
        const AddressBlock b = addressBlock(fields, work ? roadWork : roadHome, work);
        // key is left as it is in this branch, so the postal code edit still moves on by itself
        // after the finder closes.
        if (PriMainEntryAids::zipEnterRunsFinder(b.line1->GetText())) {
            runZipFinder(parent, fields, b, true);
            // Enter moves on to line 1, whose caret goes behind its text.
            TxEdit *line1 = b.line1;
            // The zero timer waits until the current key event is finished and the focus has
            // moved; a caret set now could be changed again by that move. With line1 as context
            // the call is dropped if the edit is destroyed first.
            QTimer::singleShot(0, line1, [line1] { line1->setCursorPosition(int(line1->shownText().size())); });
        }
        return true;
    }
    if (column == QLatin1String("DQM22") || column == QLatin1String("DQM32")) {
        const bool work = column == QLatin1String("DQM22");
        const AddressBlock b = addressBlock(fields, work ? roadWork : roadHome, work);
        key = 0; // this edit does not move on by itself
        if (!PriMainEntryAids::lineOneEnterRunsFinder(b.zip->GetText(), text)) {
            focusAfter(b.line1);
            return true;
        }
        runZipFinder(parent, fields, b, false);
        b.line2->setFocus();
        if (caretAtStart)
            b.line2->setCursorPosition(0);
        else
            b.line2->setSelection(0, 1);
        return true;
    }
    return false;
}

// The finder starts from what is typed in the block: by postal code when fromZipCode is set,
// otherwise by address. If the user chooses nothing, the block and its telephones stay unchanged.
void runZipFinder(QWidget *parent, const Fields &fields, const AddressBlock &b, bool fromZipCode)
{
    TxZipCode finder(parent);
    const bool chosen = fromZipCode
        ? finder.SeekZipCode(b.zip->GetText(), b.line1->GetText(), b.line2->GetText(), b.road->isChecked())
        : finder.SeekAddress(b.line1->GetText(), b.line2->GetText(), b.road->isChecked());
    if (!chosen)
        return;
    // setChecked does not emit clicked, so a handler tied to that signal does not run and the
    // address set below stays in place.
    b.road->setChecked(finder.RoadName);
    b.zip->SetText(finder.ZipCode);
    b.line1->SetText(finder.Address1);
    b.line2->SetText(finder.Address2);
    const QStringList phones = b.work ? QStringList{"DQM27", "DQM28", "DQM29"} : QStringList{"DQM34", "DQM35", "DQM36"};
    // Each telephone's present text is passed along with the area code, so withAreaCode decides
    // what becomes of a number already typed.
    for (const QString &p : phones)
        fields.edit(p)->SetText(PriMainEntryAids::withAreaCode(finder.AreaCode, fields.edit(p)->GetText()));
}

void roadBoxClicked(const AddressBlock &b, dq::xbase::Dataset &table, bool editMode, bool workBlock)
{
    // The stored values of the shown row; a new customer has none.
    auto stored = [&](const QString &column) {
        // Outside edit mode, or with no current row, each stored value reads as empty, so
        // restoring lines then blanks the edits.
        return editMode && table.recNo() != 0 ? table.field(column) : QString();
    };
    // Column names are put together from a prefix and a digit. For the work block the shown
    // address is DQM21 to DQM23, the other form is DQM81 to DQM83, and DQM80 goes into the
    // decision below.
    const QString tens = b.work ? QStringLiteral("DQM2") : QStringLiteral("DQM3");
    const QString otherTens = b.work ? QStringLiteral("DQM8") : QStringLiteral("DQM9");
    auto storedLines = [&](const QString &t) {
        b.zip->SetText(stored(t + QLatin1Char('1')));
        b.line1->SetText(stored(t + QLatin1Char('2')).trimmed());
        b.line2->SetText(stored(t + QLatin1Char('3')).trimmed());
    };
    switch (PriMainEntryAids::roadClick(editMode, stored(otherTens + QLatin1Char('0')), b.road->isChecked(),
                                        !b.line1->GetText().trimmed().isEmpty(), workBlock)) {
    case PriMainEntryAids::RoadClick::StoredMainLines:
        storedLines(tens);
        break;
    case PriMainEntryAids::RoadClick::StoredOtherLines:
        storedLines(otherTens);
        break;
    // If the conversion fails, the typed address stays. The results go into local strings first,
    // so the edits change together or not at all.
    case PriMainEntryAids::RoadClick::Convert: {
        QString road1, road2, roadZip;
        if (xRoadAddress(dq::programFolder(),
                         PriMainEntryAids::addressForConversion(b.line1->GetText(), b.line2->GetText()), road1, road2,
                         roadZip)) {
            b.zip->SetText(roadZip);
            b.line1->SetText(road1);
            b.line2->SetText(road2);
        }
        break;
    }
    case PriMainEntryAids::RoadClick::Nothing:
        break;
    }
}

uint32_t containsCheck(QWidget *parent, dq::xbase::Dataset &table, const QString &text,
                       const std::function<bool(QWidget *, dq::xbase::Dataset &, const QString &, int &)> &list)
{
    const int count = PersonDuplicates::countContains(table, text);
    // A negative count means the search itself failed; the error is shown and the entry goes on as
    // if nothing was picked.
    if (count < 0) {
        xMessage(table.errorText());
        return 0;
    }
    if (count == 0)
        return 0;
    // Without a list the user is only told how many rows match, and typing continues.
    if (!list) {
        xMessage(QStringLiteral("같은 내용의 자료가 %1건 있습니다.\r\r%2").arg(count).arg(text.trimmed()));
        return 0;
    }
    int chosen = 0;
    // A list that returns false, or true with chosen still 0, gives 0, so callers can treat a
    // nonzero result as a record number.
    return list(parent, table, PersonTable::searchText(text), chosen) && chosen > 0 ? uint32_t(chosen) : 0;
}

void selectOnEntry(TxEdit *e, const QString &column, bool trimmed)
{
    static const QStringList phones = {"DQM27", "DQM28", "DQM29", "DQM34", "DQM35", "DQM36"};
    if (column == QLatin1String("DQM12") || column == QLatin1String("DQM13")) {
        // The selection is delayed by a zero timer so that it comes after the focus handling still
        // in progress, which may set its own caret. The edit is the timer's context, so nothing
        // runs on a destroyed edit.
        QTimer::singleShot(0, e, [e] { e->setSelection(2, 12); });
    } else if (phones.contains(column)) {
        // If the box is empty or its shown text begins with a blank, nothing is selected and the
        // caret stays where entering put it.
        if (!e->shownText().startsWith(QLatin1Char(' ')) && !e->shownText().isEmpty())
            QTimer::singleShot(0, e, [e] { e->setSelection(5, 10); });
    } else if (column == QLatin1String("DQM23") || column == QLatin1String("DQM33")) {
        const QString text = trimmed ? e->GetText().trimmed() : e->GetText();
        if (text.startsWith(QLatin1Char('(')))
            QTimer::singleShot(0, e, [e] { e->setSelection(0, 1); });
    }
}

bool formatPhoneOnExit(TxEdit *e, const QString &column)
{
    // Unlike the list in selectOnEntry, this one includes DQM12 and DQM13, because they are
    // formatted in the same way as the others.
    static const QStringList phones = {"DQM12", "DQM13", "DQM27", "DQM28", "DQM29", "DQM34", "DQM35", "DQM36"};
    if (!phones.contains(column))
        return false;
    // The text goes through phoneTyped before xPhoneFormat lays the dashes, so leaving a box again
    // without typing handles its already dashed number by the same path.
    e->SetText(xPhoneFormat(PersonTable::phoneTyped(e->GetText())));
    return true;
}

void pickDate(TxEdit *dateEdit)
{
    QString date;
    // If the calendar is closed without a choice, the date in the edit is kept.
    if (xPickDate(date))
        dateEdit->SetText(date);
}

} // namespace recordwindow
