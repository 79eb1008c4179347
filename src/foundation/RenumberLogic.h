#pragma once
// The rules of renumbering customers (xChangeNumber, xRenumber), without widgets.
//
// A number is changed only under the table lock, after testing inside that same lock that
// no live row holds the new number: another PC cannot take the number between the test and
// the write. The audit row follows the committed change. Nothing here shows a window: what
// the user is to read comes back in `told`, in the order it arose, and the caller shows it.
//
// A change or a run holds the table's renumbering journal (RenumberJournal) from start to
// end: a second one, on any PC, is refused. Each row is recorded in the journal before it is
// written, and the row and everything keyed by it (OnChanged) move before the next row
// begins, so a run killed half-way leaves at most one row whose keyed rows still name the
// old number; finishCutRun() moves them, at the next run, the next start or the system check.

#include "xModule.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace dq::xbase {
class Dataset;
}
class RenumberJournal;

// The progress of a run, as the progress window shows it.
class RenumberProgress {
public:
    virtual ~RenumberProgress() = default;
    // The counter starts at position (the first row's place in the order) out of maximum.
    virtual void begin(int position, int maximum) = 0;
    virtual void step() = 0;
    virtual bool cancelled() const = 0;
    // Hides the window (before the closing message).
    virtual void end() = 0;
};

class RenumberLogic {
public:
    static constexpr int kNumberWidth = 10;

    static inline const QString kBlankText = QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다.");
    static inline const QString kExistsText = QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.");
    static inline const QString kHeldText =
        QStringLiteral("변경후 고유번호에 이전 고객의 자료(메모, 사진, 거래내역 등)가 남아 있으므로 작업이 불가능합니다.");
    static inline const QString kCancelledText = QStringLiteral("사용자가 작업을 중단시켰습니다.");
    static inline const QString kDuplicateText =
        QStringLiteral("작업을 중단합니다.\r\r동일한 관리번호가 발견되어 작업을 중단합니다.\r"
                       "중단위치에서 관리번호를 다시 부여하여 작업을 진행하면 됩니다");
    static inline const QString kEndText = QStringLiteral("작업을 중단합니다.\r\r자료의 마지막에 도달하였습니다.");
    static inline const QString kCompleteText =
        QStringLiteral("작업을 완료하였습니다.\r\r초기자료위치와 다음자료위치가 동일하면 자료의 마지막으로\r"
                       "인식하여 작업을 중단합니다.\r마지막까지 작업이 정상적으로 완료되지않은 경우에\r"
                       "중단된 위치 다음부터 작업을 다시 시도하십시오.");
    static inline const QString kNoNextNumberText =
        QStringLiteral("작업을 중단합니다.\r\r다음 고유번호가 10자리를 넘어 더 이상 부여할 수 없습니다.");
    static inline const QString kNoAuditText =
        QStringLiteral("작업기록(DQEVENT.DBF)을 남길 수 없어 고유번호를 변경하지 않았습니다.");
    static inline const QString kNoJournalText =
        QStringLiteral("작업기록(번호정리 기록화일)을 남길 수 없어 번호를 변경하지 않았습니다.");
    static inline const QString kUnauditedText =
        QStringLiteral("고유번호는 변경되었으나 작업기록(DQEVENT.DBF)을 남기지 못하여 작업을 중단합니다.");

    // The typed number trimmed and right-aligned to 10 bytes with leading blanks; empty when
    // it is blank. A number wider than 10 bytes is refused (empty, *tooWide true) rather
    // than cut.
    static QString normalizeNumber(const QString &typed, bool *tooWide = nullptr);

    enum class Check { Ok, Blank, Exists, Held, Failed };
    // The dialogs' test of a new number (already normalized; empty means blank): Exists when a
    // live row holds it, else Held when held says so (see TLibProcChange::NumberHeld; unset:
    // never). The table keeps its query, order and row. Failed: the reason in *error.
    static Check checkNewNumber(dq::xbase::Dataset &table, const QString &keyField, const QString &number,
                                const TNumberHoldEvent &held = {}, QString *error = nullptr);

    // The one-row change: under the table lock, when no live row holds newNo, writes newNo
    // into keyField of record row and commits; then the audit row ("ONE", "변경") and
    // OnChanged. *oldNo receives the number the row held. Exists leaves everything as it
    // was (kExistsText), Held too (kHeldText: change.NumberHeld holds the number, looked at
    // before anything moves); Failed gives the engine's message; NotReady (see ready()) changes
    // nothing; Busy: another renumbering holds the table (its text, nothing changes);
    // ChangedUnaudited: the number was changed but the audit row could not be written
    // (kUnauditedText). A run cut short before is finished first and its text comes first.
    // The table ends on record row. *told (when given) receives the texts for the user.
    enum class Change { Changed, ChangedUnaudited, Exists, Held, Failed, NotReady, Busy };
    static Change changeOne(TLibProcChange &change, uint32_t row, const QString &newNo, QString *oldNo = nullptr,
                            QStringList *told = nullptr);

    // The run from the current row, first number startNo (normalized), as xRenumber does it
    // after its dialog. The closing message goes into *told (after any text of a run cut
    // short before), to be shown once the progress has ended; the table ends on the row where
    // the run stopped.
    // A cancel ends between two rows, each whole, and says how many rows changed. A number
    // change.NumberHeld holds is passed over (the row takes the next one); the closing message
    // then counts those passed over (skippedText).
    enum class RunEnd { Cancelled, Duplicate, EndOfTable, FullCircle, NoNextNumber, Failed, NoAudit, Busy };
    static RunEnd renumber(TLibProcChange &change, const QString &startNo, RenumberProgress &progress,
                           QStringList *told = nullptr);

    // What a run cut short (killed, power cut) left in change.Table's journal: the row it was
    // moving gets its keyed rows carried (OnChanged) and its audit row when it had taken its
    // new number already; then the journal is emptied. Returns the message for the user (how
    // many rows changed, the last number), empty when there was nothing to finish or another
    // run holds the journal. The table keeps its row.
    static QString finishCutRun(TLibProcChange &change);
    // The same with the journal already held.
    static QString finishCutRun(TLibProcChange &change, RenumberJournal &journal);
    // Whether another renumbering of change.Table runs now (on any PC).
    static bool busyElsewhere(const TLibProcChange &change);

    static QString cancelledText(int changed);
    static QString skippedText(int skipped);
    static QString cutRunText(int changed, const QString &lastOld, const QString &lastNew);

    // Whether the writer of audit rows is installed and the request's tables are open; when
    // not, false, with kNoAuditText in *told when the audit is what is missing.
    static bool ready(const TLibProcChange &change, QStringList *told = nullptr);
};

// Whether a live row of table holds value in keyField (compared without trailing blanks,
// leading blanks counting). The table keeps its query, order and row. *ok false when the
// engine failed (reason in table.lastError()).
//
// This is the one place to switch to an index: it scans the rows under a bound condition,
// one pass per call, until datasets can select the order of keyField by tag and seek it.
bool keyExists(dq::xbase::Dataset &table, const QString &keyField, const QString &value, bool *ok = nullptr);
