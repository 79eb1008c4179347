/*
 * Checks the account page, sends it to the tax-invoice service and turns the service's answers
 * into the texts the window shows. Sign-up and update take the same path: placeholders are
 * removed, checkFields must come back empty, the service is obtained for the business number
 * without dashes, and the answer decides the message and what is saved. An answer counts as
 * accepted when the call got through and its value is zero or more; negative values are looked up
 * with errorText. The functions keep no state between calls, so the caller holds the page and
 * passes it in.
 */
#include "TaxAccountPages.h"

#include "xModule.h"

#include <algorithm>

namespace {

// Only hyphens go: "123-45-67890" becomes "1234567890", while inner spaces or other separators
// stay.
QString digits(QString s) { return s.trimmed().remove(QLatin1Char('-')); }

BaroService_TISoap::CorpInfo corpOf(const TaxAccount &p)
{
    return {p.COMP.trimmed(), p.NAME.trimmed(), p.UP.trimmed(), p.JONG.trimmed(), p.POST.trimmed(), p.ADDR1.trimmed(),
            p.ADDR2.trimmed()};
}

// The values fill UserInfo by position, so their order here has to follow that type's declaration.
BaroService_TISoap::UserInfo userOf(const TaxAccount &p)
{
    return {p.CONTACT.trimmed(), digits(p.JUMIN), p.ID.trimmed(), p.PW.trimmed(), QStringLiteral("담당자"),
            p.TEL1.trimmed(), p.MOBILE.trimmed(), p.EMAIL.trimmed()};
}

// answer + " : " + the service's text, or the transport failure.
QString refusal(BaroService_TISoap &svc, const TIResult<int> &r)
{
    // A transport failure carries its own text, so it is tested before the value is read as an
    // answer code.
    if (!r.ok)
        return QStringLiteral("통신오류: ") + r.error;
    return QString::number(r.value) + QStringLiteral(" : ") + svc.errorText(r.value);
}

} // namespace

QString TaxAccountPages::maskedBoxText(const QString &mask, const QString &stored)
{
    // Separators already in the stored value are dropped first, so "123-45-67890" and "1234567890"
    // show alike.
    QString chars;
    for (QChar c : stored)
        if (c.isLetterOrNumber())
            chars += c;
    if (chars.isEmpty())
        return QString();
    // The account masks are plain: input positions and separators, nothing else.
    static const QString kInputs = QStringLiteral("09#LlAaCc");
    QString shown;
    qsizetype next = 0;
    for (QChar m : mask) {
        // A value that runs out leaves spaces: "12" under "999-99" gives "12 -  ". Characters
        // beyond the last input position are not shown.
        if (kInputs.contains(m))
            shown += next < chars.size() ? chars.at(next++) : QLatin1Char(' ');
        else
            shown += m;
    }
    return shown;
}

QString TaxAccountPages::maskedBoxValue(const QString &stored, const QString &shownAtLoad, const QString &shownNow)
{
    // Compared first, so an untouched box gives back even what the mask could not show, such as
    // stored separators or characters past its last position.
    if (shownNow == shownAtLoad)
        return stored;
    if (std::none_of(shownNow.cbegin(), shownNow.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        return QString();
    return shownNow.trimmed();
}

QString TaxAccountPages::checkFields(const TaxAccount &shown)
{
    const TaxAccount p = shown.withoutPlaceholders();
    // The row order decides which message appears when several fields are short. The minimum is in
    // bytes, so a 4 is met by two Hangul syllables or four ASCII characters.
    const std::tuple<const QString *, int, const char *> checks[] = {
        {&p.NO, 4, "오류: 사업자등록번호"}, {&p.COMP, 4, "오류: 업체명"},       {&p.NAME, 4, "오류: 대표자명"},
        {&p.POST, 7, "오류: 우편번호"},     {&p.ADDR1, 4, "오류: 사업장주소1"}, {&p.UP, 4, "오류: 업태"},
        {&p.JONG, 4, "오류: 종목"},         {&p.TEL1, 4, "오류: 전화번호1"},    {&p.CONTACT, 4, "오류: 담당자명"},
        {&p.JUMIN, 4, "오류: 담당자주민번호"}, {&p.MOBILE, 4, "오류: 담당자휴대폰"}, {&p.EMAIL, 4, "오류: 담당자이메일"},
        {&p.ID, 4, "오류: 아이다"},         {&p.PW, 4, "오류: 패스워드"}};
    for (const auto &[text, least, message] : checks)
        if (xByteLen(text->trimmed()) < least)
            return QString::fromUtf8(message);
    return QString();
}

QString TaxAccountPages::membershipText(int answer)
{
    // Zero and the codes not listed, other negative ones included, reach the default, which is why
    // its text ends with the code.
    switch (answer) {
    case -2:
        return QStringLiteral("가입하셨다가 탈퇴하셨습니다");
    case -1:
        return QStringLiteral("휴/폐업 상태입니다");
    case 1:
        return QStringLiteral("이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다");
    default:
        return QStringLiteral("가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(")
            + QString::number(answer) + QStringLiteral(")");
    }
}

TaxAccountPages::Outcome TaxAccountPages::signUp(const TaxBaroSend::Context &c, const TaxAccount &shown)
{
    const TaxAccount page = shown.withoutPlaceholders();
    Outcome o;
    if (const QString bad = checkFields(page); !bad.isEmpty()) {
        o.message = bad;
        return o;
    }
    auto svc = GetTaxInvoiceService(c.service, digits(page.NO));
    const TIResult<int> r = svc->RegistCorp(corpOf(page), userOf(page));
    o.markedOk = r.ok && r.value >= 0;
    o.message = o.markedOk ? QStringLiteral("정상적으로 회원가입이 되었습니다") : refusal(*svc, r);
    // The message is already set and does not change with the save's result; a failed write shows
    // only in saved.
    o.saved = page.save(c.dataFolder, o.markedOk); // a refused sign-up keeps what was typed
    return o;
}

TaxAccountPages::Outcome TaxAccountPages::update(const TaxBaroSend::Context &c, const TaxAccount &shown, bool changePassword)
{
    const TaxAccount page = shown.withoutPlaceholders();
    Outcome o;
    if (const QString bad = checkFields(page); !bad.isEmpty()) {
        o.message = bad;
        return o;
    }
    auto svc = GetTaxInvoiceService(c.service, digits(page.NO));
    TIResult<int> r = svc->UpdateCorpInfo(corpOf(page));
    // One result runs through the three calls, and each later call needs the earlier one accepted.
    // Nothing here takes back a call already accepted when a later one is refused.
    if (r.ok && r.value >= 0)
        r = svc->UpdateUserInfo(userOf(page));
    if (r.ok && r.value >= 0 && changePassword)
        r = svc->UpdateUserPWD(page.ID.trimmed(), page.PW.trimmed());
    if (!r.ok || r.value < 0) {
        o.message = refusal(*svc, r);
        return o;
    }
    o.message = QStringLiteral("정상적으로 회원정보가 변경되었습니다");
    o.markedOk = true;
    o.saved = page.save(c.dataFolder, true);
    return o;
}

TaxAccountPages::Balance TaxAccountPages::balance(const TaxBaroSend::Context &c, const TaxAccount &a)
{
    const QString dash = QStringLiteral("-------");
    Balance b{dash, dash, dash, dash, dash, dash};
    auto svc = GetTaxInvoiceService(c.service, a.NO);
    auto money = [](qint64 v) { return xFormatMask(v, QStringLiteral("9,999,999")).trimmed(); };
    const TIResult<qint64> cash = svc->GetBalanceCostAmount();
    // The answer is read as a signed 32-bit number, so 4294967295 becomes -1 and is shown as an
    // error code. A transport failure also becomes -1, which keeps the counts below at their
    // dashes.
    const qint64 balance = cash.ok ? qint64(int32_t(cash.value)) : -1;
    if (!cash.ok)
        b.cash = QStringLiteral("통신오류: ") + cash.error;
    else if (balance < 0)
        b.cash = QString::number(balance) + QStringLiteral(" : ") + svc->errorText(int(balance));
    else
        b.cash = money(balance) + QStringLiteral(" ( 원 )");
    const TIResult<int> tax = svc->GetChargeUnitCost(1);
    const TIResult<int> sms = svc->GetChargeUnitCost(11);
    auto costText = [&](const TIResult<int> &r, const QString &what) {
        if (!r.ok)
            return QStringLiteral("통신오류: ") + r.error;
        if (r.value < 0)
            return QString::number(r.value) + QStringLiteral(" : ") + svc->errorText(r.value);
        return money(r.value) + QStringLiteral(" ( ") + what + QStringLiteral(" )");
    };
    b.costTax = costText(tax, QStringLiteral("세금계산서"));
    b.costSms = costText(sms, QStringLiteral("문자메시지"));
    // A cost that could not be fetched becomes 0, and the tests above zero below then skip its
    // division.
    const qint64 t = tax.ok ? tax.value : 0, s = sms.ok ? sms.value : 0;
    // Whole-number division gives the sends the balance still covers: 10000 with costs of 200 and
    // 50 gives 50 invoices, 200 messages, or 40 of both together.
    if (balance > 0) {
        if (t > 0)
            b.countTax = money(balance / t) + QStringLiteral(" ( 세금계산서만 전송시 )");
        if (s > 0)
            b.countSms = money(balance / s) + QStringLiteral(" ( 문자메시지만 전송시 )");
        if (t > 0 && t + s > 0)
            b.countBoth = money(balance / (t + s)) + QStringLiteral(" ( 세금계산서+문자메시지 동시전송시 )");
    }
    return b;
}

QString TaxAccountPages::certificateText(const QString &answer)
{
    // Trimming serves the comparison only; another answer is returned exactly as it came.
    return answer.trimmed() == QLatin1String("-31100") ? QStringLiteral("등록된 인증서가 없습니다") : answer;
}

TaxAccountPages::Rights TaxAccountPages::currentRights()
{
    Rights r;
    r.send = xRightPrint();
    r.markNotIssued = xRightEdit();
    r.account = xRightSupervisor();
    return r;
}
