/*
 * Produces the bytes of an .xls file in memory, in two layers. The inner layer turns a grid of
 * cells into BIFF8 records, collecting the shared texts first because the cells refer to them by
 * index. It writes the sheet before the globals, then stores the sheet's offset in the globals
 * once their length is known. The outer layer cuts the stream into 512-byte sectors and adds the
 * header, the allocation table and the directory that lead a reader to it. Nothing is kept between
 * calls, so equal input gives equal bytes.
 */
#include "BiffFixture.h"

#include <QtEndian>
#include <cstring>

namespace dqtest {

namespace {

void put16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

// Copies the bit pattern of the double into an integer so that it can be written in little-endian
// order on any host.
void putDouble(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char raw[8];
    qToLittleEndian(bits, raw);
    b.append(raw, 8);
}

// The length field counts the body without this four-byte header. BIFF8 limits a body to 8224
// bytes and nothing here splits longer ones, so callers must keep texts and the shared string
// table small.
void record(QByteArray &stream, quint16 type, const QByteArray &body)
{
    put16(stream, type);
    put16(stream, quint16(body.size()));
    stream += body;
}

// The 8-bit form keeps the low byte of each UTF-16 unit, which loses nothing up to 0xFF. One
// character above that makes the whole string wide.
bool needsWide(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

// Characters of an XLUnicodeString after its count: flag byte, then 8-bit or UTF-16LE text.
QByteArray unicodeChars(const QString &t)
{
    // The character count is left to the caller because its width differs: one byte for a sheet
    // name, two for cell texts.
    QByteArray b;
    if (needsWide(t)) {
        b.append(char(0x01));
        for (QChar c : t)
            put16(b, c.unicode());
    } else {
        b.append(char(0x00));
        for (QChar c : t)
            b.append(char(c.unicode()));
    }
    return b;
}

QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);     // BIFF8
    put16(b, kind);       // 0x0005 workbook globals, 0x0010 worksheet
    put16(b, 0x0DBB);     // build
    put16(b, 0x07CC);     // year
    put32(b, 0);          // file history
    put32(b, 0x00000006); // lowest version
    return b;
}

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kCodepage = 0x0042, kBoundSheet = 0x0085, kSst = 0x00FC,
                  kDimensions = 0x0200, kLabelSst = 0x00FD, kNumber = 0x0203, kLabel = 0x0204;
constexpr quint16 kDefaultXf = 0x000F;

} // namespace

QByteArray biff8WorkbookStream(const QString &sheetName, const QList<QList<BiffCell>> &rows)
{
    // Holds each shared text once, in order of first appearance, while sstRefs counts every use.
    // The Korean fixture has six shared cells but five different texts.
    QStringList sst;
    int sstRefs = 0;
    int columns = 0;
    for (const auto &row : rows) {
        columns = qMax(columns, int(row.size()));
        for (const BiffCell &c : row)
            if (c.kind == BiffCell::Kind::SharedText) {
                ++sstRefs;
                if (!sst.contains(c.text))
                    sst << c.text;
            }
    }

    // Sheet substream first, so the globals can point at its offset.
    QByteArray sheet;
    record(sheet, kBof, bof(0x0010));
    {
        // The row and column bounds are the first used index and one past the last, so a grid of 4
        // rows and 3 columns gives 0, 4, 0, 3.
        QByteArray d;
        put32(d, 0);
        put32(d, quint32(rows.size()));
        put16(d, 0);
        put16(d, quint16(columns));
        put16(d, 0);
        record(sheet, kDimensions, d);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const BiffCell &cell = rows.at(r).at(c);
            // All cell records begin with row, column and format index; only what follows depends
            // on the kind.
            QByteArray d;
            put16(d, quint16(r));
            put16(d, quint16(c));
            put16(d, kDefaultXf);
            switch (cell.kind) {
            case BiffCell::Kind::SharedText:
                // The index is the position in sst, so the table written into the globals below
                // must keep this same order.
                put32(d, quint32(sst.indexOf(cell.text)));
                record(sheet, kLabelSst, d);
                break;
            case BiffCell::Kind::Label:
                put16(d, quint16(cell.text.size()));
                d += unicodeChars(cell.text);
                record(sheet, kLabel, d);
                break;
            case BiffCell::Kind::Number:
                putDouble(d, cell.number);
                record(sheet, kNumber, d);
                break;
            // An empty cell gets no record. Readers see it as a gap in the row.
            case BiffCell::Kind::Empty: break;
            }
        }
    }
    record(sheet, kEof, {});

    QByteArray globals;
    record(globals, kBof, bof(0x0005));
    {
        QByteArray d;
        put16(d, 1200); // UTF-16
        record(globals, kCodepage, d);
    }
    // Remembers where the record starts, since its offset field can be filled in only when the
    // globals are complete.
    const qsizetype boundSheetAt = globals.size();
    {
        QByteArray d;
        put32(d, 0); // patched below: offset of the sheet's BOF in the stream
        d.append(char(0)); // visible
        d.append(char(0)); // worksheet
        // This count is a single byte. Excel itself allows at most 31 characters in a sheet name.
        d.append(char(sheetName.size()));
        d += unicodeChars(sheetName);
        record(globals, kBoundSheet, d);
    }
    {
        QByteArray d;
        put32(d, quint32(sstRefs));
        put32(d, quint32(sst.size()));
        for (const QString &s : sst) {
            put16(d, quint16(s.size()));
            d += unicodeChars(s);
        }
        record(globals, kSst, d);
    }
    record(globals, kEof, {});

    const quint32 sheetOffset = quint32(globals.size());
    // The 4 skips the record's type and length to reach the offset field. Overwriting it in place
    // leaves the length of the globals, and so the offset itself, unchanged.
    qToLittleEndian(sheetOffset, globals.data() + boundSheetAt + 4);
    QByteArray stream = globals + sheet;
    // Streams shorter than the 4096-byte cutoff belong in the mini stream; padding the stream
    // to the cutoff keeps it in ordinary sectors. Readers stop at the sheet's EOF.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    return stream;
}

// The stream must hold at least 4096 bytes, as biff8WorkbookStream ensures. A reader looks for
// anything shorter in the mini stream, and none is written here.
QByteArray compoundFile(const QByteArray &workbookStream)
{
    constexpr quint32 kSector = 512, kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                      kNoStream = 0xFFFFFFFF;
    // Only this copy is padded to whole sectors; the directory entry records the size of the
    // stream as it was passed in.
    QByteArray stream = workbookStream;
    if (stream.size() % kSector)
        stream.append(QByteArray(kSector - stream.size() % kSector, '\0'));
    const quint32 streamSectors = quint32(stream.size() / kSector);
    // Sector 0: FAT; sectors 1..n: the Workbook stream; sector n+1: the directory.
    const quint32 directorySector = 1 + streamSectors;
    // The single FAT sector has 128 four-byte entries. One goes to the FAT itself and one to the
    // directory, which leaves 126 sectors, or 64512 bytes, for the stream.
    Q_ASSERT(directorySector + 1 <= kSector / 4);

    QByteArray header;
    header += QByteArray::fromHex("D0CF11E0A1B11AE1");
    header += QByteArray(16, '\0'); // CLSID
    put16(header, 0x003E);          // minor version
    put16(header, 0x0003);          // major version 3
    put16(header, 0xFFFE);          // little-endian
    put16(header, 9);               // 512-byte sectors
    put16(header, 6);               // 64-byte mini sectors
    header += QByteArray(6, '\0');
    put32(header, 0);               // directory sectors (0 in version 3)
    put32(header, 1);               // FAT sectors
    put32(header, directorySector);
    put32(header, 0);               // transaction signature
    put32(header, 4096);            // mini stream cutoff
    put32(header, kEndOfChain);     // no mini FAT
    put32(header, 0);
    put32(header, kEndOfChain);     // no DIFAT sectors
    put32(header, 0);
    put32(header, 0);               // DIFAT[0]: the FAT is sector 0
    // The header has 109 slots for FAT sectors. Marking the other 108 as free brings it to exactly
    // 512 bytes.
    for (int i = 1; i < 109; ++i)
        put32(header, kFree);
    Q_ASSERT(header.size() == 512);

    // Entry n names the sector that follows sector n. For a 4096-byte stream, entries 1 to 7 hold
    // 2 to 8, entry 8 ends the stream, and entry 9 ends the directory.
    QByteArray fat;
    put32(fat, kFatSect);
    for (quint32 s = 1; s <= streamSectors; ++s)
        put32(fat, s == streamSectors ? kEndOfChain : s + 1);
    put32(fat, kEndOfChain); // directory
    while (fat.size() < int(kSector))
        put32(fat, kFree);

    // Builds one 128-byte directory entry. The name field is 64 bytes including its terminator, so
    // a name may have at most 31 characters.
    const auto entry = [&](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        if (!name.isEmpty())
            put16(e, 0);
        e.append(QByteArray(64 - e.size(), '\0'));
        // The length is in bytes and includes the terminator: "Workbook" gives (8 + 1) * 2 = 18.
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(type ? 1 : 0)); // black
        put32(e, kNoStream);          // left sibling
        put32(e, kNoStream);          // right sibling
        put32(e, child);
        e.append(QByteArray(16, '\0')); // CLSID
        put32(e, 0);                    // state bits
        e.append(QByteArray(16, '\0')); // creation and modification times
        put32(e, start);
        put32(e, size);
        put32(e, 0); // high half of the size
        return e;
    };
    QByteArray directory;
    // Child 1 is the index of the Workbook entry that follows, so the order of these entries
    // matters. The root has no start sector because there is no mini stream.
    directory += entry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directory += entry(QStringLiteral("Workbook"), 2, kNoStream, 1, quint32(workbookStream.size()));
    // Two unused entries fill the sector, which holds four.
    directory += entry(QString(), 0, kNoStream, 0, 0);
    directory += entry(QString(), 0, kNoStream, 0, 0);
    Q_ASSERT(directory.size() == int(kSector));

    // The order must match the sector numbers given out above: the FAT as sector 0, then the
    // stream, then the directory.
    return header + fat + stream + directory;
}

// The rows cover each kind of cell: a shared text used twice, labels in 8-bit and in wide form,
// whole and fractional numbers, and an empty cell. Changing any of them makes the committed file
// differ from the builder.
QByteArray koreanFixtureXls()
{
    using C = BiffCell;
    const QList<QList<BiffCell>> rows{
        {C::shared(QStringLiteral("성명")), C::shared(QStringLiteral("금액")), C::shared(QStringLiteral("메모"))},
        {C::shared(QStringLiteral("홍길동")), C::num(1234.5), C::label(QStringLiteral("ABC"))},
        {C::shared(QStringLiteral("김철수")), C::num(42), C::label(QStringLiteral("한글 라벨"))},
        {C::shared(QStringLiteral("홍길동")), C::num(1012345678), C::empty()},
    };
    return compoundFile(biff8WorkbookStream(QStringLiteral("고객"), rows));
}

QString koreanFixturePath()
{
    return QStringLiteral(DQ_TEST_SOURCE_DIR) + QStringLiteral("/report/fixtures/korean-biff8.xls");
}

} // namespace dqtest
