/*
 * Cuts fixed-offset columns out of a reply's raw bytes and turns them into display text. parse and
 * authLine both read through field, so the rules for short, zero-ended and double-byte text lie in
 * one place. No state is kept between calls.
 */
#include "ECashApprovalReply.h"

#include "Cp949.h"

QString ECashApprovalReply::field(const QByteArray &bytes, int offset, int width)
{
    // A reply shorter than its layout gives empty texts. In authLine an empty code is not "0000",
    // so an empty reply becomes the error line.
    if (offset >= bytes.size())
        return QString();
    QByteArray part = bytes.mid(offset, width);
    const qsizetype zero = part.indexOf('\0');
    if (zero >= 0)
        part.truncate(zero);
    // After the zero cut, so that safeCut judges the end of the real text and not of the bytes
    // behind it.
    part.truncate(dq::cp949::safeCut(part, part.size()));
    return dq::cp949::decode(part).trimmed();
}

QString ECashApprovalReply::codeMessage(int code)
{
    switch (code) {
    case -1:
        return QStringLiteral("송신에러");
    case -2:
        return QStringLiteral("시간초과");
    case -3:
        return QStringLiteral("전문생성오류");
    case -4:
        return QStringLiteral("전문암호화");
    case -5:
        return QStringLiteral("자동취소");
    default:
        return QString();
    }
}

ECashApprovalReply ECashApprovalReply::parse(int code, const QByteArray &reply)
{
    ECashApprovalReply r;
    r.code = code;
    if (code != 0) {
        r.message = codeMessage(code);
        return r;
    }
    r.approvalNo = field(reply, 0, 9);
    r.resultCode = field(reply, 29, 4);
    r.message = field(reply, 33, 20);
    return r;
}

QString ECashApprovalReply::authLine(const QByteArray &reply)
{
    const QString code = field(reply, 20, 4);
    if (code != QLatin1String("0000"))
        return QStringLiteral("오류: %1 (%2)").arg(field(reply, 24, 20), code);
    return QStringLiteral("정상: ") + field(reply, 0, 20);
}
