// Approval requests against the scripted library: the state table, the return codes, the
// reply's cuts, the batch with its network cancels, marked rows and counts, the cancel, the
// registration check and the unavailable library.
#include "Condition.h"
#include "Cp949.h"
#include "ECashApproval.h"
#include "ECashApprovalFake.h"
#include "ECashRegisterFixture.h"
#include "ECashRegister.h"

#include <QFile>

using ecashregtest::ECashRegisterFixture;

namespace {
// Runs approval requests against a fake library that returns scripted answers and records the
// calls it gets. A batch selects rows by a condition on the table, then works in two passes:
// network cancels for requests whose outcome is unknown, then issues and pending cancels. Each
// answer is written back to its row, and the state and result stored there decide what the next
// batch does. Tests therefore add rows, script the answers, run a batch or a cancel, and compare
// the row's fields with the recorded calls.
class ECashApprovalFixture : public ECashRegisterFixture {
protected:
    ECashApprovalFake fake;
    ECashApproval approval{fake, ECashApprovalSettings{}};
    void SetUp() override
    {
        ECashRegisterFixture::SetUp();
        // A fixed clock makes the written dates and request times predictable: 2026.12.14 and
        // 20261214093005.
        approval.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)); };
    }
    // The condition has to be set before the run, as it chooses the rows, and it is cleared
    // afterwards so that later lookups see the whole table again.
    ECashApproval::BatchResult batch(const QString &mark = QString(), const std::set<uint32_t> &only = {})
    {
        table.setCondition(ECashApproval::batchCondition(mark, int(only.size())));
        const ECashApproval::BatchResult r = approval.runBatch(table, only);
        table.clearQuery();
        return r;
    }
};

// The state alone does not settle a failed row; the stored result does. After "시간초과" or "자동취소" the
// request may have been approved on the other side, so pass 1 cancels it before anything is
// issued. After "송신에러" or "망취소성공" pass 2 issues at once.
TEST(ECashApprovalRules, StateTable)
{
    using S = ECashApproval::Step;
    const struct {
        const char *state, *result;
        S pass1, pass2;
    } rows[] = {
        {"", "", S::Skip, S::Issue},
        {"승인실패", "송신에러", S::Skip, S::Issue},
        {"승인실패", "망취소성공", S::Skip, S::Issue},
        {"승인실패", "자동취소", S::NetworkCancel, S::Skip},
        {"승인실패", "시간초과", S::NetworkCancel, S::Skip},
        {"승인완료", "", S::Skip, S::Skip},
        {"승인취소", "", S::Skip, S::Skip},
        {"취소예정", "", S::Skip, S::Cancel},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(ECashApproval::step(QString::fromUtf8(r.state), QString::fromUtf8(r.result), 1), r.pass1) << r.state << r.result;
        EXPECT_EQ(ECashApproval::step(QString::fromUtf8(r.state), QString::fromUtf8(r.result), 2), r.pass2) << r.state << r.result;
    }
    // An empty answer means that the cancel is allowed; otherwise the text is the message for the
    // user.
    EXPECT_TRUE(ECashApproval::cancelRefusal(QStringLiteral("승인완료")).isEmpty());
    EXPECT_TRUE(ECashApproval::cancelRefusal(QStringLiteral("취소예정")).isEmpty());
    for (const char *s : {"", "승인실패", "승인취소"})
        EXPECT_EQ(ECashApproval::cancelRefusal(QString::fromUtf8(s)),
                  QStringLiteral("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다"));
    // The samples fit a minimum of four CP949 bytes without the outer blanks: "취" has two, "abc"
    // three and "취소" four.
    EXPECT_FALSE(ECashApproval::reasonAccepted(QStringLiteral(" 취 ")));
    EXPECT_FALSE(ECashApproval::reasonAccepted(QStringLiteral("abc")));
    EXPECT_TRUE(ECashApproval::reasonAccepted(QStringLiteral("취소")));
}

TEST(ECashApprovalRules, ReplyFieldsAndReturnCodes)
{
    const struct {
        int code;
        const char *message;
    } codes[] = {{-1, "송신에러"}, {-2, "시간초과"}, {-3, "전문생성오류"}, {-4, "전문암호화"}, {-5, "자동취소"}, {-9, ""}};
    for (const auto &c : codes) {
        // The reply itself is a complete approval, yet a negative return code outweighs it: the
        // message comes from the code and the approval number stays empty.
        const ECashApprovalReply r = ECashApprovalReply::parse(c.code, ECashApprovalFake::reply({0, "123456789", "0000", "OK"}));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(r.approvalNo.isEmpty());
    }
    // Nineteen bytes, then a Hangul character whose second byte lies past the field's end.
    QByteArray msg = QByteArray("ABCDEFGHIJKLMNOPQRS") + dq::cp949::encode(QStringLiteral("가"));
    QByteArray reply = ECashApprovalFake::reply({0, "987654321", "0000", {}});
    // The message field starts at byte 33 and holds 20 bytes. msg has 21, 19 letters and a
    // two-byte character, so the cut leaves half a character at the end.
    reply.replace(33, 20, msg.left(20));
    ECashApprovalReply r = ECashApprovalReply::parse(0, reply);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.approvalNo, QStringLiteral("987654321"));
    // The half character is dropped instead of turning into a wrong one.
    EXPECT_EQ(r.message, QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    // A whole Hangul message and a refused request.
    r = ECashApprovalReply::parse(0, ECashApprovalFake::reply({0, "1", "8001", dq::cp949::encode(QStringLiteral("사업자 미등록"))}));
    // Return code 0 says that an answer came, not that it was a yes; the result code must also be
    // "0000".
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.resultCode, QStringLiteral("8001"));
    EXPECT_EQ(r.message, QStringLiteral("사업자 미등록"));
    EXPECT_EQ(r.approvalNo, QStringLiteral("1"));
}

TEST_F(ECashApprovalFixture, BatchSendsUnsentRowsAndCounts)
{
    const uint32_t a = add("1000-00001", "010-1234-5678", 10000, 1000);
    const uint32_t b = add("1000-00002", "220-81-62517", 20000, 2000);
    const uint32_t c = add("1000-00003", "없음", 3000, 300);
    const uint32_t d = add("1000-00004", "01099998888", 4000, 400);
    // This row and the next are already approved or cancelled, so they must appear neither among
    // the requests nor in the counts.
    add("1000-00005", "01011112222", 5000, 500, "승인완료", "OK", "555");
    add("1000-00006", "01011112222", 6000, 600, "승인취소", "OK", "666");
    // Answers are used in the order of the rows. The fourth has return code 0 but result "9999",
    // so row d counts as failed.
    fake.issues = {{0, "100000001", "0000", "OK"}, {0, "100000002", "0000", "OK"}, {0, "100000003", "0000", "OK"},
                   {0, "", "9999", dq::cp949::encode(QStringLiteral("거절"))}};
    const ECashApproval::BatchResult r = batch();
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.line(), QStringLiteral("전송결과: 완료(3), 실패(1)"));
    EXPECT_EQ(fake.requests("issue").size(), 4);
    EXPECT_EQ(at(a, "DQEC10"), QStringLiteral("승인완료"));
    EXPECT_EQ(at(a, "DQEC05"), QStringLiteral("100000001"));
    EXPECT_EQ(at(a, "DQEC01"), QStringLiteral("2026.12.14"));
    EXPECT_EQ(at(a, "DQEC24"), QStringLiteral("20261214093005"));
    EXPECT_EQ(at(d, "DQEC10"), QStringLiteral("승인실패"));
    EXPECT_EQ(at(d, "DQEC13"), QStringLiteral("거절"));
    EXPECT_EQ(at(d, "DQEC05"), QString());

    // Arguments: kind flag, digits of the identity ("0" without any), amounts, request time.
    const auto issues = fake.requests("issue");
    // 0 goes with the mobile number of row a, 1 with the business number of row b.
    EXPECT_EQ(issues[0].args.kindFlag, 0);
    EXPECT_EQ(issues[0].args.identity, QByteArray("01012345678"));
    EXPECT_EQ(issues[1].args.kindFlag, 1);
    EXPECT_EQ(issues[1].args.supply, 20000);
    EXPECT_EQ(issues[1].args.vat, 2000);
    EXPECT_EQ(issues[2].args.identity, QByteArray("0"));
    EXPECT_EQ(issues[0].args.requestTime, QByteArray("20261214093005"));
    EXPECT_EQ(issues[0].args.a7, 0);
    Q_UNUSED(b);
    Q_UNUSED(c);
    // Set-up before each request, in the library's order.
    QByteArrayList order;
    // Six set-up calls and the request itself make seven; the later rows repeat them.
    for (int i = 0; i < 7 && i < fake.calls.size(); ++i)
        order << fake.calls[i].kind;
    EXPECT_EQ(order, (QByteArrayList{"SetServerA", "SetLogFileA", "SetEncrypt", "SetBussinessCode", "SetCorpNum",
                                     "SetJumCode", "issue"}));
    EXPECT_EQ(fake.calls[0].number, 5500);
    // No library log without a path, encryption on by default.
    for (const auto &call : fake.calls) {
        if (call.kind == "SetLogFileA")
            EXPECT_EQ(call.number, 0);
        if (call.kind == "SetEncrypt")
            EXPECT_EQ(call.text, QByteArray("Y"));
    }
}

TEST_F(ECashApprovalFixture, TimedOutRowIsNetworkCancelledBeforeItIsIssuedAgain)
{
    const uint32_t a = add("1000-00001", "010-1234-5678", 10000, 1000);
    // Return code -2 is a timeout: nobody can tell whether the approval was granted.
    fake.issues = {{-2, {}, {}, {}}};
    EXPECT_EQ(batch().line(), QStringLiteral("전송결과: 완료(0), 실패(1)"));
    EXPECT_EQ(at(a, "DQEC10"), QStringLiteral("승인실패"));
    EXPECT_EQ(at(a, "DQEC13"), QStringLiteral("시간초과"));
    // Kept because the network cancel has to name the request it undoes by its original time.
    const QString sent = at(a, "DQEC24");
    EXPECT_EQ(sent, QStringLiteral("20261214093005"));

    // The next batch: the network cancel fails, so the row is not issued a second time.
    fake.calls.clear();
    // Moving the clock to the next day shows below that the cancel takes the time stored in the
    // row and not the current one.
    approval.now = [] { return QDateTime(QDate(2026, 12, 15), QTime(8, 0, 0)); };
    fake.netCancels = {{-1, {}, {}, {}}};
    // The failed network cancel is the one failure counted; the row is not issued after it, as
    // that could approve the same sale twice.
    EXPECT_EQ(batch().line(), QStringLiteral("전송결과: 완료(0), 실패(1)"));
    ASSERT_EQ(fake.requests("netcancel").size(), 1);
    EXPECT_EQ(fake.requests("netcancel")[0].args.requestTime, sent.toLatin1());
    EXPECT_EQ(fake.requests("issue").size(), 0);
    // The result stays as it was, so the next batch tries the network cancel again.
    EXPECT_EQ(at(a, "DQEC13"), QStringLiteral("시간초과"));

    // Then it goes through: the row reads "망취소성공" and the same batch issues it again.
    fake.calls.clear();
    fake.netCancels = {{0, "777777777", "0000", "OK"}};
    fake.issues = {{0, "888888888", "0000", "OK"}};
    // One row, but two successes: the network cancel and the new issue each count.
    EXPECT_EQ(batch().line(), QStringLiteral("전송결과: 완료(2), 실패(0)"));
    EXPECT_EQ(fake.requests("netcancel").size(), 1);
    EXPECT_EQ(fake.requests("issue").size(), 1);
    EXPECT_EQ(at(a, "DQEC10"), QStringLiteral("승인완료"));
    // The number comes from the issue, not from the 777777777 that answered the network cancel.
    EXPECT_EQ(at(a, "DQEC05"), QStringLiteral("888888888"));
}

TEST_F(ECashApprovalFixture, ARowCutOffBeforeItsAnswerReadsTimedOut)
{
    // The library never returns (the program is stopped): what the row holds then.
    const uint32_t a = add("1000-00001", "010-1234-5678", 10000, 1000);
    // Looks at the row from inside the request, the moment at which a stopped program would leave
    // it.
    struct Stopper : ECashApprovalFake {
        dq::xbase::Dataset *t = nullptr;
        uint32_t recno = 0;
        QString seen;
        int userRequest(QByteArray &reply, const ECashRequestArgs &args) override
        {
            // A second dataset reads what has reached the file; the batch's own one could show
            // values not yet written.
            dq::xbase::Dataset other;
            if (OpenTableDQECASH(t->folder(), other, false, false) && other.go(recno))
                seen = other.field(QStringLiteral("DQEC10")).trimmed() + "/" + other.field(QStringLiteral("DQEC13")).trimmed()
                    + "/" + other.field(QStringLiteral("DQEC24")).trimmed();
            return ECashApprovalFake::userRequest(reply, args);
        }
    } stopper;
    stopper.t = &table;
    stopper.recno = a;
    ECashApproval ap(stopper, ECashApprovalSettings{});
    // This object is separate from the fixture's and needs the fixed clock too.
    ap.now = approval.now;
    table.setCondition(ECashApproval::batchCondition(QString(), 0));
    ap.runBatch(table);
    // The row is marked as timed out, with its request time, before the library is called. If the
    // program stops there, the next batch begins with a network cancel instead of a second issue;
    // a normal answer overwrites the mark.
    EXPECT_EQ(stopper.seen, QStringLiteral("승인실패/시간초과/20261214093005"));
}

TEST_F(ECashApprovalFixture, BatchTakesOnlyTheRowsThisShowingMarked)
{
    const uint32_t a = add("1000-00001", "01012345678", 1000, 100);
    const uint32_t b = add("1000-00002", "01012345678", 1000, 100);
    const uint32_t c = add("1000-00003", "01012345678", 1000, 100);
    ECashRegister reg;
    reg.reset();
    table.go(a);
    // toggle works on the current row, hence the go before it.
    ASSERT_TRUE(reg.toggle(table));
    // Row c carries the same mark, written by another showing: it never enters.
    table.go(c);
    table.lockRecord();
    table.setField(QStringLiteral("DQEC99"), reg.mark);
    table.unlockRecord();
    table.commit();
    // Still 1: the register goes by the record numbers it marked itself, not by the mark found in
    // the table.
    EXPECT_EQ(reg.markedCount, 1);
    EXPECT_TRUE(reg.isMarked(a, reg.mark));
    EXPECT_FALSE(reg.isMarked(c, reg.mark));
    // The mark alone would let row c in; the set of record numbers keeps it out.
    const ECashApproval::BatchResult r = batch(reg.mark, reg.marked);
    EXPECT_EQ(r.line(), QStringLiteral("전송결과: 완료(1), 실패(0)"));
    EXPECT_EQ(at(a, "DQEC10"), QStringLiteral("승인완료"));
    EXPECT_EQ(at(b, "DQEC10"), QString());
    EXPECT_EQ(at(c, "DQEC10"), QString());
}

TEST_F(ECashApprovalFixture, CancelSendsTheApprovalDateAndWritesTheAnswer)
{
    const uint32_t a = add("1000-00001", "010-1234-5678", 10000, 1000, "승인완료", "OK", "123456789", "2026.11.30");
    const uint32_t p = add("1000-00002", "220-81-62517", 2000, 200, "취소예정", "OK", "222222222", "2026.10.01");
    // A failed row has no approval to cancel, so it is refused before a request is sent.
    const uint32_t f = add("1000-00003", "010-1234-5678", 3000, 300, "승인실패", "송신에러");
    QString message;
    table.go(f);
    EXPECT_FALSE(approval.cancelRow(table, QStringLiteral("거래취소"), &message));
    EXPECT_EQ(message, QStringLiteral("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다"));
    EXPECT_TRUE(fake.requests("cancel").isEmpty());

    // The first answer is for row a, the second for row p; the refused row f uses none.
    fake.cancels = {{0, "CANCEL001", "0000", "OK"}, {0, "", "7001", dq::cp949::encode(QStringLiteral("취소불가"))}};
    table.go(a);
    EXPECT_TRUE(approval.cancelRow(table, QStringLiteral("거래취소"), &message));
    const auto cancel = fake.requests("cancel")[0].args;
    // This argument is 1 for a cancel and 0 for an issue.
    EXPECT_EQ(cancel.a7, 1);
    EXPECT_EQ(cancel.approvalNo, QByteArray("123456789"));
    // The row's own approval date without its dots, 2026.11.30, and not the day of the cancel,
    // which goes to DQEC21.
    EXPECT_EQ(cancel.approvalDate, QByteArray("20261130"));
    EXPECT_EQ(cancel.reason, dq::cp949::encode(QStringLiteral("거래취소")));
    EXPECT_EQ(cancel.kindFlag, 0);
    EXPECT_EQ(at(a, "DQEC10"), QStringLiteral("승인취소"));
    EXPECT_EQ(at(a, "DQEC21"), QStringLiteral("2026.12.14"));
    EXPECT_EQ(at(a, "DQEC22"), QStringLiteral("CANCEL001"));
    EXPECT_EQ(at(a, "DQEC23"), QStringLiteral("거래취소"));

    // A refused cancel writes the message and keeps the state.
    table.go(p);
    EXPECT_FALSE(approval.cancelRow(table, QStringLiteral("오류발급취소"), &message));
    EXPECT_EQ(fake.requests("cancel")[1].args.kindFlag, 1);
    EXPECT_EQ(at(p, "DQEC10"), QStringLiteral("취소예정"));
    // DQEC23 serves two ends: the reason after a cancel that went through, the library's message
    // after a refused one. The unchanged state lets a batch try the row again.
    EXPECT_EQ(at(p, "DQEC23"), QStringLiteral("취소불가"));

    // The batch cancels a pending row with "거래취소" and never issues it.
    fake.calls.clear();
    // The scripted answers are used up by now, and the fake then answers with success by itself.
    EXPECT_EQ(batch().line(), QStringLiteral("전송결과: 완료(2), 실패(0)")); // p cancelled, f issued
    EXPECT_EQ(fake.requests("cancel").size(), 1);
    // The batch sends its own fixed reason, not the "오류발급취소" of the attempt by hand.
    EXPECT_EQ(fake.requests("cancel")[0].args.reason, dq::cp949::encode(QStringLiteral("거래취소")));
    EXPECT_EQ(fake.requests("issue").size(), 1);
    EXPECT_EQ(at(p, "DQEC10"), QStringLiteral("승인취소"));
}

TEST_F(ECashApprovalFixture, UnavailableLibraryWritesNothing)
{
    add("1000-00001", "010-1234-5678", 10000, 1000);
    add("1000-00002", "010-1234-5678", 10000, 1000, "승인완료", "OK", "123456789", "2026.11.30");
    // Closed so that the bytes read next are the finished file; it is opened again for the run.
    table.close();
    const QByteArray before = [&] {
        QFile f(folder + "/DQECASH.DBF");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(OpenTableDQECASH(folder, table, false, false));
    ECashApprovalUnavailable none;
    ECashApproval ap(none, ECashApprovalSettings{});
    table.setCondition(ECashApproval::batchCondition(QString(), 0));
    const ECashApproval::BatchResult r = ap.runBatch(table);
    EXPECT_EQ(r.error, ECashApprovalUnavailable::message());
    // A library that cannot be used is an error of the whole run, so the rows are not counted as
    // failed.
    EXPECT_EQ(r.done + r.failed, 0);
    // The batch's condition would hide the approved row. With it cleared, last() in order 1
    // reaches 1000-00002, whose state allows a cancel, so the refusal below is due to the library.
    table.clearQuery();
    table.setOrder(1);
    table.last();
    QString message;
    EXPECT_FALSE(ap.cancelRow(table, QStringLiteral("거래취소"), &message));
    EXPECT_EQ(message, ECashApprovalUnavailable::message());
    EXPECT_EQ(ap.checkRegistration(QStringLiteral("220-81-62517")), ECashApprovalUnavailable::message());
    table.close();
    QFile f(folder + "/DQECASH.DBF");
    f.open(QIODevice::ReadOnly);
    // Byte for byte the same: not even the timeout mark that normally precedes a request was
    // written.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ECashApprovalFixture, RegistrationCheckAndBusinessNumber)
{
    EXPECT_EQ(approval.checkRegistration(QStringLiteral("220-81-62517")), QStringLiteral("정상: REGISTERED STORE"));
    // A blank reply of 44 bytes: the result code lies at byte 20 with four bytes, and the text
    // follows from byte 24.
    QByteArray bad(44, ' ');
    bad.replace(20, 4, "8888");
    bad.replace(24, 6, "NOSHOP");
    fake.authReply = bad;
    // Any code but the good one is shown behind the text, in brackets.
    EXPECT_EQ(approval.checkRegistration(QStringLiteral("220-81-62517")), QStringLiteral("오류: NOSHOP (8888)"));
    for (const auto &call : fake.calls)
        if (call.kind == "SetBussinessCode")
            EXPECT_EQ(call.text, QByteArray("2208162517"));

    // Too few digits: the number is refused and not stored, so loading afterwards gives the zero
    // number.
    EXPECT_EQ(ECashApprovalSettings::saveBusinessNumber(folder, QStringLiteral(" 12 ")), QStringLiteral("오류: 사업자등록번호"));
    EXPECT_EQ(ECashApprovalSettings::load(folder).businessNumber, QStringLiteral("000-00-00000"));
    // An empty return means saved.
    EXPECT_TRUE(ECashApprovalSettings::saveBusinessNumber(folder, QStringLiteral("220-81-62517")).isEmpty());
    const ECashApprovalSettings s = ECashApprovalSettings::load(folder);
    EXPECT_EQ(s.businessDigits(), QStringLiteral("2208162517"));
    EXPECT_EQ(s.encrypt, QStringLiteral("Y"));
    EXPECT_TRUE(s.logFile.isEmpty());
}

TEST_F(ECashApprovalFixture, EachReturnCodeIsWrittenAndDecidesTheNextBatch)
{
    // -2 and -5 leave the outcome open and lead to a network cancel; the other codes allow a new
    // issue at once. -7 has no message of its own and is treated like a plain failure.
    const struct {
        int code;
        const char *result;
        bool networkCancelNext;
    } codes[] = {{-1, "송신에러", false}, {-2, "시간초과", true}, {-3, "전문생성오류", false},
                 {-4, "전문암호화", false}, {-5, "자동취소", true}, {-7, "", false}};
    int n = 0;
    for (const auto &c : codes) {
        table.clearQuery();
        // Pads the counter to five digits, so the first row is 1000-00001.
        const uint32_t recno = add(QStringLiteral("1000-%1").arg(++n, 5, 10, QLatin1Char('0')), "01012345678", 1000, 100);
        // Limits both batches to the new row. The failed rows of earlier rounds would otherwise be
        // sent again and change the counts.
        std::set<uint32_t> only{recno};
        fake.calls.clear();
        fake.issues = {{c.code, {}, {}, {}}};
        EXPECT_EQ(batch(QString(), only).line(), QStringLiteral("전송결과: 완료(0), 실패(1)")) << c.code;
        EXPECT_EQ(at(recno, "DQEC10"), QStringLiteral("승인실패")) << c.code;
        EXPECT_EQ(at(recno, "DQEC13"), QString::fromUtf8(c.result)) << c.code;
        EXPECT_EQ(at(recno, "DQEC05"), QString()) << c.code;
        // The next batch over this row: a network cancel (left failing) or a new issue.
        fake.calls.clear();
        fake.netCancels = {{-1, {}, {}, {}}};
        // Failing as well, so the row does not end as approved whichever request is sent.
        fake.issues = {{-1, {}, {}, {}}};
        batch(QString(), only);
        // Exactly one kind of request goes out: a failing network cancel holds the issue back, and
        // a row that needs none is issued directly.
        EXPECT_EQ(fake.requests("netcancel").size(), c.networkCancelNext ? 1 : 0) << c.code;
        EXPECT_EQ(fake.requests("issue").size(), c.networkCancelNext ? 0 : 1) << c.code;
        // For the codes without a network cancel the scripted answer was not used, so it is
        // dropped before the next round.
        fake.netCancels.clear();
    }
}

} // namespace
