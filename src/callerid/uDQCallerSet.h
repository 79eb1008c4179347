#pragma once
// TFormDQCallerSet: " 환경설정" of the caller-ID program. Nine tabs: options, device model,
// ports and line names, the KT and LG U+ consoles with their accounts, call filters, the
// away notice and the screen. "   저장[F12]" writes DQCALLER.INI [SET] and the accounts of
// DQUSER.INI and closes with 1; the engine then restarts its devices. "  취소[Esc]" and any
// other close give 2 and write nothing. Passwords are never shown.
//
// The rules live in CallerSetStore (files) and CallerConsoles (the two consoles); the
// window holds its own telephony controls.

#include "CallerConsoles.h"
#include "CallerSetStore.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TFormDQCallerSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQCallerSet(QString programFolder = QString(), QWidget *parent = nullptr);
    ~TFormDQCallerSet() override;

    static constexpr int kSaved = 1;
    static constexpr int kCancelled = 2;

    // Shows the window modally; kSaved when the engine must restart its devices.
    static int run(QWidget *parent = nullptr);

    KtConsole &ktConsole() { return *kt_; }
    LgConsole &lgConsole() { return *lg_; }
    TelephonyControls &controls() { return controls_; }

    void save();   // "   저장[F12]"
    void cancel(); // "  취소[Esc]"

signals:
    // After a save, before the window closes: the engine restarts its devices.
    void saved();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildOptions(int tab, const QStringList &notes);
    QWidget *buildModels();
    QWidget *buildPorts();
    QWidget *buildKt();
    QWidget *buildLg();
    QWidget *buildAway();
    QWidget *buildScreen();
    void load();
    void showKt();
    void showLg();
    void lgFormFromFields();

    QString programFolder_;
    TelephonyControls controls_;
    std::unique_ptr<KtConsole> kt_;
    std::unique_ptr<LgConsole> lg_;
    bool closing_ = false;

    QTabWidget *tabs_ = nullptr;
    QMap<QString, QCheckBox *> flags_;
    QList<QRadioButton *> models_;
    QCheckBox *ports_[5] = {};
    QLineEdit *lineNames_[5][5] = {};
    QLineEdit *awayNumber_ = nullptr, *labelA_ = nullptr, *labelB_ = nullptr;
    QRadioButton *standard_ = nullptr, *narrow_ = nullptr, *rows10_ = nullptr, *rows6_ = nullptr;
    // KT console
    QLineEdit *ktId_ = nullptr, *ktPw_ = nullptr;
    QCheckBox *ktOk_ = nullptr;
    QLabel *ktStatus_ = nullptr;
    QPushButton *ktLogin_ = nullptr, *ktLogout_ = nullptr, *ktSettings_ = nullptr, *ktKick_ = nullptr, *ktJoin_ = nullptr;
    // LG U+ console
    QCheckBox *lgOk_ = nullptr;
    struct Row {
        QCheckBox *use = nullptr;
        QLineEdit *id = nullptr, *pw = nullptr, *ext = nullptr, *info = nullptr, *target = nullptr, *start = nullptr;
        QPushButton *reject = nullptr, *hold = nullptr, *record = nullptr;
        QComboBox *kind = nullptr;
    };
    Row rows_[9];
    QComboBox *ownLine_ = nullptr, *pickUp_ = nullptr;
    QLineEdit *callTarget_ = nullptr;
    QPushButton *lgLogin_ = nullptr, *lgLogout_ = nullptr, *forward_ = nullptr, *dial_ = nullptr, *pickUpButton_ = nullptr;
};
