#pragma once
// TFormDQDays: " 기념일관리", a customer's anniversaries. Created, filled and shown modally by a
// record window's "기념관리" button; the rules live in DQDaysLogic. UpdatePlannerLine is also
// used without showing the window (it needs only DataFolder).

#include "EntryModes.h"
#include "customers/siderecords/DQDaysLogic.h"
#include "uLibDQ.h"

#include <cstdint>
#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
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

class TFormDQDays : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQDays(QWidget *parent = nullptr);
    ~TFormDQDays() override;

    // Set by the caller before showing.
    QString CustomerKey;   // kind letter + code as shown, 11 characters
    QString CustomerName;
    TOpenTableProc OpenMaster = OpenTableDQM;
    QString MasterKeyField = QStringLiteral("DQM05");
    std::function<aDMRecord(dq::xbase::Dataset &master, const QString &code)> ReadDM = DQDaysLogic::readPersonCopy;

    QString DataFolder;
    int Count = 0;

    using Mode = EntryMode;
    Mode mode() const { return mode_; }

    bool UpdatePlannerLine(const QString &action, const QString &date, const QString &title, const QString &note,
                           const QString &name, const QString &calendar);

    QTableView *DBGrid1 = nullptr;
    QLabel *LabelCount = nullptr;
    QGroupBox *GroupBoxEdit = nullptr;
    TxEdit *xEditDQMS02 = nullptr;
    TxEdit *xEditDQMS03 = nullptr;
    TxEdit *xEditDQMS04 = nullptr;
    TxEdit *xEditDQMS08 = nullptr;
    QLabel *LabelDQMS03 = nullptr;
    QLabel *LabelDQMS04 = nullptr;
    QRadioButton *RadioButtonA1 = nullptr;
    QRadioButton *RadioButtonA2 = nullptr;
    QCheckBox *CheckBoxDataA = nullptr;
    QPushButton *BitBtnNew = nullptr;
    QPushButton *BitBtnEdit = nullptr;
    QPushButton *BitBtnDelete = nullptr;
    QPushButton *BitBtnClose = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;

public slots:
    void NewRecord();
    void EditRecord();
    void DeleteRecord();
    void SaveRecord();
    void CancelEdit();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setMode(Mode mode);
    void showRow();
    // Counts the rows again, selects and shows row rec (or the row the table stands on).
    void showStoredRow(uint32_t rec);
    void pickCalendar();
    void pickTitle();
    void syncCurrent();

    Mode mode_ = Mode::View;
    std::unique_ptr<dq::xbase::Dataset> master_;
    std::unique_ptr<dq::xbase::Dataset> dqms_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    bool opened_ = false;
    // The edited columns of the row as shown when the edit began (F3).
    dq::RowAsRead shown_;
};
