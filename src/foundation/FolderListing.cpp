/*
 * Finds files and folders below a root whatever the case of the asked name, listing a folder once
 * and answering from memory afterwards. namesOf keeps, per folder, a map from upper-cased name to
 * the name on disk; find looks names up in it, resolve walks a path through find, and existing
 * tries the disk before the map. A kept map is not read again, so a file or folder made later has
 * to be reported through added.
 */
#include "FolderListing.h"

#include "WinPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

FolderListing::FolderListing(QString root) : root_(dq::normalizeFolder(root)) {}

QHash<QString, QString> &FolderListing::namesOf(const QString &folder)
{
    auto it = listed_.find(folder);
    if (it != listed_.end())
        return *it;
    QHash<QString, QString> names;
    // The names as the folder gives them, unsorted and without a look at each entry: a folder
    // of ten thousand memos is read in milliseconds.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString e = entries.fileName();
        const QString key = e.toUpper();
        // Of names that differ only in case, the first one read keeps the key.
        if (!names.contains(key))
            names.insert(key, e);
    }
    return *listed_.insert(folder, std::move(names));
}

QString FolderListing::find(const QString &folder, const QString &name)
{
    const QString found = namesOf(folder).value(name.toUpper());
    // Two names that differ only in case: the exact spelling wins.
    if (!found.isEmpty() && found != name && QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    return found;
}

QString FolderListing::resolve(const QString &relative, bool *exists)
{
    QString path = root_;
    // Once a part is missing nothing below it can exist, so the rest is appended as asked: with
    // only "Memo" on disk, "memo\new\A.txt" gives "Memo/new/A.txt" below the root.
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

QString FolderListing::existing(const QString &relative)
{
    const QString r = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = r.lastIndexOf(QLatin1Char('/'));
    bool folderThere = true;
    const QString folder = slash < 0 ? root_ : resolve(r.left(slash), &folderThere);
    const QString name = r.mid(slash + 1);
    if (!folderThere || name.isEmpty())
        return QString();
    // An exact spelling is answered without listing this folder, and is found even when the file
    // is newer than the listing.
    if (const QString asked = folder + QLatin1Char('/') + name; QFileInfo::exists(asked))
        return asked;
    const QString found = find(folder, name);
    return found.isEmpty() ? QString() : folder + QLatin1Char('/') + found;
}

void FolderListing::added(const QString &path, bool folder)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return;
    const QString name = path.mid(slash + 1);
    // The reference points into listed_, so it must be used up before the insert below, which may
    // move the entries.
    QHash<QString, QString> &names = namesOf(path.left(slash));
    const QString key = name.toUpper();
    if (!names.contains(key))
        names.insert(key, name);
    // A folder made now is empty: nothing to list.
    if (folder && !listed_.contains(path))
        listed_.insert(path, {});
}
