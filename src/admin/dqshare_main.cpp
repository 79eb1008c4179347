// dqshare: several PCs saving persons on one data folder, and the check of what they left.
//
//   dqshare run FOLDER --writer NAME [--saves N] [--edit-every K] [--seed S] [--edit-any]
//        N saves of the personal record window (PersonSave): new persons under the next free
//        number (taken again when another PC got there first), and every K-th save an edit of
//        one of this writer's persons with a new memo. With --edit-any an edit takes any
//        person of the folder and counts up its edits in the info column ("e<n>"); an edit
//        another writer got in first with is read again and made anew. Prints one line:
//        "writer NAME inserts I edits E seconds T saves/s R calls/save C locks L reads R2
//         writes W stats S syncs Y opens O retries N renumbered M ... closes X lists D"  (calls reaching the OS for
//         table, memo and index files; saves started again after CodeTaken; proposed numbers
//         another PC took, replaced under the table lock; edits met by another writer's)
//   dqshare count FOLDER [--rounds N] [--mark HOST:PORT]
//        The calls one PC makes, alone on the folder, for one new person as the record window
//        saves it (the proposed number, its check, the save) and for one edit of that person,
//        N times after a first person (default 1). With --mark each step's end is also sent
//        as a UDP datagram "dqshare-step STEP" to HOST:PORT (for a packet capture).
//        One line per step: "STEP calls C opens O locks L reads R writes W stats S syncs Y closes X lists D",
//        printed as the step ends (first-save: the first person, who makes the side tables;
//        then propose, check, save-new of the second, edit, and new-person, their sum).
//   dqshare floor FOLDER [--saves N]
//        The least a new person's save can cost on FOLDER by the tables' lock protocol, with
//        no work between the calls and no crash safety: for each of three tables the
//        append (header lock, size, record lock, row, count, release), the index batch
//        (index lock, root header, a page read and written, root header written, release),
//        the record lock let go and both files flushed; the number's look (index lock, root
//        header, two pages, release), the anniversaries' look (shared index lock, root
//        header, release) and the memo file (create, write, flush, close, rename). Works on
//        scratch files FLOOR*.* it makes and removes. Prints
//        "floor ms/save T calls/save C".
//   dqshare warn FOLDER
//        The warning DQRUN shows at start for a data folder whose locks stay on this PC
//        (nothing when they reach the server).
//   dqshare check FOLDER --persons N [--events M] [--edits E]
//        N live persons with N distinct numbers; every memo file and memo column holds what its row says;
//        DQEVENT.DBF holds M rows; every tag of DQM.DBF, DQEVENT.DBF and DQCCM.DBF holds each
//        row once, in key order, under the key the row's values give; with --edits the edit
//        counts of the info columns add up to E (the edits of all --edit-any writers: less is
//        a lost update).
//        Prints "check ok ..." or the faults, one a line; exit code 0 when all is well.
//
// FOLDER must hold DQM.DBF, DQCCM.DBF, DQMS.DBF, DQEVENT.DBF and DQSYNC.DBF (dqdata init).
// Each run keeps its own PC settings in a temporary program folder.
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonSaveUnit.h"
#include "customers/persons/PersonTable.h"

#include "Dataset.h"
#include "DiskFile.h"
#include "ShareMount.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

using dq::xbase::Dataset;

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

QString option(const QStringList &args, const QString &name, const QString &def = QString())
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : def;
}

QString memoText(const QString &name, const QString &info) { return name + QStringLiteral(" | ") + info; }
// What an edit writes into the memo column DQM88: long enough for several memo blocks.
QString memoColumnText(const QString &name, int edit) { return memoText(name, QStringLiteral("e%1 ").arg(edit)).repeated(4); }

PersonEntry entryFor(const QString &code, const QString &name, const QString &info)
{
    PersonEntry e;
    e.person = {{"DQM05", code},         {"DQM01", name},           {"DQM02", info},       {"DQM03", QStringLiteral("남")},
                {"DQM04", "VIP"},        {"DQM07", "2024.03.05"},   {"DQM12", "010-1234-5678"},
                {"DQM21", "135-080"},    {"DQM22", QStringLiteral("서울 강남구 역삼동")}, {"DQM24", QStringLiteral("길동상사")},
                {"DQM27", "02  -555-1234"}, {"DQM31", "463-020"},  {"DQM32", QStringLiteral("경기 성남시 분당구")}};
    e.dmWork = true;
    e.memo = memoText(name, info);
    return e;
}

// The person table and the audit table a save writes, opened shared as the record window opens
// them; false (with the reason on stderr) when one cannot be opened.
bool openSaveTables(const QString &folder, Dataset &dqm, Dataset &events)
{
    if (!OpenTableDQM(folder, dqm, true, false)) {
        err << "DQM.DBF: " << xOpenTableMessage(dqm) << "\n";
        return false;
    }
    events.setTableName("DQEVENT.DBF");
    if (!dq::openerByName("xEventOpen")(folder, events, true, false)) {
        err << "DQEVENT.DBF: " << xOpenTableMessage(events) << "\n";
        return false;
    }
    return true;
}

int run(const QString &folder, const QStringList &args)
{
    const QString writer = option(args, "--writer", "W");
    const int saves = option(args, "--saves", "100").toInt();
    const int editEvery = qMax(0, option(args, "--edit-every", "3").toInt());
    const bool editAny = args.contains(QStringLiteral("--edit-any"));
    int conflicts = 0; // edits refused because another writer saved the person first
    QRandomGenerator rng(option(args, "--seed", "1").toUInt() ^ qHash(writer));
    QTemporaryDir pc;
    dq::setProgramFolder(pc.path());
    xSetMessageAnswerer([](const MessageEvent &e) {
        err << "message: " << QString(e.text).replace('\r', ' ') << "\n";
        err.flush();
        return false; // questions ("take the next number?") are answered no: we pick it ourselves
    });

    Dataset dqm, events;
    if (!openSaveTables(folder, dqm, events))
        return 1;

    CustomerNumbers::SideTables sides(folder);
    QStringList mine;
    int inserts = 0, edits = 0;
    int retries = 0, renumbered = 0; // whole saves started again; numbers taken anew under the lock
    dq::xbase::resetIoCounts();
    dq::xbase::io::keepWaitPlaces(true);
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= saves; ++i) {
        PersonSaveContext c;
        c.dataFolder = folder;
        c.sides = &sides;
        if (editAny && editEvery > 0 && i % editEvery == 0 && dqm.recordCount() > 0) {
            // Any person of the folder, so writers of both PCs edit the same ones. The info
            // column counts the edits saved: an overwritten edit (a lost update) shows as a
            // count smaller than the edits all writers saved.
            bool saved = false;
            for (int attempt = 0; attempt < 200 && !saved; ++attempt) {
                if (!dqm.setOrder(0) || !dqm.go(1 + rng.bounded(dqm.recordCount())) || dqm.isDeleted()
                    || dqm.field("DQM05").trimmed().isEmpty())
                    continue;
                const uint32_t row = dqm.recNo();
                const QString code = dqm.field("DQM05");
                const QString name = dqm.field("DQM01").trimmed();
                const QString info = dqm.field("DQM02").trimmed();
                const int count = info.startsWith('e') ? info.mid(1).toInt() : 0;
                c.mode = PersonMode::Edit;
                c.memoChanged = true;
                c.shownRow = PersonSave::snapshot(dqm);
                c.shownInsurance = PersonFields(); // the sheet shown blank, as the entry leaves it
                QString why;
                const PersonSave::Result r = PersonSave::save(dqm, events, entryFor(code, name, QStringLiteral("e%1").arg(count + 1)), c, &why);
                if (r == PersonSave::Result::ChangedElsewhere) {
                    ++conflicts;
                    continue;
                }
                if (r != PersonSave::Result::Saved) {
                    err << "edit of " << code << " failed: " << why << " / " << dqm.lastError().message() << "\n";
                    return 1;
                }
                // Then the row's memo column, as the record windows write theirs: the memo
                // file's next free block moves at every write, so writers of both PCs meet there.
                if (!dqm.go(row) || !dqm.lockRecord() || !dqm.setField("DQM88", memoColumnText(name, count + 1))
                    || !dqm.unlockRecord() || !dqm.commit()) {
                    err << "memo column of " << code << " failed: " << dqm.lastError().message() << "\n";
                    dqm.unlockRecord();
                    return 1;
                }
                saved = true;
            }
            if (!saved) {
                err << "no edit could be saved\n";
                return 1;
            }
            ++edits;
            continue;
        }
        if (!editAny && editEvery > 0 && i % editEvery == 0 && !mine.isEmpty()) {
            c.shownRow.clear();
            const QString code = mine[int(rng.bounded(quint32(mine.size())))];
            if (!dqm.setOrder(QStringLiteral("DQM05")) || !dqm.seekExact(code)) {
                err << "person " << code << " not found for an edit\n";
                return 1;
            }
            const QString name = dqm.field("DQM01").trimmed();
            c.mode = PersonMode::Edit;
            c.memoChanged = true;
            c.shownInsurance = PersonFields(); // the sheet shown blank, as the entry leaves it
            QString why;
            if (PersonSave::save(dqm, events, entryFor(code, name, QStringLiteral("edit %1 %2").arg(writer).arg(i)), c, &why)
                != PersonSave::Result::Saved) {
                err << "edit of " << code << " failed: " << why << " / " << dqm.lastError().message() << " / "
                    << events.lastError().message() << "\n";
                return 1;
            }
            ++edits;
            continue;
        }
        c.mode = PersonMode::Insert;
        c.shownRow.clear();
        const QString name = QStringLiteral("%1-%2").arg(writer).arg(i);
        PersonSave::Result r = PersonSave::Result::CodeTaken;
        QString code;
        QString why;
        for (int attempt = 0; attempt < 100 && r == PersonSave::Result::CodeTaken; ++attempt) {
            code = PersonSave::proposeCode(dqm, nullptr, nullptr, &sides, true);
            if (code.isEmpty()) {
                err << "no next number: " << dqm.lastError().message() << "\n";
                return 1;
            }
            c.proposedCode = code;
            int passed = 0;
            c.numberRetries = &passed;
            r = PersonSave::save(dqm, events, entryFor(code, name, editAny ? QStringLiteral("e0") : QStringLiteral("new %1").arg(writer)), c, &why);
            renumbered += passed;
            if (r == PersonSave::Result::CodeTaken)
                ++retries;
            else if (r == PersonSave::Result::Saved)
                code = dqm.field(QStringLiteral("DQM05"));
        }
        if (r != PersonSave::Result::Saved) {
            err << "save of " << name << " failed: " << why << " / " << dqm.lastError().message() << " / "
                << events.lastError().message() << "\n";
            return 1;
        }
        mine << code;
        ++inserts;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const dq::xbase::IoCounts n = dq::xbase::ioCounts();
    const int total = inserts + edits;
    out << QStringLiteral("writer %1 inserts %2 edits %3 seconds %4 saves/s %5 calls/save %6 locks %7 reads %8 writes %9 stats %10 syncs %11 opens %12 retries %13 renumbered %14 conflicts %15 "
                          "lock-ms %16 read-ms %17 write-ms %18 sync-ms %19 wait-ms %20 finished %21 closes %22 lists %23\n")
               .arg(writer)
               .arg(inserts)
               .arg(edits)
               .arg(seconds, 0, 'f', 2)
               .arg(total / qMax(seconds, 1e-9), 0, 'f', 1)
               .arg(double(n.total()) / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.locks) / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.reads) / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.writes) / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.stats) / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.syncs) / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.opens) / qMax(total, 1), 0, 'f', 1)
               .arg(retries)
               .arg(renumbered)
               .arg(conflicts)
               .arg(double(n.lockNs) / 1e6 / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.readNs) / 1e6 / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.writeNs) / 1e6 / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.syncNs) / 1e6 / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.waitNs) / 1e6 / qMax(total, 1), 0, 'f', 1)
               .arg(PersonSaveUnit::finishedCount())
               .arg(double(n.closes) / qMax(total, 1), 0, 'f', 1)
               .arg(double(n.lists) / qMax(total, 1), 0, 'f', 1);
    // Where the waits went: each lock's file and kind, its pauses and the time asleep in them.
    for (const dq::xbase::io::WaitPlace &w : dq::xbase::io::waitPlaces())
        out << QStringLiteral("wait %1 pauses/save %2 ms/save %3\n")
                   .arg(QString::fromStdString(w.place).replace(' ', '-'))
                   .arg(double(w.pauses) / qMax(total, 1), 0, 'f', 2)
                   .arg(double(w.waitNs) / 1e6 / qMax(total, 1), 0, 'f', 1);
    dqm.close();
    events.close();
    return 0;
}

QString countsLine(const QString &step, const dq::xbase::IoCounts &n)
{
    return QStringLiteral("%1 calls %2 opens %3 locks %4 reads %5 writes %6 stats %7 syncs %8 closes %9 lists %10\n")
        .arg(step)
        .arg(n.total())
        .arg(n.opens)
        .arg(n.locks)
        .arg(n.reads)
        .arg(n.writes)
        .arg(n.stats)
        .arg(n.syncs)
        .arg(n.closes)
        .arg(n.lists);
}

// Where each step's end is told besides stdout (dqshare count --mark HOST:PORT): one UDP
// datagram "dqshare-step STEP", so that a packet capture of the share's traffic can be cut
// into the steps it belongs to. Closed: nothing is sent.
class StepMarks {
public:
    explicit StepMarks(const QString &to)
    {
        const qsizetype colon = to.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0)
            return;
        bool portOk = false;
        const uint port = to.mid(colon + 1).toUInt(&portOk);
        if (!portOk || port == 0 || port > 65535)
            return;
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(port));
        if (::inet_pton(AF_INET, to.left(colon).toLatin1().constData(), &a.sin_addr) != 1)
            return;
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        to_ = a;
    }
    ~StepMarks()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool open() const { return fd_ >= 0; }
    StepMarks(const StepMarks &) = delete;
    StepMarks &operator=(const StepMarks &) = delete;
    void send(const QString &step) const
    {
        if (fd_ < 0)
            return;
        const QByteArray text = "dqshare-step " + step.toLatin1();
        ::sendto(fd_, text.constData(), size_t(text.size()), 0, reinterpret_cast<const sockaddr *>(&to_), sizeof to_);
    }

private:
    int fd_ = -1;
    sockaddr_in to_ {};
};

// Each step's line goes out as the step ends: under strace -f the line's write marks where
// the step's calls end (scripts/save-calls.sh counts the calls between the lines).
void printStep(const QString &step, const dq::xbase::IoCounts &n, const StepMarks &marks)
{
    out << countsLine(step, n);
    out.flush();
    marks.send(step);
}

dq::xbase::IoCounts countsSince(const dq::xbase::IoCounts &from) { return dq::xbase::ioCounts().since(from); }

int count(const QString &folder, const QStringList &args)
{
    const int rounds = qMax(1, option(args, QStringLiteral("--rounds"), QStringLiteral("1")).toInt());
    const QString markTo = option(args, QStringLiteral("--mark"));
    const StepMarks marks(markTo);
    if (!markTo.isEmpty() && !marks.open()) {
        err << "--mark needs an IPv4 address and a port, as 127.0.0.1:9999: " << markTo << "\n";
        return 2;
    }
    QTemporaryDir pc;
    dq::setProgramFolder(pc.path());
    xSetMessageAnswerer([](const MessageEvent &e) {
        err << "message: " << QString(e.text).replace('\r', ' ') << "\n";
        return false;
    });
    Dataset dqm, events;
    if (!openSaveTables(folder, dqm, events))
        return 1;
    // As the record window does it: the number is proposed (and claimed) when the entry
    // begins and saved with F12 as proposed. The number's check is counted too (in the new
    // person's sum, as ever), though the window makes it only for a number typed over the
    // proposal. The first person makes the side tables a save creates.
    CustomerNumbers::SideTables sides(folder);
    for (int round = 0; round <= rounds; ++round) {
        PersonSaveContext c;
        c.dataFolder = folder;
        c.mode = PersonMode::Insert;
        c.sides = &sides;
        const dq::xbase::IoCounts atStart = dq::xbase::ioCounts();
        const QString code = PersonSave::proposeCode(dqm, nullptr, nullptr, &sides, true);
        const dq::xbase::IoCounts propose = countsSince(atStart);
        if (round > 0)
            printStep("propose", propose, marks);
        const dq::xbase::IoCounts before = dq::xbase::ioCounts();
        if (code.isEmpty() || PersonSave::checkCode(dqm, code, &sides) != PersonSave::CodeCheck::Free) {
            err << "no free number: " << dqm.lastError().message() << "\n";
            return 1;
        }
        const dq::xbase::IoCounts checkCalls = countsSince(before);
        if (round > 0)
            printStep("check", checkCalls, marks);
        c.proposedCode = code;
        const dq::xbase::IoCounts beforeSave = dq::xbase::ioCounts();
        const QString name = QStringLiteral("count-%1").arg(round);
        if (PersonSave::save(dqm, events, entryFor(code, name, "new"), c) != PersonSave::Result::Saved) {
            err << "save failed: " << dqm.lastError().message() << "\n";
            return 1;
        }
        const dq::xbase::IoCounts insert = countsSince(beforeSave);
        printStep(round > 0 ? "save-new" : "first-save", insert, marks);
        if (round == 0)
            continue;
        PersonSaveContext e;
        e.dataFolder = folder;
        e.mode = PersonMode::Edit;
        e.memoChanged = true;
        e.sides = &sides;
        e.shownRow = PersonSave::snapshot(dqm);
        // As the window shows it: the insurance sheet blank (the entry leaves it so).
        e.shownInsurance = PersonFields();
        const dq::xbase::IoCounts beforeEdit = dq::xbase::ioCounts();
        if (PersonSave::save(dqm, events, entryFor(code, name, "edited"), e) != PersonSave::Result::Saved) {
            err << "edit failed: " << dqm.lastError().message() << "\n";
            return 1;
        }
        printStep("edit", countsSince(beforeEdit), marks);
        dq::xbase::IoCounts whole = propose;
        whole += checkCalls;
        whole += insert;
        printStep("new-person", whole, marks);
    }
    return 0;
}

// The calls of one new person's save as the lock protocol has them, timed alone on folder.
int protocolFloor(const QString &folder, const QStringList &args)
{
    using dq::xbase::DiskFile;
    using Kind = DiskFile::LockKind;
    const int saves = option(args, QStringLiteral("--saves"), QStringLiteral("60")).toInt();
    constexpr int64_t kHeaderLock = 0x7FFFFFFE; // the table's and the index's lock byte
    constexpr int kRow = 1872, kPage = 1024;
    struct Table {
        DiskFile dbf, nsx;
    };
    std::vector<Table> tables(3);
    QStringList made;
    auto cleanup = qScopeGuard([&] {
        for (Table &t : tables) {
            t.dbf.close();
            t.nsx.close();
        }
        for (const QString &f : made)
            QFile::remove(f);
    });
    const QString memo = QStringLiteral("%1/FLOOR-MEMO.TXT").arg(folder);
    made << memo << memo + QStringLiteral(".~floor");
    const QByteArray pageBytes(kPage, '\0');
    for (int i = 0; i < 3; ++i) {
        for (const char *ext : {"DBF", "NSX"}) {
            const QString path = QStringLiteral("%1/FLOOR%2.%3").arg(folder).arg(i).arg(QLatin1String(ext));
            auto f = DiskFile::create(path, false);
            if (!f) {
                err << "cannot create " << path << ": " << f.status().message() << "\n";
                return 1;
            }
            made << path;
            for (int p = 0; p < 16; ++p)
                f->write(int64_t(p) * kPage, pageBytes);
            f->sync();
            (ext[0] == 'D' ? tables[i].dbf : tables[i].nsx) = std::move(*f);
        }
    }
    QByteArray row(kRow, ' '), page(kPage, '\0');
    char header[kPage];
    const int timeout = 10000;
    auto lockOrFail = [&](DiskFile &f, int64_t at, Kind kind) {
        if (f.lock(at, 1, kind, timeout).ok())
            return true;
        err << "lock failed on " << f.path() << "\n";
        return false;
    };
    dq::xbase::resetIoCounts();
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < saves; ++n) {
        // The number's look under the person table's header lock comes first.
        Table &people = tables[0];
        if (!lockOrFail(people.dbf, kHeaderLock, Kind::Exclusive) || !lockOrFail(people.nsx, kHeaderLock, Kind::Shared))
            return 1;
        people.nsx.readExact(0, header, kPage, "floor");
        people.nsx.readExact(kPage, page.data(), kPage, "floor");
        people.nsx.readExact(2 * kPage, page.data(), kPage, "floor");
        people.nsx.unlock(kHeaderLock, 1);
        for (int t = 0; t < 3; ++t) {
            Table &tab = tables[t];
            if (t > 0 && !lockOrFail(tab.dbf, kHeaderLock, Kind::Exclusive))
                return 1;
            auto end = tab.dbf.size();
            const int64_t at = end ? *end : 0;
            const int64_t recordLock = kHeaderLock - 1 - n;
            if (!lockOrFail(tab.dbf, recordLock, Kind::Exclusive))
                return 1;
            tab.dbf.write(at, row);
            tab.dbf.write(1, header, 7);
            tab.dbf.unlock(kHeaderLock, 1);
            if (!lockOrFail(tab.nsx, kHeaderLock, Kind::Exclusive))
                return 1;
            tab.nsx.readExact(0, header, kPage, "floor");
            tab.nsx.readExact(3 * kPage, page.data(), kPage, "floor");
            tab.nsx.write(3 * kPage, page);
            tab.nsx.write(0, header, 14);
            tab.nsx.unlock(kHeaderLock, 1);
            tab.dbf.unlock(recordLock, 1);
            tab.dbf.sync();
            tab.nsx.sync();
        }
        // The anniversaries' look, then the memo file.
        Table &dates = tables[2];
        if (!lockOrFail(dates.nsx, kHeaderLock, Kind::Shared))
            return 1;
        dates.nsx.readExact(0, header, kPage, "floor");
        dates.nsx.unlock(kHeaderLock, 1);
        auto m = DiskFile::create(memo + QStringLiteral(".~floor"), true);
        if (!m) {
            err << "cannot create the memo file: " << m.status().message() << "\n";
            return 1;
        }
        m->write(0, row.left(64));
        m->sync();
        m->close();
        if (std::rename(QFile::encodeName(memo + QStringLiteral(".~floor")).constData(), QFile::encodeName(memo).constData()) != 0) {
            err << "cannot rename the memo file\n";
            return 1;
        }
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6 / saves;
    const dq::xbase::IoCounts n = dq::xbase::ioCounts();
    const double calls = double(n.total()) / saves + 1.0; // the rename is not counted
    out << QStringLiteral("floor ms/save %1 calls/save %2\n").arg(ms, 0, 'f', 1).arg(calls, 0, 'f', 1);
    return 0;
}

// Every tag of an open table holds every record once, in ascending key order, each under
// the key its row's values give.
void checkTags(Dataset &table, uint32_t records, QStringList &faults)
{
    for (int t = 1; t <= table.tagCount(); ++t) {
        const QString expr = table.tagExpression(t).trimmed();
        if (!table.setOrder(t)) {
            faults << QStringLiteral("tag %1: %2").arg(table.tagName(t), table.lastError().message());
            continue;
        }
        std::set<uint32_t> seen;
        QByteArray previous;
        bool ordered = true;
        for (bool more = table.first(); more && !table.eof(); more = table.next()) {
            if (!seen.insert(table.recNo()).second) {
                faults << QStringLiteral("tag %1 reaches record %2 twice").arg(table.tagName(t)).arg(table.recNo());
                break;
            }
            if (table.fieldIndex(expr) >= 0) {
                const QByteArray key = table.fieldBytes(expr);
                if (!previous.isNull() && std::memcmp(previous.constData(), key.constData(), size_t(qMin(previous.size(), key.size()))) > 0)
                    ordered = false;
                previous = key;
            }
        }
        // Each entry of the tag against the key the row's values give.
        std::vector<Dataset::ListRow> entries;
        for (bool more = true; more;) {
            const size_t before = entries.size();
            Dataset::ListRow after = entries.empty() ? Dataset::ListRow{} : entries.back();
            if (!table.readRowsAfter(entries.empty() ? nullptr : &after, 200, entries))
                break;
            more = entries.size() > before;
        }
        int wrongKeys = 0;
        for (const Dataset::ListRow &e : entries) {
            Dataset::ListRow own;
            if (!table.readRow(e.recno, own) || own.key != e.key) {
                if (++wrongKeys <= 5)
                    faults << QStringLiteral("tag %1 holds record %2 under a key its values do not give")
                                  .arg(table.tagName(t))
                                  .arg(e.recno);
            }
        }
        if (entries.size() != records)
            faults << QStringLiteral("tag %1 lists %2 of %3 records").arg(table.tagName(t)).arg(entries.size()).arg(records);
        if (!table.lastError().isOk())
            faults << QStringLiteral("tag %1: %2").arg(table.tagName(t), table.lastError().message());
        if (seen.size() != records)
            faults << QStringLiteral("tag %1 holds %2 of %3 records").arg(table.tagName(t)).arg(seen.size()).arg(records);
        if (!ordered)
            faults << QStringLiteral("tag %1 is out of order").arg(table.tagName(t));
    }
}

int check(const QString &folder, const QStringList &args)
{
    const int persons = option(args, "--persons", "-1").toInt();
    const int eventRows = option(args, "--events", "-1").toInt();
    const int editsSaved = option(args, "--edits", "-1").toInt();
    long editCounts = 0;
    QStringList faults;
    QTemporaryDir pc;
    dq::setProgramFolder(pc.path());

    Dataset dqm;
    dqm.setFolder(folder);
    dqm.setTableName("DQM.DBF");
    dqm.setShowDeleted(true);
    if (!dqm.open()) {
        err << dqm.lastError().message() << "\n";
        return 1;
    }
    const uint32_t records = dqm.recordCount();
    std::map<QString, int> codes;
    int live = 0;
    for (uint32_t r = 1; r <= records; ++r) {
        if (!dqm.go(r)) {
            faults << QStringLiteral("record %1 cannot be read: %2").arg(r).arg(dqm.lastError().message());
            continue;
        }
        if (dqm.isDeleted())
            continue;
        ++live;
        const QString code = dqm.field("DQM05");
        if (const QString info = dqm.field("DQM02").trimmed(); info.startsWith('e'))
            editCounts += info.mid(1).toInt();
        if (++codes[code] == 2)
            faults << QStringLiteral("number %1 is held twice").arg(code.trimmed());
        const QString want = memoText(dqm.field("DQM01").trimmed(), dqm.field("DQM02").trimmed());
        const QString got = xMemoLoadText(PersonTable::memoPath(folder, code));
        if (got.trimmed() != want)
            faults << QStringLiteral("memo of %1: \"%2\", the row says \"%3\"").arg(code.trimmed(), got.trimmed(), want);
        // Every edit writes the row's memo column after it; writers of both PCs may do so after
        // each other's edits, so it holds the text of one of them, whole.
        const QString column = dqm.field("DQM88");
        const bool edited = dqm.field("DQM02").trimmed().startsWith('e') && dqm.field("DQM02").trimmed() != QLatin1String("e0");
        const int columnEdit = column.section(QLatin1Char('|'), 1, 1).trimmed().section(QLatin1Char(' '), 0, 0).mid(1).toInt();
        if ((edited || !column.isEmpty()) && column.trimmed() != memoColumnText(dqm.field("DQM01").trimmed(), columnEdit).trimmed())
            faults << QStringLiteral("memo column of %1 is torn: \"%2\"").arg(code.trimmed(), column.left(80));
    }
    if (persons >= 0 && live != persons)
        faults << QStringLiteral("%1 persons, %2 expected").arg(live).arg(persons);
    if (editsSaved >= 0 && editCounts != editsSaved)
        faults << QStringLiteral("lost updates: the persons count %1 edits, the writers saved %2").arg(editCounts).arg(editsSaved);

    checkTags(dqm, records, faults);
    const int tags = dqm.tagCount();
    dqm.close();

    Dataset events;
    events.setFolder(folder);
    events.setTableName("DQEVENT.DBF");
    events.setShowDeleted(true);
    int eventCount = -1;
    if (events.open()) {
        eventCount = int(events.recordCount());
        checkTags(events, uint32_t(eventCount), faults);
        events.close();
    } else {
        faults << events.lastError().message();
    }
    // The vehicle and insurance table: one row a new person, indexed as well.
    Dataset vehicles;
    vehicles.setFolder(folder);
    vehicles.setTableName("DQCCM.DBF");
    vehicles.setShowDeleted(true);
    if (vehicles.open()) {
        checkTags(vehicles, vehicles.recordCount(), faults);
        vehicles.close();
    } else {
        faults << vehicles.lastError().message();
    }
    if (eventRows >= 0 && eventCount != eventRows)
        faults << QStringLiteral("%1 audit rows, %2 expected").arg(eventCount).arg(eventRows);

    for (const QString &f : faults)
        out << "fault: " << f << "\n";
    out << QStringLiteral("check %1 persons %2 records %3 tags %4 audit rows %5\n")
               .arg(faults.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FAILED"))
               .arg(live)
               .arg(records)
               .arg(tags)
               .arg(eventCount);
    return faults.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2) {
        err << "usage: dqshare run FOLDER --writer NAME [--saves N] [--edit-every K] [--seed S]\n"
               "       dqshare count FOLDER\n"
               "       dqshare floor FOLDER [--saves N]\n"
               "       dqshare warn FOLDER\n"
               "       dqshare check FOLDER [--persons N] [--events M]\n";
        return 2;
    }
    int code = 2;
    if (args[0] == QLatin1String("run"))
        code = run(args[1], args);
    else if (args[0] == QLatin1String("count"))
        code = count(args[1], args);
    else if (args[0] == QLatin1String("check"))
        code = check(args[1], args);
    else if (args[0] == QLatin1String("floor"))
        code = protocolFloor(args[1], args);
    else if (args[0] == QLatin1String("warn")) {
        const QString w = dq::shareLockWarning(args[1]);
        if (!w.isEmpty())
            out << QString(w).replace('\r', '\n') << "\n";
        code = 0;
    }
    out.flush();
    err.flush();
    return code;
}
