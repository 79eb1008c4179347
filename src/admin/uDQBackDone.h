#pragma once
// TFormDQBackDone: the worker behind the backup window. It collects the data folder's
// files, zips them into a password-protected archive (locally or for the web backup),
// uploads a web archive by FTP, writes the backup log row and posts the backup log to the
// maker's service. It has no window of its own: the backup window hands it a progress
// and a status callback and reads the status text when it is done.
//
// Settings: DQBACK.INI (BackupSettings.h). The log row goes through BackupLog.h.

#include "BackupLog.h"
#include "ZipWriter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// What the backup window's progress bar shows.
struct BackupProgress {
    bool visible = false;
    QString caption; // "준비", "압축": the bar reads "<percent>% <caption>"
    int maximum = 100;
    int position = 0;
};

class TFormDQBackDone {
public:
    TFormDQBackDone();

    // Set by the backup window before RunBackup.
    bool SkipDialog = false;    // back up to the last place without asking
    bool WebBackup = false;     // back up to the web server
    bool IncludeImages = true;  // the customer pictures too
    std::function<void(const BackupProgress &)> Progress; // also where window messages run
    std::function<void(const QString &)> StatusLabel;     // empty text: hidden

    // Filled by RunBackup.
    QString DataFolder;
    QString ProgramFolder; // with a trailing "/"

    // Seams, set to the real thing by the constructor.
    // The save dialog: folder to open on and proposed file name in, chosen path (empty:
    // cancelled) out.
    std::function<QString(const QString &folder, const QString &fileName)> SaveDialog;
    std::function<QDateTime()> Now;
    std::function<QString()> ComputerName;

    // The whole backup. True when the archive was made and stored (written locally, or
    // uploaded for a web backup); the log row and post follow but do not change the
    // result. Reports through StatusLabel and message windows; a cancelled save dialog
    // ends it without a message.
    bool RunBackup();
    // The local archive path, or empty when the save dialog was cancelled.
    void ChooseArchive(bool skipDialog, QString &path);
    // Fills the file list from the data folder.
    void CollectFiles();
    // Writes the archive; false on any error (lastError() says which).
    bool ZipFiles(const QString &path);
    // Uploads the archive; result "1|YYYY.MM.DD HH:MM" on success, otherwise "0".
    void UploadWeb(const QString &name, const QString &path, const QDateTime &backupTime, QString &result);
    // Posts the backup log; the reply text, or "-21|접속오류|0" on any error. With no
    // service set in the settings the post is left out and an empty text comes back.
    QString PostBackupLog(const BackupLogRow &row);

    const QList<ZipSource> &files() const { return files_; }
    // After RunBackup: the status text shown last, the archive path and the log row.
    QString statusText() const { return statusText_; }
    QString archivePath() const { return archivePath_; }
    BackupLogRow logRow() const { return logRow_; }
    QString lastError() const { return lastError_; }

    static inline const QString kUserAgent =
        QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)");
    static inline const QString kLogPath = QStringLiteral("/call/csprogram/csBak.asp");

private:
    void progress(bool visible, const QString &caption, int maximum, int position);
    void status(const QString &text);

    QList<ZipSource> files_;
    BackupProgress bar_;
    QString statusText_;
    QString archivePath_;
    BackupLogRow logRow_;
    QString lastError_;
};
