/*
 * Reads and writes the deposit book's two shared switches, and the last sort order of a book
 * window. Each call goes back to the stored settings and the class keeps only the folder, so
 * callers need no reload step after a write. Asking for the path also creates the LOG folder, so
 * even a read can touch the disk.
 */
#include "BankSettings.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

namespace {
const QString kSet = QStringLiteral("SET");
}

BankSettings::BankSettings(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}

QString BankSettings::iniPath() const
{
    dq::ensureFolder(dataFolder_, QStringLiteral("LOG"));
    return dq::winJoin(dataFolder_, QStringLiteral("LOG\\DQBANK.INI"));
}

bool BankSettings::perBank() const
{
    return dq::IniFile(iniPath()).readString(kSet, QStringLiteral("BANKSTAT"), QStringLiteral("1")).trimmed()
           == QLatin1String("1");
}

bool BankSettings::autoBalance() const
{
    return dq::IniFile(iniPath()).readString(kSet, QStringLiteral("BANKAUTO"), QStringLiteral("Y")).trimmed()
           == QLatin1String("Y");
}

bool BankSettings::write(bool perBank, bool autoBalance) const
{
    dq::IniFile ini(iniPath());
    return ini.writeStrings({{kSet, QStringLiteral("BANKSTAT"), perBank ? QStringLiteral("1") : QStringLiteral("2")},
                             {kSet, QStringLiteral("BANKAUTO"), autoBalance ? QStringLiteral("Y") : QStringLiteral("N")}});
}

int BankSettings::readSort(const QString &windowKey, int maxOrder)
{
    const int order = xStrToInt(xReadString(windowKey, QStringLiteral("SORT"), QStringLiteral("1")));
    // The stored number may exceed the orders this book has: with maxOrder 5, a stored 7 gives 1,
    // as does 0.
    return order >= 1 && order <= maxOrder ? order : 1;
}

void BankSettings::writeSort(const QString &windowKey, int order)
{
    xWriteString(windowKey, QStringLiteral("SORT"), QString::number(order));
}
