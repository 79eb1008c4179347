/*
 * Holds a process-wide registry of callbacks: setters move a function in, getters hand out a copy,
 * and a getter for something not installed returns an empty function that callers must test before
 * calling.
 */
#include "customers/persons/PriMainServices.h"

#include <QHash>

namespace {

struct Installed {
    QHash<QString, PriMainServices::SideWindow> windows;
    PriMainServices::QuickSeek quickSeek;
    PriMainServices::DuplicateList duplicates;
};

Installed &installed()
{
    static Installed i;
    return i;
}

} // namespace

void PriMainServices::setSideWindow(const QString &name, SideWindow window)
{
    // An empty function takes the entry out, so each stored entry can be called.
    if (window)
        installed().windows.insert(name, std::move(window));
    else
        installed().windows.remove(name);
}

PriMainServices::SideWindow PriMainServices::sideWindow(const QString &name) { return installed().windows.value(name); }

void PriMainServices::setQuickSeek(QuickSeek seek) { installed().quickSeek = std::move(seek); }
PriMainServices::QuickSeek PriMainServices::quickSeek() { return installed().quickSeek; }



void PriMainServices::setDuplicateList(DuplicateList list) { installed().duplicates = std::move(list); }
PriMainServices::DuplicateList PriMainServices::duplicateList() { return installed().duplicates; }
