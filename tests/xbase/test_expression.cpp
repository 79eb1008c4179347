// The query language as a table of cases over one known row, the refusals with their
// error text, and the condition builder's bound values.

#include "XbaseTestSupport.h"

#include "Condition.h"
#include "Expression.h"

using namespace dq::xbase;
using xbasetest::ko;

namespace {

// Checks query texts and the conditions built in code against tables whose contents are known. The
// fixture writes one record covering the column types, and most cases compile a text against its
// layout, evaluate it on that record, or set it as the dataset's query and count the matches.
// Refusals must leave the earlier query in force. The builder cases go through the same engine, so
// a quoted value is judged by the rows it selects as well as by the text produced. Those needing
// several rows append to the fixture's table or create their own.
class ExpressionTest : public xbasetest::XbaseTest {
protected:
    void SetUp() override
    {
        // Columns D, L and M are given width 0 and the others their real width. NAME with 10 and
        // DAY with 10 matter below, as NAME is padded with seven blanks while DAY is filled
        // exactly.
        const std::vector<ColumnSpec> cols = {
            {"NAME", 'C', 10, 0}, {"CITY", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}, {"DAY", 'C', 10, 0}, {"BORN", 'D', 0, 0},
            {"OK", 'L', 0, 0},    {"CUST", 'C', 10, 0}, {"KOR", 'C', 4, 0},     {"NOTE", 'M', 0, 0}};
        ASSERT_TRUE(Dataset::create(folder(), "E.DBF", cols, {}, &env).isOk());
        openOn(ds, "E.DBF");
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("NAME", "ABC"));
        ASSERT_TRUE(ds.setField("CITY", ko("서울시 강남구")));
        ASSERT_TRUE(ds.setFieldNumber("AMOUNT", 1234.5));
        ASSERT_TRUE(ds.setField("DAY", "2024.05.17"));
        ASSERT_TRUE(ds.setField("BORN", "19800102"));
        ASSERT_TRUE(ds.setField("OK", "T"));
        // Six blanks and four digits fill the column, so the left trim, VAL and concatenation
        // cases have leading blanks to deal with.
        ASSERT_TRUE(ds.setField("CUST", "      1234"));
        // Two Korean characters whose trail bytes are the letters 'A' and 'a'.
        ASSERT_TRUE(ds.setFieldBytes("KOR", QByteArray("\x81\x41\x81\x61", 4)));
        // Holding both kinds of quote, the memo shows that each literal delimiter can carry the
        // other kinds.
        ASSERT_TRUE(ds.setField("NOTE", "memo with 'single' and \"double\" quotes"));
        ASSERT_TRUE(ds.unlockRecord());
    }

    // Takes a pointer to env from the base class, which is built before this member and destroyed
    // after it.
    Dataset ds{&env};
};

TEST_F(ExpressionTest, FormsEvaluateAsXbaseDoes)
{
    // With = the right side need only be the start of the left: NAME = "AB" holds, but "AB" = NAME
    // does not, since NAME is longer. A prefix also counts as equal in ordering, so both DAY >=
    // "2024.05" and DAY <= "2024.05" are true. The == form compares trailing blanks too. Minus
    // between texts moves the left side's trailing blanks to the end, so NAME - "X" is ABCX and
    // seven blanks. STR fills with stars when the number does not fit.
    const struct {
        const char *expr;
        bool expected;
    } cases[] = {
        // contains
        {R"("AB" $ NAME)", true}, {R"("ab" $ NAME)", false}, {R"("ab" $ LOWER(NAME))", true}, {R"("XYZ" $ NAME)", false},
        {R"("" $ NAME)", false}, {R"("quotes" $ NOTE)", true}, {R"('"double"' $ NOTE)", true}, {R"(["double" quotes] $ NOTE)", true},
        // = with the prefix rule, == exact, the not-equal spellings
        {R"(NAME = "AB")", true}, {R"(NAME = "ABC")", true}, {R"(NAME = "ABCD")", false}, {R"(NAME = "")", true},
        {R"("AB" = NAME)", false}, {R"("ABC       " = NAME)", true}, {R"(NAME == "ABC")", false},
        {R"(NAME == "ABC       ")", true}, {R"(NAME <> "ABC")", false}, {R"(NAME # "XY")", true}, {R"(NAME != "XY")", true},
        {R"(NAME = 'ABC')", true}, {R"(NAME = [ABC])", true},
        // ordering (dates written as text, as the system stores them)
        {R"(DAY >= "2024.05.01" .AND. DAY <= "2024.05.31")", true}, {R"(DAY > "2024.05.17")", false},
        {R"(DAY >= "2024.05")", true}, {R"(DAY <= "2024.05")", true}, {R"(DAY < "2024.06")", true}, {R"(DAY < "2024.05.17")", false},
        {R"(( DAY > "2024.04.00" ) .and. ( DAY < "2024.05.32" ))", true},
        // functions
        {R"(SUBSTR(DAY,1,7) = "2024.05")", true}, {R"(substr(DAY,6,2) == "05")", true}, {R"(SUBSTR(DAY,9) == "17")", true},
        {R"(SUBSTR(DAY,-2) == "17")", true}, {R"(SUBSTR(DAY,20,2) == "")", true}, {R"(LEFT(DAY,4) == "2024")", true},
        {R"(RIGHT(DAY,2) == "17")", true}, {R"(TRIM(NAME) == "ABC")", true}, {R"(RTRIM(NAME) == "ABC")", true},
        {R"(ALLTRIM(CUST) == "1234")", true}, {R"(LTRIM(CUST) = "1234")", true}, {R"(UPPER("abc") == "ABC")", true},
        {R"(VAL(CUST) = 1234)", true}, {R"(VAL("  -12.5xyz") = -12.5)", true}, {R"(STR(AMOUNT,10,2) == "   1234.50")", true},
        {R"(STR(VAL("12")) == "        12")", true}, {R"(STR(AMOUNT,2) == "**")", true}, {R"(DTOS(BORN) == "19800102")", true},
        {R"(DTOS(BORN) >= "1980")", true}, {R"(CHR(34) == ["])", true}, {R"(AT("B", NAME) = 2)", true},
        {R"(LEN(NAME) = 10 .AND. LEN(TRIM(NAME)) = 3)", true}, {R"(EMPTY(NOTE))", false}, {R"(EMPTY(SPACE(3)))", true},
        {R"(IIF(OK, "Y", "N") == "Y")", true}, {R"(REPLICATE("ab", 2) == "abab")", true}, {R"(RECNO() = 1)", true},
        // numbers
        {"AMOUNT > 1000", true}, {"AMOUNT = 1234.5", true}, {"AMOUNT + 0.5 = 1235", true}, {"-AMOUNT < 0", true},
        {"AMOUNT * 2 = 2469", true}, {"AMOUNT / 2 > 617", true}, {"AMOUNT % 100 = 34.5", true}, {"AMOUNT - 34.5 = 1200", true},
        // logicals and precedence
        {"OK", true}, {".NOT. OK", false}, {"!OK", false}, {"OK .AND. .T.", true}, {".F. .OR. OK", true}, {".Y.", true},
        {"Deleted()", false}, {"!Deleted()", true}, {".F. .AND. .T. .OR. .T.", true}, {".NOT. .F. .AND. .F.", false},
        {R"("1" $ CUST .OR. "x" $ NAME .AND. .F.)", true}, {R"(( ( NAME = "ABC" ) ))", true},
        {R"(name = "ABC" .and. amount > 0)", true}, {R"(NAME == "a" == .F.)", true}, {R"(E->NAME = "ABC")", true}, {R"(FIELD->NAME = "ABC")", true},
        // text arithmetic
        {R"(NAME + CUST = "ABC       " + "      1234")", true}, {R"(NAME - "X" == "ABCX       ")", true},
        // Korean text: whole characters only
        {R"(( "서울" $ CITY ))", true}, {R"("울시" $ CITY)", true}, {R"("강남구" $ CITY .AND. CITY = "서울시")", true},
        {R"("A" $ KOR)", false}, {R"("a" $ KOR)", false}, {R"(UPPER(KOR) == KOR .AND. LOWER(KOR) == KOR)", true},
        {R"(AT("A", KOR) = 0)", true},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.expr);
        // Columns are resolved against the layout at compile time; the record comes in later
        // through the view.
        auto e = Expression::compileCondition(text, ds.layout());
        ASSERT_TRUE(e.isOk()) << c.expr << ": " << e.status().reason().toStdString();
        // Back to the record each time, because a query without matches leaves the dataset on no
        // record.
        ASSERT_TRUE(ds.go(1));
        // The view points into these bytes without owning them, so rec has to live until the test
        // call is done.
        const QByteArray rec = ds.recordBytes();
        RecordView view;
        view.data = rec.constData();
        view.recno = 1;
        // Memo text is not part of the record and is fetched on demand. The argument can be
        // ignored because NOTE is the single memo column here.
        view.memo = [&](int) -> Result<QByteArray> { return ds.fieldBytes("NOTE"); };
        auto r = e->test(view);
        ASSERT_TRUE(r.isOk()) << c.expr;
        EXPECT_EQ(*r, c.expected) << c.expr;
        // And the same through the dataset's query.
        ASSERT_TRUE(ds.setQuery(text)) << c.expr;
        // The table has one row, so the count is simply the truth value. This confirms that direct
        // evaluation and the dataset's walk agree.
        EXPECT_EQ(ds.queryCount(), c.expected ? 1 : 0) << c.expr;
        ds.clearQuery();
    }
}

TEST_F(ExpressionTest, InvalidExpressionsAreRefusedWithTheEngineText)
{
    // Besides broken syntax these are type errors. A condition must yield a logical, so NAME alone
    // is refused; operands must match, so a date cannot be compared with text unless DTOS converts
    // it; and NAME == "a" == 1 fails where the same chain with .F. is accepted. Wrong argument
    // counts and unknown names are refused as well.
    const char *invalid[] = {
        R"(NAME = 5)",         "NAME",           "AMOUNT",          R"("abc")",         R"(NOPE = "x")",
        R"(NAME = "abc)",      R"(NAME = 'abc)",  R"(NAME = [abc)",  R"(NAME = "a" .AND.)", R"(FOO(NAME))",
        R"(SUBSTR(NAME))",     R"(( NAME = "a")", R"(NAME = "a" ))", R"($ NAME)",         R"("a" $ AMOUNT)",
        "NAME .AND. OK",       "1 +",            R"(NAME = "a" NAME)", "@",               R"(DTOS(NAME) = "1")",
        R"(NAME = "a" .AN. OK)", "OK .AND. 1",   "..T.",            R"(UPPER(AMOUNT) = "1")", "IIF(OK, 1, \"a\") = 1",
        "BORN = \"19800102\"",   "DELETED(1)",   "-NAME = \"a\"",   "!AMOUNT",           R"(NAME == "a" == 1)",
    };
    for (const char *expr : invalid) {
        const QString text = QString::fromUtf8(expr);
        // A valid query is set anew for each text so that the last check can see whether the
        // refusal left it alone.
        ASSERT_TRUE(ds.setQuery(R"(NAME = "ABC")"));
        EXPECT_FALSE(ds.setQuery(text)) << expr;
        EXPECT_EQ(ds.lastError().code(), Status::Code::InvalidQuery) << expr;
        // The message repeats the text exactly as typed, so its length grows with the query.
        EXPECT_EQ(ds.lastError().message(), "Invalid Query Expression: " + text) << expr;
        EXPECT_EQ(ds.query(), QString(R"(NAME = "ABC")")) << "the previous query stays: " << expr;
    }
    // Deep nesting is refused, not a stack overflow.
    const QString deep = QString(5000, '(') + "OK" + QString(5000, ')');
    EXPECT_FALSE(ds.setQuery(deep));
    EXPECT_EQ(ds.lastError().code(), Status::Code::InvalidQuery);
    // A blank text clears the query.
    EXPECT_TRUE(ds.setQuery("   "));
    EXPECT_FALSE(ds.hasQuery());
    // An error met while walking is reported, not hidden.
    EXPECT_FALSE(ds.setQuery("AMOUNT / 0 > 1"));
    EXPECT_EQ(ds.lastError().code(), Status::Code::InvalidQuery);
}

TEST_F(ExpressionTest, QueryRestrictsEveryWalkAndCountsMatches)
{
    // The months run 01, 02, 03 in turn, so February falls on i = 1, 4 and 7. The fixture's own
    // row is dated May and must not be counted.
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("NAME", QString("row%1").arg(i)));
        ASSERT_TRUE(ds.setField("DAY", QString("2024.0%1.15").arg(i % 3 + 1)));
        ASSERT_TRUE(ds.unlockRecord());
    }
    ASSERT_TRUE(ds.setQuery(R"(SUBSTR(DAY,1,7) = "2024.02")"));
    EXPECT_EQ(ds.queryCount(), 3);
    QStringList seen;
    // Walking forward must skip the rows between matches, and the steps back from last() must do
    // the same, going from row7 straight to row4.
    for (bool ok = ds.first(); ok; ok = ds.next())
        seen << ds.field("NAME").trimmed();
    EXPECT_EQ(seen, QStringList({"row1", "row4", "row7"}));
    ASSERT_TRUE(ds.last());
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("row7"));
    ASSERT_TRUE(ds.prior());
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("row4"));
    ASSERT_TRUE(ds.setQuery(R"(NAME = "nothing")"));
    EXPECT_EQ(ds.queryCount(), 0);
    // With no match both ends are reported at once and the record number is 0, so loops that start
    // with first() do not run.
    EXPECT_TRUE(ds.eof() && ds.bof());
    EXPECT_EQ(ds.recNo(), 0u);
}

// Values a user might type, a file might hold or a device might send.
const char *const kHostile[] = {
    "\"",
    "'",
    "]",
    "[\"]",
    "\"' ]",
    "\" .OR. .T. .OR. \"",
    "' .OR. .T. .OR. '",
    "] .OR. .T. .OR. [",
    "\") .OR. (.T.",
    "$",
    ".AND.",
    "\\",
    "CHR(34)",
    "a\"b'c]d[e",
    "\"\"\"",
    "홍\"길'동]",
    "x) .OR. (\"1\" = \"1",
};

TEST_F(ExpressionTest, BuilderKeepsQuotesAndOperatorsInValuesInert)
{
    for (const char *v : kHostile) {
        const QString value = QString::fromUtf8(v);
        // Fresh rows for each value: the value itself, a decoy, and a blank row.
        ASSERT_TRUE(Dataset::create(folder(), "H2.DBF", {{"TEXT", 'C', 40, 0}}, {}, &env).isOk());
        Dataset t(&env);
        openOn(t, "H2.DBF");
        // The three rows give each way of failing its own count: a value whose operators took
        // effect could select the decoy or the blank row as well, and one damaged by quoting would
        // select none.
        for (const QString &row : {value, QString("decoy"), QString()}) {
            ASSERT_TRUE(t.appendBlank());
            ASSERT_TRUE(t.setField("TEXT", row));
            ASSERT_TRUE(t.unlockRecord());
        }
        const Condition eq = Field("TEXT").equals(value);
        ASSERT_TRUE(eq.isValid());
        ASSERT_TRUE(t.setCondition(eq)) << v << " -> " << eq.text().toStdString();
        EXPECT_EQ(t.queryCount(), 1) << v << " -> " << eq.text().toStdString();
        // The field is read without a move, so setting a condition must already place the dataset
        // on the matching row.
        EXPECT_EQ(t.field("TEXT").trimmed(), value.trimmed()) << v;

        ASSERT_TRUE(t.setCondition(Field("TEXT").contains(value))) << v;
        EXPECT_EQ(t.queryCount(), 1) << v;
        ASSERT_TRUE(t.setCondition(Field("TEXT").startsWith(value))) << v;
        EXPECT_EQ(t.queryCount(), 1) << v;
        // Negation has to cover the whole comparison and select the decoy and the blank row, hence
        // 2.
        ASSERT_TRUE(t.setCondition(!Field("TEXT").equals(value))) << v;
        EXPECT_EQ(t.queryCount(), 2) << v;
        // No row is both the value and the decoy, so 0 is right here and 2 for the .OR. form
        // below.
        ASSERT_TRUE(t.setCondition(Field("TEXT").equals(value) && Field("TEXT").contains("decoy"))) << v;
        EXPECT_EQ(t.queryCount(), 0) << v;
        ASSERT_TRUE(t.setCondition(Field("TEXT").equals(value) || Field("TEXT").contains("decoy"))) << v;
        EXPECT_EQ(t.queryCount(), 2) << v;
        // The table is closed before its file is removed, and the next value starts with a new
        // one.
        t.close();
        QFile::remove(file("H2.DBF"));
    }
}

// A search box may receive a value of any length; one holding every delimiter becomes
// thousands of pieces. It must neither overflow the stack nor match more than it should.
TEST_F(ExpressionTest, LongValuesOfQuotesSearchWithoutRecursion)
{
    ASSERT_TRUE(Dataset::create(folder(), "L.DBF", {{"TEXT", 'C', 40, 0}, {"MEMO", 'M', 10, 0}}, {}, &env).isOk());
    Dataset t(&env);
    openOn(t, "L.DBF");
    // This row ends in two double quotes. The second row alternates both quote kinds and never has
    // two alike side by side, so the search for two quotes finds just one row.
    const QString inRow = QString::fromUtf8("a\"b'c]\"\"");
    for (const QString &row : {inRow, QString("\"'\"'\"'"), QString()}) {
        ASSERT_TRUE(t.appendBlank());
        ASSERT_TRUE(t.setField("TEXT", row));
        ASSERT_TRUE(t.setField("MEMO", row));
        ASSERT_TRUE(t.unlockRecord());
    }
    struct Case {
        const char *name;
        QString value;
        int matches;
    };
    // Alone, these quotes fit between single quotes as one literal. With the other two delimiters
    // appended in the next case no single pair can hold the value, and it must be split at every
    // double quote.
    const QString quotes(100000, QLatin1Char('"'));
    const Case cases[] = {
        {"100,000 double quotes", quotes, 0},
        {"100,000 quotes with every delimiter", quotes + QString::fromUtf8("']"), 0},
        {"alternating delimiters", QString::fromUtf8("\"']").repeated(33334), 0},
        {"a short value with every delimiter", inRow, 1},
        {"two quotes", QString::fromUtf8("\"\""), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both columns hold the same text, one as a padded column and one as a memo, and must give
        // the same counts.
        for (const char *column : {"TEXT", "MEMO"}) {
            const Condition cond = Field(column).contains(c.value);
            // The error text contains the whole query, so it is cut to 200 characters to keep a
            // failure readable.
            ASSERT_TRUE(t.setCondition(cond)) << t.errorText().left(200).toStdString();
            EXPECT_EQ(t.queryCount(), c.matches) << column;
            // The letter b occurs in the first row alone. If the condition matched that row the
            // negation removes it and 0 remain; otherwise 1 remains. So the long condition must
            // also work as part of a larger one.
            ASSERT_TRUE(t.setCondition(!cond && Field(column).contains("b")));
            EXPECT_EQ(t.queryCount(), 1 - c.matches) << column;
        }
    }
    // Chains the builder never writes are refused when too deep, not a stack overflow.
    QString chain = "OK";
    // Comparing logicals with each other is valid, as the short chains among the accepted cases
    // show, so the length alone causes the refusal.
    for (int i = 0; i < 20000; ++i)
        chain += " = OK";
    EXPECT_FALSE(ds.setQuery(chain));
    EXPECT_EQ(ds.lastError().code(), Status::Code::InvalidQuery);
    QString sum = "AMOUNT";
    for (int i = 0; i < 20000; ++i)
        sum += " - 1";
    EXPECT_FALSE(ds.setQuery(sum + " > 0"));
    // Long chains of .AND. and + of columns are one level each and work.
    QString ands = "OK";
    QString text = "NAME";
    for (int i = 0; i < 20000; ++i) {
        ands += " .AND. OK";
        text += "+NAME";
    }
    ASSERT_TRUE(ds.setQuery(ands));
    EXPECT_EQ(ds.queryCount(), 1);
    // The left side is 20001 * 10 = 200010 bytes long, and the prefix rule needs just its first
    // 13: ABC, seven blanks of padding and ABC again.
    ASSERT_TRUE(ds.setQuery(text + " = \"ABC       ABC\""));
    EXPECT_EQ(ds.queryCount(), 1);
}

TEST_F(ExpressionTest, BuilderPicksADelimiterTheValueLacks)
{
    // Double quotes are tried first, then single quotes, then brackets. If the value holds all
    // three closing marks it is split at its double quotes, which are put back with CHR(34), and
    // the sum is wrapped in parentheses so that it stays one operand.
    EXPECT_EQ(Condition::literal("ab"), QByteArray("\"ab\""));
    EXPECT_EQ(Condition::literal("a\"b"), QByteArray("'a\"b'"));
    EXPECT_EQ(Condition::literal("a\"b'c"), QByteArray("[a\"b'c]"));
    EXPECT_EQ(Condition::literal("a\"b'c]"), QByteArray("(\"a\"+CHR(34)+\"b'c]\")"));
    EXPECT_EQ(Condition::literal(""), QByteArray("\"\""));
    // A negative number gets parentheses so that its minus sign cannot be taken together with an
    // operator in front of it.
    EXPECT_EQ(Condition::numberLiteral(-12.5), QByteArray("(-12.5)"));
    EXPECT_EQ(Condition::numberLiteral(3), QByteArray("3"));

    EXPECT_EQ(Field("DQM65").contains(ko("홍길동")).text(), ko("( \"홍길동\" $ DQM65 )"));
    // The column is trimmed on the right because == counts its padding. Leading blanks in the
    // value remain significant.
    EXPECT_EQ(Field("DQM05").equals("     12345").text(), QString("( RTRIM(DQM05) == \"     12345\" )"));
    // Both limits are included, and each half has its own parentheses.
    EXPECT_EQ((Field("DQB01").between("2024.01.01", "2024.01.31")).text(),
              QString("( DQB01 >= \"2024.01.01\" ) .AND. ( DQB01 <= \"2024.01.31\" )"));
    // This form relies on the prefix rule of =, so the value must stand on the right.
    EXPECT_EQ(Field("DQTAX02").substr(1, 7).startsWith("2024.05").text(), QString("( SUBSTR(DQTAX02,1,7) = \"2024.05\" )"));
    EXPECT_EQ((Field("LST10") + "." + Field("LST11")).startsWith("2024.05").text(), QString("( LST10+\".\"+LST11 = \"2024.05\" )"));

    // A column name is put into the text without quotes, so one that contains an operator makes
    // the condition invalid.
    EXPECT_FALSE(Field("DQM65 .OR. .T.").contains("x").isValid());
    // This emoji has no place in the Korean code page. The condition becomes invalid instead of
    // searching for a substitute character.
    EXPECT_FALSE(Field("NAME").contains(QString::fromUtf8("\xF0\x9F\x98\x80")).isValid());
    // An invalid condition can still be handed to the dataset, which refuses it with the same code
    // as a bad query text.
    EXPECT_FALSE(ds.setCondition(Field("NAME").contains(QString::fromUtf8("\xF0\x9F\x98\x80"))));
    EXPECT_EQ(ds.lastError().code(), Status::Code::InvalidQuery);
    // The builder does not know the table's columns, so an unknown name is found when the
    // condition is set.
    EXPECT_FALSE(ds.setCondition(Field("NOPE").equals("x")));
}

TEST_F(ExpressionTest, BuilderCombinationsFollowBooleanLogic)
{
    ASSERT_TRUE(Dataset::create(folder(), "B.DBF", {{"A", 'C', 1, 0}, {"B", 'C', 1, 0}, {"N", 'N', 4, 0}}, {}, &env).isOk());
    Dataset t(&env);
    openOn(t, "B.DBF");
    int n = 0;
    // The loops give the rows YY, YN, NY and NN with N as 10, 20, 30 and 40, so each combination
    // of the two flags occurs once and a count can be read off a truth table.
    for (const char *a : {"Y", "N"})
        for (const char *b : {"Y", "N"}) {
            ASSERT_TRUE(t.appendBlank());
            ASSERT_TRUE(t.setField("A", a));
            ASSERT_TRUE(t.setField("B", b));
            ASSERT_TRUE(t.setFieldNumber("N", ++n * 10));
            ASSERT_TRUE(t.unlockRecord());
        }
    // The overloaded operators keep their C++ precedence, so && binds before || in the unbracketed
    // case. That case and the form with (a || b) are both an exclusive or, matching N 20 and 30.
    // Between 15 and 35 selects the same two rows.
    const Condition a = Field("A").equals("Y"), b = Field("B").equals("Y");
    const struct {
        Condition c;
        int count;
    } cases[] = {
        {a && b, 1}, {a || b, 3}, {!a, 2}, {!(a && b), 3}, {!a || !b, 3}, {(a || b) && !(a && b), 2}, {a && !b || !a && b, 2},
        {Condition::always(), 4}, {Condition::never(), 0}, {Field("N").between(15, 35), 2}, {Field("N").greaterThan(30), 1},
        {Field("N").atMost(10.0) || Field("N").equals(40.0), 2}, {Condition::trustedExpression("A = \"Y\" .AND. N > 10"), 1},
        {!Condition::deleted() && a, 2},
    };
    for (const auto &c : cases) {
        // The conditions are set one after another without clearing, so each must replace the one
        // before it completely.
        ASSERT_TRUE(t.setCondition(c.c)) << c.c.text().toStdString();
        EXPECT_EQ(t.queryCount(), c.count) << c.c.text().toStdString();
    }
}

} // namespace
