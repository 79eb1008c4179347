#pragma once
// Settings of backup and restore, kept per PC in <program folder>\LOG\DQBACK.INI:
//
//   [BACKUP] DIRECTORY    folder of the last archive chosen in the save dialog
//                         (default <data folder>\BackUp; written only by the save dialog).
//                         A backup, with the dialog or without, goes to proposedFolder().
//   [BACKUP] PASSWORD     password of the backup archives (default "90815240"); the backup
//                         window sets it, and with it the delete-all unlock code (the same
//                         text). A restore that the password does not open tries the default,
//                         so archives made before a change still restore.
//   [BACKUP] PartFile     the temporary archive of a backup under way on this PC; a backup
//                         that was killed leaves it named here, and the next one removes it
//   [WEB]    FtpHost      the web-backup FTP server (default none: web backup unavailable)
//   [WEB]    FtpPort      default 3387
//   [WEB]    FtpUser      default "user"
//   [WEB]    FtpPassword  default "kmrt9164"
//   [WEB]    FtpTimeout   milliseconds a connection or transfer may stall, default 50000
//   [WEB]    LogSite      where the backup log is posted, "http://host[:port]"
//                         (default none: the post is left out)
//   [WEB]    InstallID    identifier that begins a web archive's name; made up and stored
//                         on first use
//
// The option ticks of the backup window (SKIP, WEB) are not here: they live in
// DQSTRING.INI [uBackDiskette] like the other window options.

#include <QString>

class BackupSettings {
public:
    static inline const QString kDefaultPassword = QStringLiteral("90815240");
    static constexpr int kDefaultFtpPort = 3387;
    static inline const QString kDefaultFtpUser = QStringLiteral("user");
    static inline const QString kDefaultFtpPassword = QStringLiteral("kmrt9164");
    static constexpr int kDefaultFtpTimeoutMs = 50000;

    // The file these settings live in (found without regard to case).
    static QString iniPath();

    // DIRECTORY; defaultDirectory(dataFolder) when missing or blank.
    static QString directory(const QString &dataFolder);
    static QString defaultDirectory(const QString &dataFolder); // <data>\BackUp
    // The folder the save dialog opens on, as a path of this platform: the folder of
    // directory() when it lies outside the data folder; otherwise (the default, or a folder
    // inside the data folder, whose archive the next backup would carry along) the user's
    // documents folder, so that a backup is not proposed inside what it backs up.
    static QString proposedFolder(const QString &dataFolder);
    // Creates LOG when missing. False when the file could not be written.
    static bool writeDirectory(const QString &value);

    static QString archivePassword();
    // Stores the password (blank: the default) and the same text as the delete-all unlock
    // code. Creates LOG when missing; false when a file could not be written.
    static bool writeArchivePassword(const QString &value);

    // PartFile. Only this PC's own backups write it, so removing what it names never touches
    // an archive another PC is writing into a shared folder at the same moment.
    static QString partFile();
    static bool writePartFile(const QString &path);
    // Removes the file PartFile names (only a name ending in ".part") when it is still there
    // and clears the key. True when a leftover was removed.
    static bool removeLeftoverPart();

    static QString ftpHost();
    static int ftpPort();
    static QString ftpUser();
    static QString ftpPassword();
    static int ftpTimeoutMs();
    static QString logSite();
    // The stored identifier; a new one (12 upper-case hexadecimal digits) is made and
    // stored when there is none.
    static QString installId();
};
