#pragma once
// The rows of a table data set as the report runners walk them: the data set's own current
// order, query and scope, read one row at a time as the runner moves (nothing is gathered in
// memory, so tables of any size print). The data set stays the caller's: it must be open and
// outlive the source.
//
// disableControls/enableControls bracket a run: the row that was current when the run began
// is current again when it ends, so the window that owns the data set shows what it showed.

#include "ReportRowSource.h"

#include <cstdint>

namespace dq::xbase {
class Dataset;
}

class DatasetRowSource : public ReportRowSource {
public:
    explicit DatasetRowSource(dq::xbase::Dataset &table);

    void first() override;
    void next() override;
    bool eof() const override;
    // The column's text (Dataset::field); empty for an unknown column or with no row.
    QString fieldText(const QString &name) const override;
    // The record number; 0 with no row.
    qint64 position() const override;
    // Goes to the record (0 or an invalid number: the first row of the order).
    void setPosition(qint64 position) override;
    void disableControls() override;
    void enableControls() override;

    dq::xbase::Dataset &table() const { return table_; }

private:
    dq::xbase::Dataset &table_;
    int disabled_ = 0;
    uint32_t remembered_ = 0;
};
