// Every window of DQRUN on a 1366 x 768 desk: the window inside the screen, small enough to
// leave room for a panel and a title bar, and every visible button and label inside it and
// not cut off, on every page of its tab sheets. The windows are reached the way a user
// reaches them (the main window's menu items, which know every window this build registers)
// and, for the dialogs those windows open, directly.
#include "DQRunWindows.h"
#include "DataFolderSetup.h"
#include "Dataset.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "TFormDBF2Excel.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "TestSupport.h"
#include "TxTable.h"
#include "WinPath.h"
#include "uDQCalendar.h"
#include "uDQEvent.h"
#include "uDQMessage.h"
#include "uDQMessageYN.h"
#include "customers/persons/uDQStatSex.h"
#include "uFontChange.h"
#include "uMainDQ.h"
#include "customers/persons/uPriMainSet.h"
#include "customers/persons/uPriSort.h"
#include "uProgress.h"
#include "uProgressTerm.h"
#include "uTableSchema.h"
#include "uZipSeek.h"
#include "uZipSort.h"
#include "xChangeNo.h"
#include "xChangeNoAuto.h"
#include "xColorTable.h"
#include "xDQScope92.h"
#include "xLogoVer.h"
#include "xPrtBoard.h"
#include "xPrtPageSetUp.h"
#include "xPrtStat.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What a 1366 x 768 desk leaves a window: a 40-pixel panel and a 30-pixel title bar.
constexpr int kDeskWidth = 1366 - 8;
constexpr int kDeskHeight = 768 - 40 - 30;

std::string str(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

std::string str(const QString &s) { return s.toStdString(); }

bool insideScrollArea(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// Tab bars, tool bars and scroll areas manage their own buttons (scroll arrows, extensions).
bool ownedByAControl(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    return qobject_cast<const QTabBar *>(p) || qobject_cast<const QAbstractScrollArea *>(p)
        || (qobject_cast<const QToolBar *>(p) && w->objectName().startsWith(QLatin1String("qt_")));
}

void checkNow(QWidget *window, const std::string &where)
{
    QCoreApplication::processEvents();
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->frameGeometry())) << where << ": " << str(window->frameGeometry());
    if (!window->isMaximized()) { // a maximised window takes what the window manager gives it
        EXPECT_LE(window->width(), kDeskWidth) << where;
        EXPECT_LE(window->height(), kDeskHeight) << where;
    }
    // Room for the title beside the title bar's three buttons.
    EXPECT_GE(window->width(), window->fontMetrics().horizontalAdvance(window->windowTitle()) + 100) << where;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window || insideScrollArea(w, window) || ownedByAControl(w))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(w);
        auto *label = qobject_cast<QLabel *>(w);
        if (!button && !(label && !label->text().isEmpty()))
            continue;
        const std::string what = where + " " + str(w->objectName()) + " \"" + str(button ? button->text() : label->text()) + "\"";
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(r)) << what << " at " << str(r) << " in " << str(window->rect());
        // Not cut by a parent too small for it.
        EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << what;
        // A label that does not wrap shows all of its text.
        if (label && !label->wordWrap() && label->textFormat() != Qt::RichText && label->pixmap().isNull())
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << what;
    }
}

// Checks the window as shown and with each page of each of its tab sheets in front.
void expectFits(QWidget *window, const QString &name)
{
    ASSERT_TRUE(window->isVisible()) << str(name);
    checkNow(window, str(name));
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        const int keep = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            checkNow(window, str(name + " / " + tabs->tabText(i).trimmed()));
        }
        tabs->setCurrentIndex(keep);
    }
}

void closeWindow(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    if (w->isVisible())
        w->close();
}

// Runs open(), which shows a window modally, checks that window once it is up and closes it.
// Returns the class of the window checked (empty when none came up).
QString checkModal(const std::function<void()> &open)
{
    QString seen;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !seen.isEmpty())
            return;
        seen = QString::fromLatin1(w->metaObject()->className());
        expectFits(w, seen);
        if (qEnvironmentVariableIsSet("DQ_FIT_SHOTS"))
            w->grab().save(dqtest::buildOutputFolder() + "/fit-" + seen + ".png");
        closeWindow(w);
    });
    timer.start();
    open();
    timer.stop();
    return seen;
}

template <class W> void checkShown(W *w, const QString &name)
{
    w->show();
    QCoreApplication::processEvents();
    expectFits(w, name);
    if (qEnvironmentVariableIsSet("DQ_FIT_SHOTS"))
        w->grab().save(dqtest::buildOutputFolder() + "/fit-" + name + ".png");
    closeWindow(w);
}

void createTable(const QString &folder, const QString &fileName)
{
    const dq::TableSchema *schema = dq::findTableSchema(fileName);
    ASSERT_NE(schema, nullptr) << str(fileName);
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    QDir().mkpath(folder);
    ASSERT_TRUE(dq::xbase::Dataset::create(folder, fileName, columns).ok()) << str(fileName);
}

class OnePrinter : public PrinterCatalog {
public:
    QStringList names() const override { return {"Laser", kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 1; }
    PrinterMetrics metrics(int, bool landscape) const override
    {
        return landscape ? PrinterMetrics{600, 600, 6600, 4800} : PrinterMetrics{600, 600, 4800, 6600};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

// A program folder with a demo data folder and the road-name tables, so every window opens.
class WindowFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_ = tmp_.path() + "/DATA";
        dq::DemoOptions demo;
        demo.persons = 20;
        demo.companies = 5;
        ASSERT_TRUE(dq::createDemoFolder(data_, demo).errors.isEmpty());
        dq::IniFile(dq::winJoin(tmp_.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data_);
        createTable(tmp_.path() + "/ZIPCODE", "ZIPCODE.DBF");
        registerDQRunWindows();
    }

    dqtest::TempProgramFolder tmp_;
    dqtest::MessageRecorder messages_;
    QString data_;
};

TEST_F(WindowFit, TheScreenIsALaptopDesk)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
}

TEST_F(WindowFit, EveryWindowOfTheMainMenuFits)
{
    TFormMainDQ main;
    main.createLongLivedWindows();
    main.show();
    QCoreApplication::processEvents();
    checkNow(&main, "TFormMainDQ");

    QStringList opened;
    for (const mainmenu::Menu &menu : mainmenu::menus())
        for (const mainmenu::Item &item : menu.items) {
            using A = mainmenu::Action;
            QAction *action = main.menuAction(item.name);
            if (!action || !action->isEnabled() || (item.action != A::ShowWindow && item.action != A::ModalWindow && item.action != A::About))
                continue;
            SCOPED_TRACE(str(item.name));
            if (item.action == A::ShowWindow) {
                action->trigger();
                QWidget *w = main.longLivedWindow(item.window);
                ASSERT_NE(w, nullptr);
                expectFits(w, item.window);
                closeWindow(w);
                opened << item.window;
                continue;
            }
            if (item.window == QLatin1String("TxSMS") || item.window == QLatin1String("TFormDQMailSend")) {
                // The SMS request of the menu shows the chosen vendor's window, and the e-mail
                // item the long-lived mail window, neither modal.
                action->trigger();
                const char *kind = item.window == QLatin1String("TxSMS") ? "TFormDQSmsWindow" : "TFormDQMailSend";
                QWidget *shown = nullptr;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->inherits(kind))
                        shown = w;
                ASSERT_NE(shown, nullptr);
                expectFits(shown, item.window);
                closeWindow(shown);
                opened << item.window;
                continue;
            }
            const QString seen = checkModal([action] { action->trigger(); });
            EXPECT_FALSE(seen.isEmpty()) << "no window came up; messages: " << str(messages_.messages.join(" | "));
            opened << seen;
        }
    // The windows this build registers with the main window, at the least.
    for (const char *name : {"FormPriMain", "TFormPostMain", "TFormZipMain", "TFormDQPass21", "TFormDQServer",
                             "TFormDQSystem", "TFormDQBackDisk", "TFormDQBackHard", "TFormLogoVer"})
        EXPECT_TRUE(opened.contains(QLatin1String(name))) << name << " in " << str(opened.join(", "));
}

TEST_F(WindowFit, TheDialogsOfTheWindowsFit)
{
    {
        TFormDQMessage w;
        w.setText(QStringLiteral("모든자료삭제를 중지하였습니다.\r\r화일의 삭제중에 문제가 발생하였습니다.\r") + QString(70, u'-'));
        checkShown(&w, "TFormDQMessage");
    }
    {
        TFormDQMessageYN w;
        w.setText(QStringLiteral("입력중인 자료를 저장하지 않고 종료하시겠습니까?"));
        checkShown(&w, "TFormDQMessageYN");
    }
    { TFormDQStatSex w; checkShown(&w, "TFormDQStatSex"); }
    { TFormPriMainSet w; checkShown(&w, "TFormPriMainSet"); }
    { TFormPriSort w; checkShown(&w, "TFormPriSort"); }
    { TFormDQCalendar w; checkShown(&w, "TFormDQCalendar"); }
    { TFormChangeNo w; checkShown(&w, "TFormChangeNo"); }
    { TFormChangeNoAuto w; checkShown(&w, "TFormChangeNoAuto"); }
    { TFormDQScope92 w; checkShown(&w, "TFormDQScope92"); }
    { TFormFontChange w; checkShown(&w, "TFormFontChange"); }
    { TFormProgress w; w.SetTitle(QStringLiteral("자료를 정리하고 있습니다")); checkShown(&w, "TFormProgress"); }
    { TFormProgressTerm w; w.SetTitle(QStringLiteral("자료를 정리하고 있습니다")); checkShown(&w, "TFormProgressTerm"); }
    { TFormDQEvent w; checkShown(&w, "TFormDQEvent"); }
    { TFormColorTable w; checkShown(&w, "TFormColorTable"); }
    { TFormZipSeek w; checkShown(&w, "TFormZipSeek"); }
    { TFormDBF2Excel w; checkShown(&w, "TFormDBF2Excel"); }
    {
        TFormExcel2DBF w;
        w.AskOpenFile = [] { return QString(); };
        checkShown(&w, "TFormExcel2DBF");
    }
    { TFormExcel2Stat w; checkShown(&w, "TFormExcel2Stat"); }
    { TFormPrtBoard w; checkShown(&w, "TFormPrtBoard"); }
    { TFormPrtStat w(QStringLiteral("고객관리대장")); checkShown(&w, "TFormPrtStat"); }
    { TFormLogoVer w; w.Desc = "DQ 고객관리"; w.Prog = "개인정보관리"; w.Vers = "Version 2.78"; checkShown(&w, "TFormLogoVer"); }
    { TFormDQTableData w(dq::TxTableList::forField(QStringLiteral("DQM26"))); checkShown(&w, "TFormDQTableData"); }
    { TFormDQTableImport w(dq::TxTableList::forField(QStringLiteral("DQM26"))); checkShown(&w, "TFormDQTableImport"); }
    EXPECT_EQ(checkModal([] { TxTable().Execute(QStringLiteral("DQM26")); }), QStringLiteral("TFormDQTable"));
    {
        dq::xbase::Dataset zip;
        zip.setFolder(tmp_.path() + "/ZIPCODE");
        zip.setTableName("ZIPCODE.DBF");
        ASSERT_TRUE(zip.open());
        TFormZipSort w(&zip);
        checkShown(&w, "TFormZipSort");
    }
    {
        tmp_.write("sys/DQPRT#91.TXT", "line\r\n");
        OnePrinter catalog;
        PrtSetupPresets p;
        p.reportName = "DQPRT#91";
        PrtPageSetupLogic logic(p, catalog, xDataFolder());
        TFormPrtPageSetUp w(logic);
        checkShown(&w, "TFormPrtPageSetUp");
    }
}

TEST_F(WindowFit, RecordWindowScreenshot)
{
    TFormMainDQ main;
    main.createLongLivedWindows();
    main.show();
    ASSERT_TRUE(main.OpenCustomer(nullptr, "", "         1", "P", "", ""));
    QWidget *record = main.longLivedWindow("FormPriMain");
    ASSERT_NE(record, nullptr);
    QCoreApplication::processEvents();
    expectFits(record, "FormPriMain");
    const QString folder = dqtest::buildOutputFolder();
    EXPECT_TRUE(record->grab().save(folder + "/DQRUN-record-1366x768.png"));
    // The whole desk, to see where the window sits over the main window.
    EXPECT_TRUE(record->screen()->grabWindow(0).save(folder + "/DQRUN-record-desk-1366x768.png"));
    record->close();
}

} // namespace
