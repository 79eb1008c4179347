/*
 * Turns a receipt template and the current row into the byte stream for the receipt printer.
 * receiptFields collects the values by token, and receiptBytes walks the template, sending special
 * lines as printer codes and the others through lineBytes as encoded text. Nothing is sent here;
 * the caller gets the bytes. The test page uses the same start, size and cut codes, so it shows
 * what a receipt will get.
 */
#include "ECashPrintReceipt.h"

#include "ECashPrintSettings.h"

#include "Cp949.h"
#include "Dataset.h"
#include "xModule.h"

namespace {

const QByteArray kStart = QByteArray::fromHex("1b47011b4d30");
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kCut = QByteArray::fromHex("1d5601");
const QByteArray kFeedCut = QByteArray::fromHex("1d564200");
const QByteArray kBarHeight = QByteArray::fromHex("1d683c");

// The order is part of the output: receiptBytes sends the index plus 1, so ".LOGO1" is 1 and
// ".DESC2" is 4. A new token in between would renumber those after it.
const char *const kStored[] = {".LOGO1", ".DESC1", ".LOGO2", ".DESC2", ".DESC3"};

QByteArray sizeCode(char n) { return QByteArray::fromHex("1d21") + QByteArray(1, n); }

// A text line in CP949 with the size markers as printer codes; a character the code page
// lacks prints as "?" rather than stopping the receipt.
QByteArray lineBytes(const QString &line)
{
    const struct {
        const char *token;
        char code;
    } sizes[] = {{".R2C2", 0x12}, {".R2C1", 0x02}, {".R1C2", 0x10}, {".R1C1", 0x00}};
    QByteArray out;
    qsizetype from = 0;
    while (from < line.size()) {
        // Looks for the nearest marker of the four, whichever kind it is. "A.R2C2B" gives "A", the
        // code for 0x12 and, from position 1 + 5 = 6, "B".
        qsizetype at = -1;
        int which = -1;
        for (int i = 0; i < 4; ++i) {
            const qsizetype p = line.indexOf(QLatin1String(sizes[i].token), from);
            if (p >= 0 && (at < 0 || p < at))
                at = p, which = i;
        }
        QString text = line.mid(from, at < 0 ? -1 : at - from);
        qsizetype bad = 0;
        std::optional<QByteArray> encoded;
        // Each failed try names one character, which becomes "?" before the next try. The range
        // test on bad keeps the loop from running on, or indexing outside the text, when no
        // character is named.
        while (!(encoded = dq::cp949::tryEncode(text, &bad)) && bad >= 0 && bad < text.size())
            text[bad] = QLatin1Char('?');
        out += encoded.value_or(QByteArray());
        if (at < 0)
            break;
        out += sizeCode(sizes[which].code);
        // All four markers are five characters long; one of another length would need its own
        // step.
        from = at + 5;
    }
    return out;
}

} // namespace

QString ECashPrint::maskIdentity(const QString &identity)
{
    // Digits are counted first because the range to hide depends on the total. The second pass
    // counts again and goes by digit, not by position, so dashes stay and do not shift the range.
    int digits = 0;
    for (QChar c : identity)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
    // Digits are numbered from 1 and both ends are hidden. With 16 digits the first 8 and the last
    // 4 stay visible.
    int from = 9, to = 12;
    // The leading "0" is tested before the lengths, so a ten-digit number starting with 0 hides
    // digits 4 to 7. "123-45-67890" has ten digits and no leading 0: digits 3 to 6 go, giving
    // "12*-**-*7890".
    if (identity.startsWith(QLatin1Char('0')))
        from = 4, to = 7;
    else if (digits == 13)
        from = 7, to = 13;
    else if (digits == 10)
        from = 3, to = 6;
    QString out = identity;
    int n = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] < QLatin1Char('0') || out[i] > QLatin1Char('9'))
            continue;
        ++n;
        if (n >= from && n <= to)
            out[i] = QLatin1Char('*');
    }
    return out;
}

TPrtFields ECashPrint::receiptFields(dq::xbase::Dataset &t, const TECashSet *settings)
{
    auto f = [&](const char *n) { return t.field(QStringLiteral("DQEC") + QLatin1String(n)); };
    auto money = [&](const char *n, const char *mask) {
        return xFormatMask(qint64(t.fieldNumber(QStringLiteral("DQEC") + QLatin1String(n))), QString::fromLatin1(mask));
    };
    TPrtFields out;
    auto add = [&](const char *n, const QString &value) { out.append({QStringLiteral(".EC") + QLatin1String(n), value, QString()}); };
    add("01", f("01"));
    add("02", f("02"));
    add("03", f("03"));
    // The only column changed for privacy; the loop below copies its columns as stored.
    add("04", maskIdentity(f("04")));
    add("05", f("05"));
    add("06", money("06", "999,999,999"));
    add("07", money("07", "99,999,999"));
    add("08", money("08", "99,999,999"));
    add("09", money("09", "999,999,999"));
    for (const char *n : {"10", "11", "12", "13", "14", "15", "16", "17", "18", "21", "22", "23", "24"})
        add(n, f(n));
    // The receipt printer has no page heading of its own: the heading line's token prints
    // the receipt's name in the printer's size.
    QString name = heading(f("03"));
    // The marks around the name belong to the page form of the heading: "#F20 현금영수증(소득공제)#L"
    // becomes "현금영수증(소득공제)".
    name.remove(QStringLiteral("#F20 ")).remove(QStringLiteral("#L"));
    out.append({QStringLiteral(".현금영수증"), name, QString()});
    // Without settings the store's tokens get no entry at all. With them, a key absent from texts
    // gives an empty value.
    if (settings) {
        for (const char *key : {"CPUM", "FRNO", "FRCOMP", "FRNAME", "FRADDR1", "FRADDR2", "FRUP", "FRJONG", "FRTEL1", "FRTEL2"})
            out.append({QLatin1Char('.') + QLatin1String(key), settings->texts.value(QLatin1String(key)), QString()});
        out.append({QStringLiteral(".P1NAME"), settings->model, QString()});
        out.append({QStringLiteral(".CFORM"), settings->form, QString()});
    }
    return out;
}

QString ECashPrint::heading(const QString &kind)
{
    // Every kind but "개인", a blank one included, gets the expense heading.
    return kind.trimmed() == QStringLiteral("개인") ? QStringLiteral("#F20 현금영수증(소득공제)#L")
                                                   : QStringLiteral("#F20 현금영수증(지출증빙)#L");
}

QString ECashPrint::withoutSizeMarks(QString line)
{
    for (const char *m : {".R2C2", ".R2C1", ".R1C2", ".R1C1"})
        line.remove(QLatin1String(m));
    return line;
}

int ECashPrint::templateEnd(const QStringList &lines)
{
    // The line with ".EOF" is itself left out, in whatever case it is written. Without one the
    // whole template prints.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String(".EOF"), Qt::CaseInsensitive))
            return i;
    return int(lines.size());
}

QByteArray ECashPrint::receiptBytes(const QStringList &lines, const TPrtFields &fields, bool lpt, const QString &documentNumber)
{
    QByteArray out = kStart;
    const int end = templateEnd(lines);
    for (int i = 0; i < end; ++i) {
        const QString &line = lines[i];
        // The tests run in a fixed order: stored image or text, cut, bar code, then plain text.
        // The first that matches takes the whole line, and anything else on that line is not
        // printed.
        int stored = -1;
        for (int k = 0; k < 5 && stored < 0; ++k)
            if (line.contains(QLatin1String(kStored[k])))
                stored = k;
        if (stored >= 0) {
            // No line end is added after a stored item, nor after ".CUT" below.
            out += QByteArray::fromHex("1c70") + char(stored + 1) + char(0);
            continue;
        }
        if (line.contains(QLatin1String(".CUT"))) {
            out += kFeedCut;
            continue;
        }
        // Only for LPT; on a serial printer a ".BARCO" line goes on to the text branch below.
        if (lpt && line.contains(QLatin1String(".BARCO"))) {
            // CODE39 holds digits, capitals, blank and "-" among others: the document
            // number "1000-00001" fits as it stands.
            out += kBarHeight + QByteArray::fromHex("1d6b04") + documentNumber.trimmed().toLatin1() + char(0) + kCrLf;
            continue;
        }
        // Values go in while the line is still text, so they are encoded along with it and their
        // unknown characters become "?" too.
        out += lineBytes(xFillTemplateLine(line, fields)) + kCrLf;
    }
    for (int i = 0; i < 5; ++i)
        out += kCrLf;
    // The closing cut is added whatever the template holds, so a ".CUT" line gives an additional
    // one.
    return out + kCut;
}

QByteArray ECashPrint::testPageBytes()
{
    QByteArray out = kStart;
    // The same four codes as the markers in lineBytes, in the same order. The last, 0x00, puts the
    // printer back to normal size before the cut.
    out += sizeCode(0x12) + dq::cp949::encode(QStringLiteral("세로2배+가로2배확대")) + kCrLf + kCrLf;
    out += sizeCode(0x02) + dq::cp949::encode(QStringLiteral("세로2배확대")) + kCrLf + kCrLf;
    out += sizeCode(0x10) + dq::cp949::encode(QStringLiteral("가로2배확대")) + kCrLf + kCrLf;
    out += sizeCode(0x00) + dq::cp949::encode(QStringLiteral("정상크기"));
    for (int i = 0; i < 7; ++i)
        out += kCrLf;
    return out + kCut;
}

int ECashPrint::baudRate(const QString &text)
{
    const QString t = text.trimmed();
    // The text must match a listed speed exactly. " 19200 " gives 19200, while an empty text or
    // "9600bps" falls to 9600, so the result is one of the listed speeds.
    for (int rate : {1200, 2400, 4800, 9600, 14400, 19200, 38400, 115200})
        if (t == QString::number(rate))
            return rate;
    return 9600;
}
