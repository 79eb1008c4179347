/*
 * Runs the grid and side buttons of a book window and the steps around an entry, a save and a
 * delete. addButton files a button by name and by key, and press and setEntry work from those
 * tables. Writes are left to callbacks of the window that return an error text, empty for success.
 * A successful save and a delete that was tried both end in refresh. addEntryButtons has to run
 * first for a refused change to end the entry, since it fills cancel_.
 */
#include "BookList.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "EntryCommit.h"
#include "foundation/RowChange.h"
#include "MoneyBookLogic.h"
#include "TFormDBF2Excel.h"
#include "xModule.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

BookList::BookList(QWidget *window, const QString &key, const std::vector<dq::ListColumn> &columns)
    : QObject(window), window_(window), key_(key), view_(new QTableView)
{
    view_->setObjectName(QStringLiteral("DBGrid1"));
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->verticalHeader()->hide();
    grid_ = new dq::ListGrid(view_, key);
    grid_->setColumns(columns);
}

dq::xbase::DatasetTableModel *BookList::model() const { return grid_->model(); }

QPushButton *BookList::addButton(const QString &name, const QString &caption, int key, const QString &hint, bool entry,
                                 int entryKey)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    // A click leaves the focus in the box being typed in, so save() can still commit that box
    // through commitFocusedEntry.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    buttons_.insert(name, b);
    // 0 stands for no key: "save" comes with key 0 and entryKey F12, so it is filed for entries
    // only.
    if (key)
        keys_.insert(key, b);
    if (entryKey)
        entryKeys_.insert(entryKey, b);
    if (entry)
        entryButtons_ << b;
    return b;
}

bool BookList::press(int key, bool entry) const
{
    QPushButton *b = nullptr;
    // Esc has a different button in each mode, so it is looked up by name and not in the key
    // tables.
    if (key == Qt::Key_Escape)
        b = buttons_.value(entry ? QStringLiteral("cancel") : QStringLiteral("close"));
    else
        b = (entry ? entryKeys_ : keys_).value(key);
    if (!b)
        return false;
    // A disabled button still uses up its key: the answer stays true and BookWindow::keyPressEvent
    // does not pass the key on.
    if (b->isEnabled())
        b->click();
    return true;
}

void BookList::setEntry(bool entry, bool entryButtonsOn)
{
    // With entry true and entryButtonsOn false all buttons go off, the entry's own included.
    for (QPushButton *b : buttons_)
        b->setEnabled(entryButtons_.contains(b) ? entry && entryButtonsOn : !entry);
    view_->setEnabled(!entry);
}

BookList::EntryButtons BookList::addEntryButtons(const std::function<bool()> &save, const std::function<void()> &end,
                                                 const std::function<void()> &show, const QString &saveCaption,
                                                 const QString &cancelCaption)
{
    EntryButtons b;
    b.save = addButton(QStringLiteral("save"), saveCaption, 0, QString(), true, Qt::Key_F12);
    b.cancel = addButton(QStringLiteral("cancel"), cancelCaption, 0, QString(), true);
    b.close = addButton(QStringLiteral("close"), QStringLiteral("작업완료[Esc]"));
    connect(b.save, &QPushButton::clicked, this, [save, end] {
        if (save())
            end();
    });
    // Back from an entry the list is read again: a row deleted meanwhile gives way to the
    // row at its place, which the panel then shows as stored.
    cancel_ = [this, show, end] {
        refresh();
        if (show)
            show();
        end();
    };
    // The button and a refused save() share cancel_, so both end an entry in the same way.
    connect(b.cancel, &QPushButton::clicked, this, [this] { cancel_(); });
    connect(b.close, &QPushButton::clicked, window_, &QWidget::close);
    return b;
}

void BookList::endEntry(const QStringList &printButtons)
{
    // Must come before the rights: it turns all list buttons on and would undo them. The window
    // must have added "new", "edit" and "delete" by now; only the print names may be missing.
    setEntry(false);
    buttons_.value(QStringLiteral("new"))->setEnabled(xRightAdd());
    buttons_.value(QStringLiteral("edit"))->setEnabled(xRightEdit());
    buttons_.value(QStringLiteral("delete"))->setEnabled(xRightDelete());
    for (const QString &name : printButtons)
        if (QPushButton *b = buttons_.value(name))
            b->setEnabled(xRightPrint());
}

void BookList::restore(int top, int left)
{
    grid_->loadLayout();
    xReadPosition(window_, key_, top, left);
}

void BookList::close(dq::xbase::Dataset &table)
{
    // The grid lets go of the table before it is closed. When the table is already closed, only
    // the window place is written.
    if (table.isOpen()) {
        grid_->saveLayout();
        grid_->setDataset(nullptr);
        table.close();
    }
    xWritePosition(window_, key_, window_->y(), window_->x());
}

bool BookList::confirmDelete(const std::function<QString()> &question) const
{
    dq::xbase::Dataset *table = grid_->dataset();
    // The null test comes first because the others use the table. The question is built after
    // these tests, so it can read the fields of a real row.
    if (!table || table->recNo() == 0 || grid_->model()->rowCount() == 0 || (table->eof() && table->bof())) {
        xMessage(MoneyBookLogic::nothingToDeleteText());
        return false;
    }
    return xMessageYN(question());
}

bool BookList::save(const std::function<QString()> &write)
{
    if (!commitFocusedEntry(window_))
        return false;
    const QString error = write();
    if (!error.isEmpty()) {
        xMessage(error);
        // After any other error the entry stays open with what was typed. Returning false also
        // keeps the "save" click from running end a second time after cancel_ has run it.
        if (dq::rowChangeRefused(error) && cancel_)
            cancel_();
        return false;
    }
    refresh();
    return true;
}

bool BookList::remove(const std::function<QString()> &question, const std::function<QString()> &remove)
{
    if (!confirmDelete(question))
        return false;
    const QString error = remove();
    if (!error.isEmpty())
        xMessage(error);
    // The rows are read again after a failure too; true means the delete was tried, not that it
    // worked.
    refresh();
    return true;
}

void BookList::refresh()
{
    dq::xbase::Dataset *table = grid_->dataset();
    if (!table || !table->isOpen())
        return;
    // Taken before the reload so that the grid can be put back on the same record.
    const uint32_t at = table->recNo();
    grid_->model()->reload();
    grid_->goToRecord(at);
}

void BookList::addExcelExport(const QString &name, const std::vector<std::pair<const char *, const char *>> &columns)
{
    // The item runs later, so name and columns are captured by value. The column texts are bare
    // pointers and must outlive the item.
    grid_->addMenuItem(QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), [this, name, columns] {
        dq::DatasetExcelTable source(grid_->dataset());
        TFormDBF2Excel form(window_);
        form.Source = "DBF";
        form.Name = name;
        form.Table = &source;
        // Each pair fills two slots, field then title: the third pair (i = 2) goes to Columns[4]
        // and Columns[5].
        for (int i = 0; i < int(columns.size()); ++i) {
            form.Columns[size_t(2 * i)] = QString::fromUtf8(columns[size_t(i)].first);
            form.Columns[size_t(2 * i + 1)] = QString::fromUtf8(columns[size_t(i)].second);
        }
        form.exec();
    });
}

void BookList::addExcelImport(dq::xbase::Dataset *table, const std::function<void(QWidget *parent)> &import)
{
    grid_->addMenuItem(QStringLiteral("엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), [this, table, import] {
        grid_->setDataset(nullptr);
        import(window_);
        grid_->setDataset(table);
        refresh();
    });
}
