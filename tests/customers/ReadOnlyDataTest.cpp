// A data folder whose files this user may not write: the start check names them (indexes and
// memo files too), the windows' tables open for viewing, and a write is refused as what it is,
// never as another user's lock. Read-only is set with the files' modes; the administrator is
// held to the modes by the check, so the cases but the last run as root too.
#include "CustomerTables.h"
#include "TestSupport.h"

#include "MessageRecorder.h"
#include "customers/ledgers/uCorpRep.h"
#include "customers/ledgers/uPriRep.h"
#include "customers/transactions/DQLstLogic.h"
#include "customers/transactions/uDQLstMain.h"

#include "DataFolderState.h"
#include "Dataset.h"
#include "Status.h"
#include "uLibDQ.h"
#include "uOpenerTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

const QString kReadOnlyCode = "        15";

void makeReadOnly(const QString &path)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)) << path.toStdString();
}

class ReadOnlyDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQLST.DBF", "DQM.DBF", "DQEVENT.DBF"});
        Dataset t;
        ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kReadOnlyCode, "C"));
        DQLstLogic::Line l;
        l.date = "2026.03.04";
        l.content = "하나";
        l.amount = 1000;
        ASSERT_TRUE(DQLstLogic::saveLine(t, true, kReadOnlyCode, "C", l));
        Dataset m;
        ASSERT_TRUE(OpenTableDQM(folder.path(), m, false, false)); // makes its index
    }
    dqtest::TempProgramFolder folder;
};

TEST_F(ReadOnlyDataTest, TheStartCheckNamesEveryFileThatCannotBeWritten)
{
    EXPECT_TRUE(DataFolderState::check(folder.path()).usable());
    makeReadOnly(folder.file("DQM.NSX"));
    const DataFolderState state = DataFolderState::check(folder.path());
    EXPECT_EQ(state.kind(), DataFolderState::Kind::ReadOnly);
    EXPECT_EQ(state.unwritableFiles(), QStringList{"DQM.NSX"});
    EXPECT_TRUE(state.message().contains("DQM.NSX")) << state.message().toStdString();
}

// The heading of the start check's message says what cannot be written: the folder itself,
// or only some of its files (the folder takes new files all the same).
TEST_F(ReadOnlyDataTest, TheHeadingSaysWhetherTheFolderOrOnlyItsFilesCannotBeWritten)
{
    const QString folderHeading = QStringLiteral("자료 폴더에 쓸 수 없습니다 (읽기 전용).");
    const QString filesHeading = QStringLiteral("자료 폴더의 파일에 쓸 수 없습니다 (읽기 전용).");
    const struct {
        const char *readOnly; // "": the folder
        QString heading;
    } cases[] = {{"", folderHeading}, {"DQM.NSX", filesHeading}, {"DQM.DBF", filesHeading}, {"DQEVENT.DBF", filesHeading}};
    for (const auto &c : cases) {
        SCOPED_TRACE(*c.readOnly ? c.readOnly : "the folder");
        const QString path = *c.readOnly ? folder.file(QString::fromLatin1(c.readOnly)) : folder.path();
        const QFile::Permissions before = QFileInfo(path).permissions();
        auto restore = qScopeGuard([&] { QFile::setPermissions(path, before); });
        ASSERT_TRUE(QFile::setPermissions(path, before & ~(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther | QFile::WriteUser)));
        const DataFolderState state = DataFolderState::check(folder.path());
        ASSERT_EQ(state.kind(), DataFolderState::Kind::ReadOnly);
        EXPECT_TRUE(state.message().startsWith(c.heading)) << state.message().toStdString();
        if (*c.readOnly)
            EXPECT_TRUE(state.message().contains(QStringLiteral("쓸 수 없는 파일 : ") + QString::fromLatin1(c.readOnly)));
    }
}

TEST_F(ReadOnlyDataTest, ALedgerWithAReadOnlyIndexOpensForViewingAndRefusesWritingAsReadOnly)
{
    makeReadOnly(folder.file("DQLST.NSX"));
    Dataset t;
    QString error;
    ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kReadOnlyCode, "C", &error)) << error.toStdString();
    EXPECT_EQ(t.field("DQLST03").trimmed(), "하나");
    EXPECT_EQ(t.keyCount(), 1);
    DQLstLogic::Line l;
    l.date = "2026.03.05";
    l.content = "둘";
    EXPECT_FALSE(DQLstLogic::saveLine(t, true, kReadOnlyCode, "C", l, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("읽기 전용"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("다른 사용자"))) << error.toStdString();
}

TEST_F(ReadOnlyDataTest, ALedgerInAReadOnlyFolderOpensForViewing)
{
    const QFile::Permissions was = QFile::permissions(folder.path());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    {
        EXPECT_EQ(DataFolderState::check(folder.path()).kind(), DataFolderState::Kind::ReadOnly);
        Dataset t;
        QString error;
        EXPECT_TRUE(DQLstLogic::open(folder.path(), t, kReadOnlyCode, "C", &error)) << error.toStdString();
        EXPECT_EQ(t.field("DQLST03").trimmed(), "하나");
        DQLstLogic::Line l;
        l.date = "2026.03.05";
        EXPECT_FALSE(DQLstLogic::saveLine(t, true, kReadOnlyCode, "C", l, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("읽기 전용"))) << error.toStdString();
    }
    QFile::setPermissions(folder.path(), was);
}

// The ledgers over a data folder this user may not write offer no writing button: the
// transaction ledger (person and company) has 신규입력, 자료수정, 자료삭제 and 잔액계산 off and
// their keys do nothing, the personal and company ledgers have renumbering, delete and import
// off. In the same folder writable, the same buttons are on. The folder's modes say read-only,
// which the check holds the administrator to as well.
TEST_F(ReadOnlyDataTest, TheLedgersOfferNoWritingButtonInAReadOnlyFolder)
{
    dqtest::createTables(folder.path(), {"DQC.DBF", "DQSYNC.DBF"});
    {
        Dataset c, s;
        ASSERT_TRUE(OpenTableDQC(folder.path(), c, false, false)); // makes its index
        ASSERT_TRUE(OpenTableDQSYNC(folder.path(), s, false, false));
        Dataset m;
        ASSERT_TRUE(OpenTableDQM(folder.path(), m, false, false));
        dqtest::appendRow(m, {{"DQM05", kReadOnlyCode}, {"DQM01", "홍길동"}});
        dqtest::appendRow(c, {{"DQM05", kReadOnlyCode}, {"DQM01", "칠칠상사"}});
    }
    struct Ledger {
        const char *name;
        std::function<QWidget *()> open;
        QStringList writing;   // its buttons that write
        QList<Qt::Key> keys;   // their keys
        QStringList items;     // pop-up items that write
    };
    auto transactions = [](const char *kind) {
        return [kind]() -> QWidget * {
            auto *w = new TFormDQLstMain;
            w->CustomerCode = kReadOnlyCode;
            w->CustomerKind = kind;
            return w;
        };
    };
    const Ledger ledgers[] = {
        {"transactions of a person", transactions("M"), {"BitBtnNew", "BitBtnEdit", "BitBtnDelete", "BitBtnBalance"},
         {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F7}, {}},
        {"transactions of a company", transactions("C"), {"BitBtnNew", "BitBtnEdit", "BitBtnDelete", "BitBtnBalance"},
         {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F7}, {}},
        {"personal ledger", [] { return new TFormPriRep; }, {"BitBtnSeq", "BitBtnAuto", "BitBtnDel"},
         {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}, {"PopUpImport", "PopUpClear"}},
        {"company ledger", [] { return new TFormCorpRep; }, {"BitBtnSeq", "BitBtnAuto", "BitBtnDel"},
         {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}, {"PopUpImport"}},
    };
    const QStringList before = dqtest::columnValues(folder.path(), "DQLST.DBF", "DQLST03", false);
    for (const bool readOnly : {false, true}) {
        const QFile::Permissions was = QFile::permissions(folder.path());
        if (readOnly)
            ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder.path(), was); });
        ASSERT_EQ(DataFolderState::check(folder.path()).writable(), !readOnly);
        for (const Ledger &l : ledgers) {
            SCOPED_TRACE(std::string(l.name) + (readOnly ? ", read-only" : ", writable"));
            dqtest::MessageRecorder messages;
            std::unique_ptr<QWidget> w(l.open());
            w->show();
            QApplication::processEvents();
            for (const QString &name : l.writing) {
                auto *b = w->findChild<QPushButton *>(name);
                ASSERT_NE(b, nullptr) << name.toStdString();
                EXPECT_EQ(b->isEnabled(), !readOnly) << name.toStdString();
            }
            for (const QString &name : l.items) {
                auto *a = w->findChild<QAction *>(name);
                ASSERT_NE(a, nullptr) << name.toStdString();
                EXPECT_EQ(a->isEnabled(), !readOnly) << name.toStdString();
            }
            if (readOnly) {
                // The keys of the buttons that are off do nothing: no entry opens, nothing is asked.
                for (const Qt::Key k : l.keys) {
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), k);
                    QApplication::processEvents();
                    if (auto *lst = qobject_cast<TFormDQLstMain *>(w.get()))
                        EXPECT_EQ(lst->mode(), TFormDQLstMain::Mode::View) << k;
                }
                EXPECT_TRUE(messages.questions.isEmpty()) << messages.questions.join("|").toStdString();
            }
            EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
            w->close();
        }
    }
    EXPECT_EQ(dqtest::columnValues(folder.path(), "DQLST.DBF", "DQLST03", false), before);
}

TEST(ReadOnlyStatus, APermissionAndAFullDiskAreNamedAsTheyAre)
{
    const QString file = "/data/고객 자료/DQM.NSX";
    const QString refused = dq::xbase::Status::ioErrorFromErrno(file, "open", EACCES).userMessage();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("이 파일에 쓸 수 있는 권한이 없습니다"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(file));
    // A full disk, a used-up quota and a file larger than may be kept are all told as no room,
    // known by the system's error number whatever language its text is in.
    for (int err : {ENOSPC, EDQUOT, EFBIG}) {
        SCOPED_TRACE(err);
        const dq::xbase::Status st = dq::xbase::Status::ioErrorFromErrno(file, "write at offset 4096", err);
        EXPECT_TRUE(st.isDiskFull());
        EXPECT_EQ(st.systemError(), err);
        const QString full = st.userMessage();
        EXPECT_TRUE(full.startsWith(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어"))) << full.toStdString();
        EXPECT_TRUE(full.contains(QStringLiteral("위치 : /data/고객 자료"))) << full.toStdString();
        EXPECT_FALSE(full.contains("No space left"));
    }
    // A detail that only reads like the system's text is no error number.
    EXPECT_FALSE(dq::xbase::Status::ioError(file, "write (No space left on device)").isDiskFull());
    EXPECT_FALSE(dq::xbase::Status::ioErrorFromErrno(file, "write", EIO).isDiskFull());
}

// As an ordinary user the system itself refuses opening the index for writing: that is told
// as the file that cannot be written, not as a lock another user holds.
TEST_F(ReadOnlyDataTest, AnIndexTheSystemRefusesIsNotAnotherUsersLock)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator may open any file for writing";
    makeReadOnly(folder.file("DQM.NSX"));
    Dataset t;
    t.setFolder(folder.path());
    t.setTableName("DQM.DBF");
    ASSERT_FALSE(t.open());
    EXPECT_NE(t.lastError().code(), dq::xbase::Status::Code::LockTimeout);
    EXPECT_TRUE(t.errorText().contains(QStringLiteral("권한이 없습니다"))) << t.errorText().toStdString();
    EXPECT_TRUE(t.errorText().contains("DQM.NSX"));
}

// Every table a window opens, through its opener, in a data folder this user may not write
// (the folder and every file in it read-only, as the start message finds it): it opens for
// viewing with its rows, and a new row is refused as read-only, never as another user's lock.
TEST(ReadOnlyFolderTest, EveryTableTheWindowsOpenOpensForViewing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator may write any folder";
    dqtest::TempProgramFolder folder;
    // Every opener of the data folder's tables, and the month and year books the program makes
    // in their own folders.
    QList<QPair<const dq::OpenerSpec *, QString>> openers;
    for (const dq::OpenerSpec &def : dq::allOpenerSpecs()) {
        if (def.systemCheckOnly)
            continue;
        if (def.folder == dq::OpenerFolder::DataFolder)
            openers.append({&def, QString()});
        else if (def.period == dq::PeriodKind::CoinMonth)
            openers.append({&def, QStringLiteral("202404")});
        else if (def.period == dq::PeriodKind::TimeYear)
            openers.append({&def, QStringLiteral("2024")});
    }
    ASSERT_GE(openers.size(), 37);
    const auto openWith = [&](const dq::OpenerSpec &def, const QString &period, Dataset &t) {
        if (def.nameFromDataset)
            t.setTableName(def.fileName);
        return dq::OpenTableBySpec(def, folder.path(), t, false, false, period);
    };
    // The tables as the program leaves them: made, indexed by their openers, a row in each.
    for (const auto &[def, period] : openers) {
        SCOPED_TRACE(def->opener.toStdString());
        if (period.isEmpty())
            ASSERT_TRUE(dqtest::createSchemaTable(folder.path(), def->fileName).isOk());
        Dataset t;
        ASSERT_TRUE(openWith(*def, period, t)) << xOpenTableMessage(t).toStdString();
        ASSERT_TRUE(t.appendBlank() && t.unlockRecord() && t.commit()) << t.errorText().toStdString();
    }
    // The data folder, the books' folders and every file in them read-only.
    const QFile::Permissions readOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions readOnlyFolder = readOnlyFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const QStringList folders = {folder.path(), folder.file("COIN"), folder.file("TIME")};
    const QFile::Permissions was = QFile::permissions(folder.path());
    for (const QString &f : folders) {
        ASSERT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
        for (const QString &file : QDir(f).entryList(QDir::Files))
            ASSERT_TRUE(QFile::setPermissions(f + "/" + file, readOnlyFile));
        ASSERT_TRUE(QFile::setPermissions(f, readOnlyFolder));
    }
    const auto restore = qScopeGuard([&] {
        for (const QString &f : folders)
            QFile::setPermissions(f, was);
    });
    ASSERT_EQ(DataFolderState::check(folder.path()).kind(), DataFolderState::Kind::ReadOnly);

    for (const auto &[def, period] : openers) {
        SCOPED_TRACE(def->opener.toStdString());
        Dataset t;
        ASSERT_TRUE(openWith(*def, period, t)) << xOpenTableMessage(t).toStdString() << " " << t.errorText().toStdString();
        EXPECT_TRUE(t.readOnly());
        EXPECT_TRUE(t.first());
        EXPECT_EQ(t.recordCount(), 1u);
        EXPECT_FALSE(t.appendBlank() && t.unlockRecord() && t.commit());
        EXPECT_TRUE(t.errorText().contains(QStringLiteral("읽기 전용"))) << t.errorText().toStdString();
    }
}

} // namespace
