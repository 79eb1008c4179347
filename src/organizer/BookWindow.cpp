/*
 * Joins one table with a BookList and moves the window between view, entry and search. The text of
 * the mode label is the state itself: keyPressEvent reads it to choose between the list's keys and
 * the entry's, so it is set before BeginEntry runs.
 */
#include "BookWindow.h"

#include "BookDialogs.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "WindowRule.h"
#include "xModule.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

BookWindow::BookWindow(QWidget *parent, const QString &key, const std::vector<dq::ListColumn> &columns)
    : QWidget(parent, dq::stayOnTop(Qt::Window)), table_(std::make_unique<dq::xbase::Dataset>())
{
    list_ = new BookList(this, key, columns);
    grid_ = list_->view();
    model_ = list_->model();
    mode_ = new QLabel(BookMode::kView);
    mode_->setObjectName("PanelMode");
}

BookWindow::~BookWindow()
{
    // table_ is destroyed with this class's members, but the list is a child object that QWidget's
    // destructor deletes later, so the grid must let go of the dataset here.
    list_->grid()->setDataset(nullptr);
}

QString BookWindow::mode() const { return mode_->text(); }

void BookWindow::keyPressEvent(QKeyEvent *event)
{
    if (!list_->press(event->key(), mode() == BookMode::kInsert || mode() == BookMode::kEdit))
        QWidget::keyPressEvent(event);
}

void BookWindow::closeEvent(QCloseEvent *event)
{
    list_->close(*table_);
    QWidget::closeEvent(event);
}

void BookWindow::editEntry()
{
    // Without a current row the mode stays as it is and no entry begins.
    if (table_->recNo() == 0 || model_->rowCount() == 0)
        return;
    // The edit starts from the row as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*table_, {}, {}, &text, &asRead_) != dq::RowState::Live) {
        xMessage(text);
        refreshList();
        ShowEntry();
        return;
    }
    mode_->setText(BookMode::kEdit);
    ShowEntry();
    BeginEntry();
}

void BookWindow::findEntry(const BookFinder &finder, const QStringList &hints, const QString &key)
{
    mode_->setText(BookMode::kFind);
    BeginEntry();
    BookFindDialog find(table_.get(), finder, hints, key, this);
    find.exec();
    EndEntry();
    refreshList();
    ShowEntry();
}
