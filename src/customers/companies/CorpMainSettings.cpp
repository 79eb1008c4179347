/*
 * Loads and stores this PC's window options and answers by key which caption, switch or input mode
 * applies. Fixed key lists tie it together: the constructor fills one value per key, and load,
 * save and the lookups match values to keys by position. Both load and save reach the file through
 * setFile.
 */
#include "customers/companies/CorpMainSettings.h"

#include "customers/RenamableCaptions.h"
#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QHash>

namespace {

QString flag(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

bool readFlag(const dq::IniFile &ini, const QString &key, bool def)
{
    // The default stands in only for a missing key. A stored " y " counts as on, while a stored
    // "1" is off even where the default is on.
    return ini.readString(CorpMainSettings::kSection, key, flag(def)).trimmed().toUpper() == QLatin1String("Y");
}

dq::IniFile setFile()
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    return dq::IniFile(xProgramLogPath(CorpMainSettings::kFile));
}

} // namespace

const QList<CorpMainSettings::Caption> &CorpMainSettings::captions()
{
    // Only 07, 04 and 01 have a dialog text that differs from the window text. The file stores
    // values under the key, so reordering rows leaves saved settings valid but moves the positions
    // in chk and fld.
    static const QList<Caption> c = {
        {"07", "StaticTextDQM07", "*구분일자", "구분일자", "가입일자"},
        {"04", "StaticTextDQM04", "*고객분류", "고객분류", "회원분류"},
        {"01", "StaticTextDQM01", "업 체 명", "업 체 명", "클 럽 명"},
        {"09", "StaticTextDQC09", "개업일자", "개업일자", "개업일자"},
        {"12", "StaticTextDQC12", "년매출액", "년매출액", "년매출액"},
        {"13", "StaticTextDQC13", "종업원수", "종업원수", "종업원수"},
        {"20", "StaticTextDQC20", "비고 - 1", "비고 - 1", "비고 - 1"},
        {"14", "StaticTextDQC14", "비고 - 2", "비고 - 2", "비고 - 2"},
        {"15", "StaticTextDQC15", "비고 - 3", "비고 - 3", "비고 - 3"},
        {"41", "StaticTextDQC41", "기타 - 1", "기타 - 1", "기타 - 1"},
        {"43", "StaticTextDQC43", "기타 - 2", "기타 - 2", "기타 - 2"},
        {"42", "StaticTextDQC42", "기타 - 3", "기타 - 3", "기타 - 3"},
        {"44", "StaticTextDQC44", "기타 - 4", "기타 - 4", "기타 - 4"},
    };
    return c;
}

const QStringList &CorpMainSettings::hangulKeys()
{
    static const QStringList k = {"41", "43", "42", "44", "20", "14", "15", "09", "12", "13"};
    return k;
}

const QStringList &CorpMainSettings::duplicateKeys()
{
    static const QStringList k = {"01", "13", "12", "27", "28", "34", "35"};
    return k;
}

QString CorpMainSettings::duplicateSwitch(const QString &column)
{
    // Nine columns share seven switches: DQM29 follows "27" and DQM36 follows "34".
    static const QHash<QString, QString> keys = {{"DQM01", "01"}, {"DQM13", "13"}, {"DQM12", "12"}, {"DQM27", "27"},
                                                 {"DQM29", "27"}, {"DQM28", "28"}, {"DQM34", "34"}, {"DQM36", "34"},
                                                 {"DQM35", "35"}};
    return keys.value(column);
}

CorpMainSettings::CorpMainSettings(bool forDialog)
{
    // Appending here gives chk and fld their full length, which load relies on when it assigns by
    // index.
    for (const Caption &c : captions()) {
        chk << false;
        fld << (forDialog ? c.dialogText : c.windowText);
    }
    for (qsizetype i = 0; i < hangulKeys().size(); ++i)
        han << true;
    for (qsizetype i = 0; i < duplicateKeys().size(); ++i)
        dup << true;
}

CorpMainSettings CorpMainSettings::load(bool forDialog)
{
    CorpMainSettings s(forDialog);
    const dq::IniFile ini = setFile();
    s.noZip = readFlag(ini, "NOZIP", false);
    s.goMemo = readFlag(ini, "GoMemo", false);
    s.addPic = readFlag(ini, "AddPic", false);
    for (qsizetype i = 0; i < hangulKeys().size(); ++i)
        s.han[i] = readFlag(ini, "HAN" + hangulKeys()[i], true);
    for (qsizetype i = 0; i < captions().size(); ++i) {
        // The constructor's text is the fallback, so with FLD01 missing the window gets "업 체 명"
        // and the dialog "클 럽 명".
        s.fld[i] = ini.readString(kSection, "FLD" + captions()[i].key, s.fld[i]);
        s.chk[i] = readFlag(ini, "CHK" + captions()[i].key, false);
    }
    for (qsizetype i = 0; i < duplicateKeys().size(); ++i)
        s.dup[i] = readFlag(ini, "DUP" + duplicateKeys()[i], true);
    s.corpMode = readFlag(ini, "CCorpMode", false);
    s.corpName = ini.readString(kSection, "FCorpMode", s.corpName);
    return s;
}

bool CorpMainSettings::save(QString *error) const
{
    QList<dq::IniFile::Value> v;
    // Only collects; nothing reaches the file until writeSettings gets the whole list.
    auto put = [&](const QString &key, const QString &value) { v.append({kSection, key, value}); };
    put("NOZIP", flag(noZip));
    put("GoMemo", flag(goMemo));
    put("AddPic", flag(addPic));
    // value(i) gives false or an empty text when a list is shorter than its keys, so such a list
    // is still written in full.
    for (qsizetype i = 0; i < hangulKeys().size(); ++i)
        put("HAN" + hangulKeys()[i], flag(han.value(i)));
    for (qsizetype i = 0; i < captions().size(); ++i)
        put("FLD" + captions()[i].key, fld.value(i));
    for (qsizetype i = 0; i < captions().size(); ++i)
        put("CHK" + captions()[i].key, flag(chk.value(i)));
    for (qsizetype i = 0; i < duplicateKeys().size(); ++i)
        put("DUP" + duplicateKeys()[i], flag(dup.value(i)));
    put("CCorpMode", flag(corpMode));
    put("FCorpMode", corpName);
    dq::IniFile ini = setFile();
    return recordwindow::writeSettings(ini, v, error);
}

QString CorpMainSettings::caption(const QString &key) const
{
    return recordwindow::renamedCaption(captions(), chk, fld, key, true);
}

// Takes a switch key such as "27", not a column name; duplicateSwitch translates. A column without
// a switch yields an empty key, which is in no list, so the answer is false.
bool CorpMainSettings::duplicateCheck(const QString &key) const
{
    return recordwindow::switchOf(duplicateKeys(), dup, key, false);
}

// A key outside the list answers as a listed one missing from the file does, since load also
// defaults these to on.
bool CorpMainSettings::hangul(const QString &key) const { return recordwindow::switchOf(hangulKeys(), han, key, true); }
