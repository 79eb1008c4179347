#include "XlsxWorkbookWriter.h"

#include "Cp949.h"
#include "ExcelSheet.h"
#include "FileMode.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstdio>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace dq {

namespace {

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kRelTypes = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// Text as a cell holds it: cut to Excel's limit; "_xHHHH_" escapes for control characters
// XML cannot carry (and for an underscore that would otherwise read as such an escape);
// characters XML forbids outright are left out.
QString cellText(const QString &text)
{
    QString t = text.size() > XlsxWorkbookWriter::kMaxCellChars ? text.left(XlsxWorkbookWriter::kMaxCellChars) : text;
    if (!t.isEmpty() && t.back().isHighSurrogate())
        t.chop(1);
    static const QRegularExpression escapeLike(QStringLiteral("^_x[0-9A-Fa-f]{4}_"));
    const auto escaped = [](char16_t u) {
        return QStringLiteral("_x") + QString::number(u, 16).toUpper().rightJustified(4, '0') + '_';
    };
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t.at(i).unicode();
        if (u < 0x20 && u != '\t' && u != '\n')
            out += escaped(u);
        else if (u == '_' && escapeLike.match(t.mid(i, 7)).hasMatch())
            out += escaped(u);
        else if (u != 0xFFFE && u != 0xFFFF)
            out += t.at(i);
    }
    return out;
}

QString numberFormatCode(int decimals) { return QStringLiteral("0.") + QString(qMin(decimals, 15), '0'); }

// One part of the package. The body writes XML into a memory buffer that goes to the zip
// entry in large pieces (drain() after each row), since the compressor is slow when fed
// a few bytes at a time.
using PartBody = std::function<void(QXmlStreamWriter &xml, const std::function<void()> &drain)>;

bool writePart(QuaZip &zip, const QString &name, const PartBody &body, QString *error)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) {
        *error = QStringLiteral("cannot add %1 (zip error %2)").arg(name).arg(file.getZipError());
        return false;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool written = true;
    const auto flush = [&](qsizetype atLeast) {
        if (buffer.size() < atLeast)
            return;
        written = written && file.write(buffer.data()) == buffer.size();
        buffer.buffer().clear();
        buffer.seek(0);
    };
    QXmlStreamWriter xml(&buffer);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    body(xml, [&] { flush(1 << 20); });
    xml.writeEndDocument();
    flush(0);
    file.close();
    if (!written || xml.hasError() || file.getZipError() != ZIP_OK) {
        *error = QStringLiteral("cannot write %1").arg(name);
        return false;
    }
    return true;
}

void relationship(QXmlStreamWriter &xml, const QString &id, const QString &type, const QString &target)
{
    xml.writeEmptyElement(QStringLiteral("Relationship"));
    xml.writeAttribute(QStringLiteral("Id"), id);
    xml.writeAttribute(QStringLiteral("Type"), kRelTypes + type);
    xml.writeAttribute(QStringLiteral("Target"), target);
}

} // namespace

double XlsxWorkbookWriter::fittedWidth(const QStringList &texts)
{
    qsizetype widest = 0;
    for (const QString &t : texts)
        for (const QString &line : t.split('\n'))
            widest = qMax(widest, cp949::byteLength(line));
    return qBound(4.0, widest + 2.0, 60.0);
}

bool XlsxWorkbookWriter::write(const QString &path, const ExcelGrid &grid, QString *error, const Progress &progress)
{
    if (grid.rows.size() + 1 > kMaxRows) {
        *error = QStringLiteral("too many rows");
        return false;
    }
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        *error = QStringLiteral("cannot create folder %1").arg(target.absolutePath());
        return false;
    }
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    if (!temp.open()) {
        *error = QStringLiteral("cannot write in %1").arg(target.absolutePath());
        return false;
    }

    const int columns = int(grid.titles.size());
    // Styles: 0 plain, 1 bold titles, 2.. one per number of decimals in use.
    QList<int> decimalsInUse;
    for (const auto &row : grid.rows)
        for (const ExcelValue &v : row)
            if (v.isNumber && !decimalsInUse.contains(qBound(0, v.decimals, 15)))
                decimalsInUse << qBound(0, v.decimals, 15);
    std::sort(decimalsInUse.begin(), decimalsInUse.end());
    const auto styleOf = [&](int decimals) { return 2 + int(decimalsInUse.indexOf(qBound(0, decimals, 15))); };

    QStringList shared;
    QHash<QString, int> sharedIndex;
    const auto sharedString = [&](const QString &text) {
        const QString t = cellText(text);
        auto it = sharedIndex.constFind(t);
        if (it != sharedIndex.constEnd())
            return *it;
        shared << t;
        return *sharedIndex.insert(t, int(shared.size()) - 1);
    };

    QList<QStringList> columnTexts(columns);
    for (int c = 0; c < columns; ++c)
        columnTexts[c] << grid.titles.at(c);
    for (const auto &row : grid.rows)
        for (int c = 0; c < row.size() && c < columns; ++c)
            columnTexts[c] << row.at(c).text;

    QuaZip zip(&temp);
    if (!zip.open(QuaZip::mdCreate)) {
        *error = QStringLiteral("cannot start workbook (zip error %1)").arg(zip.getZipError());
        return false;
    }
    bool ok = writePart(zip, QStringLiteral("[Content_Types].xml"), [](QXmlStreamWriter &x, const auto &) {
        x.writeStartElement(QStringLiteral("Types"));
        x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        const auto def = [&](const QString &ext, const QString &type) {
            x.writeEmptyElement(QStringLiteral("Default"));
            x.writeAttribute(QStringLiteral("Extension"), ext);
            x.writeAttribute(QStringLiteral("ContentType"), type);
        };
        const auto over = [&](const QString &part, const QString &type) {
            x.writeEmptyElement(QStringLiteral("Override"));
            x.writeAttribute(QStringLiteral("PartName"), part);
            x.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/vnd.openxmlformats-officedocument.") + type);
        };
        def(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
        def(QStringLiteral("xml"), QStringLiteral("application/xml"));
        over(QStringLiteral("/xl/workbook.xml"), QStringLiteral("spreadsheetml.sheet.main+xml"));
        over(QStringLiteral("/xl/worksheets/sheet1.xml"), QStringLiteral("spreadsheetml.worksheet+xml"));
        over(QStringLiteral("/xl/styles.xml"), QStringLiteral("spreadsheetml.styles+xml"));
        over(QStringLiteral("/xl/sharedStrings.xml"), QStringLiteral("spreadsheetml.sharedStrings+xml"));
        x.writeEndElement();
    }, error);

    ok = ok && writePart(zip, QStringLiteral("_rels/.rels"), [](QXmlStreamWriter &x, const auto &) {
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeDefaultNamespace(kPackageRelNs);
        relationship(x, QStringLiteral("rId1"), QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml"));
        x.writeEndElement();
    }, error);

    ok = ok && writePart(zip, QStringLiteral("xl/workbook.xml"), [](QXmlStreamWriter &x, const auto &) {
        x.writeStartElement(QStringLiteral("workbook"));
        x.writeDefaultNamespace(kMainNs);
        x.writeNamespace(kRelNs, QStringLiteral("r"));
        x.writeStartElement(QStringLiteral("sheets"));
        x.writeEmptyElement(QStringLiteral("sheet"));
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("Sheet1"));
        x.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
        x.writeAttribute(kRelNs, QStringLiteral("id"), QStringLiteral("rId1"));
        x.writeEndElement();
        x.writeEndElement();
    }, error);

    ok = ok && writePart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), [](QXmlStreamWriter &x, const auto &) {
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeDefaultNamespace(kPackageRelNs);
        relationship(x, QStringLiteral("rId1"), QStringLiteral("worksheet"), QStringLiteral("worksheets/sheet1.xml"));
        relationship(x, QStringLiteral("rId2"), QStringLiteral("styles"), QStringLiteral("styles.xml"));
        relationship(x, QStringLiteral("rId3"), QStringLiteral("sharedStrings"), QStringLiteral("sharedStrings.xml"));
        x.writeEndElement();
    }, error);

    ok = ok && writePart(zip, QStringLiteral("xl/styles.xml"), [&](QXmlStreamWriter &x, const auto &) {
        x.writeStartElement(QStringLiteral("styleSheet"));
        x.writeDefaultNamespace(kMainNs);
        QList<int> custom;
        for (int d : decimalsInUse)
            if (d > 0)
                custom << d;
        if (!custom.isEmpty()) {
            x.writeStartElement(QStringLiteral("numFmts"));
            x.writeAttribute(QStringLiteral("count"), QString::number(custom.size()));
            for (int d : custom) {
                x.writeEmptyElement(QStringLiteral("numFmt"));
                x.writeAttribute(QStringLiteral("numFmtId"), QString::number(163 + d));
                x.writeAttribute(QStringLiteral("formatCode"), numberFormatCode(d));
            }
            x.writeEndElement();
        }
        x.writeStartElement(QStringLiteral("fonts"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (bool bold : {false, true}) {
            x.writeStartElement(QStringLiteral("font"));
            if (bold)
                x.writeEmptyElement(QStringLiteral("b"));
            x.writeEmptyElement(QStringLiteral("sz"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
            x.writeEmptyElement(QStringLiteral("name"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("맑은 고딕"));
            x.writeEmptyElement(QStringLiteral("charset"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("129")); // Hangul
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("fills"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (const char *pattern : {"none", "gray125"}) {
            x.writeStartElement(QStringLiteral("fill"));
            x.writeEmptyElement(QStringLiteral("patternFill"));
            x.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(pattern));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("borders"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeStartElement(QStringLiteral("border"));
        for (const char *side : {"left", "right", "top", "bottom", "diagonal"})
            x.writeEmptyElement(QString::fromLatin1(side));
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellStyleXfs"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("xf"));
        x.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellXfs"));
        x.writeAttribute(QStringLiteral("count"), QString::number(2 + decimalsInUse.size()));
        const auto xf = [&](int numFmt, int font) {
            x.writeEmptyElement(QStringLiteral("xf"));
            x.writeAttribute(QStringLiteral("numFmtId"), QString::number(numFmt));
            x.writeAttribute(QStringLiteral("fontId"), QString::number(font));
            x.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            if (font)
                x.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
            if (numFmt)
                x.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        };
        xf(0, 0);
        xf(0, 1);
        for (int d : decimalsInUse)
            xf(d > 0 ? 163 + d : 1, 0); // built-in 1 is "0"
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellStyles"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("cellStyle"));
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
        x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
        x.writeEndElement();
        x.writeEndElement();
    }, error);

    ok = ok && writePart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), [&](QXmlStreamWriter &x, const std::function<void()> &drain) {
        x.writeStartElement(QStringLiteral("worksheet"));
        x.writeDefaultNamespace(kMainNs);
        if (columns > 0) {
            x.writeStartElement(QStringLiteral("cols"));
            for (int c = 0; c < columns; ++c) {
                x.writeEmptyElement(QStringLiteral("col"));
                x.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
                x.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
                x.writeAttribute(QStringLiteral("width"), QString::number(fittedWidth(columnTexts.at(c))));
                x.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
            }
            x.writeEndElement();
        }
        x.writeStartElement(QStringLiteral("sheetData"));
        const auto textCell = [&](int row, int col, const QString &text, int style) {
            x.writeStartElement(QStringLiteral("c"));
            x.writeAttribute(QStringLiteral("r"), excelColumnName(col) + QString::number(row));
            if (style)
                x.writeAttribute(QStringLiteral("s"), QString::number(style));
            x.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
            x.writeTextElement(QStringLiteral("v"), QString::number(sharedString(text)));
            x.writeEndElement();
        };
        x.writeStartElement(QStringLiteral("row"));
        x.writeAttribute(QStringLiteral("r"), QStringLiteral("1"));
        for (int c = 0; c < columns; ++c)
            if (!grid.titles.at(c).isEmpty())
                textCell(1, c, grid.titles.at(c), 1);
        x.writeEndElement();
        for (int r = 0; r < grid.rows.size(); ++r) {
            const int sheetRow = r + 2;
            x.writeStartElement(QStringLiteral("row"));
            x.writeAttribute(QStringLiteral("r"), QString::number(sheetRow));
            const auto &row = grid.rows.at(r);
            for (int c = 0; c < row.size() && c < columns; ++c) {
                const ExcelValue &v = row.at(c);
                if (v.isNumber && std::isfinite(v.number)) {
                    x.writeStartElement(QStringLiteral("c"));
                    x.writeAttribute(QStringLiteral("r"), excelColumnName(c) + QString::number(sheetRow));
                    x.writeAttribute(QStringLiteral("s"), QString::number(styleOf(v.decimals)));
                    x.writeTextElement(QStringLiteral("v"), QString::number(v.number, 'g', 17));
                    x.writeEndElement();
                } else if (!v.text.isEmpty()) {
                    textCell(sheetRow, c, v.text, 0);
                }
            }
            x.writeEndElement();
            drain();
            if (progress)
                progress(r + 1);
        }
        x.writeEndElement();
        x.writeEndElement();
    }, error);

    ok = ok && writePart(zip, QStringLiteral("xl/sharedStrings.xml"), [&](QXmlStreamWriter &x, const std::function<void()> &drain) {
        x.writeStartElement(QStringLiteral("sst"));
        x.writeDefaultNamespace(kMainNs);
        x.writeAttribute(QStringLiteral("uniqueCount"), QString::number(shared.size()));
        for (const QString &s : shared) {
            x.writeStartElement(QStringLiteral("si"));
            x.writeStartElement(QStringLiteral("t"));
            if (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace()))
                x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(s);
            x.writeEndElement();
            x.writeEndElement();
            drain();
        }
        x.writeEndElement();
    }, error);

    zip.close();
    if (ok && zip.getZipError() != ZIP_OK) {
        *error = QStringLiteral("cannot finish workbook (zip error %1)").arg(zip.getZipError());
        ok = false;
    }
    if (!ok || !temp.flush()) {
        if (error->isEmpty())
            *error = QStringLiteral("cannot write workbook");
        return false;
    }
    temp.close();
    // The temporary file is owner-only; the workbook gets the mode of any new file, so other
    // users of a shared folder can open it.
    if (!giveNewFileMode(temp.fileName(), path)) {
        *error = QStringLiteral("cannot set the mode of %1").arg(path);
        return false;
    }

    // Replace the target only now that the new workbook is complete; rename() swaps it in
    // in one step where the system allows, else the old file goes first.
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) == 0) {
        temp.setAutoRemove(false);
        return true;
    }
    if (QFileInfo(path).isFile() && !QFile::remove(path)) {
        *error = QStringLiteral("cannot replace %1").arg(path);
        return false;
    }
    if (!QFile::rename(temp.fileName(), path)) {
        *error = QStringLiteral("cannot move workbook to %1").arg(path);
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

} // namespace dq
