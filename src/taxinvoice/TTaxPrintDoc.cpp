/*
 * Turns one tax document into the texts a print form places. First load copies the header, fills
 * up to four rows and sums the totals, then buildAmountTexts cuts those totals into fixed-width
 * digit texts. After that rowView and headerView apply the settings' display flags to the stored
 * values without changing them, so load must run before either. overflowText reports totals too
 * wide for the amount cells.
 */
#include "TTaxPrintDoc.h"

#include "Dataset.h"
#include "TaxDocument.h"
#include "TaxTables.h"
#include "xModule.h"

using dq::xbase::Dataset;

namespace {

int32_t num32(Dataset &t, const char *column) { return int32_t(t.fieldNumber(QString::fromLatin1(column))); }

// The text of value right-aligned in width (a longer text keeps its first width characters).
QString rightIn(qint64 value, int width)
{
    // A minus sign takes a place like a digit. 1234 in width 10 becomes six blanks and 1234; an
    // eleven-character total loses its last digit, which would print a wrong amount, so
    // overflowText has to be asked before the cells are used.
    const QString s = QString::number(value);
    return s.size() >= width ? s.left(width) : s.rightJustified(width, QLatin1Char(' '));
}

} // namespace

void TTaxPrintDoc::clear()
{
    *this = TTaxPrintDoc();
}

QString TTaxPrintDoc::spaced(const QString &number)
{
    QString out;
    // Positions past the end add just the blank, so "12" gives 14 characters here and the padding
    // below brings it to 24.
    for (int i = 0; i < 12; ++i)
        out += (i < number.size() ? QString(number.at(i)) : QString()) + QLatin1Char(' ');
    return out.leftJustified(24, QLatin1Char(' '));
}

QString TTaxPrintDoc::centredUnit(const QString &unit)
{
    const QString u = unit.trimmed();
    // Width is measured with xByteLen, not in QString characters. An odd remainder goes to the
    // right: a length of 3 leaves 3 blanks, one before and two after. A unit of 6 or more gets no
    // padding and is not cut.
    const int pad = qMax(0, 6 - xByteLen(u));
    return QString(pad / 2, QLatin1Char(' ')) + u + QString(pad - pad / 2, QLatin1Char(' '));
}

void TTaxPrintDoc::load(Dataset &tax, Dataset &lines, const TSGSet &settings)
{
    // The loaders add to LineCount and the totals and leave unused rows alone, so a reused object
    // would otherwise carry over the previous document.
    clear();
    DocNo = tax.field(QStringLiteral("DQTAX01"));
    IssueDate = tax.field(QStringLiteral("DQTAX02"));
    CustomerNo = tax.field(QStringLiteral("DQTAX04"));
    CustomerNoSpaced = spaced(CustomerNo);
    SupplierNoSpaced = spaced(settings.value(QStringLiteral("SGS_FRNO")));
    CustomerCompany = tax.field(QStringLiteral("DQTAX05"));
    CustomerName = tax.field(QStringLiteral("DQTAX06"));
    CustomerAddr1 = tax.field(QStringLiteral("DQTAX07"));
    CustomerAddr2 = tax.field(QStringLiteral("DQTAX08"));
    CustomerType = tax.field(QStringLiteral("DQTAX09"));
    CustomerItem = tax.field(QStringLiteral("DQTAX10"));
    CustomerBranchNo = tax.field(QStringLiteral("DQTAX34"));
    ReceiptWord = tax.field(QStringLiteral("DQTAX21"));
    // Anything but exactly "Y", a blank included, prints the summary row.
    if (settings.value(QStringLiteral("SGS_DETOK")) == QLatin1String("Y"))
        loadLines(lines, settings);
    else
        loadSummary(tax, lines, settings);
    buildAmountTexts();
}

void TTaxPrintDoc::loadLines(Dataset &lines, const TSGSet &settings)
{
    // The search key is the padded document number plus a line character, so this order must be
    // active before seekExact. Each line number is sought by itself, so gaps are skipped.
    lines.setOrder(QStringLiteral("DQTAXB01"));
    const QString number = TaxTables::padNumber(DocNo);
    const bool orgDan = settings.flag(QStringLiteral("SGS_ORGDAN"));
    const bool newDan = settings.flag(QStringLiteral("SGS_NEWDAN"));
    int filled = 0;
    for (int n = 1; n <= TaxTables::kMaxLines; ++n) {
        if (!lines.seekExact(number + TaxTables::lineChar(n)))
            continue;
        ++LineCount;
        TTaxPrintRow row;
        const QString date = lines.field(QStringLiteral("DQTAXB03"));
        // Relies on a date laid out like 2024-03-15, giving 03 and 15; a shorter text leaves the
        // parts empty.
        row.Month = date.mid(5, 2);
        row.Day = date.mid(8, 2);
        row.Item = lines.field(QStringLiteral("DQTAXB04"));
        row.Standard = lines.field(QStringLiteral("DQTAXB05"));
        row.Unit = centredUnit(lines.field(QStringLiteral("DQTAXB11")));
        row.Quantity = num32(lines, "DQTAXB07");
        row.UnitPrice = num32(lines, "DQTAXB06");
        row.Supply = num32(lines, "DQTAXB08");
        row.Vat = num32(lines, "DQTAXB10");
        // With "Y" the stored amount includes the tax: 11000 with tax 1000 becomes a supply of
        // 10000. For a negative quantity the sign moves to the dividend, so the divisor stays
        // positive: -10000 over -3 is rounded as 10000 / 3 = 3333.
        if (lines.field(QStringLiteral("DQTAXB09")) == QLatin1String("Y")) {
            row.Supply -= row.Vat;
            if (orgDan && row.Quantity != 0)
                row.UnitPrice = int32_t(TaxAmounts::roundHalfEven(row.Quantity < 0 ? -qint64(row.Supply) : row.Supply,
                                                                   qAbs(qint64(row.Quantity))));
        }
        // A quantity of 0 keeps the stored unit price: there is nothing to divide by.
        if (newDan && row.Quantity != 0)
            row.UnitPrice = int32_t((qint64(row.Supply) + row.Vat) / row.Quantity);
        SupplyTotal += row.Supply;
        VatTotal += row.Vat;
        if (filled < 4)
            Rows[size_t(filled++)] = row;
    }
    GrandTotal = SupplyTotal + VatTotal;
    // The marker goes into the row after the last filled one, so it needs a free row; a document
    // without lines gets none. Month "xx" is what isMarker tests.
    if (settings.flag(QStringLiteral("SGS_SSPCOK")) && filled >= 1 && filled <= 3 && LineCount <= 3) {
        Rows[size_t(filled)].Month = QStringLiteral("xx");
        Rows[size_t(filled)].Item = kMarkerText;
    }
}

void TTaxPrintDoc::loadSummary(Dataset &tax, Dataset &lines, const TSGSet &settings)
{
    lines.setOrder(QStringLiteral("DQTAXB01"));
    const QString number = TaxTables::padNumber(DocNo);
    QString firstItem, firstStandard;
    for (int n = 1; n <= TaxTables::kMaxLines; ++n) {
        if (!lines.seekExact(number + TaxTables::lineChar(n)))
            continue;
        if (LineCount++ == 0) {
            firstItem = lines.field(QStringLiteral("DQTAXB04"));
            firstStandard = lines.field(QStringLiteral("DQTAXB05"));
        }
    }
    TTaxPrintRow &row = Rows[0];
    row.Month = IssueDate.mid(5, 2);
    row.Day = IssueDate.mid(8, 2);
    if (LineCount < 2) {
        row.Item = firstItem.trimmed();
        row.Standard = firstStandard;
    } else {
        // Three lines give the first item followed by " 외2건". rowView searches for " 외" to hide
        // quantity and unit price, so both texts must change together.
        row.Item = firstItem.trimmed() + QStringLiteral(" 외") + QString::number(LineCount - 1) + QStringLiteral("건");
    }
    // One unit at the full supply amount; here the totals come from the document record, not from
    // adding up its lines.
    row.Quantity = 1;
    row.UnitPrice = num32(tax, "DQTAX13");
    row.Supply = num32(tax, "DQTAX13");
    row.Vat = num32(tax, "DQTAX14");
    SupplyTotal = row.Supply;
    VatTotal = row.Vat;
    GrandTotal = SupplyTotal + VatTotal;
    if (settings.flag(QStringLiteral("SGS_SSPCOK"))) {
        Rows[1].Month = QStringLiteral("xx");
        Rows[1].Item = kMarkerText;
    }
}

void TTaxPrintDoc::buildAmountTexts()
{
    SupplyText = rightIn(SupplyTotal, 10);
    VatText = rightIn(VatTotal, 10);
    // Unused leading cells: 1234567 leaves 3. A minus sign counts as used.
    BlankCells = 10 - int(QString::number(SupplyTotal).size());
    if (BlankCells < 0)
        BlankCells = 0;
}

TTaxRowView TTaxPrintDoc::rowView(int r, const TSGSet &s) const
{
    TTaxRowView v;
    const TTaxPrintRow &row = Rows[size_t(r)];
    if (row.isMarker()) {
        v.Item = row.Item;
        return v;
    }
    v.Month = row.Month;
    v.Day = row.Day;
    // A row with neither item nor standard shows its date alone, even if it holds amounts.
    if ((row.Item + row.Standard).trimmed().isEmpty())
        return v;
    v.Item = s.flag(QStringLiteral("SGS_DANOK")) && !row.Standard.trimmed().isEmpty()
        ? row.Item.trimmed() + QLatin1Char(' ') + row.Standard.trimmed()
        : row.Item.trimmed();
    v.Unit = row.Unit.trimmed();
    auto shown = [&](int32_t value) {
        return (!s.flag(QStringLiteral("SGS_ZEROHIDE")) || value != 0)
            && (s.value(QStringLiteral("SGS_DETOK")) != QLatin1String("N") || !row.Item.contains(QStringLiteral(" 외")))
            && !s.flag(QStringLiteral("SGS_NODANS"));
    };
    // A quantity wider than its mask is printed whole, never cut.
    if (shown(row.Quantity))
        v.Quantity = xFormatMask(row.Quantity, QStringLiteral("999,999")).trimmed();
    if (shown(row.UnitPrice))
        v.UnitPrice = xFormatMask(row.UnitPrice, QStringLiteral("999,999,999")).trimmed();
    // Under SGS_ZEROBUGA one zero is enough to hide both amounts: supply 5000 with tax 0 prints
    // neither. headerView instead hides its amounts when the grand total is 0.
    if (!s.flag(QStringLiteral("SGS_ZEROBUGA")) || (row.Supply != 0 && row.Vat != 0)) {
        v.Supply = xFormatMask(row.Supply, QStringLiteral("9,999,999,999")).trimmed();
        if (s.flag(QStringLiteral("SGS_BUGAOK")))
            v.Vat = xFormatMask(row.Vat, QStringLiteral("999,999,999")).trimmed();
    }
    return v;
}

TTaxHeaderView TTaxPrintDoc::headerView(const TSGSet &s) const
{
    TTaxHeaderView v;
    if (!(s.flag(QStringLiteral("SGS_ZEROBUGA")) && GrandTotal == 0)) {
        v.BlankCount = QString::number(BlankCells);
        for (int i = 0; i < 10; ++i)
            v.SupplyCells[size_t(i)] = SupplyText.mid(i, 1).trimmed();
        // VatText has ten characters for nine cells, so its first is skipped; it is blank while
        // the tax fits. 90909 lands in cells 4 to 8.
        if (s.flag(QStringLiteral("SGS_BUGAOK")))
            for (int i = 0; i < 9; ++i)
                v.VatCells[size_t(i)] = VatText.mid(i + 1, 1).trimmed();
        v.GrandTotal = xFormatMask(GrandTotal, QStringLiteral("99,999,999,999")).trimmed();
    }
    if (!s.flag(QStringLiteral("SGS_SEQOK")))
        v.DocNo = DocNo;
    if (s.flag(QStringLiteral("SGS_SLINEOK")))
        v.BottomLine = s.value(QStringLiteral("SGS_SLINE"));
    return v;
}

QString TTaxPrintDoc::overflowText(int supplyCells, int vatCells) const
{
    // The minus sign is counted too, so a negative total has room for one digit less.
    auto digits = [](qint64 v) { return int(QString::number(v).size()); };
    if (digits(SupplyTotal) > supplyCells || digits(VatTotal) > vatCells)
        return QStringLiteral("문서번호 ") + DocNo.trimmed()
            + QStringLiteral("의 공급가액 또는 세액이 세금계산서의 금액칸보다 깁니다.\r\r이 문서는 인쇄하지 않습니다.");
    return QString();
}
