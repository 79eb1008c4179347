/*
 * Turns an incoming call or text message into one row of the shared call log, and reads that log
 * back as grid rows. A call passes the number rules, a call or message may be matched to a
 * customer, append() stores it, and it goes back with the announcement for the pane. Arrivals,
 * polling and row edits share the one log_ dataset and move its cursor, so no method may count on
 * where another left it. known_ is the record count last accounted for: append(), loadRows() and
 * poll() set it, and poll() takes higher record numbers as new.
 */
#include "CallerCore.h"

#include "foundation/RightCheck.h"
#include "foundation/RowChange.h"

#include "uLibDQ.h"
#include "xModule.h"
#include "WinPath.h"

#include <QFileInfo>

#include <algorithm>

using dq::xbase::Dataset;

namespace {

// Stored in CIDTELE for a call without a number. withheld() tests for its first three characters,
// so a changed text must keep that beginning or rows read back from the log stop counting as
// withheld.
const QString kWithheld = QStringLiteral("발신자표시제한");

QString crlfLines(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // Looking back one character keeps existing pairs intact: "a\nb" becomes "a\r\nb", while
        // "a\r\nb" stays as it is.
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += text[i];
    }
    return out;
}

} // namespace

bool CallAnnouncement::withheld() const
{
    return received.isEmpty() || received == QLatin1String("?") || received.startsWith(QStringLiteral("발신자"));
}

QString CallAnnouncement::paneText() const
{
    QString head;
    if (status == QLatin1String("S"))
        head = QStringLiteral(" 문자수신 : ") + xPhoneFormat(received);
    else if (withheld())
        head = QStringLiteral(" 발신자표시제한 : ---------");
    else
        head = QStringLiteral(" 수신번호 : ") + xPhoneFormat(received);
    head += QStringLiteral("  ( ") + dateTime.mid(11, 5) + QStringLiteral(" )\r\n\r\n");
    if (!info.isEmpty())
        return head + info;
    return head
        + (status == QLatin1String("S") ? QStringLiteral(" 등록 안된 곳에서 문자가 왔습니다.")
                                        : QStringLiteral(" 등록 안된 곳에서 전화가 걸려왔습니다."));
}

CallerCore::CallerCore(QString dataFolder, CallerSettings settings)
    : dataFolder_(std::move(dataFolder)), settings_(std::move(settings)), random_(QRandomGenerator::securelySeeded())
{
}

CallerCore::~CallerCore() = default;

bool CallerCore::open()
{
    if (!OpenTableDQCIDT(dataFolder_, log_, false, false)) {
        error_ = xOpenTableMessage(log_);
        if (error_.isEmpty())
            error_ = log_.errorText();
        return false;
    }
    // The customers stay in record order (earliest registered first), companies on DQM65.
    if (OpenTableDQM(dataFolder_, persons_, false, false))
        persons_.setOrder(0);
    if (OpenTableDQC(dataFolder_, companies_, false, false))
        companies_.setOrder(QStringLiteral("DQM65"));
    return true;
}

TCallerData CallerCore::lookup(const QString &phone)
{
    return CallerLookup::lookup(persons_, companies_, phone, settings_.areaCodeStrip, settings_.latestMatch);
}

bool CallerCore::append(const CallRow &r)
{
    Dataset &t = log_;
    // The chain stops at the first field refused, and ok then tells storeOrTakeBack() that the row
    // is incomplete. dateTime is split by position: characters 0 to 9 are the date, 11 to 15 the
    // time.
    const bool ok = t.appendBlank() && t.setField(QStringLiteral("CIDDATE"), r.dateTime.left(10))
        && t.setField(QStringLiteral("CIDTIME"), r.dateTime.mid(11, 5)) && t.setField(QStringLiteral("CIDTELE"), r.shown)
        && t.setField(QStringLiteral("CIDSERI"), r.code) && t.setField(QStringLiteral("CIDNAME"), r.name)
        && t.setField(QStringLiteral("CIDADDR"), r.address) && t.setField(QStringLiteral("CIDMODE"), r.kind)
        && t.setField(QStringLiteral("CIDLINE"), r.line) && t.setField(QStringLiteral("CIDDATA"), r.received)
        && t.setField(QStringLiteral("CIDMEMO"), r.info) && t.setField(QStringLiteral("CIDBUFF"), r.buffered)
        && t.setField(QStringLiteral("CIDSTAT"), r.status) && t.setField(QStringLiteral("CIDSNUM"), r.serial);
    // A row the disk refused is taken back: the next call's row does not store it as well.
    if (!dq::storeOrTakeBack(t, ok, &error_))
        return false;
    // Counts the row just stored as known, so the next poll() does not hand this PC's own call
    // back as an added one.
    known_ = t.recordCount();
    return true;
}

// Works in three steps: a serial already in the log only updates that row, then the number rules
// may drop the call, and what remains is appended. The outcome starts as Dropped, so the plain
// returns inside the number rules report exactly that.
CallerCore::Arrival CallerCore::callArrived(int port, int line, const QString &lineName, const QString &dateTime,
                                            const QString &phone, const QString &buffered, const QString &serialIn)
{
    Arrival a;
    const QString number = phone.trimmed();
    QString serial = serialIn.trimmed();
    if (!serial.isEmpty()) {
        // The search needs the CIDSNUM order; each way out of this branch puts the log back on
        // CIDDATE.
        if (log_.setOrder(QStringLiteral("CIDSNUM")) && log_.seekExact(serial)) {
            // A later event of a call already logged: only its buffered mark follows.
            const uint32_t rec = log_.recNo();
            const bool ok = log_.lockRecord() && log_.setField(QStringLiteral("CIDBUFF"), buffered)
                && log_.unlockRecord() && log_.commit();
            log_.setOrder(QStringLiteral("CIDDATE"));
            if (!ok) {
                error_ = QStringLiteral("통화내역을 수정하지 못했습니다. 다른 PC가 사용 중입니다.\n") + log_.errorText();
                dq::takeBack(log_);
                a.outcome = Outcome::Failed;
                return a;
            }
            a.outcome = Outcome::Repeated;
            a.row.recNo = rec;
            a.row.buffered = buffered;
            return a;
        }
        log_.setOrder(QStringLiteral("CIDDATE"));
    } else {
        serial = newCallSerial(clock(), random_);
    }

    TCallerData data;
    if (!number.isEmpty() && number != QLatin1String("?")) {
        // Length decides: 8 or more characters are looked up, 7 or fewer are not. With dropShort
        // on, "12" is dropped, while "119" is kept and gets the spam text only if shortIsSpam is
        // on. With dropShort off, "12" follows the same spam rule as "119".
        if (number.size() > 7)
            data = lookup(number);
        else if (number.size() < 3 && settings_.dropShort)
            return a;
        else if (settings_.shortIsSpam)
            data.Info = QStringLiteral("스팸");
    } else if (settings_.dropWithheld) {
        return a;
    }

    CallRow r;
    r.dateTime = dateTime;
    r.shown = number.isEmpty() ? kWithheld : xPhoneFormat(number);
    r.line = line == 0 ? lineName : settings_.lineName(port, line);
    r.name = data.Name;
    r.address = data.addressText();
    r.code = data.Code;
    r.serial = serial;
    r.received = number;
    r.kind = data.Kind;
    r.buffered = buffered;
    r.status = QStringLiteral("T");
    r.info = data.Info;
    if (!append(r)) {
        a.outcome = Outcome::Failed;
        return a;
    }
    // Relies on append() leaving the cursor on the new record, so nothing that moves the log may
    // come in between.
    r.recNo = log_.recNo();
    // The grid shows the customer columns trimmed, as a row read back from the log.
    r.code = r.code.trimmed();
    r.name = r.name.trimmed();
    r.address = r.address.trimmed();
    a.outcome = Outcome::Logged;
    a.row = r;
    a.announce = announcementOf(r);
    // announcementOf() fills received with the shown text. The raw number replaces it, so that
    // withheld() can recognise an empty number or "?" and paneText() formats the number itself.
    a.announce.received = number;
    return a;
}

// Applies none of the number rules and does not search for the serial: a message is either Logged
// or Failed, never Dropped or Repeated.
CallerCore::Arrival CallerCore::smsArrived(const QString &lineName, const QString &dateTime, const QString &serial,
                                           const QString &message, const QString &phone)
{
    Arrival a;
    const TCallerData data = lookup(phone);
    CallRow r;
    r.dateTime = dateTime;
    r.shown = xPhoneFormat(phone);
    r.line = lineName;
    r.name = data.Name;
    r.address = data.addressText();
    r.code = data.Code;
    r.serial = serial;
    r.received = phone;
    r.kind = data.Kind;
    r.status = QStringLiteral("S");
    // The name line is written even when no customer was found, so info is never empty and
    // paneText() shows the message instead of its text for unregistered senders.
    r.info = QStringLiteral(" 고 객 명: ") + data.Name + QStringLiteral("\r\n\r\n") + crlfLines(message);
    if (!append(r)) {
        a.outcome = Outcome::Failed;
        return a;
    }
    r.recNo = log_.recNo();
    // The grid shows the customer columns trimmed, as a row read back from the log.
    r.code = r.code.trimmed();
    r.name = r.name.trimmed();
    r.address = r.address.trimmed();
    a.outcome = Outcome::Logged;
    a.row = r;
    a.announce = announcementOf(r);
    a.announce.received = phone;
    return a;
}

// Moves the log's cursor to recNo. A record that cannot be reached gives an empty row whose recNo
// stays 0, which poll() reads as "not found". The fields are trimmed except the memo, whose blanks
// and line breaks are part of the text.
CallRow CallerCore::rowAt(uint32_t recNo)
{
    CallRow r;
    if (!log_.go(recNo))
        return r;
    r.recNo = recNo;
    r.dateTime = log_.field(QStringLiteral("CIDDATE")).trimmed() + QLatin1Char(' ') + log_.field(QStringLiteral("CIDTIME")).trimmed();
    r.shown = log_.field(QStringLiteral("CIDTELE")).trimmed();
    r.line = log_.field(QStringLiteral("CIDLINE")).trimmed();
    r.name = log_.field(QStringLiteral("CIDNAME")).trimmed();
    r.address = log_.field(QStringLiteral("CIDADDR")).trimmed();
    r.code = log_.field(QStringLiteral("CIDSERI")).trimmed();
    r.serial = log_.field(QStringLiteral("CIDSNUM")).trimmed();
    r.received = log_.field(QStringLiteral("CIDDATA")).trimmed();
    r.kind = log_.field(QStringLiteral("CIDMODE")).trimmed();
    r.buffered = log_.field(QStringLiteral("CIDBUFF")).trimmed();
    r.status = log_.field(QStringLiteral("CIDSTAT")).trimmed();
    r.info = log_.field(QStringLiteral("CIDMEMO"));
    return r;
}

CallAnnouncement CallerCore::announcementOf(const CallRow &r)
{
    // Rows of the log carry the shown number where a live call carries the received one.
    return CallAnnouncement{r.address, r.shown, r.name, r.serial, r.line, r.kind, r.code,
                            r.status, r.buffered, r.shown, r.dateTime, r.info};
}

QList<CallRow> CallerCore::loadRows(int limit)
{
    QList<CallRow> rows;
    if (!log_.isOpen())
        return rows;
    // Taken before the walk: a row another PC appends meanwhile gets a higher record number, and
    // poll() still finds it.
    known_ = log_.recordCount();
    log_.setOrder(QStringLiteral("CIDDATE"));
    // With a limit of 3 and the newest rows in records 9, 8 and 7, the walk meets them in that
    // order and prepending leaves 7, 8, 9.
    QList<uint32_t> recs;
    // The newest rows: walk back from the end, then show them oldest first.
    for (bool more = log_.last(); more && !log_.bof() && log_.recNo() != 0 && recs.size() < limit; more = log_.prior())
        recs.prepend(log_.recNo());
    for (uint32_t rec : recs)
        rows << rowAt(rec);
    return rows;
}

CallerCore::PollResult CallerCore::poll(uint32_t selectedRecNo)
{
    PollResult p;
    if (!log_.isOpen())
        return p;
    if (selectedRecNo != 0 && selectedRecNo <= log_.recordCount()) {
        p.current = rowAt(selectedRecNo);
        p.currentFound = p.current.recNo != 0;
    }
    const uint32_t count = log_.recordCount();
    if (count > known_) {
        const bool shown = log_.showDeleted();
        // With known_ at 120 and 123 records now, records 121 to 123 are read. Going by record
        // number also catches an added row dated earlier than rows already shown. Deleted records
        // are passed over unless the dataset is set to show them.
        for (uint32_t rec = known_ + 1; rec <= count; ++rec) {
            if (!log_.go(rec) || (!shown && log_.isDeleted()))
                continue;
            p.added << rowAt(rec);
        }
        // The zero-padded date text sorts as time does, and the stable sort leaves calls of the
        // same minute in record order.
        std::stable_sort(p.added.begin(), p.added.end(),
                         [](const CallRow &a, const CallRow &b) { return a.dateTime < b.dateTime; });
    }
    // Set even when the count has not grown, so that after the log became shorter new rows are
    // counted from its new end.
    known_ = count;
    return p;
}

TxSMS CallerCore::awayNotice(const CallAnnouncement &call, const CallerSettings &settings)
{
    TxSMS sms;
    sms.Mode = QStringLiteral("P");
    sms.Name = QStringLiteral("알림이");
    sms.Phone = settings.awayNumber;
    const QString caller = call.withheld() ? kWithheld : call.shown;
    sms.Message = QStringLiteral("[") + caller + QStringLiteral("] ")
        + (call.info.isEmpty() ? QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]") : call.info);
    sms.SenderNo.clear(); // this PC's sender number, never the caller's
    sms.AutoSend = true;
    return sms;
}

QString CallerCore::deleteQuestion(uint32_t recNo)
{
    if (!log_.go(recNo))
        return {};
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("확실히 자료를 삭제하겠습니까 ?") + br + br + QStringLiteral("수신일자: ")
        + log_.field(QStringLiteral("CIDDATE")) + br + QStringLiteral("수신시간: ") + log_.field(QStringLiteral("CIDTIME")) + br
        + QStringLiteral("전화번호: ") + log_.field(QStringLiteral("CIDTELE")) + br + QStringLiteral("고객번호: ")
        + log_.field(QStringLiteral("CIDSERI")) + br + QStringLiteral("고객성명: ") + log_.field(QStringLiteral("CIDNAME"))
        + br + br;
}

bool CallerCore::deleteRow(uint32_t recNo)
{
    if (const QString refusal = dq::refusedWithout(dq::DataRight::Delete); !refusal.isEmpty()) {
        error_ = refusal;
        return false;
    }
    if (!log_.go(recNo))
        return false;
    if (!log_.lockRecord()) {
        error_ = QStringLiteral("다른 PC에서 이 수신내역을 사용 중이어서 잠그지 못했습니다.\n잠시 후 다시 하십시오.");
        return false;
    }
    if (!log_.deleteRecord() || !log_.unlockRecord() || !log_.commit()) {
        // The reason is copied before the clean-up calls below work on the same dataset. The
        // unlock is repeated there because the chain may have stopped before reaching its own.
        error_ = log_.errorText();
        log_.cancelChanges();
        log_.unlockRecord();
        return false;
    }
    return true;
}

QList<CallRow> CallerCore::readAllLogs(const QString &dataFolder)
{
    QList<CallRow> rows;
    // A log that cannot be put in CIDDATE order adds no rows. memo is false for the older log, so
    // its rows come back with an empty info.
    auto readOne = [&](Dataset &t, bool memo) {
        if (!t.setOrder(QStringLiteral("CIDDATE")))
            return;
        for (bool more = t.first(); more && !t.eof(); more = t.next()) {
            CallRow r;
            r.recNo = t.recNo();
            r.dateTime = t.field(QStringLiteral("CIDDATE")).trimmed() + QLatin1Char(' ') + t.field(QStringLiteral("CIDTIME")).trimmed();
            r.shown = t.field(QStringLiteral("CIDTELE")).trimmed();
            r.line = t.field(QStringLiteral("CIDLINE")).trimmed();
            r.name = t.field(QStringLiteral("CIDNAME")).trimmed();
            r.address = t.field(QStringLiteral("CIDADDR")).trimmed();
            r.code = t.field(QStringLiteral("CIDSERI")).trimmed();
            r.serial = t.field(QStringLiteral("CIDSNUM")).trimmed();
            r.received = t.field(QStringLiteral("CIDDATA")).trimmed();
            r.kind = t.field(QStringLiteral("CIDMODE")).trimmed();
            r.buffered = t.field(QStringLiteral("CIDBUFF")).trimmed();
            r.status = t.field(QStringLiteral("CIDSTAT")).trimmed();
            if (memo)
                r.info = t.field(QStringLiteral("CIDMEMO"));
            rows << r;
        }
    };
    Dataset older, current;
    if (QFileInfo::exists(dq::winJoin(dataFolder, QStringLiteral("DQCID.DBF"))) && OpenTableDQCID(dataFolder, older, false, false))
        readOne(older, false);
    if (OpenTableDQCIDT(dataFolder, current, false, false))
        readOne(current, true);
    return rows;
}

bool CallerCore::relookup(uint32_t recNo, CallRow *row)
{
    if (const QString refusal = dq::refusedWithout(dq::DataRight::Edit); !refusal.isEmpty()) {
        error_ = refusal;
        return false;
    }
    // A row that already has a customer is left alone. This return and the one for a lookup
    // without a result leave error_ untouched.
    if (!log_.go(recNo) || !log_.field(QStringLiteral("CIDSERI")).trimmed().isEmpty())
        return false;
    const TCallerData d = lookup(log_.field(QStringLiteral("CIDDATA")));
    if (d.Code.isEmpty())
        return false;
    // The lookup came before the lock, so the record is held only while it is being written.
    if (!log_.go(recNo) || !log_.lockRecord()) {
        error_ = QStringLiteral("다른 PC에서 이 수신내역을 사용 중이어서 잠그지 못했습니다.\n잠시 후 다시 하십시오.");
        return false;
    }
    const bool ok = log_.setField(QStringLiteral("CIDSERI"), d.Code) && log_.setField(QStringLiteral("CIDNAME"), d.Name)
        && log_.setField(QStringLiteral("CIDADDR"), d.addressText()) && log_.setField(QStringLiteral("CIDMODE"), d.Kind)
        && log_.setField(QStringLiteral("CIDMEMO"), d.Info) && log_.unlockRecord() && log_.commit();
    if (!ok) {
        error_ = log_.errorText();
        log_.cancelChanges();
        log_.unlockRecord();
        return false;
    }
    if (row)
        *row = rowAt(recNo);
    return true;
}

bool CallerCore::generationCheck(const QString &dataFolder)
{
    Dataset log, companies;
    // A log that does not open counts as a mismatch too, and is then not asked for its field type.
    // 'C' is the type of a text column.
    if (!OpenTableDQCIDT(dataFolder, log, false, false) || log.fieldType(QStringLiteral("CIDSNUM")) != 'C')
        return false;
    return OpenTableDQC(dataFolder, companies, false, false) && companies.setOrder(QStringLiteral("DQM65"))
        && companies.fieldType(QStringLiteral("DQM64")) == 'C';
}
