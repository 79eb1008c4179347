/*
 * Turns two INI files in the LOG folder into the title, caption, window state and company wording
 * that the main window applies. Each read opens the files again, so calling it after a settings
 * change picks up the new values. A missing key falls back to the default given beside it.
 */
#include "StartupSettings.h"

#include "IniFile.h"
#include "WinPath.h"

StartupSettings StartupSettings::read(const QString &programFolder, const QString &userName, const QDate &today)
{
    StartupSettings s;
    dq::ensureFolder(programFolder, QStringLiteral("LOG"));
    const dq::IniFile user(dq::winJoin(programFolder, QStringLiteral("LOG\\DQUSER.INI")));
    const QString dispFull = user.readString("SERVER", "DispFullMode", "1");
    const QString appMode = user.readString("SERVER", "AppMode", "0");
    const QString appName = user.readString("SERVER", "AppName", QStringLiteral("개인정보"));
    const QString dateShow = user.readString("SERVER", "DateShowMode", "1");

    // AppName counts only while AppMode is "1"; otherwise the built-in title is used.
    s.title = appMode == "1" ? appName : QStringLiteral("개인정보");
    if (dateShow == "1") {
        static const QString days = QStringLiteral("일월화수목금토");
        // The string starts with Sunday: 7 % 7 = 0 picks 일, Monday's 1 picks 월 and Saturday's 6
        // picks 토.
        const QChar day = days.at(today.dayOfWeek() % 7); // Qt: Monday 1 .. Sunday 7
        s.caption = QStringLiteral("【 ") + today.toString("yyyy.MM.dd") + "/" + day + QStringLiteral(" 】 ");
    }
    // Appended, not assigned, so the date part stays in front when there is one.
    s.caption += s.title + QStringLiteral("   사용자명: ") + userName;
    s.fullScreen = dispFull == "1";

    // Without this file, or with CCorpMode other than "Y", corpRelabel stays false and corpWord
    // empty.
    const QString corpIni = dq::findExisting(programFolder, QStringLiteral("LOG\\CORPMAIN.INI"));
    if (!corpIni.isEmpty()) {
        const dq::IniFile corp(corpIni);
        if (corp.readString("SET", "CCorpMode", "N") == "Y") {
            s.corpRelabel = true;
            s.corpWord = corp.readString("SET", "FCorpMode", QStringLiteral("병원")).trimmed();
        }
    }
    return s;
}

// For the word 병원 the tool button reads 병원자료; the & marks and the spacing belong to the captions.
CorpCaptions CorpCaptions::forWord(const QString &w)
{
    return {
        w + QStringLiteral("자료"),
        w + QStringLiteral("관리(&W)   "),
        QStringLiteral("&1. ") + w + QStringLiteral("자료  고 객 관 리"),
        QStringLiteral("&2. ") + w + QStringLiteral("자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"),
        " " + w + QStringLiteral(" 자료관리"),
        " " + w + QStringLiteral("자료 관리대장"),
    };
}
