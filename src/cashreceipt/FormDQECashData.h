#pragma once
// " 현금영수증 거래내역": enters or edits one receipt of the register's table (ECashEntry holds
// the rules). Mode "신규" appends a row under the next free document number, any other mode
// edits the current row; an approved row shows its month, kind, identity and amounts
// read-only. Closes with OK after a save.

#include "CashReceiptWindows.h"
#include "foundation/RowChange.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dq::xbase {
class Dataset;
}

class TFormDQECashData : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQECashData(QWidget *parent = nullptr);

    QString Mode = QStringLiteral("신규");
    dq::xbase::Dataset *Table = nullptr;
    TGetBusinessDataEvent OnGetBusinessData;
    // The search window of "현금영수증 발행내역" (tests replace how it runs).
    std::function<int(QDialog *)> runModal;

    // Fields by column name: DQEC02 DQEC15 DQEC04 DQEC06 DQEC07 DQEC09 DQEC14 DQEC17 DQEC18.
    QLineEdit *edit(const QString &field) const { return edits_.value(field); }
    QComboBox *ComboKind = nullptr;
    QLabel *LabelCode = nullptr;
    QPushButton *ButtonSave = nullptr;
    QPushButton *ButtonHistory = nullptr;
    QPushButton *ButtonBusiness = nullptr;

    void prepare();
    void recomputeTotal();
    void identityLeft();
    void fromEarlierReceipt();
    void fromProvider();
    bool save();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The current row of Table as stored into the boxes, kept in asRead_ (mode "수정").
    void showStored();

    QHash<QString, QLineEdit *> edits_;
    dq::RowAsRead asRead_; // the receipt as the edit read it
    bool prepared_ = false;
};
