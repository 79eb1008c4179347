/*
 * Reads and writes one person's row of tailoring values and, separately, the captions shown for
 * them. Two number lists drive the loops: items() for numbers with a table column, labelledItems()
 * for numbers with a caption. load() returns a complete map that a caller can hand back to save()
 * as asRead, and save() compares it with the stored row before writing. Captions go through an INI
 * file and do not touch the table.
 */
#include "customers/siderecords/RasaSheet.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "IniFile.h"
#include "xModule.h"

#include <QDir>

namespace {

// The keys of this map also decide what labelledItems() returns, so a number added here is read by
// loadLabels() and written by saveLabels() as well. Items 35 and 36 have a column but no entry, so
// defaultLabel(35) is an empty string.
const QMap<int, QString> &defaults()
{
    static const QMap<int, QString> d = {
        {1, "진동"},      {2, "앞어깨"},    {3, "어깨넓이"}, {4, "소매길이"}, {5, "윗품"},     {6, "중품"},
        {7, "뒤품"},      {8, "앞품"},      {9, "왼길이"},   {10, "저고리"},  {11, "코트길이"}, {12, "조끼뒤"},
        {13, "조끼앞"},   {14, "허리품"},   {15, "볼기품"},  {16, "바지길이"}, {17, "다리길이"}, {18, "바지부리"},
        {19, "중간통"},   {20, "밑길이"},   {21, "연령층"},  {22, "상등신"},  {23, "배형태"},   {24, "다리형태"},
        {25, "안감넣기"}, {26, "안주머니"}, {27, "앞단추"},  {28, "뒤트기"},  {29, "단추"},     {30, "미조"},
        {31, "앞형태"},   {32, "앞주머니"}, {33, "앞주름"},  {34, "참고사항"}, {40, "목"},       {41, "상"},
        {42, "중"},       {43, "힢"},       {44, "어깨"},    {45, "소매"},    {46, "기장"},     {91, "고객신체"},
        {92, "상의"},     {93, "중의"},     {94, "하의"},    {95, "와이셔츠"},
    };
    return d;
}

} // namespace

const QList<int> &RasaSheet::items()
{
    static const QList<int> list = [] {
        QList<int> l;
        for (int i = 1; i <= 36; ++i)
            l << i;
        for (int i = 40; i <= 46; ++i)
            l << i;
        return l;
    }();
    return list;
}

const QList<int> &RasaSheet::labelledItems()
{
    static const QList<int> list = defaults().keys();
    return list;
}

QString RasaSheet::column(int item) { return QStringLiteral("DQRASA%1").arg(item, 2, 10, QLatin1Char('0')); }
QString RasaSheet::labelKey(int item) { return QStringLiteral("RASA%1").arg(item, 2, 10, QLatin1Char('0')); }
QString RasaSheet::defaultLabel(int item) { return defaults().value(item); }
// Items 40-46 move down by 5, so 40 becomes 35 and 46 becomes 41, while 91 stays 91. Labelled
// items do not collide, because 35 and 36 carry no label.
int RasaSheet::shownNumber(int item) { return item >= 40 && item <= 46 ? item - 5 : item; }

QMap<int, QString> RasaSheet::loadLabels()
{
    QDir().mkpath(xProgramLogPath(QString()));
    const dq::IniFile ini(xProgramLogPath(QStringLiteral("DQRASA.INI")));
    QMap<int, QString> labels;
    for (int item : labelledItems())
        labels.insert(item, ini.readString(QStringLiteral("FORM"), labelKey(item), defaultLabel(item)));
    return labels;
}

bool RasaSheet::saveLabels(const QMap<int, QString> &labels)
{
    QDir().mkpath(xProgramLogPath(QString()));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQRASA.INI")));
    QList<dq::IniFile::Value> values;
    // A number missing from the map is written as an empty caption, not skipped, so callers pass
    // the whole set.
    for (int item : labelledItems())
        values.append({QStringLiteral("FORM"), labelKey(item), labels.value(item)});
    return ini.writeStrings(values);
}

QMap<int, QString> RasaSheet::load(dq::xbase::Dataset &rasa, const QString &key, bool *found)
{
    QMap<int, QString> values;
    const bool live = rasa.seekExact(key) && !rasa.isDeleted();
    // Each item gets an entry even without a live row, which lets save() compare whole maps.
    for (int item : items())
        values.insert(item, live ? rasa.field(column(item)).trimmed() : QString());
    if (found)
        *found = live;
    return values;
}

bool RasaSheet::save(dq::xbase::Dataset &rasa, const QString &key, const QMap<int, QString> &values,
                     const QMap<int, QString> *asRead, bool *changed, QString *error)
{
    if (changed)
        *changed = false;
    const bool found = rasa.seekExact(key) && !rasa.isDeleted();
    if (found) {
        // The lock reads the row again: deleted or given to another customer meanwhile, it is
        // the other PC's change as well.
        const dq::RowState state = dq::lockLiveRow(rasa, QStringLiteral("DQRASA00"), key);
        if (state == dq::RowState::Failed) {
            if (error)
                *error = rasa.errorText();
            return false;
        }
        if (state == dq::RowState::Gone) {
            if (changed)
                *changed = true;
            if (error)
                *error = dq::kRowGoneText;
            return false;
        }
    }
    if (asRead) {
        // The values as stored now (the lock read the row again), as load() gives them.
        QMap<int, QString> stored;
        for (int item : items())
            stored.insert(item, found ? rasa.field(column(item)).trimmed() : QString());
        // The comparison covers keys as well as values, so asRead needs all 43 entries that load()
        // makes; a partial map counts as changed. With no row at loading and none now, both maps
        // hold only empty strings and the save goes on to append.
        if (stored != *asRead) {
            dq::takeBack(rasa);
            if (changed)
                *changed = true;
            // Saved anew on another PC, or deleted there after this window read it.
            if (error)
                *error = found ? dq::kSheetChangedText : dq::kRowGoneText;
            return false;
        }
    }
    bool ok = found || rasa.appendBlank();
    ok = ok && rasa.setField(QStringLiteral("DQRASA00"), key);
    // An item missing from values blanks its column. After the first failed setField, ok stays
    // false and the remaining columns are skipped.
    for (int item : items())
        ok = ok && rasa.setField(column(item), values.value(item));
    // A new row that reached the file while the wait for the disk failed is taken back: the
    // next try stores it once.
    return dq::storeOrTakeBack(rasa, ok, error);
}
