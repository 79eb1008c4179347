/*
 * Checks an ID and password against user rows held in memory and, on a match, writes that user's
 * name, ID and rights to the settings file. load() must succeed before tryLogin(), because a
 * failed load leaves users_ empty and no login can then match. Failed tries add up in failures_
 * for the life of the object, and both calls clear message_ first.
 */
#include "DQLoginLogic.h"

#include "Dataset.h"
#include "UserTableSettings.h"
#include "xModule.h"

DQLoginLogic::DQLoginLogic(QString dataFolder)
    : dataFolder_(std::move(dataFolder))
{
}

bool DQLoginLogic::loginNeeded(const QString &dataFolder) { return !UserTableSettings::passNoUse(dataFolder); }

bool DQLoginLogic::load()
{
    users_.clear();
    message_.clear();
    dq::xbase::Dataset table;
    QList<tUserRec> stored;
    const bool read = openUserTable(table, dataFolder_) && loadUsers(table, stored);
    // Taken before close(), so that the text still belongs to the failed open or read.
    const QString why = table.errorText();
    table.close();
    if (!read) {
        message_ = QStringLiteral("사용자 등록 자료(DQPASS21.DBF)를 읽을 수 없어서 프로그램을 시작할 수 없습니다.\r\r") + why;
        return false;
    }
    // A single row that does not look deciphered refuses the whole table; users_ is still empty at
    // that point.
    for (const tUserRec &u : stored)
        if (!DQPass21Logic::looksDeciphered(u)) {
            message_ = QStringLiteral("사용자 등록 자료(DQPASS21.DBF)의 암호가 설정과 맞지 않아서\r"
                                      "프로그램을 시작할 수 없습니다. 전산관리자에게 문의하십시오.");
            return false;
        }
    // The cut to the stored count keeps out rows that screenRows may add beyond those in the
    // table.
    users_ = DQPass21Logic::screenRows(stored).mid(0, stored.size());
    return true;
}

DQLoginLogic::Result DQLoginLogic::tryLogin(const QString &id, const QString &password)
{
    message_.clear();
    const QString wantId = id.trimmed();
    const QString wantPass = password.trimmed();
    for (const tUserRec &u : std::as_const(users_)) {
        // A blank entry matches nobody, not even a row whose own ID is blank.
        if (wantId.isEmpty() || u.UserID.compare(wantId, Qt::CaseInsensitive) != 0)
            continue;
        // A stopped user or a wrong password does not end the search, since a later row may carry
        // the same ID. Both cases end in the same message.
        if (u.UserEna == DQPass21Logic::kStopped || u.UserPass.compare(wantPass, Qt::CaseInsensitive) != 0)
            continue;
        if (!writeCurrentUser(u)) {
            message_ = QStringLiteral("사용자 정보를 설정 파일(DQSTRING.INI)에 기록할 수 없어서 프로그램을 종료합니다.");
            return Result::Ended;
        }
        user_ = u;
        return Result::Accepted;
    }
    // Reached when no row matched. The first two failures report 2 and 1 tries left and the third
    // ends the login; a failed settings write returns earlier and is not counted.
    ++failures_;
    if (failures_ >= kMaxAttempts) {
        message_ = QStringLiteral("아이디 또는 패스워드가 %1회 틀려서 프로그램을 종료합니다.").arg(kMaxAttempts);
        return Result::Ended;
    }
    message_ = QStringLiteral("아이디 또는 패스워드가 맞지 않거나 사용이 중지된 아이디입니다.\r\r"
                              "다시 입력하십시오. ( 남은 횟수 : %1 )")
                   .arg(attemptsLeft());
    return Result::Wrong;
}

bool DQLoginLogic::writeCurrentUser(const tUserRec &user)
{
    const auto yn = [](const QString &right) {
        return right == DQPass21Logic::kGranted ? QStringLiteral("Y") : QStringLiteral("N");
    };
    using R = DQPass21Logic::Right;
    const QString pass = QStringLiteral("PASS");
    bool ok = xWriteString(pass, QStringLiteral("NAME"), user.UserName.trimmed());
    // The write stands left of "&& ok" so that it still runs after an earlier one failed, while ok
    // stays false from then on.
    ok = xWriteString(pass, QStringLiteral("ID"), user.UserID.trimmed()) && ok;
    ok = xWriteString(pass, QStringLiteral("ADD"), yn(DQPass21Logic::right(user, R::Add))) && ok;
    ok = xWriteString(pass, QStringLiteral("REP"), yn(DQPass21Logic::right(user, R::Rep))) && ok;
    ok = xWriteString(pass, QStringLiteral("DEL"), yn(DQPass21Logic::right(user, R::Del))) && ok;
    ok = xWriteString(pass, QStringLiteral("PRT"), yn(DQPass21Logic::right(user, R::Prt))) && ok;
    ok = xWriteString(pass, QStringLiteral("SUP"), yn(DQPass21Logic::right(user, R::Sup))) && ok;
    ok = xWriteString(pass, QStringLiteral("COS"), yn(DQPass21Logic::right(user, R::Cos))) && ok;
    return ok;
}
