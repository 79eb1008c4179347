/*
 * Keeps the import's source folder and two site names in one INI section and builds the two
 * confirmation questions. load() and saveFolder() reach the file through the same helper, so both
 * work on one path. The questions read no settings: the site to name is passed in.
 */
#include "ZipImportSettings.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

namespace {

const QString kSection = QStringLiteral("IMPORT");

dq::IniFile iniFile()
{
    // Asked for before the path is built, so that a first save has a folder to write into.
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQZIP.INI")));
}

} // namespace

ZipImportSettings ZipImportSettings::load()
{
    const dq::IniFile ini = iniFile();
    ZipImportSettings s;
    s.Folder = ini.readString(kSection, QStringLiteral("Folder"),
                              dq::winJoin(dq::programFolder(), QStringLiteral("ZIPCODE\\SOURCE")));
    s.RoadSite = ini.readString(kSection, QStringLiteral("RoadSite"), QStringLiteral("www.epost.go.kr"));
    s.MatchSite = ini.readString(kSection, QStringLiteral("MatchSite"), QStringLiteral("www.juso.go.kr"));
    return s;
}

bool ZipImportSettings::saveFolder(const QString &folder)
{
    dq::IniFile ini = iniFile();
    // Only Folder is stored; the two site keys are just read here.
    return ini.writeString(kSection, QStringLiteral("Folder"), folder);
}

QString ZipImportSettings::roadQuestion(const QString &site)
{
    return QStringLiteral("우정사업본부(") + site
           + QStringLiteral(")에서 제공하는 텍스트파일을 읽어들여 데이타베이스로 전환합니다\r"
                            "이 작업을 하시면 기존 자료가 모두 삭제되고 새로 생성됩니다\r\r확실히 이 작업을 하시겠습니까 ?");
}

QString ZipImportSettings::matchQuestion(const QString &site)
{
    return QStringLiteral("도로명주소(") + site
           + QStringLiteral(")에서 제공하는 텍스트파일을 읽어들여 데이타베이스로 전환합니다\r확실히 이 작업을 하시겠습니까 ?");
}
