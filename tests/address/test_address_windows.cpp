// The address windows offscreen: the finder through TxZipCode, the postal-code and road-name
// table windows, the sort dialog and the registration for the main window.
#include "AddressFixture.h"
#include "AddressWindows.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "ZipImport.h"
#include "ZipSeekLogic.h"
#include "uPostMain.h"
#include "uZipMain.h"
#include "uZipSeek.h"
#include "uZipSort.h"
#include "xEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace dq;
using namespace addresstest;

namespace {

// Replaces the way TxZipCode runs the finder window, so a test can work the window from code
// instead of waiting in a modal loop.
class FinderRunnerScope {
public:
    explicit FinderRunnerScope(TxZipCode::FinderRunner runner) { previous_ = TxZipCode::setFinderRunner(std::move(runner)); }
    // Puts the former runner back even when an ASSERT leaves the test early. Otherwise the next
    // test would call a function whose captured variables no longer exist.
    ~FinderRunnerScope() { TxZipCode::setFinderRunner(previous_); }

private:
    TxZipCode::FinderRunner previous_;
};

// Each test makes the tables it needs, or none, since a missing table is one of the cases.
// Messages and questions go to the recorder, whose answers list stands in for the user.
class AddressWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        zipFolder = program.path() + "/ZIPCODE";
        QDir().mkpath(zipFolder);
    }
    // The order in the file differs from the order by address, where 411-010 comes first and
    // 110-040 stands before 110-031. The 411-010 row is too long for the first address line.
    void makePostcode()
    {
        addRows(program.path(), "POSTCODE.DBF",
                {
                    postRow("110-031", "서울", "종로구", "청운동", "", "02 ", "서울 종로구 청운동"),
                    postRow("135-080", "서울", "강남구", "역삼동", "", "02 ", "서울 강남구 역삼동"),
                    postRow("110-040", "서울", "종로구", "신교동", "", "02 ", "서울 종로구 신교동"),
                    postRow("411-010", "경기", "고양시 덕양구", "화정동 별빛마을아파트 1단지", "", "031",
                            "경기 고양시 덕양구 화정동 별빛마을아파트 1단지"),
                });
    }
    void makeZipcode()
    {
        addRows(zipFolder, "ZIPCODE.DBF",
                {
                    zipRow("110-050", "서울특별시", "종로구", "", "세종대로", "광화문빌딩", "세종로", "02 ",
                           "종로구 세종대로 (세종로,광화문빌딩)"),
                    zipRow("476-800", "경기도", "양평군", "양평읍", "양근로", "", "양근리", "031",
                           "양평군 양평읍 양근로 (양근리)"),
                });
    }

    dqtest::TempProgramFolder program;
    dqtest::MessageRecorder messages;
    QString zipFolder;
};

// Shows the finder, picks the row whose postal code is `code` on the page shown and confirms.
TxZipCode::FinderRunner pickCode(const QString &code, QStringList *seen = nullptr)
{
    // The search runs while the window is being shown, so the grid is filled before the loop
    // starts. The loop does not stop at the hit, because seen has to receive the whole list. The
    // pointer is kept in the function, so the list must outlive it.
    return [code, seen](TFormZipSeek &f) {
        f.show();
        QTableWidget *g = f.grid(f.page());
        for (int r = 0; r < g->rowCount(); ++r) {
            if (seen)
                *seen << g->item(r, 1)->text();
            if (g->item(r, 1)->text() == code) {
                g->setCurrentCell(r, 1);
                f.AdvSmoothButtonOKClick();
            }
        }
        // When no row has the code, the window is closed here, so the caller gets a plain cancel
        // and the test fails on its own check.
        if (f.result() != QDialog::Accepted)
            f.reject();
        return f.result();
    };
}

TEST_F(AddressWindows, SeekAddressSearchesAndTakesTheChosenRow)
{
    makePostcode();
    QStringList seen;
    FinderRunnerScope scope(pickCode("110-040", &seen));
    TxZipCode zip;
    // The text reaches the finder as its search text, and the chosen row comes back through the
    // fields of TxZipCode. The detail "3층" goes through to Address2 because this is the lot-number
    // page.
    ASSERT_TRUE(zip.SeekAddress(" 종로 ", "3층", false));
    EXPECT_EQ(seen, (QStringList{"110-040", "110-031"})); // ETC order
    EXPECT_FALSE(zip.RoadName);
    EXPECT_EQ(zip.ZipCode, "110-040");
    EXPECT_EQ(zip.Address1, "서울 종로구 신교동 ");
    EXPECT_EQ(zip.Address2, "3층");
    EXPECT_EQ(zip.AreaCode, "02 ");
}

TEST_F(AddressWindows, CancelledFinderLeavesTheFieldsAlone)
{
    makePostcode();
    FinderRunnerScope scope([](TFormZipSeek &f) {
        f.show();
        QTest::keyClick(f.xEditData, Qt::Key_Escape);
        return f.result();
    });
    TxZipCode zip;
    zip.Address1 = "before";
    // A cancel returns false and writes none of the fields, so a form that binds them to its
    // address keeps what the user had.
    EXPECT_FALSE(zip.SeekAddress("종로", "", false));
    EXPECT_EQ(zip.Address1, "before");
    // PickRecord gives a record number; 0 stands for no choice, as records count from 1.
    EXPECT_EQ(zip.PickRecord(false), 0);
}

TEST_F(AddressWindows, SeekZipCodeOfSevenCharactersNeedsNoWindow)
{
    makePostcode();
    int windows = 0;
    FinderRunnerScope scope([&](TFormZipSeek &f) {
        ++windows;
        f.show();
        // " 110 " is trimmed before it becomes the finder's text. With a leading blank it would
        // count as a text search instead of a code search.
        EXPECT_EQ(f.xEditData->GetText(), "110");
        return int(QDialog::Rejected);
    });
    TxZipCode zip;
    // Seven characters are taken as a complete code and looked up directly; the counter shows that
    // no window opened. The second argument has no effect on this path.
    ASSERT_TRUE(zip.SeekZipCode("135-080", "ignored", "101호", false));
    EXPECT_EQ(zip.Address1, "서울 강남구 역삼동 ");
    EXPECT_EQ(zip.Address2, "101호");
    EXPECT_EQ(windows, 0);

    // A long lot-number address keeps its rest in the detail.
    ASSERT_TRUE(zip.SeekZipCode("411-010", "", "101동", false));
    // The first line ends at 40 bytes and the remainder goes in front of "101동", so the two lines
    // joined give the whole address again.
    EXPECT_EQ(zip.Address1 + zip.Address2, "경기 고양시 덕양구 화정동 별빛마을아파트 1단지 101동");

    zip.Address1 = "kept";
    // A complete code that does not exist returns false at once. It does not open the finder, and
    // the earlier address stays.
    EXPECT_FALSE(zip.SeekZipCode("999-999", "", "", false));
    EXPECT_EQ(zip.Address1, "kept");
    EXPECT_EQ(windows, 0);

    EXPECT_FALSE(zip.SeekZipCode(" 110 ", "", "", false));
    EXPECT_EQ(windows, 1);
}

TEST_F(AddressWindows, SeekZipCodeThroughTheFinderKeepsTheCallersDetail)
{
    makePostcode();
    FinderRunnerScope scope([](TFormZipSeek &f) {
        f.show();
        EXPECT_TRUE(f.xEditData->GetText().isEmpty()); // opened without search text
        EXPECT_EQ(f.AdvStringGridPost->rowCount(), 0);
        // Enter with an empty text lists from the first code, so row 0 is 110-031. The caller's
        // detail has to survive this detour through the window.
        QTest::keyClick(f.xEditData, Qt::Key_Return);
        f.AdvStringGridPost->setCurrentCell(0, 1);
        f.AdvSmoothButtonOKClick();
        return f.result();
    });
    TxZipCode zip;
    ASSERT_TRUE(zip.SeekZipCode("-", "", "나의 상세주소", false));
    EXPECT_EQ(zip.ZipCode, "110-031");
    EXPECT_EQ(zip.Address2, "나의 상세주소");
}

TEST_F(AddressWindows, RoadNameSearchNeedsTheRoadNameTable)
{
    makePostcode();
    int windows = 0;
    FinderRunnerScope scope([&](TFormZipSeek &) {
        ++windows;
        return int(QDialog::Rejected);
    });
    TxZipCode zip;
    // The check for ZIPCODE.DBF comes before the window and before the direct lookup, so both
    // calls end in a message of their own and the runner is never reached.
    EXPECT_FALSE(zip.SeekAddress("세종", "", true));
    EXPECT_FALSE(zip.SeekZipCode("110-050", "", "", true));
    EXPECT_EQ(windows, 0);
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[0], "자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다");
}

TEST_F(AddressWindows, RoadNamePageGivesTheRoadAddress)
{
    makeZipcode();
    FinderRunnerScope scope(pickCode("476-800"));
    TxZipCode zip;
    // The last argument opens the road-name page, and the runner reads whichever grid that page
    // shows. The detail passed in is not used; Address2 is built from the row.
    ASSERT_TRUE(zip.SeekAddress("양평", "무시됨", true));
    EXPECT_TRUE(zip.RoadName);
    EXPECT_EQ(zip.Address1, "경기도 양평군 양평읍 양근로 ");
    EXPECT_EQ(zip.Address2, "  (양근리)");
    EXPECT_EQ(zip.AreaCode, "031");
}

TEST_F(AddressWindows, FinderKeysAndButtons)
{
    makePostcode();
    TFormZipSeek f;
    f.show();
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(f.AdvStringGridPost->rowCount(), 0);

    // The button refuses a blank text; Enter lists from the first code.
    f.AdvSmoothButtonGo->click();
    // The button and the Enter key differ on an empty text: the button asks for a text, while
    // Enter treats it as a code search from the start.
    EXPECT_EQ(f.LabelMsg->text(), "공백으로는 검색이 안됩니다");
    EXPECT_EQ(f.AdvStringGridPost->rowCount(), 0);
    f.xEditData->setFocus();
    QTest::keyClick(f.xEditData, Qt::Key_Return);
    ASSERT_EQ(f.AdvStringGridPost->rowCount(), 4);
    // Column 0 is the running number, padded to four characters, and column 3 the record number.
    // They agree here just because the first code is also the first record.
    EXPECT_EQ(f.AdvStringGridPost->item(0, 0)->text(), "   1");
    EXPECT_EQ(f.AdvStringGridPost->item(0, 1)->text(), "110-031");
    EXPECT_EQ(f.AdvStringGridPost->item(0, 3)->text(), "1");
    EXPECT_EQ(f.AdvStringGridPost->horizontalHeaderItem(2)->text(), "지번주소");
    f.grab().save(dqtest::buildOutputFolder() + "/uZipSeek.png");

    // Another page starts empty; confirming with nothing listed keeps the window open.
    f.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(f.AdvStringGridZip->rowCount(), 0);
    EXPECT_EQ(f.AdvStringGridZip->columnCount(), 11);
    QTest::keyClick(f.AdvStringGridZip, Qt::Key_F12);
    // The result alone would not prove that the window stayed open, since a rejected dialog also
    // gives 0. The next check settles it.
    EXPECT_EQ(f.result(), 0);
    EXPECT_TRUE(f.isVisible());

    f.PageControl1->setCurrentIndex(0);
    // F5 in the edit field searches, and Enter in the grid confirms. Enter thus means two things,
    // depending on where the focus is.
    f.xEditData->SetText("강남");
    QTest::keyClick(f.xEditData, Qt::Key_F5);
    ASSERT_EQ(f.AdvStringGridPost->rowCount(), 1);
    QTest::keyClick(f.AdvStringGridPost, Qt::Key_Return);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(f.Result.zipCode, "135-080");
    EXPECT_EQ(f.Result.recNo, 2u);
}

// The user drags the address column first on the lot-number page and closes with Esc: the
// next search shows the list in that layout.
TEST_F(AddressWindows, FinderKeepsTheUsersColumnLayout)
{
    makePostcode();
    {
        TFormZipSeek f;
        f.show();
        f.xEditData->SetText(QStringLiteral("종로"));
        QTest::keyClick(f.xEditData, Qt::Key_Return);
        QHeaderView *h = f.AdvStringGridPost->horizontalHeader();
        // moveSection takes places on the screen, resizeSection takes the column's own number.
        // After the move the address column stands first but is still column 2.
        h->moveSection(2, 0);
        h->resizeSection(2, 233);
        QTest::keyClick(f.AdvStringGridPost, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    }
    // Closing with Esc has saved the layout, although nothing was chosen. The keys in FLD and LEN
    // are places on the screen, so "0" holds the title and width of the column shown first.
    const dq::IniFile ini(program.path() + "/LOG/ZipSeek2Post.INI");
    EXPECT_EQ(ini.readString("FLD", "0", ""), QStringLiteral("지번주소"));
    EXPECT_EQ(ini.readString("LEN", "0", ""), QStringLiteral("233"));
    TFormZipSeek f;
    f.show();
    f.xEditData->SetText(QStringLiteral("종로"));
    QTest::keyClick(f.xEditData, Qt::Key_Return);
    ASSERT_EQ(f.AdvStringGridPost->rowCount(), 2);
    // Before the search the new window has no rows; the saved order and width have to be in force
    // once the list is filled.
    EXPECT_EQ(f.AdvStringGridPost->horizontalHeader()->logicalIndex(0), 2);
    EXPECT_EQ(f.AdvStringGridPost->horizontalHeader()->sectionSize(2), 233);
}

TEST_F(AddressWindows, ASearchThatFindsNothingSaysSoAndAnEmptyTableSaysWhereRowsComeFrom)
{
    makePostcode();
    {
        TFormZipSeek f;
        f.show();
        f.xEditData->SetText(QStringLiteral("없는동네"));
        f.xEditData->setFocus();
        QTest::keyClick(f.xEditData, Qt::Key_Return);
        EXPECT_EQ(f.AdvStringGridPost->rowCount(), 0);
        ASSERT_EQ(messages.messages.size(), 1);
        // The last argument of noHitText tells an empty table from a search without hits. It is
        // false here, as the table has rows, and the text names what was searched for.
        EXPECT_EQ(messages.messages[0], ZipSeekLogic::noHitText(ZipPage::Lot, QStringLiteral("없는동네"), false));
        EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("없는동네")));
        EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("없습니다")));
        // The focus goes back to the edit field, so the user can correct the text without reaching
        // for the mouse.
        EXPECT_EQ(f.focusWidget(), f.xEditData);
        // A search that finds rows says nothing.
        f.xEditData->SetText(QStringLiteral("종로"));
        QTest::keyClick(f.xEditData, Qt::Key_Return);
        EXPECT_EQ(f.AdvStringGridPost->rowCount(), 2);
        EXPECT_EQ(messages.messages.size(), 1);
    }
    // A road-name table without rows: the message says where its rows come from.
    QFile::remove(program.path() + "/POSTCODE.DBF");
    addRows(zipFolder, "ZIPCODE.DBF", {});
    messages.messages.clear();
    TFormZipSeek f;
    // RoadName has to be set before the window is shown, because it decides which page opens.
    f.RoadName = true;
    f.show();
    f.xEditData->SetText(QStringLiteral("세종"));
    QTest::keyClick(f.xEditData, Qt::Key_Return);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], ZipSeekLogic::noHitText(ZipPage::Road, QStringLiteral("세종"), true));
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("전국도로명주소관리")));
}

// ---- TFormPostMain -------------------------------------------------------------------------------

TEST_F(AddressWindows, PostMainBrowsesFindsAddsAndDeletes)
{
    // The steps below build on each other: the row found is the pattern for the new one, and the
    // new one is the row deleted later.
    makePostcode();
    TFormPostMain w;
    w.show();
    ASSERT_TRUE(w.tableOpen());
    EXPECT_EQ(w.GroupBoxRecord->title(), "자료조회");
    EXPECT_FALSE(w.GroupBoxRecord->isEnabled());
    EXPECT_EQ(w.model()->rowCount(), 4);
    // The window opens in code order, so 110-031 comes first and the record box shows it at once.
    EXPECT_EQ(w.xEditCODE->GetText(), "110-031");
    EXPECT_EQ(w.StaticTextRec->text(), "1 / 4");
    w.grab().save(dqtest::buildOutputFolder() + "/uPostMain.png");
    // The grid's pop-up menu: the window's item, then the font and the column-order reset.
    EXPECT_EQ(dqtest::gridMenuTexts(w.DBGrid1),
              (QStringList{QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                           QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"),
                           QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다")}));

    // Find through the finder: the window moves to the chosen row.
    {
        // 역삼 has a single hit, which is the current row after Search, so it can be confirmed
        // without selecting it.
        FinderRunnerScope scope([](TFormZipSeek &f) {
            f.show();
            f.xEditData->SetText("역삼");
            f.Search();
            f.AdvSmoothButtonOKClick();
            return f.result();
        });
        QTest::keyClick(w.DBGrid1, Qt::Key_F5);
    }
    EXPECT_EQ(w.table().recNo(), 2u);
    EXPECT_EQ(w.xEditDONG->GetText(), "역삼동");
    EXPECT_EQ(w.mode(), AddressMode::Browse);

    // New with automatic input: the current row's values, the code's last three blank.
    w.CheckBoxAuto->setChecked(true);
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(w.GroupBoxRecord->title(), "신규입력");
    // The new record starts from the row found above: 135-080 keeps "135-" and loses its last
    // three digits.
    EXPECT_EQ(w.xEditCODE->GetText(), "135-   ");
    w.xEditCODE->SetText("135-081");
    w.xEditDONG->SetText("역삼2동");
    QTest::keyClick(w.xEditDONG, Qt::Key_F12);
    EXPECT_EQ(w.mode(), AddressMode::Browse);
    EXPECT_EQ(w.model()->rowCount(), 5);
    EXPECT_EQ(w.table().field("ETC").trimmed(), "서울 강남구 역삼2동");
    // The new row is record 5, but in code order it stands behind 110-031, 110-040 and 135-080,
    // hence 4 of 5.
    EXPECT_EQ(w.StaticTextRec->text(), "4 / 5"); // its place in the order shown, not its record number

    // Delete asks first; "no" keeps the row.
    messages.answers = {false, true};
    // The answers are used in order: this first F4 gets "no", the second one "yes".
    QTest::keyClick(w.DBGrid1, Qt::Key_F4);
    EXPECT_EQ(w.model()->rowCount(), 5);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questions[0], "135-081\r\r서울 강남구 역삼2동\r\r확실히 삭제하겠습니까?");
    QTest::keyClick(w.DBGrid1, Qt::Key_F4);
    w.model()->reload();
    // Read in record order. The added 135-081 is gone and the four first rows are untouched, so
    // the deletion hit the current row and not its neighbour.
    EXPECT_EQ(columnValues(program.path(), "POSTCODE.DBF", "ZIPCODE"),
              (QStringList{"110-031", "135-080", "110-040", "411-010"}));

    // Sorting by address paints the address column.
    w.RadioSortEtc->setChecked(true);
    EXPECT_EQ(w.table().orderName(), "ETC");

    w.BitBtnExt->click();
    EXPECT_FALSE(w.tableOpen());
    // Leaving the window stores the state of CheckBoxAuto, so the next start finds automatic input
    // switched on.
    EXPECT_EQ(xReadFound("POSTAUTO"), 1);
    EXPECT_EQ(xReadFound("POSTMODI"), 0);
}

TEST_F(AddressWindows, PostMainRebuildAsksAndRewrites)
{
    makePostcode();
    TFormPostMain w;
    w.show();
    // Without a "yes" the rebuild would not run, since it rewrites two columns of the whole table.
    messages.answers = {true};
    QTest::keyClick(w.DBGrid1, Qt::Key_F7);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].startsWith("이 작업은 지역번호(DDD)와 행정단위주소를 재구성합니다."));
    EXPECT_EQ(w.mode(), AddressMode::Browse);
    // The window has to let go of the table before the file is read. The check then finds 411-010
    // with 031 and the three 서울 rows with 02.
    w.close();
    EXPECT_EQ(columnValues(program.path(), "POSTCODE.DBF", "DDD"), (QStringList{"02", "02", "02", "031"}));
}

// A missing table gives one message and leaves the window usable just for leaving it: new and find
// would have nothing to work on.
TEST_F(AddressWindows, PostMainWithoutTableSaysSoAndOffersNothing)
{
    TFormPostMain w;
    w.show();
    EXPECT_FALSE(w.tableOpen());
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_FALSE(w.SpeedButtonADD->isEnabled());
    EXPECT_FALSE(w.SpeedButtonFnd->isEnabled());
    EXPECT_TRUE(w.BitBtnExt->isEnabled());
}

// ---- TFormZipMain and TFormZipSort ------------------------------------------------------------

TEST_F(AddressWindows, ZipMainEditsAndSorts)
{
    // The changed row is also the pattern for the new one, so the edit has to be saved before F2
    // is pressed.
    makeZipcode();
    TFormZipMain w;
    w.show();
    ASSERT_TRUE(w.tableOpen());
    EXPECT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.model()->columnCount(), 10);
    EXPECT_EQ(w.xEditZipCode->GetText(), "110-050");
    EXPECT_TRUE(w.SpeedButtonSrt->isEnabled());
    w.grab().save(dqtest::buildOutputFolder() + "/uZipMain.png");

    QTest::keyClick(w.DBGrid1, Qt::Key_F3);
    EXPECT_EQ(w.GroupBoxRecord->title(), "자료수정");
    w.xEditDName->SetText("세종대로1길");
    QTest::keyClick(w.xEditDName, Qt::Key_F12);
    // Save builds ETC anew from the fields, so the road name typed in can be searched for at once.
    // The bracket part of the former text is not carried over.
    EXPECT_EQ(w.table().field("ETC").trimmed(), "종로구 세종대로1길");

    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(w.xEditDName->GetText(), "세종대로1길"); // starts from the current row
    w.xEditZipCode->SetText("110-051");
    QTest::keyClick(w.xEditDName, Qt::Key_F12);
    EXPECT_EQ(w.model()->rowCount(), 3);

    // The dialog works on the window's own table, not on a copy, so its choice changes the order
    // the window shows. The key 2 chooses the address order and accepts in one step.
    TFormZipSort sort(&w.table());
    sort.show();
    EXPECT_TRUE(sort.RadioSortZip->isChecked());
    QTest::keyClick(&sort, Qt::Key_2);
    EXPECT_EQ(sort.result(), int(QDialog::Accepted));
    EXPECT_EQ(w.table().orderName(), "ETC");
    w.close();
}

TEST_F(AddressWindows, ZipMainRoadImportThroughThePopUp)
{
    makeZipcode();
    const QStringList names = ZipImport::roadFileNames();
    // Writes one file for each name the import expects, in the code page it reads. Each has one
    // row with a code of its own, so the number of rows afterwards equals the number of files
    // read.
    for (int i = 0; i < names.size(); ++i)
        program.write("SRC/우편번호/" + names[i],
                      cp949Lines({roadLine(QStringLiteral("%1").arg(600000 + i), "강원도", QStringLiteral("시%1").arg(i),
                                           "", "중앙로", "", "")}));
    TFormZipMain w;
    // Replaces the folder dialog. The function returns the folder above 우편번호, and the import goes
    // down into it by itself.
    w.AskSourceFolder = [this](const QString &) { return program.path() + "/SRC"; };
    w.show();
    messages.answers = {true};
    EXPECT_TRUE(w.PopUpGetTextClick());
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].startsWith("우정사업본부(www.epost.go.kr)"));
    EXPECT_EQ(w.StaticTextHead->text(), "13/ 13 20120119_광주광역시.txt");
    // The window is locked while the import runs and has to be free again afterwards.
    EXPECT_TRUE(w.isEnabled());
    // Thirteen rows, not fifteen: the two rows from before are replaced by the import, not added
    // to. This is why the import asks first.
    EXPECT_EQ(w.model()->rowCount(), 13);
    EXPECT_EQ(w.table().orderName(), "ZIPCODE");

    // "No" to the question: nothing happens.
    messages.answers = {false};
    // "No" returns false before anything is emptied, so the thirteen rows are still there.
    EXPECT_FALSE(w.PopUpGetTextClick());
    EXPECT_EQ(w.model()->rowCount(), 13);
    w.close();
}

TEST_F(AddressWindows, RegistrationForTheMainWindow)
{
    QMap<QString, AddressWindowFactory> registered;
    registerAddressWindows([&](const QString &name, AddressWindowFactory f) { registered.insert(name, f); });
    // The main window opens the windows by these names, so they must stay as they are. The map
    // sorts its keys, which makes the order of registration irrelevant here.
    EXPECT_EQ(registered.keys(), (QStringList{"TFormPostMain", "TFormZipMain"}));
    // Without the road-name table the window is not shown.
    EXPECT_EQ(registered["TFormZipMain"](nullptr), int(QDialog::Rejected));
    // The factory checks for the table before it shows the window and reports a cancel, so the
    // main window needs no check of its own.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], "자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다");
}

} // namespace
