// The caller popups: the rules of the big popup (layout under [BIG], names from the call's
// information text, the caller text, the picture chosen, clamping), the window over them
// (memo edit mode, the picture edited through an outside program, the print of its image)
// and the auto-close confirmation closing the work windows through their own close path.
#include "../customers/CustomerTables.h"
#include "CallerBigLogic.h"
#include "CallerCustomers.h"
#include "CallerPopupRoute.h"
#include "CallerPopupWindows.h"
#include "MessageRecorder.h"
#include "customers/attachments/OlePictureFile.h"
#include "TestSupport.h"
#include "uDQCallerBig.h"
#include "uDQCallerYN.h"
#include "uDQQuickPrt.h"
#include "uDQCallerMain.h"
#include "uMainDQCaller.h"

#include "IniFile.h"
#include "uLibDQ.h"
#include "PrinterCatalog.h"
#include "xModule.h"

#include <QApplication>
#include <QFontMetrics>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include "customers/attachments/PictureEditChoice.h"

#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// One plain colour, so that a single pixel later tells which picture was loaded. The size can
// serve as a second mark.
QImage sample(QColor colour, int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

TEST(CallerBigLogicTest, NameAndInformationFromTheCallText)
{
    struct Case {
        const char *info, *name, *infoLine;
    };
    // The labels are found with spaces inside them and with either line ending. In the second row
    // the colon within the value is dropped and the blanks around it stay, so "VIP : 단골" gives two
    // spaces.
    const Case cases[] = {
        {" 업 체 명 : 대한상사\r\n 전화번호 : 051", "대한상사", ""},
        {" 고객성명 : 홍길동\r\n 고객정보 : VIP : 단골\r\n", "홍길동", "VIP  단골"},
        {" 고 객 명 : 김철수\n 업 체 명 : 대한상사", "대한상사", ""}, // the company label is preferred
        {" 관리번호 : 3", "", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.info);
        const QString info = QString::fromUtf8(c.info);
        EXPECT_EQ(CallerBigLogic::nameOf(info), QString::fromUtf8(c.name));
        EXPECT_EQ(CallerBigLogic::infoLineOf(info), QString::fromUtf8(c.infoLine));
    }
    // The number and the address are trimmed. The flags are information off and address on, so the
    // text has number, name and address and no information line.
    EXPECT_EQ(CallerBigLogic::callerText(" 02-555-1234 ", QStringLiteral(" 업 체 명 : 대한상사"), QStringLiteral(" 부산 "), false, true),
              QStringLiteral("02-555-1234\n대한상사\n부산"));
    EXPECT_EQ(CallerBigLogic::callerText("02-555-1234", QStringLiteral(" 관리번호 : 3"), QStringLiteral("부산"), true, false),
              QStringLiteral("\n02-555-1234\n\n")) << "no address: a leading empty line; no name: only the number";
}

TEST(CallerBigLogicTest, PictureFileAndDisplayMode)
{
    dqtest::TempProgramFolder folder;
    QDir().mkpath(folder.file("IMAGE"));
    ASSERT_TRUE(olepicture::write(folder.file("IMAGE/M7.OLE"), sample(Qt::red)));
    ASSERT_TRUE(olepicture::write(folder.file("IMAGE/MP7.OLE"), sample(Qt::green)));
    ASSERT_TRUE(olepicture::write(folder.file("IMAGE/MP8.OLE"), sample(Qt::green)));
    ASSERT_TRUE(olepicture::write(folder.file("IMAGE/M9.OLE"), sample(Qt::green)));
    // The two modes differ on purpose: "S" under the plain code means stretched, while "C" under
    // P8 must give the same answer as a code with no entry at all.
    dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).writeString("STAT", "7", "S");
    dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).writeString("STAT", "P8", "C");
    struct Case {
        const char *code, *kind, *file, *key;
        bool exists, stretched;
    };
    // For kind P the order is M, then MP: code 7 has both files and takes M7, code 8 has MP8
    // alone. Code 10 has neither and still gets the M path with exists false, which names the
    // place for a new picture. Code 9 has an M file, but kind C does not borrow it.
    const Case cases[] = {
        {"         7", "P", "IMAGE/M7.OLE", "7", true, true},    // M before MP, mode under the plain code
        {"8", "P", "IMAGE/MP8.OLE", "P8", true, false},
        {"9", "C", "IMAGE/MC9.OLE", "C9", false, false},        // a company without MC: none
        {"10", "P", "IMAGE/M10.OLE", "10", false, false},
        {"", "P", "", "", false, false},                         // blank code names nothing
        {"../7", "P", "", "", false, false},                     // nor one reaching another folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const PictureChoice p = CallerBigLogic::choosePicture(folder.path(), c.code, c.kind);
        EXPECT_EQ(p.path, *c.file ? folder.file(c.file) : QString());
        EXPECT_EQ(p.displayKey, QString::fromLatin1(c.key));
        EXPECT_EQ(p.exists, c.exists);
        EXPECT_EQ(CallerBigLogic::stretched(folder.path(), p.displayKey), c.stretched);
    }
}

TEST(CallerBigLogicTest, LayoutDefaultsRoundTripAndClamping)
{
    dqtest::TempProgramFolder folder;
    // Read before any settings file was written, so these are the defaults: the four boxes off, a
    // window of 800 by 600 at 10,10 and the centre size 36.
    BigLayout l = CallerBigLogic::readLayout(folder.path());
    EXPECT_FALSE(l.info || l.address || l.clock || l.picture);
    EXPECT_EQ(QRect(l.left, l.top, l.width, l.height), QRect(10, 10, 800, 600));
    EXPECT_EQ(l.fontTop, QStringLiteral("굴림체"));
    EXPECT_EQ(l.sizeCenter, 36);
    l.info = l.picture = true;
    l.fontCenter = QStringLiteral("바탕체");
    l.width = 3000;
    ASSERT_TRUE(CallerBigLogic::writeLayout(folder.path(), l));
    const BigLayout back = CallerBigLogic::readLayout(folder.path());
    EXPECT_TRUE(back.info && back.picture && !back.address && !back.clock);
    EXPECT_EQ(back.fontCenter, QStringLiteral("바탕체"));
    EXPECT_EQ(dq::IniFile(folder.file("LOG/DQCALLER.INI")).readString("BIG", "INF", ""), QStringLiteral("Y"));
    // Written past writeLayout, since a lower-case value can come from a file edited by hand.
    dq::IniFile(folder.file("LOG/DQCALLER.INI")).writeString("BIG", "ADR", "y");
    EXPECT_FALSE(CallerBigLogic::readLayout(folder.path()).address) << "only \"Y\" checks a box";

    struct Case {
        QRect in, out;
    };
    // An oversized side is cut to the screen and its origin goes to 0: width 3000 at left 300
    // becomes 1280 at left 0, with top and height untouched. A negative origin moves to 0 and the
    // size stays. A rectangle that fits comes back unchanged.
    const Case cases[] = {
        {QRect(300, 10, 3000, 600), QRect(0, 10, 1280, 600)},
        {QRect(-5, -7, 800, 600), QRect(0, 0, 800, 600)},
        {QRect(100, 200, 800, 2000), QRect(100, 0, 800, 1024)},
        {QRect(10, 10, 800, 600), QRect(10, 10, 800, 600)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CallerBigLogic::clampToScreen(c.in, QSize(1280, 1024)), c.out);

    // A filled code gives the customer button and a blank one the new-customer button. The first
    // flag enables the former, the second the latter, so a known caller with the second flag alone
    // gets a disabled button.
    EXPECT_EQ(CallerBigLogic::jumpButton(" 7", true, false).text, QStringLiteral("고객정보[F3]"));
    EXPECT_FALSE(CallerBigLogic::jumpButton(" 7", false, true).enabled);
    EXPECT_EQ(CallerBigLogic::jumpButton("  ", false, true).text, QStringLiteral("신규고객[F3]"));
    // Starting an edit makes room for a new line: above the text when the flag is set, below it
    // otherwise. A first line of blanks already is that room, so nothing is added to it.
    EXPECT_EQ(CallerBigLogic::memoEditStart("a\nb", true), QStringLiteral("\na\nb"));
    EXPECT_EQ(CallerBigLogic::memoEditStart("  \nb", true), QStringLiteral("  \nb"));
    EXPECT_EQ(CallerBigLogic::memoEditStart("a", false), QStringLiteral("a\n"));
}

// Both popups write into one list, so a test sees their order as well as their number. The big
// popup is noted by its phone number, the confirmation by the customer code.
class RecordingSink : public CallerPopupSink {
public:
    void showBigPopup(const CallerPopupCall &call) override { shown << "big:" + call.number; }
    void showConfirmation(const CallerPopupCall &call) override { shown << "yn:" + call.code; }
    QStringList shown;
};

TEST(CallerPopupRouteTest, OptionsChooseThePopupsOfALiveCall)
{
    struct Case {
        bool autoClose, big;
        const char *info;
        bool workOpen;
        QStringList shown;
    };
    // The big popup needs its own option alone and comes up for an unknown caller too. The
    // confirmation needs three things at once: the option, a caller with information, and an open
    // work window. When both are due, the big popup comes first.
    const Case cases[] = {
        {false, true, "", false, {"big:02-555-1234"}},
        {true, false, " 고객성명 : 홍길동", true, {"yn:7"}},
        {true, true, " 고객성명 : 홍길동", true, {"big:02-555-1234", "yn:7"}},
        {true, false, " 고객성명 : 홍길동", false, {}}, // nothing to close
        {true, false, "", true, {}},                   // an unknown caller
        {false, false, " 고객성명 : 홍길동", true, {}},
    };
    for (const Case &c : cases) {
        CallerSettings s;
        s.autoClose = c.autoClose;
        s.bigPopup = c.big;
        CallAnnouncement call;
        // Shown and received differ on purpose: the popup has to carry the formatted number and
        // not the digits as received.
        call.shown = QStringLiteral("02-555-1234");
        call.received = QStringLiteral("025551234");
        call.code = QStringLiteral("7");
        call.info = QString::fromUtf8(c.info);
        RecordingSink sink;
        CallerPopupRoute::route(sink, call, s, c.workOpen);
        EXPECT_EQ(sink.shown, c.shown) << c.autoClose << c.big << c.info << c.workOpen;
    }
    // No digits were received here, so the text shown stands in the place of the number.
    CallAnnouncement withheld;
    withheld.shown = QStringLiteral("발신자표시제한");
    EXPECT_EQ(CallerPopupRoute::callOf(withheld, CallerSettings()).number, QStringLiteral("발신자표시제한"));
}

// The main bar over a folder where 홍길동 (031-123-4567) has a memo, and his call arriving:
// the big popup it opens.
class MainBarPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables have to exist before rows are added and before the main bar is built over the
        // folder.
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF"});
        {
            // The inner block ends the life of this dataset before the main bar opens the same
            // folder.
            dq::xbase::Dataset dqm;
            ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
            // The code is right-aligned in ten places here, while the memo file below is named by
            // the bare number, DQM-1.TXT.
            dqtest::appendRow(dqm, {{"DQM05", "         1"}, {"DQM01", QStringLiteral("홍길동")}, {"DQM34", "0311234567"},
                                    {"DQM65", QStringLiteral("홍길동0311234567")}});
            dqtest::appendRow(dqm, {{"DQM05", "         2"}, {"DQM01", QStringLiteral("김철수")}, {"DQM34", "0315550000"},
                                    {"DQM65", QStringLiteral("김철수0315550000")}});
        }
        QDir(folder.path()).mkpath("LOG");
        // BIGON=Y is what makes an arriving call open the big popup. The file is written before
        // the bar is built, so the setting is there however early it is read.
        folder.write("LOG/DQCALLER.INI", "[SET]\r\nCIDIS=3\r\nCIDP1=N\r\nSCRON=N\r\nBIGON=Y\r\n");
        ASSERT_TRUE(xMemoSaveText(QStringLiteral("지난 통화"), folder.file("MEMO/DQM-1.TXT")));
        ASSERT_TRUE(xMemoSaveText(QStringLiteral("김 메모"), folder.file("MEMO/DQM-2.TXT")));
        bar = std::make_unique<TFormMainDQCaller>(folder.path(), folder.path());
        bar->engine()->StartDevices(true);
        call("0311234567");
        // The popup is created inside the engine, so it is looked up among the top-level windows
        // by object name. The cast relies on that name belonging to this one class.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FormDQCallerBig") && w->isVisible())
                big = static_cast<TFormDQCallerBig *>(w);
        ASSERT_NE(big, nullptr);
    }
    // Line, time and port stay the same for each call, so the number alone decides which customer
    // is shown.
    void call(const char *number) { bar->engine()->OnCallArrived(1, 1, {}, "2026.03.15 09:30", number, {}, {}); }
    // Reads the file and not the pane, so a test can tell what was stored from what is merely
    // displayed.
    QString memoOf(const char *code) const { return xMemoLoadText(folder.file(QStringLiteral("MEMO/DQM-%1.TXT").arg(code))); }
    void TearDown() override
    {
        // The pointer is not owned here, so the popup is closed while the bar still exists. It
        // stays null when SetUp stopped early.
        if (big)
            big->close();
        bar.reset();
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder recorder;
    std::unique_ptr<TFormMainDQCaller> bar;
    TFormDQCallerBig *big = nullptr;
};

// The memo and the button come through the bar's own wiring. A known caller with an enabled button
// shows that the bar supplied a receiver for opening the customer.
TEST_F(MainBarPopupTest, TheMainBarsEngineShowsTheBigPopupWithTheCallersMemo)
{
    EXPECT_TRUE(big->MemoCID->toPlainText().contains(QStringLiteral("홍길동"))) << big->MemoCID->toPlainText().toStdString();
    EXPECT_EQ(big->MemoCall->toPlainText(), QStringLiteral("지난 통화"));
    EXPECT_EQ(big->SpeedButtonInf->text(), QStringLiteral("고객정보[F3]"));
    EXPECT_TRUE(big->SpeedButtonInf->isEnabled());
}

TEST_F(MainBarPopupTest, AMemoEmptiedInThePopupAndSavedWithF11LeavesNoText)
{
    big->activateWindow();
    // The focus event is sent by hand, so edit mode starts even where the window system grants no
    // real keyboard focus.
    QFocusEvent entering(QEvent::FocusIn);
    QApplication::sendEvent(big->MemoCall, &entering);
    ASSERT_TRUE(big->memoEditing());
    // Selecting everything also takes the empty line that starting an edit may have added, so the
    // pane is truly empty at F11. An empty text has to replace the stored memo and not be taken
    // for "nothing to save".
    big->MemoCall->selectAll();
    QTest::keyClick(big->MemoCall, Qt::Key_Delete);
    ASSERT_TRUE(big->MemoCall->toPlainText().isEmpty());
    QTest::keyClick(big, Qt::Key_F11);
    EXPECT_FALSE(big->memoEditing());
    EXPECT_TRUE(xMemoLoadText(folder.file("MEMO/DQM-1.TXT")).isEmpty());
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("|").toStdString();
}

// A memo being typed in the popup when the next call comes stays with the customer it was typed
// for: the keys still being typed go on reaching it, F11 stores it in that customer's memo file
// and 메모취소 gives it up; then the pane follows the caller shown. So on every way the popup's
// content is replaced, and after the popup was closed with the memo unsaved.
TEST_F(MainBarPopupTest, AMemoBeingTypedStaysWithItsCustomerWhenTheNextCallerIsShown)
{
    TFormDQCallerMain *engine = bar->engine();
    // Each way of replacing the popup's content is one row. The flags then choose the
    // expectations: whose name is shown, whether the owner label appears and which file changes.
    struct Row {
        const char *what;
        std::function<void()> next; // 김철수 (or 홍길동 again) shown
        bool other;                 // another customer shown than the one typed for
        bool save;                  // F11; else 메모취소
    };
    const Row rows[] = {
        {"a call from 김철수, F11", [&] { call("0315550000"); }, true, true},
        {"a call from 김철수, 메모취소", [&] { call("0315550000"); }, true, false},
        {"8. 크게보기 on 김철수's call, F11",
         [&] {
             // Selects the grid row whose column 6 holds customer code 2. Cells may be missing,
             // hence the null check. The menu entry then acts on the selected row.
             for (int r = 0; r < engine->grid()->rowCount(); ++r)
                 if (engine->grid()->item(r, 6) && engine->grid()->item(r, 6)->text() == QLatin1String("2"))
                     engine->grid()->selectRow(r);
             engine->menuItems()[7]->trigger();
         },
         true, true},
        {"Esc, then a call from 김철수, F11",
         [&] {
             // Esc closes the popup with the memo unsaved. The asserts make sure it was really
             // gone and came back, since otherwise this row would repeat the first one.
             QTest::keyClick(big->MemoCall, Qt::Key_Escape);
             ASSERT_FALSE(big->isVisible());
             call("0315550000");
             ASSERT_TRUE(big->isVisible());
         },
         true, true},
        {"홍길동 calls again, F11", [&] { call("0311234567"); }, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one bar and one popup and change the memo files, so both files are put
        // back first. The call that follows loads the pane from the restored file.
        ASSERT_TRUE(xMemoSaveText(QStringLiteral("지난 통화"), folder.file("MEMO/DQM-1.TXT")));
        ASSERT_TRUE(xMemoSaveText(QStringLiteral("김 메모"), folder.file("MEMO/DQM-2.TXT")));
        call("0311234567");
        ASSERT_EQ(big->MemoCall->toPlainText(), QStringLiteral("지난 통화"));
        big->MemoCall->setFocus();
        // Typing is enough to start the edit here, without a focus event sent by hand.
        QTest::keyClicks(big->MemoCall, "abc");
        ASSERT_TRUE(big->memoEditing());
        row.next();
        // The keys still being typed as the next caller comes up.
        QTest::keyClicks(big->MemoCall, "def");
        const QString typed = big->MemoCall->toPlainText();
        // "abcdef" in one piece shows that the caret did not move and the text was not reloaded
        // while the caller changed between the two halves.
        EXPECT_TRUE(typed.contains("abcdef") && typed.contains(QStringLiteral("지난 통화"))) << typed.toStdString();
        EXPECT_TRUE(big->memoEditing());
        // The caller text changes at once although the memo pane still belongs to the first
        // customer. For that time the owner label tells whose memo it is; it stays hidden when the
        // same customer calls again.
        EXPECT_EQ(big->MemoCID->toPlainText().contains(QStringLiteral("김철수")), row.other);
        EXPECT_EQ(big->LabelMemoOwner->isVisibleTo(big), row.other);
        if (row.other)
            EXPECT_EQ(big->LabelMemoOwner->text(), QStringLiteral("홍길동") + CallerCustomers::kPendingNote);
        if (row.save)
            QTest::keyClick(big->MemoCall, Qt::Key_F11);
        else
            QTest::mouseClick(big->BitBtnMemoExit, Qt::LeftButton);
        EXPECT_FALSE(big->memoEditing());
        // With F11 the typed text goes to customer 1, with 메모취소 the old text stays. Customer 2's
        // file must be untouched in both cases, although that customer is the one on display.
        EXPECT_EQ(memoOf("1"), row.save ? typed : QStringLiteral("지난 통화"));
        EXPECT_EQ(memoOf("2"), QStringLiteral("김 메모"));
        EXPECT_FALSE(big->LabelMemoOwner->isVisibleTo(big));
        // The pane follows the caller shown: what is typed next is that caller's.
        EXPECT_EQ(big->MemoCall->toPlainText(), row.other ? QStringLiteral("김 메모") : typed);
        // Taken after the first edit has ended, so the checks below measure the second edit alone.
        const QString before1 = memoOf("1"), before2 = memoOf("2");
        QTest::keyClicks(big->MemoCall, "x");
        QTest::keyClick(big->MemoCall, Qt::Key_F11);
        const QString shown = memoOf(row.other ? "2" : "1");
        // One character longer than before: nothing but the x was added, and no text of the
        // finished edit came along.
        EXPECT_TRUE(shown.contains('x') && shown.size() == (row.other ? before2 : before1).size() + 1) << shown.toStdString();
        EXPECT_EQ(memoOf(row.other ? "1" : "2"), row.other ? before1 : before2);
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("|").toStdString();
}

// One printer: the PDF writer.
class PdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    // Empty metrics are enough, as the page test measures the PDF that was written.
    PrinterMetrics metrics(int, bool) const override { return {}; }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

// With no names the default index is -1, meaning no printer to choose.
class NoPrinterCatalog : public PdfOnlyCatalog {
public:
    QStringList names() const override { return {}; }
    int defaultIndex() const override { return -1; }
};

// Drives the popup alone. Callbacks stand in for the tables and memo files and note their
// arguments, so a test sees exactly what the window asked for.
class CallerBigWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.file("IMAGE"));
        callbacks.openCustomer = [this](const QString &code, const QString &kind, const QString &line, const QString &serial) {
            // The four values are joined into one text, so a swapped or missing argument shows in
            // a single comparison.
            opened << code + '|' + kind + '|' + line + '|' + serial;
            return true;
        };
        // The same text comes back for any customer, and saving does not change it. A reload
        // therefore shows the first text again, which tells a discarded edit from a kept one.
        callbacks.loadMemo = [this](const QString &, const QString &) { return memo; };
        callbacks.saveMemo = [this](const QString &text, const QString &code, const QString &) {
            saved << code + '|' + text;
            return true;
        };
    }
    // Builds a new window on each call and destroys the one before, so a reference from an earlier
    // call must not be used afterwards. The customer fields and callbacks are set before
    // ShowCaller, which fills the window from them.
    TFormDQCallerBig &show(const char *code, const char *kind = "P")
    {
        big = std::make_unique<TFormDQCallerBig>(folder.path());
        big->show();
        big->CustomerCode = QString::fromUtf8(code);
        big->CustomerKind = QString::fromUtf8(kind);
        big->CallerPhone = QStringLiteral("02  -555-1234");
        big->CallLine = QStringLiteral("1번");
        big->CallSerial = QStringLiteral("S1");
        big->Callbacks = callbacks;
        big->ShowCaller(QStringLiteral("02-555-1234"), QStringLiteral(" 고객성명 : 홍길동\r\n 고객정보 : 단골"));
        return *big;
    }

    // Members are destroyed from the last to the first, so the window goes before the callbacks,
    // the recorder and the folder it works with.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder recorder;
    CallerPopupCallbacks callbacks;
    QString memo = QStringLiteral("첫줄");
    QStringList opened, saved;
    std::unique_ptr<TFormDQCallerBig> big;
};

TEST_F(CallerBigWindowTest, ShowsTheStoredLayoutAndTheContainersPictureAndWritesTheLayoutOnClose)
{
    ASSERT_TRUE(olepicture::write(folder.file("IMAGE/M7.OLE"), sample(Qt::red, 60, 50)));
    BigLayout l;
    l.picture = l.info = l.address = l.clock = true;
    // Wider than the screen on purpose: the window has to cut it down on opening, and the cut
    // width is what is stored at closing.
    l.width = 3000;
    ASSERT_TRUE(CallerBigLogic::writeLayout(folder.path(), l));
    TFormDQCallerBig &w = show("         7");
    EXPECT_TRUE(w.CheckBox_PIC->isChecked());
    EXPECT_TRUE(w.pictureShown());
    EXPECT_EQ(w.picture().pixelColor(5, 5), QColor(Qt::red));
    // The address box is on but no address was given, so its line remains as the empty one at the
    // end.
    EXPECT_EQ(w.MemoCID->toPlainText(), QStringLiteral("02-555-1234\n홍길동\n단골\n"));
    EXPECT_LE(w.width(), w.screen()->geometry().width());
    EXPECT_EQ(w.SpeedButtonInf->text(), QStringLiteral("고객정보[F3]"));
    QApplication::processEvents();
    w.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/caller_big_popup.png"));

    QTest::keyClick(&w, Qt::Key_F3);
    // The code is passed on with its ten places, blanks included, together with the kind, line and
    // serial of the call shown.
    EXPECT_EQ(opened, QStringList{QStringLiteral("         7|P|1번|S1")});
    w.CheckBox_INF->setChecked(false);
    w.close();
    const BigLayout back = CallerBigLogic::readLayout(folder.path());
    EXPECT_FALSE(back.info);
    EXPECT_TRUE(back.picture);
    // The actual width has replaced the 3000 written above, and the box switched off by hand was
    // stored along with it.
    EXPECT_EQ(back.width, w.width());
}

// At the default layout the caller's number and lines are shown whole (the font made smaller
// when a line does not fit), and the size chosen is what is stored.
TEST_F(CallerBigWindowTest, TheCallersLinesAreShownWholeAtTheDefaultLayout)
{
    TFormDQCallerBig &w = show("         7");
    w.ShowCaller(QStringLiteral("062 -727-0000"), QStringLiteral(" 고객성명 : 홍길동\r\n 고객정보 : 단골"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(); // the layout, then the fitting of the lines to it
    // The metrics are taken from the font after the fitting. Taken earlier, they would measure the
    // size chosen and not the one in use.
    const QFontMetrics metrics(w.MemoCID->font());
    for (const QString &line : w.MemoCID->toPlainText().split('\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), w.MemoCID->viewport()->width()) << line.toStdString();
    w.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/caller_big_popup_number.png"));
    w.close();
    // The reduced font is for display only. Storing it would shrink the chosen size a little more
    // with every long line.
    EXPECT_EQ(CallerBigLogic::readLayout(folder.path()).sizeCenter, BigLayout().sizeCenter);
}

TEST_F(CallerBigWindowTest, MemoEditModeSaveAndDiscard)
{
    TFormDQCallerBig &w = show("7");
    EXPECT_FALSE(w.memoEditing());
    // Asks for the new line above the old text, so the edit opens as an empty line followed by 첫줄.
    w.MemoFirstLine = true;
    w.MemoCall->setFocus();
    QApplication::processEvents();
    w.activateWindow();
    QApplication::sendEvent(w.MemoCall, new QFocusEvent(QEvent::FocusIn)); // entering the pane
    ASSERT_TRUE(w.memoEditing());
    EXPECT_EQ(w.MemoCall->toPlainText(), QStringLiteral("\n첫줄"));
    // Goes into the empty top line, where the caret stands when the edit begins.
    w.MemoCall->insertPlainText(QStringLiteral("통화함"));
    // Toggling the information line discards the edit and reloads the memo.
    w.CheckBox_INF->toggle();
    EXPECT_FALSE(w.memoEditing());
    EXPECT_EQ(w.MemoCall->toPlainText(), QStringLiteral("첫줄"));
    EXPECT_TRUE(saved.isEmpty());

    QApplication::sendEvent(w.MemoCall, new QFocusEvent(QEvent::FocusIn));
    w.MemoCall->insertPlainText(QStringLiteral("통화함"));
    QString copied;
    // Set on the window's own copy of the callbacks, so the fixture's set stays without it for
    // later windows.
    w.Callbacks.memoSaved = [&](const QString &m) { copied = m; };
    QTest::keyClick(&w, Qt::Key_F11);
    ASSERT_EQ(saved.size(), 1);
    // The code given as "7" reaches the save padded to ten places. The text typed on the empty top
    // line gives 통화함, a line break and the old 첫줄.
    EXPECT_EQ(saved[0], QStringLiteral("         7|통화함\n첫줄"));
    EXPECT_EQ(copied, QStringLiteral("통화함\n첫줄"));
    EXPECT_FALSE(w.memoEditing());

    // An unknown caller gets no memo to edit.
    TFormDQCallerBig &u = show("");
    // Neither entering the pane nor typing may start an edit here, since a memo without a customer
    // code would have nowhere to go.
    QApplication::sendEvent(u.MemoCall, new QFocusEvent(QEvent::FocusIn));
    QTest::keyClick(u.MemoCall, Qt::Key_A);
    EXPECT_FALSE(u.memoEditing());
    EXPECT_EQ(u.SpeedButtonInf->text(), QStringLiteral("신규고객[F3]"));
    EXPECT_FALSE(u.SpeedButtonInf->isEnabled()) << "no new-customer receiver";
}

TEST_F(CallerBigWindowTest, PictureEditedByTheOutsideProgramIsSavedOnF10Only)
{
    BigLayout l;
    l.picture = true;
    ASSERT_TRUE(CallerBigLogic::writeLayout(folder.path(), l));
    const QString edited = folder.file("edited.bmp");
    ASSERT_TRUE(sample(Qt::blue, 30, 20).save(edited, "BMP"));
    // The "drawing program" copies another bitmap over the one it is given: no shell.
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQPICTURE.INI")));
    ini.writeString("EDIT", "Program", QStandardPaths::findExecutable("cp"));
    // Both values are filled in by one arg call, so the %1 put in by the second is not replaced
    // again. The stored text is the quoted bitmap path followed by a literal %1, the place for the
    // file the window hands to the program.
    ini.writeString("EDIT", "Arguments", QStringLiteral("\"%1\" %2").arg(edited, QStringLiteral("%1")));
    TFormDQCallerBig &w = show("12");
    EXPECT_FALSE(w.pictureShown());
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_FALSE(QFile::exists(folder.file("IMAGE/M12.OLE"))) << "F10 while saving is disabled does nothing";

    // The spy is set before F9, so even a program that ends at once is counted.
    QSignalSpy finished(&w, &TFormDQCallerBig::pictureEditFinished);
    QTest::keyClick(&w, Qt::Key_F9);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('|').toStdString();
    // The program's end does not store anything by itself: the edit stays open until F10.
    ASSERT_TRUE(w.pictureEditing());
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_FALSE(w.pictureEditing());
    QImage back;
    ASSERT_EQ(olepicture::read(folder.file("IMAGE/M12.OLE"), back), olepicture::ReadResult::Ok);
    // The size and the blue pixel are those of the copied bitmap, so the picture was read back
    // from the program's file and not from the blank one it was given.
    EXPECT_EQ(back.size(), QSize(30, 20));
    EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::blue));

    // A file this PC cannot show is never replaced by an edit started from a blank picture.
    folder.write("IMAGE/M13.OLE", "not a picture");
    TFormDQCallerBig &d = show("13");
    QTest::keyClick(&d, Qt::Key_F9);
    EXPECT_FALSE(d.pictureEditing());
    EXPECT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(folder.read("IMAGE/M13.OLE"), QByteArray("not a picture"));

    // A call shown while the program runs: the edit does not reach the new caller.
    TFormDQCallerBig &e = show("12");
    QSignalSpy done(&e, &TFormDQCallerBig::pictureEditFinished);
    QTest::keyClick(&e, Qt::Key_F9);
    // The customer changes while the program is still out. The end of the edit is still signalled,
    // but F10 must not store it under the new code.
    e.CustomerCode = QStringLiteral("14");
    e.ShowCaller(QStringLiteral("02-555-9999"), QString());
    ASSERT_TRUE(done.wait(5000));
    QTest::keyClick(&e, Qt::Key_F10);
    EXPECT_FALSE(QFile::exists(folder.file("IMAGE/M14.OLE")));
}

// With no drawing program set on this PC, "그림편집[F9]" offers the picture window's choice of
// program above itself; cancelled, nothing starts and nothing is asked again behind it.
TEST_F(CallerBigWindowTest, WithoutAProgramF9OffersTheChoiceOfTheDrawingProgram)
{
    BigLayout l;
    l.picture = true;
    ASSERT_TRUE(CallerBigLogic::writeLayout(folder.path(), l));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQPICTURE.INI")));
    // Emptied explicitly, so the result does not depend on what the setting held before.
    ini.writeString("EDIT", "Program", QString());
    TFormDQCallerBig &w = show("12");
    bool offered = false;
    QTimer answer;
    // F9 does not return while the modal choice is open, so the answer has to come from a timer
    // running inside the dialog's own event loop.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *choice = qobject_cast<TFormPictureEditChoice *>(QApplication::activeModalWidget());
        if (!choice || !choice->isActiveWindow())
            return; // keys go to the choice once it has the keyboard
        offered = true;
        QTest::keyClick(choice, Qt::Key_Escape);
    });
    answer.start(20);
    // Captures nothing from the test, as it can fire after the test has returned.
    QTimer::singleShot(10000, [] { // a choice left open fails the test instead of hanging it
        if (auto *m = QApplication::activeModalWidget())
            m->close();
    });
    QTest::keyClick(&w, Qt::Key_F9);
    answer.stop();
    // Without this flag the test would also pass if F9 did nothing at all.
    EXPECT_TRUE(offered);
    EXPECT_FALSE(w.pictureEditing());
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('|').toStdString();
    EXPECT_TRUE(dq::IniFile(xProgramLogPath(QStringLiteral("DQPICTURE.INI"))).readString("EDIT", "Program", QString()).isEmpty());
}

TEST_F(CallerBigWindowTest, PrintPutsTheWindowOnOneLandscapePageAndLeavesTheClipboard)
{
    // The catalog is shared by the whole program, so the former one is kept and put back at the
    // end.
    auto previous = xSetPrinterCatalog(std::make_shared<PdfOnlyCatalog>());
    // Printing an image by way of the clipboard would replace this text. It is compared again
    // after the print.
    QApplication::clipboard()->setText(QStringLiteral("keep"));
    TFormDQCallerBig &w = show("7");
    TFormDQQuickPrt print;
    print.Picture = w.grab().toImage();
    print.PdfFile = folder.file("page.pdf");
    EXPECT_TRUE(print.PrintPicture());
    QFile pdf(print.PdfFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counting "/Type /Page" also finds "/Type /Pages", the node of the page tree, so that count
    // is taken off: two hits less one leave one page.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1) << "one page";
    const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)"))
                                            .match(QString::fromLatin1(bytes));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble()) << "landscape";
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("keep"));
    const QRectF frame = TFormDQQuickPrt::frameRect(254, 254);
    EXPECT_NEAR(frame.left(), 191, 0.5);
    EXPECT_NEAR(frame.width(), 2511, 0.5);

    xSetPrinterCatalog(std::make_shared<NoPrinterCatalog>());
    EXPECT_FALSE(w.PrintWindow());
    // The list holds this one message, so the successful print before it raised none.
    EXPECT_EQ(recorder.messages, QStringList{TFormDQQuickPrt::kNoPrinter});
    xSetPrinterCatalog(previous);
}

// A work window with unsaved edits: its close asks, and "no" keeps it open.
class EditWindow : public QWidget {
public:
    explicit EditWindow(const char *name, bool dirty)
        : dirty_(dirty)
    {
        setObjectName(QString::fromLatin1(name));
    }
    // A close event arrives accepted, so a window without edits simply closes. Ignoring it after a
    // "no" keeps the window on screen, the path a real work window takes.
    void closeEvent(QCloseEvent *e) override
    {
        if (dirty_ && !xMessageYN(QStringLiteral("저장하지 않은 내용이 있습니다. 닫겠습니까 ?")))
            e->ignore();
    }
    bool dirty_;
};

TEST(CallerConfirmationTest, YesClosesModalAndWorkWindowsThroughTheirClosePathAndOpensTheCaller)
{
    dqtest::MessageRecorder recorder;
    // The single question of the edited window is answered with "no".
    recorder.answers = {false};
    // One window for each kind of treatment: the main bar and the engine must stay, as must a
    // window without a name; the record window must close; the edited one may refuse.
    EditWindow main("FormMain", false), engine("FormDQCallerMain", false), record("FormPriMain", false),
        edited("FormDQMemo", true), unnamed("", false);
    for (QWidget *w : {static_cast<QWidget *>(&main), static_cast<QWidget *>(&engine), static_cast<QWidget *>(&record),
                       static_cast<QWidget *>(&edited), static_cast<QWidget *>(&unnamed)})
        w->show();
    QDialog modal;
    modal.setObjectName("FormFind");
    modal.setWindowModality(Qt::ApplicationModal);
    // Shown and not executed, so the test goes on while the dialog still counts as the active
    // modal window.
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);

    QStringList opened;
    CallerPopupWindows popups(QStringLiteral("/nonexistent"));
    // Returns true to report the customer as opened, and the list shows how often that was asked.
    popups.callbacks.openCustomer = [&](const QString &code, const QString &kind, const QString &line, const QString &serial) {
        opened << code + '|' + kind + '|' + line + '|' + serial;
        return true;
    };
    CallerPopupCall call;
    call.code = QStringLiteral("5");
    call.kind = QStringLiteral("C");
    call.line = QStringLiteral("2번");
    call.serial = QStringLiteral("S9");
    call.summary = QStringLiteral(" 수신번호 : 02-555-1234");
    popups.showConfirmation(call);
    TFormDQCallerYN &yn = *popups.confirmation();
    EXPECT_EQ(yn.MemoCID2->toPlainText(), call.summary);
    // The closing and opening all happen within this key click, so the results are checked at once
    // without waiting.
    QTest::keyClick(&yn, Qt::Key_Y);

    EXPECT_FALSE(modal.isVisible());
    EXPECT_FALSE(record.isVisible());
    EXPECT_TRUE(main.isVisible() && engine.isVisible() && unnamed.isVisible());
    EXPECT_EQ(recorder.questions.size(), 1) << "the edited window asked before closing";
    EXPECT_TRUE(edited.isVisible()) << "and stays, its edits kept";
    // The refusal of one window does not stop the rest: the customer is opened all the same, once,
    // with the code padded to ten places.
    EXPECT_EQ(opened, QStringList{QStringLiteral("         5|C|2번|S9")});
    EXPECT_FALSE(yn.isVisible());

    // The confirmation is fetched anew after being shown again, so the test does not rely on its
    // being the same window as before.
    popups.showConfirmation(call);
    QTest::keyClick(popups.confirmation(), Qt::Key_N);
    EXPECT_FALSE(popups.confirmation()->isVisible());
    // "N" puts the question away and does nothing else: the count stays at the one opening from
    // before, and the edited window is still there.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(edited.isVisible());
}

} // namespace
