/*
 * Holds what the vendors' connectors share: the prompter that stays silent in automatic sends, and
 * the rules and texts of a group send. taken() judges single entries while expected() works from
 * the block's counters, so both need the same skipRepeats for their numbers to agree.
 */
#include "SmsConnector.h"

#include "xModule.h"

void SmsPrompter::info(const QString &text) const
{
    if (!quiet)
        xMessage(text);
}

bool SmsPrompter::ask(const QString &text) const
{
    // The confirmation is recognized by its exact text, so callers must pass kConfirm itself; any
    // other wording is answered with no.
    if (quiet)
        return text == kConfirm;
    return xMessageYN(text);
}

namespace SmsGroup {

bool taken(const TSmsRecipient &r, bool skipRepeats)
{
    if (r.Mark == QLatin1String("x"))
        return false;
    return !(skipRepeats && r.Mark == QLatin1String("*"));
}

// With 10 recipients, 1 excluded and 2 repeats this gives 7 while skipping repeats and 9
// otherwise. The two counters must not count the same entry.
int expected(const TSmsBlock &b, bool skipRepeats)
{
    return b.RecipientCount - b.ExcludedCount - (skipRepeats ? b.RepeatCount : 0);
}

QString personal(const QString &message, const TSmsRecipient &r)
{
    if (!message.contains(QLatin1String(".NAME"), Qt::CaseInsensitive)
        && !message.contains(QLatin1String(".DATE"), Qt::CaseInsensitive))
        return message;
    QString m = xReplaceAll(message, QStringLiteral(".NAME"), r.Name.trimmed());
    return xReplaceAll(m, QStringLiteral(".DATE"), r.Date.trimmed());
}

QString summary(const QString &completion, const TSmsBlock &b, bool skipRepeats, const QString &third)
{
    const QString repeats = skipRepeats && b.RepeatCount > 0
        ? QStringLiteral("%1개의 자료가 중복되어 발송에서 제외되었습니다").arg(b.RepeatCount)
        : QString();
    // An empty part still leaves its line, so the layout stays the same.
    return completion + QStringLiteral("\r") + repeats + QStringLiteral("\r") + third + QStringLiteral("\r")
        + QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다");
}

QString failuresPart(int failures)
{
    return failures > 0 ? QStringLiteral("%1개의 자료가 전송시에 오류가 발생하였습니다").arg(failures) : QString();
}

QString shortfallText(int expected, const QString &detail)
{
    return QStringLiteral("단체발송 %1건을 보내기에 잔액이 부족합니다").arg(expected) + QStringLiteral("\r\r") + detail
        + QStringLiteral("\r\r") + QStringLiteral("잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");
}

QString noPriceText()
{
    return QStringLiteral("건당 금액을 알 수 없어 잔액과 비교할 수 없으므로 단체발송을 하지 않습니다.\r\r"
                          "[잔액조회]를 다시 해보시고 같은 경우 고객지원실로 문의주세요");
}

} // namespace SmsGroup

QString smsLoginTail()
{
    return QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                          "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요");
}

QString smsBlankAccountText()
{
    return QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서\r"
                          "         문자서비스(SMS)의 아이디/패스워드를 등록하세요");
}
