/*
 * Lets a test drive telephony code without a vendor control and then check what it asked for.
 * FakeTelephony::make() builds one KT fake and nine line fakes, passes their ownership to the
 * caller and keeps raw pointers for scripting them. Operations flow from the code under test into
 * the common journal, in call order across all ten controls; events flow the other way, from
 * replay() or the fire methods into the handlers set on the controls. make() therefore has to run,
 * and its result stay alive, before anything is scripted or replayed.
 */
#pragma once
// Scripted stand-ins for the two telephony controls: every operation is written to a shared
// journal as one line ("login(1,key,id,pw)"), results come from the script's fields, and the
// test fires the events with the texts the vendors' controls send.

#include "TelephonyControls.h"

#include <QMap>

struct TelephonyJournal {
    QStringList lines;
    void add(const QString &line) { lines << line; }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : lines)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

class FakeKtControl : public KtTelephonyControl {
public:
    explicit FakeKtControl(std::shared_ptr<TelephonyJournal> journal) : journal_(std::move(journal)) {}

    // 200 is the accepted code; set another before the login to play a refusal.
    int loginCode = 200;
    QStringList numbers;
    // Confirming an item only writes to the journal and leaves these lists unchanged, so a second
    // check is offered the same items again.
    QList<KtMissedItem> calls, messages;

    int login(int kind, const QString &key, const QString &id, const QString &password) override
    {
        // The three texts go in through one arg() call, so a percent sign in an ID or password is
        // not taken for a place marker.
        journal_->add(QStringLiteral("kt.login(%1,%2,%3,%4)").arg(kind).arg(key, id, password));
        return loginCode;
    }
    void logout() override { journal_->add(QStringLiteral("kt.logout")); }
    QStringList accountNumbers() override { return numbers; }
    int missedCallCount(int) override { return int(calls.size()); }
    // start counts from 0, and mid() cuts the range to what exists: with 3 calls, start 2 and
    // count 5 give one item. Reading numbers, counts and lists leaves no journal line.
    QList<KtMissedItem> missedCalls(int, int start, int count) override { return calls.mid(start, count); }
    void confirmMissedCall(const QString &seq) override { journal_->add(QStringLiteral("kt.confirmCall(") + seq + ')'); }
    int missedMessageCount(int) override { return int(messages.size()); }
    QList<KtMissedItem> missedMessages(int, int start, int count) override { return messages.mid(start, count); }
    void confirmMissedMessage(const QString &seq) override
    {
        journal_->add(QStringLiteral("kt.confirmSms(") + seq + ')');
    }
    void memberSettings() override { journal_->add(QStringLiteral("kt.memberSettings")); }
    void memberSignUp(const QString &key) override { journal_->add(QStringLiteral("kt.signUp(") + key + ')'); }

    // The handler runs synchronously, so its effects can be checked as soon as this returns. The
    // test for an empty handler matters, since calling an empty std::function throws.
    void fireCall(const KtCallEvent &e) { if (onCall) onCall(e); }
    void fireSms(const KtSmsEvent &e) { if (onSms) onSms(e); }
    void fireConnect(int n) { if (onConnect) onConnect(n); }
    void fireLogin(int n) { if (onLogin) onLogin(n); }

private:
    std::shared_ptr<TelephonyJournal> journal_;
};

class FakeLgControl : public LgTelephonyControl {
public:
    FakeLgControl(int line, std::shared_ptr<TelephonyJournal> journal) : line_(line), journal_(std::move(journal)) {}

    // Only the value login() returns. The login event is separate and comes when the test fires it
    // with fireLoginResult().
    bool loginResult = true;

    bool login(const QString &id, const QString &pw, const QString &extra) override
    {
        add(QStringLiteral("login(%1,%2,%3)").arg(id, pw, extra));
        return loginResult;
    }
    void logout() override { add(QStringLiteral("logout")); }
    void dial(const QString &n, const QString &a, const QString &b) override
    {
        add(QStringLiteral("dial(%1,%2,%3)").arg(n, a, b));
    }
    void reject() override { add(QStringLiteral("reject")); }
    void startRecording() override { add(QStringLiteral("startRecording")); }
    void stopRecording() override { add(QStringLiteral("stopRecording")); }
    void hold() override { add(QStringLiteral("hold")); }
    void releaseHold() override { add(QStringLiteral("releaseHold")); }
    void pickUp(const QString &ext) override { add(QStringLiteral("pickUp(") + ext + ')'); }
    void forwarding(const QString &mode, const QString &kind, const QString &target, const QString &start,
                    const QString &a, const QString &b) override
    {
        add(QStringLiteral("forwarding(%1,%2,%3,%4,%5,%6)").arg(mode, kind, target, start, a, b));
    }

    void fireLoginResult(const QString &t) { if (onLoginResult) onLoginResult(t); }
    void fireRing(const QString &t) { if (onRing) onRing(t); }
    void fireChannelList(const QString &t) { if (onChannelList) onChannelList(t); }
    void fireChannelOut(const QString &t) { if (onChannelOut) onChannelOut(t); }

private:
    void add(const QString &what) { journal_->add(QStringLiteral("lg%1.").arg(line_, 2, 10, QLatin1Char('0')) + what); }
    int line_;
    std::shared_ptr<TelephonyJournal> journal_;
};

// A full set of fakes sharing one journal; the raw pointers stay valid while the set lives.
struct FakeTelephony {
    // Held jointly with the fakes, so the lines can still be read after the controls are
    // destroyed.
    std::shared_ptr<TelephonyJournal> journal = std::make_shared<TelephonyJournal>();
    // Not owned, and null until make() has run.
    FakeKtControl *kt = nullptr;
    FakeLgControl *lg[9] = {};

    TelephonyControls make()
    {
        TelephonyControls c;
        auto k = std::make_unique<FakeKtControl>(journal);
        // Taken before the move, which leaves k empty. A second make() redirects these pointers to
        // the new set, while the earlier set keeps writing to the same journal.
        kt = k.get();
        c.kt = std::move(k);
        for (int i = 0; i < 9; ++i) {
            auto l = std::make_unique<FakeLgControl>(i + 1, journal);
            lg[i] = l.get();
            c.lg[i] = std::move(l);
        }
        return c;
    }

    // Replays a script, one event a line, in order:
    //   "kt.call <sCaller>|<sCallee>|<sResult>|<sClSeqno>|<sMiSeqno>"
    //   "kt.sms <sCaller>|<sCallee>|<sMessage>|<sSlSeqno>"
    //   "kt.connect <n>", "kt.login <n>"
    //   "lgNN.login <text>", "lgNN.ring <text>", "lgNN.list <text>", "lgNN.out <text>"
    void replay(const QStringList &script)
    {
        for (const QString &line : script) {
            // Only the first blank separates head from text, so blanks inside a message survive:
            // "kt.sms 010|020|see you|7" gives the message "see you".
            const QString head = line.section(QLatin1Char(' '), 0, 0), text = line.section(QLatin1Char(' '), 1);
            // Only the KT call and message events use these fields; the line events get text
            // whole, because there "|" belongs to the event text itself.
            const QStringList f = text.split(QLatin1Char('|'));
            // Fields left off the end of a script line arrive as empty strings.
            auto at = [&](int i) { return i < f.size() ? f[i] : QString(); };
            if (head == QLatin1String("kt.call"))
                kt->fireCall({at(0), at(1), at(2), at(3), at(4)});
            else if (head == QLatin1String("kt.sms"))
                kt->fireSms({at(0), at(1), at(2), at(3)});
            else if (head == QLatin1String("kt.connect"))
                kt->fireConnect(text.toInt());
            else if (head == QLatin1String("kt.login"))
                kt->fireLogin(text.toInt());
            else if (head.startsWith(QLatin1String("lg")) && head.size() > 5) {
                // For "lg03.ring" the digits "03" select lg[2] and the part from position 5 is
                // "ring". NN must be 01 to 09, as it indexes the array directly. An unknown kind
                // fires nothing.
                FakeLgControl *c = lg[head.mid(2, 2).toInt() - 1];
                const QString kind = head.mid(5);
                if (kind == QLatin1String("login"))
                    c->fireLoginResult(text);
                else if (kind == QLatin1String("ring"))
                    c->fireRing(text);
                else if (kind == QLatin1String("list"))
                    c->fireChannelList(text);
                else if (kind == QLatin1String("out"))
                    c->fireChannelOut(text);
            }
        }
    }
};
