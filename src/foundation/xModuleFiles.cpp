// Memo files, line files and folder listings of xModule. Files on disk hold code page 949
// text with CR LF line ends.
#include "xModule.h"
#include "xMemoText.h"
#include "xModuleInternal.h"

#include "Cp949.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QWidget>

using namespace xmodule_detail;

namespace {

// Lines as the old string lists split them: at CR LF, LF or CR; a final line break ends
// the last line and starts no new one.
QStringList splitLines(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.isEmpty())
        return {};
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

std::optional<QByteArray> readFile(const QString &fileName)
{
    const QString path = localPath(fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

bool xMemoSaveText(const QString &text, const QString &fileName)
{
    QString error;
    if (xMemoSaveText(text, fileName, &error))
        return true;
    if (!error.isEmpty())
        xMessage(error);
    return false;
}

bool xMemoSaveText(const QString &text, const QString &fileName, QString *error)
{
    return xMemoSaveTextAt(text, localPath(fileName), fileName, error);
}

bool xMemoSaveTextAt(const QString &text, const QString &path, const QString &shownName, QString *error)
{
    if (text.isEmpty())
        return false;
    QString content;
    for (const QString &line : splitLines(text))
        content += line + QLatin1String("\r\n");
    qsizetype bad = -1;
    const std::optional<QByteArray> bytes = dq::cp949::tryEncode(content, &bad);
    if (!bytes) {
        *error = dq::cp949::EncodeError(content, bad).message();
        return false;
    }
    // Written whole under another name and renamed over the old file; its folder is made only
    // when the write finds it missing (on a network folder every look is a round trip).
    if (!dq::writeWholeFile(path, *bytes)) {
        *error = QStringLiteral("메모 파일을 저장할 수 없습니다.\r%1").arg(shownName.isEmpty() ? path : shownName);
        return false;
    }
    return true;
}

bool xMemoSave(const QWidget *memo, const QString &fileName) { return xMemoSaveText(controlText(memo), fileName); }

QString xMemoLoadText(const QString &fileName)
{
    const std::optional<QByteArray> bytes = readFile(fileName);
    if (!bytes)
        return QString();
    return splitLines(dq::cp949::decode(*bytes)).join(QLatin1Char('\n'));
}

bool xMemoLoad(QWidget *memo, const QString &fileName)
{
    if (!memo)
        return true;
    const QString text = xMemoLoadText(fileName);
    if (memo->property("plainText").isValid())
        memo->setProperty("plainText", text);
    else
        memo->setProperty("text", text);
    return true;
}

bool xLoadLines(QStringList &list, const QString &fileName)
{
    list.clear();
    const std::optional<QByteArray> bytes = readFile(fileName);
    if (!bytes)
        return false;
    list = splitLines(dq::cp949::decode(*bytes));
    return !list.isEmpty();
}

void xDirList(const QString &mask, aDirectory &list)
{
    list.clear();
    QString m = mask.trimmed();
    m.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = m.lastIndexOf(QLatin1Char('/'));
    QString folder = slash >= 0 ? m.left(slash) : QDir::currentPath();
    QString pattern = slash >= 0 ? m.mid(slash + 1) : m;
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    if (pattern.isEmpty() || pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*"); // "*.*" also matches names without a dot
    folder = localPath(folder);
    if (!QFileInfo(folder).isDir())
        return;

    QDir dir(folder);
    dir.setNameFilters({pattern}); // without QDir::CaseSensitive: case is ignored
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Unsorted);
    for (const QFileInfo &fi : dir.entryInfoList()) {
        const bool isDir = fi.isDir();
        if (!isDir && fi.size() == 0)
            continue;
        aDirectoryItem item;
        item.Name = xPadRight(fi.fileName(), 32);
        item.Kind = isDir ? QStringLiteral("D") : QStringLiteral("F");
        item.Size = isDir ? 0 : fi.size();
        const QDateTime t = fi.lastModified();
        item.Date = xDateToText(t.date());
        item.Time = t.time().toString(QStringLiteral("HH:mm"));
        list.append(item);
    }
}
