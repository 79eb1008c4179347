#pragma once
// Transaction statements (거래명세서): one statement per document with its lines, on the
// layout chosen by SGS_GFORM: the pre-printed A4 form (two copies a page, 14 lines a page),
// continuous paper (18 lines), or a template on plain A4 (15 lines a page).

#include "TSGSet.h"
#include "xPrtTemplate.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class TxPrtOn;
namespace dq::xbase {
class Dataset;
}

class TDQPrt3T {
public:
    dq::xbase::Dataset *Table = nullptr;
    dq::xbase::Dataset *LineTable = nullptr;
    bool RangeFree = true;
    bool FromStart = false;
    TSGSet Settings;

    struct Entry {
        QString month, day, name, standard, unit;
        int32_t quantity = 0, price = 0, amount = 0, tax = 0;
        bool marker = false;
    };
    static inline const QString kMarkerText = QStringLiteral("       --- 이하여백 ---");

    static QString reportNameOf(const QString &form);
    void Print(const QString &title);
    // One document (the runner's callback); also for tests on an open target.
    void PrintRecord(TxPrtOn &prt);
    // The entries of the current document and its sums.
    void loadEntries();
    const QList<Entry> &entries() const { return entries_; }
    qint64 supplySum() const { return sum_[0]; }
    // The template fields of one page (T4, T5): the page's own 15 entries only.
    TPrtFields templateFields(int page, int pages, int firstEntry) const;

private:
    void printT2(TxPrtOn &prt);
    void printT2Copy(TxPrtOn &prt, int page, int pages, int first, int top, double shift);
    void printT3(TxPrtOn &prt);
    void printTemplate(TxPrtOn &prt);
    QString field(const char *column) const;
    QList<Entry> entries_;
    qint64 sum_[3] = {};
    QStringList template_;
    QString reportName_;
};
