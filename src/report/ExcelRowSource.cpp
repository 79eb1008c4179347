/*
 * Looks a field up by name: only the wanted name is trimmed, and the first match wins.
 */
#include "ExcelRowSource.h"

namespace dq {

int ExcelRowSource::fieldIndex(const QString &name) const
{
    const QList<ExcelField> f = fields();
    const QString wanted = name.trimmed();
    for (int i = 0; i < f.size(); ++i)
        if (f.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace dq
