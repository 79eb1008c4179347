// The posts of TSyncComm to the app server: account, reply parsing, form bodies, login,
// update and delete.
#include "customers/sync/TSyncComm.h"

#include "Cp949.h"
#include "Dataset.h"
#include "foundation/RowChange.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "WinPath.h"
#include "WholeFile.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <optional>

namespace {

// fail keeps either text in LastError. The first is also shown when the caller asks for errors,
// the second never is, because post passes showError as false for a cancelled request.
const QString kUnreachable = QStringLiteral("사이트접속이 안됩니다");
const QString kCancelled = QStringLiteral("전송을 취소하였습니다");
const QByteArray kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

// The value of "key" in the reply: after the key in quotes, blanks and a colon, a quoted value
// runs to its closing quote (commas and blanks inside it stay); an unquoted one (a number,
// null) to the next "," or "}", and is not quoted (*quoted false).
QString replyValue(const QString &reply, const QString &key, bool *quoted = nullptr)
{
    if (quoted)
        *quoted = false;
    // The quotes are part of the searched name, so looking for msg does not stop inside a longer
    // key such as "errmsg".
    const QString name = QLatin1Char('"') + key + QLatin1Char('"');
    // A hit with no colon after it is passed over and the search goes on one character later. In
    // {"a":"msg","msg":"ok"} the first hit is followed by a comma, so the second one supplies ok.
    for (qsizetype at = reply.indexOf(name); at >= 0; at = reply.indexOf(name, at + 1)) {
        qsizetype i = at + name.size();
        while (i < reply.size() && reply[i].isSpace())
            ++i;
        if (i >= reply.size() || reply[i] != QLatin1Char(':'))
            continue; // the name as a value, not as a key
        ++i;
        while (i < reply.size() && reply[i].isSpace())
            ++i;
        if (i < reply.size() && reply[i] == QLatin1Char('"')) {
            QString value;
            // A backslash is dropped and the character after it is taken as it stands, so an
            // escaped quote does not end the value: a\"b is read as a"b.
            for (++i; i < reply.size() && reply[i] != QLatin1Char('"'); ++i) {
                if (reply[i] == QLatin1Char('\\') && i + 1 < reply.size())
                    ++i;
                value += reply[i];
            }
            if (i >= reply.size())
                return {}; // no closing quote
            if (quoted)
                *quoted = true;
            return value;
        }
        // With neither a comma nor a closing brace left, the value runs to the end of the reply.
        // For "result":200} this returns 200 with *quoted still false, which ParseReply relies on.
        qsizetype end = i;
        while (end < reply.size() && reply[end] != QLatin1Char(',') && reply[end] != QLatin1Char('}'))
            ++end;
        return reply.mid(i, end - i).trimmed();
    }
    return {};
}

} // namespace

// Fills the account fields that post and the body builders read. Only Login calls it here, so the
// update, delete and memo methods work with what was loaded before them. A missing SERVER leaves
// Server empty, and post then refuses to send.
void TSyncComm::LoadAccount()
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    const dq::IniFile ini(xProgramLogPath(QStringLiteral("DQMORVIL.INI")));
    const QString set = QStringLiteral("SET");
    BizRegNo = ini.readString(set, QStringLiteral("BZ"), QStringLiteral("000-00-00000")).trimmed();
    UserID = ini.readString(set, QStringLiteral("ID"), QStringLiteral("ABCD")).trimmed();
    Password = ini.readString(set, QStringLiteral("PW"), QStringLiteral("8063")).trimmed();
    Server = ini.readString(set, QStringLiteral("SERVER"), QString()).trimmed();
    // TIMEOUT is in seconds, TimeoutMs in milliseconds: 5 gives 5000, while 0 or a negative number
    // falls back to 30000.
    const int seconds = xStrToInt(ini.readString(set, QStringLiteral("TIMEOUT"), QStringLiteral("30")));
    TimeoutMs = (seconds > 0 ? seconds : 30) * 1000;
}

// Returns true only for a result of "200" in quotes; a bare 200 counts as a refusal. message and
// bizRegNo are filled before the result is looked at, so a caller can hand the server's own text
// to fail.
bool TSyncComm::ParseReply(const QString &reply, QString &message, QString &bizRegNo)
{
    message = replyValue(reply, QStringLiteral("msg"));
    bizRegNo = replyValue(reply, QStringLiteral("bizRegNo"));
    bizRegNo.remove(QLatin1Char(' '));
    bool quoted = false;
    const QString result = replyValue(reply, QStringLiteral("result"), &quoted);
    return quoted && result == QLatin1String("200");
}

// Joins the pairs as name=value with & between them and leaves out a pair whose value is empty:
// a=1, an empty b and c=2 give a=1&c=2. Nothing is escaped here, so values must already have
// passed through raw or encoded.
QByteArray TSyncComm::formBody(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (value.isEmpty())
            continue;
        // The test is on the output and not on the position in the list, so no leading & appears
        // when the first fields are empty.
        if (!out.isEmpty())
            out += '&';
        out += name + '=' + value;
    }
    return out;
}

// The text becomes CP949 bytes before it is escaped, so a Hangul syllable goes out as two escaped
// bytes: 가 is sent as %B0%A1.
QByteArray TSyncComm::encoded(const QString &value) { return dq::formUrlEncode(dq::cp949::encode(value), dq::HexCase::Upper); }

// A lighter escape than encoded: control bytes and the characters with a meaning in a form body
// are escaped, while blanks and the bytes of Korean text go out unchanged. For example a&b becomes
// a%26b.
QByteArray TSyncComm::raw(const QString &value)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : dq::cp949::encode(value)) {
        // Where char is signed, bytes from 0x80 up are negative. Without the cast they would pass
        // the test for control bytes and give a negative index into hex.
        const auto b = static_cast<unsigned char>(ch);
        // An unescaped & or = would split the pair, and + or % would be read by a form decoder as
        // a blank or the start of an escape.
        if (b < 0x20 || b == 0x7F || b == '&' || b == '=' || b == '+' || b == '%' || b == '#') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        } else {
            out += char(b);
        }
    }
    return out;
}

// Stops at the first character that is not a blank, so inner blanks stay and the length does not
// change: two blanks followed by "A B" become "__A B". A text of blanks alone turns into
// underscores throughout.
QString TSyncComm::LeadingBlanksToUnderscores(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size() && out[i] == QLatin1Char(' '); ++i)
        out[i] = QLatin1Char('_');
    return out;
}

// The number as the server gets it and as Login compares it, without hyphens: 123-45-67890 becomes
// 1234567890. BizRegNo itself keeps its hyphens.
QString TSyncComm::bizNumber() const
{
    QString b = BizRegNo;
    b.remove(QLatin1Char('-'));
    return b.trimmed();
}

QByteArray TSyncComm::loginBody() const { return formBody({{"uid", raw(UserID)}, {"pwd", raw(Password)}}); }

// Reads Entry as it stands at the call, so SendUpdate has to finish its changes to Entry first.
// Names, addresses, item texts and the memo go through encoded; the numbers, phones and date go
// through raw. Columns that are empty drop out in formBody.
QByteArray TSyncComm::updateBody(const QString &memoText) const
{
    FormFields f = {{"bizRegNo", raw(bizNumber())},
                    {"seqNo", raw(Entry.sync(1))},
                    {"customerID", encoded(Entry.sync(2))},
                    {"customerName", encoded(Entry.sync(3))},
                    {"customerInfo", encoded(Entry.sync(4))},
                    {"address", encoded(Entry.sync(7))},
                    {"address2", encoded(Entry.sync(8))},
                    {"telNo", raw(Entry.sync(5))},
                    {"mobile", raw(Entry.sync(6))},
                    {"memo", encoded(memoText)}};
    // The date and time joined by one blank, which is sent as it stands.
    const QString when = Entry.sync(9) + QLatin1Char(' ') + Entry.sync(10);
    // With date and time both empty the joined text would be a lone blank, which formBody would
    // send. An empty value is given instead, so the field is left out.
    f.append({"eDPDateTime", when.trimmed().isEmpty() ? QByteArray() : raw(Entry.sync(9)) + ' ' + raw(Entry.sync(10))});
    // The number is padded to two digits, so item 1 is sent as subject01 and its text below as
    // remark01.
    for (int n = 1; n <= TSyncData::kItems; ++n)
        f.append({QStringLiteral("subject%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1(), encoded(Entry.head(n))});
    for (int n = 1; n <= TSyncData::kItems; ++n)
        f.append({QStringLiteral("remark%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1(), encoded(Entry.data(n))});
    return formBody(f);
}

// A deletion names the row by the business number and its sync id alone; no customer data goes
// along.
QByteArray TSyncComm::deleteBody() const { return formBody({{"bizRegNo", raw(bizNumber())}, {"seqNo", raw(Entry.sync(1))}}); }

// Returns false in every case, so a caller can set the error and leave in one statement. LastError
// is set even when nothing is shown, which lets a silent caller read the reason afterwards.
bool TSyncComm::fail(const QString &text, bool showError)
{
    LastError = text;
    if (showError)
        xMessage(text);
    return false;
}

// Every request of this class goes through here. True means that the server answered, not that it
// agreed: callers that need its verdict pass reply to ParseReply. reply is written only on
// success, and LastError is cleared at the start so that it tells of this post alone. Cancelled is
// set here but not reset.
bool TSyncComm::post(const QString &path, const QByteArray &body, bool showError, QString &reply)
{
    LastError.clear();
    if (Server.isEmpty())
        return fail(kNoServer, showError); // nobody to ask: nothing goes out, nothing is marked
    // The paths begin with a slash, so those at the end of Server are removed first; otherwise the
    // joined address would hold two in a row.
    QString base = Server;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    dq::HttpPostOptions options;
    options.userAgent = kUserAgent;
    options.timeoutMs = TimeoutMs;
    bool gaveUp = false;
    // WhileWaiting returns false to give up. The lambda notes that in gaveUp and passes the same
    // false on to HttpClient, so the code after the call can tell a cancel from a broken
    // connection.
    if (WhileWaiting)
        options.whileWaiting = [this, &gaveUp] { return !(gaveUp = !WhileWaiting()); };
    const dq::HttpReply r = dq::HttpClient::post(base + path, body, options);
    // Tested before r.ok, because a request given up would otherwise be reported as an unreachable
    // server.
    if (gaveUp) {
        Cancelled = true; // the user's own choice: nothing to tell
        return fail(kCancelled, false);
    }
    if (!r.ok)
        return fail(kUnreachable, showError);
    reply = dq::cp949::decode(r.body);
    return true;
}

// Loads the account first, since post needs Server and loginBody needs UserID and Password. The
// login then has to pass three steps: an answer, a result of "200", and a business number equal to
// the configured one.
bool TSyncComm::Login(bool ShowError)
{
    LoadAccount();
    QString reply, message, number;
    if (!post(QStringLiteral("/CSlogin"), loginBody(), ShowError, reply))
        return false;
    if (!ParseReply(reply, message, number))
        return fail(message, ShowError);
    // ParseReply has taken the blanks out of number and bizNumber has taken the hyphens out of its
    // own, so both sides are compared as plain digits. An ID that belongs to another business
    // number is refused here.
    if (number != bizNumber())
        return fail(QStringLiteral("홈페이지의 사업자번호와 환경설정의 사업자번호가 다릅니다"), ShowError);
    return true;
}

namespace {

// Only the padding at the end goes. Leading blanks have to stay, because SendUpdate turns them
// into underscores.
QString queuedValue(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The row's stored values in column order, for comparing two readings of it. SYNC12 is left out
// because it is the sent mark, and a change in the mark alone is no change in what was posted.
QStringList queuedRowImage(dq::xbase::Dataset &queue)
{
    QStringList image;
    for (const QString &column : queue.fields())
        if (column != QLatin1String("SYNC12"))
            image << queue.field(column);
    return image;
}

} // namespace

// Sets the sent mark on the row that SendQueued read, and does nothing when QueuedRow is empty.
// False means the table could not be opened or put in order; true does not promise a mark, since
// the row may be gone, locked or changed meanwhile.
bool TSyncComm::markSent()
{
    if (QueuedRow.isEmpty())
        return true;
    dq::xbase::Dataset queue;
    if (!OpenTableDQSYNC(DataFolder, queue, false, false) || !queue.setOrder(QStringLiteral("SYNC01")))
        return false;
    // Under the record lock the row is read again: a change queued while the post ran keeps
    // the row waiting, to go out with the next send.
    if (queue.seekExact(Entry.sync(1)) && queue.lockRecord()) {
        if (queuedRowImage(queue) == QueuedRow)
            queue.setField(QStringLiteral("SYNC12"), QStringLiteral("Y"));
        queue.unlockRecord();
        queue.commit();
    }
    queue.close();
    return true;
}

// Claims the id, reads its row into Entry, posts it and releases the claim, so two PCs do not post
// one id at the same time. Busy means the claim is held elsewhere, Missing that there is no such
// row, and Passed that onlyWaiting was asked and SYNC12 is not "N".
TSyncComm::Posted TSyncComm::SendQueued(const QString &syncId, bool onlyWaiting, bool ShowError)
{
    dq::xbase::Dataset queue;
    const QString id = syncId.trimmed();
    // The message is taken from the table before it is closed. The opener's text comes first, with
    // the table's own error text where that is empty.
    auto engineFailure = [&] {
        const QString opener = xOpenTableMessage(queue);
        fail(opener.isEmpty() ? queue.errorText() : opener, ShowError);
        queue.close();
        return Posted::Failed;
    };
    if (!OpenTableDQSYNC(DataFolder, queue, false, false) || !queue.setOrder(QStringLiteral("SYNC01")))
        return engineFailure();
    switch (queue.claimValue(id)) {
    case dq::xbase::Dataset::Claim::Elsewhere:
        queue.close();
        return Posted::Busy; // another post of it is in flight
    case dq::xbase::Dataset::Claim::Failed:
        return engineFailure();
    case dq::xbase::Dataset::Claim::Had:
        break;
    }
    // Read under the claim: a post another PC finished just before shows here.
    const bool found = !id.isEmpty() && queue.seekExact(id);
    // A row not found because reading failed is a table failure and not Missing, so the error
    // state is noted before the claim is released.
    if (!found || (onlyWaiting && queue.field(QStringLiteral("SYNC12")).trimmed() != QLatin1String("N"))) {
        const bool failed = !found && !queue.lastError().isOk();
        queue.releaseValue(id);
        if (failed)
            return engineFailure();
        queue.close();
        return found ? Posted::Passed : Posted::Missing;
    }
    // Every column as stored, but the blanks padding it out: the same values whichever mode
    // sends the row.
    Entry = TSyncData();
    // Column 12 is skipped because it holds the sent mark, which is no part of what is posted.
    for (int n = 1; n <= TSyncData::kSyncFields; ++n)
        if (n != 12)
            Entry.sync(n) = queuedValue(queue.field(TSyncData::syncColumn(n)));
    for (int n = 1; n <= TSyncData::kItems; ++n) {
        Entry.head(n) = queuedValue(queue.field(TSyncData::headColumn(n)));
        Entry.data(n) = queuedValue(queue.field(TSyncData::dataColumn(n)));
    }
    // Taken from the table and not from Entry, because SendUpdate rewrites leading blanks in Entry
    // and markSent compares with the values as stored.
    QueuedRow = queuedRowImage(queue);
    const bool ok = Entry.sync(11).trimmed() == QLatin1String("R") ? SendUpdate(ShowError) : SendDelete(ShowError);
    // The claim is held until the send and its markSent are over, so the next PC to get it already
    // sees the new mark.
    queue.releaseValue(id);
    queue.close();
    return ok ? Posted::Sent : Posted::Failed;
}

// Prepares Entry, finds the memo text, posts and then marks the queue row. It changes Entry in
// place, so a caller sees the underscores and the new sync(14) afterwards. The result tells what
// the server said; a mark that could not be set does not turn it into a failure.
bool TSyncComm::SendUpdate(bool ShowError)
{
    Entry.sync(2) = LeadingBlanksToUnderscores(Entry.sync(2));
    for (int n = 1; n <= TSyncData::kItems; ++n)
        Entry.data(n) = LeadingBlanksToUnderscores(Entry.data(n));
    // "N" keeps the memo out only for an id that already has a queue row. With no row, or with a
    // table that cannot be opened, it becomes "Y" and the memo goes along.
    if (Entry.sync(14) == QLatin1String("N")) {
        dq::xbase::Dataset queue;
        const bool queued = OpenTableDQSYNC(DataFolder, queue, false, false) && queue.setOrder(QStringLiteral("SYNC01"))
                            && queue.seekExact(Entry.sync(1));
        if (!queued)
            Entry.sync(14) = QStringLiteral("Y");
    }
    QString memo;
    const QString memoName = Entry.sync(13).trimmed();
    // Each line gets its own line end, the last one too: lines a and b become a, CR LF, b, CR LF.
    // A file that is missing or cannot be read leaves memo empty, and formBody then leaves the
    // field out.
    if (Entry.sync(14) == QLatin1String("Y") && !memoName.isEmpty()) {
        const QString path = dq::findExisting(DataFolder, QStringLiteral("MEMO\\") + memoName + QStringLiteral(".TXT"));
        QStringList lines;
        if (!path.isEmpty() && xLoadLines(lines, path))
            memo = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }
    QString reply, message, number;
    if (!post(QStringLiteral("/customerUpdate"), updateBody(memo), ShowError, reply))
        return false;
    if (!ParseReply(reply, message, number))
        return fail(message, ShowError);
    markSent();
    return true;
}

// Takes the same steps as SendUpdate but leaves Entry untouched, since the body needs only
// sync(1).
bool TSyncComm::SendDelete(bool ShowError)
{
    QString reply, message, number;
    if (!post(QStringLiteral("/customerDelete"), deleteBody(), ShowError, reply))
        return false;
    if (!ParseReply(reply, message, number))
        return fail(message, ShowError);
    markSent();
    return true;
}

// Records are parted by "||" and fields by "|": sync id, a field not used here, date with time,
// and text. A record with fewer than three bars, or with an empty id or text, is skipped and the
// rest are still read.
QList<TSyncComm::MemoRecord> TSyncComm::ParseMemoReply(const QString &reply)
{
    QList<MemoRecord> out;
    QString rest = reply.trimmed();
    while (!rest.isEmpty()) {
        const qsizetype cut = rest.indexOf(QStringLiteral("||"));
        const QString record = (cut < 0 ? rest : rest.left(cut)).trimmed();
        rest = cut < 0 ? QString() : rest.mid(cut + 2).trimmed();
        QStringList fields;
        qsizetype from = 0;
        // Only the first three bars part fields; all after the third is text. In
        // 7|x|when|call|back the text is therefore call|back.
        for (int i = 0; i < 3; ++i) {
            const qsizetype bar = record.indexOf(QLatin1Char('|'), from);
            if (bar < 0)
                break;
            fields << record.mid(from, bar - from);
            from = bar + 1;
        }
        if (fields.size() < 3)
            continue;
        fields << record.mid(from);
        MemoRecord m;
        m.syncId = fields[0].trimmed();
        m.text = fields[3].trimmed();
        if (m.syncId.isEmpty() || m.text.isEmpty())
            continue;
        // Read by position; separators may be anything.
        const QString when = fields[2];
        // Places 0 to 3 are the year, 5 and 6 the month, 8 and 9 the day and 11 to 15 the time. A
        // short text gives short or empty parts, which the size checks catch.
        const QString y = when.mid(0, 4), mo = when.mid(5, 2), d = when.mid(8, 2), hm = when.mid(11, 5);
        bool ok = y.size() == 4 && mo.size() == 2 && d.size() == 2;
        for (const QString &part : {y, mo, d})
            for (QChar c : part)
                ok = ok && c.isDigit();
        // A date that does not fit the pattern leaves both date and time empty, but the memo is
        // still kept.
        m.date = ok ? y + QLatin1Char('.') + mo + QLatin1Char('.') + d : QString();
        m.time = ok && hm.size() == 5 ? hm : QString();
        out << m;
    }
    return out;
}

QByteArray TSyncComm::bizBody() const { return formBody({{"bizRegNo", raw(bizNumber())}}); }

// The name follows the record number, so record 12 has SYME-12.TXT. Nothing in the name ties it to
// the row's content, which is why ReceivedMemoText compares the two.
QString TSyncComm::ReceivedMemoFile(const QString &dataFolder, quint32 recNo)
{
    return dq::winJoin(dataFolder, QStringLiteral("MEMO/SYME-%1.TXT").arg(recNo));
}

namespace {

// Gives a text as it would read back from the column: cut to the column's width in bytes, then
// trimmed. Fresh values must pass through here before they are compared with stored ones. With an
// unknown column the text is only trimmed.
QString columnCut(dq::xbase::Dataset &table, const QString &column, const QString &text)
{
    const dq::xbase::FieldInfo *info = table.layout().find(column);
    return (info ? dq::cp949::leftBytes(text, info->width) : text).trimmed();
}

// The width counts CP949 bytes, not characters: ten Hangul syllables need 20. A column the table
// does not have counts as fitting.
bool fitsColumn(dq::xbase::Dataset &table, const QString &column, const QString &text)
{
    const dq::xbase::FieldInfo *info = table.layout().find(column);
    return !info || dq::cp949::encode(text).size() <= qsizetype(info->width);
}

} // namespace

QString TSyncComm::ReceivedMemoText(dq::xbase::Dataset &memos, const QString &dataFolder)
{
    const QString stored = memos.field(QStringLiteral("SYME16")).trimmed();
    QFile f(ReceivedMemoFile(dataFolder, memos.recNo()));
    if (!f.open(QIODevice::ReadOnly))
        return stored;
    const QString whole = dq::cp949::decode(f.readAll());
    // The file belongs to this row only while the row holds its cut.
    return columnCut(memos, QStringLiteral("SYME16"), whole) == stored ? whole : stored;
}

// Appends to out the records that have no row yet. It first gathers the stored rows for each id,
// then lets each row account for one record, so two equal records against one stored row leave one
// to store. On a table error it returns false with out untouched.
bool TSyncComm::unstoredMemos(dq::xbase::Dataset &memos, const QList<MemoRecord> &records, QList<MemoRecord> *out)
{
    struct Held {
        QString date, time, text;
    };
    // The rows of each sync id the reply names, deleted ones too: a memo the user removed is
    // not brought back by the server sending it again.
    QHash<QString, QList<Held>> held;
    const bool showDeleted = memos.showDeleted();
    memos.setShowDeleted(true);
    if (!memos.setOrder(QStringLiteral("SYME01")))
        return false;
    for (const MemoRecord &m : records) {
        const QString id = columnCut(memos, QStringLiteral("SYME01"), m.syncId);
        // An id named by several records is read once. held[id] below makes an entry even when no
        // row exists, so such an id is not sought again either.
        if (held.contains(id))
            continue;
        QList<Held> &rows = held[id];
        for (bool more = memos.seekExact(id); more && !memos.eof(); more = memos.next()) {
            if (memos.field(QStringLiteral("SYME01")).trimmed() != id)
                break;
            rows.append({memos.field(QStringLiteral("SYME09")).trimmed(), memos.field(QStringLiteral("SYME10")).trimmed(),
                         ReceivedMemoText(memos, DataFolder)});
        }
        // The walk also ends when reading fails. Taken for the end of the rows, that would make
        // stored memos look new and store them twice.
        if (!memos.lastError().isOk())
            return false;
    }
    memos.setShowDeleted(showDeleted);
    memos.setOrder(0);
    for (const MemoRecord &m : records) {
        QList<Held> &rows = held[columnCut(memos, QStringLiteral("SYME01"), m.syncId)];
        const QString cut = columnCut(memos, QStringLiteral("SYME16"), m.text);
        // A row stored before whole texts were kept in a file of their own holds the cut alone.
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const Held &h) {
            return h.date == m.date.trimmed() && h.time == m.time.trimmed() && (h.text == m.text || h.text == cut);
        });
        if (same != rows.end())
            rows.erase(same); // stored already: each row answers for one record
        else
            out->append(m);
    }
    return true;
}

// Fetches the memos, stores the new ones and only then has the server clear its own. Returns how
// many were stored, and ReceiptTrouble stays empty unless something went wrong. Running it again
// after a failure does no harm to stored rows, because unstoredMemos recognises them.
int TSyncComm::ReceiveMemos(bool ShowError)
{
    ReceiptTrouble.clear();
    QString reply;
    if (!post(QStringLiteral("/memo"), bizBody(), ShowError, reply)) {
        // A fetch that failed is not "nothing to receive" (a cancel is the user's choice).
        if (!Cancelled)
            ReceiptTrouble = kNotFetched + QStringLiteral(" (") + LastError + QStringLiteral(").");
        return 0;
    }
    const QList<MemoRecord> records = ParseMemoReply(reply);
    if (records.isEmpty())
        return 0;
    dq::xbase::Dataset memos;
    const QString notStored = QStringLiteral("받은 메모를 저장하지 못했습니다.");
    QList<MemoRecord> fresh;
    if (!OpenTableDQSYME(DataFolder, memos, false, false) || !unstoredMemos(memos, records, &fresh)) {
        ReceiptTrouble = notStored + QStringLiteral("\r") + memos.errorText();
        fail(ReceiptTrouble, ShowError);
        return 0;
    }
    int stored = 0;
    for (const MemoRecord &m : fresh) {
        aSyncCustomer c;
        // The lookup is optional, and a memo from an unknown customer is stored all the same, with
        // its customer columns left unset.
        const bool known = LookupCustomer && LookupCustomer(m.syncId, c);
        if (!memos.appendBlank())
            break;
        // The chain stops at the first column that fails, and ok carries that down to
        // storeOrTakeBack, which decides whether the new row stays.
        bool ok = memos.setField(QStringLiteral("SYME01"), m.syncId) && memos.setField(QStringLiteral("SYME09"), m.date)
                  && memos.setField(QStringLiteral("SYME10"), m.time) && memos.setField(QStringLiteral("SYME12"), QStringLiteral("N"))
                  && memos.setField(QStringLiteral("SYME16"), m.text);
        if (ok && known)
            ok = memos.setField(QStringLiteral("SYME02"), c.Code) && memos.setField(QStringLiteral("SYME03"), c.Name)
                 && memos.setField(QStringLiteral("SYME04"), c.Info) && memos.setField(QStringLiteral("SYME05"), c.Tel)
                 && memos.setField(QStringLiteral("SYME06"), c.Mobile);
        // A text the column cannot hold is written whole to its own file before its row is
        // stored: the server keeps no copy once cleared.
        const QString wholeFile = ReceivedMemoFile(DataFolder, memos.recNo());
        bool wroteWhole = false;
        if (ok && !fitsColumn(memos, QStringLiteral("SYME16"), m.text)) {
            // A text that has no CP949 form gives no bytes, so ok turns false and the row is taken
            // back instead of being stored in part.
            const std::optional<QByteArray> bytes = dq::cp949::tryEncode(m.text);
            ok = wroteWhole = bytes && dq::writeWholeFile(wholeFile, *bytes);
        }
        // A memo not stored is taken back, so closing the table does not store it after all
        // (the server keeps it and sends it again); its whole text goes with it.
        if (!dq::storeOrTakeBack(memos, ok, nullptr)) {
            if (wroteWhole)
                QFile::remove(wholeFile);
            break;
        }
        ++stored;
    }
    // Closed before the clearing request goes out, so the work on the table is over by the time
    // the server drops its copies.
    memos.close();
    // The server's memos are cleared only when every record it sent is stored here.
    if (stored < fresh.size()) {
        // Rows stored before the failure stay. The server still has all its memos, and the next
        // receipt skips the ones already here.
        ReceiptTrouble = notStored;
        fail(notStored, ShowError);
        return stored;
    }
    // Stored here, they are cleared there whatever the user presses meanwhile: a receipt
    // given up now would take them again next time.
    const std::function<bool()> whileWaiting = WhileWaiting;
    WhileWaiting = NotGivingUp(whileWaiting);
    QString ignored;
    const bool cleared = post(QStringLiteral("/memoDelete"), bizBody(), ShowError, ignored);
    // Put back whether or not the clearing worked, so later posts can be given up again.
    WhileWaiting = whileWaiting;
    if (!cleared)
        ReceiptTrouble = kNotCleared + QStringLiteral(" (") + LastError + QStringLiteral(").\r") + kNotClearedAfter;
    // When the clearing failed the result is 0 although rows were stored; ReceiptTrouble then
    // carries the explanation.
    return cleared ? stored : 0;
}

// Here sync(13) is the path of the memo file itself, while SendUpdate treats it as a name inside
// the MEMO folder. The reply is not parsed, so true means only that the server answered. A missing
// or unreadable file returns false without touching LastError.
bool TSyncComm::SendMemo(bool ShowError)
{
    const QString path = Entry.sync(13).trimmed();
    QStringList lines;
    if (path.isEmpty() || !QFile::exists(path) || !xLoadLines(lines, path))
        return false;
    const QByteArray body = formBody({{"bizRegNo", raw(bizNumber())},
                                      {"seqNo", raw(Entry.sync(1))},
                                      {"memo", encoded(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))}});
    QString ignored;
    return post(QStringLiteral("/memoUpdaterUpdate"), body, ShowError, ignored);
}
