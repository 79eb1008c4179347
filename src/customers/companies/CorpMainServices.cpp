/*
 * Keeps program-wide callbacks, windows by name and one duplicate list, for callers to fetch and
 * run.
 */
#include "customers/companies/CorpMainServices.h"

#include <QHash>

namespace {

// Built on first use, so registering does not depend on static initialisation order.
QHash<QString, CorpMainServices::SideWindow> &sideWindows()
{
    static QHash<QString, CorpMainServices::SideWindow> w;
    return w;
}

CorpMainServices::DuplicateList &duplicates()
{
    static CorpMainServices::DuplicateList list;
    return list;
}

} // namespace

void CorpMainServices::setSideWindow(const QString &name, SideWindow window)
{
    // An empty function unregisters the name; looking it up then yields an empty function.
    if (window)
        sideWindows().insert(name, std::move(window));
    else
        sideWindows().remove(name);
}

CorpMainServices::SideWindow CorpMainServices::sideWindow(const QString &name) { return sideWindows().value(name); }

void CorpMainServices::setDuplicateList(DuplicateList list) { duplicates() = std::move(list); }

CorpMainServices::DuplicateList CorpMainServices::duplicateList() { return duplicates(); }
