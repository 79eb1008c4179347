#pragma once
// The choice of export columns: 40 lists for Excel columns A to AN, each holding nothing or
// one of the source's column titles. Chosen titles are packed from column A in list order;
// a title chosen twice gives its column twice; with nothing chosen every source column is
// taken in source order.

#include <QList>
#include <QString>
#include <QStringList>

namespace dq {

class ExcelColumnChooser {
public:
    static constexpr int kListCount = 40;

    // "A".."Z", "AA".."AN"
    static QString listLabel(int list);
    // The key under which list `list` is remembered: "F01".."F40".
    static QString settingsKey(int list);
    // The name a caller's choice is remembered under: the text before its first ".".
    static QString choiceName(const QString &name);

    explicit ExcelColumnChooser(QStringList sourceTitles = {});

    const QStringList &titles() const { return titles_; }
    // What each list offers: an empty entry, then the titles.
    QStringList offered() const;

    // Selects title in list `list`; a title that is not among the source's titles (and "_")
    // selects nothing.
    void setChoice(int list, const QString &title);
    QString choice(int list) const { return choices_.value(list); }
    QStringList choices() const { return choices_; }
    // Selects the remembered texts (one per list; missing ones select nothing).
    void restore(const QStringList &remembered);
    bool anyChosen() const;

    // The source columns to export, in Excel column order.
    QList<int> columns() const;

private:
    QStringList titles_;
    QStringList choices_;
};

} // namespace dq
