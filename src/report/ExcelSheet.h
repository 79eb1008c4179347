#pragma once
// The first sheet of a workbook as read from an .xls or .xlsx file: rows of typed cells.
// Row 0 is sheet row 1; cell i of a row is sheet column i (A = 0).

#include <QList>
#include <QString>

namespace dq {

struct ExcelCell {
    enum class Kind { Empty, Text, Number, Boolean, Date, Error };
    Kind kind = Kind::Empty;
    QString text;     // Text, Error; Date: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS"
    double number = 0; // Number; Boolean 0/1

    static ExcelCell ofText(const QString &t) { return {Kind::Text, t, 0}; }
    static ExcelCell ofNumber(double n) { return {Kind::Number, {}, n}; }
    static ExcelCell ofBoolean(bool b) { return {Kind::Boolean, {}, b ? 1.0 : 0.0}; }
    static ExcelCell ofDate(const QString &t) { return {Kind::Date, t, 0}; }
    static ExcelCell ofError(const QString &t) { return {Kind::Error, t, 0}; }

    // The cell as text: numbers in plain decimal form without exponent or trailing zeros
    // (a phone number typed as a number gives "1012345678", not "1.01235e+09"), booleans
    // "TRUE"/"FALSE", everything else its text.
    QString displayText() const;
    bool isBlank() const;
};

struct ExcelSheet {
    QString name;
    QList<QList<ExcelCell>> rows;

    // Columns up to the last cell holding anything, over all rows.
    int columnCount() const;
    ExcelCell cell(int row, int col) const;
    QString text(int row, int col) const { return cell(row, col).displayText(); }
};

// Plain decimal text of a number read from a workbook; "" for NaN and infinities.
QString excelNumberText(double value);
// Sheet column name of a 0-based column: 0 "A", 25 "Z", 26 "AA".
QString excelColumnName(int col);
// 0-based column of a cell reference such as "AB12" (letters only are read), or -1.
int excelColumnOfReference(QStringView reference);
// Text of an Excel date serial: kind Date gives "YYYY-MM-DD", DateTime adds " HH:MM:SS", Time
// gives "HH:MM:SS". date1904: the workbook counts days from 1904-01-01.
enum class ExcelDateKind { Date, DateTime, Time };
QString excelSerialText(double serial, ExcelDateKind kind, bool date1904);

} // namespace dq
