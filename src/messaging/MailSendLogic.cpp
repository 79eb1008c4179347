/*
 * Mails a list of recipients one by one and reports the outcome. rowsFromTable() collects the
 * rows, sendAll() sends to them while writing the failure list, and resultText() turns the
 * returned RunResult into the closing message. mailtoLink() is a separate route that only builds a
 * link and sends nothing. The account is kept in an ini file, and an address counts as usable when
 * it contains "@", the one test shared by collecting, counting and sending.
 */
#include "MailSendLogic.h"

#include "Cp949.h"
#include "Dataset.h"
#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
dq::IniFile userIni()
{
    // The folder is made before the ini file is opened, so it exists on a first run; mkpath() does
    // nothing if it is already there.
    QDir().mkpath(dq::winJoin(dq::programFolder(), QStringLiteral("LOG")));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQUSER.INI")));
}
} // namespace

MailAccount MailAccount::load()
{
    const dq::IniFile ini = userIni();
    MailAccount a;
    // The member's initial value serves as the default, so a missing key leaves it as it was:
    // without a Port entry the port stays "25".
    a.site = ini.readString("Mail", "Site", a.site);
    a.port = ini.readString("Mail", "Port", a.port);
    a.user = ini.readString("Mail", "User", a.user);
    a.pass = ini.readString("Mail", "Pass", a.pass);
    a.addr = ini.readString("Mail", "Addr", a.addr);
    return a;
}

void MailAccount::save() const
{
    dq::IniFile ini = userIni();
    ini.writeStrings({{"Mail", "Site", site}, {"Mail", "Port", port}, {"Mail", "User", user}, {"Mail", "Pass", pass},
                      {"Mail", "Addr", addr}});
}

namespace MailSendLogic {

QList<MailRow> rowsFromTable(dq::xbase::Dataset &t, const QString &nameField, const QString &addressField)
{
    QList<MailRow> rows;
    // An active query limits the walk to its own count. n counts visited rows, including those
    // without "@". The table is left where the walk ended.
    const int limit = t.hasQuery() ? t.queryCount() : int(t.recordCount());
    int n = 0;
    for (bool more = t.first() && !t.eof(); more && n < limit; more = t.next() && !t.eof(), ++n) {
        const QString address = t.field(addressField);
        if (address.contains(QLatin1Char('@')))
            rows.append({address, t.field(nameField)});
    }
    return rows;
}

int toSend(const QList<MailRow> &rows)
{
    int total = 0;
    // The same test as in sendAll(), so the total given to progress matches the messages it
    // attempts.
    for (const MailRow &row : rows)
        total += row.address.contains(QLatin1Char('@')) ? 1 : 0;
    return total;
}

RunResult sendAll(const QList<MailRow> &rows, const MailAccount &account, const QString &title, const QString &body,
                  const QString &failureFile,
                  const std::function<bool(const dq::SmtpAccount &, const dq::MailMessage &)> &send,
                  const RunControl &control)
{
    RunResult r;
    QDir().mkpath(QFileInfo(failureFile).absolutePath());
    QFile f(failureFile);
    // Opened before any mail goes out, so a run that could not record its failures does not begin.
    // Truncate drops the previous run's list.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.started = false;
        r.error = QStringLiteral("실패목록 파일을 만들 수 없어서 메일을 보내지 않았습니다.\r\n\r\n")
            + QDir::toNativeSeparators(failureFile) + QStringLiteral("\r\n") + f.errorString();
        return r;
    }
    dq::SmtpAccount a;
    a.host = account.site.trimmed();
    a.port = xStrToInt(account.port);
    a.user = account.user.trimmed();
    a.password = account.pass.trimmed();
    a.keepWaiting = control.keepWaiting;
    // The run covers at least the grid's 998 rows, so unused rows count as blank: three usable
    // addresses give 995 blanks.
    const int count = qMax<int>(kGridRows, int(rows.size()));
    const int total = toSend(rows);
    int done = 0;
    for (int i = 0; i < count; ++i) {
        const MailRow row = i < rows.size() ? rows[i] : MailRow();
        if (!row.address.contains(QLatin1Char('@'))) {
            ++r.blank;
            continue;
        }
        // Asked only before rows that would be sent, so blank rows are passed over without a
        // question.
        if (control.keepWaiting && !control.keepWaiting()) {
            r.cancelled = true;
            break;
        }
        dq::MailMessage m;
        m.fromAddress = account.addr.trimmed();
        m.toAddress = row.address.trimmed();
        m.toName = row.name.trimmed();
        m.subject = title.trimmed();
        m.html = body;
        // A supplied function replaces the SMTP client for the whole run.
        const bool ok = send ? send(a, m) : dq::SmtpClient::send(a, m);
        if (ok) {
            // Success is tested first: a mail that went out counts as sent even if the user
            // stopped meanwhile.
            ++r.sent;
        } else if (control.keepWaiting && !control.keepWaiting()) {
            // Given up by the user while it waited: neither sent nor failed.
            r.cancelled = true;
            break;
        } else {
            ++r.failed;
            // i + 1 counts blank rows too, so the number is the row's place in the list and not
            // the number of the message.
            r.failures << QStringLiteral("[실패] ") + xIntToStrPad(i + 1, 5) + QLatin1Char(' ') + m.toName
                    + QStringLiteral(" - ") + m.toAddress;
            f.write(dq::cp949::encode(r.failures.last() + QStringLiteral("\r\n\r\n")));
        }
        if (control.progress)
            control.progress(++done, total);
    }
    // A run stopped before any mail went out does not report a success.
    r.summary = r.cancelled && r.sent == 0 ? QStringLiteral("메일을 보내지 않았습니다")
                                           : QStringLiteral("%1명에게 성공적으로 메일을 보냈습니다").arg(r.sent);
    if (r.failed > 0)
        r.summary += QStringLiteral("\r\n실패 : %1").arg(r.failed);
    // Left out after a stop, when blanks were counted only as far as the run got.
    if (r.blank > 0 && !r.cancelled)
        r.summary += QStringLiteral("\r\n공백 : %1").arg(r.blank);
    if (r.cancelled)
        r.summary += QStringLiteral("\r\n사용자가 전송을 중단하였습니다");
    f.write(dq::cp949::encode(r.summary + QStringLiteral("\r\n\r\n")));
    return r;
}

QString subjectTyped(const QString &text)
{
    QString out = text;
    // Only A to Z change, by adding 32 ('A' 65 becomes 'a' 97). Accented and other letters stay,
    // unlike with toLower().
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

QString resultText(const RunResult &result, const QString &failureFile)
{
    if (result.failed == 0)
        return result.summary;
    QString text = result.summary + QStringLiteral("\r\n");
    for (int i = 0; i < result.failures.size() && i < kShownFailures; ++i)
        text += QStringLiteral("\r\n") + result.failures[i];
    // With 23 failures, 20 are listed and this line adds the remaining 3.
    if (result.failures.size() > kShownFailures)
        text += QStringLiteral("\r\n... 외 %1건").arg(result.failures.size() - kShownFailures);
    return text + QStringLiteral("\r\n\r\n실패목록 : ") + QDir::toNativeSeparators(failureFile);
}

QString mailtoLink(const QString &ownAddress, const QString &title, const QString &body, const QList<MailRow> &rows)
{
    auto enc = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    QString bcc;
    // As kGridRows is 998, n always comes out as 90. Missing rows add a bare ";", so three
    // addresses are followed by 87 empty places.
    const int n = qMin<int>(90, qMax<int>(kGridRows, int(rows.size())));
    for (int i = 0; i < n; ++i)
        bcc += enc(i < rows.size() ? rows[i].address.trimmed() : QString()) + QLatin1Char(';');
    return QStringLiteral("mailto:") + enc(ownAddress.trimmed()) + QStringLiteral("?subject=") + enc(title.trimmed())
        + QStringLiteral("&Body=") + enc(body) + QStringLiteral("&bcc=") + bcc;
}

} // namespace MailSendLogic
