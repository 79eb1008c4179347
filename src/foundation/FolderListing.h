#pragma once
// Names of many files resolved without regard to case, each folder listed once.
//
// dq::winJoin looks every missing component up by reading the folder's whole listing, so
// placing n new files in one folder costs n listings of a folder that grows with each: time
// that grows with the square of n. A FolderListing reads a folder's names the first time it
// is asked about it and keeps them; what the caller adds (added()) joins the kept names, so
// resolving n names costs one listing per folder and a hash look-up per name.
//
// The names are as they were when first listed, plus the caller's own additions: for one
// piece of work on a folder nobody else changes meanwhile.

#include <QHash>
#include <QString>

class FolderListing {
public:
    explicit FolderListing(QString root);

    // root + relative ("/" or "\" separated), each component in the case found on disk; a
    // missing component, and everything below it, as written. *exists: the whole path is
    // on disk (or was added).
    QString resolve(const QString &relative, bool *exists = nullptr);
    // The name under `folder` (a path resolve() gave, or the root) that matches name without
    // regard to case; empty when there is none.
    QString find(const QString &folder, const QString &name);
    // The existing file or folder root + relative, found without regard to case; empty when
    // there is none. For a run over many rows, each with its file or none (memos, pictures):
    // the last name is looked at as asked first, as it stands on disk now, and only when it is
    // missing is its folder's listing (read once) asked.
    QString existing(const QString &relative);
    // The caller made path (a file, or an empty folder, as resolve() gave it).
    void added(const QString &path, bool folder);

private:
    QHash<QString, QString> &namesOf(const QString &folder);

    QString root_;
    // folder path -> (upper-case name -> name on disk)
    QHash<QString, QHash<QString, QString>> listed_;
};
