// DQRUN and DQCaller on one desk as the two programs they are (DQCaller started as its own
// process on the same program folder), as a user works with both: DQCaller's stay-on-top
// windows never cover the DQRUN window that has the keyboard, also when a call brings up the
// caller-ID window and the big popup meanwhile, and they are on top again once the user goes
// back to DQCaller. Each step reads the desk from the X server: which window has the keyboard
// and which is stacked above which.
#include "DqrunOnX.h"

#include "CallerLine.h"
#include "ComPortMap.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

class TwoProgramsOnX : public DqrunOnX {
protected:
    void TearDown() override
    {
        if (caller_.state() != QProcess::NotRunning) {
            caller_.terminate();
            if (!caller_.waitForFinished(5000)) {
                caller_.kill();
                caller_.waitForFinished(5000);
            }
        }
        DqrunOnX::TearDown();
    }

    // DQCaller on DQRUN's program folder (so on its data folder), its device on the line, the
    // engine window shown on a call and the big popup on.
    bool startCaller()
    {
        const QString program = QStringLiteral(DQ_TEST_BINARY_DIR) + "/DQCaller";
        if (!QFileInfo(program).isExecutable()) {
            ADD_FAILURE() << "DQCaller is not built";
            return false;
        }
        QDir(tmp_.path()).mkpath("LOG");
        dq::IniFile ini(dq::winJoin(tmp_.path(), "LOG\\DQCALLER.INI"));
        for (const auto &[key, value] : {std::pair{"CIDIS", "7"}, {"CIDP1", "Y"}, {"SCRON", "Y"}, {"BIGON", "Y"}})
            ini.writeString("SET", key, value);
        if (!dq::ComPortMap::setDevicePath(1, line_.device(), tmp_.path()))
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DQ_PROGRAM_FOLDER", tmp_.path());
        caller_.setProcessEnvironment(env);
        caller_.setProcessChannelMode(QProcess::ForwardedChannels);
        caller_.start(program, {});
        return caller_.waitForStarted(10000) && line_.heard(3, 20000);
    }

    CallerLine line_;
    QProcess caller_;
};

TEST_F(TwoProgramsOnX, DQCallersWindowsNeverCoverTheDqrunWindowThatHasTheKeyboard)
{
    ASSERT_TRUE(startCaller());
    quint64 engine = 0, popup = 0, bar = 0;
    QWidget *check = nullptr;
    // None of DQCaller's windows named hides any of the window that has the keyboard.
    auto noneCovers = [&](quint64 keyboard, const QList<quint64> &callers) {
        for (quint64 c : callers)
            if (c && xdesk::covers(c, keyboard))
                return false;
        return keyboard != 0;
    };
    xdesk::Steps steps;
    steps.then("DQCaller's windows shown at its start", [&] {
        engine = xdesk::windowTitled("CID 수신내역");
        bar = xdesk::windowTitled("개인정보(CID)");
        return engine && bar;
    },
               [&] {
                   xdesk::screenshot("two-programs-start");
                   // A click on DQRUN's window where DQCaller's does not lie over it.
                   xdesk::click(main_.get(), QPoint(60, 120));
               })
        .then("back in DQRUN: its window has the keyboard, DQCaller's below it",
              [&] { return keyboardIn(main_.get()) && noneCovers(xdesk::xid(main_.get()), {engine, bar}); },
              [&] { QTimer::singleShot(0, main_->menuAction("MenuSysTem"), &QAction::trigger); })
        .then("시스템점검 has the keyboard, seen over DQCaller's window",
              [&] {
                  check = shownWindow("TFormDQSystem");
                  return keyboardIn(check) && noneCovers(xdesk::xid(check), {engine, bar});
              },
              [&] {
                  xdesk::screenshot("two-programs-system-check");
                  line_.write("SI10315093001012345678    E");
              })
        .then("a call: DQCaller's window and popup come up, 시스템점검 keeps the keyboard and none of it is "
              "hidden (no room beside it for either: they stay below it)",
              [&] {
                  popup = xdesk::windowTitled("마우스 우측버튼을 클릭하면");
                  return popup && keyboardIn(check) && noneCovers(xdesk::xid(check), {engine, popup, bar});
              },
              [&] {
                  xdesk::screenshot("two-programs-call-under-system-check");
                  xdesk::keys({"Escape"});
              })
        .then("시스템점검 closed: DQRUN's window has the keyboard", [&] { return keyboardIn(main_.get()); },
              [&] {
                  // The user goes to DQCaller's window, as the task bar takes one there.
                  QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(engine)});
              })
        .then("back in DQCaller: its window has the keyboard and is on top again",
              [&] { return xdesk::activeWindow() == engine && xdesk::above(engine, xdesk::xid(main_.get())); });
    const bool ok = steps.run(10000);
    xdesk::screenshot("two-programs-end");
    EXPECT_TRUE(ok);
}

} // namespace
