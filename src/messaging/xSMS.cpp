/*
 * Turns an SMS request into calls on the vendor window this PC is set to use. xSmsSend takes the
 * choice from DQUSER.INI, asks the installed provider for the window, clears and fills it, then
 * either sends quietly or shows it. A group request goes through fillGroup, where
 * xSmsBuildRecipientList filters the table's rows into a block and matching display lines. The
 * provider has to be installed before the first request, because without a window a send does
 * nothing and still returns true.
 */
#include "xSMS.h"

#include "Dataset.h"
#include "IniFile.h"
#include "WinPath.h"
#include "uProgressTerm.h"
#include "xModule.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>

// The name starts after 1 + 5 + 3 + 16 = 25 characters, the offset xSmsNameOfLine cuts at, so a
// change to the layout has to be made in both. An empty mark becomes a blank to hold the columns.
QString xSmsListLine(const QString &mark, int number, const QString &phone, const QString &name)
{
    return mark.left(1).leftJustified(1, QLatin1Char(' ')) + xIntToStrPad(number, 5) + QStringLiteral(")  ")
        + xPadRight(phone, 16) + name;
}

QString xSmsNameOfLine(const QString &line) { return line.mid(25); }

int DatasetSmsRows::rowCount()
{
    // Under a query the maximum is the number of matching rows; a negative count is taken as 0.
    if (table_.hasQuery()) {
        const int n = table_.queryCount();
        return n < 0 ? 0 : n;
    }
    return int(table_.recordCount());
}

bool DatasetSmsRows::first() { return table_.first() && !table_.eof(); }

bool DatasetSmsRows::next() { return table_.next() && !table_.eof(); }

QString DatasetSmsRows::value(const QString &field)
{
    // An unknown column reads as blank instead of failing. A wrong NoSendField therefore excludes
    // nobody, and a wrong number column yields no recipients.
    return table_.fieldIndex(field) < 0 ? QString() : table_.field(field);
}

QString xSmsMobileNumber(const QString &phone, const QString &phone2, bool usePhone2)
{
    QString number = xPhoneFormat(xDigitsOnly(phone));
    // The length test sees the number as typed, dashes included: "123-4567" has 8 characters, so
    // the second number replaces it. "02-123-4567" has 11, so the second is not tried and the row
    // is then dropped for not starting with "01".
    if (usePhone2 && phone.trimmed().length() < 10)
        number = xPhoneFormat(xDigitsOnly(phone2));
    if (number.length() < 10 || !number.startsWith(QLatin1String("01")))
        return {};
    return number;
}

QString xSmsOverflowText()
{
    return QStringLiteral("단체발송 대상은 최대 69,999명까지입니다.\r\r그 뒤의 자료는 발송목록에서 제외되었습니다.");
}

SmsListResult xSmsBuildRecipientList(const TxSMS &request, SmsRowSource &rows,
                                     const std::function<bool(int, int)> &progress)
{
    SmsListResult out;
    TSmsBlock &b = out.block;
    const int max = rows.rowCount();
    QHash<QString, int> seen; // number -> first recipient with it
    const bool usePhone2 = !request.Phone2Field.isEmpty();
    int i = 0;
    for (bool more = rows.first(); more; more = rows.next()) {
        ++i;
        // Called before the filters, so the position counts skipped rows too and can reach the
        // maximum.
        if (progress && !progress(i, max)) {
            out.cancelled = true;
            break;
        }
        const QString number = xSmsMobileNumber(rows.value(request.Phone),
                                                 usePhone2 ? rows.value(request.Phone2Field) : QString(), usePhone2);
        if (number.isEmpty())
            continue;
        if (!request.NoSendField.isEmpty() && rows.value(request.NoSendField) == QLatin1String("0"))
            continue;
        // Tested only once a row has qualified, so exactly 69,999 recipients followed by unusable
        // rows is no overflow.
        if (b.RecipientCount >= kSmsMaxRecipients) {
            out.overflow = true;
            break;
        }
        TSmsRecipient r;
        if (!request.KeyField.isEmpty())
            r.Key = rows.value(request.KeyField);
        r.Phone = number;
        r.Name = rows.value(request.Name);
        r.Mark = QStringLiteral(" ");
        // Repeats stay in the list and count as recipients. Numbers A, B, A give the marks " ", "
        // ", "*", with RecipientCount 3 and RepeatCount 1.
        if (seen.contains(number)) {
            r.Mark = QStringLiteral("*");
            ++b.RepeatCount;
        } else {
            seen.insert(number, b.RecipientCount);
        }
        b.Recipients.append(r);
        ++b.RecipientCount;
        out.lines << xSmsListLine(r.Mark, b.RecipientCount, r.Phone, r.Name);
    }
    return out;
}

namespace {

dq::IniFile smsUserIni() { return dq::IniFile(xProgramLogPath(QStringLiteral("DQUSER.INI"))); }

SmsTargetProvider &targets()
{
    // Created on first use, so it exists whatever the order of static initialisation.
    static SmsTargetProvider provider;
    return provider;
}

bool logFolderExists()
{
    const QString log = dq::findExisting(dq::programFolder(), QStringLiteral("LOG"));
    return !log.isEmpty() && QFileInfo(log).isDir();
}

} // namespace

QString xSmsVendor()
{
    // "0" has no window letter, so xSmsSend stops before it looks for a window.
    if (!logFolderExists())
        return QStringLiteral("0");
    return smsUserIni().readString(QStringLiteral("SMS"), QStringLiteral("SMS"), QStringLiteral("5"));
}

QString xSmsSenderFor(const TxSMS &request)
{
    if (!xIsBlank(request.SenderNo))
        return request.SenderNo;
    const dq::IniFile ini = smsUserIni();
    if (ini.readString(QStringLiteral("SMS"), QStringLiteral("OKTele"), QStringLiteral("N")) == QLatin1String("Y"))
        return ini.readString(QStringLiteral("SMS"), QStringLiteral("UserTele"), QStringLiteral("0"));
    return {};
}

void xSmsSetTargets(SmsTargetProvider provider) { targets() = std::move(provider); }

// The provider is tested first because calling an empty std::function throws.
SmsVendorTarget *xSmsTarget(const QString &choice) { return targets() ? targets()(choice) : nullptr; }

QString xSmsLetter(const QString &choice)
{
    // Both choices share one letter; setAccount later tells the window which of the two was meant.
    if (choice == QLatin1String("1") || choice == QLatin1String("2"))
        return QStringLiteral("S");
    if (choice == QLatin1String("3"))
        return QStringLiteral("N");
    if (choice == QLatin1String("4"))
        return QStringLiteral("M");
    if (choice == QLatin1String("5"))
        return QStringLiteral("J");
    return {};
}

namespace {

void fillGroup(TxSMS &request, SmsVendorTarget *target, const QString &choice)
{
    if (!request.Table)
        return;
    DatasetSmsRows rows(*request.Table);
    SmsListResult list;
    // An automatic send must stay quiet, so it gets neither the progress window nor the overflow
    // message.
    if (request.AutoSend) {
        list = xSmsBuildRecipientList(request, rows);
    } else {
        TFormProgressTerm progress;
        progress.SetTitle(QStringLiteral("단체발송 주소록 생성중입니다."));
        progress.SetMax(rows.rowCount());
        progress.show();
        list = xSmsBuildRecipientList(request, rows, [&progress](int i, int) {
            progress.SetPosition(i);
            return !progress.Cancelled();
        });
        progress.close();
        if (list.overflow)
            xMessage(xSmsOverflowText());
    }
    // The caller's request gets the same list as the window, so it can be read after the send.
    request.Block = list.block;
    target->setReceiver(QStringLiteral("단체발송(%1)").arg(list.block.RecipientCount));
    target->setBlock(list.block);
    target->setListLines(list.lines);
    if (xSmsLetter(choice) == QLatin1String("N"))
        target->setGroupRequest();
}

} // namespace

bool xSmsSend(TxSMS &request)
{
    // Reset first, so a reused request can't carry over an earlier confirmation when no window is
    // found.
    request.Confirmed = false;
    const QString choice = xSmsVendor();
    SmsVendorTarget *target = xSmsLetter(choice).isEmpty() ? nullptr : xSmsTarget(choice);
    if (!target)
        return true;
    // One flag guards both setting and restoring the cursor, which keeps the two calls paired.
    const bool cursor = !request.AutoSend && qApp;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window outlives a single request, so what the last one left has to go before the new
    // values are set.
    target->clearList();
    target->setMessage(request.Message);
    target->setSender(xSmsSenderFor(request));
    if (request.Mode == QLatin1String("N")) {
        target->setReceiver(QString());
    } else if (request.Mode == QLatin1String("P")) {
        target->setReceiver(request.Phone.trimmed());
        target->setListLines({xSmsListLine(QStringLiteral(" "), 1, request.Phone, request.Name)});
    } else if (request.Mode == QLatin1String("A")) {
        fillGroup(request, target, choice);
    }
    // Must come before autoSend, which already needs the account.
    if (xSmsLetter(choice) == QLatin1String("S"))
        target->setAccount(choice);
    if (cursor)
        QApplication::restoreOverrideCursor();
    if (request.AutoSend)
        request.Confirmed = target->autoSend(); // quiet: no window is shown
    else
        target->showTarget();
    // Lets pending events such as painting run before the caller continues. Other event handlers
    // may therefore run before this function returns.
    if (qApp)
        QCoreApplication::processEvents();
    return true;
}

// The request is ignored and the window keeps its contents.
void xSmsShow(const TxSMS &)
{
    if (SmsVendorTarget *target = xSmsTarget(xSmsVendor()))
        target->showTarget();
}
