#pragma once
// Renumbering of tax documents: every number shorter than the chosen width is left-padded
// with "0" ("10" -> "0010" at width 4), so that the order by number follows the values. The
// lines follow their header and the search column is rewritten. Nothing is changed when a
// new number would collide with a stored one or with another new one.
//
// A run holds the renumbering journal of DQTAX.DBF (RenumberJournal): a second run, on any
// PC, is refused. Each document is recorded before its header changes, and its lines move
// before the next document begins; a run cut short (killed, power cut) is finished at the
// next run or the next start of the program (finishCutRun): the lines of the document it
// was moving follow their header.

#include <QString>

#include <functional>

namespace dq::xbase {
class Dataset;
}

namespace TaxRenumber {
inline const QString kTooNarrowText = QStringLiteral("자릿수가 전체 자료갯수보다 적으므로 처리가불가능합니다");
inline const QString kTooWideText =
    QStringLiteral("10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오.");
inline const QString kDoneText = QStringLiteral("작업을 완료하였습니다.");

// The refusal of width for rowCount documents; empty when the width can be used.
QString widthRefusal(int width, int rowCount);
// The new number of number at width (trimmed; unchanged when not shorter).
QString newNumber(const QString &number, int width);

// What a run at width would do, read from every document once (the header keeps its order
// and row).
struct Plan {
    int width = 0;
    int rowCount = 0;  // documents
    int toChange = 0;  // documents whose number would change
    QString refusal;   // empty when the run may go (also refused while another run goes on)
};
Plan plan(dq::xbase::Dataset &header, int width);
// The question asked before a run: the width and how many documents change.
QString confirmText(const Plan &plan);

struct Result {
    bool ran = false;       // false: refused, nothing changed
    bool cancelled = false; // stopped by the user; the documents done stay, each whole
    QString message;        // the refusal, or what the run did
    int changed = 0;        // headers renumbered
};
// progress(position, count) is called per row; returning false stops between two documents
// (those done stay). A cancelled or failed run says how many documents changed.
// audit(old number, new number), both padded as stored, is called before each document is
// changed; returning false stops there (a number is never changed unaudited; rows done stay).
using Audit = std::function<bool(const QString &oldNo, const QString &newNo)>;
Result run(dq::xbase::Dataset &header, dq::xbase::Dataset &lines, int width,
           const std::function<bool(int, int)> &progress = {}, const Audit &audit = {});

QString stoppedText(int changed);

// Finishes what a run cut short left in the data folder: the lines of the document it was
// moving follow their header. Returns the message for the user, empty when nothing was left
// or a run goes on now.
QString finishCutRun(const QString &dataFolder);
} // namespace TaxRenumber
