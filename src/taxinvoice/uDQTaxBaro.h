#pragma once
// " 전자세금계산서": sends the tax documents to the outside electronic tax-invoice service and
// tracks their state, and keeps the service account and its pages. Reached from the list
// (MenuMode 0, long-lived), from the main menu (MenuMode 1: the account tab, no sending) and,
// unshown, for a link cancellation. The rules are TaxBaroSend, TaxAttachment and
// TaxAccountPages; this window wires them.

#include "TSGSet.h"
#include "TaxAccountPages.h"
#include "TTaxBaro.h"

#include <QDialog>
#include <QHash>
#include <QList>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class TFormDQTaxBaro : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxBaro(QWidget *parent = nullptr);
    ~TFormDQTaxBaro() override;

    int MenuMode = 0;
    TSGSet Settings;
    QString SelectMark;
    int SelectCount = 0;
    QString ScopeFilter;
    int ScopeCount = 0;
    QString DataFolder;
    // Called when the window closes (the list refreshes itself).
    std::function<void()> OnClosed;

    // A link cancellation (no table is opened, nothing is shown).
    TaxBaroSend::Outcome CancelLinkage(const QString &dataFolder, const QString &key);
    // What to tell when the service of dataFolder has no address (missingServiceText); empty
    // when it has one.
    QString MissingService(const QString &dataFolder);

    void ApplySendFilter();
    TaxBaroSend::Counts send();  // F5
    void PollStates();           // F8
    void LoadAccount(bool fillPage);
    TaxAccount pageAccount() const;

    QTabWidget *Tabs = nullptr;
    QTableView *Grid = nullptr;
    QLabel *LabelQuery = nullptr;
    QLabel *LabelCount = nullptr;
    QPushButton *SpeedButtonSend = nullptr;
    QPushButton *SpeedButtonStat = nullptr;
    QPushButton *SpeedButtonLoginNew = nullptr;
    QPushButton *SpeedButtonLoginRep = nullptr; // "회원정보수정"
    QCheckBox *CheckBoxPW = nullptr;
    QCheckBox *Options[3] = {}; // FILE, ETC1, ETC2
    QLineEdit *field(const QString &key) const { return fields_.value(key); }
    // The service's address (DQETAXSV.INI [SERVICE] URL), stored when the administrator leaves it.
    QLineEdit *xEditServiceUrl = nullptr;
    QHash<QString, QLabel *> Labels; // "LabelShowCash" ...

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    TaxBaroSend::Context context() const;
    void openPage(const QString &operation, const QString &togo = QString());
    void setIdEditable(bool editable);
    // Enables what the user's rights allow (TaxAccountPages::Rights), read when shown.
    void applyRights();
    TaxAccountPages::Rights rights_;
    QList<QWidget *> adminOnly_; // the certificate and seal pages' buttons
    std::unique_ptr<dq::xbase::Dataset> tax_;
    std::unique_ptr<dq::xbase::Dataset> taxb_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    QAction *notIssued_ = nullptr;
    QHash<QString, QLineEdit *> fields_;
    // The masked boxes (NO, POST, JUMIN) by key, and what each showed for the stored value.
    QHash<QString, class TxEdit *> masked_;
    QHash<QString, QString> maskedShownAtLoad_;
    QStringList template_;
    QString missingTemplate_;
    TaxAccount account_;
};
