#pragma once
// The rules of the register " 현금영수증 관리": its selection for one showing, the row colours
// and the delete of the current row. No widget and no message window: questions go through
// the ask callback, messages come back as text.
//
// The selection. A showing draws a mark that no row carries yet and keeps the record numbers
// it marked; the batch and the receipt print take only those rows (and only while they still
// carry the mark), so rows that another PC or an older showing marked never enter.

#include <QString>

#include <functional>
#include <set>

namespace dq::xbase {
class Dataset;
class Condition;
}

class ECashRegister {
public:
    QString mark;
    int markedCount = 0;
    std::set<uint32_t> marked;

    // A new mark for this showing; empties the selection. The check that no row carries the
    // mark reads the whole table, so it is left to the first Space (freshMark).
    void reset();
    // A mark no row of table carries (xFreshMark). Done once per showing, before the first
    // row is marked.
    void freshMark(dq::xbase::Dataset &table);
    // Space: toggles the current row's mark under its record lock and moves to the next row.
    bool toggle(dq::xbase::Dataset &table);
    // Whether the list shows "선택" for a row holding storedMark.
    bool isMarked(uint32_t recno, const QString &storedMark) const;

    enum class Tone { Plain, Red, Blue };
    // "승인취소" red, "승인실패" blue.
    static Tone tone(const QString &state);

    // Deletes the current row after the questions; ask(text) is a yes/no question (default
    // no). Returns the message to show (empty when there is none).
    static QString deleteCurrent(dq::xbase::Dataset &table, const std::function<bool(const QString &)> &ask,
                                 bool *deleted = nullptr);
    static QString deleteQuestion();
    // The second question for a row the approval service knows.
    static QString approvedDeleteQuestion(const QString &number, const QString &approvalNo);

private:
    bool checked_ = false;
};

// The search of " 빠른검색" on its own data set: mode 1 the search column (DQEC65), mode 2 the
// issue date (DQEC01); a text beginning with "/" is a customer code (DQEC14, right-aligned in
// 10 characters). Every condition is built with bound values.
class ECashRegisterSeek {
public:
    enum class Outcome { None, One, Many, CodeMissing };
    struct Result {
        Outcome outcome = Outcome::None;
        uint32_t recno = 0; // One: the row to choose
        int count = 0;
        QString message;    // the result line
    };
    // table: open; callerFilter: the caller's condition (kept under a code look-up). A text of
    // blanks keeps the current filter and counts its rows.
    static Result run(dq::xbase::Dataset &table, int mode, const QString &text,
                      const dq::xbase::Condition *callerFilter = nullptr);
};
