// The SMS request's recipient list, list lines, the vendor choice and the dispatcher.
#include "SmsFixture.h"
#include "TestSupport.h"
#include "xSMS.h"

#include <gtest/gtest.h>

namespace {

// Rows as a table would give them.
class SmsListRows : public SmsRowSource {
public:
    QList<QMap<QString, QString>> rows;
    int at = 0;
    int rowCount() override { return int(rows.size()); }
    bool first() override { at = 0; return !rows.isEmpty(); }
    bool next() override { return ++at < rows.size(); }
    // A column the row lacks gives an empty text, so phones() can leave out NOSEND. The cursor
    // must be on a row: after next() returns false it stands past the last one.
    QString value(const QString &f) override { return rows[at].value(f); }
};

SmsListRows phones(const QStringList &numbers)
{
    SmsListRows r;
    // Names and keys count from 1. Braced lists are evaluated left to right, so KEY sees the i
    // already raised for NAME and both agree.
    int i = 0;
    for (const QString &n : numbers)
        r.rows.append({{"PHONE", n}, {"NAME", QStringLiteral("고객%1").arg(++i)}, {"KEY", QString::number(i)}});
    return r;
}

TxSMS group()
{
    TxSMS s;
    s.Mode = "A";
    s.Name = "NAME";
    s.Phone = "PHONE";
    s.KeyField = "KEY";
    return s;
}

} // namespace

TEST(SmsList, NumberRule)
{
    // The digits decide, not the hyphens: 11 are written 3-4-4, 10 as 3-3-4, 9 as 3-3-3, and 8 are
    // too few. A number starting with 02 is no mobile number and gives nothing.
    const struct {
        const char *in;
        const char *out; // empty: no recipient
    } cases[] = {
        {"010-222-3333", "010-222-3333"}, {"01022223333", "010-2222-3333"}, {"0102223333", "010-222-3333"},
        {"010222333", "010-222-333"},     {"01022223", ""},                 {"02-2222-3333", ""},
        {"", ""},                          {" 011 333 4444 ", "011-333-4444"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xSmsMobileNumber(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // The second column serves only a first one shorter than 10 characters.
    EXPECT_EQ(xSmsMobileNumber("031-222-3333", "010-1111-2222", true), QString());
    // "031-2222" has 8 characters and lets the second column in; the number before it has 12, so
    // its own failure stands.
    EXPECT_EQ(xSmsMobileNumber("031-2222", "010-1111-2222", true), QString("010-1111-2222"));
}

TEST(SmsList, MarksKeysNoSendAndLines)
{
    SmsListRows rows = phones({"010-1111-2222", "01011112222", "02-333-4444", "010 1111 2222", "010-5555-6666", "010-7777-8888"});
    // "0" in this column leaves the row out, while "1" and a missing value keep it. With the 02
    // number dropped as well, four of the six rows remain.
    rows.rows[5]["NOSEND"] = "0";
    rows.rows[4]["NOSEND"] = "1";
    TxSMS s = group();
    s.NoSendField = "NOSEND";
    const SmsListResult r = xSmsBuildRecipientList(s, rows);
    ASSERT_EQ(r.block.RecipientCount, 4);
    EXPECT_EQ(r.block.RepeatCount, 2);
    QStringList marks;
    for (const TSmsRecipient &x : r.block.Recipients)
        marks << x.Mark;
    // The three spellings of 010-1111-2222 count as one number: the first keeps a blank mark, the
    // later two get "*".
    EXPECT_EQ(marks, QStringList({" ", "*", "*", " "}));
    // The key belongs to the source row, not to the place in the list: the fourth recipient is the
    // fifth row.
    EXPECT_EQ(r.block.Recipients[3].Key, QString("5"));
    EXPECT_EQ(r.lines[0], QStringLiteral("     1)  010-1111-2222   고객1"));
    EXPECT_EQ(r.lines[1].left(1), QString("*"));
    EXPECT_EQ(xSmsNameOfLine(r.lines[3]), QStringLiteral("고객5"));
}

TEST(SmsList, CancelAndLimit)
{
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("010-1000-%1").arg(i, 4, 10, QLatin1Char('0'));
    SmsListRows rows = phones(many);
    // The callback can stop the build: it returns false from 11 on, and the ten recipients
    // gathered so far are kept.
    const SmsListResult c = xSmsBuildRecipientList(group(), rows, [](int i, int max) {
        EXPECT_EQ(max, 30);
        return i <= 10;
    });
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(c.block.RecipientCount, 10);

    // Beyond the last entry nothing is written: the builder stops and says so.
    SmsListRows big;
    // Padding the counter to 7 digits gives 11-digit numbers, each different, two more than the
    // list can hold.
    for (int i = 0; i < kSmsMaxRecipients + 2; ++i)
        big.rows.append({{"PHONE", QStringLiteral("0101%1").arg(i, 7, 10, QLatin1Char('0'))}});
    const SmsListResult r = xSmsBuildRecipientList(group(), big);
    EXPECT_TRUE(r.overflow);
    EXPECT_EQ(r.block.RecipientCount, kSmsMaxRecipients);
    EXPECT_EQ(r.block.Recipients.size(), kSmsMaxRecipients);
}

namespace {
class RecordingTarget : public SmsVendorTarget {
public:
    QString message, sender, receiver, account;
    QStringList lines;
    TSmsBlock block;
    int shown = 0, autoSent = 0;
    bool confirm = true;
    void clearList() override { lines.clear(); }
    void setMessage(const QString &t) override { message = t; }
    void setSender(const QString &t) override { sender = t; }
    void setReceiver(const QString &t) override { receiver = t; }
    void setListLines(const QStringList &l) override { lines = l; }
    void setBlock(const TSmsBlock &b) override { block = b; }
    void setAccount(const QString &c) override { account = c; }
    void showTarget() override { ++shown; }
    bool autoSend() override { ++autoSent; return confirm; }
};
} // namespace

TEST(SmsDispatch, VendorSenderAndModes)
{
    dqtest::TempProgramFolder folder;
    RecordingTarget targets[6];
    // The vendor choice, "0" to "5", indexes the array. The lambda refers to a local array, so it
    // has to be removed again before the test ends.
    xSmsSetTargets([&targets](const QString &c) { return &targets[c.toInt()]; });
    // No LOG folder: choice "0", nothing happens.
    EXPECT_EQ(xSmsVendor(), QString("0"));
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nOKTele=Y\r\n");
    EXPECT_EQ(xSmsVendor(), QString("5"));
    TxSMS p;
    p.Mode = "P";
    p.Name = QStringLiteral("홍길동");
    p.Phone = " 010-1234-5678 ";
    p.Message = "hello";
    EXPECT_TRUE(xSmsSend(p));
    EXPECT_EQ(targets[5].receiver, QString("010-1234-5678"));
    EXPECT_EQ(targets[5].sender, QString("0")); // OKTele without UserTele
    // The receiver is trimmed, but the list line keeps the blank before the number: three blanks
    // follow ")" where the group lines have two.
    EXPECT_EQ(targets[5].lines, QStringList{QStringLiteral("     1)   010-1234-5678  홍길동")});
    EXPECT_EQ(targets[5].shown, 1);

    // SMS=2 wins over OKTele=Y, and the rewritten file takes effect with the next request.
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nSMS=2\r\nOKTele=Y\r\nUserTele=02-111-2222\r\n");
    TxSMS a;
    a.Mode = "P";
    a.Phone = "01099998888";
    // A sender given in the request wins over UserTele from the settings.
    a.SenderNo = "031-555-6666";
    a.AutoSend = true;
    xSmsSend(a);
    EXPECT_EQ(targets[2].sender, QString("031-555-6666"));
    EXPECT_EQ(targets[2].account, QString("2"));
    EXPECT_EQ(targets[2].shown, 0); // an automatic send shows no window
    EXPECT_EQ(targets[2].autoSent, 1);
    // The result of the target's autoSend(), true here through confirm, is handed back in the
    // request itself.
    EXPECT_TRUE(a.Confirmed);
    xSmsSetTargets({});
}
