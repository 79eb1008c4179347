#pragma once
// Renumbering of the older invoice book's document numbers (문서번호정리): every number
// shorter than a width gets leading zeros, so that text order equals number order ("9" ->
// "0009" at width 4); longer numbers stay as they are. Month and day get their leading zero
// too; a blank year stays blank.
//
// The run is planned first: two numbers of one company that would become the same text stop
// it before anything is written, and the user is told how many lines will change.

#include <QString>
#include <QStringList>

#include <functional>

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

class SGRenumber {
public:
    // The width typed in the dialog: a whole number from 1 to 10; otherwise false and the
    // message to show.
    static bool parseWidth(const QString &text, int &width, QString &message);
    // The number a document number becomes at width (trimmed; padded when shorter).
    static QString renumbered(const QString &number, int width);

    struct Plan {
        int width = 0;
        int rowsToChange = 0;
        int rowCount = 0;
        QStringList collisions; // "관리번호 <code>: 9, 09 → 0009"
    };
    // Reads every row of the table once (record order); the table's order and row stay.
    static Plan plan(dq::xbase::Dataset &lines, int width);

    // Writes the plan row by row under record locks. progress(position, max) answers false
    // when the user stopped. Returns the rows changed; *cancelled tells a stop. A lock or write
    // that fails stops the run too, with the engine's text in *told for the window to show.
    static int run(dq::xbase::Dataset &lines, int width, const std::function<bool(int, int)> &progress,
                   bool *cancelled = nullptr, QString *told = nullptr);

    static QString confirmText(const Plan &plan);
    static QString collisionText(const Plan &plan);
    static QString doneText(int changed, bool cancelled);
};

} // namespace dq::quotation
