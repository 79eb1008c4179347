/*
 * Puts staged files into a data folder by renames recorded beforehand in a journal, so a restore
 * cut short can be carried on or taken back. A target's old file first moves aside into the stage,
 * then the staged file takes its name. The order needed is hold, writeJournal, placeAll, remove;
 * when placing fails, markUndo and undoAll come before remove. Progress is not recorded: place and
 * undo tell what remains from which of the staged, target and aside names exist, so both can be
 * repeated. finishCutRestores drives this for stages left under the data folder.
 */
#include "RestoreJournal.h"

#include "CrashPoint.h"
#include "foundation/FileHold.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

using dq::xbase::Status;

namespace {

const QByteArray kHeader = "DQRESTORE 1";

// The journal is split at newlines and its fields at blanks, so an encoded path must contain
// neither.
QByteArray encodePath(const QString &path) { return dq::journalEncode(path, "/"); }

// A file or a link (a dangling link is still something standing at the name).
bool present(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// A file's own fsync does not secure its name in the folder; this does, as far as it can, and
// reports no failure.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

Status writeSynced(const QString &path, const QByteArray &text, bool append)
{
    QFile f(path);
    if (!f.open(append ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate)))
        return Status::ioError(path, f.errorString());
    if (f.write(text) != text.size() || !f.flush())
        return Status::ioError(path, f.errorString());
    // flush() only hands the bytes to the system; fsync makes them outlast a power cut.
    if (::fsync(f.handle()) != 0)
        return Status::ioError(path, QStringLiteral("fsync"), errno);
    f.close();
    syncFolder(QFileInfo(path).absolutePath());
    return Status::ok();
}

} // namespace

const QString RestoreStage::kPrefix = QStringLiteral(".dqrestore-");

struct RestoreStage::Rep {
    dq::FileHold hold;
    QSet<QString> folders; // made or seen: no second look
};

RestoreStage::RestoreStage(QString root, QString stage)
    : root_(std::move(root)), stage_(std::move(stage)), rep_(std::make_unique<Rep>())
{
}

RestoreStage::~RestoreStage() = default;

// Must succeed before the stage is used. It also makes the stage folder, and a repeated call keeps
// the hold already taken.
bool RestoreStage::hold()
{
    if (rep_->hold.held())
        return true;
    return QDir().mkpath(stage_) && rep_->hold.take(stage_ + QStringLiteral("/hold")) == dq::FileHold::Result::Taken;
}

QString RestoreStage::staged(const Move &m) const { return newFolder() + QLatin1Char('/') + m.staged; }
QString RestoreStage::target(const Move &m) const { return root_ + QLatin1Char('/') + m.target; }
QString RestoreStage::aside(const Move &m) const { return stage_ + QStringLiteral("/old/") + m.target; }

// Must return ok before the first file moves, since a journal without its END line counts as never
// written. Moves come first, then folders to make (D), then folders that undoAll may remove again
// (N).
Status RestoreStage::writeJournal(const Plan &plan)
{
    QByteArray text = kHeader + '\n';
    for (const Move &m : plan.moves) {
        if (m.asideOnly)
            text += "I " + encodePath(m.target) + '\n';
        else
            text += "F " + encodePath(m.staged) + ' ' + encodePath(m.target) + ' ' + (m.hadOld ? '1' : '0') + '\n';
    }
    for (const QString &f : plan.folders)
        text += "D " + encodePath(f) + '\n';
    for (const QString &f : plan.made)
        text += "N " + encodePath(f) + '\n';
    text += "END\n";
    const Status st = writeSynced(stage_ + QStringLiteral("/journal"), text, false);
    if (st.isOk())
        dq::xbase::crashPoint("restore-journal-written");
    return st;
}

// Appended after END, where readJournal looks for it. It has to be on disk before the first undo
// step, or the next start would go on placing files that are half taken back.
Status RestoreStage::markUndo() { return writeSynced(stage_ + QStringLiteral("/journal"), "UNDO\n", true); }

// True only for a journal with the right header, known lines and an END. On false, *plan may be
// partly filled and must not be used.
bool RestoreStage::readJournal(Plan *plan, bool *undo) const
{
    QFile f(stage_ + QStringLiteral("/journal"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArrayList lines = f.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != kHeader)
        return false;
    bool whole = false;
    *undo = false;
    *plan = Plan();
    for (const QByteArray &line : lines.mid(1)) {
        const QByteArrayList p = line.split(' ');
        // After END only a complete UNDO line counts; a torn one is passed over, and the restore
        // then goes forward again.
        if (whole) {
            if (line == "UNDO")
                *undo = true;
            continue;
        }
        if (line == "END")
            whole = true;
        else if (p.size() == 4 && p[0] == "F")
            plan->moves.append(Move{dq::journalDecode(p[1]), dq::journalDecode(p[2]), p[3] == "1", false});
        else if (p.size() == 2 && p[0] == "I")
            plan->moves.append(Move{QString(), dq::journalDecode(p[1]), true, true});
        else if (p.size() == 2 && p[0] == "D")
            plan->folders.append(dq::journalDecode(p[1]));
        else if (p.size() == 2 && p[0] == "N")
            plan->made.append(dq::journalDecode(p[1]));
        else if (!line.isEmpty())
            return false;
    }
    return whole;
}

// The folder of path exists (made when missing); each folder is looked at once.
static bool folderOf(const QString &path, QSet<QString> &known)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (known.contains(folder))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    known.insert(folder);
    return true;
}

// Can be repeated after a cut. If the cut fell between the two renames, the target is missing
// while the aside and staged files stand, so the next call does only the second rename.
bool RestoreStage::place(const Move &m, QString *failed)
{
    const QString t = target(m), a = aside(m);
    auto fail = [&](const QString &path) {
        *failed = path;
        return false;
    };
    if (m.asideOnly) {
        if (present(t) && !present(a) && (!folderOf(a, rep_->folders) || !QFile::rename(t, a)))
            return fail(t);
        return true;
    }
    const QString s = staged(m);
    if (!present(s))
        return true; // placed before the cut
    // The target name must be free first, because QFile::rename does not overwrite an existing
    // file.
    if (present(t)) {
        if (!present(a)) {
            if (!folderOf(a, rep_->folders) || !QFile::rename(t, a))
                return fail(t);
        } else if (!QFile::remove(t)) {
            // The old file is aside already: what stands there now is not the data folder's.
            return fail(t);
        }
    }
    if (!folderOf(t, rep_->folders) || !QFile::rename(s, t))
        return fail(t);
    return true;
}

// The result speaks only of the old file: true once nothing stands at the aside name. A missing
// aside file with hadOld set means the old file never moved or is back already, so the target is
// left alone.
bool RestoreStage::undo(const Move &m)
{
    const QString t = target(m), a = aside(m);
    if (m.asideOnly) {
        if (present(a)) {
            if (present(t))
                QFile::remove(t);
            QFile::rename(a, t);
        }
        return !present(a);
    }
    const QString s = staged(m);
    if (present(a)) {
        if (present(t)) {
            // With the staged name empty, the target is the new file and returns to the stage;
            // otherwise it is surplus and is deleted to free the name for the old file.
            if (!present(s) && folderOf(s, rep_->folders))
                QFile::rename(t, s);
            else
                QFile::remove(t);
        }
        QFile::rename(a, t);
    } else if (!m.hadOld && !present(s) && present(t) && folderOf(s, rep_->folders)) {
        QFile::rename(t, s);
    }
    return !present(a);
}

// Stops at the first failure and leaves the earlier moves in place; the caller takes them back
// with undoAll.
bool RestoreStage::placeAll(const Plan &plan, QString *failed)
{
    for (const Move &m : plan.moves) {
        if (!place(m, failed))
            return false;
        if (!m.asideOnly)
            dq::xbase::crashPoint("restore-placed");
    }
    for (const QString &f : plan.folders)
        if (!QDir().mkpath(root_ + QLatin1Char('/') + f)) {
            *failed = f;
            return false;
        }
    return true;
}

// Goes through the moves backwards and carries on past a failure, so as many old files as possible
// return. The result lists the targets whose old file is still aside.
QStringList RestoreStage::undoAll(const Plan &plan)
{
    QStringList notBack;
    for (auto it = plan.moves.crbegin(); it != plan.moves.crend(); ++it)
        if (!undo(*it))
            notBack << target(*it);
    // Deepest first; a folder that holds anything stays.
    QStringList made = plan.made;
    // A subfolder's path is longer than its parent's, so "A/B" (3) is tried before "A" (1).
    std::sort(made.begin(), made.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &f : made)
        QDir(root_).rmdir(f);
    return notBack;
}

void RestoreStage::remove()
{
    // The journal goes first, and durably: a cut during the deletion then leaves a stage without a
    // journal, which the next start just deletes, rather than a plan replayed on missing files.
    QFile::remove(stage_ + QStringLiteral("/journal"));
    syncFolder(stage_);
    QDir(stage_).removeRecursively();
}

QStringList finishCutRestores(const QString &dataFolder)
{
    QStringList told;
    const QString root = QDir(dataFolder).absolutePath();
    // The prefix starts with a dot, so the stages are listed only with QDir::Hidden.
    const QStringList stages = QDir(root).entryList({RestoreStage::kPrefix + QLatin1Char('*')},
                                                    QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : stages) {
        RestoreStage stage(root, root + QLatin1Char('/') + name);
        if (!stage.hold())
            continue; // a restore under way, or a stage this PC may not write
        RestoreStage::Plan plan;
        bool undo = false;
        // Without a complete journal no file was moved, so the stage is removed with no message.
        if (stage.readJournal(&plan, &undo)) {
            QString failed;
            if (!undo && !stage.placeAll(plan, &failed)) {
                // If the mark cannot be written, nothing is undone; the journal still says
                // forward, and the next start tries placing again.
                if (!stage.markUndo().isOk()) {
                    told << QStringLiteral("지난번에 중간에 끊긴 자료복구를 마치지 못하였습니다.\r\r%1\r%2")
                                .arg(failed, stage.path());
                    continue; // the stage stays for the next try
                }
                undo = true;
            }
            if (undo) {
                if (const QStringList notBack = stage.undoAll(plan); !notBack.isEmpty()) {
                    told << QStringLiteral("지난번에 중간에 끊긴 자료복구를 되돌리지 못한 파일이 있습니다.\r"
                                           "복구하기 전의 파일은 아래 폴더에 그대로 있습니다.\r\r%1\r\r%2")
                                .arg(notBack.join(QLatin1Char('\r')), stage.path());
                    continue; // the stage keeps the old files for the next try
                }
                told << QStringLiteral("지난번에 중간에 끊긴 자료복구를 취소하여 복구하기 전의 자료로 되돌렸습니다.");
            } else {
                int files = 0;
                for (const RestoreStage::Move &m : plan.moves)
                    files += m.asideOnly ? 0 : 1;
                told << QStringLiteral("지난번에 중간에 끊긴 자료복구를 마저 끝냈습니다. (파일 %1개)\r\r"
                                       "시스템점검을 실행하십시오.")
                            .arg(files);
            }
        }
        stage.remove();
    }
    return told;
}
