#pragma once
// DQCaller as a user starts it on the desk of run_under_x.sh, in the test's own process: the
// bar over a demo data folder (5 persons, 2 companies), its caller-ID device on a pseudo
// terminal (CallerLine), and a first call, from an unregistered number, in its log. A test
// changes the options of DQCALLER.INI and the user's rights before the start.
#include "DqrunOnX.h"

#include "CallerLine.h"

#include "CallerWindows.h"
#include "CashReceiptInstall.h"
#include "ComPortMap.h"
#include "DataFolderSetup.h"
#include "Dataset.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "uDQCallerMain.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "uMainDQCaller.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

class CallerOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
        // A message the program shows by itself (a device it cannot open) fails the test
        // instead of waiting for an answer; a test that expects messages answers them itself.
        QObject::connect(&unexpected_, &QTimer::timeout, [this] {
            if (QWidget *m = QApplication::activeModalWidget(); m && m->inherits("TFormDQMessage") && !messagesExpected_) {
                ADD_FAILURE() << "unexpected message: " << m->windowTitle().toStdString();
                m->close();
            }
        });
        unexpected_.start(500);
        data_ = demoDataFolder(tmp_, 5, 2);
        if (::testing::Test::HasFailure())
            return;
        for (const QString &folder : {tmp_.path(), data_}) {
            QDir(folder).mkpath("LOG");
            dq::IniFile ini(dq::winJoin(folder, "LOG\\DQCALLER.INI"));
            for (const auto &[key, value] : options())
                ini.writeString("SET", key, value);
        }
        if (const QByteArray r = rights(); !r.isEmpty()) {
            QFile f(dq::winJoin(tmp_.path(), "LOG\\DQSTRING.INI"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(dqtest::loginRights(r));
            dq::IniFile(dq::winJoin(data_, "LOG\\DQUSER.INI")).writeString("PASS", "PassNoUse", "N");
        }
        ASSERT_TRUE(dq::ComPortMap::setDevicePath(1, line_.device(), tmp_.path()));
        CallerWindows::clearRegistrations();
        registerCallerLibraryWindows();
        installCashReceipts();
        bar_ = std::make_unique<TFormMainDQCaller>(data_, tmp_.path());
        bar_->show();
        ASSERT_TRUE(bar_->StartCallerId());
        ASSERT_TRUE(line_.heard(3));
        line_.write("SI10315093001012345678    E");
        ASSERT_TRUE(xdesk::waitUntil([&] { return bar_->engine()->grid()->rowCount() == 1; }));
    }

    void TearDown() override
    {
        // A question left open is answered no, so that the test ends.
        const auto answer = answerQuestionsNo();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != bar_.get())
                w->hide();
        bar_.reset();
        CallerWindows::clearRegistrations();
    }

    // The options of DQCALLER.INI [SET]: the device on COM1, the engine window not restored
    // on a call, no big popup (the windows are looked at, not the popup over them).
    virtual QList<std::pair<const char *, const char *>> options() const
    {
        return {{"CIDIS", "7"}, {"CIDP1", "Y"}, {"SCRON", "N"}};
    }
    // The user's rights as DQRUN's login leaves them (dqtest::loginRights); none: every right.
    virtual QByteArray rights() const { return {}; }

    // A call from number on the line, as the device sends it.
    void call(const QString &number) { line_.call(number); }
    // The mobile number of the first demo person, digits only.
    QString knownNumber() const { return CallerLine::registeredNumber(data_); }

    QTimer unexpected_;
    bool messagesExpected_ = false;
    dqtest::TempProgramFolder tmp_;
    QString data_;
    CallerLine line_;
    std::unique_ptr<TFormMainDQCaller> bar_;
};
