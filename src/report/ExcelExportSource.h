#pragma once
// Where the rows of an Excel export come from. Three kinds serve the list windows: a table
// with a column list ("DBF"), an on-screen grid ("ADV") and the report scratch file ("SDF").

#include "ExcelTypes.h"
#include "ScratchFile.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace dq {

class ExcelExportSource {
public:
    enum class Kind { Dbf, Adv, Sdf };
    virtual ~ExcelExportSource() = default;

    virtual Kind kind() const = 0;
    // The part of the proposed file name that names the subject ("DQEVENT", "ADV", "SDF").
    virtual QString subject() const = 0;
    // The column titles in source order.
    virtual QStringList titles() const = 0;
    // Rows a save would walk.
    virtual int rowCount() const = 0;
    // Why nothing can be exported (Korean, for the message line), or "" when a save may run.
    virtual QString problem() const { return {}; }

    // A walk over the rows: every source column of each row, texts trimmed.
    virtual void beginRows() = 0;
    virtual bool nextRow(QList<ExcelValue> *row) = 0;
    virtual void endRows() = 0;
};

// A table and its column list. Values come from the table's current row; numeric fields
// are written as numbers. "UDF-nn" columns ask onExtraValue, or read "UDF" without one.
// The table must outlive the source.
class DatasetExportSource : public ExcelExportSource {
public:
    DatasetExportSource(ExcelRowSource *table, const TCellArray &columns, TExcelValueEvent onExtraValue = {});

    Kind kind() const override { return Kind::Dbf; }
    QString subject() const override;
    QStringList titles() const override;
    int rowCount() const override;
    void beginRows() override;
    bool nextRow(QList<ExcelValue> *row) override;
    void endRows() override;

    struct Column {
        QString fieldName;
        QString title;
        int field = -1;        // index into the table's fields, -1 when unknown or pseudo
        int extraNumber = -1;  // nn of "UDF-nn"
    };
    const QList<Column> &columns() const { return columns_; }

private:
    ExcelRowSource *table_;
    TExcelValueEvent onExtraValue_;
    QList<Column> columns_;
    QList<ExcelField> fields_;
    bool started_ = false;
    bool atRow_ = false;
};

// An on-screen grid. Titles are the horizontal header texts, or the texts of the model's
// first row when titlesInFirstRow (the layout of grids that keep titles in a fixed row).
// Cells whose display value is a number are written as numbers.
class GridExportSource : public ExcelExportSource {
public:
    explicit GridExportSource(const QAbstractItemModel *model, bool titlesInFirstRow = false);

    Kind kind() const override { return Kind::Adv; }
    QString subject() const override { return QStringLiteral("ADV"); }
    QStringList titles() const override;
    int rowCount() const override;
    void beginRows() override { next_ = firstDataRow(); }
    bool nextRow(QList<ExcelValue> *row) override;
    void endRows() override {}

private:
    int firstDataRow() const { return titlesInFirstRow_ ? 1 : 0; }

    QPointer<const QAbstractItemModel> model_;
    bool titlesInFirstRow_;
    int next_ = 0;
};

// The report scratch file. The first record holds the titles; every further record one row.
// An item of exactly five characters with ":" third (a time "09:30") is wrapped in double
// quotes so that Excel keeps it as written.
class ScratchExportSource : public ExcelExportSource {
public:
    explicit ScratchExportSource(QString path);

    Kind kind() const override { return Kind::Sdf; }
    QString subject() const override { return QStringLiteral("SDF"); }
    QStringList titles() const override { return titles_; }
    int rowCount() const override;
    QString problem() const override;
    void beginRows() override;
    bool nextRow(QList<ExcelValue> *row) override;
    void endRows() override;

    int recordCount() const { return int(reader_.recordCount()); }

private:
    QString path_;
    QStringList titles_;
    ScratchFileReader reader_;
    qint64 next_ = 1;
};

} // namespace dq
