#!/usr/bin/env bash
# Two PCs on one data folder over real SMB and NFS clients (slow; not part of CI).
#
# Inside a network namespace of its own (nothing leaves it), this script serves one folder
# with Samba and with nfs-ganesha on a bridge, boots two small virtual machines (qemu,
# software emulation) with the Debian kernel, and in each machine mounts the folder
#   - over SMB: cifs vers=3.1.1,cache=strict,nolease, byte-range locks sent to the server,
#   - over NFS: vers=4.2,
# then runs, first on a disk of each machine's own and then on each share, two writers per
# machine (dqshare run --edit-any: new persons with numbers, edits of any person, memos) and
# checks the result once all are done (dqshare check: row count, duplicate numbers, memos,
# audit rows, edits lost between PCs, every tag's key for every row of the person, audit and
# vehicle tables). It also runs the two-process test programs with their temporary folders on
# each share, and checks that a cifs nobrl mount gets the warning. A machine boots the host's
# own root file system read-only over 9p with a tmpfs laid over it, so it runs the binaries of
# this build from wherever the build lies (nothing is mounted over a folder of the host's
# tree). "local" is measured inside the machines, on an ext4 disk of their own, so the
# emulation cost is the same on both sides of the share/local ratio.
#
#   scripts/share-vm-test.sh [--build DIR] [--saves N] [--skip-unit]
#
# Output: one line per step, then per place (local, smb, nfs) seconds per save, calls and
# locks per save and the share/local ratio, and the protocol floor of each place (dqshare
# floor: the calls a save cannot do without, timed alone with no work between them) against
# the local save; exit code 0 when every step passed. Work files go to $DQ_SHARE_WORK (default /tmp/dq-share-vm).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DQ_BUILD_DIR:-$here/build}"
saves=60
skip_unit=0
count_rounds=10 # new persons and edits measured one by one in the capture
mark_port=9999
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --saves) saves="$2"; shift 2 ;;
    --skip-unit) skip_unit=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
work="${DQ_SHARE_WORK:-/tmp/dq-share-vm}"
ns=dqshare$$
bridge_ip=10.213.0.1
vm_ip=(10.213.0.11 10.213.0.12)

log() { printf '%s %s\n' "$(date +%H:%M:%S)" "$*"; }

# ---- packages -------------------------------------------------------------------------------
need=(qemu-system-x86 linux-image-amd64 samba nfs-ganesha nfs-ganesha-vfs cifs-utils nfs-common
      busybox-static cpio kmod iproute2 e2fsprogs tcpdump tshark)
missing=()
for p in "${need[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
kver="$(ls /lib/modules | sort -V | tail -1)"
kernel="/boot/vmlinuz-$kver"
[ -r "$kernel" ] || { echo "no kernel image $kernel" >&2; exit 1; }
programs=(dqshare dqdata)
[ "$skip_unit" = 1 ] || programs+=(tests/test_xbase tests/test_foundation tests/test_customers)
for b in "${programs[@]}"; do
  [ -x "$build/$b" ] || { echo "build $build/$b first (scripts/build.sh)" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"/{export,results,initramfs}
chmod 0777 "$work/export" "$work/results"

# ---- the machines' start-up image: busybox, the modules for 9p, virtio, overlay, cifs, nfs ----
modules=(virtio_pci virtio_net virtio_blk 9pnet_virtio 9p overlay cifs nfsv4 nfs af_packet ext4)
mods="$work/initramfs/lib/modules/$kver"
mkdir -p "$mods" "$work/initramfs"/{bin,dev,proc,sys,newroot,lower,upper}
cp /bin/busybox "$work/initramfs/bin/busybox"
for m in "${modules[@]}"; do
  for f in $(modprobe -S "$kver" --show-depends "$m" 2>/dev/null | awk '$1=="insmod"{print $2}'); do
    mkdir -p "$work/initramfs$(dirname "$f")"
    [ -e "$work/initramfs$f" ] || cp "$f" "$work/initramfs$f"
    grep -qx "$f" "$work/initramfs/modlist" 2>/dev/null || echo "$f" >> "$work/initramfs/modlist"
  done
done
cat > "$work/initramfs/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
for f in $(cat /modlist); do
  case "$f" in *.ko.xz) xz -dc "$f" > /tmp.ko && insmod /tmp.ko ;; *) insmod "$f" ;; esac 2>/dev/null
done
mount -t 9p -o ro,trans=virtio,version=9p2000.L,msize=262144 hostroot /lower
mount -t tmpfs tmpfs /upper
mkdir -p /upper/u /upper/w
mount -t overlay overlay -o lowerdir=/lower,upperdir=/upper/u,workdir=/upper/w /newroot
mkdir -p /newroot/results
mount -t 9p -o trans=virtio,version=9p2000.L results /newroot/results
umount /proc /sys; mount --move /dev /newroot/dev
exec switch_root /newroot /bin/bash /results/guest.sh
EOF
chmod +x "$work/initramfs/init"
(cd "$work/initramfs" && find . | cpio -o -H newc --quiet | gzip -1) > "$work/initrd.gz"

# ---- what each machine runs -----------------------------------------------------------------
cat > "$work/results/guest.sh" <<EOF
#!/bin/bash
# Runs inside a machine: /results/guest.sh with the machine number on the kernel line (dqpc=N).
set -u
mount -t proc proc /proc; mount -t sysfs sys /sys
# Nothing is mounted over the host's folders (the build may lie under /tmp or /run): the
# overlay root is writable already, and scratch files go to a folder of this script's own.
scratch=/dqscratch
mkdir -p \$scratch/tmp
pc=\$(sed -n 's/.*dqpc=\([0-9]\).*/\1/p' /proc/cmdline)
# Each machine a name of its own: an NFSv4 client names itself to the server by its host name,
# and two machines of one name are one client to the server, each start of one ending the
# other's locks.
hostname dqpc\$pc
ip link set lo up; ip link set eth0 up
ip addr add \$(sed -n 's/.*dqip=\([0-9.]*\).*/\1/p' /proc/cmdline)/24 dev eth0
out=/results/pc\$pc
mkdir -p \$out /mnt/smb /mnt/nfs /mnt/nobrl /mnt/local
# (a runtime folder of its own: Qt's note about a missing one would fill the warning files)
mkdir -p -m 0700 \$scratch/xdg
export QT_QPA_PLATFORM=offscreen DQ_LOCK_TIMEOUT_MS=60000 HOME=\$scratch TMPDIR=\$scratch/tmp XDG_RUNTIME_DIR=\$scratch/xdg
step() { echo "\$*" >> \$out/steps; }
# The machine's own disk: the same two writers as on the shares, both machines at once.
if mount -t ext4 /dev/vda /mnt/local; then
  step "mount local ok"
  $build/dqdata init /mnt/local/data > /dev/null && mkdir -p /mnt/local/data/MEMO
  $build/dqshare run /mnt/local/data --writer P\${pc}A --saves $saves --edit-any > \$out/local-A.txt 2>&1 &
  a=\$!
  $build/dqshare run /mnt/local/data --writer P\${pc}B --saves $saves --edit-any > \$out/local-B.txt 2>&1 &
  b=\$!
  wait \$a; echo "rc \$?" >> \$out/local-A.txt
  wait \$b; echo "rc \$?" >> \$out/local-B.txt
  ins=\$(awk '{for (i = 1; i < NF; i++) if (\$i == "inserts") s += \$(i + 1)} END {print s + 0}' \$out/local-?.txt)
  eds=\$(awk '{for (i = 1; i < NF; i++) if (\$i == "edits") s += \$(i + 1)} END {print s + 0}' \$out/local-?.txt)
  $build/dqshare check /mnt/local/data --persons \$ins --events \$((ins + eds)) --edits \$eds > \$out/check-local.txt 2>&1
  umount /mnt/local
else
  step "mount local FAILED"
fi
mount -t cifs //$bridge_ip/dq /mnt/smb -o vers=3.1.1,cache=strict,username=root,password=dq,uid=0,gid=0,nolease \\
  && step "mount smb ok" || step "mount smb FAILED"
mount -t nfs -o vers=4.2 $bridge_ip:/dq /mnt/nfs && step "mount nfs ok" || step "mount nfs FAILED"
mount -t cifs //$bridge_ip/dq /mnt/nobrl -o vers=3.1.1,cache=strict,username=root,password=dq,nobrl,uid=0,gid=0 \\
  && step "mount nobrl ok" || step "mount nobrl FAILED"
grep -E " - (cifs|smb3|nfs|nfs4) " /proc/self/mountinfo > \$out/mountinfo.txt
# The warning a nobrl mount gets (the check of the mount options DQRUN makes at start).
$build/dqshare warn /mnt/nobrl > \$out/warn-nobrl.txt 2>&1
$build/dqshare warn /mnt/smb > \$out/warn-smb.txt 2>&1
for share in smb nfs; do
  # Both machines start together: a file per machine, then wait for the other's.
  touch /mnt/\$share/ready-\$pc
  for i in \$(seq 1 600); do [ -e /mnt/\$share/ready-1 ] && [ -e /mnt/\$share/ready-2 ] && break; sleep 0.2; done
  $build/dqshare run /mnt/\$share/data-\$share --writer P\${pc}A --saves $saves --edit-any > \$out/\$share-A.txt 2>&1 &
  a=\$!
  $build/dqshare run /mnt/\$share/data-\$share --writer P\${pc}B --saves $saves --edit-any > \$out/\$share-B.txt 2>&1 &
  b=\$!
  wait \$a; echo "rc \$?" >> \$out/\$share-A.txt
  wait \$b; echo "rc \$?" >> \$out/\$share-B.txt
  touch /mnt/\$share/done-\$pc
done
# The least a save can cost by the tables' lock protocol (dqshare floor), on one machine
# once the other's writers are done: the same calls with no work between them.
if [ "\$pc" = 1 ]; then
  for i in \$(seq 1 600); do [ -e /mnt/nfs/done-2 ] && break; sleep 0.2; done
  mount -t ext4 /dev/vda /mnt/local && mkdir -p /mnt/local/floor && $build/dqshare floor /mnt/local/floor --saves $saves > \$out/floor-local.txt 2>&1
  umount /mnt/local
  for share in smb nfs; do
    mkdir -p /mnt/\$share/floor && $build/dqshare floor /mnt/\$share/floor --saves $saves > \$out/floor-\$share.txt 2>&1
  done
  # The requests a server receives per new person and per edit, one writer alone on the
  # share: the host captures this machine's traffic from here on (asked for by a file, begun
  # when it answers), and each step's end goes to it as a datagram the capture holds.
  touch /results/capture-want
  for i in \$(seq 1 150); do [ -e /results/capture-on ] && break; sleep 0.2; done
  for share in smb nfs; do
    $build/dqshare count /mnt/\$share/data-count-\$share --rounds $count_rounds --mark $bridge_ip:$mark_port \\
      > \$out/count-\$share.txt 2>&1
    echo "rc \$?" >> \$out/count-\$share.txt
  done
fi
if [ "$skip_unit" = 0 ] && [ "\$pc" = 1 ]; then
  for share in smb nfs; do
    mkdir -p /mnt/\$share/tmp-unit
    # The person save's and the openers' tests, whose two-process tests stand among them, and
    # the engine's whole (its two-process tests among them), the longest, last.
    for t in "test_customers:PersonSave*" "test_foundation:OpenerTest.*" "test_xbase:*"; do
      prog=\${t%%:*}
      # Each test's start goes out line by line: a server that stops in the middle leaves
      # the test it stopped in named at the end of the file.
      TMPDIR=/mnt/\$share/tmp-unit DQ_LOCK_TIMEOUT_MS=2000 stdbuf -oL -eL $build/tests/\$prog \\
        --gtest_filter="\${t#*:}" > \$out/unit-\$share-\$prog.txt 2>&1
      echo "rc \$?" >> \$out/unit-\$share-\$prog.txt
    done
  done
fi
step "guest done"
# The kernel's own account of the share clients (lost locks, reclaims, server errors).
dmesg > \$out/dmesg.txt 2>&1
sync
echo o > /proc/sysrq-trigger
EOF
chmod +x "$work/results/guest.sh"

# ---- the servers, in a network namespace of their own ---------------------------------------
cat > "$work/smb.conf" <<EOF
[global]
  server role = standalone server
  interfaces = $bridge_ip/24
  bind interfaces only = yes
  smb ports = 445
  server min protocol = SMB3_11
  map to guest = never
  private dir = $work/samba/private
  lock directory = $work/samba/lock
  state directory = $work/samba/state
  cache directory = $work/samba/cache
  pid directory = $work/samba/run
  log file = $work/samba/log.%m
  passdb backend = tdbsam:$work/samba/private/passdb.tdb
  disable spoolss = yes
  load printers = no
  # Files shared through byte-range locks are not to be cached by a client: with a lease or
  # an oplock the cifs client answers locks from its own cache, and a live save's locks were
  # seen reported free to the other PC (its save then finished by that PC a second time).
  smb2 leases = no
[dq]
  path = $work/export
  read only = no
  force user = root
  strict locking = yes
  oplocks = no
  level2 oplocks = no
EOF
mkdir -p "$work"/samba/{private,lock,state,cache,run}
cat > "$work/ganesha.conf" <<EOF
NFS_CORE_PARAM { Protocols = 4; NFS_Port = 2049; Bind_addr = $bridge_ip; Enable_RQUOTA = false; Enable_NLM = false; }
NFSv4 { Graceless = true; Lease_Lifetime = 60; Grace_Period = 60; Delegations = false; }
EXPORT {
  Export_Id = 1; Path = $work/export; Pseudo = /dq; Access_Type = RW; Squash = No_Root_Squash;
  SecType = sys; Protocols = 4; Transports = TCP;
  FSAL { Name = VFS; }
}
LOG { Default_Log_Level = WARN; }
EOF

cleanup() {
  set +e
  for p in $(cat "$work"/*.pid 2>/dev/null); do kill "$p" 2>/dev/null; done
  ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null
  sleep 1
  ip netns del "$ns" 2>/dev/null
}
trap cleanup EXIT

ip netns add "$ns"
inns() { ip netns exec "$ns" "$@"; }
inns ip link set lo up
inns ip link add br0 type bridge
inns ip addr add "$bridge_ip/24" dev br0
inns ip link set br0 up
for i in 0 1; do
  inns ip tuntap add "tap$i" mode tap
  inns ip link set "tap$i" master br0
  inns ip link set "tap$i" up
done

# A data folder for each kind of share, made by this build's own tool, with its memo folder.
# Both servers export one folder, but each file is written through one server only: a server
# caches what it knows of a file and does not see changes the other made behind its back.
log "making the data folders"
for s in smb nfs count-smb count-nfs; do
  "$build/dqdata" init "$work/export/data-$s" >/dev/null
  mkdir -p "$work/export/data-$s/MEMO"
done
chmod -R a+rwX "$work/export"

log "starting samba and nfs-ganesha in namespace $ns"
printf 'dq\ndq\n' | inns smbpasswd -c "$work/smb.conf" -s -a root >/dev/null
inns smbd -s "$work/smb.conf" -D
# In the foreground (it would leave the namespace's control otherwise); no rpcbind is needed
# with quota and NLM off, NFSv4 only.
inns ganesha.nfsd -F -f "$work/ganesha.conf" -L "$work/ganesha.log" -p "$work/ganesha.pid.file" -N NIV_WARN &
echo $! > "$work/ganesha.pid"
for i in $(seq 1 50); do inns ss -ltn | grep -q ":2049 " && break; sleep 0.2; done

# A disk of each machine's own, for the "local" figure (ext4, made here: the machines have
# no mkfs of their own).
for pc in 1 2; do
  truncate -s 1G "$work/disk-$pc.img"
  mkfs.ext4 -q -F "$work/disk-$pc.img"
done

log "booting two machines"
for i in 0 1; do
  pc=$((i + 1))
  inns qemu-system-x86_64 -machine q35,accel=tcg -cpu max -smp 2 -m 1536 -nographic -no-reboot \
    -kernel "$kernel" -initrd "$work/initrd.gz" \
    -append "console=ttyS0 quiet panic=-1 dqpc=$pc dqip=${vm_ip[$i]}" \
    -fsdev local,id=root,path=/,security_model=none,readonly=on,multidevs=remap \
    -device virtio-9p-pci,fsdev=root,mount_tag=hostroot \
    -fsdev local,id=res,path="$work/results",security_model=none \
    -device virtio-9p-pci,fsdev=res,mount_tag=results \
    -netdev tap,id=n0,ifname="tap$i",script=no,downscript=no \
    -device virtio-net-pci,netdev=n0,mac=52:54:00:12:34:5$pc \
    -drive file="$work/disk-$pc.img",if=virtio,format=raw \
    > "$work/results/console-$pc.txt" 2>&1 &
  echo $! >> "$work/qemu.pid"
done
# A share client waits for ever on a server that is gone (hard NFS mounts): when a server
# stops, the machines are stopped too and the verdict names it.
set +e
server_gone=""
while :; do
  running=0
  for p in $(cat "$work/qemu.pid"); do kill -0 "$p" 2>/dev/null && running=1; done
  [ "$running" = 0 ] && break
  if [ -e "$work/results/capture-want" ] && [ ! -e "$work/results/capture-on" ]; then
    inns tcpdump -i br0 -s 0 -U -w "$work/count.pcap" host "${vm_ip[0]}" 2>"$work/tcpdump.log" &
    echo $! > "$work/tcpdump.pid"
    sleep 1
    touch "$work/results/capture-on"
  fi
  if ! kill -0 "$(cat "$work/ganesha.pid")" 2>/dev/null; then
    server_gone="nfs-ganesha"
    for p in $(cat "$work/qemu.pid"); do kill "$p" 2>/dev/null || true; done
    break
  fi
  sleep 2
done
# (started inside the namespace, so not children of this shell: wait only reaps what it can)
for p in $(cat "$work/qemu.pid"); do wait "$p" 2>/dev/null || true; done
if [ -e "$work/tcpdump.pid" ]; then
  kill -INT "$(cat "$work/tcpdump.pid")" 2>/dev/null
  sleep 2
fi

# ---- verdict --------------------------------------------------------------------------------
set +e
fail=0
verdict() { if [ "$1" = 0 ]; then log "PASS $2"; else log "FAIL $2"; fail=1; fi; }
[ -z "$server_gone" ]; verdict $? "the servers stayed up (${server_gone:-none} stopped; see its log in $work)"
for pc in 1 2; do
  grep -q "guest done" "$work/results/pc$pc/steps" 2>/dev/null; verdict $? "machine $pc ran to the end"
  for s in local smb nfs nobrl; do grep -q "mount $s ok" "$work/results/pc$pc/steps" 2>/dev/null; verdict $? "machine $pc mounts $s"; done
done
# Seconds per save: each writer's seconds over its saves, averaged over the writers; calls and
# locks per save the same way.
per_save() {
  awk -v k="$1" '{ n = 0; v = -1
       for (i = 1; i < NF; i++) { if ($i == "inserts" || $i == "edits") n += $(i + 1); if ($i == k) v = $(i + 1) }
       if (v >= 0 && n > 0) { s += (k == "seconds" ? v / n : v); w++ } }
       END { if (w) printf "%.3f", s / w; else printf "-" }' "${@:2}" 2>/dev/null
}
for pc in 1 2; do
  for f in "$work"/results/pc$pc/local-*.txt; do grep -q "^rc 0" "$f"; verdict $? "machine $pc local writer $(basename "$f")"; done
  grep -q "^check ok" "$work/results/pc$pc/check-local.txt" 2>/dev/null
  verdict $? "machine $pc local check: $(tail -1 "$work/results/pc$pc/check-local.txt" 2>/dev/null)"
done
for s in smb nfs; do
  for f in "$work"/results/pc*/"$s"-*.txt; do grep -q "^rc 0" "$f"; verdict $? "writer $(basename "$f") on $s"; done
  # No PC is killed here: a save another program finished was a live one taken for cut.
  finished=$(awk '{for (i = 1; i < NF; i++) if ($i == "finished") s += $(i + 1)} END {print s + 0}' "$work"/results/pc*/"$s"-*.txt)
  [ "$finished" = 0 ]; verdict $? "no live save on $s was finished by another program ($finished were)"
  inserts=$(awk '{for (i = 1; i < NF; i++) if ($i == "inserts") s += $(i + 1)} END {print s + 0}' "$work"/results/pc*/"$s"-*.txt)
  events=$(awk '{for (i = 1; i < NF; i++) if ($i == "inserts" || $i == "edits") s += $(i + 1)} END {print s + 0}' "$work"/results/pc*/"$s"-*.txt)
  edits=$(awk '{for (i = 1; i < NF; i++) if ($i == "edits") s += $(i + 1)} END {print s + 0}' "$work"/results/pc*/"$s"-*.txt)
  QT_QPA_PLATFORM=offscreen "$build/dqshare" check "$work/export/data-$s" --persons "$inserts" --events "$events" --edits "$edits" \
    > "$work/results/check-$s.txt" 2>&1
  verdict $? "check after $s: $(tail -1 "$work/results/check-$s.txt")"
done
grep -q "nobrl" "$work/results/pc1/warn-nobrl.txt" 2>/dev/null; verdict $? "a nobrl mount gets the warning"
[ ! -s "$work/results/pc1/warn-smb.txt" ]; verdict $? "an smb mount with nolease gets none"
if [ "$skip_unit" = 0 ]; then
  for f in "$work"/results/pc1/unit-*.txt; do grep -q "^rc 0" "$f"; verdict $? "two-process tests $(basename "$f" .txt)"; done
fi
local_s=$(per_save seconds "$work"/results/pc*/local-*.txt)
for s in local smb nfs; do
  files=("$work"/results/pc*/"$s"-*.txt)
  sec=$(per_save seconds "${files[@]}")
  ratio=$(awk -v a="$sec" -v b="$local_s" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.1f", a / b; else printf "-" }')
  log "$s: seconds/save $sec calls/save $(per_save calls/save "${files[@]}") locks/save $(per_save locks "${files[@]}") share/local $ratio (four writers, two per machine)"
  log "$s: milliseconds per save in locks $(per_save lock-ms "${files[@]}") reads $(per_save read-ms "${files[@]}") writes $(per_save write-ms "${files[@]}") flushes $(per_save sync-ms "${files[@]}") waiting for a lock $(per_save wait-ms "${files[@]}")"
  # The waits by the lock's file and kind, averaged over the writers, the longest first.
  places=$(awk -v n="${#files[@]}" '$1 == "wait" { ms[$2] += $6; p[$2] += $4 }
       END { for (k in ms) printf "%s %.1f ms (%.2f pauses)\n", k, ms[k] / n, p[k] / n }' "${files[@]}" 2>/dev/null \
     | sort -k2 -nr | head -6 | paste -sd ';' -)
  log "$s: waits by place per save: ${places:--}"
done
# The server's requests per step of dqshare count (averaged over its rounds), from the capture
# (scripts/requests-by-step.py).
requests_by_step() {
  [ -s "$work/count.pcap" ] || { log "no capture of the counted saves"; return 1; }
  tshark -r "$work/count.pcap" -T fields -E separator='|' -e frame.number -e frame.time_relative -e ip.src \
    -e udp.dstport -e udp.payload -e smb2.flags.response -e smb2.cmd -e rpc.msgtyp -e nfs.main_opcode -e nfs.opcode \
    -Y "ip.src == ${vm_ip[0]} && ((udp.dstport == $mark_port && !icmp) || smb2 || (rpc.msgtyp == 0 && nfs))" \
    > "$work/count-frames.txt" 2>/dev/null
  python3 "$here/scripts/requests-by-step.py" "$work/count-frames.txt" "$mark_port" "${vm_ip[0]}" \
    > "$work/results/requests.txt"
  # One round of each step, request by request, for a look at where they go.
  for st in save-new edit; do
    python3 "$here/scripts/requests-by-step.py" "$work/count-frames.txt" "$mark_port" "${vm_ip[0]}" --list "$st" \
      > "$work/results/requests-$st.txt"
  done
}
if requests_by_step; then
  while read -r line; do log "requests per step: $line"; done < "$work/results/requests.txt"
fi
floor_ms() { awk '$1 == "floor" { print $3 }' "$work/results/pc1/floor-$1.txt" 2>/dev/null; }
floor_calls() { awk '$1 == "floor" { print $5 }' "$work/results/pc1/floor-$1.txt" 2>/dev/null; }
for s in local smb nfs; do
  f=$(floor_ms $s)
  over=$(awk -v a="$f" -v b="$local_s" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.1f", a / 1000 / b; else printf "-" }')
  log "$s: protocol floor ${f:--} ms/save in $(floor_calls $s) calls, alone on the folder, no work between the calls; floor/local save $over"
done
log "work files in $work"
exit $fail
