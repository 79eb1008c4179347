// The edit windows of a stored row whose row another PC deletes while the window is open: F12,
// with the caret still in the box typed, tells the user, closes the window (its list shows
// what is stored) and writes nothing - neither the deleted row nor the row the table moved
// on to (a window left open would compare and write its next F12 against that neighbour).
// The other PC is a process of its own on the same folder.
#include "MessageRecorder.h"
#include "QuotationFixture.h"
#include "TestSupport.h"

#include "ECashEntry.h"
#include "FormDQECashData.h"
#include "QuotationLogic.h"
#include "TaxDocument.h"
#include "TaxTables.h"
#include "uDQGJItem.h"
#include "uDQTaxItem.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using dq::xbase::Dataset;

// The window and the tables it works on (they outlive it).
struct EditWindow {
    std::vector<std::unique_ptr<Dataset>> tables;
    std::unique_ptr<QDialog> window;
    QWidget *box = nullptr; // where the user types before F12

    Dataset &open(const QString &folder, bool (*opener)(const QString &, Dataset &, bool, bool))
    {
        tables.push_back(std::make_unique<Dataset>());
        EXPECT_TRUE(opener(folder, *tables.back(), false, false));
        return *tables.back();
    }
};

struct GoneCase {
    const char *window;
    QStringList tables; // created empty
    const char *rowTable; // the table of the row edited
    // Stores two rows: the one edited (record 1), then its neighbour (record 2).
    std::function<void(const QString &folder)> store;
    // The window in its edit mode over record 1, as the list's F3 opens it.
    std::function<void(const QString &folder, EditWindow &)> open;
};

// The list's F3: the edit starts on the row as stored now.
void editStart(Dataset &table)
{
    ASSERT_TRUE(table.go(1));
    QString text;
    ASSERT_EQ(dq::rereadForEdit(table, {}, {}, &text), dq::RowState::Live) << text.toStdString();
}

std::vector<GoneCase> goneCases()
{
    using namespace dq::quotation;
    std::vector<GoneCase> cases;
    cases.push_back({"현금영수증 자료 (DQCaller)", {"DQECASH.DBF"}, "DQECASH.DBF",
                     [](const QString &folder) {
                         Dataset t;
                         ASSERT_TRUE(OpenTableDQECASH(folder, t, false, false));
                         for (const char *number : {"100", "101"}) {
                             ECashEntryValues v;
                             v.month = QStringLiteral("2026.12");
                             v.name = QStringLiteral("홍길동");
                             v.identity = QStringLiteral("01012345678");
                             v.kind = ECashEntry::kindOf(v.identity);
                             v.item = QStringLiteral("품목") + QString::fromLatin1(number);
                             v.number = QString::fromLatin1(number);
                             v.supply = 10000;
                             v.vat = 1000;
                             v.total = 11000;
                             ASSERT_EQ(ECashEntry::save(t, v, true), ECashEntry::Result::Saved);
                         }
                     },
                     [](const QString &folder, EditWindow &w) {
                         Dataset &t = w.open(folder, &OpenTableDQECASH);
                         editStart(t);
                         auto data = std::make_unique<TFormDQECashData>();
                         data->Mode = QStringLiteral("수정");
                         data->Table = &t;
                         w.box = data->edit(QStringLiteral("DQEC17"));
                         w.window = std::move(data);
                     }});
    cases.push_back({"견적서", {"DQGJ.DBF", "DQGJS.DBF"}, "DQGJ.DBF",
                     [](const QString &folder) {
                         Dataset header, lines;
                         ASSERT_TRUE(OpenTableDQGJ(folder, header, false, false));
                         ASSERT_TRUE(OpenTableDQGJS(folder, lines, false, false));
                         for (const char *name : {"MONITOR", "KEYBOARD"}) {
                             QuotationEntry e = QuotationStore::newEntry(header);
                             e.rows[0] = {QString::fromLatin1(name), QString(), 1000, 2, 2000};
                             ASSERT_EQ(QuotationStore::save(header, lines, e, QuotationMode::New),
                                       QuotationStore::SaveResult::Saved);
                         }
                     },
                     [](const QString &folder, EditWindow &w) {
                         Dataset &header = w.open(folder, &OpenTableDQGJ);
                         Dataset &lines = w.open(folder, &OpenTableDQGJS);
                         editStart(header);
                         auto item = std::make_unique<TFormDQGJItem>(QuotationMode::Edit, header, lines);
                         w.box = item->xEditName[0];
                         w.window = std::move(item);
                     }});
    cases.push_back({"세금계산서 거래내역", {"DQTAX.DBF", "DQTAXB.DBF"}, "DQTAX.DBF",
                     [](const QString &folder) {
                         Dataset header, lines;
                         ASSERT_TRUE(OpenTableDQTAX(folder, header, false, false));
                         ASSERT_TRUE(OpenTableDQTAXB(folder, lines, false, false));
                         for (const char *number : {"1000-00001", "1000-00002"}) {
                             TaxDocument d;
                             d.text.insert(QStringLiteral("DQTAX01"), QString::fromLatin1(number));
                             d.text.insert(QStringLiteral("DQTAX02"), QStringLiteral("2024.03.05"));
                             d.text.insert(QStringLiteral("DQTAX04"), QStringLiteral("123-45-67890"));
                             d.text.insert(QStringLiteral("DQTAX05"), QStringLiteral("한빛상사"));
                             d.lines[0].item = QStringLiteral("APPLE");
                             d.lines[0].price = 1000;
                             d.lines[0].amount = 1000;
                             d.lines[0].vat = 100;
                             TaxAmounts::sumLines(d);
                             QString error;
                             ASSERT_EQ(TaxSave::save(header, lines, d, TaxSave::Mode::New, QString(), &error),
                                       TaxSave::Result::Saved)
                                 << error.toStdString();
                         }
                     },
                     [](const QString &folder, EditWindow &w) {
                         Dataset &header = w.open(folder, &OpenTableDQTAX);
                         Dataset &lines = w.open(folder, &OpenTableDQTAXB);
                         editStart(header);
                         auto item = std::make_unique<TFormDQTaxItem>();
                         item->Mode = QStringLiteral("수정");
                         item->HeaderTable = &header;
                         item->LineTable = &lines;
                         w.box = item->edit(QStringLiteral("DQTAX05"));
                         w.window = std::move(item);
                     }});
    return cases;
}

// The bytes of every table file of the folder (tables, indexes, memos).
QMap<QString, QByteArray> tableFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &f : QDir(folder).entryInfoList({"*.DBF", "*.NSX", "*.SMT"}, QDir::Files)) {
        QFile file(f.filePath());
        files.insert(f.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// The other PC deletes record 1 of the table, as its list's delete does.
void deleteOnAnotherPc(const QString &folder, const QString &table)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool deleted = false;
        {
            Dataset t;
            t.setFolder(folder);
            t.setTableName(table);
            if (t.open() && t.go(1) && t.lockRecord()) {
                deleted = t.deleteRecord();
                deleted = t.unlockRecord() && deleted && t.commit();
            }
        }
        _exit(deleted ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other PC could not delete the row";
}

TEST(EditOfADeletedRow, F12ClosesTheWindowAndWritesNothing)
{
    for (const GoneCase &c : goneCases()) {
        SCOPED_TRACE(c.window);
        dqtest::TempProgramFolder folder;
        dqtest::createQuotationTables(folder.path(), c.tables);
        c.store(folder.path());
        dqtest::MessageRecorder messages;
        EditWindow w;
        c.open(folder.path(), w);
        ASSERT_TRUE(w.window && w.box);
        w.window->show();
        w.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));

        deleteOnAnotherPc(folder.path(), QString::fromLatin1(c.rowTable));
        const QMap<QString, QByteArray> before = tableFiles(folder.path());
        ASSERT_FALSE(before.isEmpty());

        // The user types into a box and presses F12 with the caret still there.
        QTest::mouseClick(w.box, Qt::LeftButton, Qt::NoModifier, QPoint(4, w.box->height() / 2));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w.box);
        QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.box, QStringLiteral("NEW"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QApplication::processEvents();

        EXPECT_EQ(messages.messages, QStringList{dq::kRowGoneText});
        EXPECT_FALSE(w.window->isVisible()) << "the window stays open on another row";
        EXPECT_EQ(w.window->result(), int(QDialog::Rejected));
        const QMap<QString, QByteArray> after = tableFiles(folder.path());
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " was written";
    }
}

} // namespace
