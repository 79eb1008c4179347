#!/usr/bin/env python3
# The requests a file server received per step of `dqshare count`, from a capture of one
# machine's traffic (tshark fields, see share-vm-test.sh): per step, averaged over its rounds,
#   - requests by kind (SMB2 commands, a compound's commands each; NFSv4 calls by their main
#     operation, with the lock and attribute operations inside them),
#   - round trips: exchanges with the server (an SMB2 compound is one).
#
#   requests-by-step.py FIELDS MARK_PORT CLIENT_IP [--list STEP]
#
# FIELDS: tshark -T fields -E separator='|' with frame.number, frame.time_relative, ip.src,
# udp.dstport, udp.payload, smb2.flags.response, smb2.cmd, rpc.msgtyp, nfs.main_opcode,
# nfs.opcode (the client's frames). --list STEP prints every request of the last round of STEP.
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


def split(v):
    return v.split(',') if v else []


for line in open(fields):
    f = line.rstrip('\n').split('|')
    if len(f) < 10:
        continue
    num, t, src, dport, payload, resp, cmds, msgtyp, mainop, ops = f[:10]
    if dport == port and payload:
        step = bytes.fromhex(payload.replace(':', '')).decode(errors='replace').split()[-1]
        runs += step == 'first-save'
        share = ('smb', 'nfs', 'other')[min(runs, 3) - 1] if runs else 'other'
        seen[share][step].update(cur)
        rounds[share][step] += 1
        listing[share][step] = lines
        cur, lines = collections.Counter(), []
        continue
    if src != client:
        continue
    if cmds:
        r = split(resp)
        first = True
        for i, cmd in enumerate(split(cmds)):
            if i < len(r) and r[i] not in ('0', 'False'):
                continue  # a response
            if first:
                cur['round trips'] += 1
            kind = smb.get(int(cmd), 'cmd%s' % cmd)
            cur['SMB2 ' + kind] += 1
            lines.append('%s %s%s' % (t, kind, '' if first else ' (compound)'))
            first = False
    elif msgtyp.split(',')[0] == '0' and mainop:
        cur['round trips'] += 1
        main = nfs.get(int(mainop.split(',')[0]), 'op%s' % mainop)
        cur['NFS call ' + main] += 1
        inner = [nfs.get(int(o), o) for o in ops.split(',') if o and int(o) in (9, 12, 13, 14)]
        for o in inner:
            cur['NFS op ' + o] += 1
        lines.append('%s %s %s' % (t, main, ' '.join(inner)))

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
                          if k != 'round trips')
        print('%s %s: round trips %.1f (%d rounds): %s'
              % (sh, st, c['round trips'], rounds[sh][st if st != 'new-person' else 'save-new'], kinds))
    if list_step:
        print('%s %s, last round:' % (sh, list_step))
        for l in listing[sh].get(list_step, []):
            print('  ' + l)
