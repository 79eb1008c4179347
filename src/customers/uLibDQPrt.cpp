/*
 * Queues customer changes for the sync server and removes what hangs on a deleted customer.
 * QueueCustomerSync finds the person, obtains a sync id through personSyncId, fills one entry and
 * saves it with TSyncComm. DeleteCustomerRelated clears the dependent tables through deleteKeyed,
 * then the picture, and last calls the routine registered with SetFamilyDelete. A deletion has to
 * be queued while the person can still be found, because a person not found counts as success with
 * nothing queued.
 */
#include "uLibDQPrt.h"

#include "Dataset.h"
#include "TSyncComm.h"
#include "uLibDQ.h"
#include "xModule.h"

#include "WinPath.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTime>

namespace {

// The opener's own message comes first; the engine's error text is used only when there is none.
QString engineText(const dq::xbase::Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

// The blank is added even when a part is empty, so "A" and "" give "A ".
QString joined(const QString &a, const QString &b) { return a + QLatin1Char(' ') + b; }

QString noBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

// The 64 random bits are written as 16 upper-case hex digits with leading zeros, so 255 would give
// 00000000000000FF. The fixed width suits an exact search in the DQM00 order.
QString NewSyncId()
{
    const quint64 n = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1").arg(n, 16, 16, QLatin1Char('0')).toUpper();
}

namespace {

// The sync id of the person dqm stands on, given one when it has none and create is set.
// Empty id (and true) when it has none and create is not set.
bool personSyncId(const QString &folder, dq::xbase::Dataset &dqm, bool create, QString &id, QString *error)
{
    auto fail = [&](const dq::xbase::Dataset &t) {
        if (error)
            *error = engineText(t);
        return false;
    };
    id = dqm.field(QStringLiteral("DQM00")).trimmed();
    if (!id.isEmpty() || !create)
        return true;
    // Under the record lock the row is read again: another PC may have given it one already.
    if (!dqm.lockRecord())
        return fail(dqm);
    id = dqm.field(QStringLiteral("DQM00")).trimmed();
    if (!id.isEmpty())
        return dqm.unlockRecord() || fail(dqm);

    // The search for a free id runs in a second data set, so dqm stays on the record it has
    // locked.
    dq::xbase::Dataset others;
    if (!OpenTableDQM(folder, others, false, false) || !others.setOrder(QStringLiteral("DQM00"))) {
        fail(others);
        others.close();
        dqm.unlockRecord();
        return false;
    }
    others.setShowDeleted(true); // a deleted person's id stays its own (it may be recalled)
    for (;;) {
        id = NewSyncId();
        if (others.seekExact(id))
            continue;
        // A seek that finds nothing may also have failed. Only a miss without an error proves the
        // id free; otherwise a duplicate could be given out.
        if (!others.lastError().isOk()) {
            fail(others);
            others.close();
            dqm.unlockRecord();
            return false;
        }
        break;
    }
    others.close();
    if (!dqm.setField(QStringLiteral("DQM00"), id) || !dqm.unlockRecord() || !dqm.commit()) {
        // The error text is taken before the clean-up calls, which could replace it. The id is
        // cleared so that the caller cannot go on with one that was not stored.
        fail(dqm);
        dqm.cancelChanges();
        dqm.unlockRecord();
        id.clear();
        return false;
    }
    return true;
}

} // namespace

bool QueueCustomerSync(const QString &Mode, const QString &Action, const QString &Code, bool SendMemo, QString *error,
                       const QString &DataFolder)
{
    const QString folder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    TSyncComm comm(folder);
    TSyncData &e = comm.Entry;
    const QDateTime now = QDateTime::currentDateTime();
    e.sync(9) = xDateToText(now.date());
    e.sync(10) = now.time().toString(QStringLiteral("HH:mm"));
    e.sync(11) = Action;
    e.sync(12) = QStringLiteral("N");
    e.sync(13) = QStringLiteral("DQM-") + Code.trimmed();
    e.sync(14) = SendMemo ? QStringLiteral("Y") : QStringLiteral("N");
    e.Mode = Mode;
    // The captions pair with e.data by number: heads[8] becomes head 9 and labels data 9, the
    // mailing choice. Moving one means moving the other.
    const char *const heads[19] = {"고객분류", "직업",     "성별",     "회원번호", "자격증no", "구입경로", "E-Mail",
                                   "HomePage", "우편물",   "직장상호", "직장부서", "직장주소", "나머지",   "직장전화",
                                   "직장팩스", "직장참고", "자택주소", "나머지",   "자택참고"};
    for (int n = 1; n <= 19; ++n)
        e.head(n) = QString::fromUtf8(heads[n - 1]);

    dq::xbase::Dataset dqm;
    if (!OpenTableDQM(folder, dqm, true, false) || !dqm.setOrder(QStringLiteral("DQM05"))) {
        if (error)
            *error = engineText(dqm);
        dqm.close();
        return false;
    }
    // A false result has two meanings, told apart below by lastError: a read error fails the call,
    // while a person who does not exist ends it with success.
    if (dqm.seekExact(Code)) {
        auto f = [&](const char *column) { return dqm.field(QString::fromLatin1(column)); };
        auto t = [&](const char *column) { return f(column).trimmed(); };
        const QString choice = f("DQM39");
        const bool work = choice == QLatin1String("1");
        QString id;
        // For action "D" no id is created. A person without one was not synchronised before, and
        // giving out an id just to delete it would serve nothing.
        if (!personSyncId(folder, dqm, Action != QLatin1String("D"), id, error)) {
            dqm.close();
            return false;
        }
        if (id.isEmpty()) {
            dqm.close();
            return true; // never sent, so nothing to delete on the server
        }
        e.sync(1) = id;
        e.sync(2) = f("DQM05");
        e.sync(3) = t("DQM01");
        e.sync(4) = t("DQM02");
        // With "1" in DQM39 the main telephone and address come from the work columns, with any
        // other value from the home columns. Both addresses are still sent in full in data 12, 13,
        // 17 and 18.
        e.sync(5) = noBlanks(work ? f("DQM27") : f("DQM34"));
        e.sync(6) = noBlanks(f("DQM12"));
        e.sync(7) = work ? t("DQM22") : t("DQM32");
        e.sync(8) = work ? t("DQM23") : t("DQM33");
        e.data(1) = joined(t("DQM04"), t("DQM07"));
        e.data(2) = joined(f("DQM06"), t("DQM09"));
        e.data(3) = joined(f("DQM03"), f("DQM08"));
        e.data(4) = t("DQM19");
        e.data(5) = t("DQM20");
        e.data(6) = joined(t("DQM62"), t("DQM63"));
        e.data(7) = t("DQM18");
        e.data(8) = t("DQM40");
        // The codes 1, 2 and 3 become work, home and both; anything else, a blank included, is
        // sent as excluded from mailing.
        e.data(9) = choice == QLatin1String("1")   ? QStringLiteral("직장")
                    : choice == QLatin1String("2") ? QStringLiteral("자택")
                    : choice == QLatin1String("3") ? QStringLiteral("직장+자택")
                                                   : QStringLiteral("제외");
        e.data(10) = t("DQM24");
        e.data(11) = joined(t("DQM25"), t("DQM26"));
        e.data(12) = t("DQM22");
        e.data(13) = t("DQM23");
        e.data(14) = t("DQM27");
        e.data(15) = t("DQM28");
        e.data(16) = joined(t("DQM58"), t("DQM59"));
        e.data(17) = t("DQM32");
        e.data(18) = t("DQM33");
        e.data(19) = joined(t("DQM60"), t("DQM61"));
    } else if (!dqm.lastError().isOk()) {
        if (error)
            *error = engineText(dqm);
        dqm.close();
        return false;
    } else {
        dqm.close();
        return true; // no such person: nothing to register or delete under an id of its own
    }
    dqm.close();
    return comm.Save(error);
}

namespace {

// The routine lives in a function-local static, which is constructed on first use, so it can be
// registered even while other static objects are being initialised.
TFamilyDeleteProc &familyDelete()
{
    static TFamilyDeleteProc proc;
    return proc;
}

using Opener = bool (*)(const QString &, dq::xbase::Dataset &, bool, bool);

// Deletes the rows whose key in tag begins with key (all of them, or the first only).
bool deleteKeyed(const QString &folder, Opener open, const QString &tag, const QString &key, bool all, QString *error)
{
    dq::xbase::Dataset t;
    auto fail = [&] {
        if (error)
            *error = engineText(t);
        t.close();
        return false;
    };
    if (!open(folder, t, false, false) || !t.setOrder(tag))
        return fail();
    // The seek starts again from the key after each deletion, so the loop relies on seek passing
    // over rows already deleted.
    while (t.seek(key)) {
        if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit())
            return fail();
        if (!all)
            break;
    }
    // The loop also ends when a seek fails, so the error state decides whether the rows are really
    // gone or the call has to report a failure.
    if (!t.lastError().isOk())
        return fail();
    t.close();
    return true;
}

} // namespace

// Returns the previous routine, so a caller can put it back later. An empty one switches the
// family step off.
TFamilyDeleteProc SetFamilyDelete(TFamilyDeleteProc proc)
{
    TFamilyDeleteProc old = std::move(familyDelete());
    familyDelete() = std::move(proc);
    return old;
}

bool DeleteCustomerRelated(const QString &Code, QString *error, const QString &DataFolder)
{
    const QString folder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    // Depending on the table, the letter M follows or precedes the number: for 00012 the keys are
    // 00012M and M00012. Code goes into them untrimmed and must therefore be given as the tables
    // store it; only the picture name trims it.
    const QString codeM = Code + QStringLiteral("M");
    const QString mCode = QStringLiteral("M") + Code;
    const struct {
        Opener open;
        const char *tag;
        QString key;
        bool all;
    } tables[] = {
        {&OpenTableDQCOM, "DQCOM01", codeM, true}, {&OpenTableDQRASA, "DQRASA00", codeM, true},
        {&OpenTableYQDOC, "YQDOC01", codeM, true}, {&OpenTableDQREL, "DQREL01", codeM, true},
        {&OpenTableDQDOC, "DQDOC01", mCode, true}, {&OpenTableDQLST, "DQLST01", codeM, true},
        {&OpenTableDQCCM, "DQCCM01", Code, false},
    };
    // The first table that fails ends the whole deletion, and rows already deleted from earlier
    // tables stay deleted. Calling again is possible, since a table without matching rows counts
    // as done.
    for (const auto &t : tables)
        if (!deleteKeyed(folder, t.open, QString::fromLatin1(t.tag), t.key, t.all, error))
            return false;
    const QString picture = dq::findExisting(folder, QStringLiteral("IMAGE\\MP") + Code.trimmed() + QStringLiteral(".OLE"));
    if (!picture.isEmpty())
        QFile::remove(picture);
    // The family step runs last and its result becomes the result of the whole call; when no
    // routine is registered, the deletion ends with success.
    if (familyDelete())
        return familyDelete()(folder, mCode, error);
    return true;
}
