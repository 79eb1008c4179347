/*
 * Fills the statement template from an invoice record, writes it as a text file and has the
 * service join it to the invoice. step returns a function that runs the whole chain for one record
 * and key: write, load the account, upload, then AttachFileByFTP. An empty text from it means
 * success, and other texts are messages to show. The key ties the stages together, as it names the
 * local file, the file on the FTP server and the invoice in the attach call.
 */
#include "TaxAttachment.h"

#include "Cp949.h"
#include "FtpClient.h"
#include "WinPath.h"
#include "xModule.h"

#include <QFile>

namespace {

// xSplitDbcs fills two texts; the one passed last is kept and the other is dropped, so the
// argument order matters.
QString cut23(const QString &text)
{
    QString head, rest;
    xSplitDbcs(text, 1, 23, rest, head);
    return head;
}

} // namespace

TPrtFields TaxAttachment::fields(const TTaxBaro &b, const TSGSet &s)
{
    TPrtFields f;
    auto add = [&](const QString &token, const QString &value) { f.append({token, value, QString()}); };
    // The positions expect a date with one separator after the year and after the month:
    // "2024-03-05" gives "2024", "03" and "05", here with leading blanks.
    add(".PYYYY", QStringLiteral(" ") + b.IssueDate.mid(0, 4));
    add(".PMM", QStringLiteral("  ") + b.IssueDate.mid(5, 2));
    add(".PDD", QStringLiteral("  ") + b.IssueDate.mid(8, 2));
    add(".NAME", cut23(b.BuyerName));
    add(".INFO", cut23(b.BuyerCEO));
    // These tokens have no value in the record; an empty one removes them from the printed text.
    for (const char *t : {".BURU", ".GHOME", ".GMAIL", ".SUMMISU", ".PAGE"})
        add(QString::fromLatin1(t), QString());
    add(".GLINE", s.flag(QStringLiteral("SGS_GLINEOK")) ? s.value(QStringLiteral("SGS_GLINE")) : QString());
    add(".SUMMONEY", xFormatMask(b.GrandSum, QStringLiteral("999,999,999")));
    add(".HANMONEY", xKoreanAmount(b.GrandSum) + QStringLiteral(" 원정"));
    for (const char *k : {"FRNO", "FRCOMP", "FRNAME", "FRADDR1", "FRADDR2", "FRUP", "FRJONG"})
        add(QStringLiteral(".") + QString::fromLatin1(k), s.value(QStringLiteral("SGS_") + QString::fromLatin1(k)));
    add(".FS", xFormatMask(b.SupplySum, QStringLiteral("9999,999,999")));
    add(".HS", xFormatMask(b.TaxSum, QStringLiteral("9,999,999")));
    // Every position the suffixes reach (1..9, A..H) is filled, blank past the last line, so
    // no raw token is left in the text.
    const QString suffixes = QStringLiteral("123456789ABCDEFGH");
    for (int i = 1; i <= 17; ++i) {
        const QString sfx = suffixes.at(i - 1);
        const bool line = i <= b.LineCount;
        const size_t e = size_t(i);
        // The line date is cut without separators, unlike the issue date: "20240305" gives "0305".
        // The record's arrays are read only while i is within LineCount.
        add(".B" + sfx, line ? b.LineDate[e].mid(4, 4) : QString());
        add(".C" + sfx, line ? b.LineName[e] : QString());
        add(".D" + sfx, line ? b.LineStandard[e] : QString());
        add(".E" + sfx, line ? xFormatMask(b.LineQty[e], QStringLiteral("9,999")) : QString());
        add(".F" + sfx, line ? xFormatMask(b.LineAmount[e], QStringLiteral("999,999,999")) : QString());
        add(".G" + sfx, line ? xFormatMask(b.LinePrice[e], QStringLiteral("99,999,999")) : QString());
        add(".H" + sfx, line ? xFormatMask(b.LineTax[e], QStringLiteral("9,999,999")) : QString());
    }
    return f;
}

bool TaxAttachment::write(const QStringList &templateLines, const TTaxBaro &baro, const TSGSet &settings,
                          const QString &path, QString *error)
{
    const TPrtFields f = fields(baro, settings);
    QByteArray out;
    for (int i = 0; i < 60 && i < templateLines.size(); ++i) {
        const QString &line = templateLines.at(i);
        // The template line is tested before it is filled, so a value holding ".EOF" cannot end
        // the text early. The marker line itself is not written.
        if (line.contains(QStringLiteral(".EOF"), Qt::CaseInsensitive))
            break;
        // Encoding follows the filling because names and items can bring in characters CP949
        // lacks. The file is opened only after the whole text is encoded, so such a character
        // leaves an earlier file untouched.
        const std::optional<QByteArray> bytes = dq::cp949::tryEncode(xFillTemplateLine(line, f));
        if (bytes)
            out += *bytes + "\r\n";
        else {
            if (error)
                *error = QStringLiteral("첨부파일에 쓸 수 없는 글자가 있습니다");
            return false;
        }
    }
    QFile file(path);
    // A file already at the path is replaced, and a write of fewer bytes than the text holds
    // counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        if (error)
            *error = QStringLiteral("첨부파일을 만들 수 없습니다: ") + path;
        return false;
    }
    return true;
}

bool TaxAttachment::upload(const QString &host, int port, const TaxAccount &account, const QString &path,
                           const QString &key, QString *error)
{
    dq::FtpAccount server;
    server.host = host;
    server.port = port;
    server.user = account.ID;
    server.password = account.PW;
    server.timeoutMs = 10000;
    // The statement holds the buyer's details: protected whenever the service's server offers it.
    server.tlsWhenOffered = true;
    dq::FtpClient ftp(server);
    // The remote name is the bare key in the root folder, without the ".TXT" of the local file;
    // the attach call passes the same key.
    const bool ok = ftp.upload(path, QStringLiteral("/") + key);
    if (!ok && error)
        *error = ftp.lastError();
    return ok;
}

std::function<QString(const TTaxBaro &, const QString &)>
TaxAttachment::step(const TaxBaroSend::Context &c, const QStringList &templateLines, const QString &docFolder, int ftpPort)
{
    // The context, template and folder are captured by value, because the function runs after step
    // has returned.
    return [c, templateLines, docFolder, ftpPort](const TTaxBaro &baro, const QString &key) -> QString {
        const QString path = dq::winJoin(docFolder, key + QStringLiteral(".TXT"));
        QString error;
        if (!write(templateLines, baro, c.settings, path, &error))
            return error;
        // Loaded on each run, so an account saved after step was called is the one used.
        const TaxAccount a = TaxAccount::load(c.dataFolder);
        upload(c.service.ftpHost, ftpPort, a, path, key); // the service's answer below decides
        auto svc = GetTaxInvoiceService(c.service, a.NO);
        const TIResult<int> r = svc->AttachFileByFTP(key, key, QStringLiteral("거래내역서.txt"));
        if (!r.ok)
            return QStringLiteral("통신오류: ") + r.error;
        if (r.value < 0)
            return svc->errorText(r.value);
        return QString();
    };
}
