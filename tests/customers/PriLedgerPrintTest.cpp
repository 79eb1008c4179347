// The prints of the personal ledger to the text target, compared with the golden files in
// tests/customers/golden: the six ledger layouts (F9 after a selection prints only its rows),
// the data card and the sender label. Today's date is written as YYYY.MM.DD before comparing.
// DQ_UPDATE_GOLDEN=1 writes the files anew.
#include "CustomerTables.h"
#include "customers/CustomerWindows.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"
#include "TestSupport.h"
#include "customers/prints/uDQPrt11.h"
#include "customers/prints/uDQPrt22.h"
#include "customers/prints/uDQPrt3G.h"
#include "customers/ledgers/uPriRep.h"

#include "Cp949.h"
#include "Dataset.h"
#include "IniFile.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// A printer list with the PDF printer as its only entry and default, so the printed layouts do not
// depend on the printers installed on the PC running the tests.
class PriLedgerPrintPdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    // The metrics are taken from a real PDF printer of the same orientation, the kind makePrinter
    // returns, so the page the layout is computed for agrees with the page printed on. The size is
    // the printable area in pixels, without the margins.
    PrinterMetrics metrics(int, bool landscape) const override
    {
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

// Each test gets its own program folder with fresh tables and three persons. The printer catalog
// and the answerer of the print setup are shared by the whole process, so TearDown has to put them
// back.
class PriLedgerPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF"});
        // The templates are copied from the source tree into the sys folder of the temporary
        // program folder.
        for (const QString &f : QDir(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates")).entryList({"*.TXT"})) {
            QFile t(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + f);
            ASSERT_TRUE(t.open(QIODevice::ReadOnly));
            folder.write("sys/" + f, t.readAll());
        }
        // The three home addresses are chosen for the selection test: persons 1 and 3 live at an
        // address beginning with 광주, while person 2 has that word only after 경기도. The last two
        // arguments are the mailing marks for work and home; person 3 gets neither.
        store(1, {{"DQM01", "김철수"}, {"DQM24", "대한상사"}, {"DQM25", "영업부"}, {"DQM26", "과 장"},
                  {"DQM22", "서울 중구 태평로"}, {"DQM23", "1가 25"}, {"DQM21", "04520"}, {"DQM27", "02-123-4567"},
                  {"DQM12", "010-1234-5678"}, {"DQM32", "광주 광산구 첨단"}, {"DQM33", "11번길 3"}, {"DQM31", "62210"}},
              true, false);
        store(2, {{"DQM01", "이영희"}, {"DQM02", "단골"}, {"DQM32", "경기도 광주시 오포읍"}, {"DQM31", "12345"},
                  {"DQM34", "031-765-4321"}, {"DQM19", "A-100"}},
              false, true);
        store(3, {{"DQM01", "박민수"}, {"DQM32", "광주 북구 용봉동"}, {"DQM31", "61186"}}, false, false);
        // The callback drops the window factories it is given, because the tests construct their
        // windows directly.
        registerCustomerWindows([](const QString &, CustomerWindowFactory) {});
        previousCatalog_ = xSetPrinterCatalog(std::make_shared<PriLedgerPrintPdfOnlyCatalog>());
    }
    void TearDown() override
    {
        // The answerer holds a path inside this test's folder and must not answer the print of a
        // later test.
        xSetPrtSetupAnswerer({});
        xSetPrinterCatalog(previousCatalog_);
    }
    // Saves one person the way the program does, through PersonSave in insert mode, instead of
    // writing rows directly. The number becomes the padded code, so 1 is stored with nine blanks
    // in front. Both tables are opened anew on each call. A failing ASSERT leaves only this
    // helper, but gtest then skips the test body because SetUp had a fatal failure.
    void store(int n, const PersonFields &fields, bool dmWork, bool dmHome)
    {
        Dataset dqm, events;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        PersonEntry entry;
        entry.person = fields;
        entry.person.insert("DQM05", PersonTable::padCode(QString::number(n)));
        entry.dmWork = dmWork;
        entry.dmHome = dmHome;
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        ASSERT_EQ(PersonSave::save(dqm, events, entry, c), PersonSave::Result::Saved);
    }
    // The text printed to out, with today's date masked.
    QString printed(const QString &out)
    {
        QFile f(out);
        // A missing file gives an empty text, so the contains checks and the golden comparison
        // fail without a special case.
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        QString text = dq::cp949::decode(f.readAll());
        text.replace(xDateToText(QDate::currentDate()), "YYYY.MM.DD");
        return text;
    }
    void compareGolden(const QString &name, const QString &text)
    {
        const QString path = QStringLiteral(DQ_TEST_SOURCE_DIR "/customers/golden/") + name;
        // It only matters that the variable is set: even the value 0 or an empty one rewrites the
        // file. In that mode nothing is compared. Golden files are kept in UTF-8, although the
        // print itself is CP949.
        if (qEnvironmentVariableIsSet("DQ_UPDATE_GOLDEN")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile g(path);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(text.toUtf8());
            return;
        }
        QFile g(path);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(g.readAll()).toStdString()) << name.toStdString();
    }
    // Prepares the answer to the print setup; nothing is printed yet. The lambda runs later,
    // inside the print call, and so captures both strings by value. It stays in force until the
    // next printToText or TearDown. An empty range leaves the one the setup proposes.
    void printToText(const QString &out, const QString &range = QString())
    {
        xSetPrtSetupAnswerer([out, range](PrtPageSetupLogic &l) {
            // The range has to be in place before the text file button is pressed.
            if (!range.isEmpty())
                l.controls.range = range;
            l.pressTextFile(out);
        });
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    std::shared_ptr<PrinterCatalog> previousCatalog_;
};

TEST_F(PriLedgerPrintTest, SixLedgerLayoutsOfTheSelection)
{
    TFormPriRep ledger;
    // F11 would open the scope window; this replacement runs the same kind of selection without
    // one, marking the rows with the ledger's own SelectMark.
    ledger.RunScopeDialog = [](TFormPriRep *self, TPriScopeData &result) {
        PriScopeLogic scope;
        scope.item("DQM32").checked = true;
        scope.item("DQM32").from = "광주b";
        return scope.run(self->DataFolder, "DQM99", self->SelectMark, result);
    };
    ledger.show();
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F11);
    ASSERT_EQ(ledger.ScopeCount, 2);
    // "7" and text that is no number choose layouts 5 and 0.
    const QList<std::pair<QString, int>> layouts = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3},
                                                    {"4", 4}, {"5", 5}, {"7", 5}, {"x", 0}};
    // Eight stored values meet six golden files: "7" is compared with the file of layout 5 and "x"
    // with that of layout 0. The setting is written while the ledger stays open, so the ledger has
    // to read it at each print.
    for (const auto &[stored, layout] : layouts) {
        dq::IniFile(xProgramLogPath("DQFORM.INI")).writeString("PRIREP", "REP_FORM", stored);
        const QString out = folder.file(QString("out/ledger_%1.txt").arg(stored));
        printToText(out);
        ASSERT_TRUE(ledger.BitBtnReport->isEnabled());
        QTest::keyClick(ledger.DBGrid1, Qt::Key_F9);
        const QString text = printed(out);
        EXPECT_TRUE(text.contains("김철수")) << stored.toStdString();
        EXPECT_TRUE(text.contains("박민수")) << stored.toStdString();
        EXPECT_FALSE(text.contains("이영희")) << "only the selection: " << stored.toStdString();
        compareGolden(QString("ledger_G%1.txt").arg(layout), text);
    }
    ledger.close();
}

TEST_F(PriLedgerPrintTest, DataCardAndSenderLabel)
{
    // The memo belongs to person 1: its name carries the code without blanks, and its text is
    // CP949 with CRLF line ends.
    folder.write("MEMO/DQM-1.TXT", dq::cp949::encode(QStringLiteral("첫 메모줄\r\n둘째 줄\r\n")));
    dq::IniFile ini(xProgramLogPath("DQFORM.INI"));
    ini.writeStrings({{"SENDER", "Name", "대한상사"}, {"SENDER", "Address", "서울 중구 태평로 1가"},
                      {"SENDER", "Place", "중구"}, {"SENDER", "Phones", "02-123-4567"},
                      {"SENDER", "Title", "대표"}, {"SENDER", "Person", "홍길동"}, {"SENDER", "Closing", "드림"},
                      {"SENDER", "Postage", "요금별납"}, {"SENDER", "Zip", "100-191"}});
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    // Code order with the first row current fixes the sequence of the cards and labels, on which
    // the golden files depend.
    dqm.setOrder(PersonTable::OrderCode);
    dqm.first();

    const QString card = folder.file("out/card.txt");
    printToText(card, kRangeFromStart);
    TDQPrt11 cards;
    cards.Table = &dqm;
    cards.RangeFree = true;
    cards.Run(kDataCardTitle);
    compareGolden("card.txt", printed(card));

    // From the start persons excluded from mailing (3) are passed over; the current row
    // alone is printed even when excluded.
    const QString labels = folder.file("out/labels.txt");
    printToText(labels, kRangeFromStart);
    TDQPRT22 label;
    label.Table = &dqm;
    label.Run("우편라벨");
    const QString text = printed(labels);
    // The title is stored as "과 장"; the label drops its inner blank and adds 님.
    EXPECT_TRUE(text.contains("김철수 과장님"));
    EXPECT_TRUE(text.contains("이영희"));
    EXPECT_FALSE(text.contains("박민수"));
    compareGolden("labels.txt", text);

    // The key must be padded like the stored code. The seek also makes person 3 the current row,
    // which is the one kRangeCurrent prints.
    ASSERT_TRUE(dqm.seekExact(PersonTable::padCode("3")));
    const QString one = folder.file("out/label_one.txt");
    printToText(one, kRangeCurrent);
    label.Run("우편라벨");
    // The message shows file size and text, to tell a print that never came from one with the
    // wrong person.
    EXPECT_TRUE(printed(one).contains("박민수")) << QFile(one).size() << "[" << printed(one).toStdString() << "]";
}

// The ledger's "8. 우편라벨인쇄" asks for the sender block first: the values typed into its
// fields (F12 with the caret still in the last one) are kept in DQFORM.INI [SENDER], name the
// pop-up item and print on the labels; Esc prints nothing.
TEST_F(PriLedgerPrintTest, SenderLabelPrintsTheSenderTypedIntoItsWindow)
{
    TFormPriRep ledger;
    ledger.show();
    // The new folder has no stored sender yet, so the item bears no name; the same item is checked
    // again after the print.
    EXPECT_EQ(ledger.PopUpSenderLabel->text(), QStringLiteral("&8. 우편라벨인쇄"));
    ASSERT_TRUE(ledger.PopUpSenderLabel->isEnabled());
    // In the order of the window's fields, from the name to the postal code.
    const QStringList typed = {QStringLiteral("한빛상사"), QStringLiteral("서울 중구 을지로 5"), QStringLiteral("중구"),
                               "02-555-1234",           QStringLiteral("대표"),              QStringLiteral("김한빛"),
                               QStringLiteral("드림"),  QStringLiteral("요금별납"),          "100-191"};
    bool shown = false;
    // Must be queued before the trigger below, which does not return while the modal window is
    // open; the timer fires inside that window's event loop. An ASSERT in the lambda leaves only
    // the lambda, so shown tells the test whether the window really came.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormDQSender *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        // Offscreen, a dialog shown from a timer is not made active by itself.
        QApplication::setActiveWindow(d);
        EXPECT_EQ(d->parentWidget(), &ledger);
        EXPECT_LE(d->frameGeometry().height(), 768);
        EXPECT_TRUE(d->grab().save(dqtest::buildOutputFolder() + "/uDQPrt22-sender.png"));
        // Guards the loop below, which uses one index for both lists.
        ASSERT_EQ(d->Edits.size(), typed.size());
        for (int i = 0; i < typed.size(); ++i) {
            d->Edits[i]->setFocus();
            // Selecting everything makes the typed text replace whatever the field already holds.
            d->Edits[i]->selectAll();
            dqtest::typeText(d->Edits[i], typed[i]);
        }
        QTest::keyClick(d->Edits.last(), Qt::Key_F12);
    });
    const QString out = folder.file("out/sender_labels.txt");
    // Set before the trigger, since the print setup follows the sender window within the same
    // call.
    printToText(out, kRangeFromStart);
    ledger.PopUpSenderLabel->trigger();
    ASSERT_TRUE(shown);
    const QString text = printed(out);
    // The postal code, the ninth value, is left out because the label spaces its characters:
    // 100-191 prints as "1 0 0 - 1 9 1", checked separately.
    for (const QString &value : typed.mid(0, 8))
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("1 0 0 - 1 9 1"));
    EXPECT_TRUE(text.contains(QStringLiteral("김철수 과장님")));
    const SenderBlock kept = SenderBlock::load();
    EXPECT_EQ(kept.Name, QStringLiteral("한빛상사"));
    EXPECT_EQ(kept.Zip, "100-191");
    EXPECT_EQ(ledger.PopUpSenderLabel->text(), QStringLiteral("&8. 한빛상사 우편라벨인쇄"));

    // Esc in the sender window: no print.
    QFile::remove(out);
    QTimer::singleShot(0, [] {
        if (QWidget *d = QApplication::activeModalWidget())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    ledger.PopUpSenderLabel->trigger();
    EXPECT_FALSE(QFile::exists(out));
    ledger.close();
}

} // namespace
