// The device parsers: bytes of each model in, calls, status replies and commands out.
#include "CallerDevices.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>

namespace {

// Collects what the three callbacks deliver. Calls, status ports and sent bytes are kept apart, so
// the order within each is known but not the order between them, and bytes sent to different ports
// run together.
struct Out {
    QList<ParsedCall> calls;
    QList<int> status;
    QByteArray sent;
};

// The callbacks hold the address of this very object, so it has to stay where it was built: the
// parsers of a copy would go on filling the first one's results.
struct Harness {
    CallerParsers parsers;
    Out out;
    Harness(const QDate &today = QDate(2026, 3, 10))
    {
        parsers.onCall = [this](const ParsedCall &c) { out.calls << c; };
        parsers.onStatus = [this](int port) { out.status << port; };
        parsers.send = [this](int, const QByteArray &b) { out.sent += b; };
        // A fixed clock keeps the stamps and the year chosen for model 7 repeatable. Its seconds
        // do not show in the expected texts.
        parsers.clock = [today] { return QDateTime(today, QTime(14, 5, 7)); };
    }
};

QByteArray raised(const QByteArray &bytes, int by)
{
    QByteArray r;
    for (char c : bytes)
        r += char(static_cast<unsigned char>(c) + by);
    return r;
}

// XOR with a pattern that starts afresh at the first payload byte, so applying it twice gives the
// plain bytes back. Plain 0x01 at place 0 becomes 0x72.
QByteArray scrambled(const QByteArray &plain)
{
    static const unsigned char pattern[5] = {0x73, 0x12, 0x03, 0x30, 0x25};
    QByteArray s(plain);
    for (int k = 0; k < s.size(); ++k)
        s[k] = char(static_cast<unsigned char>(s[k]) ^ pattern[k % 5]);
    return s;
}

// The marker and the length go out plain and the payload alone is scrambled. The length takes one
// byte, so a payload has to stay below 256 bytes.
QByteArray keeperFrame(const QByteArray &plain)
{
    return QByteArray("\x80\x81", 2) + char(plain.size()) + scrambled(plain);
}

struct Case {
    const char *what;
    const char *model;
    QList<QByteArray> chunks;
    QList<ParsedCall> calls;
    // From here on the fields have defaults, so a row that ends after its calls also expects no
    // status reply and nothing sent.
    int statusReplies = 0;
    QByteArray sent;
    bool pcClock = false;
    bool armTest = false;
};

// Control bytes and digits are joined from separate literals because a hex escape also takes in
// the hex digits written behind it.
const QByteArray kBurumi = QByteArray("\x10", 1) + "0212345678" + QByteArray("\x1F", 1);
// The fifth payload byte is a raw space. Unscrambled it is 0x20 ^ 0x25 = 0x05, which is why the
// row without an armed test expects the number "7\x05" from the same bytes.
const QByteArray kKeeperBlank = QByteArray("\x80\x81\x05", 3) + scrambled(QByteArray("\x01\x02\x02\x37", 4)) + ' ';
const QByteArray kStar = "SI10315093001012345678    E";

TEST(CallerParsersTest, EveryModelTurnsItsBytesIntoCalls)
{
    const QString now = QStringLiteral("2026.03.10 14:05");
    const QList<Case> cases = {
        {"model 4 line 1", "4", {kBurumi}, {{1, 1, "0212345678", now, ""}}},
        {"model 4 line 2", "4", {raised(kBurumi, 0x40)}, {{1, 2, "0212345678", now, ""}}},
        {"model 4 line 3", "4", {raised(kBurumi, 0x80)}, {{1, 3, "0212345678", now, ""}}},
        {"model 4 line 4", "4", {raised(kBurumi, 0xC0)}, {{1, 4, "0212345678", now, ""}}},
        {"model 4 lines interleaved across chunks",
         "4",
         {kBurumi.left(4) + raised(kBurumi, 0x40).left(6), kBurumi.mid(4) + raised(kBurumi, 0x40).mid(6)},
         {{1, 1, "0212345678", now, ""}, {1, 2, "0212345678", now, ""}}},
        {"model 4 status chunk hides calls", "4", {QByteArray("xV") + kBurumi}, {}, 1},
        {"model 4 end without start", "4", {QByteArray("12\x1F", 3)}, {}},
        {"model 5 number 78", "5", {keeperFrame(QByteArray("\x01\x02\x02\x37\x38", 5))}, {{1, 1, "78", now, ""}}},
        {"model 5 split frame", "5",
         {keeperFrame(QByteArray("\x01\x02\x02\x37\x38", 5)).left(4), keeperFrame(QByteArray("\x01\x02\x02\x37\x38", 5)).mid(4)},
         {{1, 1, "78", now, ""}}},
        {"model 5 length 1 ignored", "5", {keeperFrame(QByteArray("\x02", 1))}, {}},
        {"model 5 no marker", "5", {keeperFrame(QByteArray("\x01\x05\x37\x38", 4))}, {{1, 1, "0000000000", now, ""}}},
        {"model 5 length 16", "5", {keeperFrame(QByteArray("\x02\x10\x37\x38", 4))}, {{1, 1, "0000000000", now, ""}}},
        {"model 5 length past payload", "5", {keeperFrame(QByteArray("\x02\x09\x37\x38", 4))}, {{1, 1, "78", now, ""}}},
        {"model 5 resynchronises", "5", {QByteArray("\x80\x05\x80\x81", 4) + char(0) + keeperFrame(QByteArray("\x01\x02\x02\x37\x38", 5))},
         {{1, 1, "78", now, ""}}},
        // The test reply is told by the last byte as received (before unscrambling).
        {"model 5 test reply", "5", {kKeeperBlank}, {}, 1, {}, false, true},
        {"model 5 0x20 without test", "5", {kKeeperBlank}, {{1, 1, "7\x05", now, ""}}},
        {"model 7 live call", "7", {kStar}, {{1, 1, "01012345678    ", "2026.03.15 09:30", ""}}, 0, "SIE"},
        {"model 7 memory, later month-day is last year", "7", {QByteArray(kStar).replace(1, 1, "M")},
         {{1, 1, "01012345678    ", "2025.03.15 09:30", "B"}}, 0, "SIE"},
        {"model 7 memory, earlier month-day is this year", "7", {"SM10301093001012345678    E"},
         {{1, 1, "01012345678    ", "2026.03.01 09:30", "B"}}, 0, "SIE"},
        {"model 7 PC clock", "7", {kStar}, {{1, 1, "01012345678    ", "2026.03.10 14:05", ""}}, 0, "SIE", true},
        {"model 7 line 5 ignored but acknowledged", "7", {"SI503150930 01012345678    E"}, {}, 0, "SIE"},
        {"model 7 status", "7", {"SBE"}, {}, 1, "SIE"},
        {"model 7 end without start drops chunk", "7", {"ESI103150930 01012345678    E"}, {}, 0, "SIE"},
        {"model 7 split", "7", {kStar.left(9), kStar.mid(9)}, {{1, 1, "01012345678    ", "2026.03.15 09:30", ""}}, 0, "SIE"},
        {"model 8 call", "8", {QByteArray("\x02") + "1I01098765432       " + QByteArray("\x03")},
         {{1, 1, "01098765432       ", now, ""}}},
        {"model 8 status", "8", {QByteArray("\x02") + " P" + QByteArray("\x03")}, {}, 1},
        {"model 8 line 5", "8", {QByteArray("\x02") + "5I01098765432" + QByteArray("\x03")}, {}},
        {"model 9 plain line", "9", {"\x07" "012   01012345678  \r\n"}, {{1, 12, "01012345678", now, ""}}},
        {"model 9 dashed line", "9", {"\x07" "--XXXXXX01087654321 \r\n"}, {{1, 765, "01087654321", now, ""}}},
        {"model 9 split", "9", {"\x07" "003   0101", "2345678\r\n"}, {{1, 3, "01012345678", now, ""}}},
        {"other model discards", "3", {kBurumi}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh harness for each row, so half a frame or an armed test left by one row cannot
        // reach the next.
        Harness h;
        h.parsers.pcClock = c.pcClock;
        if (c.armTest)
            h.parsers.armCallKeeperTest();
        for (const QByteArray &chunk : c.chunks)
            h.parsers.feed(QString::fromLatin1(c.model), 1, chunk);
        // The sizes must agree before the loop below indexes both lists. A mismatch ends the whole
        // test, so later rows are not run.
        ASSERT_EQ(h.out.calls.size(), c.calls.size());
        for (int i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(h.out.calls[i].port, c.calls[i].port);
            EXPECT_EQ(h.out.calls[i].line, c.calls[i].line);
            EXPECT_EQ(h.out.calls[i].number, c.calls[i].number);
            EXPECT_EQ(h.out.calls[i].dateTime, c.calls[i].dateTime);
            EXPECT_EQ(h.out.calls[i].buffered, c.calls[i].buffered);
        }
        EXPECT_EQ(h.out.status.size(), c.statusReplies);
        // Compared for the other models too: a row without this field fails if its parser answers
        // the device.
        EXPECT_EQ(h.out.sent, c.sent);
    }
}

// State is kept per port: two ports' frames interleaved byte by byte both arrive whole.
TEST(CallerParsersTest, PortsKeepTheirOwnState)
{
    for (const char *model : {"4", "5", "7"}) {
        SCOPED_TRACE(model);
        const QByteArray frame = QByteArray(model) == "4" ? kBurumi
            : QByteArray(model) == "5"                    ? keeperFrame(QByteArray("\x01\x02\x02\x37\x38", 5))
                                                          : kStar;
        Harness h;
        // The last byte reaches port 2 first, hence the order of the calls below. With one shared
        // buffer each byte would arrive doubled and neither frame would parse.
        for (int i = 0; i < frame.size(); ++i) {
            h.parsers.feed(model, 2, frame.mid(i, 1));
            h.parsers.feed(model, 3, frame.mid(i, 1));
        }
        ASSERT_EQ(h.out.calls.size(), 2);
        EXPECT_EQ(h.out.calls[0].port, 2);
        EXPECT_EQ(h.out.calls[1].port, 3);
    }
}

TEST(CallerParsersTest, TestCommandsAndPortSettings)
{
    EXPECT_EQ(CallerParsers::testCommand("4"), QByteArray("?"));
    EXPECT_EQ(CallerParsers::testCommand("7"), QByteArray("SME"));
    const QByteArray t8 = CallerParsers::testCommand("8");
    // Asserted, not expected: front() and back() below need a filled array.
    ASSERT_EQ(t8.size(), 22);
    EXPECT_EQ(t8.front(), '\x02');
    EXPECT_EQ(t8.back(), '\x03');
    EXPECT_EQ(t8.mid(1, 2), QByteArray(" P"));
    EXPECT_TRUE(CallerParsers::testCommand("9").isEmpty());
    // Model 5 sends binary data. A '0' at the fourth payload place is 0x30 ^ 0x30 = 0 on the wire,
    // so a port that dropped NUL bytes would lose the first digit of many numbers.
    const DeviceModel keeper = DeviceModel::of("5"), other = DeviceModel::of("3");
    EXPECT_EQ(keeper.baudRate, 1200);
    EXPECT_TRUE(keeper.keepNul && keeper.rts && !keeper.dtr);
    EXPECT_EQ(other.baudRate, 19200);
    EXPECT_TRUE(!other.keepNul && !other.rts && other.dtr && other.readyText.isEmpty());
}

} // namespace
