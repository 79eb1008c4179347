#pragma once
// " 현금영수증 환경설정": edits this PC's DQTYPE.INI [ECASH] (ECashPrintSettings) on two
// pages, opens the receipt template in the text editor ("양식변경") and prints the printer
// test page ("시험인쇄", after saving). Shown modally by the register, which reloads its
// settings when the window closes accepted.

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TFormDQECashSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQECashSet(QString dataFolder, QWidget *parent = nullptr);

    QString IniPath;    // empty: ECashPrintSettings::settingsPath()
    QString LptTarget; // handed to the test print; empty: the LPTPORT setting

    QComboBox *ComboBoxForm = nullptr;  // CFORM
    QComboBox *ComboBoxModel = nullptr; // P1Name
    QComboBox *ComboBoxPort = nullptr;  // P1Port
    QComboBox *ComboBoxBaud = nullptr;  // P1Baud
    QCheckBox *CheckBoxDirect = nullptr; // PR1ON
    QLabel *LabelFrNoError = nullptr;
    QTabWidget *Tabs = nullptr;
    // The text edits by key ("CPUM", "FRNO", ...).
    QLineEdit *edit(const QString &key) const { return edits_.value(key); }

    void loadValues();
    // "저장[F12]" without closing: writes the fifteen keys; false (after a message) when the
    // file could not be written.
    bool saveValues();
    // "양식변경": the template in the text editor when it exists; false when it does not.
    bool editTemplate();
    // "시험인쇄": saves, then prints the test page.
    bool testPrint();
    // The business-number check line, as leaving "등록번호" sets it.
    void checkBizNo();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QString path() const;
    QString dataFolder_;
    QHash<QString, QLineEdit *> edits_;
    bool placed_ = false;
};
