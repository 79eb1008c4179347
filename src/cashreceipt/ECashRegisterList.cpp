/*
 * Turns the rows of a DatasetTableModel into what the cash-receipt lists show. The static
 * functions declare fields, captions and alignment for the source model, and ECashListModel lies
 * over that model as a proxy that changes display text, text colour and background. It knows a
 * column by the field name under Qt::UserRole in the header and a row by the record number under
 * Qt::UserRole in the cell, so the source model must supply both.
 */
#include "ECashRegisterList.h"

#include "DatasetTableModel.h"
#include "ECashRegister.h"

#include <QColor>
#include <QHash>
#include <QLocale>

namespace {
const QHash<QString, QString> &titles()
{
    static const QHash<QString, QString> t = {
        {"DQEC99", "선택"},     {"DQEC18", "영수증번호"}, {"DQEC01", "발행일자"}, {"DQEC02", "년월"},
        {"DQEC14", "고객번호"}, {"DQEC15", "고객명"},     {"DQEC03", "구분"},     {"DQEC04", "신분확인"},
        {"DQEC10", "승인상태"}, {"DQEC05", "승인번호"},   {"DQEC06", "공급가액"}, {"DQEC07", "부가세"},
        {"DQEC08", "봉사료"},   {"DQEC09", "합계금액"},   {"DQEC13", "처리결과"}, {"DQEC17", "품목"},
        {"DQEC21", "취소일자"}, {"DQEC22", "취소승인"},   {"DQEC23", "취소사유"}, {"DQEC11", "원거래"},
        {"DQEC12", "원거래일"}, {"DQEC24", "발행일시"},   {"DQEC16", "구분"},
    };
    return t;
}
bool isAmount(const QString &f)
{
    return f == QLatin1String("DQEC06") || f == QLatin1String("DQEC07") || f == QLatin1String("DQEC08")
        || f == QLatin1String("DQEC09");
}
} // namespace

// DQEC08 and DQEC16 have titles but no column here. DQEC10 has to stay in the list, because the
// row colours are taken from it.
QStringList ECashListModel::registerColumns()
{
    return {"DQEC99", "DQEC18", "DQEC01", "DQEC02", "DQEC14", "DQEC15", "DQEC03", "DQEC04", "DQEC10", "DQEC05", "DQEC06",
            "DQEC07", "DQEC09", "DQEC13", "DQEC17", "DQEC21", "DQEC22", "DQEC23", "DQEC11", "DQEC12", "DQEC24"};
}

// A field without a title shows its own name.
QString ECashListModel::caption(const QString &field) { return titles().value(field, field); }

void ECashListModel::addColumns(dq::xbase::DatasetTableModel &model, const QStringList &fields)
{
    // Text columns of up to 6 characters (kind, mark, customer kind) are centred.
    for (const QString &f : fields)
        model.addColumn(f, caption(f),
                        isAmount(f) ? Qt::AlignRight | Qt::AlignVCenter
                        : (f == QLatin1String("DQEC03") || f == QLatin1String("DQEC99") || f == QLatin1String("DQEC16"))
                            ? Qt::AlignCenter
                            : Qt::AlignLeft | Qt::AlignVCenter);
}

std::vector<dq::ListColumn> ECashListModel::listColumns(const QStringList &fields)
{
    std::vector<dq::ListColumn> columns;
    for (const QString &f : fields)
        columns.push_back({f, caption(f), isAmount(f)});
    return columns;
}

// Walks the columns the model has at this moment, so it must run after they were added.
void ECashListModel::alignColumns(dq::xbase::DatasetTableModel &model)
{
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString f = model.columnField(c);
        if (f == QLatin1String("DQEC03") || f == QLatin1String("DQEC99") || f == QLatin1String("DQEC16"))
            model.setHeaderData(c, Qt::Horizontal, int(Qt::AlignCenter), dq::xbase::DatasetTableModel::kCellAlignmentRole);
    }
}

// Gives -1 when the list does not show the field; data() then leaves the text colour as the source
// has it.
int ECashListModel::columnOf(const QString &field) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (headerData(c, Qt::Horizontal, Qt::UserRole).toString() == field)
            return c;
    return -1;
}

QVariant ECashListModel::data(const QModelIndex &index, int role) const
{
    const QVariant v = QIdentityProxyModel::data(index, role);
    const QString field = headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString();
    if (role == Qt::DisplayRole && field == QLatin1String("DQEC99")) {
        const uint32_t recno = QIdentityProxyModel::data(index, Qt::UserRole).toUInt();
        // The raw mark is not displayed: a row marked elsewhere, or a list without the callback,
        // shows an empty cell.
        return isMarked && isMarked(recno, v.toString()) ? QStringLiteral("선택") : QString();
    }
    if (role == Qt::DisplayRole && isAmount(field))
        return QLocale(QLocale::English).toString(v.toString().trimmed().toLongLong());
    if (role == Qt::ForegroundRole && !isAmount(field)) {
        const int stateColumn = columnOf(QStringLiteral("DQEC10"));
        if (stateColumn < 0)
            return v;
        // The state is asked of the source model, past this proxy's own changes, and colours the
        // other non-amount cells of its row too.
        switch (ECashRegister::tone(QIdentityProxyModel::data(index.siblingAtColumn(stateColumn), Qt::DisplayRole).toString())) {
        case ECashRegister::Tone::Red:
            return QColor(Qt::red);
        case ECashRegister::Tone::Blue:
            return QColor(Qt::blue);
        case ECashRegister::Tone::Plain:
            return v;
        }
    }
    if (role == Qt::BackgroundRole)
        return field == sortField ? QColor(Qt::yellow) : QColor(Qt::white);
    return v;
}

QColor ECashRowDelegate::selectedStateColour()
{
    // A Windows colour value 0x00BBGGRR.
    const quint32 v = 10414076;
    // Red is the lowest byte: 10414076 is 0x9EE7FC, which gives red 252, green 231 and blue 158.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
