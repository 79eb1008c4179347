/*
 * Reads the first sheet of a workbook, checks it as a whole and then hands its rows one by one to
 * a routine that stores them. load() must succeed before anything can be saved; save() runs
 * prepare(), which may empty the table, and then storeRows(). The routine answers each row with a
 * letter code, from which the counts and the closing summary are built. ExcelSinkImporter is such
 * a routine for tables that need only duplicate detection, append and update. Messages for the
 * user gather in told_.
 */
#include "ExcelImportLogic.h"

#include "WorkbookReader.h"
#include "xModule.h"

namespace dq {

QString excelImportModeText(ExcelImportMode mode)
{
    switch (mode) {
    case ExcelImportMode::Skip: return QStringLiteral("skip");
    case ExcelImportMode::Over: return QStringLiteral("over");
    case ExcelImportMode::Init: return QStringLiteral("init");
    // Stop leaves the switch and shares the final return with any value outside the enumeration.
    case ExcelImportMode::Stop: break;
    }
    return QStringLiteral("stop");
}

namespace {

QString problemText(const ExcelCellProblem &p, int sheetRow, const QString &title)
{
    using K = ExcelCellProblem::Kind;
    // The position reads like "3행 B열(title)": sheetRow counts from 1 as Excel shows it, while
    // p.column counts from 0. The bracket is dropped when the title cell is empty.
    const QString where = QStringLiteral("%1행 %2열%3").arg(sheetRow).arg(excelColumnName(p.column),
                                                            title.isEmpty() ? QString() : "(" + title + ")");
    switch (p.kind) {
    case K::NotANumber: return QStringLiteral("%1의 \"%2\"은(는) 숫자가 아닙니다.").arg(where, p.text);
    case K::NumberTooWide: return QStringLiteral("%1의 숫자 \"%2\"은(는) 자릿수가 너무 많습니다.").arg(where, p.text);
    case K::NotADate: return QStringLiteral("%1의 \"%2\"은(는) 날짜가 아닙니다.").arg(where, p.text);
    case K::NotALogical: return QStringLiteral("%1의 \"%2\"은(는) 예/아니오 값이 아닙니다.").arg(where, p.text);
    case K::BadCharacter: return QStringLiteral("%1에 저장할 수 없는 문자가 있습니다: \"%2\"").arg(where, p.text);
    case K::TooLong: break;
    }
    return where;
}

} // namespace

QString ExcelImportLogic::dateCellText(const QString &text)
{
    // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" from the reader; a time alone stays as it is.
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return text;
    // "2024-03-05 09:30:00" becomes "2024.03.05 09:30:00". The time starts at index 11, after the
    // separator, and midnight is dropped, so a plain date cell does not gain a time.
    QString date = text.left(10);
    date.replace(QLatin1Char('-'), QLatin1Char('.'));
    const QString time = text.mid(11);
    return time.isEmpty() || time == QLatin1String("00:00:00") ? date : date + QLatin1Char(' ') + time;
}

TExcelCells ExcelImportLogic::cellsOfRow(const ExcelSheet &sheet, int row)
{
    TExcelCells cells;
    // Row routines get a fixed array of 100 cells whatever the width of the sheet, so columns past
    // the hundredth do not reach them.
    for (int c = 0; c < 100; ++c) {
        const ExcelCell cell = sheet.cell(row, c);
        cells[c] = cell.kind == ExcelCell::Kind::Date ? dateCellText(cell.text) : sheet.text(row, c);
    }
    return cells;
}

ExcelSheetCheck ExcelImportLogic::checkSheet(const ExcelSheet &sheet, const QList<ExcelField> &layout)
{
    ExcelSheetCheck check;
    bool anyData = false;
    // Row 0 holds the titles, so the search starts at 1 and ends at the first row with content.
    for (int r = 1; r < sheet.rows.size() && !anyData; ++r)
        anyData = !ExcelRowConverter::isBlankRow(cellsOfRow(sheet, r));
    if (!anyData) {
        check.ok = false;
        check.error = QStringLiteral("엑셀 파일의 첫 번째 시트에 저장할 자료가 없습니다.\r"
                                     "(첫 줄은 제목이고 둘째 줄부터 자료입니다.)");
        return check;
    }
    // Without a layout there are no field types or widths to test against, so having any data is
    // enough.
    if (layout.isEmpty())
        return check;

    const int columns = sheet.columnCount();
    // Too few columns refuse the whole sheet before any cell is looked at; extra columns are
    // accepted. For a layout of 8 fields the message names H as the last column needed (index 7).
    if (columns < layout.size()) {
        check.ok = false;
        check.error = QStringLiteral("엑셀 파일의 열이 %1개뿐입니다.\r%2개의 열(A열부터 %3열까지)이 있어야 합니다.")
                          .arg(columns)
                          .arg(layout.size())
                          .arg(excelColumnName(int(layout.size()) - 1));
        return check;
    }

    const ExcelRowConverter converter(layout);
    QString firstError;
    int errors = 0;
    QString firstCut;
    for (int r = 1; r < sheet.rows.size(); ++r) {
        const TExcelCells cells = cellsOfRow(sheet, r);
        if (ExcelRowConverter::isBlankRow(cells))
            continue;
        QList<ExcelCellProblem> problems;
        // This is a trial run: the converted values are discarded and only the problems count.
        // Every row is tried before anything is stored, so a bad cell far down the sheet cannot
        // leave a half-finished import.
        converter.convert(cells, &problems);
        for (const ExcelCellProblem &p : problems) {
            if (p.isError()) {
                // Only the first error is worded, the rest are counted. r + 1 turns the index into
                // the row number Excel shows, and the title comes from row 0 of the same column.
                if (errors++ == 0)
                    firstError = problemText(p, r + 1, sheet.text(0, p.column).trimmed());
            } else if (check.cutCells++ == 0) {
                firstCut = QStringLiteral("%1행 %2열").arg(r + 1).arg(excelColumnName(p.column));
            }
        }
    }
    if (errors > 0) {
        check.ok = false;
        check.error = firstError;
        // The first error is already spelled out, so 5 bad cells are told as that one plus 4
        // others.
        if (errors > 1)
            check.error += QStringLiteral("\r그 밖에도 %1개의 셀이 잘못되었습니다.").arg(errors - 1);
        check.error += QStringLiteral("\r\r엑셀 파일을 고친 뒤 다시 여십시오. 자료는 바뀌지 않았습니다.");
        return check;
    }
    // Cut cells leave ok true: the user is warned, but the sheet can still be imported.
    if (check.cutCells > 0)
        check.warning = QStringLiteral("열 너비보다 긴 셀이 %1개 있습니다. (처음: %2)\r"
                                       "저장할 때 글자가 나뉘지 않도록 너비에 맞춰 자릅니다.")
                            .arg(check.cutCells)
                            .arg(firstCut);
    return check;
}

bool ExcelImportLogic::load(const QString &path, const WorkbookReadOptions &options)
{
    // Everything from an earlier load is dropped first, so after a failed load save() refuses
    // instead of storing the previous sheet.
    loaded_ = false;
    told_.clear();
    sheet_ = ExcelSheet();
    ExcelSheet sheet;
    WorkbookError error;
    if (!readWorkbookFirstSheet(path, &sheet, &error, options)) {
        lastReadError_ = error.kind;
        // The reader's text for a file that is too large is told as it stands, other failures are
        // worded with the path, and a cancelled read says nothing.
        if (error.kind == WorkbookError::Kind::TooLarge)
            told_ << error.text;
        else if (error.kind != WorkbookError::Kind::Cancelled)
            told_ << xWorkbookUnreadableText(path, error.text);
        return false;
    }
    lastReadError_ = WorkbookError::Kind::None;
    const ExcelSheetCheck check = checkSheet(sheet, layout_);
    if (!check.ok) {
        told_ << check.error;
        return false;
    }
    if (!check.warning.isEmpty())
        told_ << check.warning;
    // The sheet is taken over only after it has passed the check, and loaded_ is set last.
    sheet_ = std::move(sheet);
    loaded_ = true;
    return true;
}

QString ExcelImportLogic::summary(const ExcelImportCounts &c)
{
    QString text = QStringLiteral("전체 자료갯수 ") + QString::number(c.total) + QStringLiteral("중에 ") + "\r"
                   + QStringLiteral("자료가 공백이라서 제외된 자료가 ") + QString::number(c.blank) + QStringLiteral("개 이고")
                   + "\r" + QStringLiteral("기존에 존재하는 자료라서 제외된 자료가 ") + QString::number(c.duplicates)
                   + QStringLiteral("개 입니다.") + "\r\r" + QStringLiteral("정상적으로 ") + QString::number(c.processed())
                   + QStringLiteral("개의 자료가 처리되었습니다.");
    // This and the following groups appear only when their count is above zero, so an ordinary
    // import ends with the lines above.
    if (c.badDates > 0)
        text += "\r" + QStringLiteral("날짜가 잘못되어(없는 날짜) 제외된 자료가 %1개 있습니다.").arg(c.badDates);
    if (c.held > 0) {
        text += "\r" + QStringLiteral("관리번호에 남아 있는 자료가 있어 제외된 자료가 %1개 있습니다.").arg(c.held);
        for (const QString &row : c.heldRows)
            text += QStringLiteral("\r    ") + row;
        // heldRows names only the first rows: with 14 held and 10 named, the line tells of 4 more.
        if (c.held > c.heldRows.size())
            text += QStringLiteral("\r    그 밖에도 %1개의 행이 있습니다.").arg(c.held - c.heldRows.size());
    }
    if (c.failed > 0)
        text += "\r" + QStringLiteral("저장하지 못한 자료가 %1개 있습니다.").arg(c.failed)
            + (c.firstFailure.isEmpty() ? QString() : QStringLiteral("\r\r") + c.firstFailure);
    return text;
}

bool ExcelImportLogic::save(ExcelImportMode mode, const std::function<void(int, int)> &progress)
{
    if (!prepare(mode))
        return false;
    // storeRows() clears told_, so the messages from prepare() are set aside here and put back in
    // front of the summary.
    const QStringList prepared = told_;
    storeRows(mode, progress);
    told_ = prepared + told_;
    return true;
}

bool ExcelImportLogic::prepare(ExcelImportMode mode)
{
    counts_ = ExcelImportCounts();
    told_.clear();
    if (!loaded_ || !callback_ || mode == ExcelImportMode::Stop)
        return false;

    if (mode == ExcelImportMode::Init) {
        // The check runs before the question, so the user is not asked to confirm an emptying that
        // would be refused anyway.
        if (const QString refused = initCheck_ ? initCheck_() : QString(); !refused.isEmpty()) {
            told_ << refused;
            return false;
        }
        const QString question = initQuestion_ ? initQuestion_() : QString();
        // Without a confirm function the answer counts as no, so the table is never emptied
        // unasked.
        if (!confirm_ || !confirm_(question.isEmpty() ? kInitQuestion : question))
            return false;
        QString refusal;
        // A refusal text from the table is told as it is; a failure without one, or having no
        // table, gets the general message about the database being in use elsewhere.
        if (!table_ || !table_->emptyAll(beforeEmpty_, &refusal)) {
            if (!refusal.isEmpty()) {
                told_ << refusal;
                return false;
            }
            told_ << QStringLiteral("데이타베이스를 다른곳에서 사용중이라 실패하였습니다.\r"
                                    "모든 프로그램을 종료하고 네트웍상에서 다른 사용자가 있는지 확인하시고\r"
                                    "컴퓨터를 껏다 키신후에 다시 실행하십시오.");
            return false;
        }
        told_ << QStringLiteral("관련 자료를 삭제하였습니다");
    }
    return true;
}

namespace {
// Rows left out for a held number that the summary names; the rest are counted.
constexpr int kHeldRowsNamed = 10;
} // namespace

void ExcelImportLogic::storeRows(ExcelImportMode mode, const std::function<void(int, int)> &progress)
{
    // The guards are repeated because this can be called without save(). It empties nothing
    // itself, so Init needs a successful prepare() beforehand.
    counts_ = ExcelImportCounts();
    told_.clear();
    if (!loaded_ || !callback_ || mode == ExcelImportMode::Stop)
        return;
    const QString modeText = excelImportModeText(mode);
    // Data row r is also index r in the sheet, because index 0 holds the titles.
    const int total = dataRowCount();
    for (int r = 1; r <= total; ++r) {
        if (progress)
            progress(r, total);
        QString answer;
        // The routine reports through answer. "F" and "H" may carry a text after a tab, which
        // mid(2) takes out by skipping the letter and the tab: "H\t123" gives "123". Codes not
        // tested below, such as "A" and "U", add to the total only.
        callback_(importer_, modeText, cellsOfRow(sheet_, r), answer);
        ++counts_.total;
        if (answer == QLatin1String("E"))
            ++counts_.blank;
        else if (answer == QLatin1String("D"))
            ++counts_.duplicates;
        else if (answer == QLatin1String("F") || answer.startsWith(QLatin1String("F\t"))) {
            ++counts_.failed;
            // The first refused row's reason is told with the count; a routine that gave none
            // leaves it to the table.
            if (counts_.firstFailure.isEmpty())
                counts_.firstFailure = answer.size() > 2 ? answer.mid(2) : table_ ? table_->failureText() : QString();
        } else if (answer == QLatin1String("B"))
            ++counts_.badDates;
        else if (answer == QLatin1String("H") || answer.startsWith(QLatin1String("H\t"))) {
            // Named as the sheet shows the row (its titles are row 1), with its number.
            if (++counts_.held <= kHeldRowsNamed)
                counts_.heldRows << (answer.size() > 2 ? QStringLiteral("%1행: 관리번호 %2").arg(r + 1).arg(answer.mid(2))
                                                       : QStringLiteral("%1행").arg(r + 1));
        }
    }
    told_ << summary(counts_);
}

// ---- ExcelSinkImporter --------------------------------------------------------------------

ExcelSinkImporter::ExcelSinkImporter(ExcelRowSink *sink)
    : sink_(sink), converter_(sink->fields())
{
}

void ExcelSinkImporter::importRow(const QString &mode, const TExcelCells &cells, QString &answer)
{
    // Blank rows are answered before conversion, so they count as blank and not as failed.
    if (ExcelRowConverter::isBlankRow(cells)) {
        answer = QStringLiteral("E");
        return;
    }
    QList<ExcelCellProblem> problems;
    const QStringList values = converter_.convert(cells, &problems);
    // Only errors refuse the row; a problem that is not an error, such as a cut text, lets it
    // through with the converted values.
    for (const ExcelCellProblem &p : problems)
        if (p.isError()) {
            answer = QStringLiteral("F");
            return;
        }
    const int duplicate = sink_->findDuplicate(values);
    if (duplicate >= 0) {
        // Only "over" replaces an existing record. Under "skip" and "init" the record already
        // there stays and the row counts as a duplicate.
        if (mode != QLatin1String("over")) {
            answer = QStringLiteral("D");
            return;
        }
        // A failed write answers with the sink's reason, which storeRows() tells for the first
        // failed row.
        answer = sink_->update(duplicate, values) ? QStringLiteral("U") : excelFailedAnswer(sink_->failureText());
        return;
    }
    answer = sink_->append(values) ? QStringLiteral("A") : excelFailedAnswer(sink_->failureText());
}

void ExcelSinkImporter::rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer)
{
    // The untyped pointer must be an ExcelSinkImporter, since the cast cannot check it.
    static_cast<ExcelSinkImporter *>(importer)->importRow(mode, cells, answer);
}

} // namespace dq
