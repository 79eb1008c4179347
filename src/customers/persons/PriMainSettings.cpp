/*
 * Loads and saves one window's settings as a plain value object. The constructor sets the defaults
 * and sizes the lists, load overwrites them from the INI files, and save collects key and value
 * pairs and hands them to one write. The tables captions() and duplicateKeys() drive both
 * directions: the position in a table is the index into chk, fld or dup, and the key found there
 * forms the INI key. The caption and mask getters then read the loaded values without touching a
 * file.
 */
#include "customers/persons/PriMainSettings.h"

#include "customers/RenamableCaptions.h"
#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

namespace {

QString priMainSettingsFlag(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

bool priMainSettingsReadFlag(const dq::IniFile &ini, const QString &key, bool def)
{
    // Text other than exactly "Y" reads as off, also for a switch whose default is on.
    return ini.readString(PriMainSettings::kSection, key, priMainSettingsFlag(def)) == QLatin1String("Y");
}

dq::IniFile formFile()
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    return dq::IniFile(xProgramLogPath(PriMainSettings::kFile));
}

} // namespace

const QList<PriMainSettings::Caption> &PriMainSettings::captions()
{
    // Stored files follow the key, not the position, so reordering entries keeps saved values;
    // changing a key, such as the "08" that residentMask looks up, does not.
    static const QList<Caption> c = {
        {"01", "StaticTextDQM01", "고객성명", "회원성명"},  {"02", "StaticTextDQM02", "고객정보", "원정정보"},
        {"07", "StaticTextDQM07", "구분일자", "가입일자"},  {"04", "StaticTextDQM04", "*고객분류", "회원분류"},
        {"09", "StaticTextDQM09", "*직    업", "최종학력"}, {"08", "StaticTextDQM08", "주민등록", "여권번호"},
        {"19", "StaticTextDQM19", "회원번호", "증권번호"},  {"20", "StaticTextDQM20", "자격증No", "차량번호"},
        {"62", "StaticTextDQM62", "*구입경로", "소    스"}, {"63", "StaticTextDQM63", "기본사항", "어    학"},
        {"18", "StaticTextDQM18", "E - Mail", "전자메일"},  {"40", "StaticTextDQM40", "HomePage", "홈페이지"},
        {"58", "StaticTextDQM58", "직장참고", "직    무"},  {"59", "StaticTextDQM59", "직장기타", "상세직무"},
        {"61", "StaticTextDQM61", "자택기타", "약도설명"},  {"60", "StaticTextDQM60", "자택참고", "위치설명"},
        {"71", "StaticTextDQM71", "초등학교", "1"},         {"72", "StaticTextDQM72", "중 학 교", "2"},
        {"73", "StaticTextDQM73", "고등학교", "3"},         {"74", "StaticTextDQM74", "대 학 교", "4"},
        {"75", "StaticTextDQM75", "대 학 원", "5"},
    };
    return c;
}

const QStringList &PriMainSettings::duplicateKeys()
{
    static const QStringList k = {"01", "19", "20", "12", "13", "34", "35", "61", "27", "28", "59"};
    return k;
}

PriMainSettings::PriMainSettings()
{
    // load assigns by index, so both lists must already have one entry for each caption; the same
    // holds for dup below.
    for (const Caption &c : captions()) {
        chk << false;
        fld << c.text;
    }
    for (qsizetype i = 0; i < duplicateKeys().size(); ++i)
        dup << true;
}

PriMainSettings PriMainSettings::load()
{
    PriMainSettings s;
    const dq::IniFile ini = formFile();
    // For the single settings the fallback is the value the object starts with, so such a default
    // is changed in one place, the class declaration.
    s.noZip = priMainSettingsReadFlag(ini, "NOZIP", s.noZip);
    s.goMemo = priMainSettingsReadFlag(ini, "GoMemo", s.goMemo);
    s.addPic = priMainSettingsReadFlag(ini, "ADDPIC", s.addPic);
    s.han02 = priMainSettingsReadFlag(ini, "HAN02", s.han02);
    s.han10 = priMainSettingsReadFlag(ini, "HAN10", s.han10);
    s.cGita = priMainSettingsReadFlag(ini, "CGITA", s.cGita);
    s.fGita = ini.readString(kSection, "FGITA", s.fGita);
    s.cGrade = priMainSettingsReadFlag(ini, "CGRADE", s.cGrade);
    s.fGrade = ini.readString(kSection, "FGRADE", s.fGrade);
    s.etcMode = ini.readString(kSection, "ETCMODE", s.etcMode);
    for (qsizetype i = 0; i < captions().size(); ++i) {
        s.chk[i] = priMainSettingsReadFlag(ini, "CHK" + captions()[i].key, false);
        s.fld[i] = ini.readString(kSection, "FLD" + captions()[i].key, captions()[i].text);
    }
    for (qsizetype i = 0; i < duplicateKeys().size(); ++i)
        s.dup[i] = priMainSettingsReadFlag(ini, "DUP" + duplicateKeys()[i], true);
    // A separate file that save leaves alone, so a changed syncMode is not written back.
    const dq::IniFile sync(xProgramLogPath(QStringLiteral("DQMORVIL.INI")));
    s.syncMode = sync.readString("SET", "ST", s.syncMode);
    return s;
}

bool PriMainSettings::save(QString *error) const
{
    QList<dq::IniFile::Value> v;
    // Gathers pairs in memory; the settings are not written until writeSettings below.
    auto put = [&](const QString &key, const QString &value) { v.append({kSection, key, value}); };
    put("NOZIP", priMainSettingsFlag(noZip));
    put("GoMemo", priMainSettingsFlag(goMemo));
    put("AddPic", priMainSettingsFlag(addPic));
    put("HAN02", priMainSettingsFlag(han02));
    put("HAN10", priMainSettingsFlag(han10));
    put("CGITA", priMainSettingsFlag(cGita));
    put("FGITA", fGita);
    put("CGRADE", priMainSettingsFlag(cGrade));
    put("FGRADE", fGrade);
    // Normalised to two values: a loaded "2" is saved as "1", which etcOpensOtherDetails treats
    // the same way.
    put("ETCMODE", etcMode == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1"));
    for (qsizetype i = 0; i < captions().size(); ++i) {
        // value(i) gives false or an empty text for a list that is too short, where the index
        // operator would be out of range.
        put("CHK" + captions()[i].key, priMainSettingsFlag(chk.value(i)));
        put("FLD" + captions()[i].key, fld.value(i));
    }
    for (qsizetype i = 0; i < duplicateKeys().size(); ++i)
        put("DUP" + duplicateKeys()[i], priMainSettingsFlag(dup.value(i)));
    dq::IniFile ini = formFile();
    return recordwindow::writeSettings(ini, v, error);
}

QString PriMainSettings::caption(const QString &key) const
{
    return recordwindow::renamedCaption(captions(), chk, fld, key, false);
}

bool PriMainSettings::duplicateCheck(const QString &key) const
{
    return recordwindow::switchOf(duplicateKeys(), dup, key, false);
}

QString PriMainSettings::tabS1Caption() const { return cGita ? fGita : QStringLiteral("기타사항"); }
QString PriMainSettings::tabS2Caption() const { return cGrade ? fGrade : QStringLiteral("학력사항"); }

QString PriMainSettings::residentMask() const
{
    // Searched by key so that the mask follows the caption table; were "08" missing, value(-1)
    // would give false and the mask would stay on.
    const qsizetype i = [] {
        for (qsizetype k = 0; k < captions().size(); ++k)
            if (captions()[k].key == QLatin1String("08"))
                return k;
        return qsizetype(-1);
    }();
    return chk.value(i) ? QString() : QStringLiteral("999999-9999999");
}

QString PriMainSettings::zipMask() const { return noZip ? QString() : QStringLiteral("###-###"); }
