#include "FolderListing.h"

#include "WinPath.h"

#include <QDir>
#include <QStringList>

FolderListing::FolderListing(QString root) : root_(dq::normalizeFolder(root)) {}

QHash<QString, QString> &FolderListing::namesOf(const QString &folder)
{
    auto it = listed_.find(folder);
    if (it != listed_.end())
        return *it;
    QHash<QString, QString> names;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        // An exact spelling wins over another one that differs only in case.
        const QString key = e.toUpper();
        if (!names.contains(key))
            names.insert(key, e);
    }
    return *listed_.insert(folder, std::move(names));
}

QString FolderListing::find(const QString &folder, const QString &name)
{
    return namesOf(folder).value(name.toUpper());
}

QString FolderListing::resolve(const QString &relative, bool *exists)
{
    QString path = root_;
    bool onDisk = true;
    for (const QString &part : QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString name = part;
        if (onDisk) {
            const QString found = find(path, part);
            if (found.isEmpty())
                onDisk = false;
            else
                name = found;
        }
        path += QLatin1Char('/') + name;
    }
    if (exists)
        *exists = onDisk;
    return path;
}

void FolderListing::added(const QString &path, bool folder)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return;
    const QString name = path.mid(slash + 1);
    QHash<QString, QString> &names = namesOf(path.left(slash));
    const QString key = name.toUpper();
    if (!names.contains(key))
        names.insert(key, name);
    // A folder made now is empty: nothing to list.
    if (folder && !listed_.contains(path))
        listed_.insert(path, {});
}
