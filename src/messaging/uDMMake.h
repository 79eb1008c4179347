#pragma once
// " 기념일현황/양력일기준": the customers' anniversaries (DQMS.DBF) by this year's solar date,
// with labels, SMS to one or all, the printed list, an Excel export, the jump to the customer
// and the yearly recalculation. Long-lived (FormDMMake); the main window sets OpenTable,
// KeyField, ReadDMRecord and OnOpenCustomer before showing it. The rules live in DMMakeLogic.

#include "Condition.h"
#include "DMMakeLogic.h"
#include "uLibDQ.h"
#include "customers/persons/uLibDQPrt.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTableView;
class TFormDQDM;
class TxSMS;
namespace dq {
class ListGrid;
}

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormDMMake : public QDialog {
    Q_OBJECT
public:
    explicit TFormDMMake(QWidget *parent = nullptr);
    ~TFormDMMake() override;

    // Set by the main window.
    TOpenTableProc OpenTable;
    QString KeyField = QStringLiteral("DQM05");
    std::function<void(dq::xbase::Dataset &, const QString &, aDMRecord &)> ReadDMRecord = ::ReadDMRecord;
    std::function<bool(QObject *sender, const QString &phone, const QString &code, const QString &kind,
                       const QString &reserved, const QString &callSerial)>
        OnOpenCustomer;

    // Seams of the other windows (tests replace them).
    std::function<bool(QWidget *parent, DMMakeRange &range)> RunRangeDialog;  // "범위설정"
    std::function<void(TFormDQDM &labels)> RunLabels;                          // exec()
    std::function<bool(TxSMS &request)> SmsSend;                              // xSmsSend
    std::function<void()> SmsShow;                                             // xSmsShow
    std::function<bool(QWidget *parent, uint32_t &recNo)> RunSeekDialog;       // " 빠른검색"
    std::function<bool(QWidget *parent, DMMakePrintSettings &settings)> RunPrintSettings;

    QString Mark;
    int MarkedCount = 0;
    QString DataFolder;
    dq::xbase::Condition ListFilter;
    QString TitleText;

    dq::xbase::Dataset *table() const { return dqms_.get(); }
    int shownRows() const;

    void ResetFilter();
    void ApplyRange(const DMMakeRange &range);
    void RangeDialog();
    void Search();
    void SortDialog();
    void AllRows();
    void ToggleMark(); // Space on the grid
    void OpenCustomer();
    void PrintLabels();
    void SendSmsOne();
    void SendSmsAll();
    void Recalculate(bool ask = true);
    void PrintReport();
    void ExportExcel();
    void ChangeFont();

    QTableView *DBGrid1 = nullptr;
    QLabel *TitleLine = nullptr;
    QLabel *StaticTextRec = nullptr;
    QPushButton *BitBtnReport = nullptr;
    QPushButton *BitBtnDM = nullptr;
    QMenu *PopupMenu = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openTables();
    void closeTables();
    void setFilter(const dq::xbase::Condition &filter, bool toLast);
    void colourColumns();
    void goToRecord(uint32_t recno);
    bool onMarked(const std::function<void()> &action);

    std::unique_ptr<dq::xbase::Dataset> dqms_;
    std::unique_ptr<dq::xbase::Dataset> dqm_;
    dq::ListGrid *grid_ = nullptr;
};
