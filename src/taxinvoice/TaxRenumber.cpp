/*
 * Pads document numbers with zeros to a chosen width and carries the item lines along. plan and
 * run read all rows into memory and apply the same refusals; run then handles one document at a
 * time: progress, audit, row lock, journal entry, header write, lines. The journal is what ties
 * header and lines together, since they are separate tables: from its entry finishCut can tell
 * whether a header already changed and move the remaining lines. finishCut is used at the start
 * and end of run and by finishCutRun. Cursor order and row of the header are put back afterwards.
 */
#include "TaxRenumber.h"

#include "CrashPoint.h"
#include "Dataset.h"
#include "RenumberJournal.h"
#include "TaxTables.h"
#include "uLibDQ.h"

#include <QFileInfo>
#include <QHash>

#include <vector>

using dq::xbase::Dataset;

namespace {

// plan, run and finishCutRun must all pass this same name, so that they work with the same
// journal.
const QString kTableFile = QStringLiteral("DQTAX.DBF");

// The record number identifies the document throughout the run, because its number is the very
// value being changed. Both numbers are kept trimmed; padding to the stored width happens in run.
struct Row {
    uint32_t recno;
    QString oldNo, newNo;
};

// Every document in record order; the header's order and row are put back.
std::vector<Row> readRows(Dataset &header, int width)
{
    const int oldOrder = header.order();
    const uint32_t oldRow = header.recNo();
    header.setOrder(0);
    std::vector<Row> rows;
    for (bool ok = header.first(); ok && !header.eof(); ok = header.next()) {
        const QString n = header.field(QStringLiteral("DQTAX01")).trimmed();
        rows.push_back({header.recNo(), n, TaxRenumber::newNumber(n, width)});
    }
    header.setOrder(oldOrder);
    // A record number of 0 means there was no current row to return to.
    if (oldRow)
        header.go(oldRow);
    return rows;
}

// Checks the width first, then collisions. Rows that keep their number take part as well: at width
// 3, "7" and "007" both end as "007", and the refusal names the two.
QString refusalOf(const std::vector<Row> &rows, int width)
{
    if (const QString refusal = TaxRenumber::widthRefusal(width, int(rows.size())); !refusal.isEmpty())
        return refusal;
    // No two documents may end up with one number.
    QHash<QString, QString> owners; // new number -> old number
    for (const Row &r : rows) {
        const auto it = owners.constFind(r.newNo);
        if (it != owners.constEnd())
            return QStringLiteral("문서번호 ") + r.oldNo + QStringLiteral("와(과) ") + it.value()
                   + QStringLiteral("이(가) 모두 ") + r.newNo
                   + QStringLiteral("(으)로 바뀌게 되므로 처리할 수 없습니다.\r\r문서번호를 확인 후 다시 작업바랍니다.");
        owners.insert(r.newNo, r.oldNo);
    }
    return QString();
}

// The lines of a document (DQTAXB01 = oldKey) take newKey. False when one could not.
bool moveLines(Dataset &lines, const QString &oldKey, const QString &newKey)
{
    lines.setOrder(QStringLiteral("DQTAXB01"));
    // The record numbers are collected before anything is written, because changing DQTAXB01 moves
    // a line within the very index being walked.
    std::vector<uint32_t> lineRows;
    if (lines.seek(oldKey))
        for (; !lines.eof() && lines.recNo() != 0 && lines.field(QStringLiteral("DQTAXB01")) == oldKey; lines.next())
            lineRows.push_back(lines.recNo());
    bool ok = true;
    for (uint32_t lr : lineRows) {
        if (!lines.go(lr) || !lines.lockRecord() || !lines.setField(QStringLiteral("DQTAXB01"), newKey)
            || !lines.unlockRecord() || !lines.commit()) {
            // A line that fails is rolled back and unlocked, and the loop goes on, so one locked
            // line does not keep the others from moving.
            lines.cancelChanges();
            lines.unlockRecord();
            ok = false;
        }
    }
    return ok;
}

// The document a cut run was moving: when its header holds the new number, its lines follow.
// Returns the message for the user; the journal is emptied.
QString finishCut(Dataset &header, Dataset &lines, RenumberJournal &journal)
{
    const RenumberJournal::Leftover left = journal.leftover();
    if (!left.present)
        return QString();
    int changed = left.done;
    if (left.cut) {
        const RenumberJournal::Entry &e = *left.cut;
        const int oldOrder = header.order();
        const uint32_t oldRow = header.recNo();
        header.setOrder(0);
        // If the header still holds the old number, the cut came before its write and the lines
        // still match it, so nothing is moved. Moving again is harmless: lines already carried no
        // longer match the old key.
        if (header.go(e.record) && header.field(QStringLiteral("DQTAX01")) == e.newNo) {
            moveLines(lines, e.oldNo, e.newNo);
            ++changed;
        }
        header.setOrder(oldOrder);
        if (oldRow)
            header.go(oldRow);
    }
    journal.clear();
    return QStringLiteral("지난번 문서번호 정리 작업이 중간에 끊어졌습니다.\r\r"
                          "%1건의 문서번호가 변경된 상태로 품목까지 모두 정리하였습니다.")
        .arg(changed);
}

} // namespace

// Allows at most 10^width - 1 documents, so width 2 takes 99 and refuses 100. The loop stops once
// room exceeds rowCount: for 50 documents at width 4 it ends at 100. The test for width <= 0 is
// needed for an empty table, where 0 < 0 would let width 0 through.
QString TaxRenumber::widthRefusal(int width, int rowCount)
{
    if (width > 10)
        return kTooWideText;
    qint64 room = 1;
    for (int i = 0; i < width && room <= rowCount; ++i)
        room *= 10;
    if (width <= 0 || room - 1 < rowCount)
        return kTooNarrowText;
    return QString();
}

QString TaxRenumber::newNumber(const QString &number, int width)
{
    // Pads by length alone without checking for digits: "A1" at width 4 gives "00A1", and a blank
    // number gives "0000". Numbers already long enough are only trimmed, so a second run at the
    // same width changes nothing.
    const QString n = number.trimmed();
    return n.size() < width ? n.rightJustified(width, QLatin1Char('0')) : n;
}

TaxRenumber::Plan TaxRenumber::plan(Dataset &header, int width)
{
    Plan p;
    p.width = width;
    const std::vector<Row> rows = readRows(header, width);
    p.rowCount = int(rows.size());
    for (const Row &r : rows)
        p.toChange += r.newNo != r.oldNo ? 1 : 0;
    p.refusal = refusalOf(rows, width);
    // The journal is asked only when the numbers themselves allow the run. This is a preview
    // without a hold on the journal, so run takes the journal and checks everything again.
    if (p.refusal.isEmpty() && RenumberJournal(header.folder(), kTableFile).busyElsewhere())
        p.refusal = RenumberJournal::busyText();
    return p;
}

QString TaxRenumber::confirmText(const Plan &p)
{
    return QStringLiteral("전체 문서번호를 %1자리로 정리합니다.\r전체 %2건 중 %3건의 문서번호가 바뀝니다.\r\r계속하겠습니까 ?")
        .arg(p.width)
        .arg(p.rowCount)
        .arg(p.toChange);
}

TaxRenumber::Result TaxRenumber::run(Dataset &header, Dataset &lines, int width,
                                     const std::function<bool(int, int)> &progress, const Audit &audit)
{
    Result result;
    RenumberJournal journal(header.folder(), kTableFile);
    // Must come before any read or write of the tables: only the holder of the journal may settle
    // leftovers or renumber.
    switch (journal.take()) {
    case RenumberJournal::Hold::Taken:
        break;
    case RenumberJournal::Hold::Busy:
        result.message = RenumberJournal::busyText();
        return result;
    case RenumberJournal::Hold::Failed:
        result.message = journal.error().userMessage();
        return result;
    }
    // Leftovers are settled before the rows are read, because the journal is about to be reused
    // and its old entry is needed to find the lines left under the old number.
    const QString cutText = finishCut(header, lines, journal);

    const int oldOrder = header.order();
    const uint32_t oldRow = header.recNo();
    auto restore = [&] {
        header.setOrder(oldOrder);
        if (oldRow)
            header.go(oldRow);
        lines.setOrder(QStringLiteral("DQTAXB01"));
    };
    const std::vector<Row> rows = readRows(header, width);
    if (const QString refusal = refusalOf(rows, width); !refusal.isEmpty()) {
        restore();
        result.message = cutText.isEmpty() ? refusal : cutText + QStringLiteral("\r\r") + refusal;
        return result;
    }
    header.setOrder(0);

    // Set once every refusal is past, so it is also true for a run that finds nothing to change or
    // is cancelled at the first row.
    result.ran = true;
    QString failure;
    int pos = 0;
    for (const Row &r : rows) {
        // Counts skipped rows too, so progress can reach the full count; the same position
        // identifies the journal entry.
        ++pos;
        // Asked before the document is touched, so a cancel leaves no half-moved document.
        if (progress && !progress(pos, int(rows.size()))) {
            result.cancelled = true;
            break;
        }
        if (r.newNo == r.oldNo)
            continue;
        const QString oldKey = TaxTables::padNumber(r.oldNo);
        const QString newKey = TaxTables::padNumber(r.newNo);
        if (audit && !audit(oldKey, newKey)) {
            failure = QStringLiteral("변경내역을 기록하지 못해 번호변경을 멈췄습니다.");
            break;
        }
        if (!header.go(r.recno) || !header.lockRecord()) {
            failure = header.errorText();
            break;
        }
        // The entry must be written before the header. In the other order, a stop between the two
        // would leave a changed header with nothing recording which old key its lines carry.
        if (const auto st = journal.begin({pos, r.recno, oldKey, newKey}); !st.isOk()) {
            header.unlockRecord();
            failure = st.userMessage();
            break;
        }
        dq::xbase::crashPoint("renumber-journal-written");
        // DQTAX65 contains the document number, so it is rebuilt and written under the same lock;
        // otherwise the quick search would still find the old number.
        const QString search = TaxTables::searchColumn(newKey, header.field(QStringLiteral("DQTAX04")),
                                                       header.field(QStringLiteral("DQTAX05")));
        if (!header.setField(QStringLiteral("DQTAX01"), newKey) || !header.setField(QStringLiteral("DQTAX65"), search)
            || !header.unlockRecord() || !header.commit()) {
            failure = header.errorText();
            header.cancelChanges();
            header.unlockRecord();
            break;
        }
        dq::xbase::crashPoint("renumber-row-written");
        // Counts headers, so it goes up before the lines are moved and includes a document whose
        // lines then fail.
        ++result.changed;
        if (!moveLines(lines, oldKey, newKey))
            failure = lines.errorText();
        dq::xbase::crashPoint("renumber-row-carried");
        journal.done(pos);
        if (!failure.isEmpty())
            break;
    }
    // A document begun and not finished is settled as the next run would settle it.
    finishCut(header, lines, journal);
    // finishCut returns early without emptying the journal when it finds nothing left, so it is
    // emptied here for that case.
    journal.clear();
    restore();
    // A failure outranks a cancel, and both state how many documents changed. The notice about an
    // earlier cut run is put in front of either.
    if (!failure.isEmpty())
        result.message = failure + QStringLiteral("\r\r") + stoppedText(result.changed);
    else if (result.cancelled)
        result.message = stoppedText(result.changed);
    else
        result.message = kDoneText;
    if (!cutText.isEmpty())
        result.message = cutText + QStringLiteral("\r\r") + result.message;
    return result;
}

QString TaxRenumber::stoppedText(int changed)
{
    return QStringLiteral("작업을 중단하였습니다.\r%1건의 문서번호가 바뀌었습니다.").arg(changed);
}

QString TaxRenumber::finishCutRun(const QString &dataFolder)
{
    const QString journalPath = RenumberJournal(dataFolder, kTableFile).path();
    // A missing or empty journal has size 0, so an ordinary start returns here without opening the
    // tables.
    if (QFileInfo(journalPath).size() <= 0)
        return QString();
    Dataset header, lines;
    // If the header table is open, the failure came from the lines table, so its error is the one
    // returned.
    if (!OpenTableDQTAX(dataFolder, header, false, false) || !OpenTableDQTAXB(dataFolder, lines, false, false))
        return header.isOpen() ? lines.errorText() : header.errorText();
    RenumberJournal journal(dataFolder, kTableFile);
    // When another run holds the journal, its entries belong to work in progress and must not be
    // settled here.
    if (journal.take() != RenumberJournal::Hold::Taken)
        return QString();
    return finishCut(header, lines, journal);
}
