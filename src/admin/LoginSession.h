#pragma once
// Who is logged in on this PC now, for both programs. While the login is switched on, the
// program whose login step wrote the user to DQSTRING.INI [PASS] holds a lock file in this
// PC's LOG folder for as long as it runs, and [PASS] HOLDER names that program. When it
// ends, the rights it wrote are taken back (NAME, ID, the six rights and HOLDER removed), so
// whoever sits down after it gets no right without logging in again; a program that crashed
// leaves its lock stale, which counts as nobody logged in.
//
// DQRUN always asks for the login when it starts; DQCaller asks only when nobody is logged
// in now (a DQRUN that runs with a logged-in user hands DQCaller that user's rights).
//
// Threads: the GUI thread.

#include "DQPass21Logic.h"

#include <QString>

class LoginSession {
public:
    static inline const QString kDQRun = QStringLiteral("DQRUN");
    static inline const QString kDQCaller = QStringLiteral("DQCALLER");

    // Writes the user to [PASS] with HOLDER = program and holds the program's lock. False
    // when [PASS] could not be written.
    static bool begin(const QString &program, const tUserRec &user);
    // Takes back what begin() wrote, when [PASS] HOLDER still names program (a login of the
    // other program since then is left alone), and lets the lock go.
    static void end(const QString &program);
    // A user is logged in now: [PASS] HOLDER names a program whose lock a running process holds.
    static bool userLoggedInNow();
    // Removes NAME, ID, the rights and HOLDER from [PASS].
    static bool takeBackRights();
};

// Notices that the login a program runs on has ended (the program that logged in ended and
// took its rights back), so that the program can tell its user once instead of refusing
// everything without a word.
class LoginEndWatch {
public:
    // Looks now (login switched on for xDataFolder(), LoginSession::userLoggedInNow()). True
    // exactly at the first look that finds nobody logged in after one that found a user; a
    // later login arms it again.
    bool ended();

private:
    bool loggedIn_ = false;
};
