/*
 * Moves caller-ID options, line names and telephony accounts between memory and two INI files in
 * the LOG folder. Each load starts from an object filled with defaults and passes these as
 * fallbacks, so a missing key keeps its default. Each save gathers its values in a list and hands
 * it to writeAll in one go. The table from callerSetFlags drives the defaults, reading and writing
 * of the check boxes, so a row there serves all three. Account IDs and passwords pass through the
 * helpers shared with CallerSettings, which keeps both readers in step.
 */
#include "CallerSetStore.h"

#include "CallerSettings.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>

namespace {

// Pads to two digits for key names, so 6 gives "06" and 12 gives "12".
QString callerSetStoreTwo(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString callerSetStoreYn(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

// Creates the LOG folder as a side effect, for loads as well as saves, so the path can be written
// on a fresh PC.
QString iniPath(const QString &programFolder, const char *name)
{
    QDir(programFolder).mkpath(QStringLiteral("LOG"));
    return programFolder + QStringLiteral("/LOG/") + QLatin1String(name);
}

// error may be null, and it is left untouched when the write succeeds.
bool writeAll(dq::IniFile &ini, const QList<dq::IniFile::Value> &values, QString *error)
{
    if (ini.writeStrings(values))
        return true;
    if (error)
        *error = ini.lastError();
    return false;
}

} // namespace

// The rows must keep their tab number within 1, 2, 7, 8 and 9: save picks rows by these tabs, so a
// row with another number would be loaded but never written. The key is also the index into
// CallerSetValues::flags, so it must be unique.
const QList<CallerSetFlag> &callerSetFlags()
{
    static const QList<CallerSetFlag> flags = {
        {1, "CheckBoxCIDNo", "CIDNO", false, "1. 발신자정보표시(CID)를 사용하지 않습니다."},
        {1, "CheckBoxCIDSH", "CIDSH", true,
         "2. 네트워크상의 다른 컴퓨터에 연결된 단말기로 전화가 걸려 오는 경우에도 화면에 '전화가 왔습니다 (수신번호)' 표시를 "
         "합니다. "},
        {1, "CheckBoxScrOn", "SCRON", true,
         "3. 화면복구 - 수신내역 창이 닫혀있는 경우에 전화가 걸려오면 화면을 원상태로 만들어 수신번호가 바로 보이게 합니다."},
        {1, "CheckBoxAutGo", "AUTGO", false,
         "4. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫고 고객정보로 이동 할 것인지 확인하도록 "
         "합니다.  "},
        {1, "CheckBoxBigOn", "BIGON", false, "5. 크게보기 - 수신번호를 멀리서도 보이게 최대한으로 크게 보여줍니다."},
        {1, "CheckBoxDDDNo", "DDDNo", true,
         "6. 전화번호 검색시에 지역번호(DDD)를 무시하고 검색합니다. 고객등록시에 지역번호를 넣지 않은 경우에만 선택하세요."},
        {1, "CheckBoxCurGo", "CurGO", false,
         "7. 동일한 전화번호의 고객자료가 여러개인 경우 최근 등록일자 고객정보로 표시합니다."},
        {1, "CheckBoxTopOn", "TopOn", false,
         "8. 발신자표시 메인화면에 발신자정보를 표시합니다 ( 3. 화면복구와 동시에 선택할 수 없습니다 )"},
        {2, "CheckBoxPrtOn", "PRTON", false,
         " 1. 접수입력 마감과 동시에 자동으로 프린터로 라벨을 출력합니다. 이 기능은 별도로 의뢰하셔야만 동작합니다."},
        {2, "CheckBoxAddNo", "ADDNO", false,
         " 2. 행정주소 대신에 배달장소나 위치설명등으로 저장합니다. 이 기능은 해당 항목이 있는 경우에만 동작합니다."},
        {2, "CheckBoxClpOn", "CLPON", false, " 3. 수신된 전화번호를 클립보드(ClipBoard)에 저장합니다. - Ctrl+V로 붙여넣기"},
        {2, "CheckBoxMosOn", "MOSON", false,
         " 4. 전화가 걸려온 날짜시간을 전화국에서 보내주는 날짜시간이 아닌 컴퓨터에서 제공하는 날짜시간으로 저장합니다. "},
        {2, "CheckBoxCopOn", "COPON", false,
         " 5. 등록안된 전화번호의 고객이동시에 2번째 【 신규B 】로 이동합니다 ( 또는 업체관리 )"},
        {2, "CheckBoxMemOn", "MEMON", false, " 6. 수신정보표시 왼쪽창을 고객정보의 메모장관리 용도로 사용합니다."},
        {2, "CheckBoxMemGo", "MEMGO", false, " 7. 6)번 선택시 메모장의 편집에서 입력위치를 메모장의 첫줄로 합니다."},
        {2, "CheckBoxColOn", "COLON", true, " 8. 우측의 파란색 창을 다른 색상과 번갈아 보이게 합니다."},
        {2, "CheckBoxEntOn", "ENTON", true, " 9. 고객정보이동,신규고객이동 단축키로 [Enter]를 추가사용합니다."},
        {2, "CheckBoxTimOn", "TIMON", false, "10. 복사작업에서 수신일시를 현재로 지정합니다. ( 비선택시 원본과 동일한 일시 )"},
        {2, "CheckBoxDayOn", "DAYON", false,
         "11. 수신일자를 오더 접수일자로 지정합니다 ( 비선택시 금일날짜로, 일별접수가 있는 프로그램만 해당 )"},
        // The engine drops numbers shorter than 3 characters and treats 7 characters or
        // fewer as spam: the captions say so.
        {7, "CheckBoxNoBal", "NOBAL", false, "1. 발신표시제한인 경우 수신내역에 저장하지 않습니다"},
        {7, "CheckBoxNoLen", "NOLEN", false, "2. 전화번호가 3자리 미만이면 수신내역에 저장하지 않습니다"},
        {7, "CheckBoxSpmOn", "SpmOn", true, "3. 전화번호가 7자리 이하이면 스팸전화로 처리합니다"},
        {8, "CheckBoxMyCall", "OKCALL", false, " 1. 지금부터 외출하므로 전화가 걸려오면 "},
        {9, "CheckBoxChkNA", "CHKNA", false, " 신규A【 F2 】"},
        {9, "CheckBoxChkNB", "CHKNB", false, " 신규B【 F3 】"},
        {9, "CheckBoxMemOff", "MEMOFF", false, "4. 메모장을 표시하지 않습니다 ( 발신자 상세정보가 안보이게 됩니다 )"},
    };
    return flags;
}

// Model and ports come from a default CallerSettings, so window and engine start from the same
// choice. The flags come from the table instead, whose defaults are the window's own.
CallerSetValues::CallerSetValues()
{
    const CallerSettings applied;
    model = applied.model;
    for (int p = 0; p < 5; ++p)
        ports[p] = applied.ports[p];
    for (const CallerSetFlag &f : callerSetFlags())
        flags[QLatin1String(f.key)] = f.checked;
    for (int p = 1; p <= 5; ++p)
        for (int n = 1; n <= 5; ++n)
            lineNames[p - 1][n - 1] = QStringLiteral("회선%1x%2").arg(p).arg(n);
}

CallerSetValues CallerSetValues::load(const QString &programFolder)
{
    CallerSetValues v;
    const dq::IniFile ini(iniPath(programFolder, "DQCALLER.INI"));
    const QString set = QStringLiteral("SET");
    for (const CallerSetFlag &f : callerSetFlags()) {
        const QString key = QLatin1String(f.key);
        // Only an exact "Y" switches a flag on. The default is turned into "Y" or "N" first, so a
        // missing key goes through the same comparison as a stored one.
        v.flags[key] = ini.readString(set, key, callerSetStoreYn(f.checked)) == QLatin1String("Y");
    }
    // Only a model of the table is taken; any other value leaves the first model chosen.
    const QString model = ini.readString(set, QStringLiteral("CIDIS"), v.model);
    v.model = kModels.contains(model) ? model : kCallerDefaultModel;
    for (int p = 1; p <= 5; ++p) {
        v.ports[p - 1] = ini.readString(set, QStringLiteral("CIDP%1").arg(p), callerSetStoreYn(v.ports[p - 1])) == QLatin1String("Y");
        for (int n = 1; n <= 5; ++n)
            v.lineNames[p - 1][n - 1] = ini.readString(set, QStringLiteral("CIDN%1%2").arg(p).arg(n), v.lineNames[p - 1][n - 1]);
    }
    v.awayNumber = ini.readString(set, QStringLiteral("MYCALL"), v.awayNumber);
    v.labelA = ini.readString(set, QStringLiteral("FLDNA"), v.labelA);
    v.labelB = ini.readString(set, QStringLiteral("FLDNB"), v.labelB);
    // The two choices fall back in different ways: narrow needs an exact "2", so any other value
    // means the wide layout, while tenRows needs an exact "11", so "06" and any unknown value turn
    // it off.
    v.narrow = ini.readString(set, QStringLiteral("SCRIS"), QStringLiteral("1")) == QLatin1String("2");
    v.tenRows = ini.readString(set, QStringLiteral("LINIS"), QStringLiteral("11")) == QLatin1String("11");
    return v;
}

// Nothing touches the file until the whole list is built. The order of the put calls is the order
// of the list, so moving a block moves its keys.
bool CallerSetValues::save(const QString &programFolder, QString *error) const
{
    const QString set = QStringLiteral("SET");
    QList<dq::IniFile::Value> values;
    auto put = [&](const QString &key, const QString &value) { values.append({set, key, value}); };
    // A key absent from the flags map reads as false here and is written as "N", not as the
    // table's default; the constructor fills every key to prevent that.
    auto flagsOf = [&](int tab) {
        for (const CallerSetFlag &f : callerSetFlags())
            if (f.tab == tab)
                put(QLatin1String(f.key), callerSetStoreYn(flags.value(QLatin1String(f.key))));
    };
    flagsOf(1);
    flagsOf(2);
    put(QStringLiteral("CIDIS"), model);
    for (int p = 1; p <= 5; ++p)
        put(QStringLiteral("CIDP%1").arg(p), callerSetStoreYn(ports[p - 1]));
    for (int p = 1; p <= 5; ++p)
        for (int n = 1; n <= 5; ++n)
            put(QStringLiteral("CIDN%1%2").arg(p).arg(n), lineNames[p - 1][n - 1]);
    flagsOf(7);
    flagsOf(8);
    put(QStringLiteral("MYCALL"), awayNumber);
    // Tab 9 is written row by row because text keys stand between its flags: FLDNA follows CHKNA,
    // while FLDNB, SCRIS and LINIS follow CHKNB. These four are written only when their row is
    // met, so renaming or removing the CHKNA or CHKNB row would also stop them from being saved.
    for (const CallerSetFlag &f : callerSetFlags()) {
        if (f.tab != 9)
            continue;
        put(QLatin1String(f.key), callerSetStoreYn(flags.value(QLatin1String(f.key))));
        if (QLatin1String(f.key) == QLatin1String("CHKNA"))
            put(QStringLiteral("FLDNA"), labelA);
        else if (QLatin1String(f.key) == QLatin1String("CHKNB")) {
            put(QStringLiteral("FLDNB"), labelB);
            put(QStringLiteral("SCRIS"), narrow ? QStringLiteral("2") : QStringLiteral("1"));
            put(QStringLiteral("LINIS"), tenRows ? QStringLiteral("11") : QStringLiteral("06"));
        }
    }
    dq::IniFile ini(iniPath(programFolder, "DQCALLER.INI"));
    return writeAll(ini, values, error);
}

CallerExtraLines::CallerExtraLines()
{
    for (int n = 6; n <= 20; ++n)
        names[n] = QStringLiteral("회선") + callerSetStoreTwo(n);
}

CallerExtraLines CallerExtraLines::load(const QString &programFolder)
{
    CallerExtraLines e;
    const dq::IniFile ini(iniPath(programFolder, "DQCALLER.INI"));
    for (int n = 6; n <= 20; ++n)
        e.names[n] = ini.readString(QStringLiteral("SET"), QStringLiteral("CIDx") + callerSetStoreTwo(n), e.names[n]);
    return e;
}

bool CallerExtraLines::save(const QString &programFolder, QString *error) const
{
    QList<dq::IniFile::Value> values;
    for (int n = 6; n <= 20; ++n)
        values.append({QStringLiteral("SET"), QStringLiteral("CIDx") + callerSetStoreTwo(n), names[n]});
    dq::IniFile ini(iniPath(programFolder, "DQCALLER.INI"));
    return writeAll(ini, values, error);
}

// Texts are read with "_" as the fallback, so a missing key and a value saved as empty both come
// back as an empty string. Numbers outside their range are replaced here, so the window gets only
// values it can show.
CallerAccounts CallerAccounts::load(const QString &programFolder)
{
    CallerAccounts a;
    const dq::IniFile ini(iniPath(programFolder, "DQUSER.INI"));
    const QString kt = QStringLiteral("KT"), lg = QStringLiteral("LGCEN");
    auto plain = [&](const QString &section, const QString &key) {
        const QString v = ini.readString(section, key, QStringLiteral("_"));
        return v == QLatin1String("_") ? QString() : v;
    };
    a.ktInUse = ini.readString(kt, QStringLiteral("UserOK"), QStringLiteral("N")) == QLatin1String("Y");
    a.ktId = readAccountValue(ini, kt, QStringLiteral("UserID"));
    a.ktPassword = readAccountValue(ini, kt, QStringLiteral("UserPW"));
    a.lgInUse = ini.readString(lg, QStringLiteral("UserOK"), QStringLiteral("N")) == QLatin1String("Y");
    a.ownLine = ini.readInteger(lg, QStringLiteral("LINE"), 0);
    // A missing key gives 0, the first line; a number outside -1..8, such as 12, becomes -1, which
    // stands for no own line.
    if (a.ownLine < -1 || a.ownLine > 8)
        a.ownLine = -1;
    for (int k = 1; k <= 9; ++k) {
        // Slot k-1 belongs to the keys ending in k: US01, ID01 and PW01 fill lines[0].
        Line &l = a.lines[k - 1];
        l.inUse = ini.readString(lg, QStringLiteral("US") + callerSetStoreTwo(k), QStringLiteral("N")) == QLatin1String("Y");
        l.id = readAccountValue(ini, lg, QStringLiteral("ID") + callerSetStoreTwo(k));
        l.password = readAccountValue(ini, lg, QStringLiteral("PW") + callerSetStoreTwo(k));
        l.target = plain(lg, QStringLiteral("FT") + callerSetStoreTwo(k));
        l.start = plain(lg, QStringLiteral("FD") + callerSetStoreTwo(k));
        l.kind = ini.readInteger(lg, QStringLiteral("FW") + callerSetStoreTwo(k), 0);
        // An unknown kind falls back to 0 and is written as 0 by the next save.
        if (l.kind < 0 || l.kind > 4)
            l.kind = 0;
    }
    return a;
}

// Builds the full list, writes it once, and only then narrows the file's permissions. On a failed
// write it returns early with the reason in error and leaves the permissions as they were.
bool CallerAccounts::save(const QString &programFolder, QString *error) const
{
    const QString kt = QStringLiteral("KT"), lg = QStringLiteral("LGCEN");
    // An empty value is written as the file's empty marker, obscured values raised.
    auto secret = [](const QString &v) { return v.isEmpty() ? QStringLiteral("_") : obscureAccountValue(v); };
    // Target and start are stored as typed, with only the empty case replaced, which matches the
    // plain reader in load.
    auto text = [](const QString &v) { return v.isEmpty() ? QStringLiteral("_") : v; };
    QList<dq::IniFile::Value> values = {
        {kt, QStringLiteral("UserOK"), callerSetStoreYn(ktInUse)},
        {kt, QStringLiteral("UserID"), secret(ktId)},
        {kt, QStringLiteral("UserPW"), secret(ktPassword)},
        {lg, QStringLiteral("UserOK"), callerSetStoreYn(lgInUse)},
        {lg, QStringLiteral("LINE"), QString::number(ownLine)},
    };
    for (int k = 1; k <= 9; ++k) {
        const Line &l = lines[k - 1];
        values.append({lg, QStringLiteral("US") + callerSetStoreTwo(k), callerSetStoreYn(l.inUse)});
        values.append({lg, QStringLiteral("ID") + callerSetStoreTwo(k), secret(l.id)});
        values.append({lg, QStringLiteral("PW") + callerSetStoreTwo(k), secret(l.password)});
        values.append({lg, QStringLiteral("FT") + callerSetStoreTwo(k), text(l.target)});
        values.append({lg, QStringLiteral("FD") + callerSetStoreTwo(k), text(l.start)});
        values.append({lg, QStringLiteral("FW") + callerSetStoreTwo(k), QString::number(l.kind)});
    }
    const QString path = iniPath(programFolder, "DQUSER.INI");
    dq::IniFile ini(path);
    if (!writeAll(ini, values, error))
        return false;
    // The accounts are the user's own: nobody else on this PC reads the file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
