/*
 * Formats the dialog's opening dates from one given day and packs the confirmed choice into a
 * Result, passing the typed texts on unparsed.
 */
#include "DQScope92Logic.h"

// to_ copies day_, so day_ must stay declared before it.
DQScope92Logic::DQScope92Logic(const QDate &today)
    : day_(today.toString(QStringLiteral("yyyy.MM.dd")))
    , month_(today.toString(QStringLiteral("yyyy.MM")))
    , from_(today.toString(QStringLiteral("yyyy.MM.01")))
    , to_(day_)
{
}

DQScope92Logic::Result DQScope92Logic::confirm(Choice choice, const QString &day, const QString &month,
                                               const QString &from, const QString &to)
{
    switch (choice) {
    case Day: return {1, day, QString()};
    case Month: return {2, month, QString()};
    case Period: return {3, from, to};
    }
    return {};
}
