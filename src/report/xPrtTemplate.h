#pragma once
// Report templates: plain CP949 text files (<data folder>\sys\DQPRT#<id>.TXT) that the user
// may edit. A report loads the file into line slots once per run, fills a slot's field
// tokens (".DATE", ".DQM05") with the record's values and hands the line to the print
// engine. Widths count CP949 bytes: a Korean syllable takes two columns.
//
// Inline printer markup: a run of text is set in another size and style by a four-character
// marker before it ("#F09", "#B14", "#UOC" ...) and the end mark "#L" after it. Targets
// without fonts strip the markup to blanks so the columns of the line stay where they were.

#include <QList>
#include <QString>
#include <QStringList>

// One field of a report line.
struct TPrtField {
    QString Token;   // ".TITLE", ".DQM05": "." followed by a name
    QString Value;   // the formatted text that replaces the token
    QString Caption; // the column heading in an Excel export; empty for non-columns
};
using TPrtFields = QList<TPrtField>;

// The byte limit of a template line slot (a longer line keeps its first 254 bytes).
inline constexpr int kTemplateLineMax = 254;

// Which Windows the cut marks are laid out for: ".FCUT" lands one slot further down on
// major version 5 ("XP").
enum class TemplateWindowsKind { XP, Other };

// <dataFolder>\sys\<reportName>.TXT (".TXT" appended only when the name has no "."), the
// stored file's case taken when one exists. The data folder may be written Windows-style.
QString xTemplatePath(const QString &dataFolder, const QString &reportName);

// Reads the template into every slot of lines (lines.size() slots; empty slots past the
// end of the file). The file name is matched without regard to case. A line of 255 bytes
// or more keeps its first 254 bytes, never half a Korean character. Cut marks (".FCUT",
// ".WCUT") are moved as the report layouts expect.
// Returns false after a message window when the file does not exist or cannot be read;
// the slots are then all empty.
// The first form lays the cut marks out for the platform kind xWindowsKind() reports.
bool xLoadTemplate(const QString &fileName, QStringList &lines);
bool xLoadTemplate(const QString &fileName, QStringList &lines, TemplateWindowsKind kind);

// The line with every field's token replaced by the field's value.
// - Tokens are found without regard to case; where several tokens match at one place the
//   longest wins (".DQM10" before ".DQM1"), whatever the order of the fields.
// - A value shorter than its token is padded with blanks to the token's width; a longer
//   value takes the blanks that follow the token when there are enough of them, so the rest
//   of the line keeps its columns, and otherwise pushes the rest to the right.
// - A value is inserted once, as it stands: tokens inside a value are not replaced, so a
//   value holding its own token cannot make the fill repeat.
// - A field with an empty token changes nothing.
QString xFillTemplateLine(const QString &line, const TPrtFields &fields);

// True when the text carries a markup run that the targets honour (see the header note):
// an "#L", a marker of one of the five kinds that is not part of "PRT#<kind>", whose two
// size characters are two digits or "OC", with an "#L" after the marker.
bool xPrtHasMarkup(const QString &text);
// The kind of the run processed next: 'W' when a valid "#W" is present, else the first of
// 'F', 'B', 'U', 'J' present; QChar() when the text has no markup.
QChar xPrtMarkupKind(const QString &text);
// The text with every marker and end mark replaced by as many blanks (4 and 2), so the
// columns of the line are kept. Text without markup comes back unchanged.
QString xPrtMarkupStrip(const QString &text);

// The text split for drawing: plain pieces in the page font and runs in their own size and
// style, in order. A text without markup gives one plain piece.
struct PrtMarkupPiece {
    QString text;
    QChar kind;       // QChar() for a plain piece, else 'F', 'B', 'U', 'J' or 'W'
    int pointSize = 0; // the run's size (12 for "OC")
    bool ocr = false;  // the run is set in the OCR font ("OC" size)
};
QList<PrtMarkupPiece> xPrtMarkupSplit(const QString &text);
