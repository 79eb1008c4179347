/*
 * Connects the KT and LG U+ telephony controls to the caller core. start logs in according to the
 * core's settings; ring and message events then pass through ktCall, ktSms and lgRing into the
 * call and sms hooks, which lead to the core. checkMissed takes a second path: it fetches what KT
 * kept, appends it to the log table itself and confirms each item once it is logged. ktLoggedIn_,
 * lgLines_ and lgLoggedIn_ record which logins are live, and both logout and the missed check
 * depend on them.
 */
#include "CallerTelephony.h"

#include "foundation/RowChange.h"

#include "xModule.h"

#include <QCoreApplication>

#include <thread>

using dq::xbase::Dataset;

namespace {

// Works on its own copy of the text, so the account shown to the user keeps its dashes: "02-123
// 4567" gives "021234567".
QString callerTelephonyWithoutBlanksAndDashes(QString text)
{
    return text.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
}

// Adds a carriage return only before a line feed that has none, so text that already uses CRLF
// passes unchanged and is not doubled.
QString callerTelephonyCrlfLines(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += text[i];
    }
    return out;
}

} // namespace

// Fills the hooks with their normal targets and subscribes to the controls. The lambdas keep this
// object's address, so it must stay in place and outlive any event the controls raise.
CallerTelephony::CallerTelephony(CallerCore &core, QString dataFolder, TelephonyControls controls)
    : core_(core), dataFolder_(std::move(dataFolder)), controls_(std::move(controls))
{
    tel_ = TelephonySettings::load(dataFolder_);
    call = [this](int port, int line, const QString &name, const QString &dt, const QString &phone,
                  const QString &buffered, const QString &serial) {
        core_.callArrived(port, line, name, dt, phone, buffered, serial);
    };
    sms = [this](const QString &name, const QString &dt, const QString &serial, const QString &message,
                 const QString &phone) { core_.smsArrived(name, dt, serial, message, phone); };
    pumpEvents = [] { QCoreApplication::processEvents(); };
    post = [](const QString &url, const QByteArray &body) {
        // The report must not hold the window: it goes on its own thread and is forgotten.
        std::thread([url, body] { UsageReport::post(url, body); }).detach();
    };
    if (controls_.kt) {
        controls_.kt->onCall = [this](const KtCallEvent &e) { ktCall(e); };
        controls_.kt->onSms = [this](const KtSmsEvent &e) { ktSms(e); };
    }
    // k is captured by value, so each control reports its own line number, 1 to 9, which lgRing
    // uses to find the account.
    for (int k = 1; k <= 9; ++k)
        if (controls_.lg[k - 1])
            controls_.lg[k - 1]->onRing = [this, k](const QString &text) { lgRing(k, text); };
}

// The time comes from the core's clock and stops at the minute; ktCall, ktSms and lgRing stamp
// their events with it.
QString CallerTelephony::now() const
{
    return core_.clock().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

QString CallerTelephony::ktCodeText(int code)
{
    switch (code) {
    case 200: return QStringLiteral("서버요청성공");
    case 301: return QStringLiteral("다른위치사용");
    case 401: return QStringLiteral("미등록아이디");
    case 402: return QStringLiteral("비번오류5회");
    case 403: return QStringLiteral("임시비번로그인");
    case 404: return QStringLiteral("임시비번설정");
    case 405: return QStringLiteral("비밀번호오류");
    case 407: return QStringLiteral("접속IP오류");
    case 408: return QStringLiteral("미등록PC");
    case 500: return QStringLiteral("기타http실패");
    case 502: return QStringLiteral("협정만료일");
    case 503: return QStringLiteral("인증키유효기간");
    case 504: return QStringLiteral("인증키비활성");
    case 505: return QStringLiteral("인증키타입");
    default: return QStringLiteral("기타요청실패");
    }
}

// Can run again after a settings change, since each login path first ends the logins it made
// earlier. The usage report is independent of both account switches.
void CallerTelephony::start()
{
    const CallerSettings &s = core_.settings();
    if (s.ktInUse)
        loginKt();
    if (s.lgInUse) {
        logoutLgLines();
        loginLgLines();
    }
    reportUsage();
}

// Ends a running login first, even when the new account turns out to be incomplete; in that case
// the object stays logged out and checkMissed answers -1. The outcome goes to the caption hook, if
// one is set.
void CallerTelephony::loginKt()
{
    KtTelephonyControl &kt = *controls_.kt;
    if (ktLoggedIn_) {
        // Let the control's pending messages drain before it is told to log out.
        for (int i = 0; i < 1000; ++i)
            if (pumpEvents)
                pumpEvents();
        kt.logout();
        ktLoggedIn_ = false;
    }
    const CallerSettings &s = core_.settings();
    auto show = [&](const QString &text) {
        if (caption)
            caption(kCaptionPrefix + text);
    };
    // A missing or blank account is never sent as a login.
    if (s.ktUser.trimmed().isEmpty() || s.ktPassword.isEmpty()) {
        show(kNotEnough);
        return;
    }
    const int code = kt.login(1, tel_.partnerKey, s.ktUser, s.ktPassword);
    show(code == KtTelephonyControl::kUnavailable ? kt.unavailableText() : ktCodeText(code));
    // Only 200 counts as a login. Other codes just show their text and leave ktLoggedIn_ false.
    if (code == 200) {
        ktLoggedIn_ = true;
        reportKtNumbers();
    }
}

void CallerTelephony::reportKtNumbers()
{
    const QStringList numbers = controls_.kt->accountNumbers();
    if (numbers.isEmpty())
        return;
    const QString url = UsageReport::url(tel_.reportHost, UsageReport::kNumbersPath);
    // An empty address means there is nowhere to report to, so nothing is posted.
    if (!url.isEmpty() && post)
        post(url, UsageReport::numbersFields(numbers));
}

void CallerTelephony::reportUsage()
{
    const QString url = UsageReport::url(tel_.reportHost, UsageReport::kStartPath);
    if (!url.isEmpty() && post)
        post(url, UsageReport::startFields(core_.settings(), core_.clock().date()));
}

// Goes by the flags kept from the last login, not by the current settings, so a line since removed
// from the settings is still logged out.
void CallerTelephony::logoutLgLines()
{
    if (!lgLoggedIn_)
        return;
    for (int k = 1; k <= 9; ++k) {
        if (lgLines_[k - 1])
            controls_.lg[k - 1]->logout();
        lgLines_[k - 1] = false;
    }
    lgLoggedIn_ = false;
}

// Each line stands alone: a failed or unavailable one does not stop the rest, and a single success
// is enough to set lgLoggedIn_. Lines switched off or without an ID are passed over silently.
void CallerTelephony::loginLgLines()
{
    const CallerSettings &s = core_.settings();
    bool toldUnavailable = false;
    for (int k = 1; k <= 9; ++k) {
        lgLines_[k - 1] = false;
        const CallerSettings::LgLine &l = s.lgLines[k - 1];
        const QString id = callerTelephonyWithoutBlanksAndDashes(l.id);
        if (!l.inUse || id.isEmpty())
            continue;
        LgTelephonyControl &control = *controls_.lg[k - 1];
        if (!control.unavailableText().isEmpty()) {
            if (!toldUnavailable && paneLine)
                paneLine(control.unavailableText());
            // Set after the first unavailable line, so nine such lines produce one message instead
            // of nine.
            toldUnavailable = true;
            continue;
        }
        // The password loses only its blanks, while the ID loses dashes too, since a dash may be
        // part of a password.
        if (control.login(id, QString(l.password).remove(QLatin1Char(' ')), QString())) {
            lgLines_[k - 1] = true;
            lgLoggedIn_ = true;
            if (paneLine)
                paneLine(QStringLiteral("LG U+ 로그인 성공함 전화번호(") + l.id + QLatin1Char(')'));
        }
    }
}

// Port and line are 0 because no serial device is involved; the called number serves as the line
// name. Results 200 and 201 pass an empty mark, any other passes "B". The "q" serial has the same
// form that fetchMissed looks up.
void CallerTelephony::ktCall(const KtCallEvent &e)
{
    const bool accepted = e.sResult == QLatin1String("200") || e.sResult == QLatin1String("201");
    call(0, 0, e.sCallee, now(), e.sCaller, accepted ? QString() : QStringLiteral("B"),
         QStringLiteral("q") + e.sClSeqno);
}

void CallerTelephony::ktSms(const KtSmsEvent &e)
{
    sms(e.sCallee, now(), QStringLiteral("q") + e.sSlSeqno, e.sMessage, e.sCaller);
}

// Passes a ring on only when its text says ISDIAL:0. The flag starts as "X", so text without that
// item is ignored too. The offsets 7 and 9 are the lengths of the two labels: "ISDIAL:0" yields
// "0", and "CALLERID:021" yields "021".
void CallerTelephony::lgRing(int line, const QString &text)
{
    QString dialFlag = QStringLiteral("X"), caller;
    for (const QString &item : telephonyEventItems(text)) {
        if (item.contains(QStringLiteral("ISDIAL:")))
            dialFlag = item.mid(7, 1);
        if (item.contains(QStringLiteral("CALLERID:")))
            caller = item.mid(9);
    }
    if (dialFlag != QLatin1String("0"))
        return;
    call(0, 0, core_.settings().lgLines[line - 1].id, now(), caller, QString(), QString());
}

// Needs the serial order for the search and sets the date order again whatever the result, so
// later work on the shared log table does not run in serial order.
bool CallerTelephony::serialLogged(const QString &serial)
{
    Dataset &log = core_.log();
    const bool found = log.setOrder(QStringLiteral("CIDSNUM")) && log.seekExact(serial);
    log.setOrder(QStringLiteral("CIDDATE"));
    return found;
}

// Writes one missed call or message as a log row, filled with the customer found for the trimmed
// number. A message puts the customer's name and its own text in the memo; a call puts the
// customer's info there. Returns true only when the row is stored.
bool CallerTelephony::appendMissed(const KtMissedItem &item, const QString &serial, bool message)
{
    const QString dt = item.dateTime;
    const QString caller = item.caller.trimmed();
    const TCallerData d = core_.lookup(caller);
    Dataset &t = core_.log();
    const QString memo = message ? QStringLiteral(" 고 객 명: ") + d.Name + QStringLiteral("\r\n\r\n") + callerTelephonyCrlfLines(item.message)
                                 : d.Info;
    // The chain stops at the first field that fails, and ok carries that to storeOrTakeBack. The
    // date is cut by position, so "YYYY-MM-DD HH:MM:SS" becomes "YYYY.MM.DD" and "HH:MM"; the
    // separators in the source do not matter, but its column widths do.
    const bool ok = t.appendBlank()
        && t.setField(QStringLiteral("CIDDATE"), dt.mid(0, 4) + QLatin1Char('.') + dt.mid(5, 2) + QLatin1Char('.') + dt.mid(8, 2))
        && t.setField(QStringLiteral("CIDTIME"), dt.mid(11, 5))
        && t.setField(QStringLiteral("CIDTELE"), xPhoneFormat(item.caller)) && t.setField(QStringLiteral("CIDSERI"), d.Code)
        && t.setField(QStringLiteral("CIDNAME"), d.Name) && t.setField(QStringLiteral("CIDADDR"), d.addressText())
        && t.setField(QStringLiteral("CIDMODE"), d.Kind) && t.setField(QStringLiteral("CIDLINE"), item.callee)
        && t.setField(QStringLiteral("CIDDATA"), item.caller) && t.setField(QStringLiteral("CIDMEMO"), memo)
        && t.setField(QStringLiteral("CIDBUFF"), QStringLiteral("B"))
        && t.setField(QStringLiteral("CIDSTAT"), message ? QStringLiteral("S") : QStringLiteral("T"))
        && t.setField(QStringLiteral("CIDSNUM"), serial);
    // A row the disk refused is taken back: the item stays unconfirmed and the next check
    // logs it once.
    QString why;
    const bool stored = dq::storeOrTakeBack(t, ok, &why);
    if (!stored && paneLine)
        paneLine(why);
    return stored;
}

// Walks the list from its last item to its first and returns how many rows were added. An item
// already logged is confirmed but not counted: with three items, one logged before and one refused
// by the disk, the result is 1 and two are confirmed.
int CallerTelephony::fetchMissed(bool messages)
{
    KtTelephonyControl &kt = *controls_.kt;
    const int count = messages ? kt.missedMessageCount(1) : kt.missedCallCount(1);
    const QList<KtMissedItem> items = messages ? kt.missedMessages(1, 0, count) : kt.missedCalls(1, 0, count);
    int added = 0;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const QString serial = QStringLiteral("q") + it->sequence;
        bool logged = serialLogged(serial);
        if (!logged && appendMissed(*it, serial, messages)) {
            logged = true;
            ++added;
        }
        // An item the log could not take stays unconfirmed, so the next check brings it again.
        if (!logged)
            continue;
        if (messages)
            kt.confirmMissedMessage(it->sequence);
        else
            kt.confirmMissedCall(it->sequence);
    }
    return added;
}

// Returns -1 when no check was possible, which callers must tell apart from 0, a check that found
// nothing new.
int CallerTelephony::checkMissed()
{
    if (!ktLoggedIn_ || !core_.log().isOpen())
        return -1;
    return fetchMissed(false) + fetchMissed(true);
}

// An empty result means the number was handed to the control; otherwise the text is the reason to
// show. The own line is a zero-based index, so 0 dials through the first LG control, and the range
// test must come before the array access.
QString CallerTelephony::dial(const QString &number)
{
    const int own = core_.settings().lgOwnLine;
    if (own < 0 || own > 8)
        return kNoOwnLine;
    LgTelephonyControl &control = *controls_.lg[own];
    if (!control.unavailableText().isEmpty())
        return control.unavailableText();
    control.dial(callerTelephonyWithoutBlanksAndDashes(number), QString(), QString());
    return {};
}
