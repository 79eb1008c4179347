#include "xPrtTemplate.h"

#include "Cp949.h"
#include "PrtTemplateText.h"
#include "ScratchFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Splits file bytes into lines; CR LF, LF and a lone CR all end a line. CP949 trail bytes
// are never CR or LF, so splitting bytes is safe.
QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        out << bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        out << bytes.mid(start);
    return out;
}

QString missingTemplateMessage(const QString &fileName)
{
    return QStringLiteral("출력양식이 존재하지않습니다: ") + fileName
        + QStringLiteral("\r\r홈페이지를 방문해서 출력양식을 다운받으십시오.\r출력양식을 설치해야만 인쇄작업이 가능합니다.\r");
}

void applyCutMarks(QStringList &lines, TemplateWindowsKind kind)
{
    const qsizetype size = lines.size();
    if (size < 5)
        return;
    for (qsizetype k = 0; k <= size - 5; ++k) {
        QString &slot = lines[k];
        if (slot.contains(QLatin1String(".FCUT"))) {
            slot.remove(QLatin1String(".FCUT"), Qt::CaseInsensitive);
            const qsizetype target = k + (kind == TemplateWindowsKind::XP ? 6 : 5);
            if (target < size) // a mark in the last slots has no line to go to: dropped
                lines[target] += QLatin1String("#FCUT");
        } else if (slot.contains(QLatin1String(".WCUT"))) {
            slot.remove(QLatin1String(".WCUT"), Qt::CaseInsensitive);
            lines[k + 4] += QLatin1String("#WCUT");
        }
    }
}

// ---- markup ---------------------------------------------------------------------------

// A marker of one kind counts only when "PRT" never stands directly before it anywhere in
// the text ("DQPRT#F1" names a template, it is no font marker).
bool markerPresent(const QString &text, QChar letter)
{
    const QString marker = QStringLiteral("#") + letter;
    return text.contains(marker) && !text.contains(QStringLiteral("PRT") + marker);
}

bool validSize(const QString &text, qsizetype markerPos)
{
    if (markerPos + 4 > text.size())
        return false;
    const QChar a = text.at(markerPos + 2);
    const QChar b = text.at(markerPos + 3);
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return (digit(a) && digit(b)) || (a == u'O' && b == u'C');
}

struct NextRun {
    QChar kind;
    qsizetype marker = -1; // position of "#<kind>"
    qsizetype end = -1;    // position of the "#L" that ends the run
};

// The run processed next, or kind QChar() when the text has no markup. The run ends at the
// first "#L" behind its marker; a line whose only "#L" stands before the marker has no
// defined layout and is treated as carrying no markup.
NextRun nextRun(const QString &text)
{
    if (!text.contains(QLatin1String("#L")))
        return {};
    QChar kind;
    if (markerPresent(text, u'W')) {
        kind = u'W';
    } else {
        for (QChar k : {u'F', u'B', u'U', u'J'})
            if (markerPresent(text, k)) {
                kind = k;
                break;
            }
    }
    if (kind.isNull())
        return {};
    const qsizetype marker = text.indexOf(QStringLiteral("#") + kind);
    if (!validSize(text, marker))
        return {};
    const qsizetype end = text.indexOf(QLatin1String("#L"), marker + 4);
    if (end < 0)
        return {};
    return {kind, marker, end};
}

} // namespace

bool xLoadTemplate(const QString &fileName, QStringList &lines)
{
    const bool xp = xWindowsKind() == QLatin1String("XP");
    return xLoadTemplate(fileName, lines, xp ? TemplateWindowsKind::XP : TemplateWindowsKind::Other);
}

QString xTemplatePath(const QString &dataFolder, const QString &reportName)
{
    QString name = reportName;
    if (!name.contains(u'.'))
        name += QLatin1String(".TXT");
    return dq::winJoin(dataFolder, QStringLiteral("sys\\") + name);
}

bool xLoadTemplate(const QString &fileName, QStringList &lines, TemplateWindowsKind kind)
{
    for (QString &l : lines)
        l.clear();
    QString path = fileName;
    if (!QFileInfo::exists(path))
        path = dq::resolveNoCase(fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        xMessage(missingTemplateMessage(fileName));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        xMessage(QStringLiteral("출력양식을 읽을 수 없습니다: ") + fileName + QStringLiteral("\r\r") + f.errorString());
        return false;
    }
    QByteArray raw = f.readAll();
    // A template saved as UTF-8 is laid out in CP949 positions like every other one.
    if (xTemplateIsUtf8(raw))
        raw = xPrtEncode(xTemplateDecode(raw));
    const QList<QByteArray> fileLines = splitLines(raw);
    const qsizetype n = std::min(lines.size(), fileLines.size());
    for (qsizetype k = 0; k < n; ++k) {
        QByteArray bytes = fileLines[k];
        if (bytes.size() > kTemplateLineMax)
            bytes.truncate(dq::cp949::safeCut(bytes, kTemplateLineMax));
        lines[k] = dq::cp949::decode(bytes);
    }
    applyCutMarks(lines, kind);
    return true;
}

QString xFillTemplateLine(const QString &line, const TPrtFields &fields)
{
    // Longest token first; equal lengths keep the order of the fields.
    QList<const TPrtField *> order;
    for (const TPrtField &f : fields)
        if (!f.Token.isEmpty())
            order << &f;
    if (order.isEmpty())
        return line;
    std::stable_sort(order.begin(), order.end(), [](const TPrtField *a, const TPrtField *b) {
        return dq::cp949::byteLength(a->Token) > dq::cp949::byteLength(b->Token);
    });

    QString out;
    out.reserve(line.size() + 32);
    const QStringView view(line);
    qsizetype i = 0;
    while (i < line.size()) {
        const TPrtField *match = nullptr;
        for (const TPrtField *f : order)
            if (view.mid(i).startsWith(f->Token, Qt::CaseInsensitive)) {
                match = f;
                break;
            }
        if (!match) {
            out += line.at(i++);
            continue;
        }
        const qsizetype tokenChars = match->Token.size();
        const qsizetype tokenBytes = dq::cp949::byteLength(match->Token);
        const qsizetype valueBytes = dq::cp949::byteLength(match->Value);
        qsizetype replaced = tokenChars;
        out += match->Value;
        if (valueBytes > tokenBytes) {
            // Take the blanks behind the token when there are enough of them.
            const qsizetype extra = valueBytes - tokenBytes;
            const QStringView behind = view.mid(i + tokenChars, extra);
            if (behind.size() == extra && std::all_of(behind.begin(), behind.end(), [](QChar c) { return c == u' '; }))
                replaced += extra;
        } else {
            out += QString(tokenBytes - valueBytes, u' ');
        }
        i += replaced;
    }
    return out;
}

bool xPrtHasMarkup(const QString &text) { return !nextRun(text).kind.isNull(); }

QChar xPrtMarkupKind(const QString &text) { return nextRun(text).kind; }

QString xPrtMarkupStrip(const QString &text)
{
    QString out;
    QString rest = text;
    for (NextRun r = nextRun(rest); !r.kind.isNull(); r = nextRun(rest)) {
        out += rest.left(r.marker);
        out += QString(4, u' ');
        out += rest.mid(r.marker + 4, r.end - r.marker - 4);
        out += QString(2, u' ');
        rest = rest.mid(r.end + 2);
    }
    return out + rest;
}

QList<PrtMarkupPiece> xPrtMarkupSplit(const QString &text)
{
    QList<PrtMarkupPiece> out;
    QString rest = text;
    for (NextRun r = nextRun(rest); !r.kind.isNull(); r = nextRun(rest)) {
        if (r.marker > 0)
            out << PrtMarkupPiece{rest.left(r.marker), QChar(), 0, false};
        PrtMarkupPiece run;
        run.kind = r.kind;
        run.text = rest.mid(r.marker + 4, r.end - r.marker - 4);
        const QStringView size = QStringView(rest).mid(r.marker + 2, 2);
        run.ocr = size == u"OC";
        run.pointSize = run.ocr ? 12 : size.toInt();
        out << run;
        rest = rest.mid(r.end + 2);
    }
    if (!rest.isEmpty() || out.isEmpty())
        out << PrtMarkupPiece{rest, QChar(), 0, false};
    return out;
}
