#include "PrtTemplateText.h"

#include "Cp949.h"

#include <QFile>
#include <QSaveFile>

bool PrtTemplateText::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("출력양식을 읽을 수 없습니다: ") + path + QStringLiteral("\r\r") + f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    crlf = bytes.contains("\r\n") || !bytes.contains('\n');
    text = dq::cp949::decode(bytes);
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
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("출력양식을 저장할 수 없습니다: ") + path + QStringLiteral("\r\r") + f.errorString();
        return false;
    }
    return true;
}
