#pragma once
// Whether the data folder can be used: there, readable, writable. Checked when the main
// window applies its start-up settings and when a record window opens its tables, so a
// missing server folder or a read-only share is told once, in words that name the folder
// and where it is set, instead of as the first table that failed to open.
//
// Read-only means this user may not write the folder or its customer and audit tables:
// the permission bits say so (also for an administrator, who could override them) or the
// system refuses writing (a read-only share or file system). Such a folder is shown with
// its writing buttons off.

#include <QString>
#include <QStringList>

class DataFolderState {
public:
    enum class Kind { Usable, Missing, ReadOnly };

    // The state of folder now.
    static DataFolderState check(const QString &folder);

    Kind kind() const { return kind_; }
    QString folder() const { return folder_; }
    bool usable() const { return kind_ == Kind::Usable; }
    bool readable() const { return kind_ != Kind::Missing; }
    bool writable() const { return kind_ == Kind::Usable; }

    // The Korean message for a missing or read-only folder; empty when usable.
    QString message() const;
    // The files of the customer and audit tables (tables, indexes, memo files) this user may
    // not write, by name.
    QStringList unwritableFiles() const { return unwritable_; }

    // Whether this user may write path (an existing file or folder), by the rule above.
    static bool mayWrite(const QString &path);
    // Whether the table file at tablePath, its index and its memo file (those present) and
    // its folder may be written: a table that may not is opened for reading only.
    static bool tableWritable(const QString &tablePath);

    // True the first time this process meets this folder in this state (a usable state
    // forgets the folder, so it is told again should it go missing later). Windows show
    // message() only then, so one cause is told once however many windows meet it.
    bool firstTelling() const;

    // Where the data folder is set, as the menus and the server window name it.
    static inline const QString kWhereSet = QStringLiteral("{ 환경정보 - 서버지정 - 2.서버경로지정 }");

private:
    Kind kind_ = Kind::Usable;
    QString folder_;
    QStringList unwritable_;
    bool folderWritable_ = true;
};

// Shows state.message() once per process and state (see firstTelling). Returns state.usable().
bool xTellDataFolderState(const DataFolderState &state);

// Both programs at start: when the data folder's mount keeps file locks on this PC ("nobrl",
// "local_lock"), warns that the folder is safe for this PC alone. True when it warned.
bool xTellShareLocks(const QString &dataFolder);
