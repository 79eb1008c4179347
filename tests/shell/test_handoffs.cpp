// What one window hands to another in DQRUN, read where it arrives: the recipient list the SMS
// vendor window gets from the two ledgers, the e-mail window's recipients after a ledger and
// then after the main menu, the customer the memo search and F7 open, and the label lines
// printed for a person and a company. Every window is reached the way a user reaches it.
#include "Cp949.h"
#include "DQRunWindows.h"
#include "Dataset.h"
#include "DataFolderSetup.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "MessagingWindows.h"
#include "customers/persons/PersonTable.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "customers/companies/uCorpMain.h"
#include "customers/ledgers/uCorpRep.h"
#include "uDQDM.h"
#include "uDQEvent.h"
#include "uDQMailSend.h"
#include "uDQSystem.h"
#include "customers/attachments/uDQMemoScan.h"
#include "uLibDQ.h"
#include "uMainDQ.h"
#include "customers/persons/uPriMain.h"
#include "customers/ledgers/uDQScope08.h"
#include "customers/ledgers/uPriRep.h"
#include "xEdit.h"
#include "xSMS.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using dq::xbase::Dataset;

QString code(int n) { return PersonTable::padCode(QString::number(n)); }

void append(Dataset &table, const QHash<QString, QString> &values)
{
    ASSERT_TRUE(table.appendBlank());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ASSERT_TRUE(table.setField(it.key(), it.value())) << it.key().toStdString();
    ASSERT_TRUE(table.unlockRecord());
    ASSERT_TRUE(table.commit());
}

// Runs act on the modal window of class W once the modal loop that shows it runs, then stops.
template <class W> void whenModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start(0);
}

// How many live rows of table hold value in column.
int liveRows(const QString &folder, const char *table, const char *column, const QString &value)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(QString::fromLatin1(table));
    if (!t.open())
        return -1;
    int n = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        n += t.field(QString::fromLatin1(column)) == value ? 1 : 0;
    return n;
}

// Stands in for the vendor window only: keeps what the dispatcher hands it.
class VendorRecorder : public SmsVendorTarget {
public:
    QString receiver;
    QStringList lines;
    TSmsBlock block;
    int shown = 0;
    void clearList() override { lines.clear(); }
    void setMessage(const QString &) override {}
    void setSender(const QString &) override {}
    void setReceiver(const QString &text) override { receiver = text; }
    void setListLines(const QStringList &l) override { lines = l; }
    void setBlock(const TSmsBlock &b) override { block = b; }
    void showTarget() override { ++shown; }
    bool autoSend() override { return false; }
    QStringList phones() const
    {
        QStringList out;
        for (const TSmsRecipient &r : block.Recipients)
            out << r.Phone + " " + r.Name.trimmed();
        return out;
    }
};

// DQRUN on a fresh data folder with a few persons and companies.
class Handoffs : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = tmp.path() + "/DATA";
        ASSERT_TRUE(dq::initDataFolder(data).errors.isEmpty());
        dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
        registerDQRunWindows();
        {
            Dataset dqm, dqc;
            ASSERT_TRUE(OpenTableDQM(data, dqm, false, false));
            ASSERT_TRUE(OpenTableDQC(data, dqc, false, false));
            // Name order is code order, so the ledgers list them as numbered.
            append(dqm, {{"DQM05", code(1)}, {"DQM01", QStringLiteral("가나다")}, {"DQM02", "VIP"},
                         {"DQM12", "01011112222"}, {"DQM49", "1"}, {"DQM18", "ga@example.com"}, {"DQM39", "1"},
                         {"DQM21", "100-100"}, {"DQM22", QStringLiteral("서울 중구")}, {"DQM23", QStringLiteral("일번지")}});
            // "문자발송" cleared.
            append(dqm, {{"DQM05", code(2)}, {"DQM01", QStringLiteral("나다라")}, {"DQM12", "010-3333-4444"},
                         {"DQM49", "0"}, {"DQM18", "na@example.com"}});
            append(dqm, {{"DQM05", code(3)}, {"DQM01", QStringLiteral("다라마")}, {"DQM12", "010 5555 6666"},
                         {"DQM49", "1"}, {"DQM18", "no address"}});
            append(dqm, {{"DQM05", code(4)}, {"DQM01", QStringLiteral("라마바")}, {"DQM12", "01077778888"},
                         {"DQM18", "ra@example.com"}});
            // Companies: the first mobile, the second where the first is short, one cleared,
            // one whose first number is a full landline (no message).
            append(dqc, {{"DQM05", code(11)}, {"DQM01", QStringLiteral("가상사")}, {"DQC08", QStringLiteral("김대표")},
                         {"DQC18", QStringLiteral("이담당")}, {"DQC19", QStringLiteral("과장")}, {"DQM13", "01020001000"},
                         {"DQM12", "01020001999"}, {"DQM49", "1"}, {"DQM18", "a@corp.kr"}, {"DQM39", "1"},
                         {"DQM21", "200-200"}, {"DQM22", QStringLiteral("부산 동구")}, {"DQM23", QStringLiteral("본점")}});
            append(dqc, {{"DQM05", code(12)}, {"DQM01", QStringLiteral("나상사")}, {"DQC18", QStringLiteral("박담당")},
                         {"DQM13", "010"}, {"DQM12", "01020002000"}, {"DQM49", "1"}, {"DQM18", "b@corp.kr"}});
            append(dqc, {{"DQM05", code(13)}, {"DQM01", QStringLiteral("다상사")}, {"DQC18", QStringLiteral("최담당")},
                         {"DQM13", "01020003000"}, {"DQM49", "0"}});
            append(dqc, {{"DQM05", code(14)}, {"DQM01", QStringLiteral("라상사")}, {"DQC18", QStringLiteral("정담당")},
                         {"DQM13", "031-222-3333"}, {"DQM12", "01020004000"}, {"DQM49", "1"}});
        }
        main = std::make_unique<TFormMainDQ>();
        main->createLongLivedWindows();
        main->show();
        persons = qobject_cast<TFormPriRep *>(main->longLivedWindow("FormPriRep"));
        companies = qobject_cast<TFormCorpRep *>(main->longLivedWindow("FormCorpRep"));
        ASSERT_NE(persons, nullptr);
        ASSERT_NE(companies, nullptr);
    }
    void TearDown() override
    {
        installSmsTargets();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main.get())
                w->close();
        main.reset();
    }
    // Opens a ledger from its menu item, as the user does.
    void openLedger(const char *item, QDialog *ledger)
    {
        main->menuAction(item)->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ledger));
    }
    // Space on the first rows of a ledger's grid.
    static void markFirstRows(QTableView *grid, int n)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < n; ++i)
            QTest::keyClick(grid, Qt::Key_Space);
    }

    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QString data;
    std::unique_ptr<TFormMainDQ> main;
    TFormPriRep *persons = nullptr;
    TFormCorpRep *companies = nullptr;
};

TEST_F(Handoffs, GroupSmsFromTheLedgersLeavesOutWhoClearedTextMessages)
{
    VendorRecorder vendor;
    xSmsSetTargets([&vendor](const QString &) { return &vendor; });

    // The personal ledger with nothing marked: every row shown, less the cleared one.
    openLedger("MenuPriRep", persons);
    QTest::mouseClick(persons->BitBtnSMS, Qt::LeftButton);
    EXPECT_EQ(vendor.receiver, QStringLiteral("단체발송(3)"));
    EXPECT_EQ(vendor.phones(), QStringList({QStringLiteral("010-1111-2222 가나다"), QStringLiteral("010-5555-6666 다라마"),
                                            QStringLiteral("010-7777-8888 라마바")}));
    EXPECT_EQ(vendor.block.Recipients.value(0).Key, code(1));
    EXPECT_EQ(vendor.lines.size(), 3);
    EXPECT_GE(vendor.shown, 1);

    // Two rows marked, one of them cleared: only the other one.
    markFirstRows(persons->DBGrid1, 2);
    ASSERT_EQ(persons->SelectCount, 2);
    QTest::mouseClick(persons->BitBtnSMS, Qt::LeftButton);
    EXPECT_EQ(vendor.receiver, QStringLiteral("단체발송(1)"));
    EXPECT_EQ(vendor.phones(), QStringList({QStringLiteral("010-1111-2222 가나다")}));
    persons->close();

    // The company ledger: the contact person by the first mobile, the second where the first is
    // short, nobody for a cleared company or a landline first number.
    openLedger("MenuCorpRep", companies);
    QTest::mouseClick(companies->BitBtnSMS, Qt::LeftButton);
    EXPECT_EQ(vendor.receiver, QStringLiteral("단체발송(2)"));
    EXPECT_EQ(vendor.phones(), QStringList({QStringLiteral("010-2000-1000 이담당"), QStringLiteral("010-2000-2000 박담당")}));
    EXPECT_EQ(vendor.block.Recipients.value(1).Key, code(12));
    companies->close();
}

TEST_F(Handoffs, TheMenusMailWindowHasNoRecipientAfterALedgerUsedIt)
{
    auto *mail = qobject_cast<TFormDQMailSend *>(main->longLivedWindow("FormDQMailSend"));
    ASSERT_NE(mail, nullptr);
    auto address = [mail](int row) {
        return mail->MyGrid->item(row, 1) ? mail->MyGrid->item(row, 1)->text().trimmed() : QString();
    };

    openLedger("MenuPriRep", persons);
    markFirstRows(persons->DBGrid1, 2);
    QTest::mouseClick(persons->BitBtnMail, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mail));
    EXPECT_EQ(address(0), "ga@example.com");
    EXPECT_EQ(address(1), "na@example.com");
    EXPECT_EQ(address(2), QString()) << "only the marked rows";
    QTest::mouseClick(mail->BitBtnExit, Qt::LeftButton);
    ASSERT_FALSE(mail->isVisible());
    persons->close(); // the ledger's table is closed while the mail window is hidden

    // The main menu's item and the tool button: no recipient, whatever the ledger left.
    main->menuAction("MenuMailSend")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mail));
    EXPECT_EQ(mail->rows().size(), 998);
    EXPECT_EQ(address(0), QString());
    EXPECT_EQ(address(1), QString());
    mail->MyGrid->item(0, 1)->setText("typed@example.com");
    // A second request while the window is open only brings it to the front as it is.
    QTest::mouseClick(main->toolButton("SpeedButtonMailSend"), Qt::LeftButton);
    EXPECT_EQ(address(0), "typed@example.com");
    QTest::mouseClick(mail->BitBtnExit, Qt::LeftButton);

    // The company ledger's mail, then the tool button.
    openLedger("MenuCorpRep", companies);
    QTest::mouseClick(companies->BitBtnMail, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mail));
    EXPECT_EQ(address(0), "a@corp.kr");
    EXPECT_EQ(address(1), "b@corp.kr");
    QTest::mouseClick(mail->BitBtnExit, Qt::LeftButton);
    companies->close();
    QTest::mouseClick(main->toolButton("SpeedButtonMailSend"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mail));
    EXPECT_EQ(address(0), QString());
    QTest::mouseClick(mail->BitBtnExit, Qt::LeftButton);
}

TEST_F(Handoffs, MemoSearchAndF7OpenTheLedgersOwnKindOfCustomer)
{
    QDir(data).mkpath("MEMO");
    tmp.write("DATA/MEMO/DQM-2.TXT", dq::cp949::encode(QStringLiteral("apple 주문\r\n")));
    tmp.write("DATA/MEMO/DQC-12.TXT", dq::cp949::encode(QStringLiteral("apple 납품\r\n")));
    tmp.write("DATA/MEMO/DQC-13.TXT", dq::cp949::encode(QStringLiteral("pear\r\n")));
    auto *scan = qobject_cast<TFormDQMemoScan *>(main->longLivedWindow("FormDQMemoScan"));
    auto *person = qobject_cast<TFormPriMain *>(main->longLivedWindow("FormPriMain"));
    auto *company = qobject_cast<TFormCorpMain *>(main->longLivedWindow("FormCorpMain"));
    ASSERT_TRUE(scan && person && company);
    auto search = [scan](const char *word) {
        scan->xEditSeek->setFocus();
        scan->xEditSeek->selectAll();
        QTest::keyClicks(scan->xEditSeek, word);
        QTest::keyClick(scan->xEditSeek, Qt::Key_Return);
    };

    // From the personal ledger: persons' memos, "고객정보[F3]" opens the person.
    openLedger("MenuPriRep", persons);
    ASSERT_TRUE(persons->PopUpMemoScan->isEnabled());
    persons->PopUpMemoScan->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scan));
    search("apple");
    ASSERT_EQ(scan->Grid->rowCount(), 1);
    EXPECT_EQ(scan->Grid->item(0, 2)->text(), "2");
    QTest::mouseClick(scan->BitBtnOpen, Qt::LeftButton);
    ASSERT_TRUE(person->isVisible());
    EXPECT_EQ(person->table().field("DQM05"), code(2));
    EXPECT_FALSE(company->isVisible());
    person->close();

    // From the company ledger: the same window now searches the companies' memos and a double
    // click opens the company.
    openLedger("MenuCorpRep", companies);
    companies->PopUpMemoScan->trigger();
    ASSERT_TRUE(scan->isVisible());
    EXPECT_EQ(scan->Grid->rowCount(), 0) << "the persons' results are gone";
    search("apple");
    ASSERT_EQ(scan->Grid->rowCount(), 1);
    EXPECT_EQ(scan->Grid->item(0, 2)->text(), "12");
    EXPECT_TRUE(scan->Grid->item(0, 3)->text().startsWith(QStringLiteral("나상사")));
    const QRect cell = scan->Grid->visualRect(scan->Grid->model()->index(0, 2));
    QTest::mouseClick(scan->Grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(scan->Grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(company->isVisible());
    EXPECT_EQ(company->table().field("DQM05"), code(12));
    EXPECT_FALSE(person->isVisible());
    company->close();
    scan->close();

    // F7 in the ledgers goes through the same jump, and the ledger gets the focus back.
    companies->DBGrid1->setFocus();
    QTest::keyClick(companies->DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(companies->DBGrid1, Qt::Key_F7);
    ASSERT_TRUE(company->isVisible());
    EXPECT_EQ(company->table().field("DQM05"), code(11));
    EXPECT_EQ(company->CallerForm.data(), companies);
    company->close();
    companies->close();
    openLedger("MenuPriRep", persons);
    persons->DBGrid1->setFocus();
    QTest::keyClick(persons->DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(persons->DBGrid1, Qt::Key_Down);
    QTest::keyClick(persons->DBGrid1, Qt::Key_F7);
    ASSERT_TRUE(person->isVisible());
    EXPECT_EQ(person->table().field("DQM05"), code(2));
    EXPECT_EQ(person->CallerForm.data(), persons);
    person->close();
}

// Runs the label window the ledger opens: ticks the option check boxes given (by number, 1 to
// 8), prints from the current row on (F8) into a PDF and returns its text; enabled[i] tells whether
// option i + 1 could be ticked.
QString printLabel(QTableView *grid, QPushButton *button, const QString &pdf, const QList<int> &tick, QList<bool> &enabled)
{
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QTimer::singleShot(0, [&] {
        auto *labels = qobject_cast<TFormDQDM *>(QApplication::activeModalWidget());
        if (!labels)
            return;
        enabled.clear();
        for (QCheckBox *box : labels->Flags)
            enabled << box->isEnabled();
        for (int i = 0; i < 8; ++i)
            if (labels->Flags[i]->isChecked() != tick.contains(i + 1) && labels->Flags[i]->isEnabled())
                QTest::mouseClick(labels->Flags[i], Qt::LeftButton, {}, QPoint(5, labels->Flags[i]->height() / 2));
        labels->choosePrinter = [pdf] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return p;
        };
        QTest::keyClick(labels, Qt::Key_F8);
        if (labels->isVisible())
            labels->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(QChar(1), QChar(' '));
}

// The first printed line holding needle, its blanks run together.
QString lineWith(const QString &text, const QString &needle)
{
    for (QString line : text.split('\n'))
        if (line.contains(needle))
            return line.simplified();
    return {};
}

TEST_F(Handoffs, LabelsCarryThePersonsInformationAndTheCompanysRepresentative)
{
    QList<bool> enabled;
    openLedger("MenuPriRep", persons);
    // Option 7: the information before the name.
    QString text = printLabel(persons->DBGrid1, persons->BitBtnPrtDM, tmp.file("person.pdf"), {7}, enabled);
    ASSERT_EQ(enabled.size(), 8);
    EXPECT_TRUE(enabled[5]) << "6.고객성명 대신 고객정보를 출력합니다";
    EXPECT_TRUE(enabled[6]) << "7.고객성명 앞에 고객정보를 출력합니다";
    EXPECT_EQ(lineWith(text, QStringLiteral("가나다")), QStringLiteral("VIP 가나다 귀하")) << text.toStdString();
    // Option 6: the information in place of the name.
    text = printLabel(persons->DBGrid1, persons->BitBtnPrtDM, tmp.file("person6.pdf"), {6}, enabled);
    EXPECT_EQ(lineWith(text, QStringLiteral("귀하")), QStringLiteral("VIP 귀하")) << text.toStdString();
    persons->close();

    openLedger("MenuCorpRep", companies);
    // By default the representative, without a title, at the company.
    text = printLabel(companies->DBGrid1, companies->BitBtnPrtDM, tmp.file("company.pdf"), {}, enabled);
    EXPECT_TRUE(enabled[4]) << "5.대표자명 대신 담당자명을 출력합니다";
    EXPECT_EQ(lineWith(text, QStringLiteral("귀하")), QStringLiteral("김대표 귀하")) << text.toStdString();
    EXPECT_EQ(lineWith(text, QStringLiteral("가상사")), QStringLiteral("가상사"));
    EXPECT_EQ(lineWith(text, QStringLiteral("부산")), QStringLiteral("부산 동구"));
    // Option 5: the contact person with the contact's title.
    text = printLabel(companies->DBGrid1, companies->BitBtnPrtDM, tmp.file("company5.pdf"), {5}, enabled);
    EXPECT_EQ(lineWith(text, QStringLiteral("귀하")), QStringLiteral("과장 이담당 귀하")) << text.toStdString();
    companies->close();
}

// The personal ledger's bulk delete ("모든자료삭제") flags the shown persons only: every side
// row, link and file stays under the number, and the person recovered from the system check's
// audit viewer (F2 on the deletion) comes back with all of them.
TEST_F(Handoffs, APersonTheBulkDeleteTookIsRecoveredWithEverySideRowAndFile)
{
    const QString c = code(1);
    struct Held {
        const char *table, *column;
        QString value;
        QHash<QString, QString> more; // further columns of the row
    };
    const QList<Held> held = {
        {"DQLST.DBF", "DQLST01", c + "M", {{"DQLST03", QStringLiteral("거래")}}},
        {"DQCOM.DBF", "DQCOM01", c + "M", {}},
        {"DQREL.DBF", "DQREL01", c + "M", {}},
        {"DQDOC.DBF", "DQDOC01", "M" + c, {}},
        {"YQDOC.DBF", "YQDOC01", c, {{"YQDOC35", "M"}}},
        {"DQCCM.DBF", "DQCCM01", c, {{"DQCCM12", QStringLiteral("12가3456")}}},
        {"DQRASA.DBF", "DQRASA00", c + "M", {}},
        {"DQMS.DBF", "DQMS01", "M" + c, {{"DQMS00", c}, {"DQMS02", "2024.05.05"}}},
        {"DQFAM.DBF", "DQFAM01", "M" + c, {{"DQFAM04", QStringLiteral("가족")}}},
        {"DQCIDT.DBF", "CIDSERI", c, {{"CIDMODE", "P"}, {"CIDDATE", "2024.03.05"}}},
        {"DQCID.DBF", "CIDSERI", c, {{"CIDMODE", "P"}, {"CIDDATE", "2023.03.05"}}},
        {"DQCMEM.DBF", "DQCMEM01", c, {{"DQCMEM05", QStringLiteral("등록")}, {"DQCMEM06", code(11)}}},
        {"DQFRONT.DBF", "DQFRONT10", c, {{"DQFRONT01", "2024.03.05"}}},
    };
    for (const Held &h : held) {
        Dataset t;
        t.setFolder(data);
        t.setTableName(QString::fromLatin1(h.table));
        ASSERT_TRUE(t.open()) << h.table;
        QHash<QString, QString> row = h.more;
        row.insert(QString::fromLatin1(h.column), h.value);
        append(t, row);
    }
    const QStringList files = {dq::winJoin(data, "IMAGE\\MP1.OLE"), dq::winJoin(data, "MEMO\\DQM-1.TXT")};
    for (const QString &f : files) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).path()));
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1");
    }
    const QString pictureSettings = dq::winJoin(data, "IMAGE\\DQIMAGE.INI");
    dq::IniFile(pictureSettings).writeString("STAT", "P1", "1");
    auto everythingHeld = [&](const char *when) {
        for (const Held &h : held)
            EXPECT_EQ(liveRows(data, h.table, h.column, h.value), 1) << when << ": " << h.table;
        for (const QString &f : files)
            EXPECT_TRUE(QFile::exists(f)) << when << ": " << f.toStdString();
        EXPECT_TRUE(dq::IniFile(pictureSettings).valueExists("STAT", "P1")) << when;
    };

    // The ledger from the menu, every person shown; the pop-up's bulk delete, its code typed.
    openLedger("MenuPriRep", persons);
    whenModal<TFormDQScope08>([](TFormDQScope08 *d) {
        QTest::keyClicks(d->EditCode, "90815240");
        QTest::mouseClick(d->BitBtnDelete, Qt::LeftButton);
    });
    messages.answers.push_back(true);
    persons->PopUpClear->trigger();
    persons->close();
    EXPECT_EQ(liveRows(data, "DQM.DBF", "DQM05", c), 0) << "the person is deleted";
    everythingHeld("after the bulk delete");

    // 시스템점검 - 작업이력 / 삭제자료복구, F2 on the person's deletion.
    QString recalledFrom;
    whenModal<TFormDQSystem>([&](TFormDQSystem *system) {
        whenModal<TFormDQEvent>([&](TFormDQEvent *viewer) {
            viewer->DBGrid1->setFocus();
            QTest::keyClick(viewer->DBGrid1, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < 10 && viewer->table()->field("DQEVENT05") != c; ++i)
                QTest::keyClick(viewer->DBGrid1, Qt::Key_Down);
            recalledFrom = viewer->table()->field("DQEVENT04").trimmed();
            QTest::keyClick(viewer->DBGrid1, Qt::Key_F2);
            viewer->reject();
        });
        system->PageControl->setCurrentWidget(system->BitBtnHistory->parentWidget());
        QTest::mouseClick(system->BitBtnHistory, Qt::LeftButton);
        QTest::mouseClick(system->BitBtnClose, Qt::LeftButton);
    });
    main->menuAction("MenuSysTem")->trigger();
    EXPECT_EQ(recalledFrom, QStringLiteral("삭제"));
    EXPECT_EQ(liveRows(data, "DQM.DBF", "DQM05", c), 1) << messages.messages.join('|').toStdString();
    everythingHeld("after the recovery");
}

} // namespace
