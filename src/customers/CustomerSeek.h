#pragma once
// CustomerSeek: " 빠른검색", the quick search over a customer table (persons or companies) of
// its own (dq::QuickSeekDialog). A window declares what differs (CustomerSeekSetup: table,
// items, orders, columns, the search rules and keys) and what it takes from the chosen row
// (takeRow). Callers may set a filter (a bound-value condition) that every search is combined
// with, show it modally and read the window's Found fields after OK. The last search of the PC
// comes back on the next opening.

#include "Condition.h"
#include "QuickSeekDialog.h"

#include <QList>
#include <QPair>

#include <functional>

class QCheckBox;

struct CustomerSeekSetup {
    dq::QuickSeekForm form; // the objectName, key, items and left; the rest is filled in
    QString sortText;  // the box that orders by name instead of number
    QString blankText; // told when the search text is blank
    bool (*open)(const QString &folder, dq::xbase::Dataset &table, bool fullCommit, bool rebuild) = nullptr;
    int orderCode = 1, orderName = 2;
    const QList<QPair<QString, QString>> *columns = nullptr;
    std::function<QList<dq::xbase::Condition>(int item, const QString &text, bool chained,
                                              const dq::xbase::Condition &base)>
        steps;
    std::function<bool(int item, const QString &text, QString *code)> codeSearch;
    int productItem = -1; // the item looked up exactly in tag DQM08; -1: none
};

class CustomerSeek : public dq::QuickSeekDialog {
    Q_OBJECT
public:
    int FilterOn = 0;
    dq::xbase::Condition Filter;

    QCheckBox *CheckBoxSort = nullptr;
    QCheckBox *CheckBoxNext = nullptr;

protected:
    explicit CustomerSeek(CustomerSeekSetup setup, QWidget *parent);
    // The window's Found fields from the current row of table.
    virtual void takeRow(dq::xbase::Dataset &table) = 0;

    bool openTable(const QString &dataFolder, dq::xbase::Dataset &table, QString *failure) override;
    dq::QuickSeekFound find(dq::xbase::Dataset &table, int item, const QString &text) override;
    void take(dq::xbase::Dataset &table) override { takeRow(table); }
    void restore(dq::xbase::Dataset &table) override;
    void remember(dq::xbase::Dataset &table) override;

private:
    void applySort(dq::xbase::Dataset &table);
    dq::xbase::Condition base() const;
    bool applySearch(dq::xbase::Dataset &table, int item, const QString &text);
    dq::QuickSeekFound seekExact(dq::xbase::Dataset &table, const QString &value, const QString &missing);

    const CustomerSeekSetup setup_;
    int count_ = 0;
};
