/*
 * Exchanges form posts with an SMS vendor's web service, whose replies are text fields parted by
 * "|". Login reads the account from the settings and leaves id_, pw_ and cid_ for the later posts.
 * A balance query then fills balance_ and the prices per kind, which a group send compares with
 * the size of its job before posting anything. The order is therefore login, balance, group send.
 * Replies to sends are reduced to a code and a detail, from which the user's message is worded.
 */
#include "MunjaneConnector.h"

#include "SmsFormat.h"
#include "SmsSettings.h"
#include "SmsWebForm.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Has the shape of a vendor reply, so parseCode reads it as code -21 with the detail 접속오류 and the
// senders need no separate branch for it.
const QString kSendFailure = QStringLiteral("-21|접속오류|0");

// hasBar tells a real code 0, as in "0|...", from a reply without any "|", where code is 0 merely
// by default. The senders turn the second case into -23.
struct CodeReply {
    int code = 0;
    QString detail;
    bool hasBar = false;
};

CodeReply parseCode(const QString &reply)
{
    CodeReply r;
    const int bar = reply.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return r;
    r.hasBar = true;
    r.code = xStrToInt(reply.left(bar));
    const int bar2 = reply.indexOf(QLatin1Char('|'), bar + 1);
    // The detail ends at the second bar or, without one, at the end of the reply: "-10|word|0" and
    // "-10|word" both give "word".
    r.detail = bar2 < 0 ? reply.mid(bar + 1) : reply.mid(bar + 1, bar2 - bar - 1);
    return r;
}

// Words a code that is zero or negative. The local codes -21, -22 and -23 have no case of their
// own and come out through the default branch, which shows the number and the detail.
QString failureText(int code, const QString &detail)
{
    switch (code) {
    case -12: return QStringLiteral("******** 전송실패(-12) 수신거부ip : <") + detail + QStringLiteral("> ***********");
    case -11: return QStringLiteral("******** 전송실패(-11) 수신거부tel : <") + detail + QStringLiteral("> ***********");
    case -10: return QStringLiteral("******** 전송실패(-10) 금지어필터링 : <") + detail + QStringLiteral("> ***********");
    case -9: return QStringLiteral("******** 전송실패(-9) 시스템오류 ****************");
    case -8: return QStringLiteral("******** 전송실패(-8) 승인번호오류 ****************");
    case -4: return QStringLiteral("******** 전송실패(-4) 날짜정보 글자수 오류 ***********");
    case -3: return QStringLiteral("******** 전송실패(-3) 보유캐쉬 모자름 ****************");
    case -2: return QStringLiteral("******** 전송실패(-2) 아이디/비밀번호 일치하지 않음 ****************");
    case -1: return QStringLiteral("******** 전송실패(-1) 제목길이 36바이트 초과 ****************");
    default: return QStringLiteral("******** 기타전송실패(%1) ").arg(code) + detail + QStringLiteral(" ****************");
    }
}

// The result is posted as the sKind field as well as shown to the user, so changing these strings
// changes the request.
QString munjaneConnectorKindName(SmsKind k) { return k == SmsKind::Sms ? "SMS" : k == SmsKind::Lms ? "LMS" : "MMS"; }

} // namespace

QString MunjaneConnector::host() const { return SmsSettings::host(QStringLiteral("Munjane")); }
// Picture uploads and group batches go to this host; login, balance, single sends and the web
// pages use host(). Both must be set for every kind of send to work.
QString MunjaneConnector::groupHost() const { return SmsSettings::host(QStringLiteral("MunjaneGroup")); }

bool MunjaneConnector::login(const SmsPrompter &p, bool reportSuccess)
{
    // The account is read again at each login, so changed settings take effect without a new
    // object.
    id_ = SmsSettings::accountId(QStringLiteral("User5ID"));
    pw_ = SmsSettings::accountId(QStringLiteral("User5PASS"));
    if (id_.isEmpty() || pw_.isEmpty()) {
        p.info(smsBlankAccountText());
        return false;
    }
    // Without the vendor's address nothing can be asked: that is told, not a wrong password.
    if (host().isEmpty()) {
        buttons_ = false;
        p.info(SmsSettings::hostMissingText(QStringLiteral("Munjane")));
        return false;
    }
    const QString reply =
        SmsWebForm().add("sid", id_).add("spw", pw_).post(host(), QStringLiteral("/csmember/Login_proc.asp"), QString());
    int code = 0;
    // A reply of "1|abc" gives code 1 and cid_ "abc". Without a bar the code stays 0 and cid_
    // keeps its earlier value; case 0 below then shows the raw reply.
    if (const int bar = reply.indexOf(QLatin1Char('|')); bar >= 0) {
        code = xStrToInt(reply.left(bar));
        cid_ = reply.mid(bar + 1);
    }
    buttons_ = code == 1;
    if (code == 1) {
        if (reportSuccess)
            p.info(QStringLiteral("\r로그인에 성공하였습니다.\r\r"));
        return true;
    }
    QString text;
    // The number in brackets in these texts is not the reply code: code 2 is shown as 1, code 3 as
    // 2 and code 9 as 3.
    switch (code) {
    case 0: text = QStringLiteral("***** 로그인(0) 반환값 오류 <") + reply + QStringLiteral("> *********"); break;
    case 2: text = QStringLiteral("***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********"); break;
    case 3: text = QStringLiteral("***** 로그인(2) 일시정지회원 *********"); break;
    case 9: text = QStringLiteral("***** 로그인(3) 시스템오류 *********"); break;
    default: text = QStringLiteral("***** 로그인(9) 로그인을 실패하였습니다 **********"); break;
    }
    p.info(text + smsLoginTail());
    return false;
}

// Needs id_ and pw_ from an earlier login. The reply is read in the order code, balance, SMS
// price, LMS price, MMS price, free count: "1|10000|18|30|100|5" gives a balance of 10000, an SMS
// price of 18 and 5 free messages.
void MunjaneConnector::balance(const SmsPrompter &p)
{
    const QString reply = SmsWebForm().add("sid", id_).add("spw", pw_).post(
        host(), QStringLiteral("/csmember/CashCheck_proc.asp"), QStringLiteral("0|0.00|0.00|0.00|0.00|0.00"));
    // Cleared first, so a reply that breaks off early leaves 0 for the missing prices and not
    // those of the previous query.
    sms_ = lms_ = mms_ = 0;
    free_ = 0;
    int code = 0;
    // A field counts only when a "|" follows it; the free count takes the rest.
    QString rest = reply;
    auto take = [&rest](QString &field) {
        const int bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0)
            return false;
        field = rest.left(bar);
        rest = rest.mid(bar + 1);
        return true;
    };
    QString f;
    bool all = true;
    // Each step runs only if the one before found its field, so a short reply cannot shift a later
    // value into the wrong variable.
    if ((all = take(f)))
        code = xStrToInt(f);
    if (all && (all = take(f)))
        balance_ = xStrToInt64(f);
    if (all && (all = take(f)))
        sms_ = xStrToFloat(f);
    if (all && (all = take(f)))
        lms_ = xStrToFloat(f);
    if (all && (all = take(f)))
        mms_ = xStrToFloat(f);
    if (all)
        free_ = xStrToInt64(rest);
    // The SMS price is the divisor for the count below, so a reply with code 1 but no such price
    // is treated as a failed query. With a balance of 10000 and a price of 18, floor(555.55) gives
    // a count of 555.
    if (code == 1 && sms_ > 0) {
        labels_.cost = smsGroupDigits(balance_);
        labels_.price = smsGroupDecimal(sms_, 0, 2);
        labels_.count = smsGroupDigits(qint64(std::floor(double(balance_) / sms_)));
        return;
    }
    // labels_ is not touched on this path, so labels() goes on returning the values of the last
    // good query.
    sms_ = lms_ = mms_ = 1;
    free_ = 1;
    p.info(QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오"));
}

void MunjaneConnector::showBalance(const SmsPrompter &p)
{
    balance(p);
    // A kind with price 0 shows "-" as its count, which also avoids the division by zero.
    auto line = [this](const QString &label, double price) {
        const QString count = price > 0 ? smsGroupDigits(qint64(std::floor(double(balance_) / price))) : QStringLiteral("-");
        return QStringLiteral("\r\r") + label + smsGroupDecimal(price, 1, 2) + QStringLiteral(" (") + count + QStringLiteral(")");
    };
    QString text = QStringLiteral("사용 가능한 금액 : ") + smsGroupDigits(balance_);
    if (free_ > 0)
        text += QStringLiteral("    무료 건수 : ") + smsGroupDigits(free_);
    text += line(QStringLiteral("   SMS 단가(가능건수) : "), sms_) + line(QStringLiteral("   LMS 단가(가능건수) : "), lms_)
        + line(QStringLiteral("   MMS 단가(가능건수) : "), mms_);
    p.info(text);
}

// Builds the vendor's send time, with seconds fixed at 00: "2025.03.07" and "09:30" give
// "20250307093000". An empty result means no reservation.
QString MunjaneConnector::reservation(bool reserve, const QString &date, const QString &time) const
{
    if (!reserve)
        return {};
    return QString(date).remove(QLatin1Char('.')) + QString(time).remove(QLatin1Char(':')) + QStringLiteral("00");
}

QString MunjaneConnector::uploadPicture(const QString &file)
{
    QString source = file;
    bool wide = false;
    // The whole path is tested, not just the file name. One character above 'z', such as a Hangul
    // syllable in a folder name, is enough to upload from a copy.
    for (const QChar c : file)
        if (c.unicode() > 'z')
            wide = true;
    if (wide) {
        const QString doc = dq::winJoin(dq::programFolder(), QStringLiteral("DOC"));
        QDir().mkpath(doc);
        const QString suffix = QFileInfo(file).suffix();
        // The copy is named by the time down to milliseconds, which leaves digits alone before the
        // suffix. The suffix itself is kept as it was.
        source = dq::winJoin(doc, now().toString(QStringLiteral("yyMMddHHmmsszzz"))
                                      + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
        // QFile::copy does not overwrite, so a file already there under this name would make it
        // fail.
        QFile::remove(source);
        if (!QFile::copy(file, source))
            return {};
    }
    const QString reply = SmsWebForm::upload(groupHost(), QStringLiteral("/csmember/csUpload.asp"), QStringLiteral("FILE"),
                                             source, QStringLiteral("2|접속오류"));
    // "1|name" gives "name": mid(2) drops the digit and the bar. Any reply that does not start
    // with 1, including the "2|접속오류" passed above, gives an empty name, which callers take as
    // failure.
    return reply.startsWith(QLatin1Char('1')) ? reply.mid(2) : QString();
}

bool MunjaneConnector::sendSingle(const SmsJob &job, const SmsPrompter &p)
{
    QString reply;
    QString remote;
    if (job.kind == SmsKind::Mms) {
        remote = uploadPicture(job.picture);
        if (remote.isEmpty())
            reply = QStringLiteral("-22|사진첨부오류|0");
    }
    // A reply already filled in by a failed picture upload skips the post, so nothing is sent
    // without its picture and the failure is worded by the same code as a vendor refusal.
    if (reply.isEmpty()) {
        const QString title = job.title + QLatin1Char('\n');
        SmsWebForm f;
        f.add("sid", id_).add("spw", pw_);
        if (job.kind == SmsKind::Sms) {
            f.add("cid", cid_).add("sRecv", job.receiver).add("sSend", job.sender).add("dSendDate", job.reservation)
                .add("sKind", QStringLiteral("SMS")).add("sContent", job.message, true);
        } else {
            f.add("sRecv", job.receiver).add("sSend", job.sender).add("dSendDate", job.reservation).add("cid", cid_);
            if (job.kind == SmsKind::Mms)
                f.add("sFile", remote);
            f.add("sKind", munjaneConnectorKindName(job.kind)).add("sTitle", title, true).add("sContent", job.message, true);
        }
        reply = f.post(host(), QStringLiteral("/csmember/SendMsg_Proc.asp"), kSendFailure);
    }
    // Only a code above 0 is success; a reply without a bar counts as -23.
    const CodeReply r = parseCode(reply);
    const int code = r.hasBar ? r.code : -23;
    if (code > 0)
        p.info(munjaneConnectorKindName(job.kind) + QStringLiteral(" 전송을 완료하였습니다"));
    else
        p.info(failureText(code, r.detail));
    return code > 0;
}

// Needs job.block to be set, and a balance query beforehand: until then balance_ is 0 and so are
// the LMS and MMS prices, and the job is turned down here before any post.
bool MunjaneConnector::sendGroup(const SmsJob &job, const SmsPrompter &p)
{
    const TSmsBlock &b = *job.block;
    // Balance check by kind; a price of 0 leaves nothing to compare with.
    const bool smsKind = job.kind == SmsKind::Sms && job.byteCount <= 90;
    const double price = smsKind ? sms_ : job.kind == SmsKind::Mms ? mms_ : lms_;
    const QString label = smsKind ? QStringLiteral("SMS 가능건수 : ")
                                  : job.kind == SmsKind::Mms ? QStringLiteral("MMS 가능건수 : ") : QStringLiteral("LSM 가능건수 : ");
    if (price <= 0) {
        p.info(SmsGroup::noPriceText());
        return false;
    }
    // Rounded down, since a part of a message cannot be paid for: 10000 at 18 affords 555, so a
    // job of 600 stops here.
    const qint64 affordable = qint64(std::floor(double(balance_) / price));
    if (affordable < job.expected) {
        p.info(SmsGroup::shortfallText(job.expected, label + smsGroupDigits(affordable)));
        return false;
    }
    QString remote;
    // The picture is uploaded once, before the first batch, and its remote name is reused by each
    // batch.
    if (job.kind == SmsKind::Mms) {
        remote = uploadPicture(job.picture);
        if (remote.isEmpty()) {
            p.info(QStringLiteral("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요"));
            return false;
        }
    }
    const QString title = job.title + QLatin1Char('\n');
    auto post = [&](const QString &numbers) {
        SmsWebForm f;
        f.add("sid", id_).add("spw", pw_);
        if (job.kind == SmsKind::Sms) {
            f.add("sRecv", numbers).add("sSend", job.sender).add("dSendDate", job.reservation).add("cid", cid_)
                .add("sKind", QStringLiteral("SMS")).add("sContent", job.message, true);
        } else {
            f.add("sRecv", numbers).add("sSend", job.sender).add("dSendDate", job.reservation);
            if (job.kind == SmsKind::Mms)
                f.add("sFile", remote);
            f.add("cid", cid_).add("sKind", munjaneConnectorKindName(job.kind)).add("sTitle", title, true).add("sContent", job.message, true);
        }
        return f.post(groupHost(), QStringLiteral("/csmember/SendGroupMsg_Proc.asp"), kSendFailure);
    };
    QStringList batch;
    qint64 accepted = 0;
    CodeReply last;
    bool anyReply = false;
    QStringList refused;
    // Posts the collected numbers as one request and empties the batch. A refusal is noted and
    // later batches still go out, so part of a job may be sent even when the method returns false.
    auto flush = [&] {
        if (batch.isEmpty())
            return;
        const QString reply = post(batch.join(QLatin1Char('|')));
        const CodeReply r = parseCode(reply);
        if (r.hasBar) {
            last = r;
            anyReply = true;
            // On success the second field is the number of messages accepted, so "1|500|0" adds
            // 500. Text that is not a number adds 0.
            const int second = reply.section(QLatin1Char('|'), 1, 1).toInt();
            if (r.code > 0)
                accepted += second;
        }
        if (!r.hasBar || r.code <= 0)
            refused << QStringLiteral("%1개의 번호 : ").arg(batch.size()) + reply;
        batch.clear();
    };
    for (int i = 0; i < b.RecipientCount; ++i) {
        if (SmsGroup::taken(b.Recipients[i], job.skipRepeats))
            batch << b.Recipients[i].Phone;
        // Posting at kBatch keeps each request at 500 numbers or fewer: 1200 recipients go out as
        // 500, 500 and 200.
        if (batch.size() >= kBatch)
            flush();
    }
    // Sends the remainder, the last 200 of 1200; after an exact multiple of 500 the batch is empty
    // and nothing is posted.
    flush();
    if (!refused.isEmpty()) {
        // A refused batch is never reported as success.
        p.info(QStringLiteral("단체발송 중 %1번의 전송이 거부되었습니다.\r\r").arg(refused.size()) + refused.join(QLatin1Char('\r'))
               + QStringLiteral("\r\r") + QStringLiteral("%1개의 자료가 전송되었습니다").arg(accepted));
        return false;
    }
    // Refusals have returned above, so this catches the job in which no recipient was taken and no
    // batch was posted. It is told as code -23 with no detail.
    if (!anyReply || last.code <= 0) {
        p.info(failureText(anyReply ? last.code : -23, last.detail));
        return false;
    }
    p.info(SmsGroup::summary(QStringLiteral("단체발송을 완료하였습니다 ( %1 )").arg(job.expected), b, job.skipRepeats,
                             QStringLiteral("%1개의 자료가 전송되었습니다").arg(accepted)));
    return true;
}

// Logs in first so that the link carries a current cid_; a failed login has told the user already
// and gives an empty string.
QString MunjaneConnector::pageUrl(const QString &button, const SmsPrompter &p)
{
    if (!login(p, false))
        return {};
    QString path;
    // Each path ends in "?" because the parameters are appended directly. Any other button name
    // leads to the reservation list.
    if (button == QLatin1String("잔액충전"))
        path = QStringLiteral("/order/orderSel.asp?");
    else if (button == QLatin1String("전송결과조회"))
        path = QStringLiteral("/mypage/m_sendList.asp?");
    else
        path = QStringLiteral("/mypage/m_resvList.asp?");
    return host() + path + QStringLiteral("sId=") + QString::fromLatin1(SmsWebForm::encode(id_)) + QStringLiteral("&sPw=")
        + QString::fromLatin1(SmsWebForm::encode(pw_)) + QStringLiteral("&cid=") + QString::fromLatin1(SmsWebForm::encode(cid_));
}
