/*
 * Implements a line edit that works in two modes. Under a positional mask the engine editor_ owns
 * the text: pull() takes the selection from the line edit, the engine makes the change, and push()
 * writes text, selection and modified flag back. In plain and grouping formats QLineEdit edits its
 * own text, and the engine mainly keeps the format and the text at entry. The flag writing_ marks
 * the control's own writes, so that the validator and the textChanged handler let them pass.
 * Focus-in notes the text that Escape brings back; focus-out checks or formats the value and may
 * ask for the focus again.
 */
#include "xEdit.h"

#include "Cp949.h"
#include "xModule.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <utility>

const QColor TxEdit::kFocusColor = QColor(255, 255, 0);
const QString TxEdit::kInputErrorText =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes");

// Stored as UTF-8, which message() relies on when it turns what() back into a QString.
EDBEditError::EDBEditError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

// Keeps every change of the shown text in the control's own hands: while a positional
// mask is set, only the text the engine produced is acceptable, so the line edit's own
// editing paths (drops, undo, input methods, its context menu) are turned back. Plain
// and grouping formats only get the byte limit.
class TxEdit::Guard : public QValidator {
public:
    // The edit is both parent and subject, so the guard cannot outlive the pointer it keeps.
    explicit Guard(TxEdit *edit)
        : QValidator(edit)
        , edit_(edit)
    {
    }
    // Has a side effect besides the verdict: an accepted change of the text ends the start blanks,
    // and input and pos may come back rewritten.
    State validate(QString &input, int &pos) const override
    {
        // The control's own writes pass unchecked, so a value set longer than the byte limit is
        // shown whole and startBlanks_ is left alone.
        if (edit_->writing_)
            return Acceptable;
        if (edit_->editor_.positional())
            return input == edit_->editor_.shownText() ? Acceptable : Invalid;
        // The first insertion into the blanks the control was given takes their place; the
        // limit counts what remains.
        QString typed = input;
        int caret = pos;
        // Text equal to the blanks is no edit yet and keeps them armed. typed and caret change
        // only when the insertion is recognised.
        const bool replaces = input != edit_->startBlanks_ && xDropStartBlanks(edit_->startBlanks_, typed, caret);
        // With three start blanks and a limit of 3, typing "a" leaves four bytes in the box but
        // counts as one. Refusing here, before the blanks are cleared, keeps them armed for the
        // next try.
        if (edit_->maxLength_ > 0 && dq::cp949::byteLength(typed) > edit_->maxLength_)
            return Invalid;
        if (input != edit_->startBlanks_)
            edit_->startBlanks_.clear();
        // Both parameters are in-out: the line edit takes over the shortened text and the caret
        // behind it.
        if (replaces) {
            input = typed;
            pos = caret;
        }
        return Acceptable;
    }

private:
    TxEdit *edit_;
};

TxEdit::TxEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The base limit counts characters, so it is kept wide and the byte limit in maxLength_
    // decides. The qualified call is needed because TxEdit::setMaxLength hides the base method.
    QLineEdit::setMaxLength(32767);
    setValidator(new Guard(this));
    QFont f;
    // The Windows fixed-pitch font first; NanumGothicCoding where it is missing.
    f.setFamilies({QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding")});
    f.setPointSize(11);
    setFont(f);
    color_ = Qt::white;
    applyPalette();
    // The height comes from the font, so the font has to be set first.
    resize(62, sizeHint().height());
    // Text set through the QLineEdit interface still goes through the mask.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &shown) {
        // Without the writing_ test, push() would come back here through textChanged and set the
        // text again.
        if (!writing_ && editor_.positional() && shown != editor_.shownText())
            SetText(shown);
    });
    // Typing that replaced the start blanks sets the text anew; it is still the user's change.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!writing_ && !editor_.positional())
            QLineEdit::setModified(true);
    });
}

// ---- Start blanks -------------------------------------------------------------------------

bool xDropStartBlanks(const QString &blanks, QString &text, int &cursor)
{
    // n is the number of blanks, typed the number of inserted characters, at where they begin.
    // Three blanks with "7" typed after the first give " 7  " and cursor 2: typed is 1, at is 1,
    // and the rest equals the blanks, so text becomes "7" and cursor 1.
    const qsizetype n = blanks.size();
    const qsizetype typed = text.size() - n;
    const qsizetype at = cursor - typed;
    // A deletion or an even exchange gives typed <= 0. Typing "ab" over the middle one of three
    // blanks gives typed 1 and at 2, but cutting that one character out leaves " a ", which
    // differs from the blanks, so it is refused too.
    if (n == 0 || typed <= 0 || at < 0 || at > n || text.left(at) + text.mid(at + typed) != blanks)
        return false;
    text = text.mid(at, typed);
    cursor = int(typed);
    return true;
}

namespace {

bool blanksOnly(const QString &text)
{
    // all_of is true for an empty range, so the empty text has to be excluded first. Only the
    // ordinary space counts as a blank.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

// Keeps the start blanks of a plain line edit: armed when the window writes them, gone with
// the first change of the text; the user's first insertion into them takes their place.
class StartBlanks : public QObject {
public:
    explicit StartBlanks(QLineEdit *box)
        : QObject(box)
        , box_(box)
    {
        // The name is what finds the keeper again: without Q_OBJECT, findChild cannot tell this
        // class from other QObject children.
        setObjectName(QStringLiteral("dqStartBlanks"));
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
            // A user's edit is settled by textEdited; this is the program writing the box.
            if (!replacing_ && !box_->isModified() && text != blanks_)
                blanks_.clear();
        });
        connect(box, &QLineEdit::textEdited, this, [this](const QString &text) {
            QString typed = text;
            int caret = box_->cursorPosition();
            // Taking the blanks out before the test means that every user edit ends them, a
            // deletion as well.
            const QString blanks = std::exchange(blanks_, QString());
            if (!xDropStartBlanks(blanks, typed, caret))
                return;
            // setText puts the caret at the end and clears the modified flag, so both are set
            // again afterwards; replacing_ keeps the textChanged handler out meanwhile.
            replacing_ = true;
            box_->setText(typed);
            box_->setCursorPosition(caret);
            box_->setModified(true);
            replacing_ = false;
        });
    }
    void arm(const QString &blanks) { blanks_ = blanks; }

private:
    QLineEdit *box_;
    QString blanks_;
    bool replacing_ = false;
};

} // namespace

void xSetStartBlanks(QLineEdit *box, const QString &blanks)
{
    if (!box)
        return;
    // A TxEdit arms its blanks within SetText and needs no keeper object.
    if (auto *edit = qobject_cast<TxEdit *>(box)) {
        edit->SetText(blanks);
        return;
    }
    auto *keeper = box->findChild<StartBlanks *>(QStringLiteral("dqStartBlanks"), Qt::FindDirectChildrenOnly);
    // The box owns the keeper, and later calls reuse it, so the signals are connected once per
    // box.
    if (!keeper)
        keeper = new StartBlanks(box);
    box->setText(blanks);
    // Any other text, the empty one included, disarms blanks left from an earlier call.
    keeper->arm(blanksOnly(blanks) ? blanks : QString());
}

void TxEdit::armStartBlanks(const QString &text)
{
    // Under a positional mask typing overwrites positions, so there is nothing to arm.
    startBlanks_ = blanksOnly(text) && !editor_.positional() ? text : QString();
}

// ---- Properties -----------------------------------------------------------------------

void TxEdit::applyPalette()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color_);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
}

void TxEdit::setColor(const QColor &c)
{
    // The focus handlers come through here as well, so color() gives the highlight while it is on.
    color_ = c;
    applyPalette();
}

void TxEdit::SetTextFormat(const QString &format)
{
    // Setting the same format again changes nothing, so a limit given by setMaxLength survives it.
    if (format == editor_.format())
        return;
    // Outside a positional mask the typed text is in the line edit only; the engine must have it
    // before the format changes, or it would lay out an older value.
    if (!editor_.positional())
        editor_.setShownText(QLineEdit::text());
    pull();
    const int noted = editor_.selStart();
    editor_.setFormat(format);
    // A real change of format drops the earlier limit, so setMaxLength has to be called after
    // SetTextFormat. A positional mask brings its own.
    maxLength_ = 0;
    if (editor_.positional() && editor_.textPositions() > 0)
        maxLength_ = editor_.textPositions();
    setDragEnabled(!editor_.positional());
    setAcceptDrops(!editor_.positional());
    if (hasFocus() && editor_.positional())
        editor_.placeCaret(noted);
    showWhole();
}

void TxEdit::setMaxLength(int length)
{
    // Under a positional mask the argument is ignored; otherwise a negative length becomes 0,
    // which means no limit.
    if (editor_.positional())
        maxLength_ = editor_.textPositions();
    else
        maxLength_ = std::max(0, length);
}

QString TxEdit::GetText() const
{
    if (editor_.positional())
        return editor_.text();
    return QLineEdit::text();
}

QString TxEdit::StoredText() const
{
    if (editor_.positional() && FromCells(editor_.strippedText(), u' ').trimmed().isEmpty())
        return QString();
    return GetText();
}

QString xStoredText(const QLineEdit *box)
{
    if (!box)
        return QString();
    // text() is not virtual in QLineEdit, so without this cast a TxEdit would give its shown text,
    // mask literals included.
    if (auto *edit = qobject_cast<const TxEdit *>(box))
        return edit->StoredText();
    // A line edit with an input mask gives its separators even when nothing is typed ("--").
    const QString text = box->text();
    // One letter or digit anywhere counts as an entry: "--" gives "", while "2-" is returned as it
    // stands.
    if (!box->inputMask().isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        return QString();
    return text;
}

void TxEdit::SetText(const QString &value)
{
    // The engine gets the text in every format, because showWhole() writes what the engine shows.
    editor_.setText(value);
    showWhole();
    QLineEdit::setModified(false);
    // Reads the text back instead of using value, so the blanks match what the box holds. Any
    // other text disarms them.
    armStartBlanks(GetText());
}

QString TxEdit::FormatGrouped(const QString &value) const
{
    // The member hides the free function of the same name, hence the leading colons.
    return ::FormatGrouped(value, editor_.format());
}

void TxEdit::clear()
{
    SetText(QString());
}

// ---- Engine <-> line edit ---------------------------------------------------------------

void TxEdit::pull()
{
    // The engine counts CP949 bytes and the line edit characters: a caret behind one Hangul
    // syllable is character 1 but byte 2. Has to run before an engine operation, since the mouse
    // or selectAll() may have moved the selection.
    if (!editor_.positional())
        return;
    const TextCells &cells = editor_.cells();
    if (hasSelectedText()) {
        const int s = selectionStart();
        const int len = int(selectedText().size());
        // Start and length do not tell which end of the selection moves, so the engine's anchor is
        // kept across setSelection for push() to read.
        const int anchorBefore = editor_.anchor();
        editor_.setSelection(CharToByteIndex(cells, s), CharToByteIndex(cells, s + len));
        editor_.setAnchor(anchorBefore);
    } else {
        const int p = CharToByteIndex(cells, cursorPosition());
        editor_.setSelection(p, p);
    }
}

void TxEdit::push()
{
    writing_ = true;
    const QString shown = editor_.shownText();
    if (QLineEdit::text() != shown)
        QLineEdit::setText(shown);
    if (editor_.positional()) {
        const TextCells &cells = editor_.cells();
        const int s = ByteToCharIndex(cells, editor_.selStart());
        const int e = ByteToCharIndex(cells, editor_.selEnd());
        // anchor() is the end that moves, not the fixed one. For s = 2 and e = 5, setSelection(5,
        // -3) leaves the cursor at 2 and setSelection(2, 3) leaves it at 5. A single selected
        // character takes the forward form.
        if (e > s) {
            // The moving end carries the cursor.
            if (editor_.anchor() == editor_.selStart() && !editor_.oneCharSelected())
                setSelection(e, s - e);
            else
                setSelection(s, e - s);
        } else {
            setCursorPosition(s);
        }
    }
    // Comes after setText, which clears the line edit's flag; the engine's flag is the one that
    // counts.
    QLineEdit::setModified(editor_.modified());
    writing_ = false;
}

void TxEdit::showWhole()
{
    // A text replaced as a whole becomes the new text at entry, the one RestoreText() goes back
    // to.
    editor_.rememberEntry();
    if (editor_.positional()) {
        // A caret on a mask literal moves on to the next position that can be typed into. The
        // range is tested first, so isLiteralAt is not asked about the end.
        if (editor_.selStart() < editor_.textPositions() && editor_.isLiteralAt(editor_.selStart()))
            editor_.placeCaret(editor_.nextEditable(editor_.selStart()));
        push();
    } else {
        writing_ = true;
        const QString shown = editor_.shownText();
        if (QLineEdit::text() != shown)
            QLineEdit::setText(shown);
        writing_ = false;
    }
}

void TxEdit::beep()
{
    QApplication::beep();
    emit inputRefused();
}

void TxEdit::typeText(const QString &text)
{
    // A refused character beeps and the rest are still tried; the line edit is updated once, at
    // the end.
    for (QChar c : text) {
        const MaskEditor::Typed r = editor_.type(c);
        if (r == MaskEditor::Typed::Refused)
            beep();
    }
    push();
}

void TxEdit::PlaceCaret(int offset)
{
    if (editor_.positional()) {
        editor_.placeCaret(offset);
        push();
        return;
    }
    // The offset is in bytes, so it is held within the text's byte length and then turned into a
    // character position.
    const TextCells cells = ToCells(QLineEdit::text());
    setCursorPosition(ByteToCharIndex(cells, std::clamp(offset, 0, int(cells.size()))));
}

// ---- Input check --------------------------------------------------------------------------

void TxEdit::RestoreText()
{
    if (editor_.positional()) {
        if (editor_.restoreText()) {
            editor_.placeCaret(editor_.selStart());
            push();
        }
        return;
    }
    if (isModified()) {
        writing_ = true;
        QLineEdit::setText(editor_.textAtEntry());
        writing_ = false;
        QLineEdit::setModified(false);
        // If the text at entry was blanks alone, the next insertion replaces them again.
        armStartBlanks(editor_.textAtEntry());
    }
}

bool TxEdit::CheckText(const QString &text, int &position) const
{
    position = 0;
    if (!editor_.positional())
        return true;
    return editor_.checkText(text, &position);
}

void TxEdit::RaiseInputError()
{
    QApplication::beep();
    throw EDBEditError(kInputErrorText);
}

void TxEdit::CheckInput()
{
    // Untouched text is not checked, so a stored value with gaps can be shown and left without an
    // error.
    if (!editor_.positional() || !editor_.modified())
        return;
    int pos = 0;
    if (editor_.checkText(shownText(), &pos))
        return;
    // Tells focusInEvent that this is a return, not a new entry; otherwise the incomplete text
    // would become the one Escape restores.
    reentering_ = true;
    setFocus(Qt::OtherFocusReason);
    editor_.placeCaret(pos);
    push();
    RaiseInputError();
}

bool TxEdit::checkInputQuietly()
{
    if (!editor_.positional() || !editor_.modified())
        return true;
    int pos = 0;
    if (editor_.checkText(shownText(), &pos))
        return true;
    // The result is false at once, but the focus comes back only later, from the event loop.
    takeFocusBack(pos, kInputErrorText);
    return false;
}

bool TxEdit::checkDateQuietly(Qt::FocusReason reason)
{
    // Switching to another window or opening a menu is not leaving the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return true;
    if (!editor_.positional() || !editor_.modified())
        return true;
    int pos = 0;
    const QString shown = shownText();
    if (DateTextExists(editor_.format(), shown, &pos))
        return true;
    takeFocusBack(pos, kDateErrorText.arg(shown));
    return false;
}

void TxEdit::takeFocusBack(int pos, const QString &message)
{
    // The focus is taken back once the current focus change has finished; the message
    // stands in for the platform's report of the input error.
    reentering_ = true;
    // The call runs from the event loop, when the control may be hidden or gone. A hidden control
    // only drops the flag, so that its next entry is noted normally.
    QPointer<TxEdit> self(this);
    QTimer::singleShot(0, this, [self, pos, message] {
        if (!self || !self->isVisible()) {
            if (self)
                self->reentering_ = false;
            return;
        }
        self->reentering_ = true;
        self->setFocus(Qt::OtherFocusReason);
        self->reentering_ = false;
        // Placed after setFocus, because gaining the focus may select the whole text. The message
        // comes last, when the caret already stands at pos.
        self->editor_.placeCaret(pos);
        self->push();
        QApplication::beep();
        xMessage(message);
    });
}

// ---- Clipboard ------------------------------------------------------------------------------

void TxEdit::copy() const
{
    QLineEdit::copy();
}

void TxEdit::cut()
{
    if (!editor_.positional()) {
        QLineEdit::cut();
        return;
    }
    if (isReadOnly())
        return;
    pull();
    const QString s = editor_.cut();
    // An empty cut leaves the clipboard as it was.
    if (!s.isEmpty())
        QApplication::clipboard()->setText(s);
    push();
}

void TxEdit::paste()
{
    if (isReadOnly())
        return;
    const QString clip = QApplication::clipboard()->text();
    if (!editor_.positional()) {
        if (maxLength_ <= 0) {
            QLineEdit::paste();
            return;
        }
        // Only as much as the byte limit leaves room for; start blanks give theirs up.
        const int room = QLineEdit::text() == startBlanks_
                             ? maxLength_
                             : maxLength_ - int(dq::cp949::byteLength(QLineEdit::text()))
                                   + int(dq::cp949::byteLength(selectedText()));
        QString piece = clip;
        // Line breaks become blanks before the bytes are counted, so "\r\n" takes two.
        piece.replace(u'\r', u' ').replace(u'\n', u' ');
        // With a limit of 10, 6 bytes shown and 2 of them selected, room is 10 - 6 + 2 = 6. A
        // value set longer than the limit can make room negative, hence the floor at 0.
        insert(dq::cp949::leftBytes(piece, std::max(0, room)));
        return;
    }
    pull();
    editor_.paste(clip);
    // The pasted result counts as the text at entry, so a later restore returns to it and not to
    // the text before the paste.
    editor_.rememberEntry();
    push();
}

// ---- Events -------------------------------------------------------------------------------

bool TxEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(e);
        const int key = ke->key();
        // Accepting the override makes Qt send the key to keyPressEvent and not to a shortcut of
        // the window. Escape is claimed only while there is a change to take back.
        const bool claim = (key == Qt::Key_Escape && editor_.positional() && editor_.modified())
                           || (keyArrow_ && (key == Qt::Key_Up || key == Qt::Key_Down))
                           || (keyEnter_ && (key == Qt::Key_Return || key == Qt::Key_Enter));
        if (claim) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TxEdit::keyPressEvent(QKeyEvent *e)
{
    // The handler changes this copy only; e->matches() and e->text() below still see the original
    // key.
    int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (onKeyDown_) {
        onKeyDown_(key, mods);
        if (key == 0) {
            e->accept();
            return;
        }
    }

    if (keyArrow_ && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        e->accept();
        focusNextPrevChild(key == Qt::Key_Down);
        return;
    }
    // Runs before the mask's own Return branch, which is therefore reached only with KeyEnter off;
    // on this path the checks run in focusOutEvent.
    if (keyEnter_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        e->accept();
        focusNextPrevChild(true);
        return;
    }

    if (!editor_.positional()) {
        // The base paste would offer the whole clipboard text, which Guard refuses outright when
        // it is too long; paste() cuts it to fit.
        if (e->matches(QKeySequence::Paste)) {
            paste();
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }

    pull();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool canEdit = CanModify() && !isReadOnly();

    if (!(mods & Qt::AltModifier)) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            // The word jump is left to the line edit; its result is then read into the engine and
            // adjusted there.
            if (ctrl) {
                QLineEdit::keyPressEvent(e);
                pull();
                editor_.keepCaret();
                push();
                return;
            }
            if (shift)
                key == Qt::Key_Left ? editor_.shiftLeft() : editor_.shiftRight();
            else
                key == Qt::Key_Left ? editor_.left() : editor_.right();
            push();
            e->accept();
            return;
        case Qt::Key_Home:
            editor_.home(shift);
            push();
            e->accept();
            return;
        case Qt::Key_End:
            editor_.end(shift);
            push();
            e->accept();
            return;
        case Qt::Key_Delete:
            // Shift+Delete cuts, and cut() tests for read-only itself. Ctrl+Delete is accepted but
            // does nothing.
            if (shift && !ctrl) {
                cut();
            } else if (!ctrl && canEdit) {
                editor_.deleteKey();
                push();
            }
            e->accept();
            return;
        case Qt::Key_Backspace:
            if (!ctrl && canEdit) {
                editor_.backspace();
                push();
            }
            e->accept();
            return;
        default:
            break;
        }
    }

    if (e->matches(QKeySequence::Copy)) {
        copy();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        cut();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        paste();
        e->accept();
        return;
    }
    // Swallowed because the line edit's undo history knows nothing of the engine's state.
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        e->accept();
        return;
    }
    // The first Escape takes the change back; with nothing changed the key goes on to the window.
    if (key == Qt::Key_Escape) {
        if (editor_.modified()) {
            RestoreText();
            e->accept();
        } else {
            e->ignore();
        }
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The date is looked at only when no required position is empty, so one Return asks for at
        // most one message.
        if (canEdit && checkInputQuietly())
            checkDateQuietly(Qt::OtherFocusReason);
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString text = e->text();
    // Control characters and DEL are no text, nor is a key with Ctrl alone. Ctrl together with Alt
    // passes, because Windows reports AltGr that way.
    if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7f
        && !(ctrl && !(mods & Qt::AltModifier))) {
        if (canEdit)
            typeText(text);
        e->accept();
        return;
    }
    // Other keys, such as select all, may move the selection in the line edit, so the engine reads
    // it back.
    QLineEdit::keyPressEvent(e);
    pull();
    editor_.keepCaret();
    push();
}

void TxEdit::inputMethodEvent(QInputMethodEvent *e)
{
    if (!editor_.positional()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // Only committed text counts; compositions are not shown inside a mask.
    if (!e->commitString().isEmpty() && !isReadOnly()) {
        pull();
        typeText(e->commitString());
    }
    e->accept();
}

void TxEdit::focusInEvent(QFocusEvent *e)
{
    if (editor_.positional()) {
        if (!reentering_)
            editor_.rememberEntry();
        QLineEdit::focusInEvent(e);
        // Qt selects everything on entry by Tab; with AutoSelect off the caret goes to the start
        // here, and to the end in the other formats.
        if (!autoSelect_ && hasSelectedText())
            setCursorPosition(selectionStart());
        reentering_ = false;
        pull();
        editor_.keepCaret();
        push();
    } else {
        if (!reentering_) {
            // Typing outside a mask goes past the engine, so it needs the current text before the
            // entry is noted.
            editor_.setShownText(QLineEdit::text());
            editor_.rememberEntry();
        }
        QLineEdit::focusInEvent(e);
        if (!autoSelect_ && hasSelectedText())
            setCursorPosition(int(QLineEdit::text().size()));
        reentering_ = false;
        if (editor_.kind() == FormatKind::Grouping)
            unpadGrouped();
    }
    const QColor systemBase = QApplication::palette().color(QPalette::Base);
    // A background colour of the window's own choosing is left alone.
    if ((color_ == QColor(Qt::white) || color_ == systemBase) && !hasSelectedText())
        setColor(kFocusColor);
    emit entered();
}

void TxEdit::unpadGrouped()
{
    // While typing, a grouping value is a plain edit of the value itself: the blanks that
    // right-align it would fill the length limit and take the clicked caret away from the
    // digits. Leaving the control lays the value out again.
    const QString shown = QLineEdit::text();
    const QString bare = shown.trimmed();
    if (bare == shown)
        return;
    const bool whole = hasSelectedText() && selectedText() == shown;
    int lead = 0;
    while (lead < shown.size() && shown[lead].isSpace())
        ++lead;
    // With three leading blanks, a caret at 5 moves to 2, and one at 1, inside the padding, is
    // held at 0.
    const int caret = std::clamp(cursorPosition() - lead, 0, int(bare.size()));
    const bool mod = isModified();
    writing_ = true;
    QLineEdit::setText(bare);
    writing_ = false;
    QLineEdit::setModified(mod);
    if (whole)
        selectAll();
    else
        setCursorPosition(caret);
}

void TxEdit::focusOutEvent(QFocusEvent *e)
{
    // Only the highlight is taken off; another colour stays.
    if (color_ == kFocusColor)
        setColor(Qt::white);
    if (editor_.positional()) {
        if (checkInputQuietly())
            checkDateQuietly(e->reason());
        pull();
        editor_.keepCaret();
        push();
    } else if (editor_.kind() == FormatKind::Grouping) {
        const QString formatted = FormatGrouped(QLineEdit::text());
        if (formatted != QLineEdit::text()) {
            const bool mod = isModified();
            // The engine gets the formatted text too, so both sides hold the same value. The
            // modified flag is saved because setText clears it.
            editor_.setShownText(formatted);
            writing_ = true;
            QLineEdit::setText(formatted);
            writing_ = false;
            QLineEdit::setModified(mod);
        }
    }
    // Called after the checks and the formatting, because the base class emits editingFinished
    // here and its receivers should find the final text.
    QLineEdit::focusOutEvent(e);
    emit exited();
}

void TxEdit::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        mouseDownX_ = int(e->position().x());
    QLineEdit::mousePressEvent(e);
}

void TxEdit::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (!editor_.positional() || e->button() != Qt::LeftButton)
        return;
    pull();
    // The direction comes from the pointer: a release right of the press makes the selection's end
    // the moving one, so a later Shift+arrow goes on from there.
    const bool draggedRight = editor_.hasSelection() && int(e->position().x()) > mouseDownX_;
    if (!editor_.hasSelection())
        editor_.keepClickedCaret();
    editor_.setAnchor(draggedRight ? editor_.selEnd() : editor_.selStart());
    editor_.keepCaret();
    push();
}

void TxEdit::contextMenuEvent(QContextMenuEvent *e)
{
    if (!editor_.positional()) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    pull();
    // The standard menu would edit the line edit directly, which Guard turns back under a mask;
    // these entries go through the engine.
    QMenu menu(this);
    const bool editable = !isReadOnly();
    QAction *a = menu.addAction(QStringLiteral("잘라내기(&T)"), this, &TxEdit::cut);
    a->setEnabled(editable && editor_.hasSelection());
    a = menu.addAction(QStringLiteral("복사(&C)"), this, &TxEdit::copy);
    a->setEnabled(editor_.hasSelection());
    a = menu.addAction(QStringLiteral("붙여넣기(&P)"), this, &TxEdit::paste);
    a->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    a = menu.addAction(QStringLiteral("삭제(&D)"), this, [this] {
        pull();
        editor_.deleteKey();
        push();
    });
    a->setEnabled(editable && editor_.hasSelection());
    menu.addSeparator();
    menu.addAction(QStringLiteral("모두 선택(&A)"), this, [this] { selectAll(); });
    menu.exec(e->globalPos());
}
