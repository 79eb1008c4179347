/*
 * Sends text messages through a gateway object that it owns and that does the actual vendor calls.
 * Login reads the account from the settings, signs in at the gateway and refreshes the balance
 * labels. The send methods ask the gateway whether it is available before anything else, then pass
 * on digits, text and reservation time one message at a time. Results and errors reach the user
 * through the prompter.
 */
#include "NamooConnector.h"

#include "SmsFormat.h"
#include "SmsSettings.h"
#include "SuremConnector.h"
#include "xModule.h"

// Takes over the gateway, which must not be null: the other methods use it without a test.
NamooConnector::NamooConnector(std::unique_ptr<NamooGateway> gateway)
    : gateway_(std::move(gateway))
{
}

bool NamooConnector::login(const SmsPrompter &p, bool reportSuccess)
{
    id_ = SmsSettings::accountId(QStringLiteral("UserNID"));
    pw_ = SmsSettings::accountId(QStringLiteral("UserNPASS"));
    if (id_.isEmpty() || pw_.isEmpty()) {
        p.info(QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r{ 환경정보-서버지정 }에서 문자서비스(SMS)의 "
                              "아이디/패스워드를 등록하세요"));
        return false;
    }
    if (!gateway_->available()) {
        p.info(gateway_->unavailableText());
        return false;
    }
    const QString partner = SmsSettings::vendorKey(QStringLiteral("Namoo"), QStringLiteral("Partner"), QStringLiteral("592"));
    const QString key = SmsSettings::vendorKey(QStringLiteral("Namoo"), QStringLiteral("AccessKey"),
                                               QStringLiteral("3C71A0F4-2E68-4D1B-A7C3-51F9E02B6D84"));
    loggedIn_ = gateway_->login(partner, key, id_, pw_);
    if (loggedIn_) {
        // A balance query that fails here shows its own message but does not undo the login, which
        // still returns true.
        balance(p);
        if (reportSuccess)
            p.info(QStringLiteral("\r로그인에 성공하였습니다.\r\r"));
        return true;
    }
    const NamooError e = gateway_->lastError();
    p.info(QString::number(e.number) + QLatin1Char(':') + e.text
           + QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r{ 환경정보-서버지정 }에서 문자서비스(SMS)의 "
                            "아이디/패스워드를 확인하세요"));
    return false;
}

void NamooConnector::balance(const SmsPrompter &p)
{
    qint64 a = 0, b = 0;
    // On failure labels_ stays as it was, so showBalance then shows the earlier values after the
    // error message.
    if (!gateway_->available() || !gateway_->account(a, b)) {
        p.info(QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오.\r\r") + gateway_->lastError().text);
        return;
    }
    const qint64 price = gateway_->unitPrice();
    labels_.cost = smsGroupDigits(a + b);
    // A unit price of 0 gives "-" and avoids the division by zero.
    labels_.count = price > 0 ? smsGroupDigits(a / price + b) : QStringLiteral("-");
    labels_.price = smsGroupDigits(price);
}

void NamooConnector::showBalance(const SmsPrompter &p)
{
    balance(p);
    p.info(QStringLiteral("사용 가능한 금액 : ") + labels_.cost + QStringLiteral("\r\r건당 금액 : ") + labels_.price
           + QStringLiteral("\r\r사용 가능한 횟수 : ") + labels_.count);
}

QString NamooConnector::reservation(bool reserve, const QString &date, const QString &time) const
{
    if (!reserve)
        return {};
    // Twelve digits without seconds: "2025.03.07" and "09:30" give "202503070930".
    return QString(date).remove(QLatin1Char('.')) + QString(time).remove(QLatin1Char(':'));
}

bool NamooConnector::sendSingle(const SmsJob &job, const SmsPrompter &p)
{
    if (!gateway_->available()) {
        p.info(gateway_->unavailableText());
        return false;
    }
    const QString sender = smsPhoneParts(job.sender).join(QString());
    const QString receiver = smsPhoneParts(job.receiver).join(QString());
    bool sent = false;
    NamooError error;
    for (const QString &piece : smsPieces(job.message, 80)) {
        error = NamooError();
        sent = gateway_->send(job.reservation, receiver, sender, piece, error);
    }
    if (sent) {
        p.info(QStringLiteral("문자메시지 전송을 완료하였습니다.\r\r전송내역은 홈페이지(") + SmsSettings::host(QStringLiteral("Namoo"))
               + QStringLiteral(")에서 확인이 가능합니다"));
        return true;
    }
    if (error.present)
        p.info(QStringLiteral("******** 전송실패: %1-").arg(error.number) + error.text + QStringLiteral(" ****************"));
    else
        p.info(QStringLiteral("******** 전송실패: 알수없음 ****************"));
    return false;
}

// Makes one gateway call per recipient, because the text is made personal for each. A failed call
// is counted and the loop goes on with the next recipient.
bool NamooConnector::sendGroup(const SmsJob &job, const SmsPrompter &p)
{
    if (!gateway_->available()) {
        p.info(gateway_->unavailableText());
        return false;
    }
    const TSmsBlock &b = *job.block;
    const QString sender = smsPhoneParts(job.sender).join(QString());
    int sent = 0, failures = 0;
    for (int i = 0; i < b.RecipientCount; ++i) {
        // Gets the position in the list, starting at 1, before any entry is skipped. A false
        // result ends the loop; messages already passed on stay sent and the summary is still
        // shown.
        if (job.progress && !job.progress(i + 1, b.RecipientCount))
            break;
        const TSmsRecipient &r = b.Recipients[i];
        if (dupe && r.Mark == QLatin1String("*"))
            continue;
        NamooError error;
        // Counted before the call, so the total in the summary includes the failed attempts.
        ++sent;
        if (!gateway_->send(job.reservation, QString(r.Phone).remove(QRegularExpression(QStringLiteral("[^0-9]"))), sender,
                            SmsGroup::personal(job.message, r), error))
            ++failures;
    }
    p.info(SmsGroup::summary(QStringLiteral("문자메시지 전송을 완료하였습니다 ( %1 )").arg(sent), b, dupe,
                             SmsGroup::failuresPart(failures)));
    // Stopping through progress is not a failure in itself: the result is true if no attempted
    // send failed.
    return failures == 0;
}
