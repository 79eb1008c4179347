/*
 * Lays text into an input mask and edits it there, counting positions in code page 949 bytes: a
 * double-byte character takes two cells, a lead and a trail. A mask string is parsed into units,
 * and a table maps text positions to those units, because directives and escapes show nothing. The
 * free functions parse the mask when called, while MaskEditor keeps the parsed form from
 * setFormat, which must run before setText for the text to follow the mask. Typing, pasting and
 * deleting overwrite cells in place, then blank split double-byte characters and set the caret.
 * The date and time separators are state shared by all masks.
 */
#include "xEditLib.h"

#include <QDate>

#include "Cp949.h"

#include <algorithm>

namespace {

// Read through MaskSeparatorChar whenever a literal cell is built, so a change affects later
// layouts but not cells that already hold the old character.
QChar gDateSeparator = u'/';
QChar gTimeSeparator = u':';

// The whole mask in byte units with the kind of each. Everything after the first field
// separator is a field or a further separator, so it never takes a text position.
std::vector<MaskUnit> parseMask(const QString &mask)
{
    // A double-byte character gives two units, so an index into the units is a byte position in
    // the mask.
    std::vector<MaskUnit> units;
    units.reserve(mask.size() * 2);
    for (QChar c : mask) {
        if (dq::cp949::charWidth(c) == 2) {
            units.push_back({c.unicode(), TextCell::Lead, MaskKind::Literal});
            units.push_back({c.unicode(), TextCell::Trail, MaskKind::Literal});
        } else {
            units.push_back({c.unicode(), TextCell::Single, MaskKind::Literal});
        }
    }
    const int n = int(units.size());
    bool escaped = false;
    bool inFields = false;
    for (int i = 0; i < n; ++i) {
        MaskUnit &u = units[i];
        if (inFields) {
            // Inside the fields the mask letters lose their meaning: a '0' here is a Field unit,
            // not a Digit, which is what MaskKeepsLiterals relies on.
            u.kind = (u.part == TextCell::Single && u.ch == u';') ? MaskKind::FieldSeparator : MaskKind::Field;
            continue;
        }
        // Double-byte characters are literals with or without a backslash. The escape ends here,
        // so it does not carry over to the character behind them.
        if (u.part != TextCell::Single) {
            u.kind = MaskKind::Literal;
            escaped = false;
            continue;
        }
        // The character after a backslash loses its special meaning: "\0" gives an Escape unit,
        // which takes no text position, and a literal '0', which takes one.
        if (escaped) {
            u.kind = MaskKind::Literal;
            escaped = false;
            continue;
        }
        switch (u.ch) {
        case u'0': u.kind = MaskKind::Digit; break;
        case u'9': u.kind = MaskKind::OptDigit; break;
        case u'#': u.kind = MaskKind::DigitOrSign; break;
        case u'L': u.kind = MaskKind::Letter; break;
        case u'l': u.kind = MaskKind::OptLetter; break;
        case u'A': u.kind = MaskKind::Alnum; break;
        case u'a': u.kind = MaskKind::OptAlnum; break;
        case u'C': u.kind = MaskKind::AnyChar; break;
        case u'c': u.kind = MaskKind::OptAnyChar; break;
        case u':': u.kind = MaskKind::TimeSeparator; break;
        case u'/': u.kind = MaskKind::DateSeparator; break;
        case u'!': u.kind = MaskKind::RightAlign; break;
        case u'>': u.kind = MaskKind::Upper; break;
        case u'<': u.kind = MaskKind::Lower; break;
        case u'\\':
            u.kind = MaskKind::Escape;
            escaped = true;
            break;
        case u';':
            // A semicolon starts the fields only within the last four units, enough for ";0;_". In
            // "99;99;0;_" n is 9, so the one at index 2 stays a literal and the one at index 5 is
            // the separator.
            if (i >= n - 4) {
                u.kind = MaskKind::FieldSeparator;
                inFields = true;
            } else {
                u.kind = MaskKind::Literal;
            }
            break;
        default: u.kind = MaskKind::Literal; break;
        }
    }
    return units;
}

// The mask proper: the units before the first field separator.
int properLength(const std::vector<MaskUnit> &units)
{
    for (int i = 0; i < int(units.size()); ++i)
        if (units[i].kind == MaskKind::FieldSeparator)
            return i;
    return int(units.size());
}

// Only an unescaped ':' or '/' is replaced by the configured separator; an escaped one has kind
// Literal and keeps its own character.
TextCell literalCell(const MaskUnit &u)
{
    if (u.kind == MaskKind::TimeSeparator || u.kind == MaskKind::DateSeparator)
        return {MaskSeparatorChar(QChar(u.ch)).unicode(), TextCell::Single};
    return {u.ch, u.part};
}

// The '!' may stand anywhere in the mask proper and affects the whole mask, whereas '>' and '<'
// act only on what follows them.
bool isRightAligned(const std::vector<MaskUnit> &units)
{
    const int n = properLength(units);
    for (int i = 0; i < n; ++i)
        if (units[i].kind == MaskKind::RightAlign)
            return true;
    return false;
}

// Expects a value without literals. Literals are inserted at their places and input positions
// without a cell get the blank: "12" in "99/99" becomes "12/__". Nothing is cut, so surplus cells
// stay behind the mask, or in front of it when right-aligned.
TextCells layIntoMask(const std::vector<MaskUnit> &units, TextCells value, TextCell blank)
{
    const int n = properLength(units);
    if (!isRightAligned(units)) {
        size_t offset = 0;
        for (int i = 0; i < n; ++i) {
            const MaskUnit &u = units[i];
            if (MaskKindIsLiteral(u.kind)) {
                value.insert(value.begin() + std::min(offset, value.size()), literalCell(u));
                ++offset;
            } else if (MaskKindIsInput(u.kind)) {
                if (offset >= value.size())
                    value.push_back(blank);
                ++offset;
            }
        }
        return value;
    }
    // Right-aligned: the same walk from the back; k is where the unconsumed front of
    // the value ends.
    size_t k = value.size();
    // With "!99/99" and "123", k goes from 3 to 1 over the last two digits, '/' is inserted at 1,
    // one more digit is used up, and the first position gets a blank: "_1/23".
    for (int i = n - 1; i >= 0; --i) {
        const MaskUnit &u = units[i];
        if (MaskKindIsLiteral(u.kind)) {
            value.insert(value.begin() + k, literalCell(u));
        } else if (MaskKindIsInput(u.kind)) {
            // k stays 0 once the value is used up, so later literals and blanks keep going in at
            // the very front, in mask order.
            if (k == 0)
                value.insert(value.begin(), blank);
            else
                --k;
        }
    }
    return value;
}

// Makes the cells from..to exactly width long. Right alignment pads and trims at the front, left
// alignment at the back: "123" cut to two cells is "23" or "12". A cut can split a double-byte
// character, so callers that keep the cells sanitize them afterwards.
void padField(TextCells &r, int from, int to, int width, TextCell blank, bool right)
{
    from = std::clamp(from, 0, int(r.size()));
    to = std::clamp(to, from, int(r.size()));
    width = std::max(width, 0);
    const int len = to - from;
    if (len < width) {
        r.insert(r.begin() + (right ? from : to), size_t(width - len), blank);
    } else if (len > width) {
        const int surplus = len - width;
        if (right)
            r.erase(r.begin() + from, r.begin() + from + surplus);
        else
            r.erase(r.begin() + from + width, r.begin() + to);
    }
}

// Entry t is the unit index of text position t. For ">A\-0" the result is 1, 3, 4, since '>' and
// the backslash take no position.
std::vector<int> textMap(const std::vector<MaskUnit> &units)
{
    std::vector<int> map;
    const int n = properLength(units);
    for (int i = 0; i < n; ++i)
        if (MaskKindTakesPosition(units[i].kind))
            map.push_back(i);
    return map;
}

// Expects a value that already contains its literals and uses them to find the fields. "1/2" in
// "99/99": the slash is found at 1, the field before it is padded to two cells, then the last
// field likewise, giving "1_/2_".
TextCells padMaskLiterals(const std::vector<MaskUnit> &units, TextCells r, TextCell blank)
{
    const bool right = isRightAligned(units);
    const std::vector<int> map = textMap(units);
    const int positions = int(map.size());
    int last = 0; // 1-based text position of the last literal handled
    for (int t = 0; t < positions; ++t) {
        const MaskUnit &u = units[map[t]];
        if (!MaskKindIsLiteral(u.kind))
            continue;
        const int p = t + 1;
        const TextCell lit = literalCell(u);
        int e = -1;
        // The search starts behind the last literal placed, so a literal that occurs several times
        // in the mask is matched to successive occurrences in the text.
        for (int i = std::min(last, int(r.size())); i < int(r.size()); ++i)
            if (r[i] == lit) {
                e = i;
                break;
            }
        // A literal that is not found goes to the end, which makes the whole remaining text the
        // field before it. padField then cuts that to size: "1234" in "99/99" ends as "12/__".
        if (e < 0) {
            e = int(r.size());
            r.push_back(lit);
        }
        padField(r, last, e, p - last - 1, blank, right);
        last = p;
    }
    // The field behind the last literal has no closing literal to trigger its padding, so it is
    // brought to the remaining width here.
    if (int(r.size()) != positions)
        padField(r, last, int(r.size()), positions - last, blank, right);
    // Spaces stand for unfilled positions in a stored value and are shown as the blank character.
    // Spaces that are mask literals stay.
    for (int t = 0; t < int(r.size()) && t < positions; ++t)
        if (!MaskKindIsLiteral(units[map[t]].kind) && r[t] == TextCell{u' ', TextCell::Single})
            r[t] = blank;
    return r;
}

// Removes the halves of double-byte characters that lost their partner.
void sanitizeCells(TextCells &cells, TextCell blank)
{
    const int n = int(cells.size());
    for (int i = 0; i < n; ++i) {
        TextCell &c = cells[i];
        if (c.part == TextCell::Lead) {
            // Both halves carry the code of their character, so a lead followed by the trail of
            // another character is also recognised as broken. Stepping over the good trail keeps
            // it from being blanked as an orphan in the next round.
            if (i + 1 < n && cells[i + 1].part == TextCell::Trail && cells[i + 1].ch == c.ch) {
                ++i;
                continue;
            }
            c = blank;
        } else if (c.part == TextCell::Trail) {
            c = blank;
        }
    }
}

TextCell blankCell(QChar blank)
{
    // A double-byte blank character cannot fill one position; a space stands in for it.
    if (dq::cp949::charWidth(blank) == 2)
        return {u' ', TextCell::Single};
    return {blank.unicode(), TextCell::Single};
}

} // namespace

// ---- Kinds ------------------------------------------------------------------------------

bool MaskKindIsInput(MaskKind k)
{
    switch (k) {
    case MaskKind::Digit:
    case MaskKind::OptDigit:
    case MaskKind::DigitOrSign:
    case MaskKind::Letter:
    case MaskKind::OptLetter:
    case MaskKind::Alnum:
    case MaskKind::OptAlnum:
    case MaskKind::AnyChar:
    case MaskKind::OptAnyChar:
        return true;
    default:
        return false;
    }
}

bool MaskKindIsLiteral(MaskKind k)
{
    return k == MaskKind::Literal || k == MaskKind::TimeSeparator || k == MaskKind::DateSeparator;
}

bool MaskKindTakesPosition(MaskKind k)
{
    return MaskKindIsInput(k) || MaskKindIsLiteral(k);
}

// ---- Routines on a mask string --------------------------------------------------------

MaskKind MaskCharKind(const QString &mask, int position)
{
    // The position is 1-based and counts bytes of the mask, including directives, escapes and the
    // fields at the end.
    const auto units = parseMask(mask);
    if (position < 1 || position > int(units.size()))
        return MaskKind::None;
    return units[position - 1].kind;
}

// Reports what applies to the 1-based mask position. Case directives count only when they stand
// before it, and the last one wins; right alignment is taken from the whole mask.
MaskDirectives MaskDirectivesAt(const QString &mask, int position)
{
    const auto units = parseMask(mask);
    MaskDirectives d;
    d.rightAligned = isRightAligned(units);
    const int n = properLength(units);
    for (int i = 0; i < n && i < position - 1; ++i) {
        if (units[i].kind == MaskKind::Upper) {
            // "<>" written together switches case conversion off. In ">A<>A" the letter at
            // position 2 is upper-cased and the one at position 5 is left as typed.
            if (i > 0 && units[i - 1].kind == MaskKind::Lower) {
                d.upper = d.lower = false;
            } else {
                d.upper = true;
                d.lower = false;
            }
        } else if (units[i].kind == MaskKind::Lower) {
            d.lower = true;
            d.upper = false;
        }
    }
    if (position >= 1 && position <= int(units.size()))
        d.literal = MaskKindIsLiteral(units[position - 1].kind);
    return d;
}

QChar MaskSeparatorChar(QChar c)
{
    if (c == u':')
        return gTimeSeparator;
    if (c == u'/')
        return gDateSeparator;
    return c;
}

void SetMaskSeparators(QChar dateSeparator, QChar timeSeparator)
{
    gDateSeparator = dateSeparator;
    gTimeSeparator = timeSeparator;
}

QString LayIntoMask(const QString &mask, const QString &value, QChar blank)
{
    // A double-byte character needs two input positions here. If its halves end up apart around a
    // literal, FromCells returns the blank for each of them.
    const TextCell b = blankCell(blank);
    TextCells cells = layIntoMask(parseMask(mask), ToCells(value), b);
    return FromCells(cells, blank);
}

bool MaskKeepsLiterals(const QString &mask)
{
    const auto units = parseMask(mask);
    const int n = properLength(units);
    // n is the first separator, so n + 1 is the first character of the field behind it. Only a '0'
    // there drops the literals from the value: "99/99;0;_" gives false, while a mask without
    // fields gives true.
    if (n + 1 < int(units.size())) {
        const MaskUnit &save = units[n + 1];
        return !(save.kind == MaskKind::Field && save.ch == u'0');
    }
    return true;
}

QChar MaskBlankChar(const QString &mask)
{
    const auto units = parseMask(mask);
    const int n = int(units.size());
    // The blank is the last unit, provided a separator stands before it and another one closes the
    // field before that. That field may hold one unit, as in ";0;_", or be empty, as in ";;_".
    // Otherwise the blank is a space.
    if (n >= 3 && units[n - 2].kind == MaskKind::FieldSeparator
        && (units[n - 3].kind == MaskKind::FieldSeparator
            || (n >= 4 && units[n - 4].kind == MaskKind::FieldSeparator))
        && units[n - 1].part == TextCell::Single)
        return QChar(units[n - 1].ch);
    return u' ';
}

// Counts the text positions within the first maskPosition units, so the result is 1-based. In
// ">99" mask position 2 is text position 1.
int MaskToTextPos(const QString &mask, int maskPosition)
{
    const auto units = parseMask(mask);
    int count = 0;
    for (int i = 0; i < maskPosition && i < int(units.size()); ++i)
        if (MaskKindTakesPosition(units[i].kind))
            ++count;
    return count;
}

// The offset is 0-based but the result is 1-based, as MaskDirectivesAt and MaskCharKind take it:
// offset 0 in ">99" gives 2. An offset outside the text positions gives -1.
int TextToMaskPos(const QString &mask, int offset)
{
    const auto map = textMap(parseMask(mask));
    if (offset < 0 || offset >= int(map.size()))
        return -1;
    return map[offset] + 1;
}

bool IsMaskLiteralAt(const QString &mask, int offset)
{
    const auto units = parseMask(mask);
    const auto map = textMap(units);
    if (offset < 0 || offset >= int(map.size()))
        return false;
    return MaskKindIsLiteral(units[map[offset]].kind);
}

QString PadMaskLiterals(const QString &mask, const QString &value, QChar blank)
{
    return FromCells(padMaskLiterals(parseMask(mask), ToCells(value), blankCell(blank)), blank);
}

QString PadMaskField(const QString &value, int from, int to, int width, QChar blank, bool rightAligned)
{
    // from, to and width count byte cells, not characters of the QString. Trimming may leave half
    // of a double-byte character at the edge, hence the sanitizing before the conversion back.
    TextCells cells = ToCells(value);
    padField(cells, from, to, width, blankCell(blank), rightAligned);
    sanitizeCells(cells, blankCell(blank));
    return FromCells(cells, blank);
}

QString FormatGrouped(const QString &value, const QString &format)
{
    // Only the ASCII digits of the value are used; its own separators are dropped and those of the
    // format put in. Digits fill the format from the right, and surplus ones are lost at the
    // front: "12345" in "9,999" gives "2,345".
    const QString t = format.trimmed();
    QString digits;
    for (QChar c : value)
        if (c >= u'0' && c <= u'9')
            digits += c;
    QString r;
    int next = int(digits.size()) - 1;
    // Ending when the digits run out keeps unused separators away from the front: "1234" in
    // "9,999,999" gives "1,234", which is then padded to the nine characters of the format.
    for (int i = int(t.size()) - 1; i >= 0 && next >= 0; --i) {
        const QChar c = t[i];
        if (c == u'9')
            r.prepend(digits[next--]);
        else if (c == u',' || c == u'.' || c == u'-')
            r.prepend(c);
    }
    // The sign has no place of its own in the format, so a value that fills it comes out one
    // character longer: "-1234" in "9,999" gives "-1,234".
    if (value.trimmed().startsWith(u'-'))
        r.prepend(u'-');
    if (r.size() < format.size())
        r.prepend(QString(format.size() - r.size(), u' '));
    return r;
}

// ---- Cells ------------------------------------------------------------------------------

TextCells ToCells(const QString &text)
{
    // Both cells of a double-byte character hold its full code, which lets FromCells and
    // sanitizeCells check that two halves belong together.
    TextCells cells;
    cells.reserve(text.size() * 2);
    for (QChar c : text) {
        if (dq::cp949::charWidth(c) == 2) {
            cells.push_back({c.unicode(), TextCell::Lead});
            cells.push_back({c.unicode(), TextCell::Trail});
        } else {
            cells.push_back({c.unicode(), TextCell::Single});
        }
    }
    return cells;
}

// A matching lead and trail become one character again. A half without its partner becomes one
// orphan character, so a broken pair gives two of them.
QString FromCells(const TextCells &cells, QChar orphan)
{
    QString s;
    s.reserve(int(cells.size()));
    const int n = int(cells.size());
    for (int i = 0; i < n; ++i) {
        const TextCell &c = cells[i];
        if (c.part == TextCell::Single) {
            s += QChar(c.ch);
        } else if (c.part == TextCell::Lead && i + 1 < n && cells[i + 1].part == TextCell::Trail
                   && cells[i + 1].ch == c.ch) {
            s += QChar(c.ch);
            ++i;
        } else {
            s += orphan;
        }
    }
    return s;
}

// Counts the cells before bytePos that begin a character. Past the end each byte counts as one
// character: with a double-byte character and a digit, position 2 gives 1, 3 gives 2 and 5 gives
// 4.
int ByteToCharIndex(const TextCells &cells, int bytePos)
{
    int chars = 0;
    const int n = std::min(bytePos, int(cells.size()));
    for (int i = 0; i < n; ++i)
        if (cells[i].part != TextCell::Trail)
            ++chars;
    if (bytePos > int(cells.size()))
        chars += bytePos - int(cells.size());
    return chars;
}

// Unlike ByteToCharIndex it does not count on past the text: a charIndex that is too large gives
// the number of cells.
int CharToByteIndex(const TextCells &cells, int charIndex)
{
    int chars = 0;
    int i = 0;
    const int n = int(cells.size());
    while (i < n && chars < charIndex) {
        i += (cells[i].part == TextCell::Lead && i + 1 < n && cells[i + 1].part == TextCell::Trail) ? 2 : 1;
        ++chars;
    }
    return i;
}

FormatKind FormatKindOf(const QString &format)
{
    // Any format containing ",999" is a number format such as "9,999"; every other non-empty one
    // is a positional mask.
    if (format.isEmpty())
        return FormatKind::None;
    if (format.contains(QStringLiteral(",999")))
        return FormatKind::Grouping;
    return FormatKind::Positional;
}

// ---- MaskEditor -------------------------------------------------------------------------

void MaskEditor::setFormat(const QString &format)
{
    if (format == format_)
        return;
    // The old literals can only be recognised with the old units, so the text is stripped before
    // these are replaced. Without a positional mask there are no literals to remove and the cells
    // are taken as they are.
    const TextCells stripped = kind_ == FormatKind::Positional ? strippedText() : cells_;

    format_ = format;
    kind_ = FormatKindOf(format);
    const auto all = parseMask(format);
    const int n = properLength(all);
    // The fields at the end are cut off here, yet the indices in textToUnit_ stay valid because
    // textMap looks only at the units before them. The blank and the keep-literals flag live in
    // the fields and are read from the full format.
    units_.assign(all.begin(), all.begin() + n);
    textToUnit_ = textMap(all);
    positions_ = int(textToUnit_.size());
    keepsLiterals_ = MaskKeepsLiterals(format);
    blank_ = MaskBlankChar(format);
    rightAligned_ = isRightAligned(all);

    cells_ = layIntoMask(units_, stripped, blankCell(blank_));
    sanitize();
    // selStart_ is clamped first because selEnd_ is then held between it and the end of the text.
    selStart_ = std::min(selStart_, int(cells_.size()));
    selEnd_ = std::min(std::max(selEnd_, selStart_), int(cells_.size()));
}

QString MaskEditor::shownText() const
{
    return FromCells(cells_, blank_);
}

void MaskEditor::setShownText(const QString &shown)
{
    // Takes the text exactly as shown: nothing is laid into the mask, and modified_ stays as it
    // was.
    cells_ = ToCells(shown);
    selStart_ = std::min(selStart_, int(cells_.size()));
    selEnd_ = std::min(std::max(selEnd_, selStart_), int(cells_.size()));
}

TextCells MaskEditor::strippedText() const
{
    // Gives the entered text without literals. Blanks are cut only on the side where entry is
    // still open, the end or, when right-aligned, the front; those in between become spaces so
    // that later characters keep their positions. "1_/2_" in "99/99" gives "1 2".
    const TextCell blank = blankCell(blank_);
    TextCells stripped;
    for (int i = 0; i < int(cells_.size()); ++i)
        if (!isLiteralAt(i))
            stripped.push_back(cells_[i]);
    if (rightAligned_) {
        auto it = std::find_if(stripped.begin(), stripped.end(), [&](const TextCell &c) { return !(c == blank); });
        stripped.erase(stripped.begin(), it);
    } else {
        while (!stripped.empty() && stripped.back() == blank)
            stripped.pop_back();
    }
    for (TextCell &c : stripped)
        if (c == blank)
            c = {u' ', TextCell::Single};
    return stripped;
}

QString MaskEditor::text() const
{
    if (kind_ != FormatKind::Positional)
        return shownText();
    // The stored value never shows the mask's blank character. For "12/__" it is "12/" and two
    // spaces if the mask keeps its literals, and plain "12" if not.
    TextCells stripped = strippedText();
    if (keepsLiterals_)
        stripped = layIntoMask(units_, stripped, {u' ', TextCell::Single});
    return FromCells(stripped, u' ');
}

void MaskEditor::setText(const QString &value)
{
    if (kind_ == FormatKind::Positional) {
        const TextCell blank = blankCell(blank_);
        // The value has to come in the same form text() returns: with literals if the mask keeps
        // them, to be found by padMaskLiterals, and without them otherwise.
        cells_ = keepsLiterals_ ? padMaskLiterals(units_, ToCells(value), blank)
                                : layIntoMask(units_, ToCells(value), blank);
        sanitize();
    } else if (kind_ == FormatKind::Grouping) {
        cells_ = ToCells(FormatGrouped(value, format_));
    } else {
        cells_ = ToCells(value);
    }
    // A programmatic change is not an edit, so modified_ is cleared and restoreText has nothing to
    // undo until the user changes something.
    selStart_ = selEnd_ = 0;
    anchor_ = 0;
    modified_ = false;
    rememberEntry();
}

// Arguments are byte positions in any order. anchor_ is not touched, so callers that extend a
// range must set it themselves.
void MaskEditor::setSelection(int start, int end)
{
    const int n = int(cells_.size());
    start = std::clamp(start, 0, n);
    end = std::clamp(end, 0, n);
    if (end < start)
        std::swap(start, end);
    selStart_ = start;
    selEnd_ = end;
}

// The caret on a filled or blank cell is a selection of one character, two cells if double-byte.
// The editing commands use this test to tell the caret from a real range.
bool MaskEditor::oneCharSelected() const
{
    const int w = selEnd_ - selStart_;
    if (w == 1)
        return true;
    return w == 2 && cells_[selStart_].part == TextCell::Lead && cells_[selStart_ + 1].part == TextCell::Trail;
}

QString MaskEditor::selectedText() const
{
    TextCells part(cells_.begin() + selStart_, cells_.begin() + selEnd_);
    return FromCells(part, blank_);
}

MaskKind MaskEditor::kindAt(int offset) const
{
    // Offsets outside the mask have kind None, so they are neither literal nor input and test()
    // refuses characters there.
    if (offset < 0 || offset >= positions_)
        return MaskKind::None;
    return units_[textToUnit_[offset]].kind;
}

bool MaskEditor::isLiteralAt(int offset) const
{
    return MaskKindIsLiteral(kindAt(offset));
}

// Has no range check of its own: the offset must be below positions_, which callers ensure through
// isLiteralAt or an explicit comparison.
TextCell MaskEditor::literalAt(int offset) const
{
    const MaskUnit &u = units_[textToUnit_[offset]];
    return literalCell({u.ch, u.part, u.kind});
}

// Returns positions_, the end of the mask, when only literals follow.
int MaskEditor::nextEditable(int pos) const
{
    while (pos < positions_ && isLiteralAt(pos))
        ++pos;
    return pos;
}

int MaskEditor::previousEditable(int pos) const
{
    while (pos >= 0 && isLiteralAt(pos))
        --pos;
    // With only literals to the left there is nowhere to go back to, so the first input position
    // is used: in "(99)" a start at 0 gives 1.
    if (pos < 0)
        return nextEditable(0);
    return pos;
}

int MaskEditor::charWidthAt(int pos) const
{
    if (pos >= 0 && pos + 1 < int(cells_.size()) && cells_[pos].part == TextCell::Lead
        && cells_[pos + 1].part == TextCell::Trail)
        return 2;
    return 1;
}

void MaskEditor::placeCaret(int pos)
{
    // The caret must not stand on the second half of a character; it moves back to the first and
    // then covers both cells.
    if (pos > 0 && pos < int(cells_.size()) && cells_[pos].part == TextCell::Trail)
        --pos;
    if (pos < 0)
        pos = 0;
    // Behind the text there is no character to select, so an empty selection marks the end.
    if (pos >= positions_ || pos >= int(cells_.size())) {
        selStart_ = selEnd_ = int(cells_.size());
        anchor_ = positions_;
        return;
    }
    selStart_ = pos;
    selEnd_ = pos + charWidthAt(pos);
    anchor_ = pos;
}

void MaskEditor::keepCaret()
{
    // Only an empty selection, such as one left by a click, is turned into a caret; a selected
    // range is kept.
    if (!hasSelection())
        placeCaret(selStart_);
}

int MaskEditor::firstFreePosition() const
{
    // Looks for the last filled position, not the first gap: "1_/2_" gives 4. The step over
    // literals comes afterwards, so "12/__" gives 3 and not the slash at 2.
    int free = 0;
    for (int i = 0; i < positions_ && i < int(cells_.size()); ++i) {
        if (isLiteralAt(i))
            continue;
        const QChar c = cells_[size_t(i)].ch;
        if (c != blank_ && c != u' ')
            free = i + 1;
    }
    return nextEditable(free);
}

void MaskEditor::keepClickedCaret()
{
    // A click behind the last filled position means "type here": the caret goes to the
    // first free position, so the characters typed land in order from there. Right-aligned
    // masks fill from the end and keep the clicked position.
    if (!hasSelection() && !rightAligned_) {
        const int free = firstFreePosition();
        if (selStart_ > free)
            setSelection(free, free);
    }
    keepCaret();
}

MaskEditor::Accept MaskEditor::test(QChar c, int offset, bool checkSplit) const
{
    // Decides whether c may stand at the offset and which character is to be written, without
    // changing any cell. A default Accept is the refusal.
    Accept a;
    const MaskKind k = kindAt(offset);
    // Control characters are refused, and so are surrogates, since a cell is filled from one
    // UTF-16 unit and a surrogate is only half a character.
    if (k == MaskKind::None || c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate())
        return a;
    if (!dq::cp949::canEncode(QString(c)))
        return a;
    const bool wide = dq::cp949::charWidth(c) == 2;
    if (MaskKindIsLiteral(k)) {
        a.ok = true;
        a.ch = QChar(literalAt(offset).ch);
        return a;
    }
    const bool isDigit = c >= u'0' && c <= u'9';
    // Double-byte letters are judged by Unicode, single-byte ones only by A to Z, so an accented
    // Latin letter does not pass as a single-byte letter.
    const bool isLetter = wide ? c.isLetter() : ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    bool ok = false;
    switch (k) {
    case MaskKind::Digit:
    case MaskKind::OptDigit: ok = !wide && isDigit; break;
    case MaskKind::DigitOrSign: ok = !wide && (isDigit || c == u' ' || c == u'+' || c == u'-'); break;
    case MaskKind::Letter:
    case MaskKind::OptLetter: ok = isLetter; break;
    case MaskKind::Alnum:
    case MaskKind::OptAlnum: ok = isLetter || isDigit; break;
    case MaskKind::AnyChar:
    case MaskKind::OptAnyChar: ok = true; break;
    default: break;
    }
    if (ok && wide) {
        // A double-byte character needs the next position to be the same mask letter.
        auto family = [](MaskKind m) {
            switch (m) {
            case MaskKind::Letter:
            case MaskKind::OptLetter: return 1;
            case MaskKind::Alnum:
            case MaskKind::OptAlnum: return 2;
            case MaskKind::AnyChar:
            case MaskKind::OptAnyChar: return 3;
            default: return 0;
            }
        };
        // Required and optional forms of a letter match each other, so 'L' followed by 'l' will
        // do. Past the mask the kind is None with family 0, which refuses a double-byte character
        // in the last position and lets callers write offset + 1 without a further check.
        const MaskKind k2 = kindAt(offset + 1);
        ok = family(k) != 0 && family(k) == family(k2);
        // Typing must not replace the inner halves of two neighbouring characters, which would
        // destroy both. paste() passes false because it overwrites in sequence and sanitizes at
        // the end.
        if (ok && checkSplit) {
            const auto partAt = [&](int i) {
                return i < int(cells_.size()) ? cells_[i].part : TextCell::Single;
            };
            if (partAt(offset) == TextCell::Trail || partAt(offset + 1) == TextCell::Lead)
                ok = false;
        }
    }
    if (!ok)
        return a;
    QChar out = c;
    if (!wide && isLetter) {
        // MaskDirectivesAt counts mask units from 1, hence the mapping from text position to unit
        // index and the + 1.
        const MaskDirectives d = MaskDirectivesAt(format_, textToUnit_[offset] + 1);
        if (d.upper)
            out = c.toUpper();
        else if (d.lower)
            out = c.toLower();
    }
    a.ok = true;
    a.ch = out;
    return a;
}

void MaskEditor::ensureLength(int n)
{
    // Only lengthens, so that the cells up to n can be written by index; longer text is not cut.
    const TextCell b = blankCell(blank_);
    while (int(cells_.size()) < n)
        cells_.push_back(b);
}

void MaskEditor::sanitize()
{
    sanitizeCells(cells_, blankCell(blank_));
}

void MaskEditor::blankRange(int from, int to)
{
    // Cells are overwritten rather than removed, so text behind the range stays in its mask
    // positions. Sanitizing also blanks the other half of a character that the range cuts through.
    const TextCell b = blankCell(blank_);
    for (int i = from; i < to && i < int(cells_.size()); ++i)
        if (!isLiteralAt(i))
            cells_[i] = b;
    sanitize();
}

MaskEditor::Typed MaskEditor::type(QChar c)
{
    // A real range is cleared before the character is tested, so it is gone and modified_ is set
    // even if the character is then refused.
    if (hasSelection() && !oneCharSelected()) {
        blankRange(selStart_, selEnd_);
        modified_ = true;
        placeCaret(nextEditable(selStart_));
    }
    const int p = selStart_;
    if (p >= positions_)
        return Typed::Refused;
    ensureLength(positions_);
    // With the caret on a literal, the keystroke restores the literal and moves to the next input
    // position, whatever the character was. modified_ is not set for this.
    if (isLiteralAt(p)) {
        const TextCell lit = literalAt(p);
        cells_[p] = lit;
        int w = 1;
        if (lit.part == TextCell::Lead && p + 1 < positions_) {
            cells_[p + 1] = literalAt(p + 1);
            w = 2;
        }
        sanitize();
        placeCaret(nextEditable(p + w));
        return Typed::Accepted;
    }
    const Accept a = test(c, p, true);
    if (!a.ok) {
        // A refused character may still be the next literal, typed to finish a field early. In
        // "99/99" with the caret at 1, '/' moves it to 3 and leaves the cells alone. Only the
        // nearest literal counts, so no field is skipped.
        for (int q = p + 1; q < positions_; ++q) {
            if (isLiteralAt(q)) {
                const TextCell lit = literalAt(q);
                if (lit.part == TextCell::Single && QChar(lit.ch) == c) {
                    placeCaret(nextEditable(q + 1));
                    return Typed::Jumped;
                }
                break;
            }
        }
        return Typed::Refused;
    }
    if (dq::cp949::charWidth(a.ch) == 2) {
        cells_[p] = {a.ch.unicode(), TextCell::Lead};
        cells_[p + 1] = {a.ch.unicode(), TextCell::Trail};
    } else {
        cells_[p] = {a.ch.unicode(), TextCell::Single};
    }
    // A single-byte character may have replaced one half of a double-byte one; the other half has
    // to be blanked before the caret is placed.
    sanitize();
    modified_ = true;
    placeCaret(nextEditable(p + dq::cp949::charWidth(a.ch)));
    return Typed::Accepted;
}

void MaskEditor::left()
{
    if (hasSelection() && !oneCharSelected()) {
        // anchor_ is the end of the range that moved last. At the right end it points behind the
        // last selected cell, so one step back puts the caret on the range and not after it.
        if (selEnd_ == anchor_)
            --anchor_;
        placeCaret(anchor_);
        return;
    }
    placeCaret(previousEditable(selStart_ - 1));
}

void MaskEditor::right()
{
    if (hasSelection() && !oneCharSelected()) {
        if (selEnd_ == anchor_)
            --anchor_;
        placeCaret(anchor_);
        return;
    }
    if (!hasSelection()) {
        placeCaret(selStart_);
        return;
    }
    const int p = selStart_ + (selEnd_ - selStart_);
    const int q = nextEditable(p);
    // In "(99)" the caret on the last digit would run past the bracket, so it stays. In "99/99" no
    // literal follows the last digit, p equals positions_, and the caret goes to the end.
    if (q >= positions_ && p < positions_) {
        placeCaret(selStart_); // only literals follow
        return;
    }
    placeCaret(q);
}

void MaskEditor::shiftRight()
{
    // The fixed end stays; the moving end takes one character more.
    int fixed, moving;
    // anchor_ marks the moving end. A lone caret or an empty selection has no direction yet, so
    // its start is held and its end moves: a caret at 1..2 grows to 1..3 with anchor_ at 3.
    if (oneCharSelected() || !hasSelection() || anchor_ != selStart_) {
        fixed = selStart_;
        moving = selEnd_;
    } else {
        fixed = selEnd_;
        moving = selStart_;
    }
    const int limit = std::max(positions_, int(cells_.size()));
    if (moving < limit)
        moving += charWidthAt(moving);
    moving = std::min(moving, int(cells_.size()));
    anchor_ = moving;
    setSelection(std::min(fixed, moving), std::max(fixed, moving));
}

void MaskEditor::shiftLeft()
{
    int fixed, moving;
    if (oneCharSelected() || !hasSelection() || anchor_ != selStart_) {
        fixed = selStart_;
        moving = selEnd_;
    } else {
        fixed = selEnd_;
        moving = selStart_;
    }
    if (moving > 0) {
        moving -= 1;
        // Landing on a second half means a double-byte character was entered from behind; the
        // extra step takes it whole.
        if (moving > 0 && cells_[moving].part == TextCell::Trail)
            moving -= 1;
    }
    anchor_ = moving;
    setSelection(std::min(fixed, moving), std::max(fixed, moving));
}

void MaskEditor::home(bool shift)
{
    if (!shift) {
        placeCaret(0);
        return;
    }
    // If the range was extended to the right, its start was the fixed end, and only the character
    // there stays selected: 3..6 with the anchor at 6 becomes 0..4. With the anchor at 3 it
    // becomes 0..6.
    const int to = (anchor_ != selStart_ && selEnd_ - selStart_ > 1) ? selStart_ + 1 : selEnd_;
    setSelection(0, to);
    anchor_ = 0;
}

void MaskEditor::end(bool shift)
{
    if (!shift) {
        placeCaret(positions_);
        return;
    }
    // Mirror of home: 3..6 with the anchor at 3 continues from 5, the last selected cell, while
    // with the anchor at 6 it continues from 3.
    const int from = (anchor_ != selEnd_ && selEnd_ - selStart_ > 1) ? selEnd_ - 1 : selStart_;
    setSelection(from, std::max(positions_, from));
    anchor_ = positions_;
}

bool MaskEditor::deleteKey()
{
    // Nothing is selected at the end of the text, and there Delete has no character to clear.
    if (!hasSelection())
        return false;
    const bool one = oneCharSelected();
    const int s = selStart_;
    blankRange(selStart_, selEnd_);
    modified_ = true;
    // After a single character the caret stays where it was; after a range it goes to the first
    // input position, as the range may have begun on a literal.
    placeCaret(one ? s : nextEditable(s));
    return true;
}

bool MaskEditor::backspace()
{
    // From a caret it first moves to the previous input position, which selects the character
    // there for deleteKey. A real range is deleted directly, as with Delete.
    if (!hasSelection() || oneCharSelected()) {
        const int before = selStart_;
        placeCaret(previousEditable(selStart_ - 1));
        // No movement means the caret was already on the first input position, and its own
        // character must not be deleted.
        if (selStart_ == before)
            return false;
    }
    return deleteKey();
}

QString MaskEditor::cut()
{
    if (!hasSelection())
        return QString();
    // The text must be read before deleteKey blanks the cells.
    const QString s = selectedText();
    deleteKey();
    return s;
}

void MaskEditor::paste(const QString &clip)
{
    if (hasSelection()) {
        // The caret is itself a one-character selection, so pasting clears the character under it
        // as well.
        blankRange(selStart_, selEnd_);
        modified_ = true;
    }
    ensureLength(positions_);
    const TextCell b = blankCell(blank_);
    const int s = selStart_;
    int i = s;
    int j = 0;
    // i walks the cells and j the clipboard characters; they part at literals. The mask's literal
    // is written in any case, but a clipboard character is used up only if it equals it, so "1234"
    // and "12/34" both give "12/34" in "99/99".
    while (i < positions_ && j < int(clip.size())) {
        const QChar c = clip[j];
        if (isLiteralAt(i)) {
            const TextCell lit = literalAt(i);
            cells_[i] = lit;
            if (lit.part == TextCell::Single && QChar(lit.ch) == c)
                ++j;
            else if (lit.part == TextCell::Lead && i + 1 < positions_ && QChar(lit.ch) == c) {
                cells_[i + 1] = literalAt(i + 1);
                ++i;
                ++j;
            }
            ++i;
            continue;
        }
        const int w = dq::cp949::charWidth(c);
        const Accept a = test(c, i, false);
        if (a.ok) {
            if (w == 2) {
                cells_[i] = {a.ch.unicode(), TextCell::Lead};
                cells_[i + 1] = {a.ch.unicode(), TextCell::Trail};
            } else {
                cells_[i] = {a.ch.unicode(), TextCell::Single};
            }
        } else {
            // A refused character still takes its width, as blanks, so the ones behind it keep
            // their places: "1x34" in "99/99" gives "1_/34". The bound matters for a double-byte
            // character in the last position.
            for (int k = 0; k < w && i + k < positions_; ++k)
                cells_[i + k] = b;
        }
        i += w;
        ++j;
    }
    sanitize();
    modified_ = true;
    // A refused double-byte character in the last position leaves i one past the mask, hence the
    // limit.
    placeCaret(nextEditable(std::min(i, positions_)));
}

bool MaskEditor::checkText(const QString &shown, int *failOffset) const
{
    // Entirely empty text passes, so required positions bind only once there is some text.
    if (shown.isEmpty())
        return true;
    const TextCells cells = ToCells(shown);
    const TextCell b = blankCell(blank_);
    for (int t = 0; t < positions_; ++t) {
        const MaskKind k = kindAt(t);
        // Only the required kinds are checked; optional positions and '#' may stay blank.
        if (k != MaskKind::Digit && k != MaskKind::Letter && k != MaskKind::Alnum && k != MaskKind::AnyChar)
            continue;
        // Positions missing from a text shorter than the mask count as blank.
        const TextCell c = t < int(cells.size()) ? cells[t] : b;
        const bool isBlank = c == b;
        const bool isSpace = c == TextCell{u' ', TextCell::Single};
        // A space fills a 'C' position if the mask's blank is another character, but does not
        // count as a digit, letter or alphanumeric. failOffset receives the first position that
        // fails.
        if (isBlank || (k != MaskKind::AnyChar && isSpace)) {
            if (failOffset)
                *failOffset = t;
            return false;
        }
    }
    return true;
}

bool MaskEditor::restoreText()
{
    if (!modified_)
        return false;
    // textAtEntry_ goes back cell for cell without being laid into the mask, so it has to be text
    // in its shown form.
    cells_ = ToCells(textAtEntry_);
    modified_ = false;
    selStart_ = std::min(selStart_, int(cells_.size()));
    selEnd_ = std::min(selEnd_, int(cells_.size()));
    return true;
}

// ---- Date check ---------------------------------------------------------------------------

const QString kDateErrorText = QStringLiteral("없는 날짜입니다 : %1\r\r날짜를 다시 입력하세요.");

bool DateTextExists(const QString &format, const QString &shown, int *failOffset)
{
    // Other formats are not judged and pass. In these two, year, month and day begin at offsets 0,
    // 5 and 8, which the code below relies on.
    if (format != QLatin1String("9999.99.99") && format != QLatin1String("####.##.##"))
        return true;
    auto part = [&shown](int from, int length, int &value) {
        const QString piece = shown.mid(from, length).trimmed();
        // An empty part or one with anything but digits inside counts as unreadable. Outer spaces
        // are allowed, so " 5" reads as 5.
        if (piece.isEmpty())
            return false;
        value = 0;
        for (QChar c : piece) {
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    // An incomplete date passes here; whether required positions are filled is a matter for
    // MaskEditor::checkText.
    if (!part(0, 4, y) || !part(5, 2, m) || !part(8, 2, d))
        return true;
    // "0000.00.00" is the system's "no date" (the family window deletes a member with it).
    if (y == 0 && m == 0 && d == 0)
        return true;
    if (y >= 1 && QDate(y, m, d).isValid())
        return true;
    // Points to the part to correct: the month if it is out of range, otherwise the day.
    // "2023.13.01" gives 5 and "2023.02.30" gives 8.
    if (failOffset)
        *failOffset = (m >= 1 && m <= 12) ? 8 : 5;
    return false;
}
