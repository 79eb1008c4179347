#pragma once
// The rules of a backup that need neither a window nor the network: archive names, the
// archive path offered or taken without asking, the size and reply texts, the log row and
// the form body of the backup-log post.

#include "BackupLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace BackupLogic {

// "zorvin-YYYY-MM-DD-HHMM.zip"
QString localArchiveName(const QDateTime &now);
// installId + "-" + "YY-MM-DD-HHMM" + "-" + customers as six digits + ".zip"
QString webArchiveName(const QString &installId, const QDateTime &time, qint64 customers);

// The text of path up to and including its last "\" or "/" (empty when it has none).
QString folderPart(const QString &path);
// folderPart(directory) + the local archive name, as a path of this platform: "\" turned
// into "/", doubled separators (but a leading "//") collapsed.
QString candidatePath(const QString &directory, const QDateTime &now);
// A stored Windows-style path as a path of this platform (see candidatePath).
QString platformPath(const QString &path);

// Megabytes with at most one digit behind the point, cut rather than rounded
// (12.3456 MB -> "12.3"); a whole number of megabytes has no point ("12").
QString sizeText(qint64 bytes);

// The number before the first "|" of a service reply; -21 when there is no "|".
int replyCode(const QString &reply);
// The reply of a failed post.
inline const QString kPostFailedReply = QStringLiteral("-21|접속오류|0");
inline constexpr int kPostOkCode = 9;

// Web backup without the server's address (LOG\DQBACK.INI [WEB] FtpHost): what the user is told.
inline const QString kWebUnsetText = QStringLiteral("웹백업 서버의 주소가 설정되어 있지 않아서 웹백업을 할 수 없습니다.\r\r"
                                                    "LOG\\DQBACK.INI 파일의 [WEB] 항목 FtpHost= 에\r"
                                                    "고객지원실에서 안내받은 주소를 입력하십시오.");

// Web backup: the remote folder "/WEB-BACK/YYYY-MM-DD" and the file in it.
QString remoteFolder(const QDateTime &time);
QString remoteFile(const QDateTime &time, const QString &name);
// The upload's outcome: "1|YYYY.MM.DD HH:MM" on success, "0" otherwise.
QString uploadResult(bool ok, const QDateTime &time);
// Date ("YYYY.MM.DD") and time ("HH:MM") of a successful upload result.
QString uploadDate(const QString &result);
QString uploadTime(const QString &result);

// DQBACK04: "웹" + the web name, or the local path; "\" written as "/".
QString logLocation(bool web, const QString &webName, const QString &localPath);

// DATE, TIME, USER, FILE, SIZE, HCNT as name=value joined by "&"; USER and FILE
// form-URL-encoded from code page 949, the others sent as they are. HCNT is always "0".
QByteArray logPostBody(const BackupLogRow &row);

// The customer rows at backup time: the record count of DQM.DBF, or of DQC.DBF when the
// data folder has no DQM.DBF, or 0 (also when the header cannot be read).
qint64 customerCount(const QString &dataFolder);

} // namespace BackupLogic
