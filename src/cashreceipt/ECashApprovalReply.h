#pragma once
// Reading the approval library's replies. The 53-byte reply of an issue or cancel request:
//   offset 0, 9 bytes   approval number
//   offset 9, 20 bytes  not read
//   offset 29, 4 bytes  result code, "0000" = approved
//   offset 33, 20 bytes message text
// read only when the request's return code is 0. The 44-byte reply of the registration check:
//   offset 0, 20 bytes text; offset 20, 4 bytes result code ("0000" = registered);
//   offset 24, 20 bytes message.
// Fields are code page 949 text, trimmed, ending at a zero byte; a field whose last byte is the
// first half of a double-byte character loses that half (never shown as a broken character).

#include <QByteArray>
#include <QString>

struct ECashApprovalReply {
    int code = 0;
    QString approvalNo; // empty unless code is 0
    QString resultCode;
    QString message;    // the reply's message, or the return code's
    bool ok() const { return code == 0 && resultCode == QLatin1String("0000"); }

    static ECashApprovalReply parse(int code, const QByteArray &reply);
    // -1 "송신에러", -2 "시간초과", -3 "전문생성오류", -4 "전문암호화", -5 "자동취소", others empty.
    static QString codeMessage(int code);
    // width bytes at offset as text: stops at a zero byte, never halves a character, trimmed.
    static QString field(const QByteArray &bytes, int offset, int width);
    // The registration check's line: "정상: <text>" or "오류: <message> (<code>)".
    static QString authLine(const QByteArray &reply44);
};
