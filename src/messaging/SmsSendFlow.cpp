/*
 * Turns the SMS window's contents into one SmsJob and hands it to the vendor's connector, asking
 * and checking on the way. run goes through confirmation, login, the J and M questions, building
 * the job and checking it, and only then sends; a refusal at any of these steps returns with
 * attempted still false. Answers may change the caller's state (reserve, title), and those changes
 * stay even when a later step stops the send. Text lengths are measured in bytes, not characters.
 */
#include "SmsSendFlow.h"

#include "Cp949.h"
#include "SmsSettings.h"
#include "xModule.h"

SmsVendorTraits SmsVendorTraits::of(const QString &letter)
{
    SmsVendorTraits t;
    t.letter = letter;
    if (letter == QLatin1String("S")) {
        t.smsThreshold = 89;
        t.titleBytes = 90;
    } else if (letter == QLatin1String("N")) {
        t.smsThreshold = 81;
        t.titleBytes = 0;
        t.pictures = false;
        t.kindButtons = false;
    }
    return t;
}

namespace {

// The first bytes of text, never splitting a character.
QString cutBytes(const QString &text, int width)
{
    // Measured on the CP949 bytes, where a Hangul syllable takes two: if byte 80 is the first half
    // of one, a cut to 80 ends after 79.
    const QByteArray b = dq::cp949::encode(text);
    if (b.size() <= width)
        return text;
    return dq::cp949::decode(b.left(dq::cp949::safeCut(b, width)));
}

} // namespace

QString namooMessage(const QString &memo) { return cutBytes(xMemoJoin(memo, 16), 80); }

int smsByteCount(const QString &letter, const QString &memo)
{
    // Counts the joined memo before namooMessage cuts it, so the figure can exceed 80 though the
    // sent text cannot.
    if (letter == QLatin1String("N"))
        return xByteLen(xMemoJoin(memo, 16));
    return xByteLen(xMessageText(memo));
}

SmsFlowResult SmsSendFlow::run(SmsWindowState &s)
{
    SmsFlowResult result;
    const QString v = c_.letter();
    const bool web = v == QLatin1String("J") || v == QLatin1String("M");
    const bool ask = SmsSettings::askBeforeSend();

    // 1. Surem asks before anything else.
    if (v == QLatin1String("S") && ask && !p_.ask(SmsPrompter::kConfirm))
        return result;
    // 2. The login gate.
    if (v == QLatin1String("J") || ((v == QLatin1String("S") || v == QLatin1String("N")) && c_.needsLoginBeforeSend())) {
        if (!c_.login(p_, false))
            return result;
    }

    // Kind.
    SmsKind kind = SmsKind::Sms;
    // For N the window's choice is ignored and the kind stays SMS.
    if (v != QLatin1String("N") && !s.smsSelected)
        kind = s.picture.isEmpty() ? SmsKind::Lms : SmsKind::Mms;
    QString picture = s.picture;
    const int bytes = smsByteCount(v, s.memo);

    // 5. Munjane and MSoft only.
    if (web) {
        if (s.smsSelected && bytes > 90) {
            p_.info(QStringLiteral("SMS 문자전송 글자수(90)를 초과하였습니다"));
            return result;
        }
        if (!s.reserve) {
            // Comparing text works as comparing times because both sides run from year to minute
            // with leading zeros: "09:59" sorts before "10:00". The entered date and time must
            // keep that form.
            const QString entered = s.date + QLatin1Char(' ') + s.time;
            const QString present = now().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
            if (entered > present) {
                if (!p_.ask(QStringLiteral("바로 전송하지않고 ") + s.date + QLatin1Char(' ') + s.time
                            + QStringLiteral(" 예약전송하시겠습니까 ?")))
                    return result;
                s.reserve = true;
            }
        }
        if (s.smsSelected && !picture.isEmpty()) {
            if (!p_.ask(QStringLiteral("사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?")))
                return result;
            // Only the local copy is emptied; the window keeps its picture.
            picture.clear();
        }
        if (!s.smsSelected && s.title.trimmed().isEmpty()) {
            if (v == QLatin1String("J")) {
                const QStringList lines = s.memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
                // value(1) is empty for a one-line memo. The two lines join without a space:
                // "Sale" and "today" give "Saletoday".
                s.title = lines.value(0).trimmed() + lines.value(1).trimmed();
            } else {
                p_.info(QStringLiteral("LMS/MMS 문자전송에는 문자제목이 필요합니다"));
                return result;
            }
        }
        // This question stands in for the general confirmation below, so the user answers one or
        // the other, not both.
        if (!s.smsSelected && picture.isEmpty() && bytes <= 90) {
            if (!p_.ask(QStringLiteral("90바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?")))
                return result;
        } else if (ask && !p_.ask(SmsPrompter::kConfirm)) {
            return result;
        }
    }

    // 3. and 4.
    SmsJob job;
    job.kind = kind;
    job.picture = kind == SmsKind::Mms ? picture : QString();
    job.reservation = c_.reservation(s.reserve, s.date, s.time);
    const bool digitsSender = v == QLatin1String("S") || v == QLatin1String("N");
    job.sender = digitsSender ? QString(s.from).remove(QRegularExpression(QStringLiteral("[^0-9]"))) : s.from.trimmed();
    job.message = v == QLatin1String("N") ? namooMessage(s.memo) : xMessageText(s.memo);
    job.title = s.title.trimmed();
    if (SmsVendorTraits::of(v).titleBytes > 0)
        job.title = cutBytes(job.title, SmsVendorTraits::of(v).titleBytes);
    job.byteCount = bytes;

    // 6. Checks.
    const QString senderBlank = QStringLiteral("오류 : 보내는 사람 전화번호가 공백이면 안됩니다");
    if (v == QLatin1String("J") && job.sender.length() < 4) {
        p_.info(QStringLiteral("오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요"));
        return result;
    }
    if (job.sender.isEmpty()) {
        p_.info(v == QLatin1String("N") ? QStringLiteral("오류 : 보낼사람 전화번호가 공백이면 안됩니다") : senderBlank);
        return result;
    }
    if (xIsBlank(job.message)) {
        p_.info(QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다"));
        return result;
    }
    // Four Hangul syllables are eight CP949 bytes, so the count in brackets after them does not
    // matter.
    const bool group = dq::cp949::encode(s.to).left(8) == dq::cp949::encode(QStringLiteral("단체발송"));
    if (!group) {
        job.receiver = digitsSender ? QString(s.to).remove(QRegularExpression(QStringLiteral("[^0-9]"))) : s.to.trimmed();
        if (job.receiver.length() < 10) {
            p_.info(QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다"));
            return result;
        }
        job.recipientName = s.lines.isEmpty() ? s.to : xSmsNameOfLine(s.lines.first());
    }

    result.attempted = true;
    if (group) {
        // A pointer to the caller's block, not a copy, so the state must stay alive and unchanged
        // until sendGroup returns.
        job.block = &s.block;
        job.skipRepeats = SmsSettings::skipRepeats();
        // The expected count and the send share one reading of the setting, so a change in between
        // cannot set them apart.
        job.expected = SmsGroup::expected(s.block, job.skipRepeats);
        job.progress = progress;
        // The vendors that weigh the group against the balance are asked for it now: what the
        // window read when it opened may be missing (its login failed then, the account was set
        // up since) or out of date.
        if (v != QLatin1String("N"))
            c_.balance(p_);
        result.confirmed = c_.sendGroup(job, p_);
        c_.balance(p_);
    } else {
        result.confirmed = c_.sendSingle(job, p_);
        // A window about to close needs no fresh balance.
        if (s.closeAfter && result.confirmed)
            result.closeWindow = true;
        else
            c_.balance(p_);
    }
    return result;
}
