/*
 * Answers questions about a table's columns from the fields vector. Name lookups go through a hash
 * that indexOf() fills on demand and find() shares; the other methods walk the vector in column
 * order.
 */
#include "TableLayout.h"

namespace dq::xbase {

int TableLayout::indexOf(const QString &name) const
{
    // Only a changed field count triggers a rebuild, so renaming or reordering fields in place
    // would leave stale entries.
    if (indexed_ != fields.size()) {
        byName_.clear();
        for (size_t i = 0; i < fields.size(); ++i)
            if (const QString key = fields[i].name.toUpper(); !byName_.contains(key))
                byName_.insert(key, int(i)); // the first of equal names wins

        indexed_ = fields.size();
    }
    // Callers mostly spell names as stored; only then is the name normalised.
    auto it = byName_.constFind(name);
    if (it != byName_.constEnd())
        return it.value();
    // For example, " name " becomes "NAME"; an unknown name gives -1.
    return byName_.value(name.trimmed().toUpper(), -1);
}

const FieldInfo *TableLayout::find(const QString &name) const
{
    const int i = indexOf(name);
    // Points into fields, so it is valid only until that vector changes.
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
    // F is read as N, so a table created from these specs gets N.
    for (const FieldInfo &f : fields)
        out.push_back({f.name, f.type == 'F' ? 'N' : f.type, int(f.width), int(f.decimals)});
    return out;
}

} // namespace dq::xbase
