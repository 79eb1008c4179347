/*
 * Checks the static list of openers and the static table schemas against each other and against
 * the limits of the DBF and NSX formats. The OpenerTable tests walk from an opener to its schema
 * and tags, then pin chosen flags, folders and start orders. The TableSchema tests take the
 * schemas themselves: column rules, lookup by file name, period names and exact layouts. The tests
 * share no state and can run in any order. They open no table, so a failure points at an entry of
 * the two lists or at a lookup over them.
 */
#include "uOpenerTable.h"
#include "uTableSchema.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace dq;

namespace {

// NSX keys hold at most 250 bytes.
constexpr int kMaxKeyLength = 250;

// Adds up the declared widths of the key's columns. A name without a column adds nothing, so the
// sum is a true key length only after the caller has asserted that each name resolves, as the tag
// test does before calling this.
int keyLength(const TableSchema &schema, const TagSpec &tag)
{
    int length = 0;
    for (const QString &name : tag.keyColumns())
        if (const ColumnSchema *c = schema.column(name))
            length += c->width;
    return length;
}

// Builds the trace label, for example "OpenTableDQC DQC.DBF DQM05". The tag name alone would not
// do, because DQM05 is a tag of both the company and the personal table.
QString describe(const OpenerSpec &def, const TagSpec &tag)
{
    return def.opener + QLatin1Char(' ') + def.fileName + QLatin1Char(' ') + tag.name;
}

} // namespace

// The first loop shows that each opener leads to a schema, the second that each schema is reached
// once. Together they make the relation one to one, so adding a table means adding its opener as
// well.
TEST(OpenerTable, EveryOpenerHasTheSchemaOfItsTable)
{
    QSet<QString> openers;
    for (const OpenerSpec &def : allOpenerSpecs()) {
        SCOPED_TRACE(def.opener.toStdString());
        // Names are compared in upper case because findOpenerSpec ignores case; two openers
        // differing only in case could not be told apart by it.
        EXPECT_FALSE(openers.contains(def.opener.toUpper())) << "opener listed twice";
        openers.insert(def.opener.toUpper());
        const TableSchema *schema = schemaOf(def);
        // An assertion, because the next lines read through the pointer. It ends the whole test,
        // so openers after the failing one are not examined.
        ASSERT_NE(schema, nullptr);
        EXPECT_EQ(schema->fileName, def.fileName);
        EXPECT_EQ(schema->period, def.period);
        // Holds in both directions: an opener with a period kind must ask for a period, and one
        // without must not.
        EXPECT_EQ(def.takesPeriod(), def.period != PeriodKind::None);
        // Compares addresses, not contents. The lookup has to return this very entry of the stored
        // list, which also fails if an earlier entry answers to the same name.
        EXPECT_EQ(findOpenerSpec(def.opener), &def);
    }
    // The other way round: every table of the system is reached by exactly one opener.
    for (const TableSchema &schema : allTableSchemas()) {
        // Each comparison adds 0 or 1. A total of 0 means a schema no opener reaches, and 2 means
        // two openers compete for one table.
        int servedBy = 0;
        for (const OpenerSpec &def : allOpenerSpecs())
            servedBy += schemaOf(def) == &schema;
        EXPECT_EQ(servedBy, 1) << schema.fileName.toStdString();
    }
}

TEST(OpenerTable, TagKeysNameColumnsOfTheirTableThatAKeyCanHold)
{
    // Counted across all openers so that the end of the test can tell a real pass from loops that
    // had nothing to check.
    int tagCount = 0;
    for (const OpenerSpec &def : allOpenerSpecs()) {
        const TableSchema *schema = schemaOf(def);
        ASSERT_NE(schema, nullptr);
        // Starts empty for each opener: a tag name must be unique within one index but may return
        // in the index of another table.
        QSet<QString> tagNames;
        for (const TagSpec &tag : def.tags) {
            ++tagCount;
            SCOPED_TRACE(describe(def, tag).toStdString());
            EXPECT_FALSE(tag.name.isEmpty());
            EXPECT_LE(tag.name.size(), 10);
            EXPECT_FALSE(tagNames.contains(tag.name.toUpper())) << "tag name repeats in one index";
            tagNames.insert(tag.name.toUpper());
            const QStringList columns = tag.keyColumns();
            // An empty column list would skip the loop below and give a key length of 0, passing
            // both checks without testing anything.
            ASSERT_FALSE(columns.isEmpty());
            for (const QString &name : columns) {
                const ColumnSchema *column = schema->column(name);
                // Has to stop the test here, since the column's type is read next and keyLength
                // would silently skip the missing name.
                ASSERT_NE(column, nullptr) << "key column " << name.toStdString() << " missing";
                // A memo column stores a reference to its text in the record, not the text, so a
                // key on it would not order rows by what they say.
                EXPECT_NE(column->type, ColumnType::Memo) << name.toStdString();
                // A key joined with "+" concatenates texts; every part must be a text column.
                if (columns.size() > 1)
                    EXPECT_EQ(column->type, ColumnType::Character) << name.toStdString();
            }
            // The limit is inclusive: columns adding up to 250 pass, 251 fail.
            EXPECT_LE(keyLength(*schema, tag), kMaxKeyLength);
        }
        // startOrder counts from 1, so an indexed opener with 11 tags may start on 1 to 11. The
        // value 0 is kept for the styles that list no tags and therefore have no order to start
        // on.
        if (def.style == OpenerStyle::Indexed) {
            EXPECT_FALSE(def.tags.isEmpty()) << def.opener.toStdString();
            EXPECT_GE(def.startOrder, 1) << def.opener.toStdString();
            EXPECT_LE(def.startOrder, def.tags.size()) << def.opener.toStdString();
        } else {
            EXPECT_TRUE(def.tags.isEmpty()) << def.opener.toStdString();
            EXPECT_EQ(def.startOrder, 0) << def.opener.toStdString();
        }
    }
    // A lower bound rather than an exact count, so new tags do not disturb it while an empty or
    // badly shortened list does.
    EXPECT_GT(tagCount, 100);
}

TEST(OpenerTable, CompanyTableStartsOnItsCodeAndItsNinthTagKeysTheOtherItems)
{
    const OpenerSpec *dqc = findOpenerForTable(u"DQC.DBF");
    ASSERT_NE(dqc, nullptr);
    EXPECT_EQ(dqc->opener, "OpenTableDQC");
    // The exact size is asserted before indexing. It also notices an inserted or removed tag,
    // which would shift the positions checked below.
    ASSERT_EQ(dqc->tags.size(), 11);
    EXPECT_EQ(dqc->startOrder, 3);
    // Order numbers are one higher than list positions: start order 3 is tags[2], the tag on
    // DQM05.
    EXPECT_EQ(dqc->tags[dqc->startOrder - 1].name, "DQM05");
    EXPECT_EQ(dqc->tags[dqc->startOrder - 1].expression, "DQM05");
    // Position 8 is the ninth tag. Its name and its key column differ, DQC41 against DQM64, so the
    // column has to be taken from keyColumns and not from the tag name.
    EXPECT_EQ(dqc->tags[8].name, "DQC41");
    EXPECT_EQ(dqc->tags[8].keyColumns(), QStringList{"DQM64"});
    EXPECT_TRUE(dqc->honoursRebuild);

    // Every other opener starts on its first tag.
    for (const OpenerSpec &def : allOpenerSpecs())
        if (def.style == OpenerStyle::Indexed && &def != dqc)
            EXPECT_EQ(def.startOrder, 1) << def.opener.toStdString();

    // The personal table's tag positions are the order numbers its windows select.
    const OpenerSpec *dqm = findOpenerSpec(u"opentabledqm");
    ASSERT_NE(dqm, nullptr);
    // Moving a tag changes the order number of those behind it. Positions 3, 14 and 17 stand for
    // orders 4, 15 and 18, so these tags must keep their places.
    ASSERT_EQ(dqm->tags.size(), 18);
    EXPECT_EQ(dqm->tags[3].name, "DQM05");
    EXPECT_EQ(dqm->tags[14].name, "DQM65");
    EXPECT_EQ(dqm->tags[17].name, "DQM00");
}

TEST(OpenerTable, FlagsFolderRulesAndSpecialOpeners)
{
    // The flags and rules expected of one opener. The table name is compared as it is stored, so a
    // pattern such as "ZIP<xx>.DBF" is literal text here and not a file to be looked for.
    struct Case {
        const char *opener;
        const char *table;
        OpenerFolder folder;
        OpenerStyle style;
        bool rebuild;
        bool nameFromDataset;
    };
    const Case cases[] = {
        {"OpenTableDQM", "DQM.DBF", OpenerFolder::DataFolder, OpenerStyle::Indexed, true, false},
        {"OpenTableDQCCM", "DQCCM.DBF", OpenerFolder::DataFolder, OpenerStyle::Indexed, false, false},
        {"xEventOpen", "DQEVENT.DBF", OpenerFolder::DataFolder, OpenerStyle::Indexed, false, true},
        {"OpenTableNamed", "DQWITH.DBF", OpenerFolder::DataFolder, OpenerStyle::Named, false, true},
        {"OpenTableNamedShared", "DQCOMT.DBF", OpenerFolder::DataFolder, OpenerStyle::NamedShared, false, true},
        {"OpenTableNamedAuto", "DQPASS21.DBF", OpenerFolder::DataFolder, OpenerStyle::NamedAuto, false, true},
        {"OpenTablePOSTCODE", "POSTCODE.DBF", OpenerFolder::Postcode, OpenerStyle::Indexed, false, false},
        {"OpenTableZIPCODE", "ZIPCODE.DBF", OpenerFolder::ProgramZipcode, OpenerStyle::Indexed, false, false},
        {"OpenTableZipRegion", "ZIP<xx>.DBF", OpenerFolder::ZipRegion, OpenerStyle::Indexed, false, true},
        {"OpenTableCoinMonth", "DB<yyyymm>.DBF", OpenerFolder::Period, OpenerStyle::Indexed, true, false},
        {"OpenTableTimeYear", "DQ<yyyy>.DBF", OpenerFolder::Period, OpenerStyle::Indexed, false, false},
        {"OpenTableDocAut", "a<period>.DBF", OpenerFolder::Period, OpenerStyle::Indexed, true, false},
        {"OpenTableDQSONG", "DQSONG.DBF", OpenerFolder::DataFolder, OpenerStyle::Indexed, false, false},
    };
    // The trace comes first because the assertion below reports only a null pointer and would not
    // say which opener is missing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opener);
        const OpenerSpec *def = findOpenerSpec(QString::fromLatin1(c.opener));
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->fileName, QString::fromLatin1(c.table));
        EXPECT_EQ(def->folder, c.folder);
        EXPECT_EQ(def->style, c.style);
        EXPECT_EQ(def->honoursRebuild, c.rebuild);
        EXPECT_EQ(def->nameFromDataset, c.nameFromDataset);
    }

    // Gathered in the order of the opener list. QStringList comparison respects order, so the
    // expected lists below must follow that order, and moving an opener breaks them just as a
    // changed flag does.
    QStringList rebuilding, creating, descendingTags, checkOnly;
    for (const OpenerSpec &def : allOpenerSpecs()) {
        if (def.honoursRebuild)
            rebuilding << def.fileName;
        if (def.createsTable)
            creating << def.opener;
        if (def.systemCheckOnly)
            checkOnly << def.opener;
        // Descending order belongs to a single tag, not to the opener, so one index can mix both
        // directions.
        for (const TagSpec &tag : def.tags)
            if (tag.descending)
                descendingTags << tag.name;
    }
    EXPECT_EQ(rebuilding, QStringList({"DQBANK.DBF", "DQC.DBF", "DQCARD.DBF", "DQCOM.DBF", "DQD.DBF",
                                       "DQFAM.DBF", "DQG.DBF", "DQL.DBF", "DQLENT.DBF", "DQLST.DBF",
                                       "DQM.DBF", "YQDOC.DBF", "DB<yyyymm>.DBF", "DQCMS.DBF", "DQCMSH.DBF",
                                       "DQCMSB.DBF", "DQCMSP.DBF", "DQCMSD.DBF", "DQCMSBK.DBF",
                                       "DQTRANS.DBF", "M<yyyymm>.DBF", "p<yyyymmdd>.DBF",
                                       "m<yyyymmdd>.DBF", "a<period>.DBF"}));
    EXPECT_EQ(creating, QStringList({"OpenTableCoinMonth", "OpenTableTimeYear"}));
    EXPECT_EQ(descendingTags, QStringList({"DQBACK01", "DQCMSH01", "DQCMSB01", "DAut02"}));
    // Only the number is pinned. Exchanging one such opener for another would go unnoticed here.
    EXPECT_EQ(checkOnly.size(), 12);

    // The tag whose name differs from its only key column.
    const OpenerSpec *song = findOpenerSpec(u"OpenTableDQSONG");
    ASSERT_NE(song, nullptr);
    // Position 2 is the third tag, order 3. DQSON411 cannot be used as a column name in its place.
    EXPECT_EQ(song->tags[2].name, "DQSON411");
    EXPECT_EQ(song->tags[2].keyColumns(), QStringList{"DQSONG41"});

    // Period openers name their folder and prefix through the period kind.
    const struct {
        // One row per period kind. The sample periods have different shapes: six digits for a
        // month, four for a year, eight for a day, and free text for DocAut.
        PeriodKind kind;
        const char *folder;
        const char *prefix;
        const char *samplePeriod;
        const char *index;
    } periods[] = {
        {PeriodKind::CoinMonth, "COIN", "DB", "202403", "DB<yyyymm>.NSX"},
        {PeriodKind::TimeYear, "TIME", "DQ", "2024", "DQ<yyyy>.NSX"},
        {PeriodKind::BillMonth, "BILL", "M", "202403", "M<yyyymm>.NSX"},
        {PeriodKind::DocPay, "DOCPAY", "p", "20240301", "p<yyyymmdd>.NSX"},
        {PeriodKind::DocMem, "DOCMEM", "m", "20240301", "m<yyyymmdd>.NSX"},
        {PeriodKind::DocAut, "DOCAUT", "a", "X1", "a<period>.NSX"},
    };
    // Goes full circle for each kind: from kind to folder and prefix, to schema, to path, to
    // opener and back to the kind. CoinMonth with 202403 gives "COIN\DB202403.DBF", and that path
    // must lead to an opener whose period is CoinMonth again.
    for (const auto &p : periods) {
        SCOPED_TRACE(p.folder);
        EXPECT_EQ(periodFolder(p.kind), QString::fromLatin1(p.folder));
        EXPECT_EQ(periodPrefix(p.kind), QString::fromLatin1(p.prefix));
        const TableSchema *schema = findPeriodTableSchema(p.kind);
        ASSERT_NE(schema, nullptr);
        const QString path = schema->relativePathForPeriod(QString::fromLatin1(p.samplePeriod));
        // The separator is a backslash whatever platform the test runs on, since it is part of the
        // string the schema builds.
        EXPECT_EQ(path, QStringLiteral("%1\\%2%3.DBF").arg(p.folder, p.prefix, p.samplePeriod));
        const OpenerSpec *def = findOpenerForTable(path);
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(def->takesPeriod());
        EXPECT_EQ(def->period, p.kind);
        // The index name comes from the pattern in the table name, not from the path just looked
        // up, so it keeps the placeholder: "DB<yyyymm>.NSX", not "DB202403.NSX".
        EXPECT_EQ(def->indexFileName(), QString::fromLatin1(p.index));
    }
    // A concrete regional name in lower case still finds the opener registered under the pattern
    // "ZIP<xx>.DBF".
    EXPECT_EQ(findOpenerForTable(u"zipkb.dbf")->opener, "OpenTableZipRegion");
    EXPECT_EQ(findOpenerForTable(u"DQWITH.DBF")->opener, "OpenTableNamed");
    EXPECT_EQ(findOpenerForTable(u"DQM.DBF")->indexFileName(), "DQM.NSX");
    // An unknown table or opener gives null and no default, so callers with outside names have to
    // test the result.
    EXPECT_EQ(findOpenerForTable(u"NOSUCH.DBF"), nullptr);
    EXPECT_EQ(findOpenerSpec(u"OpenTableNoSuch"), nullptr);
}

// The comparison works both ways: a listed table that loses its memo column fails, and so does an
// unlisted table that gains one.
TEST(TableSchema, MemoColumnsExactlyInTheTablesThatCarryAMemoFile)
{
    const QStringList expected = {"YQDOC.DBF", "DQBANK.DBF", "DQCARD.DBF", "DQC.DBF", "DQCCM.DBF",
                                  "DQCIDT.DBF", "DQFRONT.DBF", "DQGJ.DBF", "DQLENT.DBF", "DQLST.DBF",
                                  "DQM.DBF", "DQMAIL.DBF", "DQSMS.DBF", "DB<yyyymm>.DBF", "DQ<yyyy>.DBF"};
    QStringList withMemo;
    for (const TableSchema &schema : allTableSchemas())
        if (schema.hasMemo())
            withMemo << schema.fileName;
    // Both lists are sorted because the expected one does not follow the order of the schema list;
    // only membership counts here.
    withMemo.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(withMemo, sortedExpected);
}

TEST(TableSchema, ColumnsFitTheDbfFormat)
{
    for (const TableSchema &schema : allTableSchemas()) {
        SCOPED_TRACE(schema.fileName.toStdString());
        ASSERT_FALSE(schema.columns.isEmpty());
        QSet<QString> names;
        // Starts at 1 for the deletion flag that precedes the columns of each DBF record. The coin
        // table's widths add up to 114, so its record length is 115.
        int length = 1;
        for (const ColumnSchema &c : schema.columns) {
            SCOPED_TRACE(c.name.toStdString());
            // An exact comparison is enough, because the character check below admits no
            // lower-case letters.
            EXPECT_FALSE(names.contains(c.name)) << "duplicate column";
            names.insert(c.name);
            // Descriptor names: upper-case ASCII, at most 10 characters, starting with a letter.
            ASSERT_FALSE(c.name.isEmpty());
            // The name field of a DBF column descriptor has 11 bytes, and the last is needed for
            // the terminating zero.
            EXPECT_LE(c.name.size(), 10);
            EXPECT_TRUE(c.name[0] >= QLatin1Char('A') && c.name[0] <= QLatin1Char('Z'));
            for (QChar ch : c.name)
                EXPECT_TRUE((ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
                            (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('_'));
            // The format fixes the width of memo, date and logical columns, while text and numbers
            // have a range. Decimals are checked only where a case below does so.
            switch (c.type) {
            case ColumnType::Character:
                EXPECT_GE(c.width, 1);
                EXPECT_LE(c.width, 254); // no table needs the high-byte extension
                EXPECT_EQ(c.decimals, 0);
                break;
            case ColumnType::Numeric:
                EXPECT_GE(c.width, 1);
                EXPECT_LE(c.width, 20);
                EXPECT_GE(c.decimals, 0);
                EXPECT_LE(c.decimals, 15);
                // Decimals need room for the point and one digit before it, so width 5 allows at
                // most 3, as in "9.999". Without the condition, a one-digit whole number would
                // fail, as 0 is greater than 1 - 2.
                if (c.decimals > 0)
                    EXPECT_LE(c.decimals, c.width - 2);
                break;
            case ColumnType::Memo:
                // The width of the memo reference in the record; the length of the text does not
                // enter into it.
                EXPECT_EQ(c.width, 10);
                break;
            case ColumnType::Date:
                // Dates are stored as eight digits: year, month and day.
                EXPECT_EQ(c.width, 8);
                break;
            case ColumnType::Logical:
                EXPECT_EQ(c.width, 1);
                break;
            }
            length += c.width;
        }
        // Compares the schema's own figure with the sum built here, so a recordLength that forgot
        // the deletion flag would be off by one.
        EXPECT_EQ(schema.recordLength(), length);
        // Header and record lengths are 16-bit fields of the header.
        EXPECT_LE(length, 65535);
        // A header has 32 bytes of its own, 32 for each column and here up to 2 closing bytes. The
        // year table with 65 columns needs 32 + 2080 + 2 = 2114.
        EXPECT_LE(32 + 32 * schema.columns.size() + 2, 65535);
    }
}

TEST(TableSchema, FindsTablesByFileNameWithoutRegardToCase)
{
    // Names are trimmed, matched without case and accepted with either path separator. Period
    // tables also need their folder: "COIN\DB202403.DBF" is found, the bare "DB202403.DBF" is not.
    // The period must fit its kind, so a month of four digits, a year with a letter and an empty
    // DocAut period are refused. ZIPXX fails because XX is not a region code, and a pattern is not
    // itself a file name.
    const struct {
        const char *name;
        const char *expected; // nullptr: no table
    } cases[] = {
        {"DQM.DBF", "DQM.DBF"},
        {"dqm.dbf", "DQM.DBF"},
        {" DqC.Dbf ", "DQC.DBF"},
        {"C:\\DQ\\DATA\\DQLST.DBF", "DQLST.DBF"},
        {"/srv/dq/data/dqpass21.dbf", "DQPASS21.DBF"},
        {"ZIPCODE.DBF", "ZIPCODE.DBF"},
        {"ZIPSW.DBF", "ZIP<xx>.DBF"},
        {"zipjj.dbf", "ZIP<xx>.DBF"},
        {"ZIPCODE\\ZIPKN.DBF", "ZIP<xx>.DBF"},
        {"ZIPXX.DBF", nullptr},
        {"COIN\\DB202403.DBF", "DB<yyyymm>.DBF"},
        {"data/coin/db202403.dbf", "DB<yyyymm>.DBF"},
        {"COIN\\DB2024.DBF", nullptr},
        {"COIN\\DQM.DBF", nullptr},
        {"TIME\\DQ2024.DBF", "DQ<yyyy>.DBF"},
        {"TIME\\DQ20X4.DBF", nullptr},
        {"BILL\\M202403.DBF", "M<yyyymm>.DBF"},
        {"DocPay\\p20240301.DBF", "p<yyyymmdd>.DBF"},
        {"DOCMEM\\M20240301.DBF", "m<yyyymmdd>.DBF"},
        {"DocAut\\a2024Q1.DBF", "a<period>.DBF"},
        {"DocAut\\a.DBF", nullptr},
        {"DB202403.DBF", nullptr},
        {"DQ<yyyy>.DBF", nullptr},
        {"DQM", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TableSchema *found = findTableSchema(QString::fromLatin1(c.name));
        // Rows without a table end here, before the expected name is turned into a string.
        if (!c.expected) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->fileName, QString::fromLatin1(c.expected));
    }

    // Takes a bare file name without its folder and returns the part between prefix and extension.
    EXPECT_EQ(periodOfFileName(PeriodKind::CoinMonth, u"db202403.DBF"), "202403");
    EXPECT_EQ(periodOfFileName(PeriodKind::TimeYear, u"DQ2024.DBF"), "2024");
    // DQM.DBF shares the DQ prefix of the year tables, but the "M" left over is no year, so the
    // result is empty.
    EXPECT_EQ(periodOfFileName(PeriodKind::TimeYear, u"DQM.DBF"), "");
    EXPECT_EQ(periodOfFileName(PeriodKind::None, u"DQ2024.DBF"), "");
    // Fixed tables have the kind None as well, so asking for None must not return one of them.
    EXPECT_EQ(findPeriodTableSchema(PeriodKind::None), nullptr);
    EXPECT_EQ(zipRegionCodes().size(), 16);
}

TEST(TableSchema, PeriodTablesHaveTheirFixedColumnLists)
{
    const TableSchema *coin = findPeriodTableSchema(PeriodKind::CoinMonth);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->fileNameForPeriod("202403"), "DB202403.DBF");
    EXPECT_EQ(coin->relativePathForPeriod("202403"), "COIN\\DB202403.DBF");
    // Each entry reads as name, type letter and width, so "DQB02 C12" is a text of 12. The letter
    // comes from the enumerator's value, which therefore has to be the DBF type character.
    // Decimals are not part of the entry.
    QStringList layout;
    for (const ColumnSchema &c : coin->columns)
        layout << QStringLiteral("%1 %2%3").arg(c.name).arg(QChar(char(c.type))).arg(c.width);
    EXPECT_EQ(layout, QStringList({"DQB01 C2", "DQB02 C12", "DQB03 C26", "DQB04 C26", "DQB05 C3",
                                   "DQB09 M10", "DQB11 N9", "DQB12 N9", "DQB13 N9", "DQB14 N8"}));

    const TableSchema *year = findPeriodTableSchema(PeriodKind::TimeYear);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->relativePathForPeriod("2024"), "TIME\\DQ2024.DBF");
    // 65 is 5 leading columns plus 30 H and 30 T columns. H01 therefore sits at 5, H30 at 5 + 29 =
    // 34, T01 at 35 and T30 at 35 + 29 = 64.
    ASSERT_EQ(year->columns.size(), 65);
    EXPECT_EQ(year->columns[0].name, "DATE");
    EXPECT_EQ(year->columns[4].name, "MEMO1");
    EXPECT_EQ(year->columns[4].type, ColumnType::Memo);
    EXPECT_EQ(year->columnIndex(u"H01"), 5);
    EXPECT_EQ(year->columnIndex(u"h30"), 34);
    EXPECT_EQ(year->columnIndex(u"T01"), 35);
    EXPECT_EQ(year->columnIndex(u"T30"), 64);
    EXPECT_EQ(year->column(u"H17")->width, 5);
    EXPECT_EQ(year->column(u"T17")->width, 40);

    const TableSchema *dqm = findTableSchema(u"DQM.DBF");
    ASSERT_NE(dqm, nullptr);
    // A table without a period kind yields an empty name instead of one with the year attached.
    EXPECT_TRUE(dqm->fileNameForPeriod("2024").isEmpty());
    EXPECT_EQ(dqm->baseName(), "DQM");
    EXPECT_EQ(dqm->column(u"nosuch"), nullptr);
}

TEST(TableSchema, SharedColumnNamesKeepEachTablesOwnWidths)
{
    // The company table reuses the personal column names with widths of its own.
    const TableSchema *dqm = findTableSchema(u"DQM.DBF");
    const TableSchema *dqc = findTableSchema(u"DQC.DBF");
    ASSERT_TRUE(dqm && dqc);
    EXPECT_EQ(dqm->column(u"DQM01")->width, 22);
    EXPECT_EQ(dqc->column(u"DQM01")->width, 30);
    EXPECT_EQ(dqm->column(u"DQM65")->width, 160);
    EXPECT_EQ(dqc->column(u"DQM65")->width, 170);
    EXPECT_EQ(dqm->column(u"DQM93")->width, 50);
    EXPECT_EQ(dqc->column(u"DQM93")->width, 40);
    // The DQM prefix does not tell which table owns a column: DQM64 exists in the company table
    // only, where the ninth tag uses it as its key.
    EXPECT_EQ(dqm->column(u"DQM64"), nullptr);
    EXPECT_EQ(dqc->column(u"DQM64")->type, ColumnType::Character);

    // The older call log is the newer one without its memo.
    const TableSchema *oldLog = findTableSchema(u"DQCID.DBF");
    const TableSchema *newLog = findTableSchema(u"DQCIDT.DBF");
    ASSERT_TRUE(oldLog && newLog);
    // The sizes differ by one and the loop finds each old column in the newer table with the same
    // width, which leaves a single additional column there.
    EXPECT_EQ(oldLog->columns.size() + 1, newLog->columns.size());
    for (const ColumnSchema &c : oldLog->columns)
        EXPECT_EQ(newLog->column(c.name)->width, c.width) << c.name.toStdString();
    EXPECT_EQ(newLog->column(u"CIDSNUM")->type, ColumnType::Character);

    // Keys built from a code and a kind letter hold both.
    for (const char *key : {"DQLST.DBF:DQLST01", "DQCOM.DBF:DQCOM01", "DQREL.DBF:DQREL01",
                            "DQRASA.DBF:DQRASA00", "DQFAM.DBF:DQFAM01", "DQMS.DBF:DQMS01", "DQDOC.DBF:DQDOC01"}) {
        // Each entry is "table:column". The expected width 11 is ten characters of code and one
        // for the letter; a narrower column would cut the letter off.
        const QStringList parts = QString::fromLatin1(key).split(':');
        const TableSchema *t = findTableSchema(parts[0]);
        ASSERT_NE(t, nullptr) << key;
        EXPECT_EQ(t->column(parts[1])->width, 11) << key;
    }

    // Tables built from numbered series: count, first and last column.
    const struct {
        const char *table;
        int count;
        const char *first;
        const char *last;
    } series[] = {
        {"DQDOC.DBF", 20, "DQDOC01", "DQDOC92"}, {"DQRASA.DBF", 44, "DQRASA00", "DQRASA46"},
        {"DQSYNC.DBF", 54, "SYNC01", "DATA20"},   {"DQCOM.DBF", 21, "DQCOM01", "DQCOM21"},
        {"DQCOMT.DBF", 12, "DQCOMT02", "DQCOMT13"}, {"DQPASS21.DBF", 11, "USERNAME", "USERENA"},
    };
    for (const auto &s : series) {
        const TableSchema *t = findTableSchema(QString::fromLatin1(s.table));
        ASSERT_NE(t, nullptr) << s.table;
        // Asserted before first() and last(), which need a list that is not empty.
        ASSERT_EQ(t->columns.size(), s.count) << s.table;
        EXPECT_EQ(t->columns.first().name, QString::fromLatin1(s.first)) << s.table;
        EXPECT_EQ(t->columns.last().name, QString::fromLatin1(s.last)) << s.table;
    }
    // The numbers in the names have gaps, so they cannot be turned into positions: DQDOC51 is at
    // 10, and DQRASA40 is at 37 rather than 40.
    EXPECT_EQ(findTableSchema(u"DQDOC.DBF")->columnIndex(u"DQDOC51"), 10);
    EXPECT_EQ(findTableSchema(u"DQRASA.DBF")->columnIndex(u"DQRASA40"), 37);

    // Only the user table is encrypted.
    for (const TableSchema &t : allTableSchemas())
        EXPECT_EQ(t.encrypted, t.fileName == "DQPASS21.DBF") << t.fileName.toStdString();
}
