/*
 * Fits the cell texts of one sheet row to the table's fields by position. convert feeds each cell
 * to convertCell, which branches on the field type and uses parseNumber and parseDate; a bad cell
 * is reported beside its value and does not stop the row. The field list is the only state, so one
 * row never influences the next.
 */
#include "ExcelRowConverter.h"

#include "Cp949.h"
#include "ExcelSheet.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace dq {

ExcelRowConverter::ExcelRowConverter(QList<ExcelField> fields)
    : fields_(std::move(fields))
{
}

bool ExcelRowConverter::isBlankRow(const TExcelCells &cells)
{
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

std::optional<double> ExcelRowConverter::parseNumber(const QString &text)
{
    QString t = text.trimmed();
    // Commas go wherever they stand, so "1,234" reads as 1234 but "1,5" reads as 15.
    t.remove(',');
    t.remove(' ');
    if (t.startsWith('+'))
        t.remove(0, 1);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // The parser also accepts words such as "inf" and "nan"; only finite values may reach the
    // rounding and formatting in convertCell.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> ExcelRowConverter::parseDate(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})\\s*[-./]\\s*(\\d{1,2})\\s*[-./]\\s*(\\d{1,2})\\.?(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    // At most five digits, so an eight-digit "20240131" can never be taken for a day number; six
    // or seven digits match no pattern and are refused.
    static const QRegularExpression serial(QStringLiteral("^\\d{1,5}$"));
    QRegularExpressionMatch m = compact.match(t);
    if (!m.hasMatch())
        m = separated.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The pattern lets "2024.02.30" through; the calendar check refuses it here.
        if (d.isValid())
            return d.toString(QStringLiteral("yyyyMMdd"));
        return std::nullopt;
    }
    if (serial.match(t).hasMatch()) {
        // A date cell that lost its date format arrives as Excel's day number.
        const QString iso = excelSerialText(t.toDouble(), ExcelDateKind::Date, false);
        // Five digits stay within the range excelSerialText dates, so the result has the form
        // yyyy-MM-dd: "45322" becomes 2024-01-31, then 20240131.
        return QString(iso).remove('-');
    }
    return std::nullopt;
}

QString ExcelRowConverter::convertCell(const ExcelField &field, const QString &text,
                                       std::optional<ExcelCellProblem::Kind> *problem) const
{
    using K = ExcelCellProblem::Kind;
    *problem = std::nullopt;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (field.isNumeric()) {
        const auto v = parseNumber(t);
        if (!v) {
            *problem = K::NotANumber;
            return t;
        }
        const int decimals = qBound(0, field.decimals, 15);
        // A value that rounds to zero is written "0.00", never "-0.00".
        const double value = std::fabs(*v) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : *v;
        const QString out = QString::number(value, 'f', decimals);
        // The width counts the sign and the point too: with width 6 and two decimals "-12.50"
        // fits, while "1234.50" does not. A width of 0 sets no limit.
        if (field.width > 0 && out.size() > field.width) {
            *problem = K::NumberTooWide;
            return t;
        }
        return out;
    }
    if (field.type == 'D') {
        const auto d = parseDate(t);
        if (!d)
            *problem = K::NotADate;
        return d.value_or(t);
    }
    if (field.type == 'L') {
        const QString u = t.toUpper();
        static const QStringList yes{"T", "Y", "TRUE", "YES", "1", QStringLiteral("예")};
        static const QStringList no{"F", "N", "FALSE", "NO", "0", QStringLiteral("아니오")};
        if (yes.contains(u))
            return QStringLiteral("T");
        if (no.contains(u))
            return QStringLiteral("F");
        *problem = K::NotALogical;
        return t;
    }
    // This must precede the width check, which measures the text in CP949 bytes.
    if (!cp949::canEncode(t)) {
        *problem = K::BadCharacter;
        return t;
    }
    // Hangul takes two bytes, so width 5 keeps two syllables of three. Type 'M' is never cut.
    if (field.type != 'M' && field.width > 0 && cp949::byteLength(t) > field.width) {
        *problem = K::TooLong;
        return cp949::leftBytes(t, field.width);
    }
    return t;
}

QStringList ExcelRowConverter::convert(const TExcelCells &cells, QList<ExcelCellProblem> *problems) const
{
    QStringList values;
    for (int i = 0; i < fields_.size(); ++i) {
        // A row shorter than the field list is filled up with empty cells, keeping values aligned
        // with the fields.
        const QString cell = i < int(cells.size()) ? cells[i] : QString();
        std::optional<ExcelCellProblem::Kind> problem;
        values << convertCell(fields_.at(i), cell, &problem);
        if (problem && problems)
            *problems << ExcelCellProblem{*problem, i, cell};
    }
    return values;
}

} // namespace dq
