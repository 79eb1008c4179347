#!/usr/bin/env bash
# The calls of one person save on a data folder, by kind, as the system sees them (strace)
# and as the program counts them (dqshare count): per step of a new person (the proposed
# number, its check, the save) and per edit. On a local folder a call maps closely to one
# request a file server receives on a share (open: CREATE, close: CLOSE, look at a path or an
# open file: QUERY_INFO, listing: QUERY_DIRECTORY, read: READ, write: WRITE, lock: LOCK,
# flush: FLUSH, rename: SET_INFO); the two columns of each kind should agree.
#
#   scripts/save-calls.sh [--build DIR] [FOLDER]
#
# FOLDER: where the scratch data folder is made (default: a temporary folder, removed after).
# Needs strace. Exit code 0 when every step was measured.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DQ_BUILD_DIR:-$here/build}"
if [ "${1:-}" = "--build" ]; then build="$2"; shift 2; fi
command -v strace >/dev/null || { echo "strace is needed" >&2; exit 2; }
for b in dqshare dqdata; do
  [ -x "$build/$b" ] || { echo "build $build/$b first (scripts/build.sh $b)" >&2; exit 2; }
done
work="${1:-}"
if [ -z "$work" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
data="$work/data"
rm -rf "$data"
"$build/dqdata" init "$data" >/dev/null
mkdir -p "$data/MEMO"
QT_QPA_PLATFORM=offscreen strace -f -y -o "$work/trace.txt" "$build/dqshare" count "$data" >"$work/count.txt"
python3 - "$work/trace.txt" "$data" "$work/count.txt" <<'EOF'
import collections, re, sys
trace, folder, counted = sys.argv[1], sys.argv[2].rstrip('/'), sys.argv[3]
# dqshare count prints each step's line as the step ends: its write marks the step's end.
mark = re.compile(r'write\(1<[^>]*>, "([a-z-]+) calls')
call = re.compile(r'^\d+\s+([a-z_0-9]+)\((.*)$')
kinds = ['open', 'close', 'stat', 'list', 'read', 'write', 'lock', 'sync']
def kind(name, args):
    if name in ('openat', 'open', 'creat'): return 'open'
    if name == 'close': return 'close'
    if name in ('newfstatat', 'statx', 'fstat', 'stat', 'lstat', 'access', 'faccessat', 'faccessat2', 'fstatfs', 'statfs'): return 'stat'
    if name == 'getdents64': return 'list'
    if name in ('pread64', 'read', 'preadv'): return 'read'
    if name in ('pwrite64', 'write', 'pwritev', 'rename', 'renameat', 'renameat2', 'unlink', 'unlinkat', 'mkdir', 'mkdirat', 'ftruncate'): return 'write'
    if name in ('fcntl', 'flock') and ('LK' in args or name == 'flock'): return 'lock'
    if name in ('fsync', 'fdatasync'): return 'sync'
    return 'other'
steps, cur = [], collections.Counter()
for line in open(trace, errors='replace'):
    m = mark.search(line)
    if m:
        steps.append((m.group(1), cur))
        cur = collections.Counter()
        continue
    m = call.match(line)
    # Only calls on the data folder's files: the program's own settings are on this PC.
    if m and folder + '/' in m.group(2) or (m and ('"' + folder + '"') in m.group(2)):
        cur[kind(*m.groups())] += 1
own = {}
for line in open(counted):
    f = line.split()
    if len(f) > 2 and f[1] == 'calls':
        v = dict(zip(f[1::2], f[2::2]))
        own[f[0]] = {'open': v['opens'], 'close': v['closes'], 'stat': v['stats'], 'list': v['lists'], 'read': v['reads'],
                     'write': v['writes'], 'lock': v['locks'], 'sync': v['syncs'], 'total': v['calls']}
seen = dict(steps)
if 'propose' in seen:
    whole = collections.Counter()
    for s in ('propose', 'check', 'save-new'):
        whole.update(seen.get(s, {}))
    seen['new-person'] = whole
print('calls by kind, strace/counted')
print('%-11s' % 'step' + ''.join('%10s' % k for k in kinds + ['other', 'total']))
ok = True
for s in ('propose', 'check', 'save-new', 'new-person', 'edit'):
    if s not in seen or s not in own:
        print('%-11s not measured' % s)
        ok = False
        continue
    c = seen[s]
    row = '%-11s' % s
    for k in kinds:
        row += '%10s' % ('%d/%s' % (c[k], own[s][k]))
    row += '%10d' % c['other'] + '%10s' % ('%d/%s' % (sum(c.values()), own[s]['total']))
    print(row)
sys.exit(0 if ok else 1)
EOF
