#pragma once
// A customer's documents, without widgets: up to nine files kept in one shared document folder
// and listed with a description in one row of DQDOC.DBF (owner key "M" or "C" + code).
//
// A file name is a bare name inside the document folder: a name holding a folder separator, a
// drive or ".." is refused wherever it comes from (typed, picked or read from the table), so
// nothing outside the folder is copied over, tested or opened. Attaching replaces only the copy
// the same slot held: a different file whose name is taken (by another customer, or by another
// slot of this one) gets a free name with a number added, "(2)", "(3)"...; the very same file
// attached again to another slot of the customer shares that slot's copy.

#include <QList>
#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}

class CustomerDocuments {
public:
    static constexpr int kSlots = 9;

    struct Slot {
        QString description;
        QString file;
        bool operator==(const Slot &) const = default;
    };

    // <program folder>\LOG\DQDOC.INI [DQDOC] PATH, trimmed; <data folder>\DOCRUN when absent.
    static QString folder(const QString &dataFolder);
    static bool saveFolder(const QString &path, QString *error = nullptr);
    // Where the file dialog of an attachment opens: last (the folder of the file attached last,
    // at first the documents folder) when it is a folder, else the user's documents folder (or
    // home). Never a path that is not there: the dialog would open in its parent and take its
    // last name for the file.
    static QString pickStart(const QString &last);
    // What the folder dialog proposes: "<drive>\DOCRUN" for a folder on a drive, "\\server\DOCRUN"
    // for a network path; for a folder of this system, <its root>/DOCRUN.
    static QString proposedFolder(const QString &dataFolder);

    static bool safeName(const QString &name);
    // What "보기" tells when the document at path could not be opened: the file is not there
    // (found false), or no program of this PC opened it; both name where the file is.
    static QString openFailedText(const QString &path, bool found);
    // The customer's name without blanks and the characters a file name cannot hold, and "_".
    static QString prefix(const QString &customerName);
    // The slots with a file name, moved up without gaps (at most nine).
    static QList<Slot> compact(const QList<Slot> &list);

    // The owner's slots (nine, trimmed; unsafe names come back empty). doc is open.
    static QList<Slot> load(dq::xbase::Dataset &doc, const QString &owner);
    // Writes the compacted slots and their count; the row is appended when missing. asRead: the
    // slots as the window loaded them (load()); when the row holds others now (another PC saved
    // meanwhile) nothing is written and *error is dq::kRowChangedText.
    static bool save(dq::xbase::Dataset &doc, const QString &owner, const QList<Slot> &list, QString *error = nullptr,
                     const QList<Slot> *asRead = nullptr);

    // Copies chosen into the folder for the customer; *name is the name it got. slotFile: the
    // name the slot being attached holds now (empty: none), which the new copy may replace;
    // otherFiles: the names the customer's other slots hold. False with the reason in *error
    // ("문서파일을 복사할 수 없습니다" and why).
    static bool attach(const QString &documentFolder, const QString &customerName, const QString &chosen,
                       const QString &slotFile, const QStringList &otherFiles, QString *name,
                       QString *error = nullptr);
};
