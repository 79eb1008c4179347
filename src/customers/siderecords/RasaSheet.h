#pragma once
// The tailoring sheet of a person (DQRASA.DBF, one row per person keyed by the management
// number + "M"): items 01-36 and 40-46, 20 characters each, and the per-PC item labels of
// <program folder>\LOG\DQRASA.INI [FORM] RASA<nn> (46 keys: 01-34, 40-46, the headings 91-95).

#include <QList>
#include <QMap>
#include <QString>

namespace dq::xbase {
class Dataset;
}

class RasaSheet {
public:
    // Item numbers that have a column, in order (01-36, 40-46).
    static const QList<int> &items();
    // Item numbers that have a label, in order (01-34, 40-46, 91-95).
    static const QList<int> &labelledItems();
    static QString column(int item); // "DQRASA07"
    static QString labelKey(int item); // "RASA07"
    static QString defaultLabel(int item);
    // The number the settings window shows for an item (40-46 show as 35-41).
    static int shownNumber(int item);

    // The labels of this PC (defaults for missing keys); creates LOG.
    static QMap<int, QString> loadLabels();
    static bool saveLabels(const QMap<int, QString> &labels);

    // The values of key's live row, trimmed; empty values when there is none. *found tells which.
    static QMap<int, QString> load(dq::xbase::Dataset &rasa, const QString &key, bool *found = nullptr);
    // Writes the values into key's live row, appending one when there is none. False with the
    // text for the user in *error (the engine's reason), nothing left pending: the next try
    // stores the row once. asRead: the values as the window loaded them; when the row is stored
    // otherwise now (another PC saved, deleted or renumbered it meanwhile) nothing is written,
    // false with *changed true and *error dq::kSheetChangedText or dq::kRowGoneText.
    static bool save(dq::xbase::Dataset &rasa, const QString &key, const QMap<int, QString> &values,
                     const QMap<int, QString> *asRead = nullptr, bool *changed = nullptr, QString *error = nullptr);
};
