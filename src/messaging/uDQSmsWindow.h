#pragma once
// The SMS window, one design for the four vendors: the message with its byte count, the
// receiver or group list, sender, send time, balance, the vendor's pages, saved texts,
// pictures, Excel recipients and exclusion. Its rules live in SmsSendFlow, the connector
// and SmsKeptMessage; the window only wires them. Long-lived: created at start, hidden on
// close. The dispatcher fills it through SmsVendorTarget.

#include "SmsConnector.h"
#include "SmsKeptMessage.h"
#include "SmsSendFlow.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TFormDQSmsWindow : public QDialog, public SmsVendorTarget {
    Q_OBJECT
public:
    TFormDQSmsWindow(std::unique_ptr<SmsConnector> connector, const QString &caption, QWidget *parent = nullptr);
    ~TFormDQSmsWindow() override;

    // SmsVendorTarget
    void clearList() override;
    void setMessage(const QString &text) override;
    void setSender(const QString &text) override;
    void setReceiver(const QString &text) override;
    void setListLines(const QStringList &lines) override;
    void setBlock(const TSmsBlock &block) override;
    void setAccount(const QString &choice) override;
    void setGroupRequest() override { groupRequest_ = true; }
    void showTarget() override;
    bool autoSend() override;

    SmsConnector &connector() { return *connector_; }
    SmsWindowState state() const;
    const TSmsBlock &block() const { return block_; }
    bool quiet() const { return prompter_.quiet; }
    // "발송대상에서 제외/제외취소" on a list row.
    void toggleExclusion(int row);
    // Takes the entries of an Excel load as the group list.
    void takeExcel(const QList<struct SmsExcelEntry> &entries);
    void updateByteCount();

    QLineEdit *xEditTo = nullptr;
    QLineEdit *xEditFrom = nullptr;
    QPlainTextEdit *MemoMessage = nullptr;
    QLabel *LabelMessage = nullptr;
    QLineEdit *xEditHead = nullptr;
    QRadioButton *RadioButtonSMS = nullptr;
    QRadioButton *RadioButtonMMS = nullptr;
    QRadioButton *RadioButtonS0 = nullptr;
    QRadioButton *RadioButtonS1 = nullptr;
    QLineEdit *xEditDate = nullptr;
    QLineEdit *xEditTime = nullptr;
    QCheckBox *CheckBoxSave = nullptr;
    QCheckBox *CheckBoxDown = nullptr;
    QCheckBox *CheckBoxDupe = nullptr; // Namoo only
    QListWidget *ListBoxNames = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *StaticTextPic = nullptr;
    QGroupBox *GroupBoxBase = nullptr;
    QLabel *LabelCost = nullptr;
    QLabel *LabelCount = nullptr;
    QLabel *LabelDanga = nullptr;
    QPushButton *SpeedButtonLogin = nullptr;
    QPushButton *SpeedButtonCashRefer = nullptr;
    QPushButton *SpeedButtonPayMent = nullptr;
    QPushButton *SpeedButtonResult = nullptr;
    QPushButton *SpeedButtonManage = nullptr;
    QPushButton *SpeedButtonExcel = nullptr;
    QPushButton *SpeedButtonLoad = nullptr;
    QPushButton *SpeedButtonSave = nullptr;
    QPushButton *SpeedButtonSendOK = nullptr;
    QPushButton *SpeedButtonSaveNo = nullptr;
    QPushButton *SpeedButtonClose = nullptr;
    QPushButton *SpeedButtonHelp = nullptr;
    // Namoo only: "레지스터", "고객지원" and "PACK".
    QPushButton *SpeedButtonSystem = nullptr;
    QPushButton *SpeedButtonHome = nullptr;
    QPushButton *StaticTextPack = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi(const QString &caption);
    void prepare();          // the show-time steps: date, time, login, balance, options
    void refreshLabels();
    void send();
    void openPage(const QString &button);
    void attachPicture();
    void loadSavedText();
    void saveText();
    void loadExcel();
    void registerComponent(); // "레지스터"
    void openHomePage();      // "고객지원"
    // Empties the title box when it still holds the title a send made up from the text: it
    // belongs to that text and that message only.
    void forgetMadeUpTitle();

    std::unique_ptr<SmsConnector> connector_;
    SmsVendorTraits traits_;
    SmsPrompter prompter_;
    TSmsBlock block_;
    QString picture_;
    bool groupRequest_ = false;
    bool lastConfirmed_ = false;
    QString madeUpTitle_; // the title the last send made up; empty: the user's own or none
};

// The four vendor windows of one program; the dispatcher's targets.
class TFormDQSmsMunjane : public TFormDQSmsWindow {
    Q_OBJECT
public:
    explicit TFormDQSmsMunjane(QWidget *parent = nullptr);
};
class TFormDQSmsMSoftCall : public TFormDQSmsWindow {
    Q_OBJECT
public:
    explicit TFormDQSmsMSoftCall(QWidget *parent = nullptr);
};
class TFormDQSmsSuremCall : public TFormDQSmsWindow {
    Q_OBJECT
public:
    explicit TFormDQSmsSuremCall(QWidget *parent = nullptr);
};
class TFormDQSmsNamooCall : public TFormDQSmsWindow {
    Q_OBJECT
public:
    explicit TFormDQSmsNamooCall(QWidget *parent = nullptr);
};
