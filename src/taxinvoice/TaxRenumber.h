#pragma once
// Renumbering of tax documents: every number shorter than the chosen width is left-padded
// with "0" ("10" -> "0010" at width 4), so that the order by number follows the values. The
// lines follow their header and the search column is rewritten. Nothing is changed when a
// new number would collide with a stored one or with another new one.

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

struct Result {
    bool ran = false;    // false: refused, nothing changed
    QString message;     // the refusal, or kDoneText
    int changed = 0;     // headers renumbered
};
// progress(position, count) is called per row; returning false stops (rows done stay).
// audit(old number, new number), both padded as stored, is called before each document is
// changed; returning false stops there (a number is never changed unaudited; rows done stay).
using Audit = std::function<bool(const QString &oldNo, const QString &newNo)>;
Result run(dq::xbase::Dataset &header, dq::xbase::Dataset &lines, int width,
           const std::function<bool(int, int)> &progress = {}, const Audit &audit = {});
} // namespace TaxRenumber
