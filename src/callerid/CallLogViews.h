#pragma once
// The rules of the call-log views without a screen: the model of the whole-log view over
// both logs (the older DQCID.DBF, then the current DQCIDT.DBF, each in date and time order;
// only the rows shown are read), the bulk delete of a date range, the re-lookup of a row, and
// the yearly call counts of the statistics window.

#include "CallerLookup.h"
#include "Dataset.h"

#include <QAbstractTableModel>
#include <QColor>

#include <array>
#include <functional>
#include <memory>
#include <set>

namespace dq::xbase {
class DatasetTableModel;
}

// The grid of the whole-log view: 14 columns, the older log's rows first.
class CallLogAllModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Number, DateTime, Phone, Line, Code, Name, Address, Received, Serial, Kind, Buffered, Status, Source, RecNo,
        ColumnCount
    };
    static inline const QColor kGrey = QColor(235, 235, 235);

    explicit CallLogAllModel(QObject *parent = nullptr);
    ~CallLogAllModel() override;

    // Opens both logs shared on their order CIDDATE (a missing older log is skipped); false
    // with the reason in errorText() when the current log cannot be opened.
    bool open(const QString &dataFolder);
    void close();
    QString errorText() const { return error_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString text(int row, int column) const { return data(index(row, column)).toString(); }
    // "D" older log, "T" current log; the record number in it.
    bool older(int row) const;
    uint32_t recNoAt(int row) const;
    dq::xbase::Dataset &table(bool older) { return older ? older_ : current_; }

    // Reads both logs again (a reload of the view).
    void reload();
    // The row turns red (deleted in this view) until the next reload.
    void markDeleted(int row);
    bool isMarkedDeleted(int row) const;
    // Re-reads the row's values after its record changed.
    void rowChanged(int row);

    // Rows the underlying tables read so far (instrumentation).
    uint64_t recordsRead();

private:
    void wire(dq::xbase::DatasetTableModel *model, bool older);

    dq::xbase::Dataset older_, current_;
    dq::xbase::DatasetTableModel *olderModel_ = nullptr;
    dq::xbase::DatasetTableModel *currentModel_ = nullptr;
    std::set<std::pair<bool, uint32_t>> deleted_;
    QString error_;
};

class CallLogViews {
public:
    // The question before a row's delete (its date, time, number, customer).
    static QString deleteQuestion(dq::xbase::Dataset &table, uint32_t recNo);
    // Deletes one row under its record lock; false with the Korean reason in *error.
    static bool deleteRow(dq::xbase::Dataset &table, uint32_t recNo, QString *error);

    // Re-lookup of a row without a customer: lookup(CIDDATA) and, when it finds a customer,
    // CIDSERI, CIDNAME, CIDADDR, CIDMODE (and CIDMEMO where the table has it) written under
    // the row's lock. True when the row was linked.
    using Lookup = std::function<TCallerData(const QString &phone)>;
    static bool relookupRow(dq::xbase::Dataset &table, uint32_t recNo, const Lookup &lookup, QString *error = nullptr);

    // Bulk delete of a date range ("YYYY.MM.DD" each; an empty end takes the start).
    struct Range {
        QString from, to;
    };
    // An impossible date, an end before the start, or no start: the Korean message; empty
    // when the range is sound.
    static QString checkRange(const Range &range);
    // Rows of the log ("T" DQCIDT.DBF, anything else DQCID.DBF) within the range; -1 when the
    // log cannot be opened.
    static int countRange(const QString &dataFolder, const QString &logMode, const Range &range);
    static QString bulkQuestion(const Range &range, int count);
    struct BulkResult {
        int deleted = 0;
        int locked = 0; // rows another PC held past the lock time-out (left in place)
        QString error;
    };
    static BulkResult deleteRange(const QString &dataFolder, const QString &logMode, const Range &range);
};

// The calls of one year per day: 12 months x 32 slots (1-31 the days, 32 the month's total).
struct CallCounts {
    int year = 0;
    std::array<std::array<int, 33>, 13> cells{}; // [month 1..12][day 1..31, 32 total]
    bool cancelled = false;
    int total() const;
    // The first highest day (January 1, January 2, ...); {0, 0} when every day is 0.
    std::pair<int, int> busiestDay() const;

    // Counts DQCIDT.DBF with DQCID.DBF in date and time order: a call from the same number
    // as the call just before it is not counted again; a date with a month outside 1-12 or a
    // day outside 1-31 is not counted. progress(position, maximum) false stops (the counts so
    // far are kept, cancelled set).
    static CallCounts count(const QString &dataFolder, int year,
                            const std::function<bool(int position, int maximum)> &progress = {});
    // "CELL" + c(month) + c(slot), c(k) the k-th character of 1-9, A-Z.
    static QString token(int month, int slot);
};
