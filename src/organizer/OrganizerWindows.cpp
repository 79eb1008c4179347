/*
 * Hands the registrar a window name and a factory for each of the six year-planner and money-book
 * windows. No window is built here: a factory creates its window, with the main widget as parent,
 * at the moment it is called.
 */
#include "OrganizerWindows.h"

#include "CoinWindow.h"
#include "MoneyBookWindow.h"
#include "YearWindows.h"

void registerOrganizerWindows(const OrganizerWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormYearMain"), [](QWidget *main) -> QWidget * { return new TFormYearMain(main); });
    registerWindow(QStringLiteral("FormYearData"), [](QWidget *main) -> QWidget * { return new TFormYearData(main); });
    registerWindow(QStringLiteral("FormCoinMain"), [](QWidget *main) -> QWidget * { return new TFormCoinMain(main); });
    registerWindow(QStringLiteral("FormBankMain"), [](QWidget *main) -> QWidget * { return new TFormBankMain(main); });
    registerWindow(QStringLiteral("FormLentMain"), [](QWidget *main) -> QWidget * { return new TFormLentMain(main); });
    registerWindow(QStringLiteral("FormCardMain"), [](QWidget *main) -> QWidget * { return new TFormCardMain(main); });
}
