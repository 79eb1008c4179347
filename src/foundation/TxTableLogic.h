#pragma once
// The rules of the code-value lists in DQWITH.DBF, without widgets.
//
// Every column of DQWITH.DBF holds one list; row k of a column is entry k of its list, and
// the rows of different columns have nothing to do with each other. The picker and the list
// editor show every row of the table in record order, so a list shorter than the table shows
// blank entries after its last one. The cash-book summaries, requested as "DQB021", are the
// one list of two columns: the summary in DQB0211 and its kind in DQB0212 of the same row.
//
//     TxTableList list = TxTableList::forField("DQM26");
//     TxTableLogic rows(&table, list);   // table: DQWITH.DBF, open
//     rows.load();
//     int hit = rows.search("과장", -1, false);
//
// Rows are addressed from 0 in the order shown; rows the engine hides (deleted ones) are not
// shown and not written. Writes lock the row, set the list's column(s), unlock and commit;
// other columns are never touched. A call that fails gives false (or -1) and leaves the Korean
// text the user is to read in errorText(); it is empty when the call failed without anything to
// tell (a row outside the list). Nothing here shows a window: the list windows show the text.
//
// The table is shared: insert, delete and import rewrite a list row by row under record locks,
// so a list another PC edits at the same moment may lose the entries moved over it.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace dq::xbase {
class Dataset;
}

namespace dq {

// Rows the list editor works with: an insert that would need more is refused.
inline constexpr int kTxTableMaxRows = 1999;
// Sheet rows an import takes at most.
inline constexpr int kTxTableImportMaxRows = 3000;

// Which column(s) a request shows and the picker's caption.
struct TxTableList {
    QString request;  // as requested, upper case ("DQM26", "DQB021")
    QString column1;  // the list's column ("DQB0211" for "DQB021")
    QString column2;  // the kind column of "DQB021"; empty otherwise
    QString caption;  // " 직책"; " 테이블" for columns without their own

    bool twoColumns() const { return !column2.isEmpty(); }
    QStringList columns() const;
    static TxTableList forField(const QString &fieldName);
};

class TxTableLogic {
public:
    // table: DQWITH.DBF, open; it must outlive this object.
    TxTableLogic(xbase::Dataset *table, TxTableList list);

    const TxTableList &list() const { return list_; }
    xbase::Dataset *table() const { return table_; }

    // Reads every shown row's entries (as stored, trailing blanks removed). False (with
    // errorText()) when the table cannot be read; the rows read so far stay.
    bool load();
    int rowCount() const { return int(recnos_.size()); }
    // column 0: the list's entry, 1: its kind ("DQB021"); empty outside the rows.
    QString entry(int row, int column = 0) const;
    uint32_t recNo(int row) const;
    // "   7": the row number right-aligned in four characters.
    static QString seqText(int row);

    // Search of the picker. from: the row the search starts at (0: from the top; the row
    // after the current one for "▷"). "/<number>" goes to that row (1-based). Otherwise the
    // first row from `from` whose entry contains the trimmed text, or begins with it when
    // beginsOnly. Without a hit, or for a row number outside the list: rowCount(), past the
    // last row.
    int search(const QString &text, int from, bool beginsOnly) const;

    // The entries of a row as the table holds them now, trimmed. False when the row does not
    // exist or cannot be read.
    bool choose(int row, QString &value, QString &value2);

    // Reads row `row`'s entries again as the table holds them now (the start of a change).
    // False when the row cannot be read.
    bool reread(int row);

    // ---- Writing (list editor and import) --------------------------------------------------
    // Writes the entries into row `row` (value2 only for two columns). Entries another PC
    // stored in the row since they were read (load(), reread()) are not written over: false
    // with errorText() kRowChangedText, the row's entries then as stored.
    bool writeRow(int row, const QString &value, const QString &value2 = QString());
    // Appends a blank row to the table and commits; the row is shown last.
    bool appendRow();

    // Inserts a blank entry below `row` (-1 on an empty table: at the top): one row is added to
    // the table, the entries after `row` move down by one and row + 1 is blank. Returns the
    // blank row, or -1 (with errorText()) when the table already holds kTxTableMaxRows rows or a
    // write failed.
    int insertBlankAfter(int row);
    // Removes the entry of `row`: the entries after it move up by one and the list's last row
    // becomes blank; the table keeps its rows. No question is asked here.
    bool removeEntry(int row);

    // Replaces the list from the top with the given rows (element 0: the entry, 1: the kind
    // in two-column mode): sheet row k goes into list row k, rows are appended when the table
    // is shorter, the list row right after the sheet's last one is blanked and every row after
    // that keeps its entry. At most kTxTableImportMaxRows rows are taken. An empty first row
    // is the title line of the list's own export and is passed over. progress(done, total)
    // after each row.
    bool importRows(const QList<QStringList> &rows, const std::function<void(int, int)> &progress = {});

    // What the last failed call has to tell the user; cleared by every call that writes or
    // loads.
    const QString &errorText() const { return error_; }

private:
    // shownRow >= 0: refused (kRowChangedText) when the row's stored entries are no longer
    // the ones shown in that row.
    bool writeRecord(uint32_t recno, const QString &value, const QString &value2, int shownRow = -1);
    bool fail(const QString &what);

    xbase::Dataset *table_;
    TxTableList list_;
    std::vector<uint32_t> recnos_;
    QStringList entries1_;
    QStringList entries2_;
    QString error_;
};

// The list editor's states and what each one allows.
class TxTableDataLogic {
public:
    enum class Mode { Viewing, Adding, Changing };

    explicit TxTableDataLogic(TxTableLogic *rows) : rows_(rows) {}

    Mode mode() const { return mode_; }
    bool editing() const { return mode_ != Mode::Viewing; }
    // "자료조회", "신규입력" or "자료수정": the entry panel's caption.
    QString modeCaption() const;

    // "빈칸추가[F2]": the blank row to go to (now "신규입력"), or -1.
    int addBlank(int row);
    // "내용변경[F3]": "자료수정", from the row's entries as stored now. False on an empty list.
    bool beginChange(int row);
    // "자료저장[F12]": writes the entry fields into the row; back to viewing. The row to go to
    // next (the following one, or the same at the end), or -1 when the write failed (the
    // editor then stays in its state, but for entries another PC saved meanwhile: back to
    // viewing, the row as stored).
    int save(int row, const QString &value, const QString &value2);
    // "저장취소[Esc]": back to viewing.
    void cancel() { mode_ = Mode::Viewing; }
    // "자료삭제[F4]" in two steps. removeRefusal: on an empty list the message "삭제할 자료가
    // 없습니다..."; empty when the row may go. The window then asks kRemoveQuestion and, on yes,
    // calls remove, which removes the entry without asking. True when removed.
    static const QString kRemoveQuestion;
    QString removeRefusal(int row) const;
    bool remove(int row);

private:
    TxTableLogic *rows_;
    Mode mode_ = Mode::Viewing;
};

} // namespace dq
