#pragma once
// DQRUN's main window: one menu bar and one tool bar from which every other function is
// reached. It creates the long-lived windows of the subsystems at start, applies the start-up
// settings, and hands other windows the callbacks they need.

#include "DQEventLogic.h"
#include "MainMenuTable.h"
#include "StartupSettings.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

// Jump to a customer's record window: (sender, phone, code, kind, reserved, call serial).
// Kind "C" is a company, anything else a person.
using TOpenCustomerEvent = std::function<bool(QObject *sender, const QString &phone, const QString &code,
                                              const QString &kind, const QString &reserved, const QString &callSerial)>;

class TFormMainDQ : public QMainWindow {
    Q_OBJECT
public:
    // A long-lived window of another subsystem, created once at start in the fixed order.
    using WindowFactory = std::function<QWidget *(TFormMainDQ *main)>;
    // A window created for one use, shown modally and freed; returns its modal result.
    using ModalFactory = std::function<int(TFormMainDQ *main)>;

    // Subsystems register their windows here before the main window is created.
    static void registerWindow(const QString &name, WindowFactory factory);
    static void registerModal(const QString &className, ModalFactory factory);

    explicit TFormMainDQ(QWidget *parent = nullptr);
    ~TFormMainDQ() override;

    // Creates the long-lived windows in their fixed order (those that this build has).
    void createLongLivedWindows();
    QWidget *longLivedWindow(const QString &name) const;

    bool ApplyStartupSettings();
    QString DataFolder() const { return dataFolder_; }

    bool OpenCustomer(QObject *sender, const QString &phone, const QString &code, const QString &kind,
                      const QString &reserved, const QString &callSerial);
    TOpenCustomerEvent openCustomerEvent();
    bool RestoreDeletedCustomer(const QString &code, const QString &tableName);
    TRestoreDeletedEvent restoreDeletedEvent();

    QAction *menuAction(const QString &name) const { return actions_.value(name); }
    QToolButton *toolButton(const QString &name) const { return tools_.value(name); }
    QMenu *topMenu(const QString &name) const { return menus_.value(name); }

    // The caller-ID program next to this one (an executable "DQCaller" or "DQCaller.EXE" in
    // the program folder), or an empty text when it is not installed. "발신자표시" (menu item
    // and tool button) is enabled only while there is one.
    static QString callerProgramPath();
    // The name the running caller-ID program holds (SingleInstance), one copy per PC.
    static inline const QString kCallerInstanceName = QStringLiteral("DQCaller");
    // "발신자표시": a caller-ID program that runs already is asked to show itself; otherwise it
    // is started. False (the user was told) when it is not installed or could not start.
    bool startCaller();

protected:
    void showEvent(QShowEvent *event) override;
    // Closing the main window ends the program: every other open window is asked first (a
    // record window with an entry asks whether to drop it), and one that refuses keeps the
    // program as it was, the main window included.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    bool isAvailable(const mainmenu::Item &item) const;
    void runItem(const mainmenu::Item &item);
    bool closeOtherWindows();
    void showAbout();

    QString dataFolder_;
    QHash<QString, QAction *> actions_;
    QHash<QString, QMenu *> menus_;
    QHash<QString, QToolButton *> tools_;
    QHash<QString, QPointer<QWidget>> windows_;
    QToolBar *toolBar_ = nullptr;
    bool shownOnce_ = false;
};
