/*
 * Keeps a customer's documents in two places that must agree: the files in the document folder and
 * the names listed in the owner's DQDOC row. attach() copies a picked file and gives back the bare
 * name it got; the caller puts that name into a slot and hands the slots to save(), which writes
 * the row. load() and save() read a row through the same rowSlots(), so a list from load() can
 * later be compared with the stored row to notice another PC's change. safeName() guards the names
 * on each of these ways.
 */
#include "customers/attachments/CustomerDocuments.h"

#include "Dataset.h"
#include "IniFile.h"
#include "customers/siderecords/SheetChange.h"
#include "foundation/RowChange.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kCopyFailed = QStringLiteral("문서파일을 복사할 수 없습니다");

// The LOG folder is made first, so that saveFolder() has a place to write the file.
dq::IniFile docIni()
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQDOC.INI")));
}

} // namespace

QString CustomerDocuments::folder(const QString &dataFolder)
{
    // A blank PATH counts as none, so saving an empty path brings back the default DOCRUN under
    // the data folder.
    const QString path = docIni().readString(QStringLiteral("DQDOC"), QStringLiteral("PATH"), QString()).trimmed();
    return path.isEmpty() ? dq::winJoin(dataFolder, QStringLiteral("DOCRUN")) : dq::normalizeFolder(path);
}

bool CustomerDocuments::saveFolder(const QString &path, QString *error)
{
    dq::IniFile ini = docIni();
    if (!ini.writeString(QStringLiteral("DQDOC"), QStringLiteral("PATH"), path)) {
        if (error)
            *error = ini.lastError();
        return false;
    }
    return true;
}

QString CustomerDocuments::pickStart(const QString &last)
{
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // The system may name a documents folder that does not exist, hence the second test before
    // home is used.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString CustomerDocuments::proposedFolder(const QString &dataFolder)
{
    // "\\srv\share\data" is cut at the first backslash after the server name and gives
    // "\\srv\DOCRUN"; "D:\DQ\DATA" keeps its first three characters and gives "D:\DOCRUN".
    const QString f = dataFolder;
    if (f.startsWith(QLatin1String("\\\\"))) {
        const qsizetype end = f.indexOf(QLatin1Char('\\'), 2);
        return (end < 0 ? f : f.left(end)) + QStringLiteral("\\DOCRUN");
    }
    if (f.size() >= 2 && f.at(1) == QLatin1Char(':'))
        return f.left(3) + QStringLiteral("DOCRUN");
    return QDir::rootPath() + QStringLiteral("DOCRUN");
}

// The test for ".." looks anywhere in the name, so a harmless "a..b.pdf" is refused as well.
bool CustomerDocuments::safeName(const QString &name)
{
    const QString n = name.trimmed();
    return !n.isEmpty() && !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\'))
        && !n.contains(QLatin1Char(':')) && !n.contains(QLatin1String("..")) && n != QLatin1String(".");
}

QString CustomerDocuments::openFailedText(const QString &path, bool found)
{
    const QString where = QStringLiteral("\r\r파일 위치 : ") + QDir::toNativeSeparators(path);
    if (!found)
        return QStringLiteral("문서파일을 찾을 수 없습니다.\r다른 컴퓨터에서 지웠거나 문서파일 경로가 바뀌었습니다.") + where;
    return QStringLiteral("이 문서파일을 열 수 있는 프로그램이 이 컴퓨터에 없습니다.\r"
                          "파일을 여는 프로그램을 설치하거나 다른 컴퓨터에서 여십시오.")
        + where;
}

// "Kim A/B" gives "KimAB_". Customers whose names differ only in the removed characters share a
// prefix, so attach() cannot take a matching prefix as proof of whose file it is.
QString CustomerDocuments::prefix(const QString &customerName)
{
    QString p = customerName;
    for (QChar c : QStringLiteral(" \"\\/:*?<>|"))
        p.remove(c);
    return p + QLatin1Char('_');
}

// A slot without a file is dropped together with its description.
QList<CustomerDocuments::Slot> CustomerDocuments::compact(const QList<Slot> &list)
{
    QList<Slot> out;
    for (const Slot &s : list)
        if (!xIsBlank(s.file) && out.size() < kSlots)
            out << Slot{s.description.trimmed(), s.file.trimmed()};
    return out;
}

namespace {

// The slots of the current row, as load() gives them.
QList<CustomerDocuments::Slot> rowSlots(dq::xbase::Dataset &doc)
{
    // Starts as nine empty slots, and each file stays at its own position. Slot 3 reads DQDOC31
    // (description) and DQDOC32 (file); slots from 1 to 9 keep clear of DQDOC01, the owner, and
    // DQDOC02, the count.
    QList<CustomerDocuments::Slot> list(CustomerDocuments::kSlots);
    for (int n = 1; n <= CustomerDocuments::kSlots; ++n) {
        const QString file = doc.field(QStringLiteral("DQDOC%1%2").arg(n).arg(2)).trimmed();
        if (!file.isEmpty() && !CustomerDocuments::safeName(file))
            continue; // a name that reaches outside the folder is not offered
        list[n - 1] = {doc.field(QStringLiteral("DQDOC%1%2").arg(n).arg(1)).trimmed(), file};
    }
    return list;
}

} // namespace

// An owner without a row gets nine empty slots, the same list save() assumes for a missing row, so
// a first save passes its asRead comparison.
QList<CustomerDocuments::Slot> CustomerDocuments::load(dq::xbase::Dataset &doc, const QString &owner)
{
    if (!doc.setOrder(QStringLiteral("DQDOC01")) || !doc.seekExact(owner))
        return QList<Slot>(kSlots);
    return rowSlots(doc);
}

bool CustomerDocuments::save(dq::xbase::Dataset &doc, const QString &owner, const QList<Slot> &list, QString *error,
                             const QList<Slot> *asRead)
{
    // Reads the error text before undoing anything, as the clean-up calls work on the same table
    // and could change it.
    auto fail = [&] {
        if (error)
            *error = doc.errorText();
        doc.cancelChanges();
        doc.unlockRecord();
        return false;
    };
    // Unsafe names are dropped after compacting and the rest move up: "a.pdf", "..\b.pdf", "c.pdf"
    // are stored as two slots with a count of 2.
    QList<Slot> kept;
    for (const Slot &s : compact(list))
        if (safeName(s.file))
            kept << s;
    if (!doc.setOrder(QStringLiteral("DQDOC01")))
        return fail();
    // The look for the owner's row and the append of a first one are one step: another PC
    // saving the owner's first row at the same time finds this one's row, not none.
    dq::SheetHold hold(doc, owner);
    // take() is handed error for its own reason; going through fail() would overwrite that with
    // the table's error text.
    if (!hold.take(dq::kSheetBusyText, error))
        return false;
    const bool found = doc.seekExact(owner);
    if (found && !doc.lockRecord())
        return fail();
    // seekExact() gives false for a failed search as well as for an absent row. Taking a failure
    // for absence would append a second row for the owner.
    if (!found && !doc.lastError().isOk())
        return fail();
    // The row as stored now (the lock read it again) against the slots the window loaded.
    if (asRead && (found ? rowSlots(doc) : QList<Slot>(kSlots)) != *asRead) {
        doc.cancelChanges();
        doc.unlockRecord();
        if (error)
            *error = dq::kRowChangedText;
        return false;
    }
    if (!found && (!doc.appendBlank() || !doc.setField(QStringLiteral("DQDOC01"), owner)))
        return fail();
    // All nine slots are written, the unused ones as empty; otherwise a list cut from five files
    // to three would leave the old fourth and fifth in the row.
    for (int n = 1; n <= kSlots; ++n) {
        const Slot s = n <= kept.size() ? kept[n - 1] : Slot();
        if (!doc.setField(QStringLiteral("DQDOC%1%2").arg(n).arg(1), s.description)
            || !doc.setField(QStringLiteral("DQDOC%1%2").arg(n).arg(2), s.file))
            return fail();
    }
    if (!doc.setFieldNumber(QStringLiteral("DQDOC02"), kept.size()) || !doc.unlockRecord() || !doc.commit())
        return fail();
    return true;
}

namespace {

// Compares sizes first, then blocks of 64 KB. A file that cannot be opened counts as different, so
// attach() then makes a new copy instead of sharing.
bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

} // namespace

bool CustomerDocuments::attach(const QString &documentFolder, const QString &customerName, const QString &chosen,
                               const QString &slotFile, const QStringList &otherFiles, QString *name, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = kCopyFailed + QStringLiteral("\r\r") + why;
        return false;
    };
    const QString pre = prefix(customerName);
    QString base = QFileInfo(chosen).fileName();
    // Taking the prefix out before putting it in front keeps "Kim_a.pdf" from becoming
    // "Kim_Kim_a.pdf" when a copy is attached again.
    base.remove(pre);
    QString target = pre + base;
    if (!safeName(target))
        return fail(chosen);
    if (!QDir().mkpath(documentFolder))
        return fail(documentFolder);
    const QDir dir(documentFolder);
    const QString chosenPath = QFileInfo(chosen).absoluteFilePath();
    if (QFileInfo(dir.filePath(target)).absoluteFilePath() == chosenPath) {
        *name = target; // the file is already this customer's copy
        return true;
    }
    // Only the slot's own copy is replaced. The same file attached to another slot of the
    // customer shares that slot's copy; any other file of the name stays, and the new copy
    // takes a free name.
    const bool taken = QFileInfo::exists(dir.filePath(target)) || otherFiles.contains(target, Qt::CaseInsensitive);
    if (taken && target.compare(slotFile, Qt::CaseInsensitive) != 0) {
        // Equal content alone is not enough to share: another slot of this customer must list the
        // name, since a customer with the same prefix may own the file.
        if (otherFiles.contains(target, Qt::CaseInsensitive) && sameContent(chosen, dir.filePath(target))) {
            *name = target;
            return true;
        }
        // Only the last suffix is split off: "Kim_a.tar.gz" becomes "Kim_a.tar(2).gz".
        const QFileInfo t(target);
        const QString stem = t.completeBaseName();
        const QString suffix = t.suffix().isEmpty() ? QString() : QLatin1Char('.') + t.suffix();
        // Stops at the first number that is free both on disk and in the other slots, or that this
        // slot already holds. A slot holding "Kim_a(2).pdf" thus gets its own copy replaced
        // instead of moving on to "(3)".
        for (int i = 2;; ++i) {
            const QString candidate = QStringLiteral("%1(%2)%3").arg(stem).arg(i).arg(suffix);
            if (candidate.compare(slotFile, Qt::CaseInsensitive) == 0
                || (!QFileInfo::exists(dir.filePath(candidate)) && !otherFiles.contains(candidate, Qt::CaseInsensitive))) {
                target = candidate;
                break;
            }
        }
    }
    const QString path = dir.filePath(target);
    const QString temp = path + QStringLiteral(".copying");
    // QFile::copy() does not overwrite, so a temporary file left by a broken-off copy would block
    // this one.
    QFile::remove(temp);
    QFile source(chosen);
    // Copying under the temporary name first means a full disk or unreadable source leaves the
    // slot's old file in place.
    if (!source.copy(temp))
        return fail(source.errorString());
    // QFile::rename() does not replace an existing file, so the old copy has to go first.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(temp);
        return fail(path);
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        return fail(path);
    }
    *name = target;
    return true;
}
