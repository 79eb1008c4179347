#pragma once
// The main window's menus and tool bar as data: captions, order, which long-lived window an
// item shows and which right it asks for. The window builds its menus from this table.

#include <QString>
#include <QList>

namespace mainmenu {

enum class Right { None, Money, Supervisor };

// What a command does, so the window can tell whether it can run here and now.
enum class Action {
    ShowWindow,     // show a long-lived window (Window names it)
    ModalWindow,    // create a window, show it modally, free it (Window names its class)
    StartCaller,    // start the caller-ID program
    Remote,         // open the remote-support page
    About,          // the about window
    Exit,           // close the main window
};

struct Item {
    QString name;      // object name of the menu item, e.g. "MenuPriMain"
    QString caption;   // as shown, with its & accelerator
    QString tool;      // tool button object name or empty
    QString handler;   // click handler name
    Action action;
    QString window;    // long-lived window variable or modal window class
    Right right = Right::None;
    bool separatorBefore = false;
};

struct Menu {
    QString name;      // "PriMenu"
    QString caption;
    QList<Item> items;
};

// The five top-level menus in their order.
const QList<Menu> &menus();

struct ToolButton {
    QString name;      // "SpeedButtonPri"
    QString caption;
    QString handler;   // the handler of its menu item; empty for the disabled blank button
};
// The tool bar, left to right.
const QList<ToolButton> &toolButtons();

// The freedesktop icon name of a menu item (by its object name); a tool button shows the
// picture of the menu item that shares its handler. Empty for an unknown name.
QString iconName(const QString &itemName);

// The long-lived windows in the order the program entry creates them (after the main window).
const QStringList &longLivedWindows();

} // namespace mainmenu
