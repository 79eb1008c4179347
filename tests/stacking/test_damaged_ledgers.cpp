// Another data folder's customer index copied into the data folder (DQM.NSX, DQC.NSX), as a
// user's copy of a folder leaves it: the personal and the company ledger, opened from the main
// menu, tell the damage in a message that belongs to the ledger (its transient parent), is
// stacked above it although the ledger stays on top, and has the keyboard; Esc gives the
// keyboard back to the ledger. Every opening of the ledger tells it again while the damage
// lasts. DQRUN as a user starts it; keys through the X server.
#include "DqrunOnX.h"
#include "XDesk.h"

#include "DataFolderSetup.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

class DamagedLedgersOnX : public DqrunOnX {
protected:
    void addRows() override
    {
        // The other folder: more customers, so its index lists rows this folder does not have.
        const QString other = tmp_.path() + "/OTHER";
        dq::DemoOptions demo;
        demo.seed = 7;
        demo.persons = 40;
        demo.companies = 12;
        ASSERT_TRUE(dq::createDemoFolder(other, demo).errors.isEmpty());
        for (const char *index : {"DQM.NSX", "DQC.NSX"}) {
            ASSERT_TRUE(QFile::exists(other + "/" + index)) << index;
            ASSERT_TRUE(QFile::remove(data_ + "/" + index)) << index;
            ASSERT_TRUE(QFile::copy(other + "/" + index, data_ + "/" + index)) << index;
            QFile::setPermissions(data_ + "/" + index, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
};

QString labelTexts(const QWidget *w)
{
    QStringList texts;
    for (const QLabel *l : w->findChildren<QLabel *>())
        texts << l->text();
    return texts.join("\n");
}

TEST_F(DamagedLedgersOnX, TheDamageIsToldOnTopOfTheLedgerWithTheKeyboardAtEveryOpening)
{
    struct Ledger {
        const char *menuItem, *window, *index;
    };
    const Ledger ledgers[] = {{"MenuPriRep", "FormPriRep", "DQM.NSX"}, {"MenuCorpRep", "FormCorpRep", "DQC.NSX"}};
    for (const Ledger &l : ledgers) {
        QWidget *ledger = main_->longLivedWindow(l.window);
        ASSERT_NE(ledger, nullptr) << l.window;
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(std::string(l.window) + " opening " + std::to_string(opening));
            QAction *item = main_->menuAction(l.menuItem);
            ASSERT_NE(item, nullptr);
            QWidget *message = nullptr;
            QString told;
            auto onTop = [&] {
                message = xdesk::shown("TFormDQMessage");
                return message && ledger->isVisible() && xdesk::hasKeyboard(message) && xdesk::above(message, ledger)
                    && message->windowHandle()->transientParent() == ledger->windowHandle();
            };
            xdesk::Steps steps;
            steps.then("the menu item", [] { return true; }, [&] { item->trigger(); })
                .then("the message above the ledger, with the keyboard", onTop, [&] {
                    told = labelTexts(message);
                    xdesk::screenshot(QStringLiteral("damaged-index-%1-%2").arg(l.window).arg(opening));
                    xdesk::keys({"Escape"});
                })
                .then("the ledger has the keyboard back", [&] {
                    return !xdesk::shown("TFormDQMessage") && xdesk::hasKeyboard(ledger);
                }, [] { xdesk::keys({"Escape"}); })
                .then("the ledger closed", [&] { return !ledger->isVisible(); });
            const bool ran = steps.run();
            EXPECT_TRUE(ran) << "message " << (message ? "shown" : "not shown") << ", ledger visible "
                             << ledger->isVisible() << ", message above the ledger "
                             << (message && xdesk::above(message, ledger)) << ", message has the keyboard "
                             << (message && xdesk::hasKeyboard(message));
            EXPECT_TRUE(told.contains(l.index, Qt::CaseInsensitive)) << told.toStdString();
            if (!ran)
                return;
        }
    }
}

} // namespace
