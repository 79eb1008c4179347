#pragma once
// The list prints of customers from text templates through the list runner TxDBReport: a
// template whose lines play fixed roles (page head, record separator, record lines, page foot)
// and a builder of one row's fields. The report objects TDQPrt3G and TDQPrtC0..C2 are thin
// layouts over it.
//
//   page head      filled with ".TITLE" (centred in the title width), ".DATE" (today) and ".PG"
//                  (page number in 3), each printed on the page line of its number
//   separator      printed unfilled before every record but the first of a page (0: none)
//   record lines   filled with the row's fields, on the next lines; the fields also go to the
//                  Excel target
//   foot lines     printed unfilled at the end of every page

#include "xPrtTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dq::xbase {
class Dataset;
}

struct CustomerListLayout {
    QString reportName;    // "DQPRT#G0": the template <data folder>\sys\<name>.TXT
    int lines = 19;        // template lines loaded
    int headLast = 10;     // page head: lines 1..headLast
    int separator = 11;    // 0: none
    int recordFirst = 12;
    int recordLast = 16;
    QList<int> footLines;  // printed at the end of each page, in this order
    int titleLine = 4;     // the title is centred in the byte length of this template line ...
    int titleTrim = 0;     // ... less this many
};

class CustomerListPrint {
public:
    using RowFields = std::function<TPrtFields(dq::xbase::Dataset &table, int seq)>;

    dq::xbase::Dataset *Table = nullptr;
    bool RangeFree = false;
    bool FromStart = false;

    // Prints the rows of Table with the layout. False when nothing could be printed (no table or
    // a missing template, which the loader told the user).
    bool Run(const QString &title, const CustomerListLayout &layout, const RowFields &fields);

    // The sequence number field ".SEQ": the counter right-aligned in 4.
    static TPrtField seqField(int seq);
    // value cut to width bytes without splitting a double-byte character.
    static QString cut(const QString &value, int width);
};
