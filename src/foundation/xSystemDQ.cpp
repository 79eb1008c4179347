/*
 * Turns a column layout into a new table on disk. The public functions pick a layout by period
 * kind and hand it to createTableFromSchema(), which translates it into column specs and lets
 * Dataset::create() write the file. The Status that comes back is reduced to true or false for the
 * two period tables.
 */
#include "xSystemDQ.h"

#include "Cp949.h"
#include "Dataset.h"

#include <QFileInfo>

using dq::xbase::Dataset;
using dq::xbase::Status;

namespace dq {

Status createTableFromSchema(const TableSchema &schema, const QString &folder, const QString &fileName,
                             const QString &password)
{
    std::vector<dq::xbase::ColumnSpec> columns;
    columns.reserve(size_t(schema.columns.size()));
    for (const ColumnSchema &c : schema.columns)
        columns.push_back(dq::xbase::ColumnSpec{c.name, char(c.type), c.width, c.decimals});
    dq::xbase::CreateOptions options;
    if (schema.encrypted && !password.isEmpty()) {
        // Encoding comes before create(), so a password that the code page cannot hold leaves no
        // half-made table behind.
        const std::optional<QByteArray> bytes = dq::cp949::tryEncode(password);
        if (!bytes)
            return Status::invalidArgument(fileName, QStringLiteral("the table password is not code page 949 text"));
        options.password = *bytes;
    }
    return Dataset::create(folder, fileName, columns, options);
}

} // namespace dq

namespace {

bool createPeriodTable(dq::PeriodKind kind, Dataset &Table, const QString &FileName)
{
    const dq::TableSchema *schema = dq::findPeriodTableSchema(kind);
    if (!schema || FileName.trimmed().isEmpty())
        return false;
    // The early return above leaves Table as it was; past this point it is closed, even when
    // creation fails.
    Table.close();
    const QFileInfo fi(FileName);
    return dq::createTableFromSchema(*schema, fi.absolutePath(), fi.fileName()).isOk();
}

} // namespace

bool CreateTableCoinMonth(Dataset &Table, const QString &FileName)
{
    return createPeriodTable(dq::PeriodKind::CoinMonth, Table, FileName);
}

bool CreateTableTimeYear(Dataset &Table, const QString &FileName)
{
    return createPeriodTable(dq::PeriodKind::TimeYear, Table, FileName);
}
