/*
 * Holds one title or an empty text for each of the 40 lists and turns them into source column
 * indexes. setChoice() admits only known titles, which is why columns() can look each one up
 * without testing for a miss.
 */
#include "ExcelColumnChooser.h"

namespace dq {

QString ExcelColumnChooser::listLabel(int list)
{
    if (list < 26)
        return QString(QChar('A' + list));
    // List 26 gives "AA" (26 / 26 - 1 = 0, 26 % 26 = 0) and list 39 gives "AN" (39 % 26 = 13).
    return QString(QChar('A' + list / 26 - 1)) + QChar('A' + list % 26);
}

QString ExcelColumnChooser::settingsKey(int list) { return QStringLiteral("F%1").arg(list + 1, 2, 10, QChar('0')); }

QString ExcelColumnChooser::choiceName(const QString &name)
{
    const qsizetype dot = name.indexOf('.');
    return dot < 0 ? name : name.left(dot);
}

ExcelColumnChooser::ExcelColumnChooser(QStringList sourceTitles)
    : titles_(std::move(sourceTitles))
{
    // Every slot exists from the start, so setChoice() can assign by index.
    for (int i = 0; i < kListCount; ++i)
        choices_ << QString();
}

QStringList ExcelColumnChooser::offered() const { return QStringList{QString()} + titles_; }

void ExcelColumnChooser::setChoice(int list, const QString &title)
{
    if (list < 0 || list >= kListCount)
        return;
    const bool known = !title.isEmpty() && title != QLatin1String("_") && titles_.contains(title);
    choices_[list] = known ? title : QString();
}

void ExcelColumnChooser::restore(const QStringList &remembered)
{
    for (int i = 0; i < kListCount; ++i)
        setChoice(i, remembered.value(i));
}

bool ExcelColumnChooser::anyChosen() const
{
    for (const QString &c : choices_)
        if (!c.isEmpty())
            return true;
    return false;
}

QList<int> ExcelColumnChooser::columns() const
{
    QList<int> cols;
    // Empty lists are skipped, so choices in A and C fill columns A and B; a title the source
    // holds twice resolves to its first column.
    for (const QString &c : choices_)
        if (!c.isEmpty())
            cols << titles_.indexOf(c);
    if (cols.isEmpty())
        for (int i = 0; i < titles_.size(); ++i)
            cols << i;
    return cols;
}

} // namespace dq
