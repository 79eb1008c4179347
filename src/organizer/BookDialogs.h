#pragma once
// The small windows every book shares: a clickable caption, the entry panel built from a
// list of fields, the sort dialog (keys 1-9 and A-E pick an item), the find dialog over
// BookFinder, the account picker (a blank name means no choice) and the account list.
// Each is created by its caller, shown modally and freed; rules live in the logic classes.

#include "BookFinder.h"
#include "MoneyBookLogic.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QStyledItemDelegate>

class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

// A small dialog of the books: its keys (F12, and where given Enter or Esc) confirm it; by
// default confirming accepts.
class BookDialog : public QDialog {
    Q_OBJECT
public:
    explicit BookDialog(QWidget *parent, QList<int> confirmKeys = {Qt::Key_F12});
    virtual void confirm() { accept(); }

protected:
    // The row of the dialog's two buttons, right-aligned: ok confirms, cancel rejects.
    QHBoxLayout *confirmButtons(const QString &okText, const QString &cancelText);
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<int> confirmKeys_;
};

// A caption that answers a click (the pickers of starred labels).
class BookLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// Entry fields of one panel: a TxEdit per field (a QPlainTextEdit for the memo column),
// each with its caption. Pickers are the caller's: picked(column) is emitted on a click on the
// caption and on Enter while the field is blank (or holds the empty date mask).
class EntryPanel : public QWidget {
    Q_OBJECT
public:
    explicit EntryPanel(const QList<BookField> &fields, QWidget *parent = nullptr);

    TxEdit *edit(const QString &column) const { return edits_.value(column); }
    QPlainTextEdit *memo() const { return memo_; }
    QHash<QString, QString> values() const;
    void show(dq::xbase::Dataset &table);
    void clear(const QHash<QString, QString> &defaults = {});
    void setEditable(bool on);

signals:
    void picked(const QString &column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<BookField> fields_;
    QHash<QString, TxEdit *> edits_;
    QPlainTextEdit *memo_ = nullptr;
};

// Opens the picker of a field: the calendar, the code values of "DQB022", or the account
// picker of facts. Writes a confirmed choice into the field.
void pickIntoField(QWidget *parent, EntryPanel *panel, const QString &column, BookField::Picker picker,
                   const MoneyBookSpec *facts);

class BookSortDialog : public QDialog {
    Q_OBJECT
public:
    BookSortDialog(dq::xbase::Dataset *table, const QStringList &items, const QString &key, QWidget *parent = nullptr);
    // The item a key stands for: "1".."9" items 0..8, "A".."E" 9..13; -1 for any other key or
    // an item the dialog lacks.
    static int itemForKey(QChar key, int itemCount);
    void select(int item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    dq::xbase::Dataset *table_;
    QString key_;
    QButtonGroup *group_ = nullptr;
};

class BookFindDialog : public QDialog {
    Q_OBJECT
public:
    BookFindDialog(dq::xbase::Dataset *table, BookFinder finder, const QStringList &hints, const QString &key,
                   QWidget *parent = nullptr);
    QLineEdit *searchField() const { return search_; }
    QLabel *resultLabel() const { return result_; }
    QCheckBox *caseBox() const { return case_; }
    QCheckBox *anywhereBox() const { return anywhere_; }
    QRadioButton *fromStartButton() const { return fromStart_; }
    bool FindNext();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    dq::xbase::Dataset *table_;
    BookFinder finder_;
    QString key_;
    QLineEdit *search_ = nullptr;
    QLabel *result_ = nullptr;
    QCheckBox *case_ = nullptr, *anywhere_ = nullptr;
    QRadioButton *fromStart_ = nullptr, *fromCurrent_ = nullptr;
};

// TFormBankSeek / TFormLentSeek / TFormCardSeek.
class AccountPicker : public BookDialog {
    Q_OBJECT
public:
    explicit AccountPicker(const MoneyBookSpec &facts, QWidget *parent = nullptr);
    ~AccountPicker() override;
    // The chosen name, blank-padded to its column; blank when the list is empty.
    QString Name;
    QTableView *grid() const { return grid_; }

protected:
    void done(int result) override;

private:
    const MoneyBookSpec &facts_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
};

// TFormBankData / TFormLentData / TFormCardData: the account list with its entry panel.
class AccountListWindow : public QDialog {
    Q_OBJECT
public:
    explicit AccountListWindow(const MoneyBookSpec &facts, QWidget *parent = nullptr);
    ~AccountListWindow() override;
    dq::xbase::Dataset &table() { return *table_; }
    QTableView *grid() const { return grid_; }
    EntryPanel *panel() const { return panel_; }
    QPushButton *button(const QString &name) const { return buttons_.value(name); }

    void BeginEntry();
    void EndEntry();
    void ShowEntry();
    bool SaveEntry();
    void DeleteEntry();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void currentChanged();

    const MoneyBookSpec &facts_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
    EntryPanel *panel_ = nullptr;
    QLabel *mode_ = nullptr;
    QLabel *position_ = nullptr;
    QHash<QString, QPushButton *> buttons_;
    dq::RowAsRead asRead_; // the account as the edit read it
};

// Paints each column of a list in its own background colour (the order's column yellow,
// the balance light blue).
class ColumnColors : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setColors(QList<QColor> colors) { colors_ = std::move(colors); }
    QColor color(int column) const { return colors_.value(column); }
    // Columns shown as amounts: right-aligned, with thousands separators.
    void setAmountColumns(QList<int> columns) { amounts_ = std::move(columns); }
    // The text a cell shows.
    QString shownText(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QList<QColor> colors_;
    QList<int> amounts_;
};

// Opens a grid view's usual look: whole rows, read only.
void setUpBookGrid(QTableView *grid);
