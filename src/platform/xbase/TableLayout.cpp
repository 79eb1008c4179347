#include "TableLayout.h"

namespace dq::xbase {

int TableLayout::indexOf(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const FieldInfo *TableLayout::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &fields[size_t(i)];
}

bool TableLayout::hasMemo() const
{
    for (const FieldInfo &f : fields)
        if (f.isMemo())
            return true;
    return false;
}

QStringList TableLayout::names() const
{
    QStringList out;
    out.reserve(qsizetype(fields.size()));
    for (const FieldInfo &f : fields)
        out << f.name;
    return out;
}

std::vector<ColumnSpec> TableLayout::columnSpecs() const
{
    std::vector<ColumnSpec> out;
    out.reserve(fields.size());
    for (const FieldInfo &f : fields)
        out.push_back({f.name, f.type == 'F' ? 'N' : f.type, int(f.width), int(f.decimals)});
    return out;
}

} // namespace dq::xbase
