/*
 * Builds the failure values of the index layer and turns them into text. The named factories all
 * go through error(), which stores a code, the index file and a detail; the two text methods only
 * read those three. message() gives one English line, userMessage() a Korean text broken with \r,
 * and each picks its wording from the code alone.
 */
#include "NsxStatus.h"

#include <cstring>

namespace dq::xbase {

NsxStatus NsxStatus::error(Code code, const QString &file, const QString &detail)
{
    NsxStatus s;
    s.code_ = code;
    s.file_ = file;
    s.detail_ = detail;
    return s;
}

NsxStatus NsxStatus::notFound(const QString &file, const QString &detail) { return error(Code::NotFound, file, detail); }
NsxStatus NsxStatus::corruption(const QString &file, const QString &detail) { return error(Code::Corruption, file, detail); }

// The system's reason goes into the detail here, so callers pass errno as a number, saved before
// another call can overwrite it. With err 0 the detail is just what.
NsxStatus NsxStatus::ioError(const QString &file, const QString &what, int err)
{
    QString detail = what;
    if (err != 0)
        detail += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char(')');
    return error(Code::IoError, file, detail);
}

NsxStatus NsxStatus::invalidArgument(const QString &file, const QString &detail) { return error(Code::InvalidArgument, file, detail); }
// This fixed detail shows up in message() only; userMessage() leaves the detail out for this code,
// as it does for InUse and ReadOnly.
NsxStatus NsxStatus::lockTimeout(const QString &file) { return error(Code::LockTimeout, file, QStringLiteral("index lock not obtained in time")); }
NsxStatus NsxStatus::inUse(const QString &file) { return error(Code::InUse, file, QStringLiteral("index file is in exclusive use")); }
NsxStatus NsxStatus::notSupported(const QString &file, const QString &detail) { return error(Code::NotSupported, file, detail); }
NsxStatus NsxStatus::readOnly(const QString &file) { return error(Code::ReadOnly, file, QStringLiteral("index opened read-only")); }

QString NsxStatus::message() const
{
    QString what;
    switch (code_) {
    // Returns at once, so a file or detail stored with Ok is not shown. The other cases break out
    // to the joining below.
    case Code::Ok: return QStringLiteral("OK");
    case Code::NotFound: what = QStringLiteral("Not found"); break;
    case Code::Corruption: what = QStringLiteral("Corrupt index"); break;
    case Code::IoError: what = QStringLiteral("I/O error"); break;
    case Code::InvalidArgument: what = QStringLiteral("Invalid argument"); break;
    case Code::LockTimeout: what = QStringLiteral("Lock timeout"); break;
    case Code::InUse: what = QStringLiteral("Index in use"); break;
    case Code::NotSupported: what = QStringLiteral("Not supported"); break;
    case Code::ReadOnly: what = QStringLiteral("Read-only index"); break;
    }
    // Empty parts are skipped with their separator: Corruption with file a.nsx and no detail gives
    // "Corrupt index: a.nsx".
    QString text = what;
    if (!file_.isEmpty())
        text += QStringLiteral(": ") + file_;
    if (!detail_.isEmpty())
        text += QStringLiteral(": ") + detail_;
    return text;
}

QString NsxStatus::userMessage() const
{
    // Each optional line carries its own leading \r, so a missing file or detail leaves no blank
    // line behind.
    const QString fileLine = file_.isEmpty() ? QString() : QStringLiteral("\r파일 : ") + file_;
    const QString detailLine = detail_.isEmpty() ? QString() : QStringLiteral("\r(") + detail_ + QLatin1Char(')');
    switch (code_) {
    case Code::Ok:
        return QString();
    case Code::NotFound:
        return QStringLiteral("인덱스 항목을 찾을 수 없습니다.") + fileLine + detailLine;
    case Code::Corruption:
        return QStringLiteral("인덱스 파일이 손상되었습니다.\r시스템 점검에서 인덱스를 다시 만드십시오.") + fileLine + detailLine;
    case Code::IoError:
        return QStringLiteral("인덱스 파일을 읽거나 쓸 수 없습니다.\r디스크와 네트워크 연결을 확인하십시오.") + fileLine + detailLine;
    case Code::InvalidArgument:
        return QStringLiteral("인덱스 요청이 올바르지 않습니다.") + fileLine + detailLine;
    case Code::LockTimeout:
        return QStringLiteral("다른 사용자가 인덱스를 사용 중입니다.\r잠시 후 다시 작업하십시오.") + fileLine;
    case Code::InUse:
        return QStringLiteral("다른 사용자가 인덱스 파일을 사용 중입니다.") + fileLine;
    case Code::NotSupported:
        return QStringLiteral("지원하지 않는 인덱스 형식입니다.") + fileLine + detailLine;
    case Code::ReadOnly:
        return QStringLiteral("읽기 전용으로 연 인덱스에는 저장할 수 없습니다.") + fileLine;
    }
    // Reached only by a code without a case above; a new code needs one in both switches, or the
    // user gets an empty text.
    return QString();
}

} // namespace dq::xbase
