#pragma once
// DQRUN as a user starts it, on the X server of run_under_x.sh: the main window over a demo
// data folder (20 persons, 5 companies), and what the tests ask of the desk.
#include "XDesk.h"

#include "DQRunWindows.h"
#include "DataFolderSetup.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "uMainDQ.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

// The visible top-level window of a class, the newest first; null when none.
inline QWidget *shownWindow(const char *className)
{
    const QWidgetList all = QApplication::topLevelWidgets();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if ((*it)->isVisible() && ((*it)->inherits(className) || QByteArray(typeid(**it).name()).contains(className)))
            return *it;
    return nullptr;
}

// Whether w has the keyboard, for Qt and for the window manager.
inline bool keyboardIn(const QWidget *w)
{
    return w && w->isVisible() && QApplication::activeWindow() == w && xdesk::activeWindow() == xdesk::xid(w);
}

// A demo data folder (persons, companies) as DATA in the program folder, which DQUSER.INI
// names as the data folder; its path.
inline QString demoDataFolder(const dqtest::TempProgramFolder &program, int persons, int companies)
{
    const QString data = program.path() + "/DATA";
    dq::DemoOptions demo;
    demo.persons = persons;
    demo.companies = companies;
    EXPECT_TRUE(dq::createDemoFolder(data, demo).errors.isEmpty());
    dq::IniFile(dq::winJoin(program.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
    return data;
}

// While the returned timer lives, a modal question left open is answered no (rejected) within
// 200 ms, so that a test closing its windows ends.
inline std::unique_ptr<QTimer> answerQuestionsNo()
{
    auto answer = std::make_unique<QTimer>();
    QObject::connect(answer.get(), &QTimer::timeout, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    answer->start(200);
    return answer;
}

class DqrunOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
        data_ = demoDataFolder(tmp_, 20, 5);
        addRows();
        if (::testing::Test::HasFatalFailure())
            return;
        registerDQRunWindows();
        main_ = std::make_unique<TFormMainDQ>();
        main_->createLongLivedWindows();
        main_->show();
        ASSERT_TRUE(xdesk::waitUntil([&] { return keyboardIn(main_.get()); })) << "the main window never got the keyboard";
    }

    void TearDown() override
    {
        // A window left in the middle of an entry asks before it closes: the question is
        // answered no, so that the test ends.
        const auto answer = answerQuestionsNo();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main_.get())
                w->close();
        main_.reset();
    }

    // Rows a test's windows need besides the demo's, before DQRUN starts.
    virtual void addRows() {}

    // Opens a long-lived window from the main menu, as a click on its item does, and waits
    // until it has the keyboard.
    QWidget *openFromMenu(const char *item, const char *window)
    {
        QAction *a = main_->menuAction(QString::fromLatin1(item));
        EXPECT_NE(a, nullptr) << item;
        if (!a)
            return nullptr;
        a->trigger();
        QWidget *w = main_->longLivedWindow(QString::fromLatin1(window));
        EXPECT_TRUE(xdesk::waitUntil([&] { return keyboardIn(w); })) << window << " did not get the keyboard";
        return w;
    }

    // The first screen row below the main tool bar.
    int barBottom() const
    {
        QToolButton *b = main_->toolButton("SpeedButtonMailSend");
        return b ? b->parentWidget()->mapToGlobal(QPoint(0, b->parentWidget()->height())).y() : 0;
    }

    dqtest::TempProgramFolder tmp_;
    QString data_;
    std::unique_ptr<TFormMainDQ> main_;
};
