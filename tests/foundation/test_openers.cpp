// The table openers on fresh folders: tags built in their listed order, rebuilt when the index
// file is gone, damaged or does not hold the listed tags, start orders, commit levels, the
// folder rules of the address tables and the per-period tables.
#include "SchemaTables.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"
#include "uOpenerTable.h"
#include "uTableSchema.h"
#include "xSystemDQ.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using dq::OpenerSpec;
using dq::xbase::CommitLevel;
using dq::xbase::Dataset;
using dq::xbase::Status;

namespace {

// Gives each test its own program folder with an empty DATA folder below it, since GoogleTest
// makes a new fixture object per test. Tests put tables there with createTable, run the openers on
// them, and compare the result through tagsOf or look for a marker tag. The ASSERT lines inside
// the helpers leave just the helper, so a test goes on after such a failure and is still reported
// as failed.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_ = program_.path() + QStringLiteral("/DATA");
        ASSERT_TRUE(QDir().mkpath(data_));
    }

    // An empty folder argument stands for the data folder. The address table test passes its
    // ZIPCODE folder instead.
    void createTable(const QString &fileName, const QString &folder = QString())
    {
        const Status st = dqtest::createSchemaTable(folder.isEmpty() ? data_ : folder, fileName);
        ASSERT_TRUE(st.isOk()) << st.message().toStdString();
    }

    QString dataFile(const QString &name) const { return data_ + QLatin1Char('/') + name; }

    // Writes the switch that the commit level test varies. The LOG folder is made first because a
    // fresh program folder need not have one, and the value is written into a file below it.
    void setAutoSaveMode(const QString &value)
    {
        dq::IniFile ini(program_.file(QStringLiteral("LOG/DQUSER.INI")));
        QDir().mkpath(program_.file(QStringLiteral("LOG")));
        ASSERT_TRUE(ini.writeString(QStringLiteral("SERVER"), QStringLiteral("AutoSaveMode"), value));
    }

    // The tags of the open table, as "NAME|EXPRESSION|D" lines.
    static QStringList tagsOf(const Dataset &table)
    {
        QStringList out;
        // Tags are numbered from 1 up to and including tagCount(). Upper case and removed blanks
        // bring the stored expressions to one form, so a key on three fields reads
        // "DQB02|DQB02+DQB03+DQB01".
        for (int i = 1; i <= table.tagCount(); ++i)
            out << table.tagName(i) + QLatin1Char('|') + table.tagExpression(i).toUpper().remove(QLatin1Char(' '))
                       + (table.tagDescending(i) ? QStringLiteral("|D") : QString());
        return out;
    }

    static QStringList tagsOf(const OpenerSpec &def)
    {
        QStringList out;
        // Gives the listed tags the same form as the open table's, so the two lists can be
        // compared as a whole, including their order. Blanks are not removed here, so a listed
        // expression matches when it is written without them.
        for (const dq::TagSpec &t : def.tags)
            out << t.name.toUpper() + QLatin1Char('|') + t.expression.toUpper() + (t.descending ? QStringLiteral("|D") : QString());
        return out;
    }

    // Adds a tag behind the listed ones, which the openers accept as it is: whether it is
    // still there afterwards tells whether the index file was made anew.
    static void addMarkerTag(const QString &folder, const QString &table, const QString &keyExpr)
    {
        // Callers close their own dataset first, because the exclusive open below fails while the
        // table is in use. The table is free again when raw goes out of scope, which a following
        // rebuild depends on.
        Dataset raw;
        raw.setFolder(folder);
        raw.setTableName(table);
        raw.setExclusive(true);
        ASSERT_TRUE(raw.open()) << raw.lastError().message().toStdString();
        ASSERT_TRUE(raw.createTag(QStringLiteral("MARKER"), keyExpr)) << raw.lastError().message().toStdString();
    }

    // Looks at the last tag alone, which is enough because the marker is added behind the listed
    // ones. A rebuild writes just the listed tags, and then the last name is a different one.
    static bool hasMarkerTag(const Dataset &table)
    {
        return table.tagName(table.tagCount()) == QLatin1String("MARKER");
    }

    dqtest::TempProgramFolder program_;
    QString data_;
};

// The openers of the fixed-name tables of the data folder that build tags.
QList<const OpenerSpec *> dataFolderIndexedOpeners()
{
    // The pointers lead into the list that allOpenerSpecs() hands out, so they are good for as
    // long as that list is.
    QList<const OpenerSpec *> out;
    for (const OpenerSpec &s : dq::allOpenerSpecs())
        if (s.style == dq::OpenerStyle::Indexed && s.folder == dq::OpenerFolder::DataFolder)
            out << &s;
    return out;
}

TEST_F(OpenerTest, EveryOpenerBuildsItsTagsInOrderAndOpensSharedOnItsStartOrder)
{
    const auto openers = dataFolderIndexedOpeners();
    // Guards against an empty or shrunken selection, with which the loop below would pass without
    // testing much.
    ASSERT_GE(openers.size(), 40);
    for (const OpenerSpec *def : openers) {
        SCOPED_TRACE(def->opener.toStdString());
        createTable(def->fileName);
        const TOpenTableProc open = dq::openerByName(def->opener);
        // The opener is fetched by its name, so this also checks that every selected entry is tied
        // to a callable function.
        ASSERT_TRUE(open);
        Dataset table;
        // Some openers serve a table whose name the caller sets on the dataset beforehand, and
        // those need it before the call.
        if (def->nameFromDataset)
            table.setTableName(def->fileName);
        // The two flags are full commit and rebuild index, in that order; the other tests vary
        // them.
        ASSERT_TRUE(open(data_, table, false, false)) << xOpenTableMessage(table).toStdString();
        EXPECT_TRUE(table.isOpen());
        EXPECT_FALSE(table.exclusive());
        EXPECT_EQ(tagsOf(table), tagsOf(*def));
        EXPECT_EQ(table.order(), def->startOrder);
        // Start orders count from 1 while the list counts from 0. For start order 0, value(-1)
        // yields a default entry, so the expected name is empty, as it is when no tag is active.
        EXPECT_EQ(table.orderName(), def->tags.value(def->startOrder - 1).name.toUpper());
        EXPECT_TRUE(xOpenTableMessage(table).isEmpty());
        table.close();

        // A second dataset may share the table at once: the opener left nothing exclusive.
        Dataset other;
        // The dataset stays open while the third one opens the same table, so both have to be
        // shared.
        ASSERT_TRUE(dq::OpenTableBySpec(*def, data_, other, false, false));
        Dataset third;
        ASSERT_TRUE(dq::OpenTableBySpec(*def, data_, third, false, false));
    }
}

TEST_F(OpenerTest, DeletedIndexFileIsRebuiltWithTheRowsKeyedInEveryTag)
{
    createTable(QStringLiteral("DQM.DBF"));
    Dataset table;
    ASSERT_TRUE(OpenTableDQM(data_, table, false, false));
    // The rows are added in an order that differs from the sorted one, so the walk further down
    // can't succeed by plain record order.
    const QStringList names = {QStringLiteral("박지성"), QStringLiteral("김연아"), QStringLiteral("이순신")};
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(table.appendBlank());
        ASSERT_TRUE(table.setField(QStringLiteral("DQM01"), names[i]));
        // The number is padded to ten characters on the left, so the three rows get 100, 99 and 98
        // right-aligned. The third name, with i = 2, is the one that holds 98.
        ASSERT_TRUE(table.setField(QStringLiteral("DQM05"), QStringLiteral("%1").arg(100 - i, 10)));
        ASSERT_TRUE(table.unlockRecord());
        ASSERT_TRUE(table.commit());
    }
    // The table is closed before its index file is deleted, so that the next open has to look for
    // the file again and finds it gone.
    table.close();
    ASSERT_TRUE(QFile::remove(dataFile(QStringLiteral("DQM.NSX"))));

    ASSERT_TRUE(OpenTableDQM(data_, table, false, false));
    EXPECT_TRUE(QFileInfo::exists(dataFile(QStringLiteral("DQM.NSX"))));
    EXPECT_EQ(table.tagCount(), 18);
    EXPECT_EQ(table.orderName(), QStringLiteral("DQM01"));
    QStringList walked;
    // Walking on the start tag shows that the rebuilt index has keys for rows that were there
    // before it.
    for (table.first(); !table.eof(); table.next())
        walked << table.field(QStringLiteral("DQM01")).trimmed();
    EXPECT_EQ(walked, QStringList({QStringLiteral("김연아"), QStringLiteral("박지성"), QStringLiteral("이순신")}));
    ASSERT_TRUE(table.setOrder(QStringLiteral("DQM05")));
    // The sought value needs the same padding to ten characters as the stored one. Finding it
    // shows that a later tag was filled as well, not just the start tag.
    EXPECT_TRUE(table.seekExact(QStringLiteral("%1").arg(98, 10)));
    EXPECT_EQ(table.field(QStringLiteral("DQM01")).trimmed(), QStringLiteral("이순신"));
}

TEST_F(OpenerTest, CompanyTableStartsOnTheCustomerCodeAndKeysItsNinthTagOnDQM64)
{
    createTable(QStringLiteral("DQC.DBF"));
    Dataset table;
    ASSERT_TRUE(OpenTableDQC(data_, table, false, false));
    // The start order is checked by number and by name, since a change in the order of the tags
    // would move the name away from position 3.
    EXPECT_EQ(table.order(), 3);
    EXPECT_EQ(table.orderName(), QStringLiteral("DQM05"));
    // Tag names and keys need not agree in this table: the tag called DQC41 is built on the field
    // DQM64.
    EXPECT_EQ(table.tagName(9), QStringLiteral("DQC41"));
    EXPECT_EQ(table.tagExpression(9).toUpper(), QStringLiteral("DQM64"));
}

TEST_F(OpenerTest, CommitLevelFollowsFullCommitOnlyWhileAutomaticSavingIsOn)
{
    createTable(QStringLiteral("DQCOM.DBF"));
    createTable(QStringLiteral("DQWITH.DBF"));
    createTable(QStringLiteral("DQCOMT.DBF"));

    // With automatic saving on, the indexed openers follow the full commit flag. With it off, they
    // stay at Normal whatever the flag says. A missing DQUSER.INI counts as on, which is why the
    // first two rows equal the two rows for "1".
    struct Case {
        const char *autoSave; // nullptr: no DQUSER.INI at all
        bool fullCommit;
        CommitLevel indexed;  // OpenTableDQCOM and OpenTableNamed
        CommitLevel automatic; // OpenTableNamedAuto
    };
    const Case cases[] = {
        {nullptr, true, CommitLevel::Full, CommitLevel::Full},
        {nullptr, false, CommitLevel::Normal, CommitLevel::Full},
        {"1", true, CommitLevel::Full, CommitLevel::Full},
        {"1", false, CommitLevel::Normal, CommitLevel::Full},
        {"0", true, CommitLevel::Normal, CommitLevel::Normal},
        {"0", false, CommitLevel::Normal, CommitLevel::Normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.autoSave ? c.autoSave : "(none)") + (c.fullCommit ? " full" : " normal"));
        // The file from the round before has to go, or the rounds without one would read an old
        // value. The setting takes effect at the next open, so no restart is needed between
        // rounds.
        QFile::remove(program_.file(QStringLiteral("LOG/DQUSER.INI")));
        if (c.autoSave)
            setAutoSaveMode(QString::fromLatin1(c.autoSave));

        Dataset com;
        ASSERT_TRUE(OpenTableDQCOM(data_, com, c.fullCommit, false));
        EXPECT_EQ(com.commitLevel(), c.indexed);

        Dataset with;
        with.setTableName(QStringLiteral("DQWITH.DBF"));
        ASSERT_TRUE(OpenTableNamed(data_, with, c.fullCommit, false));
        EXPECT_EQ(with.commitLevel(), c.indexed);
        // This opener builds no index, so the table is opened without one.
        EXPECT_FALSE(with.indexExists());

        Dataset shared;
        shared.setTableName(QStringLiteral("DQCOMT.DBF"));
        // The dataset is set to exclusive on purpose: the shared opener has to turn that off
        // again.
        shared.setExclusive(true);
        ASSERT_TRUE(OpenTableNamedShared(data_, shared, c.fullCommit, false));
        EXPECT_FALSE(shared.exclusive());
        EXPECT_EQ(shared.commitLevel(), c.indexed);

        Dataset users;
        users.setTableName(QStringLiteral("DQWITH.DBF"));
        // The flag is passed the wrong way round to show that this opener ignores it. In the first
        // row it gets false and still has to commit at Full; in the last row it gets true and
        // stays at Normal.
        ASSERT_TRUE(OpenTableNamedAuto(data_, users, !c.fullCommit, false));
        EXPECT_EQ(users.commitLevel(), c.automatic);
        // Order 0 means that no tag is active and the rows come in record order.
        EXPECT_EQ(users.order(), 0);
    }
}

TEST_F(OpenerTest, AddressTablesFollowTheirFolderRules)
{
    const QString zipFolder = program_.path() + QStringLiteral("/ZIPCODE");
    ASSERT_TRUE(QDir().mkpath(zipFolder));

    // POSTCODE.DBF comes from the data folder while the program folder has no ZIPCODE.DBF ...
    createTable(QStringLiteral("POSTCODE.DBF"));
    // The same table lies in both folders, so the path of the opened file is what tells which one
    // was chosen.
    createTable(QStringLiteral("POSTCODE.DBF"), zipFolder);
    Dataset post;
    ASSERT_TRUE(OpenTablePOSTCODE(data_, post, false, false));
    EXPECT_EQ(QFileInfo(post.filePath()).absolutePath(), QFileInfo(data_).absoluteFilePath());
    post.close();

    // ... and from <program folder>\ZIPCODE as soon as ZIPCODE.DBF lies there.
    createTable(QStringLiteral("ZIPCODE.DBF"), zipFolder);
    // The dataset is used again with the same arguments. The new ZIPCODE.DBF is the one thing that
    // changed, and the choice of folder is made anew at each call.
    ASSERT_TRUE(OpenTablePOSTCODE(data_, post, false, false));
    EXPECT_EQ(QFileInfo(post.filePath()).absolutePath(), QFileInfo(zipFolder).absoluteFilePath());
    EXPECT_EQ(post.orderName(), QStringLiteral("ZIPCODE"));

    // ZIPCODE.DBF whatever folder it is given.
    Dataset zip;
    // A folder that does not exist is passed, so the open can succeed only if the argument plays
    // no part in finding the table.
    ASSERT_TRUE(OpenTableZIPCODE(QStringLiteral("/no/such/folder"), zip, false, false));
    EXPECT_EQ(QFileInfo(zip.filePath()).absolutePath(), QFileInfo(zipFolder).absoluteFilePath());
    EXPECT_EQ(tagsOf(zip), QStringList({"ZIPCODE|ZIPCODE", "ETC|ETC"}));

    // ZIP<xx>.DBF below the folder given, by the name preset on the dataset; a lower-case
    // index file already there is found and used.
    createTable(QStringLiteral("ZIPSW.DBF"), zipFolder);
    Dataset region;
    region.setTableName(QStringLiteral("ZIPSW.DBF"));
    // This first open builds the index in upper case, and the rename below then turns it into the
    // lower-case file.
    ASSERT_TRUE(OpenTableZipRegion(program_.path(), region, false, false));
    EXPECT_EQ(region.orderName(), QStringLiteral("ETC"));
    region.close();
    // Through another name: a share that ignores case refuses a rename that changes only it.
    ASSERT_TRUE(QFile::rename(zipFolder + QStringLiteral("/ZIPSW.NSX"), zipFolder + QStringLiteral("/renamed.tmp")));
    ASSERT_TRUE(QFile::rename(zipFolder + QStringLiteral("/renamed.tmp"), zipFolder + QStringLiteral("/zipsw.nsx")));
    // The marker goes into the lower-case index file. If the opener overlooked that file and built
    // a new one, the marker would be missing from the table it opens.
    addMarkerTag(zipFolder, QStringLiteral("ZIPSW.DBF"), QStringLiteral("SIDO"));
    ASSERT_TRUE(OpenTableZipRegion(program_.path(), region, false, false));
    EXPECT_TRUE(hasMarkerTag(region));
    // Where case is ignored, a query for ZIPSW.NSX finds zipsw.nsx too, so a second file could not
    // be told from the first there.
    if (!dqtest::folderIgnoresCase(zipFolder))
        EXPECT_FALSE(QFileInfo::exists(zipFolder + QStringLiteral("/ZIPSW.NSX")));
    region.close();

    // Without a preset name there is nothing to open.
    Dataset unnamed;
    EXPECT_FALSE(OpenTableZipRegion(program_.path(), unnamed, false, false));
    EXPECT_FALSE(unnamed.isOpen());
    EXPECT_FALSE(xOpenTableMessage(unnamed).isEmpty());
}

TEST_F(OpenerTest, RebuildIndexIsHonouredOnlyByTheOpenersMarkedForIt)
{
    // The R in these remarks stands for an opener that acts on the rebuild flag. Both tables get
    // their index and a marker first, so a marker that survives shows an index left alone.
    createTable(QStringLiteral("DQCOM.DBF")); // R
    createTable(QStringLiteral("DQCCM.DBF")); // not R
    Dataset t;
    ASSERT_TRUE(OpenTableDQCOM(data_, t, false, false));
    t.close();
    ASSERT_TRUE(OpenTableDQCCM(data_, t, false, false));
    t.close();
    addMarkerTag(data_, QStringLiteral("DQCOM.DBF"), QStringLiteral("DQCOM02"));
    addMarkerTag(data_, QStringLiteral("DQCCM.DBF"), QStringLiteral("DQCCM11"));

    // The flag is set but has no effect here: the marker stays and the table opens on its usual
    // start tag.
    ASSERT_TRUE(OpenTableDQCCM(data_, t, false, true));
    EXPECT_TRUE(hasMarkerTag(t));
    EXPECT_EQ(t.orderName(), QStringLiteral("DQCCM01"));
    t.close();
    // Without the flag, even an opener that can rebuild keeps a matching index, extra tag
    // included.
    ASSERT_TRUE(OpenTableDQCOM(data_, t, false, false));
    EXPECT_TRUE(hasMarkerTag(t));
    t.close();
    ASSERT_TRUE(OpenTableDQCOM(data_, t, false, true));
    EXPECT_FALSE(hasMarkerTag(t));
    // One tag is left, the listed one, so the index was made anew and not merely extended.
    EXPECT_EQ(t.tagCount(), 1);
    t.close();

    // Asked for a rebuild while another window holds the table: refused, the index stays.
    addMarkerTag(data_, QStringLiteral("DQCOM.DBF"), QStringLiteral("DQCOM02"));
    Dataset holder;
    ASSERT_TRUE(OpenTableDQCOM(data_, holder, false, false));
    // A rebuild needs the table alone. It is not skipped quietly when another dataset has the
    // table open: the call fails with InUse and leaves the dataset closed.
    EXPECT_FALSE(OpenTableDQCOM(data_, t, false, true));
    EXPECT_FALSE(t.isOpen());
    EXPECT_EQ(t.lastError().code(), Status::Code::InUse);
    holder.close();
    ASSERT_TRUE(OpenTableDQCOM(data_, t, false, false));
    EXPECT_TRUE(hasMarkerTag(t));
}

TEST_F(OpenerTest, IndexThatDoesNotHoldTheListedTagsIsRebuilt)
{
    using dq::xbase::NsxTagSpec;
    // The listed tags must come first, in their order, with the same keys and direction. Tags
    // behind them are allowed, so the last case alone keeps its index. In the third case every
    // name is right and just the first key is shorter, so comparing names would not be enough.
    struct Case {
        const char *what;
        std::vector<NsxTagSpec> tags; // what the stale index file holds
        bool rebuilt;
    };
    const std::vector<Case> cases = {
        {"tags in another order", {{"DQLST02", "DQLST02+DQLST08"}, {"DQLST01", "DQLST01+DQLST02+DQLST08"}, {"DQLST03", "DQLST03+DQLST09+DQLST01+DQLST02+DQLST08"}}, true},
        {"a tag missing", {{"DQLST01", "DQLST01+DQLST02+DQLST08"}, {"DQLST02", "DQLST02+DQLST08"}}, true},
        {"another key", {{"DQLST01", "DQLST01"}, {"DQLST02", "DQLST02+DQLST08"}, {"DQLST03", "DQLST03+DQLST09+DQLST01+DQLST02+DQLST08"}}, true},
        {"descending", {{"DQLST01", "DQLST01+DQLST02+DQLST08", true}, {"DQLST02", "DQLST02+DQLST08"}, {"DQLST03", "DQLST03+DQLST09+DQLST01+DQLST02+DQLST08"}}, true},
        {"an extra tag at the end", {{"DQLST01", "DQLST01+DQLST02+DQLST08"}, {"DQLST02", "DQLST02+DQLST08"}, {"DQLST03", "DQLST03+DQLST09+DQLST01+DQLST02+DQLST08"}, {"EXTRA", "DQLST04"}}, false},
    };
    createTable(QStringLiteral("DQLST.DBF"));
    const dq::OpenerSpec *def = dq::findOpenerSpec(u"OpenTableDQLST");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the index of the round before, so that the stale one is built from a clean
        // start.
        QFile::remove(dataFile(QStringLiteral("DQLST.NSX")));
        {
            // The inner block ends the exclusive open before the opener runs. If raw still held
            // the table, the opener could not get at it.
            Dataset raw;
            raw.setFolder(data_);
            raw.setTableName(QStringLiteral("DQLST.DBF"));
            raw.setExclusive(true);
            ASSERT_TRUE(raw.open());
            ASSERT_TRUE(raw.buildIndex(c.tags)) << raw.lastError().message().toStdString();
        }
        Dataset table;
        ASSERT_TRUE(OpenTableDQLST(data_, table, false, false)) << xOpenTableMessage(table).toStdString();
        if (c.rebuilt) {
            EXPECT_EQ(tagsOf(table), tagsOf(*def));
        } else {
            // Three listed tags plus EXTRA make four. The comparison takes the first three, since
            // the listed tags don't include the extra one.
            EXPECT_EQ(table.tagCount(), 4);
            EXPECT_EQ(tagsOf(table).mid(0, 3), tagsOf(*def));
        }
        // The start order applies to a kept index just as to a rebuilt one.
        EXPECT_EQ(table.order(), 1);
    }
}

TEST_F(OpenerTest, DamagedIndexFileIsRebuilt)
{
    createTable(QStringLiteral("DQREL.DBF"));
    const QString nsx = dataFile(QStringLiteral("DQREL.NSX"));
    // The three contents are 0, 1024 and 19 bytes long, and the trace shows that size. They cover
    // an empty file, one filled with the same byte and one with plain text.
    const QList<QByteArray> damages = {QByteArray(), QByteArray(1024, '\xff'), QByteArray("not an index at all")};
    for (const QByteArray &bytes : damages) {
        SCOPED_TRACE(bytes.size());
        QFile f(nsx);
        // In the first round there is no index file yet and this creates one. Later rounds
        // overwrite the good index that the round before left behind.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        Dataset table;
        ASSERT_TRUE(OpenTableDQREL(data_, table, false, false)) << xOpenTableMessage(table).toStdString();
        EXPECT_EQ(table.orderName(), QStringLiteral("DQREL01"));
        // None of the damaged contents is longer than 1024 bytes, so a bigger file can't be one of
        // them left in place.
        EXPECT_GT(QFileInfo(nsx).size(), 1024);
    }
}

TEST_F(OpenerTest, MismatchedIndexWhileAnotherUserHoldsTheTableFailsWithoutTouchingIt)
{
    createTable(QStringLiteral("DQREL.DBF"));
    {
        Dataset raw;
        raw.setFolder(data_);
        raw.setTableName(QStringLiteral("DQREL.DBF"));
        raw.setExclusive(true);
        ASSERT_TRUE(raw.open());
        // The index is readable but holds none of the listed tags, so the opener would have to
        // rebuild it.
        ASSERT_TRUE(raw.buildIndex({{"OTHER", "DQREL02"}}));
    }
    Dataset holder; // another window of the same program has it open shared
    holder.setFolder(data_);
    holder.setTableName(QStringLiteral("DQREL.DBF"));
    // The holder opens the table directly and not through an opener, so the wrong tags are not
    // noticed here and the index stays as it is.
    ASSERT_TRUE(holder.open());

    Dataset table;
    EXPECT_FALSE(OpenTableDQREL(data_, table, false, false));
    EXPECT_FALSE(table.isOpen());
    // The opener needs exclusive use for the rebuild. After the refusal the dataset must not be
    // left set to exclusive, or a later plain open with it would lock others out.
    EXPECT_FALSE(table.exclusive());
    const QString text = xOpenTableMessage(table);
    EXPECT_TRUE(text.contains(QStringLiteral("DQREL.DBF"))) << text.toStdString();
    // The text looked for means "another computer": the user is told that the table is in use
    // elsewhere, besides which table it is.
    EXPECT_TRUE(text.contains(QStringLiteral("다른 컴퓨터"))) << text.toStdString();
    // The holder still sees its one tag, so the failed attempt did not replace the index under an
    // open table.
    EXPECT_EQ(holder.tagName(1), QStringLiteral("OTHER"));

    holder.close();
    // The same dataset is used for the second try, which shows that a failure leaves nothing in it
    // that blocks a later open. The message text has to be empty again afterwards.
    ASSERT_TRUE(OpenTableDQREL(data_, table, false, false));
    EXPECT_EQ(table.orderName(), QStringLiteral("DQREL01"));
    EXPECT_TRUE(xOpenTableMessage(table).isEmpty());
}

TEST_F(OpenerTest, FailuresLeaveTheDatasetClosedWithTheEngineError)
{
    // No table file: nothing is created.
    Dataset missing;
    EXPECT_FALSE(OpenTableDQM(data_, missing, false, false));
    EXPECT_FALSE(missing.isOpen());
    // The engine's error stays readable on the closed dataset, and the message text is available
    // from it too.
    EXPECT_EQ(missing.lastError().code(), Status::Code::NotFound);
    EXPECT_FALSE(xOpenTableMessage(missing).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("DQM.DBF"))));

    // Index missing while another user has the table: the index stays missing, the next
    // call tries again.
    createTable(QStringLiteral("DQDOC.DBF"));
    Dataset holder;
    holder.setFolder(data_);
    holder.setTableName(QStringLiteral("DQDOC.DBF"));
    ASSERT_TRUE(holder.open());
    Dataset table;
    EXPECT_FALSE(OpenTableDQDOC(data_, table, false, false));
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(table.exclusive());
    // The index can't be built while the holder has the table open, and that is reported as InUse,
    // not as a missing file.
    EXPECT_EQ(table.lastError().code(), Status::Code::InUse);
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("DQDOC.NSX"))));
    holder.close();
    EXPECT_TRUE(OpenTableDQDOC(data_, table, false, false));

    // An opener may be called again on an open dataset: it is closed and opened anew.
    EXPECT_TRUE(OpenTableDQDOC(data_, table, true, false));
    EXPECT_TRUE(table.isOpen());
}

TEST_F(OpenerTest, MonthAndYearTablesAreCreatedWithTheirLayoutsTheFirstTimeAPeriodIsOpened)
{
    Dataset month;
    // The period becomes part of the file name: 202403 leads to COIN/DB202403.DBF, and the folder
    // is made along the way.
    ASSERT_TRUE(OpenTableCoinMonth(data_, month, false, false, QStringLiteral("202403")))
        << xOpenTableMessage(month).toStdString();
    EXPECT_TRUE(QFileInfo(data_ + QStringLiteral("/COIN/DB202403.DBF")).isFile());
    EXPECT_TRUE(QFileInfo(data_ + QStringLiteral("/COIN/DB202403.SMT")).isFile());
    EXPECT_EQ(month.recordCount(), 0u);
    EXPECT_EQ(month.order(), 1);
    // The tags are built on the new, empty table at once, so rows added later are keyed as they
    // come in.
    EXPECT_EQ(tagsOf(month), QStringList({"DQB01|DQB01", "DQB02|DQB02+DQB03+DQB01", "DQB03|DQB03"}));
    const dq::TableSchema *coin = dq::findPeriodTableSchema(dq::PeriodKind::CoinMonth);
    ASSERT_EQ(int(month.layout().fields.size()), 10);
    // The file is compared with the schema column by column. The written-out names after the loop
    // check the schema itself, which the loop takes as given.
    for (int i = 0; i < coin->columns.size(); ++i) {
        const auto &f = month.layout().fields[size_t(i)];
        EXPECT_EQ(f.name, coin->columns[i].name);
        EXPECT_EQ(f.type, char(coin->columns[i].type));
        EXPECT_EQ(int(f.width), coin->columns[i].width);
    }
    EXPECT_EQ(month.fields().mid(0, 6),
              QStringList({"DQB01", "DQB02", "DQB03", "DQB04", "DQB05", "DQB09"}));

    // An existing month is opened, never created again.
    ASSERT_TRUE(month.appendBlank());
    ASSERT_TRUE(month.setField(QStringLiteral("DQB01"), QStringLiteral("05")));
    ASSERT_TRUE(month.unlockRecord());
    month.close();
    ASSERT_TRUE(OpenTableCoinMonth(data_, month, false, false, QStringLiteral("202403")));
    // The row added before closing is still there. A table created again would have no records.
    EXPECT_EQ(month.recordCount(), 1u);
    month.close();

    Dataset year;
    ASSERT_TRUE(OpenTableTimeYear(data_, year, false, false, 2024)) << xOpenTableMessage(year).toStdString();
    EXPECT_TRUE(QFileInfo(data_ + QStringLiteral("/TIME/DQ2024.DBF")).isFile());
    // Five leading fields come first, H01 follows at index 5, T01 stands at 35 and T30 is the last
    // at 64, which makes 65 fields.
    EXPECT_EQ(int(year.layout().fields.size()), 65);
    EXPECT_EQ(year.fields().mid(0, 6), QStringList({"DATE", "LUNAR", "DQM99", "STR1", "MEMO1", "H01"}));
    EXPECT_EQ(year.fields().at(35), QStringLiteral("T01"));
    EXPECT_EQ(year.fields().last(), QStringLiteral("T30"));
    EXPECT_EQ(tagsOf(year), QStringList({"DATE|DATE"}));
    year.close();

    // RebuildIndex: the month's index is made anew, the year's kept.
    addMarkerTag(data_ + QStringLiteral("/COIN"), QStringLiteral("DB202403.DBF"), QStringLiteral("DQB04"));
    addMarkerTag(data_ + QStringLiteral("/TIME"), QStringLiteral("DQ2024.DBF"), QStringLiteral("LUNAR"));
    ASSERT_TRUE(OpenTableCoinMonth(data_, month, false, true, QStringLiteral("202403")));
    EXPECT_FALSE(hasMarkerTag(month));
    EXPECT_EQ(month.tagCount(), 3);
    // The call passes the rebuild flag just like the month's, but this opener does not act on it,
    // so the marker survives.
    ASSERT_TRUE(OpenTableTimeYear(data_, year, false, true, 2024));
    EXPECT_TRUE(hasMarkerTag(year));
}

TEST_F(OpenerTest, PeriodFoldersAreMadeOneLevelDeepAndPeriodTextsStayInsideThem)
{
    // A missing data folder is not made: the open fails.
    Dataset t;
    const QString gone = program_.path() + QStringLiteral("/GONE");
    // The openers make the period folder itself and nothing above it. A wrong data path therefore
    // shows up as a failure and not as a new, empty folder tree.
    EXPECT_FALSE(OpenTableCoinMonth(gone, t, false, false, QStringLiteral("202401")));
    EXPECT_FALSE(OpenTableTimeYear(gone, t, false, false, 2024));
    EXPECT_FALSE(QFileInfo::exists(gone));

    // The neighbouring programs' period openers make their folder but never a table.
    struct Case {
        // These four openers share one signature with a text period, so a plain function pointer
        // can stand for each of them.
        bool (*open)(const QString &, Dataset &, bool, bool, const QString &);
        const char *folder;
        const char *period;
    };
    const Case cases[] = {
        {OpenTableBillMonth, "BILL", "202401"},
        {OpenTableDocPay, "DOCPAY", "20240105"},
        {OpenTableDocMem, "DOCMEM", "20240105"},
        {OpenTableDocAut, "DOCAUT", "X1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        // The call fails because there is no table for the period, yet the folder has to exist
        // afterwards and contain no files.
        EXPECT_FALSE(c.open(data_, t, false, false, QString::fromLatin1(c.period)));
        EXPECT_TRUE(QFileInfo(data_ + QLatin1Char('/') + QLatin1String(c.folder)).isDir());
        EXPECT_TRUE(QDir(data_ + QLatin1Char('/') + QLatin1String(c.folder)).entryList(QDir::Files).isEmpty());
    }

    // An existing bill month found by the system check gets its tags.
    const dq::TableSchema *bill = dq::findPeriodTableSchema(dq::PeriodKind::BillMonth);
    // This relies on the loop above, which had the BILL folder made. The period 202401 belongs to
    // the file M202401.DBF here.
    ASSERT_TRUE(dq::createTableFromSchema(*bill, data_ + QStringLiteral("/BILL"), QStringLiteral("M202401.DBF")).isOk());
    ASSERT_TRUE(OpenTableBillMonth(data_, t, false, false, QStringLiteral("202401"))) << xOpenTableMessage(t).toStdString();
    // The table was created without going through an opener, so its five tags come from this call.
    EXPECT_EQ(t.tagCount(), 5);
    EXPECT_EQ(t.tagName(1), QStringLiteral("BCMS01"));
    t.close();

    // Period texts that would leave the folder are refused before any file is touched.
    for (const char *bad : {"../202401", "..", "2024/01", "2024\\01", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(OpenTableCoinMonth(data_, t, false, false, QString::fromLatin1(bad)));
        EXPECT_FALSE(xOpenTableMessage(t).isEmpty());
    }
    // Looks beside the data folder, where a path that climbed out of the COIN folder could have
    // put a table.
    EXPECT_FALSE(QFileInfo::exists(program_.path() + QStringLiteral("/DB202401.DBF")));
    // A year arrives as a number and not as text, and a negative one is refused as well.
    EXPECT_FALSE(OpenTableTimeYear(data_, t, false, false, -5));
}

TEST_F(OpenerTest, SecondUserFindingTheIndexMissingWaitsForTheFirstOnesBuild)
{
    createTable(QStringLiteral("DQSYNC.DBF"));
    // The builder may keep the table a while after its index file is in place (on a share,
    // reading the new file back and closing take their time): the second user waits for
    // that as well, not only for the file.
    for (int holdAfterBuildMs : {0, 700}) {
        SCOPED_TRACE(holdAfterBuildMs);
        // Each round must begin without an index, and the round before has left a complete one.
        QFile::remove(dataFile(QStringLiteral("DQSYNC.NSX")));
        // The pipe carries one byte from the child to the parent as a sign that the child has done
        // its open.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // Another PC found the index missing first: it holds the table alone while it builds.
        const pid_t child = ::fork();
        if (child == 0) {
            // The child uses no test macros, because a failure recorded in its copy of the process
            // would not reach the parent. The exit code tells instead: 1 for the open, 2 for the
            // pipe, 3 for the build.
            Dataset t;
            t.setFolder(data_);
            t.setTableName(QStringLiteral("DQSYNC.DBF"));
            t.setExclusive(true);
            int code = t.open() ? 0 : 1;
            char c = 1;
            // The byte is sent even if the open failed, so the parent does not wait in vain. The
            // pause after it gives the parent time to call its opener while the index is still
            // missing.
            if (::write(ready[1], &c, 1) != 1)
                code = 2;
            ::usleep(300 * 1000);
            // The build is left out when an earlier step failed, so the exit code keeps naming the
            // first trouble.
            if (code == 0 && !t.buildIndex({{"SYNC01", "SYNC01"}, {"SYNC09", "SYNC09"}, {"SYNC12", "SYNC12"}}))
                code = 3;
            ::usleep(useconds_t(holdAfterBuildMs) * 1000);
            // The table is closed by hand because _exit runs no destructors. That is also why it
            // is used: the child must not clean up the temporary folder the parent still works in.
            t.close();
            ::_exit(code);
        }
        char c = 0;
        // Returns once the child has sent its byte, so the opener below meets a table that is
        // already held. Without this wait the parent could come first and build the index itself.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        Dataset table;
        // An EXPECT and not an ASSERT, so that the child is still waited for when the open fails.
        EXPECT_TRUE(OpenTableDQSYNC(data_, table, false, false)) << xOpenTableMessage(table).toStdString();
        int status = 0;
        // Collects the child before the next round starts, which leaves no process behind that
        // might still hold the table.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A normal exit with code 0 is required, as otherwise the parent might have passed without
        // meeting a builder at all.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(table.tagCount(), 3);
        EXPECT_EQ(table.orderName(), QStringLiteral("SYNC01"));
    }
}

} // namespace
