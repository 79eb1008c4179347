/*
 * Builds the Status values that report a failure and words them for two audiences. The named
 * constructors go through error(), which fills code, file and detail; the errno and query variants
 * then add one more field to its result. message() and userMessage() later read those fields
 * without changing them: the first joins them into the engine's text, the second picks a Korean
 * text by code and, for I/O failures, by the stored system error. A new Code needs a case in both
 * switches.
 */
#include "Status.h"

#include <QDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dq::xbase {

Status Status::error(Code code, const QString &file, const QString &detail)
{
    Status s;
    s.code_ = code;
    s.file_ = file;
    s.detail_ = detail;
    return s;
}

Status Status::notFound(const QString &file, const QString &detail) { return error(Code::NotFound, file, detail); }
Status Status::corruption(const QString &file, const QString &detail) { return error(Code::Corruption, file, detail); }
Status Status::ioError(const QString &file, const QString &detail) { return error(Code::IoError, file, detail); }

// The caller passes err in, so later system calls that overwrite errno can't change it. Its text
// goes into the detail in parentheses after what, while the number is kept apart because
// isDiskFull() and userMessage() choose by number, not by text.
Status Status::ioErrorFromErrno(const QString &file, const QString &what, int err)
{
    Status s = error(Code::IoError, file, what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char(')'));
    s.systemError_ = err;
    return s;
}

bool Status::isDiskFull() const
{
    return code_ == Code::IoError && (systemError_ == ENOSPC || systemError_ == EDQUOT || systemError_ == EFBIG);
}

Status Status::invalidArgument(const QString &file, const QString &detail) { return error(Code::InvalidArgument, file, detail); }

Status Status::invalidQuery(const QString &expression, const QString &detail)
{
    // The expression travels in detail_ and the file stays empty, since both message functions
    // print detail_ as the expression. The explanation goes to reason_, which neither of them
    // prints.
    Status s = error(Code::InvalidQuery, QString(), expression);
    s.reason_ = detail;
    return s;
}

Status Status::lockTimeout(const QString &file, const QString &detail) { return error(Code::LockTimeout, file, detail); }
Status Status::inUse(const QString &file, const QString &detail) { return error(Code::InUse, file, detail); }
Status Status::notLocked(const QString &file, const QString &detail) { return error(Code::NotLocked, file, detail); }
Status Status::notSupported(const QString &file, const QString &detail) { return error(Code::NotSupported, file, detail); }
Status Status::readOnly(const QString &file) { return error(Code::ReadOnly, file, QStringLiteral("table is read-only")); }

QString Status::message() const
{
    QString what;
    switch (code_) {
    case Code::Ok: return QStringLiteral("OK");
    // Returns early, so this text never gets the file and detail suffixes added below.
    case Code::InvalidQuery: return QStringLiteral("Invalid Query Expression: ") + detail_;
    case Code::NotFound: what = QStringLiteral("File not found"); break;
    case Code::Corruption: what = QStringLiteral("Corrupt file"); break;
    case Code::IoError: what = QStringLiteral("I/O error"); break;
    case Code::InvalidArgument: what = QStringLiteral("Invalid argument"); break;
    case Code::LockTimeout: what = QStringLiteral("Lock timeout"); break;
    case Code::InUse: what = QStringLiteral("Table in use"); break;
    case Code::NotLocked: what = QStringLiteral("Record not locked"); break;
    case Code::NotSupported: what = QStringLiteral("Not supported"); break;
    case Code::ReadOnly: what = QStringLiteral("Read-only table"); break;
    }
    // A code without a case above would leave this empty, and the text would begin with a colon.
    QString text = what;
    if (!file_.isEmpty())
        text += QStringLiteral(": ") + file_;
    if (!detail_.isEmpty())
        text += QStringLiteral(": ") + detail_;
    return text;
}

namespace {

// The folder holding file, as the user knows it.
QString folderOf(const QString &file)
{
    // lastIndexOf gives -1 for a separator that is absent, so max picks the last one of either
    // kind: in C:\data\a.dbf the cut is 7 and the folder C:\data. With no separator, or only one
    // at the start, the whole string is returned.
    const qsizetype cut = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return cut > 0 ? file.left(cut) : file;
}

} // namespace

QString Status::userMessage() const
{
    // Carries its own leading line break, so an error without a file adds no blank line.
    const QString fileLine = file_.isEmpty() ? QString() : QStringLiteral("\r파일 : ") + file_;
    // A full disk and a refused permission are named as they are, without the system's
    // English text: the user can free space or ask for the right.
    if (code_ == Code::IoError) {
        // Has to be tested before the switch, whose IoError case would advise checking the disk
        // and network instead.
        if (isDiskFull())
            return QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어 저장하지 못했습니다.\r"
                                  "공간을 비운 후 다시 저장하십시오.\r위치 : ")
                + folderOf(file_) + fileLine;
        if (systemError_ == EACCES || systemError_ == EPERM || systemError_ == EROFS)
            return QStringLiteral("이 파일에 쓸 수 있는 권한이 없습니다 (읽기 전용).\r"
                                  "관리자에게 쓰기 권한을 요청하십시오.")
                + fileLine;
    }
    // The engine's English detail is for the log, not for the user's message window; a detail
    // worded in Korean is meant for the user and shown.
    const bool korean = std::any_of(detail_.cbegin(), detail_.cend(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
    // A query is left out because its case below shows detail_ to the user anyway.
    if (!detail_.isEmpty() && !korean && code_ != Code::InvalidQuery)
        qInfo().noquote() << message();
    // One Hangul syllable is enough for the whole detail to be shown, including any English in it.
    const QString detailLine = detail_.isEmpty() || !korean ? QString() : QStringLiteral("\r(") + detail_ + QLatin1Char(')');
    switch (code_) {
    case Code::Ok:
        return QString();
    case Code::InvalidQuery:
        return QStringLiteral("검색 조건식이 올바르지 않습니다.\r") + detail_;
    case Code::NotFound:
        return QStringLiteral("파일이나 항목을 찾을 수 없습니다.") + fileLine + detailLine;
    case Code::Corruption:
        // Index damage is told apart by file suffix alone, in either letter case, because a
        // rebuild can restore an index but not table data.
        if (file_.endsWith(QLatin1String(".nsx"), Qt::CaseInsensitive))
            return QStringLiteral("인덱스 파일이 손상되었습니다.\r시스템점검에서 인덱스를 다시 만드십시오.") + fileLine + detailLine;
        return QStringLiteral("자료 파일이 손상되었습니다.\r시스템점검 후 다시 작업하십시오.") + fileLine + detailLine;
    case Code::IoError:
        return QStringLiteral("파일을 읽거나 쓸 수 없습니다.\r디스크와 네트워크 연결을 확인하십시오.") + fileLine + detailLine;
    case Code::InvalidArgument:
        return QStringLiteral("저장할 수 없는 값이거나 잘못된 요청입니다.") + fileLine + detailLine;
    case Code::LockTimeout:
        return QStringLiteral("다른 사용자가 사용 중인 자료입니다.\r잠시 후 다시 작업하십시오.") + fileLine;
    case Code::InUse:
        return QStringLiteral("다른 사용자나 다른 창에서 사용 중인 테이블입니다.\r사용 중인 프로그램을 모두 닫은 후 다시 작업하십시오.") + fileLine;
    case Code::NotLocked:
        return QStringLiteral("잠그지 않은 자료는 수정할 수 없습니다.") + fileLine;
    case Code::NotSupported:
        return QStringLiteral("지원하지 않는 자료 파일 형식입니다.") + fileLine + detailLine;
    case Code::ReadOnly:
        return QStringLiteral("읽기 전용 파일이라 저장할 수 없습니다.") + fileLine;
    }
    // Reached only when code_ matches no case above.
    return QString();
}

} // namespace dq::xbase
