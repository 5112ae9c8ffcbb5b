#!/bin/sh
# The farm end to end: a single-node Slurm cluster of its own on 127.0.0.1,
# in a temporary folder (no munged: auth/none), draws 2 s of the show at
# 320x180 in 4 parts through scripts/farm slurm; the joined video must be
# the capture of the same span in one process, frame for frame and sample
# for sample (ffmpeg's framemd5 of both, video and sound). Run again with
# one part failing, the farm names it and does not join. The daemons are
# stopped however the test ends.
# Without Slurm (scripts/install-deps --farm was not run) the test skips
# itself with status 77, saying why; BREVANTIS_REQUIRE_FARM=1 (CI, which
# installs the farm's packages) makes that a failure instead.
# Usage: slurm_test.sh CAPTURE_TOOL SOURCE_ROOT
set -eu
capture=$1
root=$2

if ! command -v ffmpeg >/dev/null; then
    echo "FAIL: ffmpeg is not installed (scripts/install-deps)" >&2
    exit 1
fi
for c in slurmctld slurmd sbatch squeue scontrol sinfo; do
    if ! command -v "$c" >/dev/null; then
        if [ "${BREVANTIS_REQUIRE_FARM:-0}" = 1 ]; then
            echo "FAIL: $c is not installed, and BREVANTIS_REQUIRE_FARM=1 asks for the farm test (scripts/install-deps --farm)" >&2
            exit 1
        fi
        echo "SKIP: $c is not installed; the farm test needs Slurm (scripts/install-deps --farm)"
        exit 77
    fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/farm-test-XXXXXX")
export SLURM_CONF="$tmp/slurm.conf"
daemons=
children=  # the farm runs and the single capture, while they run
stop() {
    status=$?
    set +e  # every step of the clean-up runs, whatever fails
    for p in $children; do kill "$p" 2>/dev/null; done
    if [ -n "$daemons" ]; then
        # Jobs still running (the test cut short) end first: their steps
        # would outlive the daemons.
        scancel --user="$(id -un)" >/dev/null 2>&1
        for i in 1 2 3 4 5 6 7 8; do
            [ -z "$(squeue -h 2>/dev/null)" ] && break
            sleep 0.25
        done
        scontrol shutdown >/dev/null 2>&1
        for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
            alive=
            for p in $daemons; do kill -0 "$p" 2>/dev/null && alive=1; done
            [ -z "$alive" ] && break
            sleep 0.25
        done
        for p in $daemons; do kill -9 "$p" 2>/dev/null; done
        wait 2>/dev/null
    fi
    if [ "$status" -ne 0 ]; then
        for log in "$tmp"/slurmctld.log "$tmp"/slurmd.log "$tmp"/show.parts/logs/*.log; do
            [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
        done
    fi
    rm -rf "$tmp"
    exit "$status"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

# Runs a command in the background and waits for it, so that a signal to
# the test is taken at once (the shell takes it only between commands).
run() {
    "$@" &
    children="$children $!"
    wait "$!"
}

# Ports of this run's own, away from Slurm's defaults (6817, 6818).
port=$((20000 + ($$ % 10000) * 2))
mkdir -p "$tmp/state" "$tmp/spool"
cat >"$SLURM_CONF" <<CONF
ClusterName=farmtest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=$(id -un)
AuthType=auth/none
CredType=cred/none
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MailProg=/bin/true
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=localhost NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=farm Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF

start=$(date +%s.%N)
slurmctld -D -f "$SLURM_CONF" >"$tmp/slurmctld.out" 2>&1 &
daemons=$!
slurmd -D -f "$SLURM_CONF" -N localhost >"$tmp/slurmd.out" 2>&1 &
daemons="$daemons $!"
i=0
until [ "$(sinfo -h -o %t 2>/dev/null)" = idle ]; do
    i=$((i + 1))
    if [ "$i" -gt 80 ]; then
        echo "FAIL: the Slurm node is not idle after 20 s" >&2
        exit 1
    fi
    sleep 0.25
done
up=$(date +%s.%N)

cd "$tmp"
span="--size 320x180 --from 30 --to 32"
# shellcheck disable=SC2086 # span is words
if ! run "$root/scripts/farm" slurm 4 $span --out show.mp4 >farm.out 2>&1; then
    echo "FAIL: scripts/farm slurm failed:" >&2
    cat farm.out >&2
    exit 1
fi
farm=$(date +%s.%N)

# The same span in one process, meanwhile (the failing run below mostly waits).
# shellcheck disable=SC2086
"$capture" $span --out single.mp4 >/dev/null 2>single.log &
single=$!
children="$children $single"

# Run again with part 3 gone and failing (a stand-in for the tool that
# fails on part 3 and leaves the other parts as they are): the farm names
# part 3 with its log and does not join.
rm show.parts/part-3-of-4.manifest
printf '#!/bin/sh\ncase " $* " in *" --part 3/4 "*) echo "part 3 breaks" >&2; exit 1 ;; esac\n' \
    >failing-capture
chmod +x failing-capture
# shellcheck disable=SC2086
if run env BREVANTIS_CAPTURE="$tmp/failing-capture" "$root/scripts/farm" slurm 4 $span \
    --out show.mp4 >again.out 2>&1; then
    echo "FAIL: scripts/farm slurm succeeded with a failing part" >&2
    exit 1
fi
for said in "part 3 of 4 failed" "part 3 breaks" "the join was cancelled"; do
    if ! grep -q "$said" again.out || grep -q "part [124] of 4 failed" again.out; then
        echo "FAIL: the failed run does not say '$said', or names another part:" >&2
        cat again.out >&2
        exit 1
    fi
done
again=$(date +%s.%N)
if ! wait "$single"; then
    echo "FAIL: the single-process capture failed:" >&2
    cat single.log >&2
    exit 1
fi
compared=$(date +%s.%N)

ffmpeg -v error -i show.mp4 -map 0 -f framemd5 - >joined.md5
ffmpeg -v error -i single.mp4 -map 0 -f framemd5 - >single.md5
frames=$(grep -c '^0,' single.md5 || true)
samples=$(grep -c '^1,' single.md5 || true)
if [ "$frames" -ne 120 ] || [ "$samples" -lt 80 ]; then
    echo "FAIL: the single capture holds $frames frames and $samples sound frames, not 120 and ~87" >&2
    exit 1
fi
if ! cmp -s joined.md5 single.md5; then
    echo "FAIL: the farm's video differs from the single-process capture:" >&2
    diff single.md5 joined.md5 | head -n 20 >&2
    exit 1
fi
awk -v a="$start" -v b="$up" -v c="$farm" -v d="$again" -v e="$compared" 'BEGIN {
    printf "farm test: cluster up in %.1f s, 4 parts and the join through Slurm in %.1f s, the run with a failing part %.1f s (the single capture alongside), its end %.1f s later\n", b - a, c - b, d - c, e - d }'
