/*
 * Prints transaction statements from a document table and its line table on one of four layouts.
 * Print picks the layout from the SGS_GFORM setting, loads a template if the layout needs one, and
 * hands a report runner the table and two callbacks. PrintRecord then has loadEntries rebuild
 * entries_ and sum_ for the current document and passes on to the drawing method of the layout.
 * The drawing methods only read that shared state, so loadEntries has to run first whenever the
 * document changes.
 */
#include "uDQPrt3T.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "TTaxPrintDoc.h"
#include "TaxDocument.h"
#include "TaxTables.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QRegularExpression>

namespace {

// Returns the part of text that fits in width bytes and drops the remainder. xSplitDbcs fills its
// last two arguments, the remainder first and the head second, so swapping them would return the
// wrong half.
QString cutBytes(const QString &text, int width)
{
    QString head, rest;
    xSplitDbcs(text, 1, width, rest, head);
    return head;
}

std::pair<QString, QString> prt3TSplitBytes(const QString &text, int width)
{
    QString head, rest;
    xSplitDbcs(text, 1, width, rest, head);
    return {head, rest};
}

} // namespace

// An unknown or blank setting gives an empty name, which Print takes as nothing to print.
QString TDQPrt3T::reportNameOf(const QString &form)
{
    if (form == QLatin1String("1"))
        return QStringLiteral("DQPRT#T2.TXT");
    if (form == QLatin1String("2"))
        return QStringLiteral("DQPRT#T3.TXT");
    if (form == QLatin1String("3"))
        return QStringLiteral("DQPRT#T4.TXT");
    if (form == QLatin1String("4"))
        return QStringLiteral("DQPRT#T5.TXT");
    return QString();
}

QString TDQPrt3T::field(const char *column) const { return Table->field(QString::fromLatin1(column)); }

// An unknown form, a null table or a template that cannot be loaded ends the call without starting
// the report.
void TDQPrt3T::Print(const QString &title)
{
    reportName_ = reportNameOf(Settings.value(QStringLiteral("SGS_GFORM")));
    if (reportName_.isEmpty() || !Table || !LineTable)
        return;
    // T4 and T5 are drawn from a text template, loaded once before the run and read from template_
    // for each document. T2 and T3 place their text by fixed columns.
    const bool templated = reportName_ == QLatin1String("DQPRT#T4.TXT") || reportName_ == QLatin1String("DQPRT#T5.TXT");
    if (templated) {
        template_ = QStringList(80);
        if (!xLoadTemplate(xTemplatePath(xDataFolder(), reportName_), template_))
            return;
    }
    DatasetRowSource rows(*Table);
    TxDBReport2 r;
    r.Title = title;
    r.ReportName = reportName_;
    r.Table = &rows;
    r.RangeFree = RangeFree;
    r.FromStart = FromStart;
    if (reportName_ == QLatin1String("DQPRT#T2.TXT")) {
        r.CPI = QStringLiteral("12");
        r.LPI = 8;
    } else if (reportName_ == QLatin1String("DQPRT#T4.TXT")) {
        r.Landscape = true;
        r.FontSize = 8;
        r.LPI = 8;
        r.CPI = QStringLiteral("12");
    }
    r.OnBeforeRecord = [this] { sum_[0] = sum_[1] = sum_[2] = 0; };
    r.OnPrintRecord = [this, &r] { PrintRecord(*r.Prt); };
    r.Run();
}

void TDQPrt3T::loadEntries()
{
    entries_.clear();
    sum_[0] = sum_[1] = sum_[2] = 0;
    LineTable->setOrder(QStringLiteral("DQTAXB01"));
    const QString number = TaxTables::padNumber(field("DQTAX01"));
    const bool orgDan = Settings.flag(QStringLiteral("SGS_ORGDAN"));
    // With SGS_NEWDAN the unit price is the tax-included total divided by the quantity, cut toward
    // zero, and it replaces a price set through SGS_ORGDAN: 11,000 over 3 gives 3,666.
    const bool newDan = Settings.flag(QStringLiteral("SGS_NEWDAN"));
    // Each line is looked up by its own key, the padded document number plus the character for n.
    // A number without a line is skipped and the search goes on, so gaps between lines do not cut
    // the statement short.
    for (int n = 1; n <= TaxTables::kMaxLines; ++n) {
        if (!LineTable->seekExact(number + TaxTables::lineChar(n)))
            continue;
        Entry e;
        const QString date = LineTable->field(QStringLiteral("DQTAXB03"));
        e.month = date.mid(5, 2);
        e.day = date.mid(8, 2);
        e.name = LineTable->field(QStringLiteral("DQTAXB04"));
        e.standard = LineTable->field(QStringLiteral("DQTAXB05"));
        e.quantity = int32_t(LineTable->fieldNumber(QStringLiteral("DQTAXB07")));
        e.unit = xCenter(LineTable->field(QStringLiteral("DQTAXB11")).trimmed(), 6);
        e.price = int32_t(LineTable->fieldNumber(QStringLiteral("DQTAXB06")));
        e.amount = int32_t(LineTable->fieldNumber(QStringLiteral("DQTAXB08")));
        e.tax = int32_t(LineTable->fieldNumber(QStringLiteral("DQTAXB10")));
        // Y marks an amount that already contains the tax, so the tax is taken out: 11,000 with
        // tax 1,000 becomes 10,000, and with SGS_ORGDAN and a quantity of 3 the unit price becomes
        // 3,333. For a negative quantity the sign moves to the amount to keep the divisor
        // positive: -10,000 over -4 gives 2,500.
        if (LineTable->field(QStringLiteral("DQTAXB09")) == QLatin1String("Y")) {
            e.amount -= e.tax;
            if (orgDan && e.quantity != 0)
                e.price = int32_t(TaxAmounts::roundHalfEven(e.quantity < 0 ? -qint64(e.amount) : e.amount, qAbs(qint64(e.quantity))));
        }
        // A quantity of 0 keeps the stored unit price.
        if (newDan && e.quantity != 0)
            e.price = int32_t((qint64(e.amount) + e.tax) / e.quantity);
        // The sums are 64-bit, and the third widens before adding, so large int32_t values do not
        // overflow.
        sum_[0] += e.amount;
        sum_[1] += e.tax;
        sum_[2] += qint64(e.amount) + e.tax;
        entries_.append(e);
    }
    // The closing marker goes in only when the last group of 14 has a free row: 13 entries get
    // one, 14 do not. A document without entries gets none either, since 0 % 14 is 0, and so
    // PrintRecord still sees an empty list.
    if (Settings.flag(QStringLiteral("SGS_GSPCOK")) && entries_.size() % 14 != 0) {
        Entry m;
        m.name = kMarkerText;
        m.marker = true;
        entries_.append(m);
    }
}

// T3 is drawn even for a document without entries; the other layouts print nothing for it.
void TDQPrt3T::PrintRecord(TxPrtOn &prt)
{
    loadEntries();
    if (reportName_ == QLatin1String("DQPRT#T3.TXT"))
        printT3(prt);
    else if (entries_.isEmpty())
        return;
    else if (reportName_ == QLatin1String("DQPRT#T2.TXT"))
        printT2(prt);
    else
        printTemplate(prt);
}

void TDQPrt3T::printT2(TxPrtOn &prt)
{
    // Rounds up to whole pages of 14 rows and stops at six, so 15 entries take two pages and
    // nothing after the 84th is drawn. Both copies of a page start at the same entry.
    const int pages = qMin(6, (int(entries_.size()) + 13) / 14);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            xPrtNewPage(prt);
        const int first = (page - 1) * 14;
        printT2Copy(prt, page, pages, first, 2, -0.3);
        printT2Copy(prt, page, pages, first, 5, 0.44);
    }
}

// Each group moves line by a fixed amount before drawing, 39 lines in all after top, whatever the
// data holds. Changing one step moves everything below it on the pre-printed form, the second copy
// included.
void TDQPrt3T::printT2Copy(TxPrtOn &prt, int page, int pages, int first, int top, double S)
{
    const TSGSet &s = Settings;
    int line = xPrtLine(prt);
    auto put = [&](int col, const QString &text, double ls, double cs = 0) { xPrtTextShift(prt, line, col, text, ls, cs); };
    const QString amountMask = QStringLiteral("99,999,999,999");
    line += top;
    put(74, pages > 1 ? QString::number(page) + QStringLiteral(" / ") + QString::number(pages) : QString(), S + 0.5);
    const QString date = field("DQTAX02");
    line += 2;
    put(6, date.mid(0, 4), S - 0.1);
    put(14, date.mid(5, 2), S - 0.1);
    put(21, date.mid(8, 2), S - 0.1);
    line += 2;
    put(18, TTaxPrintDoc::spaced(s.value(QStringLiteral("SGS_FRNO"))), S - 0.1);
    put(58, TTaxPrintDoc::spaced(field("DQTAX04")), S - 0.1);
    line += 2;
    put(16, s.value(QStringLiteral("SGS_FRCOMP")), S - 0.1);
    put(34, s.value(QStringLiteral("SGS_FRNAME")), S - 0.1);
    put(55, field("DQTAX05").trimmed(), S - 0.1);
    put(73, field("DQTAX06").trimmed(), S - 0.1);
    const QString fa1 = s.value(QStringLiteral("SGS_FRADDR1")), fa2 = s.value(QStringLiteral("SGS_FRADDR2"));
    const QString ba1 = field("DQTAX07").trimmed(), ba2 = field("DQTAX08").trimmed();
    const bool f2 = !fa2.trimmed().isEmpty(), b2 = !ba2.isEmpty();
    // Each branch moves exactly two lines, so the rows below stay in place whether the addresses
    // take one row or two.
    if (f2 || b2) {
        ++line;
        put(16, fa1, S + 0.7);
        if (f2 && b2) {
            put(55, ba1, S + 0.7);
            ++line;
            put(16, fa2, S + 0.7);
            put(55, ba2, S + 0.7);
        } else if (f2) {
            ++line;
            put(16, fa2, S + 0.7);
            put(55, ba1, S + 0.7);
        } else {
            put(55, ba1, S + 0.7);
            ++line;
            put(55, ba2, S + 0.7);
        }
    } else {
        line += 2;
        put(16, fa1, S);
        put(55, ba1, S);
    }
    const std::pair<QString, int> business[4] = {{s.value(QStringLiteral("SGS_FRUP")), 14},
                                                 {s.value(QStringLiteral("SGS_FRJONG")), 16},
                                                 {field("DQTAX09").trimmed(), 14},
                                                 {field("DQTAX10").trimmed(), 16}};
    const int bcols[4] = {16, 31, 55, 70};
    line += 2;
    QString rests[4];
    // A long text is split at 14 or 16 bytes and its remainder goes to the same column one row
    // down. That row is counted even when all remainders are empty.
    for (int i = 0; i < 4; ++i) {
        const auto [head, rest] = prt3TSplitBytes(business[i].first, business[i].second);
        rests[i] = rest;
        put(bcols[i], QStringLiteral("#F09") + head + QStringLiteral("#L"), S);
    }
    line += 1;
    for (int i = 0; i < 4; ++i)
        if (!rests[i].isEmpty())
            put(bcols[i], QStringLiteral("#F09") + rests[i] + QStringLiteral("#L"), S);
    line += 2;
    // line moves before any continue, so an unused row still takes its space. The shift adds 0.46
    // for each row on top of the full line: with S at -0.3 it is 0.46 for the first row and 6.44
    // for the fourteenth.
    for (int k = 1; k <= 14; ++k) {
        line += 1;
        const int index = first + k - 1;
        if (index >= entries_.size())
            continue;
        const Entry &e = entries_.at(index);
        const double rs = S + 0.3 + 0.46 * k;
        if (e.marker) {
            put(6, e.name, rs);
            continue;
        }
        if (e.name.trimmed().isEmpty())
            continue;
        // With SGS_GDATE the date, name and standard form one text that begins like 03.15. With
        // SGS_GTrmOK only trailing blanks of the name are removed, so an indented name keeps its
        // indent. Otherwise the two texts have columns of their own.
        if (s.flag(QStringLiteral("SGS_GDATE")))
            put(6, (e.month + QLatin1Char('.') + e.day + QLatin1Char(' ') + e.name.trimmed() + QLatin1Char(' ') + e.standard.trimmed()).trimmed(), rs);
        else if (s.flag(QStringLiteral("SGS_GTrmOK")))
            put(6, QString(e.name).remove(QRegularExpression(QStringLiteral("\\s+$"))) + QLatin1Char(' ') + e.standard.trimmed(), rs);
        else {
            put(6, e.name.trimmed(), rs);
            put(28, e.standard.trimmed(), rs);
        }
        // Quantity and price need an explicit N here; an unset value leaves them out.
        if (s.value(QStringLiteral("SGS_NODANS")) == QLatin1String("N")) {
            put(38, xFormatMask(e.quantity, QStringLiteral("9,999,999")), rs);
            put(46, xFormatMask(e.price, QStringLiteral("999,999,999")), rs);
        }
        put(56, e.unit, rs);
        put(61, xFormatMask(e.amount, amountMask), rs, 0.2);
        if (s.flag(QStringLiteral("SGS_BUGAOK")))
            put(72, xFormatMask(e.tax, QStringLiteral("9,999,999,999")), rs, 0.4);
    }
    const QString mis = s.value(QStringLiteral("SGS_GMISMODE"));
    const qint64 previous = qint64(Table->fieldNumber(QStringLiteral("DQTAX16")));
    const qint64 balance = qint64(Table->fieldNumber(QStringLiteral("DQTAX18")));
    line += 9;
    // The sums belong to the whole document and repeat on each page. In modes 2 and 4 the last
    // figure is the stored balance instead of the document's total.
    put(12, xFormatMask(sum_[0], amountMask), S - 0.4);
    if (s.flag(QStringLiteral("SGS_BUGAOK")))
        put(31, xFormatMask(sum_[1], amountMask), S - 0.4);
    put(52, xFormatMask(mis == QLatin1String("2") || mis == QLatin1String("4") ? balance : sum_[2], amountMask), S - 0.4);
    line += 2;
    if (page == pages) {
        if (mis == QLatin1String("1")) {
            put(5, QStringLiteral("이전미수"), S - 0.4, 0.4);
            put(12, xFormatMask(previous, amountMask), S - 0.4);
            put(24, QStringLiteral("결제잔액"), S - 0.4, 0.2);
            put(31, xFormatMask(balance, amountMask), S - 0.4);
        } else if (mis == QLatin1String("2")) {
            put(5, QStringLiteral("이전미수"), S - 0.4, 0.4);
            put(12, xFormatMask(previous, amountMask), S - 0.4);
        }
        put(45, s.flag(QStringLiteral("SGS_GLINEOK")) ? s.value(QStringLiteral("SGS_GLINE")) : QString(), S - 0.4);
    }
    line += 1;
    xPrtText(prt, line, 0, QString());
}

// Fills one continuous-paper form. The steps add up to 44 lines however many entries there are, so
// the next document meets its form at the same place.
void TDQPrt3T::printT3(TxPrtOn &prt)
{
    const TSGSet &s = Settings;
    int line = xPrtLine(prt);
    auto put = [&](int col, const QString &text) { xPrtText(prt, line, col, text); };
    line += 3;
    put(46, TTaxPrintDoc::spaced(field("DQTAX04")));
    line += 3;
    put(46, field("DQTAX05").trimmed());
    put(62, field("DQTAX06").trimmed());
    line += 3;
    put(46, field("DQTAX07").trimmed());
    put(75, field("DQTAX21").trimmed() == QStringLiteral("영수") ? QStringLiteral("   ===") : QStringLiteral("==="));
    line += 1;
    put(46, field("DQTAX08").trimmed());
    line += 2;
    put(46, field("DQTAX09").trimmed());
    put(61, field("DQTAX10").trimmed());
    put(74, xFormatMask(sum_[2], QStringLiteral("99,999,999,999")));
    line += 4;
    put(0, QString());
    // The form has 18 rows; later entries are not drawn, though the sums below include them.
    for (int k = 0; k < 18; ++k) {
        line += 1;
        if (k >= entries_.size())
            continue;
        const Entry &e = entries_.at(k);
        if (e.marker) {
            put(7, e.name);
            continue;
        }
        if (e.month.isEmpty())
            continue;
        put(1, e.month);
        put(4, e.day);
        put(7, e.name);
        put(26, e.standard);
        put(35, xFormatMask(e.quantity, QStringLiteral("99,999,999")));
        put(46, xFormatMask(e.price, QStringLiteral("999,999")));
        put(55, xFormatMask(e.amount, QStringLiteral("9,999,999,999")));
        if (s.flag(QStringLiteral("SGS_BUGAOK")))
            put(69, xFormatMask(e.tax, QStringLiteral("999,999,999")));
    }
    line += 3;
    put(54, xFormatMask(sum_[0], QStringLiteral("99,999,999,999")));
    if (s.flag(QStringLiteral("SGS_BUGAOK")))
        put(67, xFormatMask(sum_[1], QStringLiteral("9,999,999,999")));
    line += 7;
    put(0, QString());
}

// Builds the token and value pairs of one page; first is the index of the page's first entry,
// which is 15 for page 2.
TPrtFields TDQPrt3T::templateFields(int page, int pages, int first) const
{
    const TSGSet &s = Settings;
    TPrtFields f;
    auto add = [&](const QString &t, const QString &v) { f.append({t, v, QString()}); };
    const QString date = field("DQTAX02");
    add(".PYYYY", QStringLiteral(" ") + date.mid(0, 4));
    add(".PMM", QStringLiteral("  ") + date.mid(5, 2));
    add(".PDD", QStringLiteral("  ") + date.mid(8, 2));
    add(".NAME", field("DQTAX05"));
    add(".INFO", field("DQTAX06"));
    for (const char *t : {".BURU", ".GHOME", ".GMAIL", ".SUMMISU"})
        add(QString::fromLatin1(t), QString());
    add(".GLINE", s.flag(QStringLiteral("SGS_GLINEOK")) ? s.value(QStringLiteral("SGS_GLINE")) : QString());
    add(".SUMMONEY", xFormatMask(sum_[2], QStringLiteral("999,999,999")));
    add(".HANMONEY", xKoreanAmount(sum_[2]) + QStringLiteral(" 원정"));
    add(".FRNO", TTaxPrintDoc::spaced(s.value(QStringLiteral("SGS_FRNO"))));
    for (const char *k : {"FRCOMP", "FRNAME", "FRADDR1", "FRADDR2", "FRUP", "FRJONG"})
        add(QStringLiteral(".") + QString::fromLatin1(k), s.value(QStringLiteral("SGS_") + QString::fromLatin1(k)));
    // The supply and tax sums wait for the last page, while .SUMMONEY and .HANMONEY above are
    // filled on every page.
    const bool last = page == pages;
    add(".FS", last ? xFormatMask(sum_[0], QStringLiteral("9999,999,999")) : QString());
    add(".HS", last ? xFormatMask(sum_[1], QStringLiteral("9,999,999")) : QString());
    add(".PAGE", pages > 1 ? QString::number(page) + QStringLiteral(" / ") + QString::number(pages) : QString());
    // Row tokens end in one character, so rows ten to sixteen use A to G: the tenth name is .CA.
    const QString suffixes = QStringLiteral("123456789ABCDEFG");
    for (int i = 0; i < 16; ++i) {
        const QString sfx = suffixes.at(i);
        const int index = first + i;
        // Only the page's own 15 entries: the sixteenth row would repeat the next page's first.
        const bool has = i < 15 && index < entries_.size();
        // A row without an entry still gets all its tokens, with empty values. The marker fills
        // only the name.
        const Entry e = has ? entries_.at(index) : Entry{};
        const bool line = has && !e.marker;
        add(".B" + sfx, line ? e.month + e.day : QString());
        add(".C" + sfx, has ? cutBytes(e.name, 19) : QString());
        add(".D" + sfx, line ? cutBytes(e.standard, 16) : QString());
        add(".E" + sfx, line ? xFormatMask(e.quantity, QStringLiteral("9,999")) : QString());
        add(".F" + sfx, line ? xFormatMask(e.amount, QStringLiteral("999,999,999")) : QString());
        add(".G" + sfx, line ? xFormatMask(e.price, QStringLiteral("99,999,999")) : QString());
        add(".H" + sfx, line ? xFormatMask(e.tax, QStringLiteral("9,999,999")) : QString());
    }
    return f;
}

void TDQPrt3T::printTemplate(TxPrtOn &prt)
{
    // Rounds up to 15 entries a page, so 16 entries take two pages, with six pages at most.
    const int pages = qMin(6, (int(entries_.size()) + 14) / 15);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            xPrtNewPage(prt);
        const TPrtFields f = templateFields(page, pages, (page - 1) * 15);
        // A line containing .EOF ends the form early. n counts from 1 because it is also the
        // printed line.
        for (int n = 1; n <= 60 && n <= template_.size(); ++n) {
            const QString &l = template_.at(n - 1);
            if (l.contains(QStringLiteral(".EOF"), Qt::CaseInsensitive))
                break;
            xPrtText(prt, n, 1, xFillTemplateLine(l, f));
        }
    }
}
