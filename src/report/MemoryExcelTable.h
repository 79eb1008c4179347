#pragma once
// A table held in memory that serves as both a row source and a row sink: rows of texts in
// field order, an optional filter, key fields for duplicate checks. Used by tests and by
// callers that export rows they computed themselves.

#include "ExcelRowSink.h"
#include "ExcelRowSource.h"

#include <functional>

namespace dq {

class MemoryExcelTable : public ExcelRowSource, public ExcelRowSink {
public:
    MemoryExcelTable(QString fileName, QList<ExcelField> fields);

    void addRow(const QStringList &values);           // values in field order, padded/cut to the field count
    const QList<QStringList> &rows() const { return rows_; }

    // Rows the filter refuses are not walked and not counted.
    void setFilter(std::function<bool(const QStringList &row)> filter) { filter_ = std::move(filter); }
    // Fields whose values together identify a row for findDuplicate (empty: no duplicates).
    void setKeyFields(QList<int> keys) { keys_ = std::move(keys); }
    // emptyAll fails while busy (another user holds the table).
    void setBusy(bool busy) { busy_ = busy; }
    // append and update fail for rows whose first value equals firstValue (a locked record).
    void setRefuse(const QString &firstValue) { refuse_ = firstValue; hasRefuse_ = true; }

    int current() const { return current_; }
    void setCurrent(int row) { current_ = row; }
    bool walking() const { return walking_; }

    // ExcelRowSource
    QString tableFileName() const override { return fileName_; }
    QList<ExcelField> fields() const override { return fields_; }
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

private:
    bool passes(int row) const;
    bool seekFrom(int row);
    QStringList fitted(const QStringList &values) const;

    QString fileName_;
    QList<ExcelField> fields_;
    QList<QStringList> rows_;
    std::function<bool(const QStringList &)> filter_;
    QList<int> keys_;
    bool busy_ = false;
    QString refuse_;
    bool hasRefuse_ = false;
    int current_ = 0;
    int saved_ = 0;
    bool walking_ = false;
};

} // namespace dq
