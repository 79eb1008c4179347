/*
 * Turns a template's bytes into editable text and back. Loading picks the encoding and reduces
 * line ends to "\n", noting in crlf what the file used; saving relies on that flag to restore
 * them.
 */
#include "PrtTemplateText.h"

#include "Cp949.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
}

bool xTemplateIsUtf8(const QByteArray &bytes)
{
    const QByteArray body = bytes.startsWith(kUtf8Bom) ? bytes.mid(kUtf8Bom.size()) : bytes;
    // Plain ASCII reads the same in both encodings, so only a byte-order mark makes it UTF-8.
    if (!std::any_of(body.cbegin(), body.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return bytes.startsWith(kUtf8Bom);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so hasError() must be asked after
    // this line.
    const QString decoded = utf8.decode(body);
    return !utf8.hasError() && !decoded.isEmpty();
}

QString xTemplateDecode(const QByteArray &bytes)
{
    if (!xTemplateIsUtf8(bytes))
        return dq::cp949::decode(bytes);
    const QByteArray body = bytes.startsWith(kUtf8Bom) ? bytes.mid(kUtf8Bom.size()) : bytes;
    return QString::fromUtf8(body);
}

bool PrtTemplateText::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("출력양식을 읽을 수 없습니다: ") + path + QStringLiteral("\r\r") + f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A file without any line feed counts as CR LF. One CR LF is enough to set the flag, so mixed
    // line ends are all saved as CR LF.
    crlf = bytes.contains("\r\n") || !bytes.contains('\n');
    text = xTemplateDecode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return true;
}

bool PrtTemplateText::save(const QString &path, QString *error) const
{
    QString lines = text;
    if (crlf)
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray bytes;
    try {
        bytes = dq::cp949::encode(lines);
    } catch (const dq::cp949::EncodeError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    QSaveFile f(path);
    // QSaveFile replaces the old file only in commit(), which a short write skips.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("출력양식을 저장할 수 없습니다: ") + path + QStringLiteral("\r\r") + f.errorString();
        return false;
    }
    return true;
}
