/*
 * Keeps the state of two telephony consoles and turns button presses into control calls and
 * control events into texts and enabled flags. For KT, login() reports the immediate return code,
 * while loginEvent() opens or ends the session. For LG U+, login() copies the form into lines,
 * later events update the line they name, and refresh() derives views from lines before calling
 * changed. The row buttons then act on the captions in views, so a caption text is also a
 * condition and must stay the same in refresh() and in the button methods.
 */
#include "CallerConsoles.h"

#include "xModule.h"

namespace {

// Removes the plain space and the dash and leaves other characters alone: "010-1234 5678" becomes
// "01012345678".
QString withoutBlanksAndDashes(QString text)
{
    return text.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

bool containsAny(const QString &item, std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        if (item.contains(QLatin1String(k)))
            return true;
    return false;
}

} // namespace

KtConsole::KtConsole(KtTelephonyControl &control, QString partnerKey)
    : control_(control), partnerKey_(std::move(partnerKey))
{
}

// Texts for the return code of login(). loginEvent() has its own numbering: 401 is an unregistered
// ID here but a forced logout there, so the two switches cannot be merged.
QString KtConsole::loginCodeText(int code)
{
    switch (code) {
    case 200: return QStringLiteral("서버로 요청성공함");
    case 301: return QStringLiteral("다른 위치에서 로그인");
    case 401: return QStringLiteral("미등록 아이디로 로그인");
    case 402: return QStringLiteral("비밀번호 오류횟수 초과(5회 제한)");
    case 403: return QStringLiteral("임시비밀번호 로그인");
    case 404: return QStringLiteral("임시비밀번호 설정");
    case 405: return QStringLiteral("비밀번호 오류");
    case 407: return QStringLiteral("접속 IP 오류");
    case 408: return QStringLiteral("미등록 PC");
    case 500: return QStringLiteral("기타(https/http 요청실패)");
    case 502: return QStringLiteral("협정 만료일이 지났음");
    case 503: return QStringLiteral("인증키 유효기간이 지났음");
    case 504: return QStringLiteral("인증키 비활성");
    case 505: return QStringLiteral("인증키 타입이 틀릴 경우");
    default: return QStringLiteral("기타 요청 실패");
    }
}

void KtConsole::login(const QString &idField, const QString &passwordField)
{
    const QString id = idField.trimmed(), password = passwordField.trimmed();
    if (id.isEmpty() || password.isEmpty()) {
        status = kNotEnough;
        notify();
        return;
    }
    const int code = control_.login(1, partnerKey_, id, password);
    // Has to be tested before the code is translated, or an unavailable control would be reported
    // as an ordinary failed request.
    if (code == KtTelephonyControl::kUnavailable) {
        status = control_.unavailableText();
    } else {
        // A 200 here just says the request went through; session and the login and logout buttons
        // wait for loginEvent(200).
        status = loginCodeText(code);
        if (code == 301)
            kickOutEnabled = true;
    }
    notify();
}

void KtConsole::logout()
{
    // session is left as it is; the next login event clears it.
    control_.logout();
    loginEnabled = true;
    kickOutEnabled = settingsEnabled = logoutEnabled = false;
    notify();
}

void KtConsole::memberSettings() { control_.memberSettings(); }

void KtConsole::signUp() { control_.memberSignUp(partnerKey_); }

void KtConsole::kickOut() { kickOutEnabled = true; }

void KtConsole::connectEvent(int nResult)
{
    status = nResult == 1 ? QStringLiteral("서버 접속 성공") : QStringLiteral("서버 접속 중");
    notify();
}

void KtConsole::loginEvent(int nResult)
{
    // Cleared first, so that any result but 200, including one without a case below, ends the
    // session.
    session = false;
    switch (nResult) {
    case 200:
        session = true;
        loginEnabled = false;
        settingsEnabled = logoutEnabled = true;
        break;
    case 300: status = QStringLiteral("로그아웃"); break;
    case 400:
        status = QStringLiteral("다른곳에서 로그인함");
        kickOutEnabled = true;
        break;
    case 401: status = QStringLiteral("인증키 차단으로 인한 강제 로그아웃"); break;
    default: break;
    }
    notify();
}

LgConsole::LgConsole(std::array<LgTelephonyControl *, 9> controls) : controls_(controls)
{
    // Fills the views from the default lines. changed is still empty at this point, so the window
    // must read the initial views itself.
    refresh();
}

void LgConsole::login()
{
    bool any = false;
    for (int i = 0; i < 9; ++i) {
        TLGCenLine &l = lines[i];
        const LgRowForm &f = form[i];
        // The form is copied for unused rows too, so a row switched off in the window drops out of
        // the later logout().
        l.inUse = f.inUse;
        l.id = f.id;
        l.extension = f.extension;
        l.password = f.password;
        if (!l.inUse)
            continue;
        any = true;
        const QString id = withoutBlanksAndDashes(l.id);
        if (id.isEmpty()) {
            // An empty account is never sent.
            l.status = QStringLiteral("로그인 실패함 ( 전화번호 없음 )");
            continue;
        }
        // An unavailable control puts its reason into the line's status, and the loop goes on with
        // the remaining lines.
        if (!controls_[i]->unavailableText().isEmpty()) {
            l.status = controls_[i]->unavailableText();
            continue;
        }
        controls_[i]->login(id, QString(l.password).remove(QLatin1Char(' ')), QString());
    }
    // One row in use is enough to open the session, whatever became of its login; whether a line
    // is really logged in is known from loginResultEvent().
    if (any) {
        session = true;
        loginEnabled = false;
        logoutEnabled = true;
    }
    if (changed)
        changed();
}

void LgConsole::logout()
{
    for (int i = 0; i < 9; ++i) {
        TLGCenLine &l = lines[i];
        // Goes by the rows as they were at login, not by the form, which may have been edited
        // since.
        if (!l.inUse)
            continue;
        controls_[i]->logout();
        l.loggedIn = l.ringing = l.connected = false;
    }
    session = false;
    loginEnabled = true;
    logoutEnabled = false;
    refresh();
}

// line must be 1 to 9, as in the other events and the row buttons; it is used as an index after
// subtracting one.
void LgConsole::loginResultEvent(int line, const QString &text)
{
    TLGCenLine &l = lines[line - 1];
    QString status, number, message;
    for (const QString &item : telephonyEventItems(text)) {
        if (item.contains(QStringLiteral("STATUS:")))
            status = item.mid(7);
        if (item.contains(QStringLiteral("EXTEN:")))
            l.extension = item.mid(11);
        if (item.contains(QStringLiteral("CALLERID:")))
            number = item.mid(9);
        if (item.contains(QStringLiteral("MSG:")) && !item.contains(QStringLiteral("DOMAIN:")))
            message = item.mid(4);
    }
    // A text comparison, not a numeric one: "1" sorts after "0" and means success, while "-1",
    // "-2" and an empty status sort before it, because '-' comes before the digits. "0" itself
    // also fails and shows the message from MSG:.
    if (QString::compare(status, QStringLiteral("0")) > 0) {
        l.loggedIn = true;
        l.status = QStringLiteral("로그인 성공함 전화번호(") + number + QStringLiteral(")  내선번호(") + l.extension
            + QLatin1Char(')');
    } else {
        l.loggedIn = false;
        if (status == QLatin1String("-1"))
            l.status = QStringLiteral("로그인 실패함 ( 계정없음 )");
        else if (status == QLatin1String("-2"))
            l.status = QStringLiteral("로그인 실패함 ( 패스워드 오류 )");
        else
            l.status = QStringLiteral("로그인 실패함 ( ") + message + QStringLiteral(" )");
    }
    refresh();
}

void LgConsole::ringEvent(int line, const QString &text)
{
    TLGCenLine &l = lines[line - 1];
    for (const QString &item : telephonyEventItems(text)) {
        if (item.contains(QStringLiteral("ISDIAL:")))
            l.dialFlag = item.mid(7);
        // Other items can contain the same key, so those carrying one of the listed keys are
        // skipped. mid(9) drops the 9 characters of "CALLERID:" and relies on the item starting
        // with it.
        if (item.contains(QStringLiteral("CALLERID:"))
            && !containsAny(item, {"CHANNEL:", "RECHANNEL:", "INEXTEN:", "AGENT:", "UNIQUEID:"})) {
            l.peer = xPhoneFormat(item.mid(9));
            l.ringing = true;
        }
    }
    refresh();
}

void LgConsole::channelListEvent(int line, const QString &text)
{
    TLGCenLine &l = lines[line - 1];
    for (const QString &item : telephonyEventItems(text))
        if (item.contains(QStringLiteral("CALLER1ID:"))
            && !containsAny(item, {"CHANNELLIST", "CHANNEL1:", "CHANNEL2:", "CALLER2ID:", "INEXTEN:", "UNIQUEID1:",
                                   "UNIQUEID2:"}))
            l.peer = xPhoneFormat(item.mid(10));
    // Answered: the line moves from ringing to connected even when no item named the caller, in
    // which case peer keeps the number from the ring.
    l.ringing = false;
    l.connected = true;
    refresh();
}

void LgConsole::channelOutEvent(int line)
{
    TLGCenLine &l = lines[line - 1];
    l.ringing = l.connected = false;
    refresh();
}

// Derives views from lines; each event ends here after changing its line. The buttons are disabled
// first and enabled again as the state allows, while callInfo and the button captions keep their
// last text when the line is idle.
void LgConsole::refresh()
{
    for (int i = 0; i < 9; ++i) {
        const TLGCenLine &l = lines[i];
        LgRowView &v = views[i];
        const QString kk = two(i + 1);
        v.extension = l.extension;
        v.hint = l.status;
        v.caption = (l.inUse ? (l.loggedIn ? QStringLiteral("성공") : QStringLiteral("실패")) : QStringLiteral("회선")) + kk;
        v.rejectEnabled = v.holdEnabled = v.recordEnabled = false;
        if (!l.loggedIn)
            continue;
        if (l.connected) {
            v.callInfo = l.peer;
            v.holdText = l.onHold ? QStringLiteral("해제") : QStringLiteral("보류");
            v.recordText = l.recording ? QStringLiteral("종료") : QStringLiteral("시작");
            v.holdEnabled = v.recordEnabled = true;
        }
        if (l.ringing) {
            v.callInfo = l.peer;
            // Anything but "0", an empty flag included, counts as an outgoing call; reject() then
            // sends nothing, since it acts on "거부" alone.
            v.rejectText = l.dialFlag != QLatin1String("0") ? QStringLiteral("발신") : QStringLiteral("거부");
            v.rejectEnabled = true;
        }
    }
    actionsEnabled = anyLoggedIn();
    if (changed)
        changed();
}

bool LgConsole::anyLoggedIn() const
{
    for (const TLGCenLine &l : lines)
        if (l.loggedIn)
            return true;
    return false;
}

void LgConsole::reject(int line)
{
    if (views[line - 1].rejectText == QStringLiteral("거부"))
        controls_[line - 1]->reject();
}

void LgConsole::hold(int line)
{
    TLGCenLine &l = lines[line - 1];
    // The caption from the last refresh() picks the direction, not onHold; the flag is set here so
    // that the next refresh() can show the opposite caption. record() works the same way.
    if (views[line - 1].holdText == QStringLiteral("보류")) {
        l.onHold = true;
        controls_[line - 1]->hold();
    } else if (views[line - 1].holdText == QStringLiteral("해제")) {
        l.onHold = false;
        controls_[line - 1]->releaseHold();
    }
}

void LgConsole::record(int line)
{
    TLGCenLine &l = lines[line - 1];
    if (views[line - 1].recordText == QStringLiteral("시작")) {
        l.recording = true;
        controls_[line - 1]->startRecording();
    } else if (views[line - 1].recordText == QStringLiteral("종료")) {
        l.recording = false;
        controls_[line - 1]->stopRecording();
    }
}

QString LgConsole::dial()
{
    if (ownLine < 0 || ownLine > 8)
        return kNoOwnLine;
    controls_[ownLine]->dial(withoutBlanksAndDashes(callTarget), QString(), QString());
    return {};
}

QString LgConsole::pickUp()
{
    if (ownLine < 0 || ownLine > 8)
        return kNoOwnLine;
    controls_[ownLine]->pickUp(pickUpChoice <= 0 || pickUpChoice > 9 ? QString() : lines[pickUpChoice - 1].extension);
    return {};
}

QString LgConsole::forward(const QDateTime &now)
{
    for (int i = 0; i < 9; ++i) {
        if (!lines[i].loggedIn)
            continue;
        LgRowForm &f = form[i];
        const QString target = withoutBlanksAndDashes(f.target);
        // Filled in the form itself, so the window can show the hour used; this happens before the
        // kind is examined, hence also for a line that sends nothing below.
        if (f.start.isEmpty())
            f.start = now.toString(QStringLiteral("yyyyMMddHH"));
        // An index outside kKinds falls back to 0, which cancels forwarding.
        const int kind = f.kind < 0 || f.kind >= kKinds.size() ? 0 : f.kind;
        if (kind == 0)
            controls_[i]->forwarding(QStringLiteral("0"), {}, {}, {}, {}, {});
        else if (!target.isEmpty())
            controls_[i]->forwarding(QStringLiteral("1"), QString::number(kind - 1), target, f.start, {}, {});
    }
    return kForwarded;
}
