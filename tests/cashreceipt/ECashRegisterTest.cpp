// The register's rules headless: delete with its questions, the selection of one showing and
// the row colours.
#include "ECashRegisterFixture.h"
#include "ECashRegister.h"

#include <deque>

using ecashregtest::ECashRegisterFixture;

TEST_F(ECashRegisterFixture, DeleteAsksTwiceForApprovedRows)
{
    QStringList asked;
    std::deque<bool> answers;
    auto ask = [&](const QString &q) {
        asked << q;
        const bool a = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    };
    bool deleted = true;
    EXPECT_EQ(ECashRegister::deleteCurrent(table, ask, &deleted), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(asked.isEmpty());

    const struct {
        const char *state;
        bool second;
    } cases[] = {{"", false}, {"승인실패", false}, {"승인완료", true}, {"취소예정", true}, {"승인취소", true}};
    int n = 0;
    for (const auto &c : cases) {
        const QString number = QStringLiteral("1000-%1").arg(++n, 5, 10, QLatin1Char('0'));
        const uint32_t recno = add(number, "01012345678", 1000, 100, QString::fromUtf8(c.state), "OK", "987654321");
        // First question answered yes, a second one left at its default (no).
        asked.clear();
        answers = {true};
        table.go(recno);
        ECashRegister::deleteCurrent(table, ask, &deleted);
        ASSERT_EQ(asked.size(), c.second ? 2 : 1) << c.state;
        EXPECT_EQ(asked[0], ECashRegister::deleteQuestion());
        EXPECT_EQ(deleted, !c.second) << c.state;
        if (c.second) {
            EXPECT_TRUE(asked[1].contains(number));
            EXPECT_TRUE(asked[1].contains(QStringLiteral("987654321")));
            EXPECT_TRUE(asked[1].contains(QStringLiteral("유효")));
            // Yes to both deletes it.
            answers = {true, true};
            table.go(recno);
            ECashRegister::deleteCurrent(table, ask, &deleted);
            EXPECT_TRUE(deleted);
        }
        table.go(recno);
        EXPECT_TRUE(table.isDeleted()) << c.state;
    }
}

TEST_F(ECashRegisterFixture, EachShowingMarksWithAMarkNoRowCarries)
{
    const uint32_t a = add("1000-00001", "01012345678", 1000, 100);
    const uint32_t b = add("1000-00002", "01012345678", 1000, 100);
    ECashRegister first;
    first.reset();
    table.go(a);
    ASSERT_TRUE(first.toggle(table));
    EXPECT_EQ(table.recNo(), b); // moved on
    EXPECT_EQ(at(a, "DQEC99"), first.mark);
    EXPECT_TRUE(first.isMarked(a, first.mark));

    // The next showing: the old mark no longer counts, and its own mark is a fresh one even
    // when the random draw repeats it.
    ECashRegister second;
    second.mark = first.mark; // as if drawn again
    second.marked.clear();
    second.markedCount = 0;
    table.go(b);
    ASSERT_TRUE(second.toggle(table));
    EXPECT_NE(second.mark, first.mark);
    EXPECT_FALSE(second.isMarked(a, at(a, "DQEC99")));
    EXPECT_TRUE(second.isMarked(b, at(b, "DQEC99")));
    // Space again clears it.
    table.go(b);
    ASSERT_TRUE(second.toggle(table));
    EXPECT_EQ(second.markedCount, 0);
    EXPECT_EQ(at(b, "DQEC99"), QString());

    EXPECT_EQ(ECashRegister::tone(QStringLiteral("승인취소")), ECashRegister::Tone::Red);
    EXPECT_EQ(ECashRegister::tone(QStringLiteral("승인실패")), ECashRegister::Tone::Blue);
    EXPECT_EQ(ECashRegister::tone(QStringLiteral("승인완료")), ECashRegister::Tone::Plain);
}
