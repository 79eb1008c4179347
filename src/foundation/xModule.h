#pragma once
// xModule: the shared free functions every window of DQRUN and DQCaller stands on:
// message windows, text / number / date helpers, settings files, folders and user rights.
//
// No state is kept between calls: every settings routine opens its INI file, reads or
// writes it and lets it go, so each call sees what any other window or program wrote last.
// All routines run on the GUI thread.
//
// Widths and positions. Fixed-width texts are measured in bytes of code page 949: an ASCII
// character counts 1 and every other character 2 (dq::cp949::byteLength). A cut at a byte
// width never splits a double-byte character; it is found by walking whole characters from
// the start, so trail bytes that happen to be letters (갂 = 81 41, 똠 = 8C 63) are never
// taken for single-byte characters. Positions passed as Start are 1-based byte positions.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QTableView;
class QWidget;

// ==== Message windows ===================================================================

// One button. Backslashes in text show as slashes (file paths read naturally); "\r" breaks
// lines. Always true.
bool xMessage(const QString &text);
// How many one-button messages have been told so far (shown, answered by an answerer or
// printed): a caller compares two readings to learn whether a step it ran told the user
// something.
int xMessagesTold();
// xMessage for what concerns window (its rows cannot be read, its table not opened): the
// message opens above window and has the keyboard, which goes back to window when it closes.
// A window still coming up (shown, not yet given the keyboard) is waited for until it has
// it, so that it does not come up over its own message; the message shows then (at the
// latest a moment later).
void xMessageOver(QWidget *window, const QString &text);
// Yes or no; true exactly when the user answered yes (Y, the yes button). N, the no button,
// Esc and the close icon answer no.
bool xMessageYN(const QString &text);

// The seam through which tests and unattended runs answer message windows without a
// screen. While an answerer is installed no window is shown: the answerer receives the
// text as the window would show it and, for a question, returns the answer.
struct MessageEvent {
    enum Kind { Message, Question } kind;
    QString text;
};
using MessageAnswerer = std::function<bool(const MessageEvent &)>;
// Installs answerer (empty: windows are shown again); returns the previous one.
MessageAnswerer xSetMessageAnswerer(MessageAnswerer answerer);

// The message of a workbook import that could not read its file: the file, what to check,
// and the reader's reason when there is one. Workbooks are read by the program itself, so
// nothing else needs to be installed.
QString xWorkbookUnreadableText(const QString &path, const QString &reason = QString());

// ==== Padding, cutting and replacing ====================================================

// Text longer than width keeps its first width bytes; otherwise fill ('\0' means a blank)
// is appended (xPadRight) or put in front (xPadLeft) up to width. When the cut would fall
// inside a double-byte character, that character becomes a blank, so the result is always
// exactly width bytes wide.
QString xPadRight(const QString &text, int width, char fill = ' ');
QString xPadLeft(const QString &text, int width, char fill = ' ');
// The decimal text of value through xPadLeft.
QString xIntToStrPad(qint64 value, int width, char fill = ' ');
// count blanks (none for count <= 0).
QString xSpaces(int count);
QString xRepeatText(const QString &text, int count);
// P = (width - bytes of text) / 2, truncated; P blanks on each side when P > 0, else the
// text unchanged (never cut).
QString xCenter(const QString &text, int width);
// W = width, or the byte length of text when width is 0. The W bytes of text from the
// 1-based byte position start, blanks filling in past the end, so the result keeps its
// width. Half characters at either edge of the window become blanks.
QString xCopyPad(const QString &text, int start, int width);
// Cuts text at byte position start (1-based) into a head of at most width bytes that does
// not count CR and LF, and never splits a character (one byte fewer when it would), and the
// rest that follows it, of which one leading CR or LF is dropped. width 0 means the whole
// text's byte length.
void xSplitDbcs(const QString &text, int start, int width, QString &rest, QString &head);
// Every occurrence of find (letter case ignored) replaced; an empty find changes nothing.
QString xReplaceAll(const QString &text, const QString &find, const QString &replaceWith);
// True when text trims to empty or is the empty date mask "    .  .  ".
bool xIsBlank(const QString &text);
template <class T> T xIIf(bool cond, const T &trueValue, const T &falseValue)
{
    return cond ? trueValue : falseValue;
}
inline int xMaxInt(int a, int b) { return a > b ? a : b; }
// The length in code page 949 bytes.
int xByteLen(const QString &text);
// Every character is an ASCII digit (true for an empty text).
bool xIsDigits(const QString &text);
// The number of entries before the first empty one (all of them when none is empty).
int xCountFilled(const QStringList &list);
// The ASCII digits of text in order, "0" when there are none; with keepSign a "-" in front
// when the trimmed text begins with "-".
QString xDigitsOnly(const QString &text, bool keepSign = false);
// Text as the SMS windows send and count it: trailing blanks and line breaks removed and a
// leading blank turned into ".".
QString xMessageText(const QString &text);
QString xMessageText(const QWidget *control); // the control's text (plainText or text)

// ==== Numbers and codes =================================================================

// Lenient integer: a blank text (xIsBlank) gives 0; the trimmed text is cut before its
// first "."; a leading "-" or digit and every further digit are kept, all else dropped;
// nothing left (or a lone "-") gives 0. A value outside the result's range gives 0 and sets
// *ok to false; every other input sets *ok to true.
int xStrToInt(const QString &text, bool *ok = nullptr);
qint64 xStrToInt64(const QString &text, bool *ok = nullptr);
// Text without "," as a decimal number; 0 when it is not one.
double xStrToFloat(const QString &text);
// Display and print form by a mask.
// ",999" masks (amounts): the digits of value laid right to left into the mask's "9"s,
// "," only between digits, "." and "-" of the mask copied, a leading "-" of value put in
// front, right-aligned with blanks to the mask's length. Digits the mask has no room for
// are not dropped: they are kept (grouped by threes) and the result is then wider than the
// mask.
// Other masks ("9999.99.99", "99:99", "999-99-99999"): mask and value walked from the left
// together: "9" copies the next character of value; ".", "-" and ":" write themselves and
// consume the next character of value when it is the same literal; other mask characters
// are dropped; the walk stops when either runs out.
QString xFormatMask(const QString &value, const QString &mask);
QString xFormatMask(qint64 value, const QString &mask);
// The next code after code (customer, document and invoice numbers): the trailing run of
// digits plus one with its width kept by leading zeros ("A0099" -> "A0100"); a code without
// trailing digits gets "1" appended (or, when it has no surrounding blanks, "1" appended
// and its first character dropped, so "ABC" -> "BC1"); an empty code gives "1". Leading
// blanks are not kept: callers pad the result again.
// The result may not be wider than code itself, blanks included: a run of nines that
// would need one more digit than the code has room for ("999" -> "1000", but not
// "       999" -> "1000") is refused with an empty result and *ok false. *ok is true
// otherwise. Pass a code at its full field width (customer codes: 10 bytes, right-aligned)
// so that the room it has is known.
QString xIncCode(const QString &code, bool *ok = nullptr);
// The amount in Korean numerals as on tax invoices ("일만오천", "백이십만", "일십억",
// "-십일", "영"). Units continue past 억 with 조 and 경, so every 64-bit value is written.
QString xKoreanAmount(qint64 value);
// The value-added-tax part of a tax-inclusive amount at ten percent: amount minus
// round(amount / 11 x 10 + 0.5) with halves going to the even neighbour (11000 -> 1000,
// 3000 -> 272, -1000 -> -91). Computed exactly; rate is not used (always 10%).
qint64 xVatOf(qint64 amount, int rate = 10);
// Korean business registration number check ("000-00-00000" and an empty text pass).
bool xCheckBizNo(const QString &text);

// ==== Telephone numbers and addresses ===================================================

// Dashes by the digits' pattern ("02  -2345-6789", "010-2345-6789", "031 -345-6789");
// 8 digits or fewer: text unchanged.
QString xPhoneFormat(const QString &text);
// Splits the first mobile number ("010-" ... "019-") off text (caller-ID program).
void xPickMobile(const QString &text, QString &rest, QString &mobile);
// part 1: the administrative part (city, district, town) of an address; any other part:
// the rest.
QString xSplitAddress(const QString &address, int part);

// ==== Text blocks and memo files ========================================================

// Lines of at most width bytes joined by CR LF. With "<br>" marks (any case): each marked
// segment cut to width and followed by CR LF, the segment after the last mark appended
// uncut. A single character wider than width still makes a line of its own.
QString xWrapText(const QString &text, int width);
// The memo's lines trimmed and run together, then xWrapText.
QString xRewrapMemo(const QString &memoText, int width);
QString xRewrapMemo(const QWidget *memo, int width);
// The control's lines as one text: width > 0 pads every non-empty line with blanks to a
// whole number of width-byte rows and ends it with LF; width 0 joins the trimmed non-empty
// lines with ",". Trailing blanks and line breaks of the result are removed.
QString xMemoJoin(const QString &text, int width);
QString xMemoJoin(const QWidget *control, int width);
// Saves the memo's lines (CP949, CR LF) to fileName, creating its folder. An empty memo
// writes nothing (an existing file keeps its content) and gives false. A text code page
// 949 cannot hold, or a file that cannot be written, shows a message, leaves the old file
// as it was and gives false.
bool xMemoSave(const QWidget *memo, const QString &fileName);
bool xMemoSaveText(const QString &text, const QString &fileName);
// Loads fileName (CP949) into the memo, or empties the memo when there is no such file.
// Always true.
bool xMemoLoad(QWidget *memo, const QString &fileName);
QString xMemoLoadText(const QString &fileName); // empty when missing
// Loads fileName's lines; true when it holds at least one line. Missing: list emptied, false.
bool xLoadLines(QStringList &list, const QString &fileName);

// One entry of a folder listing.
struct aDirectoryItem {
    QString Name;   // padded with blanks (or cut) to 32 bytes
    QString Kind;   // "D" folder, "F" file
    qint64 Size = 0;
    QString Date;   // last write "YYYY.MM.DD"
    QString Time;   // last write "HH:MM"
};
using aDirectory = QList<aDirectoryItem>;
// The entries matching mask (a folder and a wildcard pattern, "C:\DQ\*.DBF" or
// "/data/dq/LOG/*.INI", matched without regard to case): folders (with "." and "..") as
// "D", non-empty files as "F". Empty when nothing matches.
void xDirList(const QString &mask, aDirectory &list);

// ==== Dates and times ===================================================================

QString xDateToText(const QDate &date); // "YYYY.MM.DD"
inline QString xDateToText(const QDateTime &dt) { return xDateToText(dt.date()); }
int xYearOf(const QDate &date);
int xMonthOf(const QDate &date);
int xDayOf(const QDate &date);
// The weekday's syllable of "일월화수목금토" (Sunday first).
QString xWeekdayName(const QDate &date);
// Gregorian leap year (2000 is one, 1900 and 2100 are not).
bool xIsLeapYear(int year);
// The length of the month of a "YYYY.MM.DD" (or "YYYY.MM") text as two characters,
// "28" to "31"; empty for a month outside 1..12.
QString xMonthDays(const QString &date);
// "YYYY.MM.DD" as a date at midnight, a day past the month's end taken as its last day;
// the current date and time when the text is not a date.
QDateTime xTextToDate(const QString &text);
// A typed or imported date ("3/5", "2024년3월5일", "24.03.05", "2024.12.5" ...) as
// "YYYY.MM.DD"; the text unchanged when it is not one of the known forms.
QString xNormalizeDate(const QString &text);
// A date cell of an import in the program's form "YYYY.MM.DD" (through xNormalizeDate; a time
// of day after the date is left off): a blank cell, or the empty date mask, gives an empty date. False when the cell names no real day
// ("2023.13.01", "2026.02.30", words): such a row is refused, not stored.
bool xImportDate(const QString &cell, QString *date);
// "HH:MM:SS" from fromTime to toTime ("HH:MM" or "HH:MM:SS"; toTime earlier means the next
// day); "12:00:00" when either text is shorter than 4 characters.
QString xElapsedTime(const QString &fromTime, const QString &toTime);
// a minus b as "HH:MM:SS" (a earlier than b counts a day on).
QString xTimeDiff(const QString &a, const QString &b);
// The platform kind the report templates ask for: always "XP".
QString xWindowsKind();

// ==== Folders and settings files ========================================================

// <program folder>/LOG/<fileName>, found without regard to case.
QString xProgramLogPath(const QString &fileName);
// The data folder, without a trailing separator: <program folder>\LOG\DQUSER.INI
// [SERVER] ServerName, or the program folder when LOG or the value is missing or blank.
// Read afresh on every call. A POSIX path keeps its case; a Windows-style path is
// upper-cased and written with slashes. Join below it with dq::winJoin.
QString xDataFolder();
// False exactly when [SERVER] AutoSaveMode is "0" (tables then commit at the normal level).
bool xAutoSave();
// DQSTRING.INI: value upper-cased (a..z only); a blank def reads as "_"; key "SORT" with
// the value "0" reads as "1". Creates LOG.
QString xReadString(const QString &section, const QString &key, const QString &def);
// Writes the value as given. False (with a message) when the file cannot be written.
bool xWriteString(const QString &section, const QString &key, const QString &value);
// DQFOUND.INI [SET] key, default 0. Creates LOG.
int xReadFound(const QString &key);
bool xWriteFound(const QString &key, int value);

// Places window from DQPOSITION.INI [key], pulled back onto the screen, and restores the
// size stored there when the window can be resized. A window with no stored size keeps the
// size it has (the one its layout needs). The result is fitted into the available area of
// the screen: the size shrinks to what the screen holds (never below the window's minimum)
// and the window moves so that its frame, title bar and buttons are inside. Damaged values
// (see xPlaceValue) and the 1022 x 640 that earlier versions stored for every window read
// as missing. Always true.
bool xReadPosition(QWidget *window, const QString &key, int defaultTop = 200, int defaultLeft = 200);
// Stores top and left under [key] (the window's own y() and x() store where its frame stands,
// also before Qt has learned the frame), and the window's height and width when the user changed
// the size xReadPosition gave it (or a stored size is in effect, or xReadPosition never
// placed it); otherwise a stored size is removed so the window opens at its own size next
// time. Values out of range are never written. True unless the file could not be written
// (a message is then shown).
bool xWritePosition(QWidget *window, const QString &key, int top, int left);
// A value of DQPOSITION.INI: a whole number, blanks around allowed, that a desktop can hold
// (a place within -kPlaceLimit..kPlaceLimit, a size 1..kPlaceLimit). Anything else reads as
// missing: a damaged file or a minimised window's -32000 then gives the window's default.
constexpr int kPlaceLimit = 16000;
std::optional<int> xPlaceValue(const QString &text, bool isSize);
// Fits a window's outer rectangle (frame included) into the available screen area: the size
// shrinks to what the area holds but not below minimum, then the rectangle moves so that it
// is inside; one larger than the area keeps its top-left corner (title bar) on the screen.
QRect xFitOnScreen(const QRect &outer, const QSize &minimum, const QRect &available);
// The place rule of xReadPosition without a window: a top the screen cannot show
// (screen height < top + 40) becomes 100, a left it cannot (screen width < left + 10)
// becomes 10, and negative values 0.
struct WindowPlace {
    int top = 0;
    int left = 0;
};
WindowPlace xPlaceOnScreen(WindowPlace place, int screenWidth, int screenHeight);

// Windows colour values (0x00BBGGRR) as stored in settings files. A system-colour value
// (high byte 0x80) gives the palette's window colour.
QColor xWinColor(qint64 value);
quint32 xWinColorValue(const QColor &color);
// Background colour for a window being shown, from DQCOLOR.INI [COLOR] (mode "3" the
// user's colour, "2" the next of twelve presets in turn, else light grey). Creates LOG.
QColor xFormColor();
// Gives window the background of xFormColor(), as every window does when it is shown.
void xApplyFormColor(QWidget *window);

// Grid layouts (<program folder>/LOG/<key>.INI). A column's field name is the model's
// horizontal header data under kGridFieldRole, or its header text when there is none.
// Its alignment is the cells' alignment as the model answers it under kGridAlignmentRole
// (the list models over tables: numbers right, text left, unless set), which a load sets
// back without touching the header; a model that does not know that role keeps its
// alignment under Qt::TextAlignmentRole ("L" when unset).
inline constexpr int kGridFieldRole = Qt::UserRole;
inline constexpr int kGridAlignmentRole = Qt::UserRole + 1;
// When [VAR] STA is "GO", moves each stored field to its stored position and applies
// widths and alignments; always applies the stored font (size outside 8..20 -> 9, name
// default "굴림체") to the grid and its header; writes STA = "GO". Always true.
bool xGridLoad(const QString &key, QTableView *grid);
// Stores every column's field, width and alignment and the grid's font (not STA).
bool xGridSave(const QString &key, QTableView *grid);
// STA = "NO": the next xGridLoad keeps the designed columns.
bool xGridReset(const QString &key);

// ==== Users and rights ==================================================================

// True when <data folder>\LOG\DQUSER.INI [PASS] PassNoUse is "Y" (the default, also when
// that LOG folder is missing): every right is then granted.
bool xPassNoUse();
// DQSTRING.INI [PASS] ADD, REP, DEL, PRT, SUP, COS: refused by "N" (or "n"), and while the
// login is on also by a missing key.
bool xRightAdd();
bool xRightEdit();
bool xRightDelete();
bool xRightPrint();
bool xRightSupervisor();
bool xRightMoney();
// Show the refusal messages; true.
bool xSupervisorRefusal();
bool xMoneyRightRefusal();
QString xUserName(); // [PASS] NAME, default "사용자"
QString xUserID();   // [PASS] ID, default "ZORVIN"

// ==== Server, help pages, COM libraries =================================================

struct TServerInformation {
    QString ServerName; // [SERVER] ServerName as stored (blank stays blank)
    bool IsServer = false; // this PC holds the data folder
};
// IsServer is false for a blank value, a "//" or "\\" path and a folder on a network file
// system; otherwise true when the program folder and ServerName name the same folder
// (compared as normalized paths, case-sensitively). Creates LOG.
void xReadServerInformation(TServerInformation &info);

// Opens an online help page: kind "h" <site>/manualRoom<topic>, any other kind
// <site>/dataRoom/upgrade/co/<topic>.htm. The site is <program folder>\LOG\DQUSER.INI
// [SERVER] HelpSite; with none set, or when the browser cannot be started, the message
// that help is not available is shown. Always true.
bool xHelpPage(const QString &topic, const QString &kind);
// The seam that opens URLs (default QDesktopServices::openUrl); returns the previous one.
using UrlOpener = std::function<bool(const QUrl &)>;
UrlOpener xSetUrlOpener(UrlOpener opener);

// COM servers cannot be registered on this platform: a missing file shows the
// missing-file message, an existing one the registration-failure message. Always false.
bool xRegisterDll(const QString &fileName);

// ==== Selection marks and list filters ==================================================
//
// A list window's selection lives in the table: a row is selected when its mark column
// (DQM99, DQDM99, DQTAX99 ...) holds the window's mark, four digits "0000" to "9998" drawn
// afresh at every reset and multi-select. Older marks stay in the column and simply stop
// counting. The routines below draw the mark, write it and narrow the table to the marked
// rows around an action.
//
// Conditions. The mark condition is made with the engine's bound-value builder. The
// window's ActiveFilter is kept as text so that the window can hold it; it must be the
// text() of a Condition built with the builder (xMarkFiltered stores exactly that), and
// is combined with the mark condition as such. Never store hand-assembled text in it.
//
// Every routine returns false and changes nothing when Table is null or not open. Engine
// failures (a row locked by another PC beyond the lock time-out, an invalid condition)
// are shown in a message window.

namespace dq::xbase {
class Condition;
class Dataset;
} // namespace dq::xbase

// value (0..9998) as the four-digit mark text: 7 gives "0007".
QString xMarkText(int value);
// A new mark from the process's seeded random generator, never equal to previous (so a
// redraw always retires the window's last selection).
QString xNewMark(const QString &previous = QString());
// A new mark that no row of Table holds in MarkField (deleted rows too, since they may be
// recalled), nor previous: a mark left in the table by an older selection or another PC
// would otherwise select its rows with the new one. The rows are read once, through a
// handle of their own on the same file. When every mark is held (9,999 rows or more, each
// with another mark) the rows holding the drawn mark lose it first. A table that is not
// open or cannot be read: xNewMark(previous).
QString xFreshMark(const dq::xbase::Dataset *Table, const QString &MarkField, const QString &previous = QString());
// MarkField = Mark, bound: the condition handed to other windows that act on the
// selection.
dq::xbase::Condition xMarkCondition(const QString &MarkField, const QString &Mark);

// "전체자료": a new mark no row holds in MarkField (xFreshMark), MarkedCount 0, no query
// condition (FilterOn 0), last row.
bool xMarkReset(dq::xbase::Dataset *Table, const QString &MarkField, QString &Mark, int &MarkedCount, int &FilterOn);

// Multi-select: a new mark written into MarkField of every row of Filter (one lock per
// row, one commit at the end), then the count message. Afterwards the table shows the
// rows of Filter, ActiveFilter = Filter.text(), MarkedCount = FilterOn = the rows marked.
// A row that stays locked by another PC is left unmarked and not counted; the user is
// told how many. An invalid Filter is reported and changes nothing (false).
bool xMarkFiltered(dq::xbase::Dataset *Table, const QString &MarkField, const dq::xbase::Condition &Filter,
                   QString &Mark, int &MarkedCount, QString &ActiveFilter, int &FilterOn);

// Space on a row: the current row gets Mark, or loses it when it holds Mark already;
// MarkedCount follows; then the next row becomes current. False (nothing counted) when
// there is no current row or the row cannot be locked.
bool xMarkToggle(dq::xbase::Dataset *Table, const QString &MarkField, const QString &Mark, int &MarkedCount);

// What xFilterMarked left the table showing.
struct TMarkedRows {
    enum Kind {
        Selected,      // the table shows only the marked rows (within ActiveFilter)
        NothingMarked, // MarkedCount is 0: the table keeps the rows it showed
        MarksGone,     // rows were marked but none holds the mark now: previous rows and row back
        Failed,        // closed table or invalid condition: nothing changed
    };
    Kind kind = Failed;
    int Count = 0; // rows the table now shows
};

// Before an action on the selection: SavedRecNo = the current record; with marked rows the
// table is narrowed to MarkField = Mark (and to ActiveFilter while FilterOn is non-zero).
// True only when the table now shows the selected rows (Rows.kind Selected, Rows.Count of
// them). Otherwise false and the table shows what it showed before: with nothing marked
// (NothingMarked) Rows.Count rows are shown, and acting on all of them is the caller's own
// decision, to be confirmed by the user; with the marks gone (MarksGone) nothing is to be
// acted on. xFilterRestore afterwards is right in every case.
bool xFilterMarked(dq::xbase::Dataset *Table, const QString &MarkField, const QString &Mark, int MarkedCount,
                   const QString &ActiveFilter, int FilterOn, int &SavedRecNo, TMarkedRows &Rows);

// After the action: the query is ActiveFilter when FilterOn is non-zero, else none; the
// table goes to RecNo (when it still exists).
bool xFilterRestore(dq::xbase::Dataset *Table, const QString &ActiveFilter, int FilterOn, int RecNo);

// ==== Colour presets ====================================================================

#include <array>

// The twelve window colours of colour mode "2" in the order xFormColor hands them out
// (Windows colour values 0x00BBGGRR, "00B8EBCA" first).
const std::array<quint32, 12> &xColorPresets();

// ==== Renumbering =======================================================================
//
// Customer numbers are 10-byte texts, right-aligned with leading blanks (DQM05). A ledger
// changes one customer's number (xChangeNumber) or renumbers a run of customers in its
// present order (xRenumber). Each changed row is written under the table lock together
// with the test that no live row holds the new number yet, committed at once, written to
// the audit log and handed to the ledger's OnChanged, which carries the number into the
// side tables and files.

// Called once per changed row, after the row is committed.
using TNumberChangedEvent = std::function<void(const QString &OldNo, const QString &NewNo)>;

// Whether a number still holds what a customer who held it left (see TLibProcChange).
enum class TNumberHold { Free, Held, Failed };
using TNumberHoldEvent = std::function<TNumberHold(const QString &Number, QString *Error)>;

// The request a ledger fills before the call and frees afterwards.
struct TLibProcChange {
    dq::xbase::Dataset *Table = nullptr;      // the customer table; its current row is changed
    dq::xbase::Dataset *EventTable = nullptr; // the open audit log DQEVENT.DBF
    TNumberChangedEvent OnChanged;            // may be unset
    QString KeyField = QStringLiteral("DQM05");
    // May be unset. Called with false before the table is walked and with true afterwards,
    // so that a grid over Table stops reading it (and moving its row) while messages run.
    std::function<void(bool enabled)> EnableControls;
    // May be unset. Held: the number (10 bytes) is not free for the row although no live row
    // holds it (a deleted row, files or side rows of a customer who held it); Failed: it could
    // not be looked at (the reason in *Error). A held number is refused for one customer and
    // passed over by a run, as a new customer's save passes it over.
    TNumberHoldEvent NumberHeld;
};

// The audit-log writer: appends one row (kind, action, old and new number) to the open
// audit table. True when the row was written.
using TEventAddProc = std::function<bool(const QString &Kind, const QString &Action, const QString &OldNo,
                                         const QString &NewNo, dq::xbase::Dataset *Table)>;
// Installs the writer the renumbering uses; returns the previous one. With none installed
// numbers are not changed (a change must never go unaudited) and the user is told.
TEventAddProc xSetEventAddProc(TEventAddProc proc);

// One customer: asks for the new number (TFormChangeNo), then changes the current row.
// True when the number was changed.
bool xChangeNumber(TLibProcChange &Change);
// From the current row onward in the present order, starting at the number asked for
// (TFormChangeNoAuto), each next row taking the next number (xIncCode) that is not held
// (NumberHeld). Stops at the first number that exists already, at the end of the table, when
// the order comes back to the first row, or when the user cancels; the user is told which.
// True when the run started.
bool xRenumber(TLibProcChange &Change);
