#pragma once
// Fits the cells of an imported row to a table's fields, cell i to field i: texts cut to the
// field width without splitting a character, numbers read leniently ("1,234", " 12 ") and
// written with the field's decimals, dates read in the usual spellings (and as Excel day
// numbers) and written YYYYMMDD, logicals written "T"/"F".

#include "ExcelTypes.h"

#include <QList>
#include <QStringList>

namespace dq {

struct ExcelCellProblem {
    enum class Kind {
        TooLong,       // cut to the width (a warning: the row is still stored)
        NotANumber,
        NumberTooWide, // more digits than the field holds
        NotADate,
        NotALogical,
        BadCharacter,  // a character code page 949 cannot hold
    };
    Kind kind = Kind::TooLong;
    int column = 0;    // 0-based field / sheet column
    QString text;      // the cell as read

    bool isError() const { return kind != Kind::TooLong; }
};

class ExcelRowConverter {
public:
    explicit ExcelRowConverter(QList<ExcelField> fields);
    const QList<ExcelField> &fields() const { return fields_; }

    // The row's values in field order; problems (if given) receive what was wrong or cut.
    // A cell with an error keeps its text unchanged in the result.
    QStringList convert(const TExcelCells &cells, QList<ExcelCellProblem> *problems = nullptr) const;
    // One cell for field; nullopt-free: *problem set (and the text returned) on error.
    QString convertCell(const ExcelField &field, const QString &text, std::optional<ExcelCellProblem::Kind> *problem) const;

    static bool isBlankRow(const TExcelCells &cells);

    // The number in a cell text, read leniently; nullopt when there is none.
    static std::optional<double> parseNumber(const QString &text);
    // A date cell text as YYYYMMDD; nullopt when it is no date.
    static std::optional<QString> parseDate(const QString &text);

private:
    QList<ExcelField> fields_;
};

} // namespace dq
