/*
 * Stands in for the approval library by recording each call and answering from scripted queues. A
 * request is logged first, then answer() takes the front entry of the queue for its kind, or makes
 * up an approval when that queue is empty. Replies are laid out in the same fixed columns that the
 * real parser reads.
 */
#include "ECashApprovalFake.h"

namespace {
// Longer values are cut at the width, shorter ones leave the filler; the buffer must already reach
// offset + width.
void put(QByteArray &buf, int offset, int width, const QByteArray &value)
{
    for (int i = 0; i < width && i < value.size(); ++i)
        buf[offset + i] = value[i];
}
} // namespace

QByteArray ECashApprovalFake::reply(const Answer &a)
{
    QByteArray r(kReplySize, ' ');
    put(r, 0, 9, a.approvalNo);
    put(r, 29, 4, a.resultCode);
    put(r, 33, 20, a.message);
    return r;
}

QList<ECashApprovalFake::Call> ECashApprovalFake::requests(const QByteArray &kind) const
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.kind == kind)
            out << c;
    return out;
}

void ECashApprovalFake::setServer(const QByteArray &host, int port) { calls << Call{"SetServerA", {}, host, port}; }
void ECashApprovalFake::setLogFile(int on, const QByteArray &path) { calls << Call{"SetLogFileA", {}, path, on}; }
void ECashApprovalFake::setEncrypt(const QByteArray &flag) { calls << Call{"SetEncrypt", {}, flag, 0}; }
void ECashApprovalFake::setBusinessCode(const QByteArray &n) { calls << Call{"SetBussinessCode", {}, n, 0}; }
void ECashApprovalFake::setCorpNum(const QByteArray &code) { calls << Call{"SetCorpNum", {}, code, 0}; }
void ECashApprovalFake::setJumCode(const QByteArray &n) { calls << Call{"SetJumCode", {}, n, 0}; }

int ECashApprovalFake::answer(std::deque<Answer> &queue, QByteArray &out)
{
    Answer a;
    if (!queue.empty()) {
        a = queue.front();
        queue.pop_front();
    } else {
        // The first made-up number is "A00000001", nine bytes that exactly fill the approval
        // field. All three queues share the counter.
        a.approvalNo = QByteArray::number(++serial_).rightJustified(8, '0').prepend('A');
        a.message = "OK";
    }
    // A non-zero code yields a zero-filled reply, so the other texts of that answer are not
    // delivered.
    out = a.code == 0 ? reply(a) : QByteArray(kReplySize, '\0');
    return a.code;
}

int ECashApprovalFake::userRequest(QByteArray &out, const ECashRequestArgs &args)
{
    calls << Call{args.a7 == 1 ? "cancel" : "issue", args, {}, 0};
    return answer(args.a7 == 1 ? cancels : issues, out);
}

int ECashApprovalFake::userCancelRequest(QByteArray &out, const ECashRequestArgs &args)
{
    calls << Call{"netcancel", args, {}, 0};
    return answer(netCancels, out);
}

void ECashApprovalFake::authOpenRequest(QByteArray &out)
{
    calls << Call{"auth", {}, {}, 0};
    if (authReply.isEmpty()) {
        out = QByteArray(kAuthReplySize, ' ');
        put(out, 0, 20, "REGISTERED STORE");
        put(out, 20, 4, "0000");
    } else {
        // Padded or cut to the exact reply size.
        out = authReply.leftJustified(kAuthReplySize, ' ', true);
    }
}
