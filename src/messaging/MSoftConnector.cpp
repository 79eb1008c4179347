/*
 * Sends text messages through a vendor's web forms and reduces each reply to a number with
 * replyCode(). balance() fetches the remaining money and the three unit prices; sendGroup() checks
 * its job against those stored figures, while sendSingle() leaves the decision to the server's
 * reply. Both send through post(), and a picture has to be uploaded first because the request
 * carries only its remote name. login() and pageUrl() reread the account each time, the other
 * calls only while id_ is empty.
 */
#include "MSoftConnector.h"

#include "FtpClient.h"
#include "SmsFormat.h"
#include "SmsSettings.h"
#include "SmsWebForm.h"
#include "xModule.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString host() { return SmsSettings::host(QStringLiteral("MSoft")); }

QString loginTail() { return smsLoginTail(); }

QString countText(qint64 balance, qint64 price)
{
    // Whole messages only: 1000 at a price of 18 gives 55. A price of zero shows "-" and avoids
    // the division.
    return price > 0 ? xFormatMask(balance / price, QStringLiteral("9,999,999")).trimmed() : QStringLiteral("-");
}

QString kindName(SmsKind k) { return k == SmsKind::Sms ? "SMS" : k == SmsKind::Lms ? "LMS" : "MMS"; }

} // namespace

// The minus sign counts only as the first character after trimming. " -6 " gives -6 and "1,234"
// gives 1234.
int MSoftConnector::replyCode(const QString &reply)
{
    QString digits;
    const QString t = reply.trimmed();
    for (int i = 0; i < t.size(); ++i) {
        // isDigit() also accepts the digits of other scripts, so the range test limits it to
        // ASCII.
        if (t[i].isDigit() && t[i].unicode() < 128)
            digits += t[i];
        else if (i == 0 && t[i] == QLatin1Char('-'))
            digits += t[i];
    }
    bool ok = false;
    const int v = digits.toInt(&ok);
    // A reply with no digits, or with a number too large for int, becomes 0. Callers must
    // therefore not read 0 as a success.
    return ok ? v : 0;
}

void MSoftConnector::readAccount()
{
    id_ = SmsSettings::accountId(QStringLiteral("User4ID"));
    pw_ = SmsSettings::accountId(QStringLiteral("User4PASS"));
}

bool MSoftConnector::login(const SmsPrompter &p, bool reportSuccess)
{
    readAccount();
    if (id_.isEmpty() || pw_.isEmpty()) {
        p.info(smsBlankAccountText());
        return false;
    }
    // Without the vendor's address nothing can be asked: that is told, not a wrong password.
    if (host().isEmpty()) {
        p.info(SmsSettings::hostMissingText(QStringLiteral("MSoft")));
        return false;
    }
    // The "3" handed to post() is the code that the branch below reports as an unreachable server.
    const int code = replyCode(SmsWebForm().add("sid", id_).add("spw", pw_).post(host(), QStringLiteral("/member/Login_proc.asp"),
                                                                                  QStringLiteral("3")));
    if (code == 1) {
        // Only the success message can be silenced; a failed login is reported in any case.
        if (reportSuccess)
            p.info(QStringLiteral("\r로그인에 성공하였습니다.\r\r"));
        return true;
    }
    // Codes other than 1, 2 and 3, including the 0 of an unreadable reply, get the general failure
    // text.
    const QString text = code == 2 ? QStringLiteral("***** 로그인: 아이디 또는 비밀번호를 다시 확인하세요 *********")
        : code == 3               ? QStringLiteral("***** 로그인: 서버접속불능 *********")
                                  : QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********");
    p.info(text + loginTail());
    return false;
}

void MSoftConnector::balance(const SmsPrompter &p)
{
    if (id_.isEmpty())
        readAccount();
    balance_ = replyCode(SmsWebForm().add("sid", id_).add("spw", pw_).post(host(), QStringLiteral("/member/CashCheck_proc.asp"),
                                                                           QStringLiteral("-1")));
    QString rest = SmsWebForm().add("sid", id_).add("spw", pw_).post(host(), QStringLiteral("/member/price_proc.asp"),
                                                                     QStringLiteral("0|0|0"));
    // The old prices are dropped first, so one missing from the reply reads as 0 and not as a
    // leftover. "18|30|100" is cut from the front: 18 goes to sms_, 30 to lms_, and the rest, 100,
    // to mms_.
    sms_ = lms_ = mms_ = 0;
    if (const int bar = rest.indexOf(QLatin1Char('|')); bar >= 0) {
        sms_ = replyCode(rest.left(bar));
        rest = rest.mid(bar + 1);
        if (const int bar2 = rest.indexOf(QLatin1Char('|')); bar2 >= 0) {
            lms_ = replyCode(rest.left(bar2));
            rest = rest.mid(bar2 + 1);
        }
    }
    mms_ = replyCode(rest);
    // Leaves labels_ with its earlier texts, though the prices above have already been replaced.
    if (balance_ < 0) {
        p.info(QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"));
        return;
    }
    labels_.cost = smsGroupDigits(balance_);
    // The count is for plain SMS only: a balance of 1000 at 18 each shows 55.
    labels_.count = sms_ > 0 ? smsGroupDigits(balance_ / sms_) : QStringLiteral("-");
    labels_.price = smsGroupDigits(sms_);
}

void MSoftConnector::showBalance(const SmsPrompter &p)
{
    balance(p);
    auto amount = [](qint64 v) { return xFormatMask(v, QStringLiteral("99,999,999")).trimmed(); };
    p.info(QStringLiteral("사용 가능한 금액 : ") + amount(balance_) + QStringLiteral("\r\r   SMS 건당 금액 : ") + amount(sms_)
           + QStringLiteral("      가능 건수 : ") + countText(balance_, sms_) + QStringLiteral("\r\r   LMS 건당 금액 : ")
           + amount(lms_) + QStringLiteral("      가능 건수 : ") + countText(balance_, lms_)
           + QStringLiteral("\r\r   MMS 건당 금액 : ") + amount(mms_) + QStringLiteral("      가능 건수 : ")
           + countText(balance_, mms_));
}

QString MSoftConnector::reservation(bool reserve, const QString &date, const QString &time) const
{
    if (!reserve)
        return {};
    // The date's dots become dashes and the time follows after a space. Without a reservation the
    // result is an empty string.
    return QString(date).replace(QLatin1Char('.'), QLatin1Char('-')) + QLatin1Char(' ') + time;
}

// The name is built from the current second, so a job calls this once and hands the same result to
// both the upload and the post.
QString MSoftConnector::remoteName(const QString &file) const
{
    // suffix() is the part after the last dot, without the dot: "a.b.jpg" gives "jpg".
    const QString suffix = QFileInfo(file).suffix();
    return QStringLiteral("test") + now().toString(QStringLiteral("yyMMddHHmmss"))
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool MSoftConnector::uploadPicture(const QString &file, const QString &remote)
{
    // Pending events are handled before and after the transfer, so the windows can catch up around
    // it.
    QCoreApplication::processEvents();
    dq::FtpAccount a;
    a.host = SmsSettings::host(QStringLiteral("MSoftFtp"));
    // The setting may hold "host:port". The last colon splits it; without one, the port keeps the
    // default of FtpAccount.
    if (const int colon = a.host.lastIndexOf(QLatin1Char(':')); colon > 0) {
        a.port = a.host.mid(colon + 1).toInt();
        a.host = a.host.left(colon);
    }
    a.user = SmsSettings::vendorKey(QStringLiteral("MSoft"), QStringLiteral("FtpUser"), QStringLiteral("ftpuser"));
    a.password = SmsSettings::vendorKey(QStringLiteral("MSoft"), QStringLiteral("FtpPass"), QStringLiteral("kwn5093"));
    a.timeoutMs = 50000;
    a.active = true;
    if (a.host.isEmpty())
        return false;
    dq::FtpClient ftp(a);
    const QString path = QLatin1Char('/') + remote;
    // The upload counts only if the server then reports a size above zero, so an empty picture
    // file fails too.
    const bool ok = ftp.upload(file, path) && ftp.remoteSize(path) > 0;
    QCoreApplication::processEvents();
    return ok;
}

int MSoftConnector::post(SmsKind kind, const QString &receiver, const SmsJob &job, const QString &remote, bool group)
{
    SmsWebForm f;
    // Used by LMS and MMS only; the SMS branch sends no title.
    const QString title = job.title + QLatin1Char('\n');
    f.add("sid", id_).add("spw", pw_);
    if (kind == SmsKind::Sms) {
        // A group SMS carries an empty title, which is left out.
        Q_UNUSED(group)
        f.add("sRecv", receiver).add("sSend", job.sender).add("sContent", job.message, true)
            .add("dSendDate", job.reservation, true).add("sKind", QStringLiteral("SMS"));
    } else {
        f.add("sTitle", title, true).add("sRecv", receiver).add("sSend", job.sender).add("sContent", job.message, true)
            .add("dSendDate", job.reservation, true);
        if (kind == SmsKind::Lms)
            f.add("sKind", QStringLiteral("LMS"));
        else
            f.add("sFile", remote);
    }
    const QString path = kind == SmsKind::Mms ? QStringLiteral("/sendmsg/SendMMS_Proc.asp") : QStringLiteral("/sendmsg/SendMsg_Proc.asp");
    // The raw reply is kept so that sendSingle() can show it for an unknown code. "-7" is the code
    // that sendSingle() reports as an unreachable server.
    lastReply_ = f.post(host(), path, QStringLiteral("-7"));
    return replyCode(lastReply_);
}

bool MSoftConnector::sendSingle(const SmsJob &job, const SmsPrompter &p)
{
    if (id_.isEmpty())
        readAccount();
    int code;
    if (job.kind == SmsKind::Mms) {
        const QString remote = remoteName(job.picture);
        // If the upload fails, nothing is posted. -6 then stands in for the server's answer and
        // shares its message about the picture.
        code = uploadPicture(job.picture, remote) ? post(job.kind, job.receiver, job, remote, false) : -6;
        if (code == -6)
            lastReply_ = QStringLiteral("-6");
    } else {
        code = post(job.kind, job.receiver, job, QString(), false);
    }
    QString text;
    switch (code) {
    case -1: text = QStringLiteral("******** 전송실패: 제목길이 36바이트 초과 ****************"); break;
    case -2: text = QStringLiteral("******** 전송실패: 아이디/비밀번호 일치하지 않음 ****************"); break;
    case -3: text = QStringLiteral("******** 전송실패: 보유캐쉬 모자름 ****************"); break;
    case -4: text = QStringLiteral("******** 전송실패: 날짜정보 글자수 오류 ***********"); break;
    case -5: text = QStringLiteral("******** 전송실패: 단문 90바이트 초과 / 장문 2000바이트 초과 *************"); break;
    case -6: text = QStringLiteral("******** 전송실패: 사진첨부 전송실패 *************"); break;
    case -7: text = QStringLiteral("******** 전송실패: 서버접속불능 *************"); break;
    // Any positive code is a success. Zero and unlisted negative codes show the raw reply.
    default:
        text = code > 0 ? kindName(job.kind) + QStringLiteral(" 전송을 완료하였습니다")
                        : QStringLiteral("******** 전송실패: 알수없는 오류 (") + lastReply_ + QStringLiteral(")");
    }
    p.info(text);
    return code > 0;
}

bool MSoftConnector::sendGroup(const SmsJob &job, const SmsPrompter &p)
{
    if (id_.isEmpty())
        readAccount();
    // The job must carry a block; the pointer is used without a test.
    const TSmsBlock &b = *job.block;
    // An SMS job over 90 bytes is checked at the LMS price: with 91 bytes smsKind is false and
    // lms_ is chosen.
    const bool smsKind = job.kind == SmsKind::Sms && job.byteCount <= 90;
    const qint64 price = smsKind ? sms_ : job.kind == SmsKind::Mms ? mms_ : lms_;
    const QString label = smsKind ? QStringLiteral("SMS 가능건수 : ")
                                  : job.kind == SmsKind::Mms ? QStringLiteral("MMS 가능건수 : ") : QStringLiteral("LSM 가능건수 : ");
    // This also guards the division below. Until balance() has run, the LMS and MMS prices are 0
    // and balance_ is 0, so a job with recipients is turned away here or by the next test.
    if (price <= 0) {
        p.info(SmsGroup::noPriceText());
        return false;
    }
    // With a balance of 1000 and a price of 18, 55 recipients pass and 56 are refused. The figures
    // are those of the last balance() call.
    if (balance_ / price < job.expected) {
        p.info(SmsGroup::shortfallText(job.expected, label + countText(balance_, price)));
        return false;
    }
    QString remote;
    if (job.kind == SmsKind::Mms) {
        // One upload serves the whole group; every request refers to the same remote name.
        remote = remoteName(job.picture);
        if (!uploadPicture(job.picture, remote)) {
            p.info(QStringLiteral("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요"));
            return false;
        }
    }
    int sent = 0, failures = 0;
    for (int i = 0; i < b.RecipientCount; ++i) {
        // Asked before each row, skipped rows included, so the position follows the list and not
        // the number sent. False ends the loop, and the summary still appears.
        if (job.progress && !job.progress(i + 1, b.RecipientCount))
            break;
        const TSmsRecipient &r = b.Recipients[i];
        if (!SmsGroup::taken(r, job.skipRepeats))
            continue;
        // A fresh copy per recipient keeps the text in job untouched, so each message is
        // personalised from the original wording.
        SmsJob one = job;
        one.message = SmsGroup::personal(job.message, r);
        // Counts requests made, failed ones included; the failures are reported separately.
        ++sent;
        if (post(job.kind, r.Phone, one, remote, true) < 0)
            ++failures;
    }
    p.info(SmsGroup::summary(QStringLiteral("단체발송을 완료하였습니다 ( %1 )").arg(sent), b, job.skipRepeats,
                             SmsGroup::failuresPart(failures)));
    // A run stopped early without a failure also returns true.
    return failures == 0;
}

QString MSoftConnector::pageUrl(const QString &button, const SmsPrompter &)
{
    // Reread here so that the link carries the stored account even when no login came before.
    readAccount();
    if (button == QLatin1String("잔액충전"))
        return host() + QStringLiteral("/payment/pay1.asp?sId=") + QString::fromLatin1(SmsWebForm::encode(id_));
    return host() + QStringLiteral("/user/login.asp?sId=") + QString::fromLatin1(SmsWebForm::encode(id_)) + QStringLiteral("&spw=")
        + QString::fromLatin1(SmsWebForm::encode(pw_));
}
