#pragma once
// CustomerSeek: " 빠른검색", the quick search over a customer table (persons or companies) of
// its own. A window declares what differs (CustomerSeekSetup: table, items, orders, columns, the
// search rules and keys) and what it takes from the chosen row (takeRow). Callers may set a
// filter (a bound-value condition) that every search is combined with, show it modally and read
// the window's Found fields after OK. One search that finds one customer chooses it at once;
// the last search of the PC comes back on the next opening.

#include "Condition.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

struct CustomerSeekSetup {
    QString objectName;
    QString key; // the grid layout, the last search and the position are kept under it
    QStringList items;
    QString sortText;  // the box that orders by name instead of number
    QString blankText; // told when the search text is blank
    int top = 230, left = 40;
    bool (*open)(const QString &folder, dq::xbase::Dataset &table, bool fullCommit, bool rebuild) = nullptr;
    int orderCode = 1, orderName = 2;
    const QList<QPair<QString, QString>> *columns = nullptr;
    std::function<QList<dq::xbase::Condition>(int item, const QString &text, bool chained,
                                              const dq::xbase::Condition &base)>
        steps;
    std::function<bool(int item, const QString &text, QString *code)> codeSearch;
    int productItem = -1; // the item looked up exactly in tag DQM08; -1: none
};

class CustomerSeek : public QDialog {
    Q_OBJECT
public:
    ~CustomerSeek() override;

    int FilterOn = 0;
    dq::xbase::Condition Filter;

    QList<QRadioButton *> RadioItem;
    QCheckBox *CheckBoxSort = nullptr;
    QCheckBox *CheckBoxNext = nullptr;
    TxEdit *xEditSeek = nullptr;
    QPushButton *BitBtnRun = nullptr;
    QLabel *LabelMessage = nullptr;
    QTableView *DBGrid = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    dq::xbase::Dataset &table() const { return *table_; }
    // One search with the edit's text; false when it found nothing.
    bool RunSearch();
    // Fills the Found fields from the current row and closes with OK.
    void Choose();

protected:
    CustomerSeek(CustomerSeekSetup setup, QWidget *parent);
    // The window's Found fields from the current row of table.
    virtual void takeRow(dq::xbase::Dataset &table) = 0;

    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int item() const;
    void prompt();
    void applySort();
    dq::xbase::Condition base() const;
    bool applySearch(const QString &text);
    bool chooseExact(const QString &value, const QString &missing);

    const CustomerSeekSetup setup_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    int count_ = 0;
};
