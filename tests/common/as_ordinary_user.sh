#!/usr/bin/env bash
# Runs test cases about files this user may not write as an ordinary user. The system lets
# root write any file and folder, so those cases skip as root, and where the tests run as root
# (CI) they would assert nothing: here they run again as a user that the modes hold.
#
#   as_ordinary_user.sh BINARY FILTER [BINARY FILTER ...]
#
# Not root: exits 77 (ctest's skip; the cases ran with the others already). Root: each
# binary's cases run as the user "dqtest" (made here when missing) where it can reach the
# binaries and the sources; otherwise in a user namespace of their own, where root's files
# are the user's own and no privilege is left. Fails when a case skips, fails, or none ran.
set -uo pipefail

if [ $# -lt 2 ] || [ $(($# % 2)) -ne 0 ]; then
  echo "usage: $0 BINARY FILTER [BINARY FILTER ...]" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the cases ran as this user with the others"
  exit 77
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
user=dqtest

# Every binary and the source folder (the tests' fixtures) readable by the user?
user_reaches() {
  id -u "$user" >/dev/null 2>&1 || return 1
  local args=("$@") i
  for ((i = 0; i < ${#args[@]}; i += 2)); do
    setpriv --reuid="$user" --regid="$user" --clear-groups test -x "${args[i]}" || return 1
  done
  setpriv --reuid="$user" --regid="$user" --clear-groups test -r "$here/tests" -a -x "$here/tests"
}

if ! id -u "$user" >/dev/null 2>&1; then
  # Made once: a system user without a home or a login. Another run making it meanwhile
  # is no failure.
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null \
    || id -u "$user" >/dev/null 2>&1 || echo "could not make the user $user" >&2
fi

scratch="$(mktemp -d)"
trap 'chmod -R u+rwX "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 0755 "$scratch"

if user_reaches "$@"; then
  how="as the user $user"
  chown "$user:" "$scratch"
  as_user() { setpriv --reuid="$user" --regid="$user" --clear-groups "$@"; }
elif unshare --user --map-user=1000 --map-group=1000 true 2>/dev/null; then
  # The build lies where the user cannot reach it (under /root, say): a user namespace in
  # which this process is the ordinary user 1000, root's files owned by it, and which runs
  # the test without capabilities (an exec by a user other than 0 drops them).
  how="in a user namespace as its user 1000"
  as_user() { unshare --user --map-user=1000 --map-group=1000 "$@"; }
else
  echo "no way to run as an ordinary user here: the user $user cannot reach the build and user namespaces are refused" >&2
  exit 1
fi

status=0
while [ $# -gt 0 ]; do
  binary="$1" filter="$2"
  shift 2
  echo "== $(basename "$binary") --gtest_filter=$filter, $how"
  out="$scratch/out.txt"
  as_user env HOME="$scratch" TMPDIR="$scratch" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
    "$binary" --gtest_filter="$filter" --gtest_color=no >"$out" 2>&1
  rc=$?
  cat "$out"
  if [ $rc -ne 0 ]; then
    echo "FAILED: exit $rc" >&2
    status=1
  elif grep -q '^\[  SKIPPED \]' "$out"; then
    echo "FAILED: a case skipped as an ordinary user" >&2
    status=1
  elif ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$out"; then
    echo "FAILED: no case ran" >&2
    status=1
  fi
done
exit $status
