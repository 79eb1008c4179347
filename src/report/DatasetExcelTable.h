#pragma once
// The table engine's data set as the Excel export's row source and the import's row sink.
//
// Export: the rows the data set's moves visit (its query and the deleted-rows setting
// honoured) in its current order; the row it stood on is current again afterwards.
// Import: rows are appended and overwritten with the record locks of shared use (append a
// blank row, set the fields, unlock, commit); a row that cannot be written completely is
// taken back. Duplicates are found by the key fields given, over the rows the data set
// shows; the keys are read once and then kept up to date with the rows this import writes.

#include "ExcelRowSink.h"
#include "ExcelRowSource.h"

#include <QHash>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}

namespace dq {

class DatasetExcelTable : public ExcelRowSource, public ExcelRowSink {
public:
    // table: open (shared) and outliving this object. screen: optional other data set on the
    // same table (a window's grid), closed while the table is emptied and opened again after.
    explicit DatasetExcelTable(xbase::Dataset *table, xbase::Dataset *screen = nullptr);

    // Fields (by name) whose values together identify a row; none: no duplicates.
    void setKeyFields(const QStringList &names);
    // The engine's reason for the last failed write or emptying, in Korean.
    QString lastError() const { return lastError_; }

    // ExcelRowSource
    QString tableFileName() const override;
    QList<ExcelField> fields() const override;
    int passingCount() const override;
    void beginWalk() override;
    bool first() override;
    bool next() override;
    void endWalk() override;
    QString value(int field) const override;

    // ExcelRowSink
    int findDuplicate(const QStringList &values) const override;
    bool append(const QStringList &values) override;
    bool update(int row, const QStringList &values) override;
    bool emptyAll(const std::function<QString()> &whileHeld = {}, QString *stopped = nullptr) override;
    // lastError(), or the data set's own reason for its last failure (a row routine writing
    // through the data set itself).
    QString failureText() const override;

private:
    QString keyOf(const QStringList &values) const;
    void loadKeys() const;
    bool writeValues(const QStringList &values);

    xbase::Dataset *table_;
    xbase::Dataset *screen_;
    QList<ExcelField> fields_;
    QList<int> keys_;
    mutable QHash<QString, int> keyRows_; // key -> record number
    mutable bool keysLoaded_ = false;
    uint32_t savedRow_ = 0;
    QString lastError_;
};

} // namespace dq
