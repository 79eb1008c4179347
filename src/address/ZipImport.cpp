/*
 * Loads address text files into tables: the road-name files into one ZIPCODE table, the matching
 * files into one table per province. Both imports find and check all their source files before
 * changing a table, then empty the target under exclusive access and append rows. Each line passes
 * from forEachLine() through CP949 decoding and cutFields() to a record, which
 * AddressTableLogic::writeRow() stores. Errors travel back as false plus a text, and a failure
 * during loading does not restore the old rows.
 */
#include "ZipImport.h"

#include "AddressAreaCode.h"
#include "Cp949.h"
#include "Dataset.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <QFile>

using dq::xbase::Dataset;
using dq::xbase::Status;

namespace dq {

namespace {

// Calls fn(lineNumber, line) for every line of bytes (LF or CR LF), the line without its end.
template <class Fn> void forEachLine(const QByteArray &bytes, Fn &&fn)
{
    // A final line end adds no extra line: "a\r\nb\n" gives (1, "a") and (2, "b"). The views point
    // into bytes, so fn must not change it. fn returns false to stop the walk.
    qsizetype start = 0;
    int number = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        if (!fn(++number, QByteArrayView(bytes.constData() + start, stop - start)))
            return;
        start = end + 1;
    }
}

bool isBlankLine(QByteArrayView line)
{
    // 0x1A is the old DOS end-of-file mark, which may stand alone after the last line. An empty
    // line counts as blank too.
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\x1a')
            return false;
    return true;
}

QString withoutDigits(QString text)
{
    text.removeIf([](QChar c) { return c >= u'0' && c <= u'9'; });
    return text;
}

int columnWidth(const char16_t *table, const char16_t *column)
{
    const TableSchema *schema = findTableSchema(QStringView(table));
    const ColumnSchema *c = schema ? schema->column(QStringView(column)) : nullptr;
    return c ? c->width : 0;
}

QString unchangedNote() { return QStringLiteral("\r\r기존 자료는 바뀌지 않았습니다"); }

// Returns false in every case, so callers can set the reason and fail in one statement.
bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Reads the table's last error, so it must be called before closing or reopening the table
// replaces that error.
bool inUseOrEngine(Dataset &table, const QString &inUseText, QString *error)
{
    return setError(error, table.lastError().code() == Status::Code::InUse ? inUseText : table.errorText());
}

// Reads and checks every file of a list before anything is changed. paths: found paths.
bool findSources(const QString &sourceFolder, const QString &subfolder, const QStringList &names,
                 QStringList &paths, QString *error)
{
    paths.clear();
    // Only looks the files up; their contents are checked by readSource(). The paths keep the
    // order of names, which lets the imports pair them by index.
    for (const QString &name : names) {
        const QString relative = subfolder + u'\\' + name;
        const QString path = dq::findExisting(sourceFolder, relative);
        if (path.isEmpty())
            return setError(error, QStringLiteral("파일누락 : ") + dq::winJoin(sourceFolder, relative));
        paths << path;
    }
    return true;
}

} // namespace

QString ZipImport::roadSubfolder() { return QStringLiteral("우편번호"); }

QStringList ZipImport::roadFileNames()
{
    const char16_t *regions[] = {u"서울특별시",     u"경기도",     u"경상남북도", u"인천광역시", u"전라남북도",
                                 u"제주특별자치도", u"부산광역시", u"울산광역시", u"충청남북도", u"대구광역시",
                                 u"강원도",         u"대전광역시", u"광주광역시"};
    QStringList names;
    for (const char16_t *r : regions)
        names << QStringLiteral("20120119_") + QString::fromUtf16(r) + QStringLiteral(".txt");
    return names;
}

QString ZipImport::matchSubfolder() { return QStringLiteral("매칭자료"); }

// Pairs the province in a file name with its table: "서울" is read from the file matchFileName()
// builds and goes to ZIPSW.DBF. The list order is also the order of import.
QList<ZipImport::MatchSource> ZipImport::matchSources()
{
    const std::pair<const char16_t *, const char *> sources[] = {
        {u"서울", "ZIPSW"}, {u"강원", "ZIPKW"}, {u"경기", "ZIPGG"}, {u"경남", "ZIPKN"},
        {u"경북", "ZIPKB"}, {u"광주", "ZIPKJ"}, {u"대구", "ZIPDG"}, {u"대전", "ZIPDJ"},
        {u"부산", "ZIPBS"}, {u"울산", "ZIPUS"}, {u"인천", "ZIPIC"}, {u"전남", "ZIPJN"},
        {u"전북", "ZIPJB"}, {u"제주", "ZIPJJ"}, {u"충남", "ZIPCN"}, {u"충북", "ZIPCB"},
    };
    QList<MatchSource> list;
    for (const auto &[province, table] : sources)
        list << MatchSource{QString::fromUtf16(province), QString::fromLatin1(table) + QStringLiteral(".DBF")};
    return list;
}

QString ZipImport::matchFileName(const QString &province)
{
    return province + QStringLiteral("_대표지번(우편번호포함).txt");
}

QString ZipImport::roadInUseText()
{
    return QStringLiteral("ZIPCODE 데이타베이스 전체삭제가 실패하였습니다\r원인은 파일이 사용중입니다");
}

QString ZipImport::matchInUseText()
{
    return QStringLiteral("ZIPDATA 데이타베이스 전체삭제가 실패하였습니다\r원인은 파일이 사용중입니다");
}

// The result has exactly maxFields entries, so callers may index up to that limit. "a| b" with
// maxFields 3 gives "a", "b" and an empty text, while fieldCount receives the real count, 2.
// Fields beyond maxFields are dropped but still counted.
QStringList ZipImport::cutFields(const QString &line, int maxFields, int *fieldCount)
{
    if (fieldCount)
        *fieldCount = int(line.count(u'|')) + 1;
    QStringList fields;
    fields.reserve(maxFields);
    qsizetype start = 0;
    // The added bar closes the last field, so it needs no special case in the loop.
    const QString text = line + u'|';
    for (int i = 0; i < maxFields; ++i) {
        const qsizetype bar = start < text.size() ? text.indexOf(u'|', start) : -1;
        if (bar < 0) {
            fields << QString();
            continue;
        }
        fields << text.mid(start, bar - start).trimmed();
        start = bar + 1;
    }
    return fields;
}

// A line with too few fields returns false and leaves r and etc untouched.
bool ZipImport::roadRecord(const QString &line, ZipRecord &r, QString &etc)
{
    int count = 0;
    const QStringList f = cutFields(line, kRoadFields, &count);
    if (count < kRoadNeeded)
        return false;
    QString code = f[0];
    // Removing the hyphen first makes both spellings alike: "135080" and "135-080" both give
    // "135-080".
    code.remove(u'-');
    r.zipCode = code.left(3) + u'-' + code.mid(3, 3);
    r.sido = f[2];
    r.gugun = f[3];
    r.dong = f[4];
    r.dcode = f[5];
    r.dname = f[6];
    r.dr = f[10];
    r.bname = f[12];
    r.ddd = areaCodeForRegion(f[2], f[3]);

    // Builds the search text from district, town if present, road name and, in brackets, the
    // non-empty f[12] and f[10]. For example "종로구", no town, "세종로", "A" and "B" give "종로구 세종로
    // (A,B)".
    etc = f[3];
    if (!f[4].isEmpty())
        etc += u' ' + f[4];
    etc += u' ' + f[6];
    QStringList names;
    for (const QString &n : {f[12], f[10]})
        if (!n.isEmpty())
            names << n;
    if (!names.isEmpty())
        etc += QStringLiteral(" (") + names.join(u',') + u')';
    return true;
}

bool ZipImport::matchValues(const QString &line, AddressValues &values)
{
    int count = 0;
    const QStringList f = cutFields(line, kMatchFields, &count);
    if (count < kMatchNeeded)
        return false;
    // The digits go from both the stored DONG and the search text, so "종로1가" becomes "종로가".
    const QString dong = withoutDigits(f[3]);
    QString etc = f[2];
    for (const QString &part : {dong, f[4], f[6], f[7]})
        if (!part.isEmpty())
            etc += u' ' + part;
    values = {
        {QStringLiteral("SIDO"), f[1]},   {QStringLiteral("GUGUN"), f[2]}, {QStringLiteral("DONG"), dong},
        {QStringLiteral("RI"), f[4]},     {QStringLiteral("SAN"), f[5]},   {QStringLiteral("GBON"), f[6]},
        {QStringLiteral("GBU"), f[7]},    {QStringLiteral("DNAME"), f[9]}, {QStringLiteral("SUB"), f[10]},
        {QStringLiteral("KBON"), f[11]},  {QStringLiteral("KBU"), f[12]},  {QStringLiteral("KNAME"), f[13]},
        {QStringLiteral("ZIPCODE"), f[19]}, {QStringLiteral("ETC"), etc},
    };
    return true;
}

// Checks the whole file without touching a table. On failure bytes is empty, except when the file
// cannot be opened, where it was cleared at the start; on success it holds the raw text for the
// load step.
bool ZipImport::readSource(const QString &path, Kind kind, QByteArray &bytes, QString *error)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("파일을 읽을 수 없습니다 : %1\r%2").arg(path, file.errorString()));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return setError(error, QStringLiteral("파일을 읽을 수 없습니다 : %1\r%2").arg(path, file.errorString()));
    }

    const int needed = kind == Kind::Road ? kRoadNeeded : kMatchNeeded;
    int rows = 0;
    int badLine = 0;
    QString why;
    forEachLine(bytes, [&](int number, QByteArrayView raw) {
        if (isBlankLine(raw))
            return true;
        const QString line = cp949::decode(raw.data(), raw.size());
        // The decoder's replacement character shows that some bytes were not valid text in the
        // expected encoding. One such line rejects the file, with its line number in the message.
        if (line.contains(QChar::ReplacementCharacter)) {
            badLine = number;
            why = QStringLiteral("한글(완성형) 텍스트가 아닙니다");
            return false;
        }
        if (line.count(u'|') + 1 < needed) {
            badLine = number;
            why = QStringLiteral("항목이 %1개보다 적습니다").arg(needed);
            return false;
        }
        ++rows;
        return true;
    });
    if (badLine > 0) {
        bytes.clear();
        return setError(error, QStringLiteral("파일의 형식이 맞지 않습니다 : %1\r%2번째 줄 : %3").arg(path).arg(badLine).arg(why));
    }
    // A file of blank lines alone is refused, so it cannot lead to a table being emptied for
    // nothing.
    if (rows == 0) {
        bytes.clear();
        return setError(error, QStringLiteral("파일에 자료가 없습니다 : %1").arg(path));
    }
    return true;
}

// The table must be open in ETC order, since the search below runs on the selected order. A
// repeated address is skipped, so the first row with a given ETC wins.
bool ZipImport::loadRoadText(const QByteArray &bytes, Dataset &table, const ZipImportObserver &observer,
                             QString *error)
{
    static const int etcWidth = columnWidth(u"ZIPCODE.DBF", u"ETC");
    bool ok = true;
    forEachLine(bytes, [&](int number, QByteArrayView raw) {
        // Reported for blank and skipped lines too, so progress follows the lines of the file
        // rather than the rows written.
        if (observer.line)
            observer.line(number);
        if (isBlankLine(raw))
            return true;
        ZipRecord r;
        QString etc;
        if (!ZipImport::roadRecord(cp949::decode(raw.data(), raw.size()), r, etc))
            return true;
        // The whole stored text must match: a prefix seek would take "종로구 세종로" for
        // "종로구 세종로1길".
        etc = cp949::leftBytes(etc, etcWidth);
        if (table.seekExact(etc))
            return true;
        // A failed seek can mean "not there" or a real error; only the table's last error tells
        // them apart.
        if (!table.lastError().ok()) {
            ok = setError(error, table.errorText());
            return false;
        }
        const AddressValues values = {
            {QStringLiteral("ZIPCODE"), r.zipCode}, {QStringLiteral("SIDO"), r.sido},
            {QStringLiteral("GUGUN"), r.gugun},     {QStringLiteral("DONG"), r.dong},
            {QStringLiteral("DCODE"), r.dcode},     {QStringLiteral("DNAME"), r.dname},
            {QStringLiteral("DR"), r.dr},           {QStringLiteral("BNAME"), r.bname},
            {QStringLiteral("DDD"), r.ddd},         {QStringLiteral("ETC"), etc},
        };
        ok = AddressTableLogic::writeRow(table, true, values, error);
        return ok;
    });
    return ok;
}

// Appends every usable line without looking for duplicates, unlike loadRoadText(), so it needs no
// index while loading.
bool ZipImport::loadMatchText(const QByteArray &bytes, Dataset &table, const ZipImportObserver &observer,
                              QString *error)
{
    bool ok = true;
    forEachLine(bytes, [&](int number, QByteArrayView raw) {
        if (observer.line)
            observer.line(number);
        if (isBlankLine(raw))
            return true;
        AddressValues values;
        if (!ZipImport::matchValues(cp949::decode(raw.data(), raw.size()), values))
            return true;
        ok = AddressTableLogic::writeRow(table, true, values, error);
        return ok;
    });
    return ok;
}

// All files are read into memory before the table is emptied, so a missing or malformed file costs
// no existing data. The caller's table ends up in ZIPCODE order on the last row once loading has
// begun, also when loading fails.
bool ZipImport::importRoad(const QString &sourceFolder, Dataset &table, const ZipImportObserver &observer,
                           QString *error)
{
    const QStringList names = roadFileNames();
    QStringList paths;
    if (!findSources(sourceFolder, roadSubfolder(), names, paths, error))
        return false;
    QList<QByteArray> texts;
    for (const QString &path : paths) {
        QByteArray bytes;
        if (!readSource(path, Kind::Road, bytes, error)) {
            if (error)
                *error += unchangedNote();
            return false;
        }
        texts << bytes;
    }

    // Brings the table back to shared use after the exclusive phase. A null why suppresses the
    // text, so the error that led here is kept.
    const auto reopen = [&table](QString *why) {
        if (OpenTableZIPCODE(dq::programFolder(), table, false, false))
            return true;
        if (why)
            *why = xOpenTableMessage(table);
        return false;
    };

    // The exclusive setting is changed while the table is closed and applies to the open that
    // follows; it makes sure nobody else uses the rows that zap() removes.
    table.close();
    table.setExclusive(true);
    if (!table.open() || !table.zap()) {
        // The reason is taken before close(); afterwards the table is reopened shared, so the
        // window is not left without it.
        inUseOrEngine(table, roadInUseText(), error);
        table.close();
        table.setExclusive(false);
        reopen(nullptr);
        return false;
    }
    table.close();
    table.setExclusive(false);
    if (!reopen(error))
        return false;

    // setError() returns false, so a failed setOrder() leaves ok false with the reason set, and
    // the loop below does not run.
    bool ok = table.setOrder(QStringLiteral("ETC")) || setError(error, table.errorText());
    table.setFastAppend(true);
    for (int i = 0; ok && i < texts.size(); ++i) {
        if (observer.file)
            observer.file(i + 1, int(texts.size()), names[i]);
        ok = loadRoadText(texts[i], table, observer, error);
        // Frees each text once loaded, so memory use falls as the import proceeds.
        texts[i].clear();
    }
    table.setFastAppend(false);
    // The commit is tried even after a failed load, to keep the rows already appended. Its error
    // is reported only if there is no earlier one to hide.
    if (!table.commit() && ok)
        ok = setError(error, table.errorText());
    table.setOrder(QStringLiteral("ZIPCODE"));
    table.last();
    return ok;
}

// Works table by table: recreate, empty, load, then reopen to build the index. A failure partway
// leaves the earlier provinces with their new rows and the later ones as they were.
bool ZipImport::importMatch(const QString &sourceFolder, const QString &folder, const ZipImportObserver &observer,
                            QString *error)
{
    const QList<MatchSource> sources = matchSources();
    QStringList names;
    for (const MatchSource &s : sources)
        names << matchFileName(s.province);
    QStringList paths;
    if (!findSources(sourceFolder, matchSubfolder(), names, paths, error))
        return false;
    // Every file is checked before the first table changes; only one is held at a time.
    for (const QString &path : paths) {
        QByteArray bytes;
        if (!readSource(path, Kind::Match, bytes, error)) {
            if (error)
                *error += unchangedNote();
            return false;
        }
    }

    const QString zipFolder = dq::winJoin(folder, QStringLiteral("ZIPCODE"));
    const QString templatePath = dq::findExisting(zipFolder, templateTable());
    {
        // The template supplies the columns for the other tables, so it must prove readable before
        // any of them is deleted.
        Dataset probe;
        probe.setFolder(zipFolder);
        probe.setTableName(templateTable());
        if (templatePath.isEmpty() || !probe.open())
            return setError(error, QStringLiteral("주소매칭 기본 테이블을 열 수 없습니다 : %1\r%2")
                                       .arg(dq::winJoin(zipFolder, templateTable()), probe.errorText()));
        probe.close();
    }

    // A table another PC or window holds stops the import before any table changes (it is
    // asked again, table by table, when the rows are replaced).
    for (const MatchSource &s : sources) {
        // A table that does not exist yet cannot be in use, and is created in the main loop.
        if (dq::findExisting(zipFolder, s.table).isEmpty())
            continue;
        Dataset probe;
        probe.setFolder(zipFolder);
        probe.setTableName(s.table);
        probe.setExclusive(true);
        if (!probe.open())
            return inUseOrEngine(probe, matchInUseText(), error);
        probe.close();
    }

    for (int i = 0; i < sources.size(); ++i) {
        const QString tableName = sources[i].table;
        QByteArray bytes;
        // The file is read and checked again because the first pass did not keep its bytes. No
        // note about unchanged data is added here, since earlier tables may already be replaced.
        if (!readSource(paths[i], Kind::Match, bytes, error))
            return false;

        // The template itself is not deleted, as createLike() still needs it; it is only emptied
        // further down.
        if (tableName.compare(templateTable(), Qt::CaseInsensitive) != 0) {
            // Made anew with the template's columns, but never under another user: a file
            // that is open elsewhere is not deleted.
            if (!dq::findExisting(zipFolder, tableName).isEmpty()) {
                Dataset probe;
                probe.setFolder(zipFolder);
                probe.setTableName(tableName);
                probe.setExclusive(true);
                if (!probe.open())
                    return inUseOrEngine(probe, matchInUseText(), error);
                probe.close();
            }
            // Drops the four characters of ".DBF", so "ZIPSW.DBF" also names "ZIPSW.NSX". The old
            // index goes with its table, because it describes rows that no longer exist.
            const QString base = tableName.left(tableName.size() - 4);
            for (const QString &file : {tableName, base + QStringLiteral(".NSX")}) {
                const QString path = dq::findExisting(zipFolder, file);
                if (!path.isEmpty() && !QFile::remove(path))
                    return setError(error, QStringLiteral("파일을 지울 수 없습니다 : %1").arg(path));
            }
            if (Status st = Dataset::createLike(zipFolder, tableName, templatePath); !st)
                return setError(error, st.userMessage());
        }

        // Loaded alone and without its index, which the opener then builds in one pass.
        Dataset table;
        table.setFolder(zipFolder);
        table.setTableName(tableName);
        table.setExclusive(true);
        if (!table.open() || !table.zap())
            return inUseOrEngine(table, matchInUseText(), error);
        // Happens after zap(), while the exclusive access still holds.
        if (table.indexExists() && !table.deleteIndex())
            return setError(error, table.errorText());
        if (observer.file)
            observer.file(i + 1, int(sources.size()), names[i]);
        table.setFastAppend(true);
        bool ok = loadMatchText(bytes, table, observer, error);
        table.setFastAppend(false);
        if (!table.commit() && ok)
            ok = setError(error, table.errorText());
        // Must be closed before the reopening below, which would otherwise meet this exclusive
        // hold.
        table.close();
        if (!ok)
            return false;

        // Opening through OpenTableZipRegion() is what creates the index; the table is then closed
        // at once, as nothing more is read from it.
        Dataset indexed;
        indexed.setTableName(tableName);
        if (!OpenTableZipRegion(folder, indexed, false, false))
            return setError(error, xOpenTableMessage(indexed));
        indexed.close();
    }
    return true;
}

} // namespace dq
