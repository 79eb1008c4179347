#pragma once
// The two imports of the road-name window (TFormZipMain), without widgets:
//
// Road-name import: the thirteen "|"-separated text files of the postal service (subfolder
// "우편번호" of the source folder) refill ZIPCODE.DBF. A line whose address text (ETC) is
// already in the table is skipped.
//
// Matching import: sixteen province files (subfolder "매칭자료") refill the matching tables
// ZIP<xx>.DBF in <program folder>\ZIPCODE; the fifteen tables other than the template
// ZIPSW.DBF are first made anew with the template's columns.
//
// Nothing is emptied before the files are known to be good: every source file is found,
// read whole and checked (code page 949 text, every line with the fields the table is
// filled from, at least one line) before the first table is touched, and each matching
// table is emptied only once its own file is in memory again. A missing, unreadable or
// malformed file therefore leaves every table as it was. Emptying needs the table alone;
// when another PC or window holds it the import stops with the system's "in use" message
// (the matching import asks all sixteen tables before it changes the first). A table file
// that is open elsewhere is never deleted.
//
// Failures come back as false with the Korean text for a message window in *error.

#include "ZipMainLogic.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dq::xbase {
class Dataset;
}

namespace dq {

// What a running import tells its window. Both may be empty.
struct ZipImportObserver {
    // A file starts: its number (from 1), the number of files and its name.
    std::function<void(int number, int total, const QString &fileName)> file;
    // After each line: the lines read so far from the present file.
    std::function<void(int lines)> line;
};

class ZipImport {
public:
    enum class Kind { Road, Match };

    static constexpr int kRoadFields = 16;    // fields a road-name line is cut into
    static constexpr int kRoadNeeded = 13;    // fields 0..12 are read
    static constexpr int kMatchFields = 24;
    static constexpr int kMatchNeeded = 20;   // fields 1..19 are read

    static QString roadSubfolder();   // "우편번호"
    static QStringList roadFileNames(); // the thirteen files, in load order
    static QString matchSubfolder();  // "매칭자료"
    struct MatchSource {
        QString province; // "서울"
        QString table;    // "ZIPSW.DBF"
    };
    static QList<MatchSource> matchSources(); // sixteen, in load order
    static QString matchFileName(const QString &province); // "<province>_대표지번(우편번호포함).txt"
    static QString templateTable() { return QStringLiteral("ZIPSW.DBF"); }

    // The fields of a line: a "|" is added and the line cut at "|" into at most maxFields
    // trimmed fields (missing ones empty). fieldCount: how many the line really has.
    static QStringList cutFields(const QString &line, int maxFields, int *fieldCount = nullptr);

    // A road-name line as the row it becomes; false for a line too short to be one.
    static bool roadRecord(const QString &line, ZipRecord &record, QString &etc);
    // A matching line as the column values of a matching-table row; false when too short.
    static bool matchValues(const QString &line, AddressValues &values);

    // Reads a source file whole and checks it. False with the reason in *error.
    static bool readSource(const QString &path, Kind kind, QByteArray &bytes, QString *error);

    // Loads the lines of one file's text into an open table (LoadRoadFile, LoadMatchFile).
    // Road: the table must be on its ETC order (the duplicate test seeks the whole key).
    static bool loadRoadText(const QByteArray &bytes, xbase::Dataset &table, const ZipImportObserver &observer,
                             QString *error);
    static bool loadMatchText(const QByteArray &bytes, xbase::Dataset &table, const ZipImportObserver &observer,
                              QString *error);

    // The whole road-name import into table, ZIPCODE.DBF as its opener opened it. Afterwards
    // the table is open shared again (on the ZIPCODE order and its last row after a load),
    // whatever the outcome.
    static bool importRoad(const QString &sourceFolder, xbase::Dataset &table, const ZipImportObserver &observer,
                           QString *error);

    // The whole matching import into <folder>\ZIPCODE (folder: the program folder).
    static bool importMatch(const QString &sourceFolder, const QString &folder, const ZipImportObserver &observer,
                            QString *error);

    static QString roadInUseText();  // "ZIPCODE 데이타베이스 전체삭제가 실패하였습니다\r…"
    static QString matchInUseText(); // "ZIPDATA 데이타베이스 전체삭제가 실패하였습니다\r…"
};

} // namespace dq
