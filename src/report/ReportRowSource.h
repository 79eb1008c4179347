#pragma once
// The rows a report runner walks: a cursor over a table in its current order and filter.
// The runners only move it and remember places; the report objects read the fields.
//
// The table engine plugs in by implementing this interface over its data set (the xbase
// Dataset on the window's order and filter): first/next/eof map to Dataset::first, next and
// eof, fieldText to Dataset::field, position/setPosition to recNo and go, and
// disableControls/enableControls to whatever the data set's screens need. MemoryRowSource
// serves tests and reports over rows built in memory.

#include <QList>
#include <QString>
#include <QStringList>

class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    // True past the last row (and on an empty source).
    virtual bool eof() const = 0;
    // The text of a field of the current row; empty for an unknown name or at eof.
    virtual QString fieldText(const QString &name) const = 0;

    // The current row's place, to come back to it later ("현재이하", "현재위치").
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 position) = 0;

    // Screens bound to the source stop following it during a run.
    virtual void disableControls() {}
    virtual void enableControls() {}
};

// Rows held in memory. Field names are matched without regard to case.
class MemoryRowSource : public ReportRowSource {
public:
    MemoryRowSource(QStringList fields, QList<QStringList> rows);

    void first() override { row_ = 0; }
    void next() override;
    bool eof() const override { return row_ >= rows_.size(); }
    QString fieldText(const QString &name) const override;
    qint64 position() const override { return row_; }
    void setPosition(qint64 position) override;
    void disableControls() override { ++disabled_; }
    void enableControls() override { --disabled_; }

    int rowCount() const { return int(rows_.size()); }
    // How many disableControls calls are not yet matched by enableControls.
    int controlsDisabled() const { return disabled_; }

    // Replaces the rows and goes to the first (a report that moves on to another table).
    void reset(QList<QStringList> rows);

private:
    QStringList fields_;
    QList<QStringList> rows_;
    qsizetype row_ = 0;
    int disabled_ = 0;
};
