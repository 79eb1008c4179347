#include "XlsxReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace dq {

namespace {

WorkbookError damaged(const QString &what)
{
    return {WorkbookError::Kind::Damaged, QStringLiteral("엑셀 파일이 손상되어 읽을 수 없습니다. (%1)").arg(what)};
}

// What the package's directory says of its parts (names without regard to case), and how
// much of them this read has unpacked. Every part is judged by its declared sizes before it
// is inflated, and held to them while it is.
struct Package {
    QString path;
    struct Sizes {
        qint64 unpacked = 0;
        qint64 packed = 0;
    };
    QHash<QString, Sizes> sizes;
    qint64 budget = kWorkbookMaxUnpackedBytes;

    const Sizes *find(const QString &name) const
    {
        const auto it = sizes.constFind(name.toLower());
        return it == sizes.cend() ? nullptr : &*it;
    }

    // Refuses a part whose declared size would take too much, before it is opened.
    bool admit(const QString &name, WorkbookError *error) const
    {
        const Sizes *s = find(name);
        if (!s)
            return true;
        QString why;
        if (s->unpacked > kWorkbookMaxPartBytes || s->unpacked > budget)
            why = QStringLiteral("압축을 풀면 %1 MB가 되는 부분(%2)이 있습니다. (한도 %3 MB)")
                      .arg(s->unpacked >> 20)
                      .arg(name)
                      .arg(qMin(kWorkbookMaxPartBytes, budget) >> 20);
        else if (s->unpacked > kWorkbookBombMinBytes && s->unpacked > qint64(kWorkbookMaxRatio) * qMax<qint64>(s->packed, 1))
            why = QStringLiteral("%1 KB가 %2 MB로 풀리는 부분(%3)이 있습니다. 엑셀이 만든 파일이 아닙니다.")
                      .arg(s->packed >> 10)
                      .arg(s->unpacked >> 20)
                      .arg(name);
        if (why.isEmpty())
            return true;
        *error = {WorkbookError::Kind::TooLarge, workbookTooLargeText(path, why)};
        return false;
    }
    // The most a part may unpack to: what it declares (a stream that gives more lies).
    qint64 limitOf(const QString &name) const
    {
        const Sizes *s = find(name);
        return qMin(s ? s->unpacked : kWorkbookMaxPartBytes, qMin(kWorkbookMaxPartBytes, budget));
    }
};

// Counts what is read through it and fails the read past a limit, so a part that unpacks
// to more than it declared is stopped there.
class LimitedDevice : public QIODevice {
public:
    LimitedDevice(QIODevice *source, qint64 limit) : source_(source), limit_(limit) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 consumed() const { return read_; }
    bool overLimit() const { return over_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (over_ || failed_)
            return -1;
        const qint64 n = source_->read(data, maxSize);
        if (n < 0) {
            failed_ = true;
            return -1;
        }
        read_ += n;
        if (read_ > limit_) {
            over_ = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *source_;
    qint64 limit_;
    qint64 read_ = 0;
    bool over_ = false;
    bool failed_ = false;
};

WorkbookError partTooLarge(const Package &package, const QString &name)
{
    return {WorkbookError::Kind::TooLarge,
            workbookTooLargeText(package.path, QStringLiteral("부분(%1)이 목록에 적힌 크기나 한도(%2 MB)보다 크게 풀립니다.")
                                                   .arg(name)
                                                   .arg(package.limitOf(name) >> 20))};
}

// One part of the package, unpacked; nullopt when the part is missing. A part larger than
// it declares, or than the limits, is refused rather than unpacked.
std::optional<QByteArray> readPart(QuaZip &zip, Package &package, const QString &name, WorkbookError *error)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return std::nullopt;
    if (!package.admit(name, error))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = damaged(name);
        return QByteArray();
    }
    const qint64 limit = package.limitOf(name);
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            *error = damaged(name);
            return QByteArray();
        }
        if (n == 0)
            break;
        if (data.size() + n > limit) {
            *error = partTooLarge(package, name);
            return QByteArray();
        }
        data.append(buffer, n);
    }
    if (file.getZipError() != UNZ_OK) {
        *error = damaged(name);
        return QByteArray();
    }
    package.budget -= data.size();
    return data;
}

// Rows and columns of a sheet's <dimension ref="A1:C20"/> (its last cell); 0 when absent.
std::pair<qint64, qint64> dimensionOf(const QString &ref)
{
    const QString last = ref.mid(ref.lastIndexOf(':') + 1).trimmed();
    qsizetype digits = 0;
    while (digits < last.size() && !last.at(digits).isDigit())
        ++digits;
    const qint64 rows = last.mid(digits).toLongLong();
    const int col = excelColumnOfReference(last);
    return {rows, col >= 0 ? qint64(col) + 1 : 0};
}

// Text escapes of Office Open XML: "_x000D_" stands for U+000D, "_x005F_" for "_".
QString unescapeOoxml(QString text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of a string item (<si>, <is>): all <t> runs, phonetic runs (<rPh>) left out.
// The reader stands on the item's start element; it ends on its end element.
QString readRichText(QXmlStreamReader &xml)
{
    const QString item = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t")) {
                const QString t = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!phonetic)
                    text += t;
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == item)
                break;
        }
    }
    return unescapeOoxml(text);
}

QString attribute(const QXmlStreamReader &xml, QLatin1String localName)
{
    for (const auto &a : xml.attributes())
        if (a.name() == localName)
            return a.value().toString();
    return {};
}

// Joins a relationship target onto the folder of the part that owns the relationships.
QString resolveTarget(const QString &ownerFolder, const QString &target)
{
    QString t = target;
    t.replace('\\', '/');
    QStringList parts = t.startsWith('/') ? QStringList() : ownerFolder.split('/', Qt::SkipEmptyParts);
    for (const QString &p : t.split('/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join('/');
}

struct Relationship {
    QString type;   // last segment of the relationship type ("worksheet", "sharedStrings", ...)
    QString target; // part name inside the package
};

QHash<QString, Relationship> parseRelationships(const QByteArray &xmlBytes, const QString &ownerFolder)
{
    QHash<QString, Relationship> rels;
    QXmlStreamReader xml(xmlBytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")) {
            const QString type = attribute(xml, QLatin1String("Type"));
            rels.insert(attribute(xml, QLatin1String("Id")),
                        {type.mid(type.lastIndexOf('/') + 1),
                         resolveTarget(ownerFolder, attribute(xml, QLatin1String("Target")))});
        }
    }
    return rels;
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QString() : part.left(slash);
}

QString relsPartOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(part.lastIndexOf('/') + 1);
    return (folder.isEmpty() ? QString() : folder + '/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

// Whether a number format code shows a date or time. Quoted text, escaped characters and
// bracketed sections (colours, locales) are skipped; elapsed-time brackets count as time.
std::optional<ExcelDateKind> dateKindOfFormat(const QString &code)
{
    bool date = false, time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (ch == '"') {
            i = code.indexOf('"', i + 1);
            if (i < 0)
                break;
        } else if (ch == '\\' || ch == '_' || ch == '*') {
            ++i;
        } else if (ch == '[') {
            const qsizetype end = code.indexOf(']', i);
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m")
                || inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                time = true;
            if (end < 0)
                break;
            i = end;
        } else if (ch == ';') {
            break; // the first section decides
        } else {
            const QChar l = ch.toLower();
            if (l == 'y' || l == 'd')
                date = true;
            else if (l == 'h' || l == 's')
                time = true;
        }
    }
    if (date && time)
        return ExcelDateKind::DateTime;
    if (date)
        return ExcelDateKind::Date;
    if (time)
        return ExcelDateKind::Time;
    return std::nullopt;
}

std::optional<ExcelDateKind> builtinDateKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return ExcelDateKind::Date;
    if (id == 22)
        return ExcelDateKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return ExcelDateKind::Time;
    return std::nullopt;
}

// Date kind per cell style index (the position in <cellXfs>).
QList<std::optional<ExcelDateKind>> parseStyles(const QByteArray &bytes)
{
    QHash<int, QString> customFormats;
    QList<int> xfFormats;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                customFormats.insert(attribute(xml, QLatin1String("numFmtId")).toInt(),
                                     attribute(xml, QLatin1String("formatCode")));
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf"))
                xfFormats << attribute(xml, QLatin1String("numFmtId")).toInt();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    QList<std::optional<ExcelDateKind>> kinds;
    for (int id : xfFormats)
        kinds << (customFormats.contains(id) ? dateKindOfFormat(customFormats.value(id)) : builtinDateKind(id));
    return kinds;
}

bool isTrue(const QString &v) { return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

} // namespace

bool XlsxReader::readFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error,
                                const WorkbookReadOptions &options)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = damaged(QStringLiteral("zip"));
        return false;
    }
    *error = WorkbookError();
    Package package;
    package.path = path;
    for (const QuaZipFileInfo64 &info : zip.getFileInfoList64())
        package.sizes.insert(info.name.toLower(), {qint64(qMin<quint64>(info.uncompressedSize, quint64(1) << 62)),
                                                   qint64(qMin<quint64>(info.compressedSize, quint64(1) << 62))});
    const auto fail = [&](const WorkbookError &e) {
        *error = e;
        return false;
    };

    // Package relationships name the workbook part; xl/workbook.xml is the usual place.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (auto rootRels = readPart(zip, package, QStringLiteral("_rels/.rels"), error)) {
        for (const auto &r : parseRelationships(*rootRels, QString()))
            if (r.type == QLatin1String("officeDocument"))
                workbookPart = r.target;
    }
    if (error->kind != WorkbookError::Kind::None)
        return false;
    const auto workbook = readPart(zip, package, workbookPart, error);
    if (error->kind != WorkbookError::Kind::None)
        return false;
    if (!workbook)
        return fail({WorkbookError::Kind::NotAWorkbook, QStringLiteral("엑셀 통합문서(.xls, .xlsx)가 아닙니다.")});

    bool date1904 = false;
    QString firstSheetId;
    {
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr"))
                date1904 = isTrue(attribute(xml, QLatin1String("date1904")));
            else if (xml.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                firstSheetId = attribute(xml, QLatin1String("id"));
                sheet->name = attribute(xml, QLatin1String("name"));
            }
        }
        if (xml.hasError())
            return fail(damaged(workbookPart));
    }
    if (firstSheetId.isEmpty())
        return fail({WorkbookError::Kind::Damaged, QStringLiteral("엑셀 파일에 시트가 없습니다.")});

    const auto workbookRels = readPart(zip, package, relsPartOf(workbookPart), error);
    if (error->kind != WorkbookError::Kind::None)
        return false;
    const auto rels = workbookRels ? parseRelationships(*workbookRels, folderOf(workbookPart))
                                   : QHash<QString, Relationship>();
    QString sheetPart = rels.value(firstSheetId).target;
    if (sheetPart.isEmpty())
        sheetPart = folderOf(workbookPart) + QStringLiteral("/worksheets/sheet1.xml");
    QString sharedPart, stylesPart;
    for (const auto &r : rels) {
        if (r.type == QLatin1String("sharedStrings"))
            sharedPart = r.target;
        else if (r.type == QLatin1String("styles"))
            stylesPart = r.target;
    }

    QStringList shared;
    if (!sharedPart.isEmpty()) {
        const auto bytes = readPart(zip, package, sharedPart, error);
        if (error->kind != WorkbookError::Kind::None)
            return false;
        if (bytes) {
            QXmlStreamReader xml(*bytes);
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
                    shared << readRichText(xml);
            if (xml.hasError())
                return fail(damaged(sharedPart));
        }
    }

    QList<std::optional<ExcelDateKind>> styleDates;
    if (!stylesPart.isEmpty()) {
        const auto bytes = readPart(zip, package, stylesPart, error);
        if (error->kind != WorkbookError::Kind::None)
            return false;
        if (bytes)
            styleDates = parseStyles(*bytes);
    }

    // The sheet is read as it unpacks, never whole: its XML may be many times the size of
    // the rows it holds.
    if (!zip.setCurrentFile(sheetPart, QuaZip::csInsensitive))
        return fail(damaged(sheetPart));
    if (!package.admit(sheetPart, error))
        return false;
    QuaZipFile sheetFile(&zip);
    if (!sheetFile.open(QIODevice::ReadOnly))
        return fail(damaged(sheetPart));
    const Package::Sizes *declared = package.find(sheetPart);
    const qint64 sheetTotal = declared ? declared->unpacked : 0;
    LimitedDevice input(&sheetFile, package.limitOf(sheetPart));

    QXmlStreamReader xml(&input);
    int row = -1;
    int col = -1;
    qint64 rowsRead = 0;
    qint64 cellCount = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = attribute(xml, QLatin1String("r")).toInt(&ok);
            row = ok && r > 0 ? r - 1 : row + 1;
            col = -1;
            if (row >= kWorkbookMaxRows)
                return fail({WorkbookError::Kind::TooLarge,
                             workbookTooLargeText(path, QStringLiteral("행이 %1개를 넘습니다.").arg(kWorkbookMaxRows))});
            if (options.progress && ++rowsRead % 512 == 0 && !options.progress(input.consumed(), sheetTotal))
                return fail({WorkbookError::Kind::Cancelled, workbookCancelledText(path)});
            continue;
        }
        if (xml.name() == QLatin1String("dimension")) {
            // The sheet's own account of its size, before any row: refused at once when the
            // cells it names are beyond what is read.
            const auto [rows, columns] = dimensionOf(attribute(xml, QLatin1String("ref")));
            if (rows > kWorkbookMaxRows || rows * qMin<qint64>(columns, kWorkbookMaxColumns) > kWorkbookMaxCells)
                return fail({WorkbookError::Kind::TooLarge,
                             workbookTooLargeText(path, QStringLiteral("셀이 %1개를 넘습니다. (%2행 × %3열)")
                                                            .arg(kWorkbookMaxCells)
                                                            .arg(rows)
                                                            .arg(columns))});
            continue;
        }
        if (xml.name() != QLatin1String("c") || row < 0)
            continue;

        const QString ref = attribute(xml, QLatin1String("r"));
        const int refCol = ref.isEmpty() ? -1 : excelColumnOfReference(ref);
        col = refCol >= 0 ? refCol : col + 1;
        const QString type = attribute(xml, QLatin1String("t"));
        const int style = attribute(xml, QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        bool hasValue = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = readRichText(xml);
                    hasValue = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        if (!hasValue || col >= kWorkbookMaxColumns)
            continue;
        if (++cellCount > kWorkbookMaxCells)
            return fail({WorkbookError::Kind::TooLarge,
                         workbookTooLargeText(path, QStringLiteral("셀이 %1개를 넘습니다.").arg(kWorkbookMaxCells))});

        ExcelCell cell;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= shared.size())
                return fail(damaged(QStringLiteral("%1%2").arg(excelColumnName(col)).arg(row + 1)));
            cell = ExcelCell::ofText(shared.at(index));
        } else if (type == QLatin1String("inlineStr")) {
            cell = ExcelCell::ofText(inlineText);
        } else if (type == QLatin1String("str")) {
            cell = ExcelCell::ofText(unescapeOoxml(value));
        } else if (type == QLatin1String("b")) {
            cell = ExcelCell::ofBoolean(isTrue(value.trimmed()));
        } else if (type == QLatin1String("e")) {
            cell = ExcelCell::ofError(value);
        } else if (type == QLatin1String("d")) {
            QString iso = value.trimmed();
            iso.replace('T', ' ');
            if (iso.endsWith(QLatin1String(" 00:00:00")))
                iso.chop(9);
            cell = ExcelCell::ofDate(iso);
        } else {
            if (value.trimmed().isEmpty())
                continue;
            bool ok = false;
            const double n = value.trimmed().toDouble(&ok);
            if (!ok)
                cell = ExcelCell::ofText(value);
            else if (style >= 0 && style < styleDates.size() && styleDates.at(style))
                cell = ExcelCell::ofDate(excelSerialText(n, *styleDates.at(style), date1904));
            else
                cell = ExcelCell::ofNumber(n);
        }
        if (sheet->rows.size() <= row)
            sheet->rows.resize(row + 1);
        auto &cells = sheet->rows[row];
        if (cells.size() <= col)
            cells.resize(col + 1);
        cells[col] = cell;
    }
    // What follows the sheet's end is read too, so its checksum is checked on close.
    char rest[8192];
    while (!xml.hasError() && input.read(rest, sizeof rest) > 0) {
    }
    if (input.overLimit())
        return fail(partTooLarge(package, sheetPart));
    if (xml.hasError() || input.failed())
        return fail(damaged(sheetPart));
    sheetFile.close();
    if (sheetFile.getZipError() != UNZ_OK)
        return fail(damaged(sheetPart));
    if (options.progress)
        options.progress(input.consumed(), qMax(sheetTotal, input.consumed()));

    for (auto &cells : sheet->rows)
        while (!cells.isEmpty() && cells.last().kind == ExcelCell::Kind::Empty)
            cells.removeLast();
    while (!sheet->rows.isEmpty() && sheet->rows.last().isEmpty())
        sheet->rows.removeLast();
    return true;
}

} // namespace dq
