// TRecordWindow: the record window both kinds of customer share.
#include "customers/RecordWindow.h"

#include "Dataset.h"

TRecordWindow::TRecordWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , table_(std::make_unique<dq::xbase::Dataset>())
    , events_(std::make_unique<dq::xbase::Dataset>())
{
}

TRecordWindow::~TRecordWindow()
{
    // The edits report leaving while the window's children go away: nothing may react then.
    fields_.disconnectFrom(this);
}

PersonMode TRecordWindow::mode() const { return recordwindow::modeOf(GroupBoxBase); }
