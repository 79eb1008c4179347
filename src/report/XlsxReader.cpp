#include "XlsxReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace dq {

namespace {

WorkbookError damaged(const QString &what)
{
    return {WorkbookError::Kind::Damaged, QStringLiteral("엑셀 파일이 손상되어 읽을 수 없습니다. (%1)").arg(what)};
}

// One part of the package, unpacked; nullopt when the part is missing. A part larger than
// the limit is refused rather than unpacked (a zip bomb must not fill the memory).
std::optional<QByteArray> readPart(QuaZip &zip, const QString &name, WorkbookError *error)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return std::nullopt;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = damaged(name);
        return QByteArray();
    }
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
        if (data.size() + n > kWorkbookMaxPartBytes) {
            *error = {WorkbookError::Kind::TooLarge, QStringLiteral("엑셀 파일이 너무 커서 읽을 수 없습니다.")};
            return QByteArray();
        }
        data.append(buffer, n);
    }
    if (file.getZipError() != UNZ_OK) {
        *error = damaged(name);
        return QByteArray();
    }
    return data;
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

bool XlsxReader::readFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = damaged(QStringLiteral("zip"));
        return false;
    }
    *error = WorkbookError();
    const auto fail = [&](const WorkbookError &e) {
        *error = e;
        return false;
    };

    // Package relationships name the workbook part; xl/workbook.xml is the usual place.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (auto rootRels = readPart(zip, QStringLiteral("_rels/.rels"), error)) {
        for (const auto &r : parseRelationships(*rootRels, QString()))
            if (r.type == QLatin1String("officeDocument"))
                workbookPart = r.target;
    }
    if (error->kind != WorkbookError::Kind::None)
        return false;
    const auto workbook = readPart(zip, workbookPart, error);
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

    const auto workbookRels = readPart(zip, relsPartOf(workbookPart), error);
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
        const auto bytes = readPart(zip, sharedPart, error);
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
        const auto bytes = readPart(zip, stylesPart, error);
        if (error->kind != WorkbookError::Kind::None)
            return false;
        if (bytes)
            styleDates = parseStyles(*bytes);
    }

    const auto sheetBytes = readPart(zip, sheetPart, error);
    if (error->kind != WorkbookError::Kind::None)
        return false;
    if (!sheetBytes)
        return fail(damaged(sheetPart));

    QXmlStreamReader xml(*sheetBytes);
    int row = -1;
    int col = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = attribute(xml, QLatin1String("r")).toInt(&ok);
            row = ok && r > 0 ? r - 1 : row + 1;
            col = -1;
            if (row >= kWorkbookMaxRows)
                return fail({WorkbookError::Kind::TooLarge, QStringLiteral("엑셀 파일의 행이 너무 많습니다.")});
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
    if (xml.hasError())
        return fail(damaged(sheetPart));

    for (auto &cells : sheet->rows)
        while (!cells.isEmpty() && cells.last().kind == ExcelCell::Kind::Empty)
            cells.removeLast();
    while (!sheet->rows.isEmpty() && sheet->rows.last().isEmpty())
        sheet->rows.removeLast();
    return true;
}

} // namespace dq
