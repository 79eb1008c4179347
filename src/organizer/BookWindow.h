#pragma once
// The frame of the organizer's book windows (the coin book; the deposit, loan and card books;
// the annual events): a long-lived window over one table, its list side (BookList) and the
// mode line ("자료조회", "신규입력", "자료수정", "자료찾기"). In an entry (new or edit) the keys go
// to the entry's buttons, else to the list's. Closing keeps the layout and place and closes
// the table.

#include "BookFinder.h"
#include "BookList.h"
#include "foundation/RowChange.h"

#include <QWidget>

#include <memory>

class QLabel;

class BookWindow : public QWidget {
    Q_OBJECT
public:
    ~BookWindow() override;

    dq::xbase::Dataset &table() { return *table_; }
    dq::xbase::DatasetTableModel *model() const { return model_; }
    QTableView *grid() const { return grid_; }
    QPushButton *button(const QString &name) const { return list_->button(name); }
    QString mode() const;

    // The entry panel: filled from the current row; opened for an entry (the mode line set
    // first); back to view with the buttons by the user's rights.
    virtual void ShowEntry() = 0;
    virtual void BeginEntry() = 0;
    virtual void EndEntry() = 0;

protected:
    // key: the grid layout and window place.
    BookWindow(QWidget *parent, const QString &key, const std::vector<dq::ListColumn> &columns);
    void refreshList() { list_->refresh(); }
    // "자료수정[F3]": the current row read again and opened for a change, kept in asRead_ for the
    // save to compare with (off any row nothing happens; a row deleted meanwhile is told and
    // the list read again).
    void editEntry();
    // "자료찾기[F5]": the find dialog over the table in the mode "자료찾기", then the row found
    // shown in view.
    void findEntry(const BookFinder &finder, const QStringList &hints, const QString &key);
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    std::unique_ptr<dq::xbase::Dataset> table_;
    BookList *list_ = nullptr;
    QTableView *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    QLabel *mode_ = nullptr; // "PanelMode"
    dq::RowAsRead asRead_;   // the row as the edit read it
};
