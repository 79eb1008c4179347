#pragma once
// The login step of DQRUN, without widgets. While the shared switch
// <data folder>\LOG\DQUSER.INI [PASS] PassNoUse is "N", the program starts by asking for an ID
// and a password, checks them against the user table DQPASS21.DBF and writes the user who
// logged in to this PC's DQSTRING.INI [PASS]: NAME, ID and the rights ADD, REP, DEL, PRT, SUP,
// COS as "Y" or "N", which every window then obeys. With "Y" there is no login.
//
// IDs and passwords are compared without regard to case and surrounding blanks (the user window
// tells users so). A user must have an ID and be in use ("중지" users cannot log in); user 1 is
// the administrator, always in use with every right. After kMaxAttempts failed tries the
// program ends. The password is compared in memory only: it is never written to a settings
// file, logged or shown.

#include "DQPass21Logic.h"

#include <QList>
#include <QString>

class DQLoginLogic {
public:
    static constexpr int kMaxAttempts = 3;

    enum class Result {
        Accepted, // user() is the one who logged in and [PASS] is written
        Wrong,    // try again; message() tells how many tries are left
        Ended,    // the last try failed, or [PASS] could not be written: the program ends
    };

    explicit DQLoginLogic(QString dataFolder);

    // Whether the login is asked for: PassNoUse is "N".
    static bool loginNeeded(const QString &dataFolder);

    // Reads the user table. False with message() when it cannot be read (missing, held, or
    // written with another table password); the program cannot start then.
    bool load();

    Result tryLogin(const QString &id, const QString &password);
    int attemptsLeft() const { return kMaxAttempts - failures_; }
    // The Korean text for the last failure (empty after a success).
    const QString &message() const { return message_; }
    // The user who logged in (as the user window shows it: rights normalised, trimmed).
    const tUserRec &user() const { return user_; }

    // Writes the user to DQSTRING.INI [PASS] (the password is not among the keys).
    static bool writeCurrentUser(const tUserRec &user);

private:
    QString dataFolder_;
    QList<tUserRec> users_;
    tUserRec user_;
    int failures_ = 0;
    QString message_;
};
