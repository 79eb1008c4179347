#pragma once
// TxEdit: the single-line entry control of every data window.
//
// A QLineEdit with its own display format (see xEditLib.h for the mask language), Enter
// and up/down-arrow focus moves, a yellow background while it has the focus, and a
// length limit counted in CP949 bytes. Windows talk to it through Text only: they write
// each column value with SetText when they show a record and read GetText when they save.
//
// text()/setText() of TxEdit are GetText()/SetText(); shownText() is what the control
// shows. Code that holds the control as a QLineEdit sees the shown text.

#include "xEditLib.h"

#include <QLineEdit>
#include <functional>
#include <stdexcept>

// Raised by TxEdit::CheckInput when a required mask position is not filled. The control's
// own event handlers never let it escape: they show its text in a message window.
class EDBEditError : public std::runtime_error {
public:
    explicit EDBEditError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

class TxEdit;

// Blanks a window puts into a box to start an entry (a new record's fields, a search box) are
// no part of the value: the first thing the user types or pastes into the box takes their
// place, wherever the click left the caret among them. Given the blanks and the text and caret
// an edit left, the text becomes what was inserted alone and the caret its end; false when the
// edit was no insertion into the blanks (a deletion, a selection typed over), which leaves
// both as they are. A blank the user types afterwards is kept.
bool xDropStartBlanks(const QString &blanks, QString &text, int &cursor);
// The box holds blanks (one by default) that the first insertion replaces, as above. A TxEdit
// does this by itself for every text of blanks alone it is given; other line edits are started
// through here.
void xSetStartBlanks(QLineEdit *box, const QString &blanks = QStringLiteral(" "));

// What a box stores: StoredText of a TxEdit; of another line edit its text, or "" when it has
// an input mask and nothing is typed into it (its text is then only the mask's separators).
QString xStoredText(const QLineEdit *box);

class TxEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool KeyEnter READ keyEnter WRITE setKeyEnter)
    Q_PROPERTY(bool KeyArrow READ keyArrow WRITE setKeyArrow)
    Q_PROPERTY(QString TextFormat READ textFormat WRITE SetTextFormat)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)

public:
    static const QColor kFocusColor; // yellow
    static const QString kInputErrorText;

    explicit TxEdit(QWidget *parent = nullptr);

    bool keyEnter() const { return keyEnter_; }
    void setKeyEnter(bool on) { keyEnter_ = on; }
    bool keyArrow() const { return keyArrow_; }
    void setKeyArrow(bool on) { keyArrow_ = on; }

    QString textFormat() const { return editor_.format(); }
    void SetTextFormat(const QString &format);
    FormatKind formatKind() const { return editor_.kind(); }

    // Positional mask: always the number of text positions. Otherwise the limit in CP949
    // bytes that typing and pasting respect (0 = none); SetText is never cut.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    QString GetText() const;
    void SetText(const QString &value);
    // The value a save writes: Text, except that a masked box with nothing typed into any of
    // its positions gives "" (the mask's literals, "    .  .  ", "  :  ", "   -  -     ", are
    // only what it shows). Every window reads its boxes through this when it stores them.
    QString StoredText() const;
    QString text() const { return GetText(); }
    void setText(const QString &value) { SetText(value); }
    QString shownText() const { return QLineEdit::text(); }
    int GetTextLength() const { return int(GetText().size()); }

    // With AutoSelect (default) the whole text is selected when entered by keyboard.
    bool autoSelect() const { return autoSelect_; }
    void setAutoSelect(bool on) { autoSelect_ = on; }

    // Background colour (white at creation).
    QColor color() const { return color_; }
    void setColor(const QColor &c);

    // Called before the control handles a key, like a window's key-down handler: setting
    // key to 0 stops everything the control would do with it.
    using KeyDownHandler = std::function<void(int &key, Qt::KeyboardModifiers modifiers)>;
    void setOnKeyDown(KeyDownHandler handler) { onKeyDown_ = std::move(handler); }

    // The grouping format's text of value (see FormatGrouped in xEditLib.h).
    QString FormatGrouped(const QString &value) const;

    // Puts the caret at byte offset (positional: the character there is selected, so
    // typing overwrites it; at or past the last position the caret goes to the end).
    void PlaceCaret(int offset);

    bool CanModify() const { return true; }
    // The blanks the control was given that the first insertion replaces (xDropStartBlanks);
    // empty once anything was typed, deleted or written, and for a positional mask.
    QString startBlanks() const { return startBlanks_; }

    // When modified: the text at entry comes back and the modified flag is cleared.
    void RestoreText();
    bool CheckText(const QString &text, int &position) const;
    // Positional, modified and a required position empty: the focus comes back to the
    // control with the caret at the gap, then EDBEditError is raised.
    void CheckInput();
    [[noreturn]] void RaiseInputError();
    // A changed date that does not exist: the focus comes back with the caret on the wrong
    // part and a message says so; false then. A save calls it for the field it is typed in.
    bool CheckDate() { return checkDateQuietly(Qt::OtherFocusReason); }
    // Positional, changed and a required position empty: the focus comes back with the caret
    // at the gap and the input error is told; false then. A save calls it for the field it is
    // typed in, before the field is left, so the value is not stored half typed.
    bool CheckFilled() { return checkInputQuietly(); }

    // Engine state, for tests and for windows that need the byte caret.
    const MaskEditor &editor() const { return editor_; }

public slots:
    void clear();
    void cut();
    void copy() const;
    void paste();

signals:
    void entered();       // the control got the focus (after its own handling)
    void exited();        // the control lost the focus; a grouping value is already formatted
    void inputRefused();  // a typed character was refused (the control beeps)

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    class Guard;
    friend class Guard;

    void pull();                  // selection from the line edit into the engine
    void push();                  // engine text and selection into the line edit
    void showWhole();             // the shown text was replaced as a whole
    void typeText(const QString &text);
    void beep();
    bool checkInputQuietly();     // CheckInput without the exception; false on failure
    // A date control left with a day that does not exist: the focus comes back with the
    // caret on the wrong part and a message says so; false then.
    bool checkDateQuietly(Qt::FocusReason reason);
    // Takes the focus back with the caret at pos once the focus change ends, then says message.
    void takeFocusBack(int pos, const QString &message);
    void applyLimit();
    void unpadGrouped();          // a grouping value loses its padding blanks while typing
    void applyPalette();
    void armStartBlanks(const QString &text); // a text of blanks alone is replaced by typing

    MaskEditor editor_;
    QString startBlanks_;
    bool keyEnter_ = true;
    bool keyArrow_ = true;
    bool autoSelect_ = true;
    int maxLength_ = 0;
    bool reentering_ = false;
    int mouseDownX_ = 0;
    bool writing_ = false;
    QColor color_;
    KeyDownHandler onKeyDown_;
};
