// A customer's transaction ledger on a disk that fills while the ledger's index grows: the new
// line's row reaches the table, its index page does not. The user's F12 is refused naming the
// index; once space is freed the same window stores the line once, with its balance (F12
// again, or Esc and the line entered anew), and the next F2 line and F7 work on (the counter
// right), all by keys with the caret in a box.
#include "CustomerTables.h"
#include "FullDisk.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/transactions/DQLstLogic.h"
#include "customers/transactions/uDQLstMain.h"

#include "Dataset.h"
#include "xEdit.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using dq::xbase::Dataset;

const QString kPerson = QStringLiteral("        17");
const QString kOther = QStringLiteral("        11");

// "content:amount:balance" of every live line of customer code, in the ledger's order, read by
// a dataset of its own.
QStringList storedLines(const QString &folder, const QString &code)
{
    Dataset t;
    EXPECT_TRUE(DQLstLogic::open(folder, t, code, "M")) << t.errorText().toStdString();
    QStringList out;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        out << QStringLiteral("%1:%2:%3")
                   .arg(t.field("DQLST03").trimmed())
                   .arg(DQLstLogic::number(t, "DQLST04"))
                   .arg(DQLstLogic::number(t, "DQLST07"));
    return out;
}

void press(Qt::Key k)
{
    QTest::keyClick(QApplication::focusWidget(), k);
    QApplication::processEvents();
}

// F2, the content and the amount typed box by box, F12 with the caret still in the amount box.
void enterLine(TFormDQLstMain &w, const QString &content, const QString &amount)
{
    press(Qt::Key_F2);
    ASSERT_EQ(w.GroupBoxEntry->title(), QStringLiteral("신규입력"));
    w.xEditLST03->setFocus();
    QTest::keyClicks(w.xEditLST03, content);
    w.xEditLST04->setFocus();
    QTest::keyClicks(w.xEditLST04, amount);
    ASSERT_EQ(QApplication::focusWidget(), w.xEditLST04);
    press(Qt::Key_F12);
}

// How the user goes on once space is freed: F12 again with the caret where it was, or Esc
// and the line entered anew.
struct Retry {
    const char *name;
    bool anew;
};

class LedgerFullDisk : public ::testing::TestWithParam<Retry> {};

TEST_P(LedgerFullDisk, TheSameWindowStoresTheRefusedLineOnceWhenSpaceIsFreedAndGoesOn)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQLST.DBF"});
    {
        Dataset t;
        ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kOther, "M"));
        DQLstLogic::Line l{"2026.01.05", "남의거래", "", "", 0, 0, 0, 777, 0, ""};
        ASSERT_TRUE(DQLstLogic::saveLine(t, true, kOther, "M", l));
        t.close();
        ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kPerson, "M"));
        for (int i = 1; i <= 36; ++i) {
            DQLstLogic::Line line{QStringLiteral("2026.02.%1").arg(1 + i % 28, 2, 10, QChar('0')),
                                  QStringLiteral("상품%1").arg(i), "", "", 0, 0, 0, 1000, 0, ""};
            QString error;
            ASSERT_TRUE(DQLstLogic::saveLine(t, true, kPerson, "M", line, &error)) << error.toStdString();
        }
    }

    TFormDQLstMain w;
    w.CustomerCode = kPerson;
    w.CustomerName = QStringLiteral("박영희");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.LabelCount->text(), QStringLiteral("36 건"));

    // The disk is full for the index's growth: the row fits, its keys do not.
    auto disk = std::make_unique<dqtest::FullDisk>(
        [](const QString &path) { return QFileInfo(path).fileName().compare("DQLST.NSX", Qt::CaseInsensitive) == 0; });
    enterLine(w, QStringLiteral("ITEM37"), "5000");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains("DQLST.NSX", Qt::CaseInsensitive)) << messages.messages[0].toStdString();
    EXPECT_EQ(w.mode(), TFormDQLstMain::Mode::New) << "the entry stays for the next try";

    disk->free();
    if (GetParam().anew) {
        press(Qt::Key_Escape);
        ASSERT_EQ(w.mode(), TFormDQLstMain::Mode::View);
        EXPECT_EQ(w.LabelCount->text(), QStringLiteral("36 건"));
        enterLine(w, QStringLiteral("ITEM37"), "5000");
    } else {
        ASSERT_EQ(QApplication::focusWidget(), w.xEditLST04);
        press(Qt::Key_F12);
    }
    EXPECT_EQ(messages.messages.size(), 1) << messages.messages.join(" | ").toStdString();
    EXPECT_EQ(w.mode(), TFormDQLstMain::Mode::View);
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("37 건"));
    EXPECT_EQ(w.xEditLST03->GetText(), QStringLiteral("ITEM37")) << "the panel shows the stored line";

    // The next line and the balance run work on.
    enterLine(w, QStringLiteral("ITEM38"), "2000");
    EXPECT_EQ(w.mode(), TFormDQLstMain::Mode::View);
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("38 건"));
    w.DBGrid1->setFocus();
    press(Qt::Key_F7);
    EXPECT_EQ(messages.messages.size(), 1) << messages.messages.join(" | ").toStdString();
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("38 건"));
    w.close();
    disk.reset();

    // What is stored: each line once, every balance the running one, the other customer's line
    // untouched, no blank row left in the table.
    const QStringList lines = storedLines(folder.path(), kPerson);
    ASSERT_EQ(lines.size(), 38);
    EXPECT_EQ(lines.filter(QRegularExpression("^ITEM37:")), QStringList{"ITEM37:5000:41000"});
    EXPECT_EQ(lines.filter(QRegularExpression("^ITEM38:")), QStringList{"ITEM38:2000:43000"});
    EXPECT_EQ(lines.last().section(':', 2), "43000");
    EXPECT_EQ(storedLines(folder.path(), kOther), QStringList{"남의거래:777:777"});
    EXPECT_EQ(dqtest::columnValues(folder.path(), "DQLST.DBF", "DQLST03", false).size(), 39) << "no blank or doubled row";
}

INSTANTIATE_TEST_SUITE_P(Retries, LedgerFullDisk, ::testing::Values(Retry{"F12Again", false}, Retry{"EscAndAnew", true}),
                         [](const ::testing::TestParamInfo<Retry> &info) { return std::string(info.param.name); });

} // namespace
