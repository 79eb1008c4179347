// The set-up tool: an empty data folder with every table indexed through its opener, demo
// customers, CSV dumps, and the demo folder for a PC without a server folder.
#include "TestSupport.h"
#include "../customers/CustomerTables.h"

#include "customers/companies/CompanyTable.h"
#include "Cp949.h"
#include "DataFolderSetup.h"
#include "Dataset.h"
#include "IniFile.h"
#include "customers/persons/PersonTable.h"
#include "UserTableSettings.h"
#include "WinPath.h"
#include "ZipSeekLogic.h"
#include "uLibDQ.h"
#include "uOpenerTable.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <gtest/gtest.h>

using dq::xbase::Dataset;

namespace {

// Returns the dump of one table as text. A caller that passes ok gets the result there and may
// expect a failure; without it a failed dump is reported as a test failure with the table and the
// error text.
QString dumpText(const QString &folder, const QString &table, const QString &tag = QString(), bool *ok = nullptr)
{
    QString text;
    QTextStream out(&text);
    QString error;
    const bool done = dq::dumpTable(folder, table, tag, out, &error);
    // The stream buffers its output; without the flush the string could lack the end of the dump.
    out.flush();
    if (ok)
        *ok = done;
    else
        EXPECT_TRUE(done) << table.toStdString() << ": " << error.toStdString();
    return text;
}

// Dropping empty parts removes the piece after the last line break, so the size is the header line
// plus one line for each row.
QStringList lines(const QString &text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// Opens a table of the folder through its opener, as the programs do.
bool openTable(const QString &folder, const QString &fileName, Dataset &t)
{
    // Null for a name that no opener covers; the table then counts as not opened.
    const dq::OpenerSpec *def = dq::findOpenerForTable(fileName);
    if (!def)
        return false;
    // In these cases the opener takes the table name from the dataset, so it has to be set before
    // the call.
    if (def->nameFromDataset || def->style != dq::OpenerStyle::Indexed)
        t.setTableName(fileName);
    // The user table is encrypted, and its password has to be on the dataset before it is opened.
    if (fileName == QLatin1String("DQPASS21.DBF"))
        t.setPassword(UserTableSettings::tablePassword(folder));
    return dq::OpenTableBySpec(*def, folder, t, false, false);
}

} // namespace

TEST(DataFolderSetup, InitMakesEveryTableWithItsIndexMemoFileAndFolders)
{
    dqtest::TempProgramFolder program;
    const QString folder = program.path() + QStringLiteral("/data");
    const dq::SetupResult r = dq::initDataFolder(folder);
    ASSERT_TRUE(r.ok()) << r.errors.join(QLatin1Char('\n')).toStdString();

    for (const QString &sub : dq::dataSubfolders())
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + sub).isDir()) << sub.toStdString();
    const QStringList tables = dq::dataFolderTables();
    EXPECT_GE(tables.size(), 44); // the 43 of the system check, the sync queue copy and POSTCODE
    // ZIPCODE.DBF is no table of the data folder; it has its place beside the program.
    EXPECT_FALSE(tables.contains(QStringLiteral("ZIPCODE.DBF")));
    for (const QString &name : tables) {
        SCOPED_TRACE(name.toStdString());
        const dq::OpenerSpec *def = dq::findOpenerForTable(name);
        ASSERT_NE(def, nullptr);
        // Cuts off the four characters of ".DBF", so DQM.DBF gives DQM, the stem shared by the
        // memo and index files.
        const QString base = name.left(name.size() - 4);
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + name));
        // Compared both ways: the memo file exists exactly when the schema has a memo field, so a
        // superfluous file fails just as a missing one does. The next line does the same for the
        // index file and the tags.
        EXPECT_EQ(QFileInfo::exists(folder + QLatin1Char('/') + base + QStringLiteral(".SMT")), dq::schemaOf(*def)->hasMemo());
        EXPECT_EQ(QFileInfo::exists(folder + QLatin1Char('/') + base + QStringLiteral(".NSX")), !def->tags.isEmpty());
        Dataset t;
        // On a failure the message that the programs would show is printed.
        ASSERT_TRUE(openTable(folder, name, t)) << xOpenTableMessage(t).toStdString();
        ASSERT_EQ(t.tagCount(), def->tags.size());
        // tagName counts from 1 and the list of the opener from 0, so i = 0 is compared with
        // tagName(1). Tags come back in upper case.
        for (int i = 0; i < def->tags.size(); ++i)
            EXPECT_EQ(t.tagName(i + 1), def->tags[i].name.toUpper());
        EXPECT_EQ(t.recordCount(), 0u);
    }

    // The user table is encrypted: without its password it does not open.
    Dataset users;
    users.setFolder(folder);
    users.setTableName(QStringLiteral("DQPASS21.DBF"));
    // The name is set directly and no password is given, unlike in openTable.
    EXPECT_FALSE(users.open());

    // A second run keeps what is there.
    const dq::SetupResult again = dq::initDataFolder(folder);
    EXPECT_TRUE(again.ok());
    // The second run reports each table as kept and creates nothing, so running it on a folder in
    // use does not empty its tables.
    EXPECT_EQ(again.kept.size(), tables.size());
    EXPECT_TRUE(again.created.isEmpty());
}

TEST(DataFolderSetup, TemplatesAreCopiedWithoutReplacingTheFolderOwnOnes)
{
    dqtest::TempProgramFolder program;
    program.write(QStringLiteral("templates/DQPRT#21.TXT"), "new 21");
    program.write(QStringLiteral("templates/DQPRT#22.TXT"), "new 22");
    // Lies among the templates but is not named like one, so it must not be copied.
    program.write(QStringLiteral("templates/README"), "not a template");
    // In place before the set-up runs: this edited copy has the same name as a template and has to
    // survive.
    program.write(QStringLiteral("data/sys/DQPRT#22.TXT"), "edited 22");
    const dq::SetupResult r = dq::initDataFolder(program.file(QStringLiteral("data")), program.file(QStringLiteral("templates")));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(program.read(QStringLiteral("data/sys/DQPRT#21.TXT")), QByteArray("new 21"));
    EXPECT_EQ(program.read(QStringLiteral("data/sys/DQPRT#22.TXT")), QByteArray("edited 22"));
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("data/sys/README"))));
    // The project's own templates come with every new folder, writable for the user to edit.
    const QFileInfo card(program.file(QStringLiteral("data/sys/DQPRT#11.TXT")));
    // The template folder of this test holds only numbers 21 and 22, so 11 can only come from the
    // project's own set.
    EXPECT_TRUE(card.isFile());
    EXPECT_TRUE(card.isWritable());
    // The created list names files relative to the data folder.
    EXPECT_TRUE(r.created.contains(QStringLiteral("sys/DQPRT#11.TXT")));
}

TEST(DataFolderSetup, DemoFolderHoldsTheSameCustomersForTheSameSeed)
{
    dqtest::TempProgramFolder program;
    const QString a = program.path() + QStringLiteral("/a"), b = program.path() + QStringLiteral("/b");
    dq::DemoOptions options;
    // Small numbers keep the test short. The seed is left at its default, so both folders are made
    // from the same one.
    options.persons = 60;
    options.companies = 25;
    dq::SetupResult r = dq::createDemoFolder(a, options);
    ASSERT_TRUE(r.ok()) << r.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(dq::createDemoFolder(b, options).ok());

    // Compared as whole dumps, so a difference in one field, in the number of rows or in their
    // order would show.
    for (const char *table : {"DQM", "DQC", "DQCMEM", "DQFAM", "DQMS", "DQLST", "DQEVENT", "DQWITH"})
        EXPECT_EQ(dumpText(a, QString::fromLatin1(table)), dumpText(b, QString::fromLatin1(table))) << table;

    const QStringList persons = lines(dumpText(a, QStringLiteral("DQM"), QStringLiteral("DQM05")));
    // The header line and 60 persons.
    ASSERT_EQ(persons.size(), 1 + 60);
    EXPECT_TRUE(persons[0].startsWith(QStringLiteral("DQM00,DQM01,")));
    Dataset dqm;
    ASSERT_TRUE(openTable(a, QStringLiteral("DQM.DBF"), dqm));
    ASSERT_TRUE(dqm.setOrder(QStringLiteral("DQM05")));
    // The key is the number right-aligned to ten characters: 25 becomes eight blanks and "25". An
    // exact seek without the blanks would not match.
    ASSERT_TRUE(dqm.seekExact(QStringLiteral("%1").arg(25, 10)));
    const QString name = dqm.field(QStringLiteral("DQM01")).trimmed();
    // Code page 949 takes two bytes for a Korean syllable, so three make 6.
    EXPECT_EQ(dq::cp949::byteLength(name), 6); // three Korean syllables
    // The telephone field keeps its hyphens, while the search column in the next check has none,
    // so a search there has to leave them out.
    EXPECT_TRUE(dqm.field(QStringLiteral("DQM12")).startsWith(QStringLiteral("010-")));
    EXPECT_FALSE(dqm.field(QStringLiteral("DQM65")).contains(QLatin1Char('-')));
    // Its memo file is code page 949 text naming the customer.
    QFile memo(a + QStringLiteral("/MEMO/DQM-25.TXT"));
    // The file name holds the number without its padding, 25 and not the ten-character key.
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dq::cp949::decode(memo.readAll()).startsWith(name));

    // Companies open on the code order; every customer has its audit row.
    Dataset dqc;
    ASSERT_TRUE(openTable(a, QStringLiteral("DQC.DBF"), dqc));
    // Counts the keys of the order the opener has set, one for each of the 25 companies.
    EXPECT_EQ(dqc.keyCount(), 25);
    dqc.first();
    // The codes are padded on the left, so text order is number order: the blank-filled 2 sorts
    // before 10, and 1 is first.
    EXPECT_EQ(dqc.field(QStringLiteral("DQM05")), QStringLiteral("%1").arg(1, 10));
    // One header line, 60 persons and 25 companies: 86 lines.
    EXPECT_EQ(lines(dumpText(a, QStringLiteral("DQEVENT"))).size(), 1 + 60 + 25);

    // A folder with customers is not filled a second time.
    r = dq::createDemoFolder(a, options);
    // The second call fails as a whole, and the row count below is still that of the first.
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(lines(dumpText(a, QStringLiteral("DQM"))).size(), 1 + 60);
}

TEST(DataFolderSetup, DemoRowsFollowTheSaveRulesAndTheirAddressesAreInTheFinders)
{
    dqtest::TempProgramFolder program;
    const QString folder = program.path() + QStringLiteral("/demo");
    dq::DemoOptions options;
    options.persons = 40;
    options.companies = 15;
    const dq::SetupResult r = dq::createDemoFolder(folder, options);
    ASSERT_TRUE(r.ok()) << r.errors.join(QLatin1Char('\n')).toStdString();

    // Copies the current row into the form that the save rules take, keyed by column name. The
    // search columns can then be worked out again and compared with the stored ones. It serves the
    // companies too.
    auto fieldsOf = [](Dataset &t) {
        PersonFields f;
        for (const QString &c : t.fields())
            f.insert(c, t.field(c));
        return f;
    };
    Dataset dqm;
    ASSERT_TRUE(openTable(folder, QStringLiteral("DQM.DBF"), dqm));
    int persons = 0;
    // The counter goes up in the loop's step, so it counts rows whose checks have run to the end.
    for (bool more = dqm.first(); more && !dqm.eof(); more = dqm.next(), ++persons) {
        const PersonFields f = fieldsOf(dqm);
        // Puts the person's number into the report of any check that fails in this round.
        SCOPED_TRACE(f.value("DQM05").toStdString());
        // The search column as a save builds it: the date first, the telephones after commas.
        EXPECT_EQ(f.value("DQM65").trimmed(), PersonTable::searchColumn65(f));
        EXPECT_TRUE(f.value("DQM65").startsWith(f.value("DQM07")));
        EXPECT_TRUE(f.value("DQM65").contains(QLatin1Char(',')));
        EXPECT_EQ(f.value("DQM66").trimmed(), PersonTable::searchColumn66(f));
        // The mailing postal code follows the mailing choice.
        ASSERT_EQ(f.value("DQM39"), "2");
        // With choice "2" the mailing code has to equal the home code in DQM31, and the next line
        // makes sure they are not merely both blank.
        EXPECT_EQ(f.value("DQM17"), f.value("DQM31"));
        EXPECT_FALSE(f.value("DQM17").trimmed().isEmpty());
        // The postal-code finder knows the home address the person holds.
        dq::ZipSeekResult found;
        bool hit = false;
        QString error;
        // Two results are kept apart: the return value says whether the lookup could run, and hit
        // whether the code was found.
        ASSERT_TRUE(dq::ZipSeekLogic::lookupCode(dq::ZipPage::Lot, f.value("DQM31"), QString(), found, hit, &error))
            << error.toStdString();
        EXPECT_TRUE(hit);
        EXPECT_EQ(found.address1.trimmed(), f.value("DQM32").trimmed());
        // And the road-name finder knows the road of its detail line.
        std::vector<dq::ZipSeekRow> roads;
        // section takes the part before the first blank, the road without its number: "ABC 12" is
        // searched as "ABC".
        ASSERT_TRUE(dq::ZipSeekLogic::search(dq::ZipPage::Road, f.value("DQM33").section(QLatin1Char(' '), 0, 0), roads, &error));
        // front() on an empty vector is undefined, so the round ends here if the road is not
        // found.
        ASSERT_FALSE(roads.empty());
        EXPECT_EQ(roads.front().zipCode, f.value("DQM31"));
    }
    // Guards against a loop that ended early or never started, in which case the checks inside
    // would have proved little.
    EXPECT_EQ(persons, 40);
    // A quick search by the date a person was written finds it, as it finds an entered one.
    ASSERT_TRUE(dqm.first());
    const QString written = dqm.field(QStringLiteral("DQM07"));
    // The condition looks for text contained in the search column, and that column starts with
    // this date, as checked above.
    ASSERT_TRUE(dqm.setCondition(PersonTable::containsCondition(written)));
    // Several persons may have been written on the same date, so the exact number is left open.
    EXPECT_GE(dqm.queryCount(), 1);

    Dataset dqc;
    ASSERT_TRUE(openTable(folder, QStringLiteral("DQC.DBF"), dqc));
    int companies = 0;
    for (bool more = dqc.first(); more && !dqc.eof(); more = dqc.next(), ++companies) {
        const PersonFields f = fieldsOf(dqc);
        EXPECT_EQ(f.value("DQM65").trimmed(), CompanyTable::searchColumn65(f));
        EXPECT_EQ(f.value("DQM64").trimmed(), CompanyTable::searchColumn64(f));
        // For companies the rule itself is asked for the mailing code, where the persons above
        // were checked against one fixed choice.
        EXPECT_EQ(f.value("DQM17"), CompanyTable::mailingZip(f));
        // Seven commas separate eight parts. Empty parts keep their comma, so the number is the
        // same for each company.
        EXPECT_EQ(f.value("DQM65").count(QLatin1Char(',')), 7);
    }
    EXPECT_EQ(companies, 15);

    // Anniversary rows carry the person's mailing data, as a save copies it.
    Dataset dqms;
    ASSERT_TRUE(openTable(folder, QStringLiteral("DQMS.DBF"), dqms));
    ASSERT_TRUE(dqms.first());
    EXPECT_FALSE(dqms.field(QStringLiteral("DQMS06")).trimmed().isEmpty());
    // The same choice that each person row was found to hold above.
    EXPECT_EQ(dqms.field(QStringLiteral("DQDM39")), "2");

    // Address tables that hold rows (real ones) are kept by a second demo folder.
    const dq::SetupResult again = dq::createDemoFolder(program.path() + QStringLiteral("/demo2"), options);
    ASSERT_TRUE(again.ok()) << again.errors.join(QLatin1Char('\n')).toStdString();
    // demo2 is a new folder, so the ZIPCODE.DBF reported as kept lies outside it and was there
    // from the first run.
    EXPECT_TRUE(again.kept.filter(QStringLiteral("ZIPCODE.DBF")).size() == 1) << again.kept.join(',').toStdString();
}

TEST(DataFolderSetup, DumpWritesCsvInTheOrderOfATag)
{
    dqtest::TempProgramFolder program;
    const QString folder = program.path();
    ASSERT_TRUE(dq::initDataFolder(folder).ok());
    Dataset t;
    ASSERT_TRUE(openTable(folder, QStringLiteral("DQREL.DBF"), t));
    // Entered as 3, 1, 2, so entry order and key order differ. The texts try the three cases of
    // CSV quoting: a comma, quotation marks and an empty field.
    const QList<QStringList> rows = {{"      0003M", "b", "홍길동, 대리"}, {"      0001M", "c", "따옴표 \"인용\""}, {"      0002M", "a", ""}};
    for (const QStringList &r : rows) {
        // No lockRecord is needed: the row that appendBlank makes can be written at once, and
        // unlockRecord releases it.
        ASSERT_TRUE(t.appendBlank());
        ASSERT_TRUE(t.setField(QStringLiteral("DQREL01"), r[0]));
        ASSERT_TRUE(t.setField(QStringLiteral("DQREL02"), r[1]));
        ASSERT_TRUE(t.setField(QStringLiteral("DQREL03"), r[2]));
        ASSERT_TRUE(t.unlockRecord());
    }
    // A deleted row stays out.
    ASSERT_TRUE(t.appendBlank());
    // This key would sort before the others, so a deleted row that slipped through would turn up
    // as the first data line.
    ASSERT_TRUE(t.setField(QStringLiteral("DQREL01"), QStringLiteral("      0000M")));
    ASSERT_TRUE(t.deleteRecord());
    ASSERT_TRUE(t.unlockRecord());
    // Closed first, since the dump opens the table for itself.
    t.close();

    // The lower-case name with its extension means the same table as plain DQREL further down. No
    // tag is given and the rows still come in key order.
    const QStringList byKey = lines(dumpText(folder, QStringLiteral("dqrel.dbf")));
    ASSERT_EQ(byKey.size(), 4);
    // The field is put in quotation marks and each mark inside it is doubled.
    EXPECT_TRUE(byKey[1].startsWith(QStringLiteral("      0001M,c,\"따옴표 \"\"인용\"\"\",")));
    // An empty field leaves nothing between its commas and gets no quotation marks.
    EXPECT_TRUE(byKey[2].startsWith(QStringLiteral("      0002M,a,,")));
    EXPECT_TRUE(byKey[3].startsWith(QStringLiteral("      0003M,b,\"홍길동, 대리\",")));

    // Starts as true, so the false below must come from the call.
    bool ok = true;
    // An unknown tag makes the dump fail; it does not fall back to another order.
    dumpText(folder, QStringLiteral("DQREL"), QStringLiteral("NOSUCH"), &ok);
    EXPECT_FALSE(ok);
    dumpText(folder, QStringLiteral("NOTATABLE"), QString(), &ok);
    EXPECT_FALSE(ok);
}

// The programs have a postcode table of their own (beside ZIPCODE\ZIPCODE.DBF), which they
// read in place of the data folder's; a dump of FOLDER's POSTCODE still reads FOLDER's.
TEST(DataFolderSetup, DumpOfThePostcodeTableReadsTheFolderNamed)
{
    dqtest::TempProgramFolder program;
    const QString data = program.path() + QStringLiteral("/data");
    const QString beside = program.path() + QStringLiteral("/ZIPCODE");
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(beside));
    dqtest::createTables(data, {"POSTCODE.DBF"});
    dqtest::createTables(beside, {"ZIPCODE.DBF", "POSTCODE.DBF"});
    // The two tables get the same row except for DONG, DATA in one and PROGRAMS in the other, so
    // the dumped value tells which table was read.
    for (const auto &[folder, dong] : {std::pair{data, "DATA"}, std::pair{beside, "PROGRAMS"}}) {
        Dataset t;
        // The folder is set directly and the opener is left out, because it would lead to the
        // programs' own table.
        t.setFolder(folder);
        t.setTableName(QStringLiteral("POSTCODE.DBF"));
        ASSERT_TRUE(t.open());
        ASSERT_TRUE(t.appendBlank() && t.setField(QStringLiteral("ZIPCODE"), QStringLiteral("110-050"))
                    && t.setField(QStringLiteral("DONG"), QString::fromLatin1(dong)) && t.unlockRecord() && t.commit());
    }
    const QStringList rows = lines(dumpText(data, QStringLiteral("POSTCODE")));
    // The header line and the one row.
    ASSERT_EQ(rows.size(), 2);
    // The commas on both sides make it match the whole field and not a part of another one.
    EXPECT_TRUE(rows[1].contains(QStringLiteral(",DATA,"))) << rows[1].toStdString();
}

TEST(DataFolderSetup, DemoIfUnsetPointsAnUnsetServerFolderAtANewDemoFolder)
{
    dqtest::TempProgramFolder program;
    struct Case {
        const char *serverName; // nullptr: no DQUSER.INI
        dq::DemoIfUnset expected;
    };
    // No settings file, an underscore and blanks all count as unset. A real path is left alone,
    // even though nothing exists there in this test.
    const Case cases[] = {{nullptr, dq::DemoIfUnset::Created}, {"_", dq::DemoIfUnset::Created}, {"  ", dq::DemoIfUnset::Created},
                          {"/srv/dq", dq::DemoIfUnset::AlreadySet}};
    const QString ini = program.file(QStringLiteral("LOG/DQUSER.INI"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serverName ? c.serverName : "(none)");
        // Each case starts without the file; otherwise the folder stored by the case before would
        // count as set.
        QFile::remove(ini);
        if (c.serverName) {
            QDir().mkpath(program.file(QStringLiteral("LOG")));
            ASSERT_TRUE(dq::IniFile(ini).writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), QString::fromLatin1(c.serverName)));
        }
        dq::SetupResult r;
        QString folder;
        ASSERT_EQ(dq::demoIfUnset(program.path(), &r, &folder), c.expected) << r.errors.join(QLatin1Char('\n')).toStdString();
        // The cases share one program folder, so from the second on DEMODATA is already there and
        // filled. The answer is still Created, and the setting points to it again.
        if (c.expected == dq::DemoIfUnset::Created) {
            EXPECT_EQ(folder, program.path() + QStringLiteral("/DEMODATA"));
            // xDataFolder is the programs' own view, so this proves that the setting was stored.
            // Both sides go through absolutePath so that different spellings of one path compare
            // equal.
            EXPECT_EQ(QDir(xDataFolder()).absolutePath(), QDir(folder).absolutePath());
            // More than 100 lines with the header means at least 100 persons.
            EXPECT_GT(lines(dumpText(folder, QStringLiteral("DQM"))).size(), 100);
        } else {
            // A folder that was set is handed back as it was written.
            EXPECT_EQ(folder, QString::fromLatin1(c.serverName));
        }
    }
    // Once set, the next run leaves everything alone.
    QFile::remove(ini);
    // The result and folder pointers may be left out. The first call stores the setting, and the
    // second finds it.
    ASSERT_EQ(dq::demoIfUnset(program.path()), dq::DemoIfUnset::Created);
    ASSERT_EQ(dq::demoIfUnset(program.path()), dq::DemoIfUnset::AlreadySet);
}

TEST(DataFolderSetup, ToolInitThenDumpOfEveryTableSucceeds)
{
    // The folder is fixed when the test is compiled. The tool is a separate program that has to be
    // built before this test runs.
    const QString tool = QStringLiteral(DQ_TEST_BINARY_DIR) + QStringLiteral("/dqdata");
    ASSERT_TRUE(QFileInfo(tool).isExecutable()) << "build the dqdata target first";
    dqtest::TempProgramFolder program;
    const QString folder = program.path() + QStringLiteral("/data");
    // The tool runs on the test's program folder, not on the build folder it lies in (where a
    // demo may have left address tables beside it).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each process below gets this environment; one started without it would take its own folder
    // as the program folder.
    env.insert(QStringLiteral("DQ_PROGRAM_FOLDER"), program.path());

    QProcess init;
    init.setProcessEnvironment(env);
    init.start(tool, {QStringLiteral("init"), folder});
    // False after two minutes, or if the tool did not start. The exit code means something only
    // once the process has finished, so this is checked first.
    ASSERT_TRUE(init.waitForFinished(120000));
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();

    // Takes the library's own list, so a table added there is dumped here too.
    for (const QString &table : dq::dataFolderTables()) {
        SCOPED_TRACE(table.toStdString());
        QProcess dump;
        dump.setProcessEnvironment(env);
    dump.setProcessEnvironment(env);
        dump.start(tool, {QStringLiteral("dump"), folder, table});
        ASSERT_TRUE(dump.waitForFinished(60000));
        EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(dump.readAllStandardOutput());
        EXPECT_EQ(lines(out).size(), 1); // the header line of an empty table
    }

    QProcess ordered;
    ordered.setProcessEnvironment(env);
    // The same dump in the order of a named tag; DQC41 is one that the table has.
    ordered.start(tool, {QStringLiteral("dump"), folder, QStringLiteral("DQC"), QStringLiteral("--order"), QStringLiteral("DQC41")});
    ASSERT_TRUE(ordered.waitForFinished(60000));
    EXPECT_EQ(ordered.exitCode(), 0);
    QProcess wrong;
    wrong.setProcessEnvironment(env);
    wrong.start(tool, {QStringLiteral("dump"), folder, QStringLiteral("DQC"), QStringLiteral("--order"), QStringLiteral("NOSUCH")});
    ASSERT_TRUE(wrong.waitForFinished(60000));
    // Together with the next check this fixes the exit codes: 0 for success, 1 for a known command
    // that failed, as with a missing tag, and 2 for a command the tool does not know.
    EXPECT_EQ(wrong.exitCode(), 1);
    QProcess bad;
    bad.setProcessEnvironment(env);
    bad.start(tool, {QStringLiteral("frobnicate")});
    ASSERT_TRUE(bad.waitForFinished(60000));
    EXPECT_EQ(bad.exitCode(), 2);
}
