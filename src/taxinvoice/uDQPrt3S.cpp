/*
 * Places the values of tax invoices on paper that already carries the frames and captions. Run
 * picks the report name from SGS_SFORM and gives the engine two callbacks: one empties doc_ before
 * a record, the other calls PrintDocument. PrintDocument loads doc_ from the two tables, turns
 * away totals that are too long and passes the rest to printS2, printS4 or printS5. These read
 * doc_ and Settings and return their last line, from which a second copy on the page is placed.
 * Numbers turned away gather in Refused, which Run reports in one message at the end.
 */
#include "uDQPrt3S.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"

namespace {

// Returns the first width bytes and the remainder, counted in DBCS bytes, where a Hangul syllable
// takes two. xSplitDbcs takes the remainder before the head, so the pair restores the reading
// order.
std::pair<QString, QString> splitBytes(const QString &text, int width)
{
    QString head, rest;
    xSplitDbcs(text.trimmed(), 1, width, rest, head);
    return {head, rest};
}

} // namespace

// The form value and the number in the report name differ by one: form "1" is S2, form "4" is S5.
// Form "2" (S3) has no print method of its own and shares printS2 with form "1".
QString TDQPrt3S::reportNameOf(const QString &form)
{
    if (form == QLatin1String("1"))
        return QStringLiteral("DQPRT#S2.TXT");
    if (form == QLatin1String("2"))
        return QStringLiteral("DQPRT#S3.TXT");
    if (form == QLatin1String("3"))
        return QStringLiteral("DQPRT#S4.TXT");
    if (form == QLatin1String("4"))
        return QStringLiteral("DQPRT#S5.TXT");
    return QString();
}

void TDQPrt3S::Run(const QString &title)
{
    const QString form = Settings.value(QStringLiteral("SGS_SFORM"));
    ReportName = reportNameOf(form);
    // An unknown form must stop here, because PrintDocument has no layout for it and would place
    // nothing.
    if (ReportName.isEmpty()) {
        xMessage(QStringLiteral("세금계산서 양식(") + form + QStringLiteral(")이 올바르지 않습니다.\r\r환경설정에서 양식을 다시 선택하세요."));
        return;
    }
    if (!TaxTable || !LineTable)
        return;
    Refused.clear();
    DatasetRowSource rows(*TaxTable);
    TxDBReport2 r;
    r.Title = title;
    r.ReportName = ReportName;
    r.Table = &rows;
    r.RangeFree = RangeFree;
    r.FromStart = FromStart;
    // The line and column numbers in printS2 and printS4 count on 12 characters and 6 lines per
    // inch. Form "4" keeps the engine's own values.
    if (form != QLatin1String("4")) {
        r.CPI = QStringLiteral("12");
        r.LPI = 6;
    }
    r.OnBeforeRecord = [this] { doc_.clear(); };
    // The callback refers to the local r, and r.Table points to the local rows, so neither may be
    // used once Run returns. r.Prt is looked up at each call, not when the callback is set.
    r.OnPrintRecord = [this, &r] { PrintDocument(*r.Prt); };
    r.Run();
    if (!Refused.isEmpty())
        xMessage(QStringLiteral("공급가액 또는 세액이 세금계산서의 금액칸보다 길어서 다음 문서는 인쇄하지 않았습니다.\r\r")
                 + Refused.join(QStringLiteral(", ")));
}

void TDQPrt3S::PrintDocument(TxPrtOn &prt)
{
    doc_.load(*TaxTable, *LineTable, Settings);
    const QString form = Settings.value(QStringLiteral("SGS_SFORM"));
    // Totals wider than their cells would print with digits cut off: never on a tax invoice.
    if (!doc_.overflowText(form == QLatin1String("4") ? 11 : 10, form == QLatin1String("4") ? 10 : 9).isEmpty()) {
        // Returning before any text is placed leaves no partial copy. The limits, 10 and 9 digits
        // or 11 and 10 for form "4", match the numbers of cells that printS2 and printS5 fill.
        Refused << doc_.DocNo.trimmed();
        return;
    }
    const int start = xPrtLine(prt);
    if (form == QLatin1String("1")) {
        const int last = printS2(prt, start + 2, 0.9, 0.5, true);
        printS2(prt, last + 6, 0.9, 0.4, true);
    } else if (form == QLatin1String("2")) {
        printS2(prt, start + 1, 0.9, 0.5, false);
    } else if (form == QLatin1String("3")) {
        const int last = printS4(prt, start + 2);
        printS4(prt, last + 8);
    } else if (form == QLatin1String("4")) {
        const int last = printS5(prt, start, 0.3);
        printS5(prt, last + 6, 0.2);
    }
}

// Places one copy for forms "1" and "2", with L as its top line. cs and ls shift the whole copy
// against the paper, and s2 turns on the two-line business texts. The result, L + 27, is the line
// of the bottom text.
int TDQPrt3S::printS2(TxPrtOn &prt, int L, double cs, double ls, bool s2)
{
    const TSGSet &s = Settings;
    // Adds the copy's shifts to the position's own: a line shift of 0.3 with ls 0.5 becomes 0.8.
    // The column shift comes first here but last in xPrtTextShift.
    auto put = [&](int line, int col, const QString &text, double colShift = 0, double lineShift = 0) {
        xPrtTextShift(prt, line, col, text, ls + lineShift, cs + colShift);
    };
    const TTaxHeaderView h = doc_.headerView(s);
    put(L, 79, QString(), 0.5);
    put(L + 1, 68, h.DocNo, 0, 0.3);
    put(L + 3, 18, doc_.SupplierNoSpaced);
    put(L + 3, 54, doc_.CustomerNoSpaced);
    put(L + 5, 15, s.value(QStringLiteral("SGS_FRCOMP")));
    put(L + 5, 35, s.value(QStringLiteral("SGS_FRNAME")));
    put(L + 5, 51, doc_.CustomerCompany);
    put(L + 5, 74, doc_.CustomerName);
    auto address = [&](int col, const QString &a1, const QString &a2) {
        if (a2.trimmed().isEmpty()) {
            put(L + 7, col, a1);
        } else {
            put(L + 7, col, a1, 0, -0.3);
            put(L + 7, col, a2, 0, 0.5);
        }
    };
    address(15, s.value(QStringLiteral("SGS_FRADDR1")), s.value(QStringLiteral("SGS_FRADDR2")));
    address(51, doc_.CustomerAddr1, doc_.CustomerAddr2);
    const QString business[4] = {s.value(QStringLiteral("SGS_FRUP")), s.value(QStringLiteral("SGS_FRJONG")),
                                 doc_.CustomerType, doc_.CustomerItem};
    const int bcols[4] = {15, 31, 51, 67};
    for (int i = 0; i < 4; ++i) {
        if (s2) {
            // Up to 16 bytes go on L + 9 and the remainder, uncut, on L + 10. Each piece needs its
            // own pair of codes because the two are placed as separate texts.
            const auto [head, rest] = splitBytes(business[i], 16);
            put(L + 9, bcols[i], QStringLiteral("#F09") + head + QStringLiteral("#L"));
            if (!rest.isEmpty())
                put(L + 10, bcols[i], QStringLiteral("#F09") + rest + QStringLiteral("#L"), 0, -0.2);
        } else {
            put(L + 9, bcols[i], business[i].trimmed());
        }
    }
    put(L + 13, 8, doc_.IssueDate.mid(0, 4), 0.7);
    put(L + 13, 13, doc_.IssueDate.mid(5, 2), 0.4);
    put(L + 13, 17, doc_.IssueDate.mid(8, 2), 0.4);
    put(L + 13, 22, h.BlankCount);
    // One character per printed box, two columns apart: supply cells stand at columns 25 to 43,
    // tax cells at 45 to 61.
    for (int i = 0; i < 10; ++i)
        put(L + 13, 25 + 2 * i, h.SupplyCells[size_t(i)]);
    for (int i = 0; i < 9; ++i)
        put(L + 13, 45 + 2 * i, h.VatCells[size_t(i)]);
    put(L + 14, 0, QString());
    for (int r = 0; r < 4; ++r) {
        const int line = L + 16 + 2 * r;
        const TTaxRowView v = doc_.rowView(r, s);
        if (doc_.Rows[size_t(r)].isMarker()) {
            put(line, 8, v.Item);
            continue;
        }
        put(line, 8, v.Month, 0.7);
        put(line, 11, v.Day, 0.3);
        put(line, 14, v.Item);
        put(line, 39, v.Item.isEmpty() ? QString() : doc_.Rows[size_t(r)].Unit);
        put(line, 44, v.Quantity);
        put(line, 51, v.UnitPrice, -0.4);
        put(line, 61, v.Supply);
        put(line, 74, v.Vat);
    }
    put(L + 25, 8, h.GrandTotal, 0, 0.2);
    put(L + 25, 77, doc_.ReceiptWord.trimmed(), 0, -0.4);
    put(L + 27, 9, h.BottomLine, 0, 0.5);
    return L + 27;
}

// Places one copy for form "3" with corrections in dots and returns L + 23. Unlike printS2 it
// prints the row values from doc_.Rows itself and asks the row view only which numbers to show.
int TDQPrt3S::printS4(TxPrtOn &prt, int L)
{
    const TSGSet &s = Settings;
    // right comes before down here, while xPrtTextDots takes down first.
    auto dots = [&](int line, int col, const QString &text, int right = 0, int down = 0) {
        xPrtTextDots(prt, line, col, text, down, right);
    };
    const int boxCols[6] = {72, 75, 82, 86, 90, 93};
    const int boxRight[6] = {0, 0, 20, 0, 0, 20};
    // The character at position 2 has no box: "24-0013" fills the boxes with 2, 4, 0, 0, 1 and 3.
    // A shorter number leaves the last boxes empty, as mid past the end gives an empty string.
    const int boxChars[6] = {0, 1, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        dots(L, boxCols[i], doc_.DocNo.mid(boxChars[i], 1), boxRight[i], 30);
    dots(L + 2, 22, doc_.SupplierNoSpaced);
    dots(L + 2, 66, doc_.CustomerNoSpaced);
    auto name = [&](int col, const QString &n) {
        // A long name in two lines, cut at 14 bytes without splitting a character.
        const QString t = n.trimmed();
        if (xByteLen(t) > 14) {
            const auto [head, rest] = splitBytes(t, 14);
            dots(L + 3, col, head, 0, 50);
            dots(L + 4, col, rest, 0, 40);
        } else {
            dots(L + 4, col, t);
        }
    };
    name(18, s.value(QStringLiteral("SGS_FRCOMP")));
    name(62, doc_.CustomerCompany);
    dots(L + 4, 39, s.value(QStringLiteral("SGS_FRNAME")));
    dots(L + 4, 83, doc_.CustomerName);
    auto address = [&](int col, const QString &a1, const QString &a2) {
        if (a2.trimmed().isEmpty()) {
            dots(L + 6, col, a1);
        } else {
            dots(L + 5, col, a1, 0, 50);
            dots(L + 6, col, a2, 0, 50);
        }
    };
    address(18, s.value(QStringLiteral("SGS_FRADDR1")), s.value(QStringLiteral("SGS_FRADDR2")));
    address(62, doc_.CustomerAddr1, doc_.CustomerAddr2);
    dots(L + 8, 18, s.value(QStringLiteral("SGS_FRUP")));
    dots(L + 8, 35, s.value(QStringLiteral("SGS_FRJONG")));
    dots(L + 8, 62, doc_.CustomerType.trimmed());
    dots(L + 8, 79, doc_.CustomerItem.trimmed());
    dots(L + 12, 6, doc_.IssueDate);
    dots(L + 12, 17, QString::number(doc_.BlankCells), 40);
    // The boxes do not fall on whole columns, so each column in sc has its dot correction at the
    // same index in sr. Change the two together.
    const int sc[11] = {22, 24, 27, 29, 32, 34, 37, 39, 42, 44, 46};
    const int sr[11] = {10, 0, 0, 20, 0, 20, -10, 4, -10, 0, 10};
    for (int i = 0; i < 10; ++i)
        dots(L + 12, sc[i], doc_.SupplyText.mid(i, 1).trimmed(), sr[i]);
    if (s.flag(QStringLiteral("SGS_BUGAOK"))) {
        const int tc[10] = {52, 54, 55, 58, 60, 63, 65, 68, 70, 72};
        const int tr[10] = {0, 0, 30, 0, 30, 0, 10, 0, 10, 30};
        for (int i = 0; i < 10; ++i)
            dots(L + 12, tc[i], doc_.VatText.mid(i, 1).trimmed(), tr[i]);
    }
    dots(L + 13, 0, QString());
    TSGSet rowSettings = s;
    rowSettings.setValue(QStringLiteral("SGS_NODANS"), QStringLiteral("N")); // S4 prints them regardless
    // Rows are two lines apart, and each is moved 20 dots less than the one above, which makes the
    // real distance two lines minus 20 dots.
    const int rowDown[4] = {20, 0, -20, -40};
    for (int r = 0; r < 4; ++r) {
        const int line = L + 15 + 2 * r;
        const TTaxPrintRow &row = doc_.Rows[size_t(r)];
        const TTaxRowView v = doc_.rowView(r, rowSettings);
        const int down = rowDown[r];
        // A row without item and standard text still prints its numbers unless SGS_ZEROHIDE, or
        // SGS_ZEROBUGA for the amounts, is set. For other rows a number prints when the view shows
        // one.
        const bool blank = (row.Item + row.Standard).trimmed().isEmpty();
        if (row.isMarker()) {
            dots(line, 12, row.Item, 0, down);
            continue;
        }
        dots(line, 6, row.Month, 0, down);
        dots(line, 8, QStringLiteral("."), 0, down);
        dots(line, 9, row.Day, 0, down);
        dots(line, 12, row.Item, 0, down);
        dots(line, 33, row.Standard, 0, down);
        // The mask "999" would keep three characters: a larger quantity prints whole.
        if (!v.Quantity.isEmpty() || (blank && !s.flag(QStringLiteral("SGS_ZEROHIDE"))))
            dots(line, 44, QString::number(row.Quantity), 0, down);
        if (!v.UnitPrice.isEmpty() || (blank && !s.flag(QStringLiteral("SGS_ZEROHIDE"))))
            dots(line, 48, xFormatMask(row.UnitPrice, QStringLiteral("99,999,999")), 0, down);
        // The tax has no test of its own: it prints or stays out together with the supply amount.
        if (!v.Supply.isEmpty() || (blank && !s.flag(QStringLiteral("SGS_ZEROBUGA")))) {
            dots(line, 59, xFormatMask(row.Supply, QStringLiteral("99,999,999,999")), 0, down);
            dots(line, 74, xFormatMask(row.Vat, QStringLiteral("9,999,999,999")), 0, down);
        }
    }
    dots(L + 23, 87, doc_.ReceiptWord.trimmed());
    dots(L + 23, 5, xFormatMask(doc_.GrandTotal, QStringLiteral("99,999,999,999")), 0, 40);
    return L + 23;
}

// Places one copy for form "4" and returns L + 24. Only lines have a shift for the whole copy, and
// the supply amount has 11 cells instead of 10.
int TDQPrt3S::printS5(TxPrtOn &prt, int L, double ls)
{
    const TSGSet &s = Settings;
    auto put = [&](int line, int col, const QString &text, double colShift = 0, double lineShift = 0) {
        xPrtTextShift(prt, line, col, text, ls + lineShift, colShift);
    };
    const int boxCols[6] = {60, 63, 69, 72, 75, 78};
    const int boxChars[6] = {0, 1, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        put(L, boxCols[i], doc_.DocNo.mid(boxChars[i], 1), 0, 0.2);
    put(L + 2, 18, doc_.SupplierNoSpaced);
    QString digits = doc_.CustomerNo;
    digits.remove(QLatin1Char('-'));
    // Ten boxes in groups of 3, 2 and 5: "123-45-67890" loses its hyphens, then 123 goes to
    // columns 51 to 55, 45 to 61 and 63, and 67890 to 70 to 78.
    const int noCols[10] = {51, 53, 55, 61, 63, 70, 72, 74, 76, 78};
    for (int i = 0; i < 10; ++i)
        put(L + 2, noCols[i], digits.mid(i, 1));
    put(L + 4, 16, s.value(QStringLiteral("SGS_FRCOMP")));
    put(L + 4, 33, s.value(QStringLiteral("SGS_FRNAME")));
    put(L + 4, 51, doc_.CustomerCompany);
    put(L + 4, 69, doc_.CustomerName);
    auto address = [&](int col, const QString &a1, const QString &a2) {
        if (a2.trimmed().isEmpty()) {
            put(L + 6, col, a1);
        } else {
            put(L + 6, col, a1, 0, -0.4);
            put(L + 6, col, a2, 0, 0.3);
        }
    };
    address(16, s.value(QStringLiteral("SGS_FRADDR1")), s.value(QStringLiteral("SGS_FRADDR2")));
    address(51, doc_.CustomerAddr1, doc_.CustomerAddr2);
    put(L + 8, 16, s.value(QStringLiteral("SGS_FRUP")));
    put(L + 8, 31, s.value(QStringLiteral("SGS_FRJONG")));
    put(L + 8, 51, doc_.CustomerType.trimmed());
    put(L + 8, 67, doc_.CustomerItem.trimmed());
    put(L + 12, 8, doc_.IssueDate.mid(2, 2));
    put(L + 12, 11, doc_.IssueDate.mid(5, 2));
    put(L + 12, 14, doc_.IssueDate.mid(8, 2));
    // False only for a grand total of 0 with SGS_ZEROBUGA set; the amount cells, the receipt marks
    // and the total then stay empty.
    const bool header1 = !(s.flag(QStringLiteral("SGS_ZEROBUGA")) && doc_.GrandTotal == 0);
    const QString supply11 = QString::number(doc_.SupplyTotal).rightJustified(11, QLatin1Char(' '));
    if (header1) {
        // The number of unused cells before the amount: 1500000 has 7 digits, so 4 is printed and
        // the digits take columns 28 to 40. A minus sign would use a cell too.
        put(L + 12, 17, QString::number(11 - int(QString::number(doc_.SupplyTotal).size())), 0.2);
        for (int i = 0; i < 11; ++i)
            put(L + 12, 20 + 2 * i, supply11.mid(i, 1).trimmed());
        if (s.flag(QStringLiteral("SGS_BUGAOK")))
            for (int i = 0; i < 10; ++i)
                put(L + 12, 42 + 2 * i, doc_.VatText.mid(i, 1).trimmed());
    }
    put(L + 13, 0, QString());
    TSGSet rowSettings = s;
    rowSettings.setValue(QStringLiteral("SGS_NODANS"), QStringLiteral("N"));
    const bool danOk = s.flag(QStringLiteral("SGS_DANOK"));
    for (int r = 0; r < 4; ++r) {
        const int line = L + 15 + 2 * r;
        const TTaxPrintRow &row = doc_.Rows[size_t(r)];
        const TTaxRowView v = doc_.rowView(r, rowSettings);
        if (row.isMarker()) {
            put(line, 14, row.Item);
            continue;
        }
        const bool blank = (row.Item + row.Standard).trimmed().isEmpty();
        put(line, 8, row.Month);
        put(line, 11, row.Day);
        put(line, 14, row.Item);
        put(line, danOk ? 31 : 26, row.Standard);
        if (!v.Quantity.isEmpty() || (blank && !s.flag(QStringLiteral("SGS_ZEROHIDE"))))
            put(line, 36, xFormatMask(row.Quantity, QStringLiteral("999,999")), -0.2);
        if (!v.UnitPrice.isEmpty() || (blank && !s.flag(QStringLiteral("SGS_ZEROHIDE"))))
            put(line, 42, xFormatMask(row.UnitPrice, QStringLiteral("99,999,999")), -0.4);
        if (!v.Supply.isEmpty() || (blank && !s.flag(QStringLiteral("SGS_ZEROBUGA")))) {
            put(line, 51, xFormatMask(row.Supply, QStringLiteral("99,999,999,999")));
            put(line, 64, xFormatMask(row.Vat, QStringLiteral("9,999,999,999")));
        }
    }
    if (header1) {
        // The circle goes on L + 23 for "영수" and on L + 24 for "청구". The other place gets two
        // blanks, and a different word leaves both unmarked.
        const bool receipt = doc_.ReceiptWord.trimmed() == QStringLiteral("영수");
        put(L + 23, 73, receipt ? QStringLiteral("○") : QStringLiteral("  "), 0, -0.4);
        put(L + 24, 7, xFormatMask(doc_.GrandTotal, QStringLiteral("99,999,999,999")), 0, -0.4);
        put(L + 24, 73, doc_.ReceiptWord.trimmed() == QStringLiteral("청구") ? QStringLiteral("○") : QStringLiteral("  "));
    } else {
        put(L + 24, 0, QString());
    }
    return L + 24;
}
