/*
 * Carries out one backup from start to finish and reports through callbacks. RunBackup fixes the
 * folders, picks the archive path, collects the files into files_, zips them, then either uploads
 * the archive or leaves it in place; a stored archive gets a log row that is also posted to the
 * log service. The steps share files_, lastError_ and the folder members, so collecting has to
 * come before zipping. A failure before the upload ends the run early, while trouble with the log
 * or the post is just reported.
 */
#include "uDQBackDone.h"

#include "BackupContents.h"
#include "BackupLogic.h"
#include "BackupSettings.h"
#include "FtpClient.h"
#include "HttpClient.h"
#include "WinPath.h"
#include "Cp949.h"
#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>

namespace {

QString defaultSaveDialog(const QString &folder, const QString &fileName)
{
    // A file dialog needs a QApplication; without one the empty answer counts as a cancelled
    // dialog.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    QFileDialog dialog(nullptr, QString(), folder, QStringLiteral("백업화일(*.zip)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

TFormDQBackDone::TFormDQBackDone()
    : SaveDialog(defaultSaveDialog)
    , Now([] { return QDateTime::currentDateTime(); })
    , ComputerName([] { return QSysInfo::machineHostName(); })
{
}

// Updates the kept bar state and passes all of it on. An empty caption keeps the previous one, so
// the collecting step still shows \"준비\" and the percent updates during zipping still show \"압축\".
void TFormDQBackDone::progress(bool visible, const QString &caption, int maximum, int position)
{
    bar_.visible = visible;
    if (!caption.isEmpty())
        bar_.caption = caption;
    bar_.maximum = maximum;
    bar_.position = position;
    if (Progress)
        Progress(bar_);
}

void TFormDQBackDone::status(const QString &text)
{
    statusText_ = text;
    if (StatusLabel)
        StatusLabel(text);
}

bool TFormDQBackDone::RunBackup()
{
    DataFolder = xDataFolder();
    // The trailing slash is part of the member's contract; the methods called below fall back to
    // the plain program folder when it is empty.
    ProgramFolder = dq::programFolder() + QLatin1Char('/');
    status(QString());
    progress(true, QStringLiteral("준비"), 100, 0);

    // Without the web server's address there is nothing to send to: the user is told where it
    // is set before anything is packed.
    if (WebBackup && BackupSettings::ftpHost().isEmpty()) {
        progress(false, QString(), 100, 0);
        status(BackupLogic::kWebUnsetText);
        xMessage(BackupLogic::kWebUnsetText);
        return false;
    }
    const qint64 customers = BackupLogic::customerCount(DataFolder);
    // Taken once for the web archive's name, its remote path and the log row, so these agree even
    // when a long backup runs past midnight.
    const QDateTime t = Now();
    const QString webName = WebBackup ? BackupLogic::webArchiveName(BackupSettings::installId(), t, customers) : QString();

    QString path;
    // A web archive is first built in the program's BackUp folder under its generated name, and no
    // dialog is shown.
    if (WebBackup)
        path = dq::winJoin(ProgramFolder, QStringLiteral("BackUp\\") + webName);
    else
        ChooseArchive(SkipDialog, path);
    path = path.trimmed();
    // An empty path means the save dialog was cancelled: hide the bar and leave without a message.
    if (path.isEmpty()) {
        progress(false, QString(), 100, 0);
        return false;
    }
    archivePath_ = path;

    CollectFiles();
    if (!ZipFiles(path)) {
        progress(false, QString(), 100, 0);
        status(QStringLiteral("파일압축에 실패하였습니다"));
        // The window closes after the run, so the label alone would go unseen.
        xMessage(QStringLiteral("파일압축에 실패하였습니다\r\r") + lastError_);
        return false;
    }

    QString computer = ComputerName ? ComputerName() : QString();
    // The size must be read now, because a web archive is deleted after its upload.
    const QString size = BackupLogic::sizeText(QFileInfo(path).size());

    bool stored = true;
    bool logged = false;
    QString reply;
    QString text;
    BackupLogRow row;
    if (WebBackup) {
        QString result;
        UploadWeb(webName, path, t, result);
        // UploadWeb answers \"1|date time\" or \"0\", so the first character decides. On failure
        // the \"0\" becomes the reply shown below, no log row is written and the local archive is
        // not removed.
        if (!result.startsWith(QLatin1Char('1'))) {
            stored = false;
            text = QStringLiteral("웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요");
            reply = result;
        } else {
            row.date = BackupLogic::uploadDate(result);
            row.time = BackupLogic::uploadTime(result);
            text = QStringLiteral("웹서버에 [") + webName + QStringLiteral("] 보관하였습니다.") + QStringLiteral("\r");
            QFile::remove(path);
        }
    } else {
        row.date = t.toString(QStringLiteral("yyyy.MM.dd"));
        row.time = t.toString(QStringLiteral("HH:mm"));
        text = QStringLiteral("저장위치 [ ") + path + QStringLiteral(" ] 파일을 보관하였습니다.") + QStringLiteral("\r");
    }

    // From here the backup counts as stored; neither a failed append nor a failed post changes the
    // return value.
    if (stored) {
        row.computer = computer;
        row.location = BackupLogic::logLocation(WebBackup, webName, path);
        row.sizeMb = size;
        row.customers = customers;
        logRow_ = row;
        if (auto log = openBackupLog(DataFolder)) {
            if (!log->append(row))
                xMessage(QStringLiteral("백업기록을 저장하지 못했습니다.\r\r백업파일은 만들어졌습니다."));
        }
        reply = PostBackupLog(row);
        logged = true;
    }

    // An unset service (empty reply) is not an error; a failed upload is, with its "0".
    if ((!logged || !reply.isEmpty()) && BackupLogic::replyCode(reply) != BackupLogic::kPostOkCode)
        xMessage(QStringLiteral("백업서버 접속오류 : ") + reply);

    progress(false, QString(), 100, 0);
    // Changes just the displayed text, so D:\\a\\b.zip reads D:/a/b.zip; the log row already holds
    // its own location.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    status(text);
    return stored;
}

// Leaves path empty on a cancelled dialog. Without a dialog the path is built from the proposed
// folder and the time, and the remembered folder is not touched.
void TFormDQBackDone::ChooseArchive(bool skipDialog, QString &path)
{
    path.clear();
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    const QString data = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    const QDateTime now = Now();
    // Without a dialog as with one, never inside the data folder: the last folder chosen when
    // it lies outside, otherwise the user's documents folder.
    const QString folder = BackupSettings::proposedFolder(data);
    if (skipDialog) {
        path = BackupLogic::candidatePath(folder, now);
        return;
    }
    QString chosen = SaveDialog ? SaveDialog(folder, BackupLogic::localArchiveName(now)) : QString();
    chosen = chosen.trimmed();
    if (chosen.isEmpty())
        return;
    // A name typed without an extension gets one, so \"data\" becomes \"data.zip\"; a name that
    // has a suffix is kept as it is.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".zip");
    // Remembered so that the next backup can propose this folder.
    BackupSettings::writeDirectory(BackupLogic::folderPart(chosen));
    path = chosen;
}

void TFormDQBackDone::CollectFiles()
{
    const QString data = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    files_ = collectBackupFiles(data, IncludeImages);
    // With no files the maximum is still 1, and the loop below does not run.
    progress(true, QString(), qMax<int>(1, int(files_.size())), 0);
    for (int i = 0; i < files_.size(); ++i)
        progress(true, QString(), int(files_.size()), i + 1);
}

bool TFormDQBackDone::ZipFiles(const QString &path)
{
    // Cleared first, so a message after this run cannot show the error of an earlier one.
    lastError_.clear();
    progress(true, QStringLiteral("압축"), 100, 0);
    const QString program = ProgramFolder.isEmpty() ? dq::programFolder() : ProgramFolder;
    dq::ensureFolder(program, QStringLiteral("BackUp"));
    const QString scratch = dq::findExisting(program, QStringLiteral("BackUp\\ZORVIN.ZIP"));
    if (!scratch.isEmpty())
        QFile::remove(scratch);
    // A folder picked earlier may since have gone; make it rather than fail.
    QDir().mkpath(QFileInfo(path).absolutePath());

    ZipWriteOptions options;
    options.password = zipPasswordBytes(BackupSettings::archivePassword());
    options.progress = [this](int percent) { progress(true, QString(), 100, percent); };
    // A backup killed while it wrote left its temporary archive; this PC noted its name.
    BackupSettings::removeLeftoverPart();
    BackupSettings::writePartFile(ZipWriter::partPath(path));
    // An older archive of the same name is replaced only by a complete new one.
    const bool ok = ZipWriter::write(path, files_, options, &lastError_);
    // The writer has returned, so the note is cleared whether it succeeded or not; the next backup
    // then has nothing to clean up.
    BackupSettings::writePartFile(QString());
    return ok;
}

void TFormDQBackDone::UploadWeb(const QString &name, const QString &path, const QDateTime &backupTime, QString &result)
{
    progress(false, QString(), 100, 0);
    status(QStringLiteral("전송작업"));
    dq::FtpAccount account;
    account.host = BackupSettings::ftpHost();
    account.port = BackupSettings::ftpPort();
    account.user = BackupSettings::ftpUser();
    account.password = BackupSettings::ftpPassword();
    account.timeoutMs = BackupSettings::ftpTimeoutMs();
    dq::FtpClient ftp(account);
    const QString remote = BackupLogic::remoteFile(backupTime, name);
    bool ok = ftp.upload(path, remote, [this](qint64 sent, qint64 total) {
        // The bar stays hidden, but each call still reaches the callback, which lets the window
        // handle its messages. The product is 64-bit, so big files do not overflow: 5,000,000 of
        // 20,000,000 bytes gives 25. An unknown total gives 0.
        progress(false, QString(), 100, total > 0 ? int(sent * 100 / total) : 0);
    });
    // A transfer reported as fine counts only if the server then gives a size above zero for the
    // file.
    if (ok)
        ok = ftp.remoteSize(remote) > 0;
    if (!ok)
        lastError_ = ftp.lastError();
    // The result carries the backup time, not the time the upload ended, and the log row takes its
    // date and time from it.
    result = BackupLogic::uploadResult(ok, backupTime);
}

QString TFormDQBackDone::PostBackupLog(const BackupLogRow &row)
{
    QString site = BackupSettings::logSite();
    if (site.isEmpty())
        return {};
    // The setting may hold a bare host name, so a scheme is added. Trailing slashes are cut
    // because kLogPath starts with one.
    if (!site.contains(QLatin1String("://")))
        site.prepend(QLatin1String("http://"));
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    dq::HttpPostOptions options;
    options.userAgent = kUserAgent.toLatin1();
    const dq::HttpReply reply = dq::HttpClient::post(site + kLogPath, BackupLogic::logPostBody(row), options);
    if (!reply.ok)
        return BackupLogic::kPostFailedReply;
    // The service's reply is read as code page 949, so its Korean text can be shown in a message.
    return dq::cp949::decode(reply.body);
}
