#!/usr/bin/env python3
# The requests a file server received per step of `dqshare count`, from a capture of one
# machine's traffic (tshark fields, see share-vm-test.sh): per step, averaged over its rounds,
#   - requests by kind (SMB2 commands, a compound's commands each; NFSv4 calls by their main
#     operation, with the lock and attribute operations inside them),
#   - round trips: exchanges with the server (an SMB2 compound is one),
#   - waits: the round trips in sequence, the ones the program waited for one after the other.
#     A request sent while another is still unanswered overlaps it and adds no wait.
#
#   requests-by-step.py FIELDS MARK_PORT CLIENT_IP [--list STEP]
#
# FIELDS: tshark -T fields -E separator='|' with frame.number, frame.time_relative, ip.src,
# udp.dstport, udp.payload, smb2.flags.response, smb2.cmd, smb2.msg_id, rpc.msgtyp, rpc.xid,
# nfs.main_opcode, nfs.opcode. --list STEP prints every request of the last round of STEP.
import collections
import sys

smb = {0: 'NEGOTIATE', 1: 'SESSION_SETUP', 3: 'TREE_CONNECT', 4: 'TREE_DISCONNECT', 5: 'CREATE', 6: 'CLOSE', 7: 'FLUSH',
       8: 'READ', 9: 'WRITE', 10: 'LOCK', 11: 'IOCTL', 12: 'CANCEL', 13: 'ECHO', 14: 'QUERY_DIRECTORY',
       15: 'CHANGE_NOTIFY', 16: 'QUERY_INFO', 17: 'SET_INFO', 18: 'OPLOCK_BREAK'}
nfs = {3: 'ACCESS', 4: 'CLOSE', 5: 'COMMIT', 6: 'CREATE', 8: 'DELEGRETURN', 9: 'GETATTR', 10: 'GETFH', 12: 'LOCK',
       13: 'LOCKT', 14: 'LOCKU', 15: 'LOOKUP', 18: 'OPEN', 21: 'OPEN_DOWNGRADE', 22: 'PUTFH', 24: 'PUTROOTFH',
       25: 'READ', 26: 'READDIR', 28: 'REMOVE', 29: 'RENAME', 31: 'RESTOREFH', 32: 'SAVEFH', 34: 'SETATTR',
       38: 'WRITE', 39: 'RELEASE_LOCKOWNER', 53: 'SEQUENCE', 45: 'FREE_STATEID', 55: 'TEST_STATEID'}

fields, port, client = sys.argv[1], sys.argv[2], sys.argv[3]
list_step = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == '--list' else None

# share -> step -> Counter; rounds per share and step. The counts run on the SMB share first,
# then on NFS: each begins with its first person ("first-save").
seen = collections.defaultdict(lambda: collections.defaultdict(collections.Counter))
rounds = collections.defaultdict(collections.Counter)
listing = collections.defaultdict(dict)
cur, lines, runs = collections.Counter(), [], 0
outstanding = set()  # requests sent and not answered yet


def split(v):
    return [x for x in v.split(',')] if v else []


for line in open(fields):
    f = line.rstrip('\n').split('|')
    if len(f) < 12:
        continue
    num, t, src, dport, payload, resp, cmds, mids, msgtyp, xids, mainop, ops = f[:12]
    if dport == port and payload:
        step = bytes.fromhex(payload.replace(':', '')).decode(errors='replace').split()[-1]
        runs += step == 'first-save'
        share = ('smb', 'nfs', 'other')[min(runs, 3) - 1] if runs else 'other'
        seen[share][step].update(cur)
        rounds[share][step] += 1
        listing[share][step] = lines
        cur, lines = collections.Counter(), []
        continue
    if cmds:
        c, r, m = split(cmds), split(resp), split(mids)
        for i, cmd in enumerate(c):
            is_resp = i < len(r) and r[i] not in ('0', 'False')
            key = ('smb', m[i] if i < len(m) else num)
            if is_resp:
                outstanding.discard(key)
                continue
            if src != client:
                continue
            if i == 0:
                cur['round trips'] += 1
                if not outstanding:
                    cur['waits'] += 1
            kind = smb.get(int(cmd), 'cmd%s' % cmd)
            cur['SMB2 ' + kind] += 1
            lines.append('%s %s%s' % (t, kind, '' if i == 0 else ' (compound)'))
            outstanding.add(key)
    elif msgtyp and xids:
        key = ('nfs', xids.split(',')[0])
        if msgtyp.split(',')[0] == '1':
            outstanding.discard(key)
            continue
        if src != client or not mainop:
            continue
        cur['round trips'] += 1
        if not outstanding:
            cur['waits'] += 1
        main = nfs.get(int(mainop.split(',')[0]), 'op%s' % mainop)
        cur['NFS call ' + main] += 1
        inner = [nfs.get(int(o), o) for o in ops.split(',') if o and int(o) in (9, 12, 13, 14)]
        for o in inner:
            cur['NFS op ' + o] += 1
        lines.append('%s %s %s' % (t, main, ' '.join(inner)))
        outstanding.add(key)

for sh in ('smb', 'nfs'):
    steps = seen.get(sh, {})
    if not steps:
        continue
    whole = collections.Counter()
    for st in ('propose', 'check', 'save-new'):
        n = max(rounds[sh][st], 1)
        for k, v in steps.get(st, {}).items():
            whole[k] += v / n
    out = {'new-person': whole}
    for st in ('save-new', 'edit'):
        n = max(rounds[sh][st], 1)
        out[st] = collections.Counter({k: v / n for k, v in steps.get(st, {}).items()})
    for st in ('new-person', 'edit'):
        c = out[st]
        kinds = ', '.join('%s %.1f' % (k.split(' ', 1)[1], v) for k, v in sorted(c.items(), key=lambda kv: -kv[1])
                          if k not in ('round trips', 'waits'))
        print('%s %s: round trips %.1f, waits in sequence %.1f (%d rounds): %s'
              % (sh, st, c['round trips'], c['waits'], rounds[sh][st if st != 'new-person' else 'save-new'], kinds))
    if list_step:
        print('%s %s, last round:' % (sh, list_step))
        for l in listing[sh].get(list_step, []):
            print('  ' + l)
