/*
 * Makes the two callbacks through which a sync reaches the customer data: one fills an
 * aSyncCustomer from the DQM row with a given sync id, the other puts a received line on top of a
 * customer's memo file. Both keep their own copy of the data folder and, when it is empty, ask
 * xDataFolder() at each call. Failure comes back only as false, without a reason.
 */
#include "SyncProviders.h"

#include "Dataset.h"
#include "PersonTable.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TFindCustomerBySyncIdFunc SyncOwnerProvider(const QString &dataFolder)
{
    return [dataFolder](const QString &syncId, aSyncCustomer &c) {
        if (syncId.trimmed().isEmpty())
            return false; // a blank id would find the first person without one
        dq::xbase::Dataset dqm;
        const QString folder = dataFolder.isEmpty() ? xDataFolder() : dataFolder;
        if (!OpenTableDQM(folder, dqm, false, false) || !dqm.setOrder(QStringLiteral("DQM00"))
            || !dqm.seekExact(syncId.trimmed()))
            return false;
        auto f = [&](const char *column) { return dqm.field(QString::fromLatin1(column)); };
        c.Code = f("DQM05");
        c.Name = f("DQM01").trimmed();
        c.Info = f("DQM02").trimmed();
        c.Mobile = f("DQM12").trimmed();
        // DQM39 picks the column: "1" takes DQM27, any other value DQM34. Blanks inside the number
        // go too, so "02 123 4567" becomes "021234567".
        c.Tel = (f("DQM39").trimmed() == QLatin1String("1") ? f("DQM27") : f("DQM34")).remove(QLatin1Char(' '));
        dqm.close();
        return true;
    };
}

TInsertMemoLineFunc SyncMemoLineProvider(const QString &dataFolder)
{
    return [dataFolder](const QString &code, const QString &prefix1, const QString &prefix2, const QString &memo,
                        QString &memoFile) {
        // The code becomes part of a file name, so one with a path character, or just "." or "..",
        // is refused before a path is built.
        const QString trimmed = code.trimmed();
        static const QString kPathCharacters = QStringLiteral("/\\:*?\"<>|");
        if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")
            || std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar ch) { return kPathCharacters.contains(ch); }))
            return false;
        memoFile = PersonTable::memoPath(dataFolder.isEmpty() ? xDataFolder() : dataFolder, trimmed);
        QString line = prefix1 + prefix2;
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += memo.trimmed();
        QStringList lines;
        xLoadLines(lines, memoFile);
        // A blank first line is overwritten rather than pushed down;
        // MemoFileSave::overLinesAddedMeanwhile() allows for exactly this.
        if (lines.isEmpty())
            lines << line;
        else if (lines.first().trimmed().isEmpty())
            lines[0] = line;
        else
            lines.prepend(line);
        QDir().mkpath(QFileInfo(memoFile).absolutePath());
        return xMemoSaveText(lines.join(QStringLiteral("\r\n")), memoFile);
    };
}
