#pragma once
// Helpers shared by the xModule sources; not part of the unit's interface.

#include <QString>

namespace xmodule_detail {

// One character as code page 949 counts it: its width in bytes and its length in QChars
// (a surrogate pair is one character of width 2).
struct Unit {
    int bytes;
    int chars;
};
inline Unit unitAt(const QString &s, qsizetype i)
{
    const char16_t c = s.at(i).unicode();
    if (c < 0x80)
        return {1, 1};
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode()))
        return {2, 2};
    return {2, 1};
}

// Blanks as Delphi-era code trims them: every character up to and including ' '.
inline bool isTrimmable(QChar c) { return c.unicode() <= ' '; }
QString trimRight(const QString &s);
QString trim(const QString &s);

inline bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// a..z upper-cased; every other character (Korean included) unchanged.
QString upperAscii(const QString &s);

// The count bytes from byte offset from (0-based). A character cut by either edge of the
// window is replaced by blanks for its bytes inside it, so the result is exactly as wide as
// the part of the window the text covers.
QString midBytes(const QString &s, qsizetype from, qsizetype count);

// A file name from the system (Windows separators, any letter case) as a local path:
// existing components are taken in their stored case.
QString localPath(const QString &fileName);

// The text of an edit control: its plainText property, or else its text property.
QString controlText(const QObject *control);

} // namespace xmodule_detail
