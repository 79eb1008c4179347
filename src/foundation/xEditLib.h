#pragma once
// xEditLib: the mask language of TxEdit and the editing rules on a masked text, kept
// apart from the widget so they can be checked without a screen.
//
// Positions count bytes of code page 949, as the stored columns do: an ASCII character
// takes one text position, any other character two (its lead and trail halves). Mask
// positions are 1-based, text offsets 0-based, unless a routine says otherwise.
//
// A format is one of three kinds:
//   - none: empty; a plain edit;
//   - grouping: contains ",999"; a plain edit whose value is shown with thousands commas;
//   - positional: anything else; a mask laid over the text character by character.
// Mask characters: "0" digit (required), "9" digit, "#" digit, blank, "+" or "-",
// "L"/"l" letter, "A"/"a" letter or digit, "C"/"c" any character (upper case =
// required), ":" and "/" the time and date separators, "!" right-aligned, ">" upper
// case, "<" lower case ("<>" ends case conversion), "\" makes the next character a
// literal; any other character is a literal. A ";" among the last four characters ends
// the mask proper and is followed by the save flag ("0": Text leaves the literals out)
// and, after a second ";", the blank character of unfilled positions.

#include <QChar>
#include <QString>
#include <vector>

enum class MaskKind {
    None,            // past the end of the mask
    Digit,           // "0"
    OptDigit,        // "9"
    DigitOrSign,     // "#"
    Letter,          // "L"
    OptLetter,       // "l"
    Alnum,           // "A"
    OptAlnum,        // "a"
    AnyChar,         // "C"
    OptAnyChar,      // "c"
    TimeSeparator,   // ":"
    DateSeparator,   // "/"
    RightAlign,      // "!"
    Upper,           // ">"
    Lower,           // "<"
    Escape,          // "\"
    FieldSeparator,  // ";" among the last four characters
    Field,           // the character after a field separator
    Literal,
};

struct MaskDirectives {
    bool rightAligned = false;
    bool upper = false;
    bool lower = false;
    bool literal = false;
};

// True for the kinds that take a text position (inputs, separators and literals).
bool MaskKindTakesPosition(MaskKind kind);
bool MaskKindIsInput(MaskKind kind);
bool MaskKindIsLiteral(MaskKind kind); // literal or separator literal

// ---- Routines on a mask string ------------------------------------------------------

MaskKind MaskCharKind(const QString &mask, int position);
MaskDirectives MaskDirectivesAt(const QString &mask, int position);
// ":" gives the time separator, "/" the date separator, anything else itself.
QChar MaskSeparatorChar(QChar c);
// The separators the mask's ":" and "/" stand for (defaults ":" and "/").
void SetMaskSeparators(QChar dateSeparator, QChar timeSeparator);
// Value with the mask's literals inserted and missing positions filled with blank.
QString LayIntoMask(const QString &mask, const QString &value, QChar blank);
bool MaskKeepsLiterals(const QString &mask);
QChar MaskBlankChar(const QString &mask);
int MaskToTextPos(const QString &mask, int maskPosition);
// -1 when offset lies beyond the mask's text positions.
int TextToMaskPos(const QString &mask, int offset);
bool IsMaskLiteralAt(const QString &mask, int offset);
// Value laid into a mask that keeps its literals: each run between two literals is
// padded with blank or cut to the width the mask gives it.
QString PadMaskLiterals(const QString &mask, const QString &value, QChar blank);
// Makes the run [from, to) of value exactly width positions wide (0-based offsets):
// a short run gets blanks at its end (its front when right-aligned), a long run loses
// its tail (its front when right-aligned).
QString PadMaskField(const QString &value, int from, int to, int width, QChar blank,
                     bool rightAligned);

// The value of a grouping format: its digits laid into the format's "9"s from the right,
// commas only between digits, a leading "-" kept, padded on the left with blanks to the
// format's width. Digits beyond the format's "9"s are dropped from the left.
QString FormatGrouped(const QString &value, const QString &format);

// The date check of a date control ("9999.99.99" or "####.##.##"): false when the year,
// month and day are all given (digits, blanks around them allowed) and name no day of the
// calendar ("2024.02.30", "2024.13.31"); *failOffset is then the text offset of the month
// when the month is wrong, else of the day. A blank or partly blank date, "0000.00.00"
// (no date), another format or an empty one passes.
bool DateTextExists(const QString &format, const QString &shown, int *failOffset = nullptr);
extern const QString kDateErrorText; // the message of a refused date, "%1" the date

// ---- Text in byte positions -----------------------------------------------------------

// One text position: an ASCII character, or one half of a double-byte character.
struct TextCell {
    enum Part : unsigned char { Single, Lead, Trail };
    char16_t ch = u' ';
    Part part = Single;
    bool operator==(const TextCell &) const = default;
};
using TextCells = std::vector<TextCell>;

// One byte unit of a mask and its kind (a double-byte mask character gives two literal
// units).
struct MaskUnit {
    char16_t ch;
    TextCell::Part part;
    MaskKind kind;
};

TextCells ToCells(const QString &text);
// Half characters left alone (a lead without its trail) come out as orphan.
QString FromCells(const TextCells &cells, QChar orphan = u' ');
// Byte position of character index charIndex, and back (a position inside a
// double-byte character gives the index of that character).
int ByteToCharIndex(const TextCells &cells, int bytePos);
int CharToByteIndex(const TextCells &cells, int charIndex);

// ---- The editing rules ------------------------------------------------------------------

enum class FormatKind { None, Grouping, Positional };
FormatKind FormatKindOf(const QString &format);

// The state of one entry control: its format, the text it shows and its selection, in
// byte positions. The widget hands over the selection before each operation and shows
// the text and selection afterwards.
class MaskEditor {
public:
    enum class Typed {
        Accepted, // the character (or the literal at the caret) was written
        Jumped,   // refused, but the caret jumped behind the typed literal
        Refused,  // refused; the caller beeps
    };

    MaskEditor() = default;

    const QString &format() const { return format_; }
    FormatKind kind() const { return kind_; }
    bool positional() const { return kind_ == FormatKind::Positional; }
    int textPositions() const { return positions_; }
    bool keepsLiterals() const { return keepsLiterals_; }
    QChar blank() const { return blank_; }

    // Switches the format: the shown text is stripped of the old format's literals and
    // laid into the new one. The selection is left to the caller. Unchanged format: no-op.
    void setFormat(const QString &format);

    QString shownText() const;
    // Replaces the shown text as it is (plain and grouping kinds keep their text here).
    void setShownText(const QString &shown);
    const TextCells &cells() const { return cells_; }

    // The value of the control (see the Text property of TxEdit).
    QString text() const;
    // Lays a value into the format; never checks it. Clears the modified flag and makes
    // the new text the text at entry.
    void setText(const QString &value);

    // Selection, in byte positions; start <= end.
    int selStart() const { return selStart_; }
    int selEnd() const { return selEnd_; }
    int anchor() const { return anchor_; }
    void setSelection(int start, int end);
    void setAnchor(int anchor) { anchor_ = anchor; }
    bool hasSelection() const { return selEnd_ > selStart_; }
    // True when the selection holds exactly one character (one or two positions).
    bool oneCharSelected() const;
    QString selectedText() const;

    // Positional caret rules.
    bool isLiteralAt(int offset) const;
    int nextEditable(int pos) const;
    int previousEditable(int pos) const;
    void placeCaret(int pos);
    void keepCaret(); // nothing selected: the caret is placed again at the selection start
    // The position after the last filled input position (the first input position when
    // none is filled), moved on past literals; textPositions() when the text is full.
    int firstFreePosition() const;
    // keepCaret after a mouse click: a caret behind the first free position moves back to it.
    void keepClickedCaret();

    // Keys (positional). The caller checks read-only first.
    Typed type(QChar c);
    void left();
    void right();
    void shiftLeft();
    void shiftRight();
    void home(bool shift);
    void end(bool shift);
    bool deleteKey();  // false when nothing changed
    bool backspace();  // false when nothing changed
    QString cut();     // the text cut; empty when nothing was selected
    void paste(const QString &clip);

    // Input check: every required position filled. Empty text passes.
    bool checkText(const QString &shown, int *failOffset) const;

    bool modified() const { return modified_; }
    void setModified(bool m) { modified_ = m; }
    const QString &textAtEntry() const { return textAtEntry_; }
    void rememberEntry() { textAtEntry_ = shownText(); }
    // When modified: the text at entry comes back and the flag is cleared.
    bool restoreText();

    // The Text read before the literals are laid in again: input positions only, unfilled
    // blanks removed at the end (the front when right-aligned), blanks turned to spaces.
    TextCells strippedText() const;

private:
    struct Accept {
        bool ok = false;
        QChar ch;
    };

    MaskKind kindAt(int offset) const; // kind at a text offset; None beyond
    TextCell literalAt(int offset) const;
    Accept test(QChar c, int offset, bool checkSplit) const;
    void blankRange(int from, int to);
    void sanitize();
    void ensureLength(int n);
    int charWidthAt(int pos) const;

    QString format_;
    FormatKind kind_ = FormatKind::None;
    std::vector<MaskUnit> units_;      // the mask proper, in byte units
    std::vector<int> textToUnit_;      // text offset -> index into units_
    int positions_ = 0;
    bool keepsLiterals_ = true;
    bool rightAligned_ = false;
    QChar blank_ = u' ';

    TextCells cells_;
    int selStart_ = 0;
    int selEnd_ = 0;
    int anchor_ = 0;
    bool modified_ = false;
    QString textAtEntry_;
};
