#pragma once
// <data folder>\LOG\DQECASH.INI [ECASH]: the store's business number and how the approval
// library is set up. Shared by every PC of the data folder.
//   NO       business number as the edit shows it, default "000-00-00000"
//   ENCRYPT  the library's encryption flag, default "Y"
//   LOGFILE  the library's own log file; empty (the default): no log
//   SERVER   the approval server's host; PORT its port, default 5500

#include <QString>

class ECashApprovalSettings {
public:
    QString businessNumber = QStringLiteral("000-00-00000");
    QString encrypt = QStringLiteral("Y");
    QString logFile;
    QString server;
    int port = 5500;

    // The number requests are made under: trimmed, without "-".
    QString businessDigits() const;

    // dataFolder: the data folder (its LOG subfolder holds the file).
    static QString path(const QString &dataFolder);
    static ECashApprovalSettings load(const QString &dataFolder);
    // "회원정보저장": a trimmed number shorter than 4 characters gives the error text and
    // writes nothing; otherwise the number is written (LOG created) and an empty text returned.
    static QString saveBusinessNumber(const QString &dataFolder, const QString &editText);
};
