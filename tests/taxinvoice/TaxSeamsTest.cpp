// The tax windows where they meet the rest of the system: a deleted and a renumbered
// document leave their audit rows as the customers' deletes and renumbering do, and the
// electronic tax-invoice window asks the rights the tax list asks for the same acts.
#include "ETaxStandIn.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TaxFixture.h"
#include "TestSupport.h"
#include "TaxTables.h"
#include "uDQEvent.h"
#include "uDQTaxBaro.h"
#include "uDQTaxDialogs.h"
#include "uDQTaxMain.h"
#include "xModule.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using taxtest::TaxTablesFixture;

namespace {

// "kind|action|old|new" of every audit row, in the order written.
QStringList auditRows(const QString &folder)
{
    dq::xbase::Dataset events;
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    QStringList rows;
    if (!xEventOpen(folder, events, false, false))
        return rows;
    events.setOrder(0);
    for (bool more = events.first(); more && !events.eof(); more = events.next())
        rows << QStringList{events.field("DQEVENT03").trimmed(), events.field("DQEVENT04").trimmed(),
                            events.field("DQEVENT05").trimmed(), events.field("DQEVENT06").trimmed()}
                    .join('|');
    return rows;
}

QAction *popupItem(TFormDQTaxMain &list, const char *name)
{
    for (QAction *a : list.PopupMenu->actions())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

class TaxSeamsTest : public TaxTablesFixture {
protected:
    void SetUp() override
    {
        TaxTablesFixture::SetUp();
        taxtest::createTable(folder, QStringLiteral("DQEVENT.DBF")); // part of every data folder
        for (const char *n : {"10", "500", "9"})
            store(doc(QString::fromLatin1(n), {"사과"}));
        header.close();
        lines.close();
    }
    dqtest::MessageRecorder messages;
};

TEST_F(TaxSeamsTest, DeleteAndRenumberingWriteAuditRowsThatRecallNoCustomer)
{
    TFormDQTaxMain list;
    list.show();
    ASSERT_TRUE(list.HeaderTable()->isOpen());
    list.runModal = [](QDialog *d) {
        auto *change = qobject_cast<TFormDQTaxChange *>(d);
        EXPECT_NE(change, nullptr);
        if (!change)
            return int(QDialog::Rejected);
        change->show();
        change->ComboBoxDigit->setCurrentText(QStringLiteral("4"));
        QTest::keyClick(change, Qt::Key_F12);
        return change->result();
    };
    // "문서번호정리" at width 4: 10 -> 0010, 9 -> 0009, 500 -> 0500, each noted.
    QAction *renumber = popupItem(list, "PopUpDocu");
    ASSERT_NE(renumber, nullptr);
    messages.answers.push_back(true); // "… 계속하겠습니까 ?"
    renumber->trigger();
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_EQ(messages.messages.last(), QStringLiteral("작업을 완료하였습니다."));
    QStringList rows = auditRows(folder);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"TAX|자동|10|0010", "TAX|자동|500|0500", "TAX|자동|9|0009"}));

    // Delete the current document: its audit row comes first, with its number as stored.
    list.Grid->setFocus();
    list.Grid->selectRow(0);
    const QString number = list.HeaderTable()->field(QStringLiteral("DQTAX01")).trimmed();
    messages.answers.push_back(true);
    QAction *remove = popupItem(list, "PopUpDele");
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_EQ(auditRows(folder).last(), "TAX|삭제|" + number + "|");
    list.close();

    // The audit viewer offers no recall for a tax document: it is no customer.
    TFormDQEvent viewer;
    bool restoreAsked = false;
    viewer.OnRestoreDeleted = [&](const QString &, const QString &) { return restoreAsked = true; };
    viewer.show();
    QTableView *grid = viewer.DBGrid1;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        grid->setCurrentIndex(grid->model()->index(r, 0));
        EXPECT_FALSE(viewer.BitBtnRestore->isEnabled()) << r;
        QTest::keyClick(&viewer, Qt::Key_F2);
    }
    EXPECT_FALSE(restoreAsked);
    viewer.close();
}

// Sending issues invoices (print right), "발행안함" changes a document (edit right), the
// account and its options are the administrator's (supervisor right).
TEST_F(TaxSeamsTest, TheListsMenuAndTheColoursOfItsSelectedRow)
{
    TFormDQTaxMain list;
    list.show();
    ASSERT_TRUE(list.HeaderTable()->isOpen());
    const QStringList menu = dqtest::gridMenuTexts(list.Grid);
    ASSERT_EQ(menu.size(), 7) << menu.join('|').toStdString();
    EXPECT_TRUE(menu[4].startsWith("&5. 폰트지정"));
    EXPECT_TRUE(menu[5].startsWith("&6. 셀순서 초기화"));
    EXPECT_TRUE(menu[6].startsWith("&7. 도움말"));

    // Documents not yet issued are written blue, and light cyan on the selected row.
    QFont font = list.Grid->font();
    font.setPointSize(16);
    font.setBold(true);
    list.Grid->setFont(font);
    list.Grid->verticalHeader()->setDefaultSectionSize(30);
    list.Grid->setFocus();
    QTest::keyClick(list.Grid, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(list.Grid->currentIndex().row(), 0);
    const QImage image = list.Grid->viewport()->grab().toImage();
    auto pixelsIn = [&](int row, const QColor &colour) {
        const QRect r = list.Grid->visualRect(list.Grid->model()->index(row, 1));
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                     && std::abs(c.blue() - colour.blue()) < 40;
            }
        return n;
    };
    EXPECT_GT(pixelsIn(0, QColor(0x80, 0xFF, 0xFF)), 0);
    EXPECT_EQ(pixelsIn(0, QColor(Qt::blue)), 0);
    EXPECT_GT(pixelsIn(1, QColor(Qt::blue)), 0);
    list.grab().save(dqtest::buildOutputFolder() + "/DQTaxMain.png");
}

TEST_F(TaxSeamsTest, TheElectronicWindowAsksTheRightsOfTheList)
{
    taxtest::ETaxStandIn standIn;
    ASSERT_TRUE(standIn.start());
    dq::IniFile(folder + "/LOG/DQETAXSV.INI").writeString("SERVICE", "URL", standIn.base());
    struct Case {
        const char *rights;
        bool send, notIssued, account;
    };
    const Case cases[] = {
        {"", true, true, true},
        {"PRT=N\r\n", false, true, true},
        {"REP=N\r\n", true, false, true},
        {"SUP=N\r\n", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rights);
        program.write("LOG/DQUSER.INI", "[SERVER]\r\nServerName=" + folder.toUtf8() + "\r\n[PASS]\r\nPassNoUse=N\r\n");
        program.write("LOG/DQSTRING.INI", dqtest::loginRights(c.rights));
        dq::IniFile account(folder + "/LOG/DQETAX.INI");
        account.writeString("ETAX", "NO", "123-45-67890");
        account.writeString("ETAX", "FILE", "N");
        account.writeString("ETAX", "COMP", "한빛");
        const int registered = standIn.log()["regist"].toInt();

        TFormDQTaxBaro w;
        w.show();
        ASSERT_EQ(w.Grid->model()->rowCount(), 3);
        EXPECT_EQ(w.SpeedButtonSend->isEnabled(), c.send);

        // "발행안함" from the grid's menu on the first row.
        w.Grid->setFocus();
        w.Grid->selectRow(0);
        bool offered = false;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (a->objectName() == QLatin1String("PopUpNotIssued")) {
                    offered = a->isEnabled();
                    if (offered)
                        a->trigger();
                }
            menu->close();
        });
        const QPoint at = w.Grid->visualRect(w.Grid->model()->index(0, 0)).center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, w.Grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w.Grid->viewport(), &menuEvent);
        QApplication::processEvents(); // the grid's menu pops up without blocking
        EXPECT_EQ(offered, c.notIssued);
        EXPECT_EQ(w.Grid->model()->rowCount(), c.notIssued ? 2 : 3);

        // F5 sends what is left of the list.
        QTest::keyClick(&w, Qt::Key_F5);
        if (!c.send)
            EXPECT_EQ(standIn.log()["regist"].toInt(), registered) << "F5 sent without the print right";
        else if (&c == &cases[0])
            EXPECT_GT(standIn.log()["regist"].toInt(), registered);

        // The account page: shown to all, changed only by the administrator.
        w.Tabs->setCurrentIndex(1);
        EXPECT_EQ(w.field("COMP")->isReadOnly(), !c.account);
        w.Tabs->setCurrentIndex(4);
        w.Options[0]->setFocus();
        QTest::keyClick(w.Options[0], Qt::Key_Space);
        w.reject();
        EXPECT_EQ(dq::IniFile(folder + "/LOG/DQETAX.INI").readString("ETAX", "FILE", ""),
                  QString::fromLatin1(c.account ? "Y" : "N"));

        // Back to three documents waiting for the next case.
        dq::xbase::Dataset t;
        ASSERT_TRUE(OpenTableDQTAX(folder, t, false, false));
        for (bool more = t.first(); more && !t.eof(); more = t.next()) {
            ASSERT_TRUE(t.lockRecord());
            t.setField("DQTAX29", QStringLiteral("연동예정"));
            ASSERT_TRUE(t.unlockRecord() && t.commit());
        }
    }
}

} // namespace
