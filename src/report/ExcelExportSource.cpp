/*
 * Turns a table, an item model or a scratch file into rows of Excel values behind one interface. A
 * walk is beginRows(), then nextRow() until it returns false, then endRows(); the position lives
 * in the source, so two walks cannot overlap. Each row carries its cells in the order of titles(),
 * and that shared order is what lets a caller pick columns by index.
 */
#include "ExcelExportSource.h"

#include "ExcelRowSource.h"
#include "ExcelSheet.h"

#include <QRegularExpression>
#include <cmath>

namespace dq {

namespace {

// The number a table holds as text ("  1234.50", "-3"), or nullopt when it holds none.
std::optional<double> tableNumber(const QString &text)
{
    bool ok = false;
    // The C locale fixes "." as the decimal sign whatever the PC's regional settings are. Infinite
    // and not-a-number values are refused because a cell cannot hold them as numbers.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

int decimalsOf(const QString &numberText)
{
    // "1234.50" has its point at index 4 of 7 characters, which gives 7 - 4 - 1 = 2 decimals.
    const qsizetype dot = numberText.indexOf('.');
    return dot < 0 ? 0 : int(numberText.size() - dot - 1);
}

} // namespace

// ---- DatasetExportSource ------------------------------------------------------------------

DatasetExportSource::DatasetExportSource(ExcelRowSource *table, const TCellArray &columns, TExcelValueEvent onExtraValue)
    : table_(table), onExtraValue_(std::move(onExtraValue)), fields_(table->fields())
{
    // Exactly two digits are required, and the name is upper-cased before matching: "udf-05" gives
    // number 5, while "UDF-5" is looked up as an ordinary field.
    static const QRegularExpression pseudo(QStringLiteral("^UDF-(\\d\\d)$"));
    // The list alternates field name and title. Testing k + 1 ignores a name without a title at
    // the end and also holds for an empty list, where size() - 1 would wrap around.
    for (size_t k = 0; k + 1 < columns.size(); k += 2) {
        const QString name = columns[k].trimmed();
        // A blank name ends the list, even when more pairs follow it.
        if (name.isEmpty())
            break;
        Column c{name, columns[k + 1], -1, -1};
        const auto m = pseudo.match(name.toUpper());
        if (m.hasMatch())
            c.extraNumber = m.captured(1).toInt();
        else
            c.field = table->fieldIndex(name);
        columns_ << c;
    }
    if (columns_.isEmpty()) {
        // No column list given: every field under its own name.
        for (int i = 0; i < fields_.size(); ++i)
            columns_ << Column{fields_.at(i).name, fields_.at(i).name, i, -1};
    }
}

QString DatasetExportSource::subject() const
{
    QString name = table_->tableFileName();
    // Both separators are accepted: "C:\DATA\DQEVENT.DBF" gives "DQEVENT". Without a separator the
    // index is -1, and adding 1 keeps the whole name.
    name = name.mid(qMax(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    const qsizetype dot = name.lastIndexOf('.');
    // Testing for more than 0 keeps a name whose only dot is its first character from becoming
    // empty.
    return dot > 0 ? name.left(dot) : name;
}

QStringList DatasetExportSource::titles() const
{
    QStringList t;
    for (const Column &c : columns_)
        t << c.title;
    return t;
}

int DatasetExportSource::rowCount() const { return table_->passingCount(); }

void DatasetExportSource::beginRows()
{
    table_->beginWalk();
    started_ = false;
    atRow_ = false;
}

bool DatasetExportSource::nextRow(QList<ExcelValue> *row)
{
    // The first call goes to the first row and later ones step on. Once the end is reached atRow_
    // stays false, so further calls never touch the table until beginRows() resets both flags.
    atRow_ = started_ ? (atRow_ && table_->next()) : table_->first();
    started_ = true;
    if (!atRow_)
        return false;
    row->clear();
    for (const Column &c : columns_) {
        if (c.extraNumber >= 0) {
            // "UDF" is the starting value handed to the handler, and it stays in the cell when
            // there is no handler.
            QString value = QStringLiteral("UDF");
            if (onExtraValue_)
                onExtraValue_(c.extraNumber, *table_, value);
            *row << ExcelValue::fromText(value.trimmed());
            continue;
        }
        // An unknown field still yields an empty cell; skipping it would shift the later values
        // away from their titles.
        if (c.field < 0) {
            *row << ExcelValue();
            continue;
        }
        const ExcelField &f = fields_.at(c.field);
        const QString text = table_->value(c.field).trimmed();
        // A numeric field whose text is blank or not a number falls back to text, so its content
        // is not turned into 0.
        const auto number = f.isNumeric() ? tableNumber(text) : std::nullopt;
        *row << (number ? ExcelValue::fromNumber(*number, f.decimals, text) : ExcelValue::fromText(text));
    }
    return true;
}

void DatasetExportSource::endRows() { table_->endWalk(); }

// ---- GridExportSource ---------------------------------------------------------------------

GridExportSource::GridExportSource(const QAbstractItemModel *model, bool titlesInFirstRow)
    : model_(model), titlesInFirstRow_(titlesInFirstRow)
{
}

QStringList GridExportSource::titles() const
{
    QStringList t;
    // The guarded pointer becomes null when the model is destroyed, so a source that outlives its
    // grid reports no titles and no rows.
    if (!model_)
        return t;
    for (int c = 0; c < model_->columnCount(); ++c)
        t << (titlesInFirstRow_ ? model_->index(0, c).data(Qt::DisplayRole).toString()
                                : model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString())
                 .trimmed();
    return t;
}

// An empty model with titles expected in its first row would give 0 - 1, which is held at 0.
int GridExportSource::rowCount() const { return model_ ? qMax(0, model_->rowCount() - firstDataRow()) : 0; }

bool GridExportSource::nextRow(QList<ExcelValue> *row)
{
    if (!model_ || next_ >= model_->rowCount())
        return false;
    row->clear();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QVariant v = model_->index(next_, c).data(Qt::DisplayRole);
        // The type of the display value decides: a number that the model delivers as a string is
        // exported as text.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            *row << ExcelValue::fromNumber(v.toDouble(), 0, v.toString());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // The decimals are counted from the value's own text, so a text of "2.5" is written
            // with one decimal.
            const QString text = excelNumberText(d);
            *row << (std::isfinite(d) ? ExcelValue::fromNumber(d, decimalsOf(text), text) : ExcelValue());
            break;
        }
        default: *row << ExcelValue::fromText(v.toString().trimmed()); break;
        }
    }
    ++next_;
    return true;
}

// ---- ScratchExportSource ------------------------------------------------------------------

ScratchExportSource::ScratchExportSource(QString path)
    : path_(std::move(path))
{
    // A file that cannot be opened counts as empty: nothing to export.
    if (!reader_.open(path_) || reader_.recordCount() == 0)
        return;
    for (const QString &t : ScratchFileReader::splitItems(reader_.joined(0)))
        titles_ << t.trimmed();
    // A header of blanks only names no column.
    bool any = false;
    for (const QString &t : titles_)
        any = any || !t.isEmpty();
    // With the titles cleared, problem() reports that there are no columns, and saving is then
    // disabled.
    if (!any)
        titles_.clear();
}

QString ScratchExportSource::problem() const
{
    // The empty file is tested first, since it has no titles either and would otherwise get the
    // message about missing columns.
    if (reader_.recordCount() == 0)
        return QStringLiteral("엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다.");
    if (titles_.isEmpty())
        return QStringLiteral("셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다.");
    return {};
}

// The title record is not a row: 11 records give 10 rows, and an empty file gives 0 instead of -1.
int ScratchExportSource::rowCount() const { return int(qMax<qint64>(0, reader_.recordCount() - 1)); }

void ScratchExportSource::beginRows() { next_ = 1; }

bool ScratchExportSource::nextRow(QList<ExcelValue> *row)
{
    if (next_ >= reader_.recordCount())
        return false;
    row->clear();
    for (const QString &item : ScratchFileReader::splitItems(reader_.joined(next_++))) {
        // The test sees the untrimmed item, so " 9:30" also counts as a time and keeps its leading
        // blank inside the quotes.
        const bool time = item.size() == 5 && item.at(2) == ':';
        *row << ExcelValue::fromText(time ? '"' + item + '"' : item.trimmed());
    }
    return true;
}

void ScratchExportSource::endRows() {}

} // namespace dq
