#pragma once
// Where the road-name window's two imports read their text files and which web addresses
// their questions name: <program folder>\LOG\DQZIP.INI, per PC (the tables are prepared on
// one machine and installed with the program).
//
//   [IMPORT] Folder     the source folder; default <program folder>\ZIPCODE\SOURCE
//            RoadSite   issuer of the road-name files; default "www.epost.go.kr"
//            MatchSite  issuer of the matching files; default "www.juso.go.kr"

#include <QString>

struct ZipImportSettings {
    QString Folder;
    QString RoadSite;
    QString MatchSite;

    static ZipImportSettings load();
    // Stores the folder last chosen; false when the file cannot be written.
    static bool saveFolder(const QString &folder);

    // The two import questions.
    static QString roadQuestion(const QString &site);
    static QString matchQuestion(const QString &site);
};
