/*
 * Sends SMS and MMS through a SuremGateway and keeps the balance, price and remaining count as
 * display labels. login fills id_ and pw_ and passes ticket_ to the gateway; later calls use all
 * three, so it has to come first. Single and group sends share one route: SMS goes through
 * sendPieces, cut and paced, and MMS goes to the gateway in one call. The gateway's code 1 means
 * success, and other codes are turned into texts. sendGroup judges the balance from the labels, so
 * they should be refreshed before it.
 */
#include "SuremConnector.h"

#include "Cp949.h"
#include "SmsFormat.h"
#include "SmsSettings.h"
#include "xModule.h"

#include <QCoreApplication>
#include <QDateTime>

// Splits a number into three parts for the gateway, ignoring everything but digits. The list has
// three entries for any input, which sendPieces relies on when it indexes 0 to 2: "12345" gives
// "123", "45" and an empty part.
QStringList smsPhoneParts(const QString &number)
{
    const QString d = QString(number).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    auto split = [&d](int a, int b) { return QStringList{d.left(a), d.mid(a, b), d.mid(a + b)}; };
    // Tested before the length, since these numbers get a four-digit first part: "01301234567"
    // gives 0130, 123, 4567, where the 11-digit case would give 013, 0123, 4567.
    if (d.startsWith(QLatin1String("013")))
        return split(4, 3);
    switch (d.length()) {
    case 11: return split(3, 4);
    case 10: return split(3, 3);
    case 9: return split(2, 3);
    default: return split(3, 3);
    }
}

// Cuts by CP949 bytes, not characters: 200 Latin letters at width 88 give pieces of 88, 88 and 24.
// An empty message gives no pieces.
QStringList smsPieces(const QString &message, int width)
{
    QStringList out;
    QByteArray rest = dq::cp949::encode(message);
    while (!rest.isEmpty()) {
        qsizetype n = dq::cp949::safeCut(rest, width);
        // Takes at least a character's bytes, so the loop ends even when safeCut finds nothing
        // that fits.
        if (n <= 0)
            n = qMin<qsizetype>(rest.size(), 2);
        out << dq::cp949::decode(rest.left(n));
        rest = rest.mid(n);
    }
    return out;
}

SuremConnector::SuremConnector(std::unique_ptr<SuremGateway> gateway)
    : gateway_(std::move(gateway))
{
    // sendPieces waits on these two between pieces; idle handles events for up to 50 ms a turn, so
    // the window keeps responding.
    clockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    idle = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); };
}

void SuremConnector::setLabels(qint64 balance, qint64 price)
{
    labels_.cost = smsGroupDigits(balance);
    // Whole messages only: 1000 at a price of 30 gives 33. Without a price the count is "-", which
    // sendGroup looks for and refuses.
    labels_.count = price > 0 ? smsGroupDigits(balance / price) : QStringLiteral("-");
    labels_.price = smsGroupDigits(price);
}

bool SuremConnector::login(const SmsPrompter &p, bool reportSuccess)
{
    const bool second = account_ == QLatin1String("2");
    // Read anew at each login, so a changed account takes effect then; account "2" has its own
    // pair of keys.
    id_ = SmsSettings::accountId(second ? QStringLiteral("UserMID") : QStringLiteral("UserSID"));
    pw_ = SmsSettings::accountId(second ? QStringLiteral("UserMPASS") : QStringLiteral("UserSPASS"));
    if (id_.isEmpty() || pw_.isEmpty()) {
        p.info(smsBlankAccountText());
        return false;
    }
    if (!gateway_->available()) {
        p.info(gateway_->unavailableText());
        return false;
    }
    qint64 balance = 0, price = 0;
    const int r = gateway_->login(id_, pw_, ticket_, balance, price);
    // Only a login that succeeded spares the next send its own.
    loggedIn_ = r == 1;
    if (r == 1) {
        setLabels(balance, price);
        if (reportSuccess)
            p.info(QStringLiteral("\r로그인에 성공하였습니다.\r\r"));
        return true;
    }
    QString text;
    switch (r) {
    case 21: text = QStringLiteral("***** 로그인: Connent 실패 ***********"); break;
    case 22: text = QStringLiteral("***** 로그인: 데이터 Send 실패 **********"); break;
    case 23: text = QStringLiteral("***** 로그인: Ack Receive 실패 **********"); break;
    case 40: text = QStringLiteral("***** 로그인: SMS 서버 이상 **********"); break;
    case 41: text = QStringLiteral("***** 로그인: 아이디 미등록 사용자 **********"); break;
    case 99: text = QStringLiteral("***** 로그인: 패스워드가 틀립니다 **********"); break;
    default: text = QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********"); break;
    }
    p.info(text + QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                                 "{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요"));
    return false;
}

// A failed query leaves the labels at their last values and tells the user.
void SuremConnector::balance(const SmsPrompter &p)
{
    qint64 balance = 0, price = 0;
    if (gateway_->available() && gateway_->balance(id_, pw_, ticket_, balance, price) == 1)
        setLabels(balance, price);
    else
        p.info(QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"));
}

void SuremConnector::showBalance(const SmsPrompter &p)
{
    balance(p);
    p.info(QStringLiteral("사용 가능한 금액 : ") + labels_.cost + QStringLiteral("\r\r건당 금액 : ") + labels_.price
           + QStringLiteral("\r\r사용 가능한 횟수 : ") + labels_.count);
}

// Builds "date|time" without dots and colons and with 00 for the seconds, so "14:30" becomes
// "143000". sendPieces splits the result at the bar and the MMS calls remove the bar, so the form
// must stay the same for both.
QString SuremConnector::reservation(bool reserve, const QString &date, const QString &time) const
{
    if (!reserve)
        return QStringLiteral("00000000|000000");
    return QString(date).remove(QLatin1Char('.')) + QLatin1Char('|') + QString(time).remove(QLatin1Char(':'))
        + QStringLiteral("00");
}

int SuremConnector::sendPieces(const QString &sender, const QString &receiver, const QString &name, const SmsJob &job,
                               const QString &message)
{
    const QStringList s = smsPhoneParts(sender), r = smsPhoneParts(receiver);
    SuremSmsCall call;
    call.id = id_;
    call.password = pw_;
    call.ticket = ticket_;
    call.sender = sender;
    call.recv1 = r[0], call.recv2 = r[1], call.recv3 = r[2];
    call.name = name;
    call.send1 = s[0], call.send2 = s[1], call.send3 = s[2];
    call.date = job.reservation.section(QLatin1Char('|'), 0, 0);
    call.time = job.reservation.section(QLatin1Char('|'), 1, 1);
    // Stays 0 when there is no piece to send, which the callers count as a failure.
    int code = 0;
    qint64 started = -1;
    for (const QString &piece : smsPieces(message, 88)) {
        // Keeps more than a second between the starts of two pieces: one started at 5000 ms holds
        // the next until 6001. started is -1 only before the first piece, which goes at once.
        if (started >= 0)
            while (clockMs() - started <= 1000)
                idle();
        started = clockMs();
        call.piece = piece;
        qint64 balance = 0, price = 0;
        code = gateway_->sendSms(call, balance, price);
    }
    return code;
}

namespace {
QString smsFailure(int r)
{
    switch (r) {
    case 11: return QStringLiteral("전화번호이상");
    case 21: return QStringLiteral("Connect 실패");
    case 23: return QStringLiteral("데이터 Send 실패");
    case 40: return QStringLiteral("Ack Receive 실패");
    case 67: return QStringLiteral("잔액부족");
    case 68: return QStringLiteral("고객사 코드 이상");
    case 73: return QStringLiteral("미등록회원");
    case 77: return QStringLiteral("메시지의 내용이 없음");
    case 78: return QStringLiteral("전화번호에 문제가 있음");
    case 80: return QStringLiteral("이동통신사번호이상");
    case 82: return QStringLiteral("700, 800 금지업체");
    case 84: return QStringLiteral("예약일자이상");
    case 85: return QStringLiteral("호출 URL 이상");
    case 99: return QStringLiteral("데이타포맷오류");
    default: return {};
    }
}
// Kept apart from smsFailure because the same code can mean something else: 78 is a phone number
// problem there and a file path error here.
QString mmsFailure(int r)
{
    switch (r) {
    case 67: return QStringLiteral("잔액에러");
    case 69: return QStringLiteral("알수없는 시스템에러");
    case 70: return QStringLiteral("건수제한");
    case 73: return QStringLiteral("미등록 ID");
    case 78: return QStringLiteral("파일경로오류");
    case 79: return QStringLiteral("파일열기오류");
    case 80: return QStringLiteral("전화번호 이상");
    case 84: return QStringLiteral("미등록 컨텐츠 TYPE");
    case 85: return QStringLiteral("미지원 파일존재");
    default: return {};
    }
}
} // namespace

bool SuremConnector::sendSingle(const SmsJob &job, const SmsPrompter &p)
{
    if (!gateway_->available()) {
        p.info(gateway_->unavailableText());
        return false;
    }
    const bool sms = job.kind == SmsKind::Sms;
    int r;
    if (sms) {
        r = sendPieces(job.sender, job.receiver, job.recipientName, job, job.message);
    } else {
        SuremMmsCall m{QStringLiteral("0"), id_, ticket_, job.receiver, job.sender, job.title, job.message,
                       QString(job.reservation).remove(QLatin1Char('|')), job.picture};
        r = gateway_->sendMms(m);
    }
    if (r == 1) {
        p.info(sms ? QStringLiteral("SMS 전송을 완료하였습니다.") : QStringLiteral("MMS 전송을 완료하였습니다."));
        return true;
    }
    const QString known = sms ? smsFailure(r) : mmsFailure(r);
    if (!known.isEmpty())
        p.info(QStringLiteral("******** 전송실패: ") + known + QStringLiteral(" ****************"));
    else
        p.info(sms ? QStringLiteral("SMS 전송이 실패하였습니다.") : QStringLiteral("MMS 전송이 실패하였습니다 (%1)").arg(r));
    return false;
}

bool SuremConnector::sendGroup(const SmsJob &job, const SmsPrompter &p)
{
    if (!gateway_->available()) {
        p.info(gateway_->unavailableText());
        return false;
    }
    const TSmsBlock &b = *job.block;
    // Read back from the label, so its commas must go first: "1,234" gives 1234. When the label is
    // "-" the number is not used.
    const qint64 count = xStrToInt64(QString(labels_.count).remove(QLatin1Char(',')));
    if (labels_.count == QLatin1String("-")) {
        p.info(SmsGroup::noPriceText());
        return false;
    }
    if (count < job.expected) {
        p.info(QStringLiteral("단체발송 %1건을 보내기에 잔액이 부족합니다").arg(job.expected)
               + QStringLiteral("\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"));
        return false;
    }
    int sent = 0, failures = 0;
    for (int i = 0; i < b.RecipientCount; ++i) {
        // progress gets the position in the whole list, skipped members included. A false from it
        // ends the loop, and the summary still follows.
        if (job.progress && !job.progress(i + 1, b.RecipientCount))
            break;
        const TSmsRecipient &r = b.Recipients[i];
        if (!SmsGroup::taken(r, job.skipRepeats))
            continue;
        const QString message = SmsGroup::personal(job.message, r);
        // Counts the members tried, failed ones included. It also numbers the MMS calls, so it
        // rises before the send.
        ++sent;
        int result;
        if (job.kind == SmsKind::Sms) {
            result = sendPieces(job.sender, r.Phone, r.Name, job, message);
        } else {
            SuremMmsCall m{xIntToStrPad(sent, 5), id_, ticket_, QString(r.Phone).remove(QLatin1Char('-')), job.sender,
                           job.title, message, QString(job.reservation).remove(QLatin1Char('|')), job.picture};
            result = gateway_->sendMms(m);
        }
        if (result != 1)
            ++failures;
    }
    p.info(SmsGroup::summary(QString(job.kind == SmsKind::Sms ? "SMS" : "MMS") + QStringLiteral(" 전송을 완료하였습니다 ( %1 )").arg(sent),
                             b, job.skipRepeats, SmsGroup::failuresPart(failures)));
    return failures == 0;
}

// id_ is what login last read. A button other than the two named here leads to the main page.
QString SuremConnector::pageUrl(const QString &button, const SmsPrompter &)
{
    const QString base = SmsSettings::host(QStringLiteral("Surem"));
    const QString folder = account_ == QLatin1String("2") ? QStringLiteral("/client/quendrax1/") : QStringLiteral("/client/quendrax/");
    if (button == QLatin1String("잔액충전"))
        return base + folder + QStringLiteral("cash.asp?usercode=") + id_;
    if (button == QLatin1String("전송결과조회"))
        return base + folder + QStringLiteral("result.asp?usercode=") + id_;
    return base + QStringLiteral("/main.asp");
}
