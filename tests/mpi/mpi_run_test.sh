#!/usr/bin/env bash
# Whole runs of vant-mpi under mpirun with two ranks on this machine, their clocks sped up.
#   mpi_run_test.sh CASE VANT_MPI VANT_MPI_HOOKED VANT_PLOT FAKETIME_LIBRARY
set -uo pipefail
case_name=$1 vant_mpi=$2 vant_mpi_hooked=$3 vant_plot=$4 faketime=$5

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1  # CI runs as root
export OMPI_MCA_rmaps_base_oversubscribe=1  # two ranks whatever the cores
# In a sanitized build: the MPI library keeps its own allocations to the end of the process,
# which the leak checker would report as ours; every memory access is still checked.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Sets FAST to mpirun's options for ranks whose clocks run $1 times fast (mpirun's own timers
# keep real time). A sanitizer build would otherwise refuse a library preloaded ahead of its
# runtime.
fast_clock() {
  FAST=(-x LD_PRELOAD="$faketime" -x "FAKETIME=+0 x$1"
        -x "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
}
fast_clock 1000

fail() {
  echo "FAIL: $*"
  echo "--- console"; cat out 2>/dev/null
  echo "--- errors"; cat err 2>/dev/null
  exit 1
}

# Runs mpirun with the given ranks, input and arguments; sets $status.
run_ranks() {
  local ranks=$1 input=$2
  shift 2
  printf '%b' "$input" | timeout 600 mpirun -np "$ranks" --oversubscribe "$@" >out 2>err
  status=$?
}

run_two() {
  run_ranks 2 "$@"
}

# Starts two ranks in the background ($job: mpirun) and returns when their sweep is well under
# way. No memory limit, and a clock only ten times fast: the sweep is still running for many
# seconds after, even where a loaded machine's slow trials end it on the falling rate.
start_sweep() {
  fast_clock 10
  printf '\nn\n' >input
  mpirun -np 2 --oversubscribe -x VANT_MPI_TEST_FOLDER="$folder" "${FAST[@]}" "$vant_mpi" \
    <input >out 2>err &
  job=$!
  for _ in $(seq 600); do grep -q '^Grid: ' out 2>/dev/null && break; sleep 0.1; done
  sleep 1
}

# Checks a complete run whose sweep ended on the budget: one probe report, then line $1.
check_whole_run() {
  # Under the sped-up clock mpirun now and then reports rank 0's finalize as an improper exit
  # after the run is complete; any other nonzero status fails.
  if [ "$status" -ne 0 ] && ! grep -q 'exiting improperly' err; then fail "status $status"; fi
  grep -q '^Grid: ' out || fail "no probe report"
  [ "$(grep -c '^Grid: ' out)" -eq 1 ] || fail "the other rank printed"
  grep -q 'Choose Quit from the File menu' out || fail "no closing line"
  [ "$(grep -A1 '^Grid: ' out | tail -1)" = "$1" ] || fail "no line on the cluster after the probe report"
}

# Checks that the job wrote nothing: no console text, no results file.
check_nothing_written() {
  [ ! -s out ] || fail "console text"
  [ ! -e VANT.results ] || fail "results file made"
}

# Waits for the job started by start_sweep, which must fail ($1 says how) and leave no file.
check_sweep_ended() {
  wait "$job"
  status=$?
  [ "$status" -ne 0 ] || fail "status 0 after $1"
  [ ! -e VANT.results ] || fail "the unfinished results file was left"
}

# Checks that vant-plot reads the run's points and labels them "[$1]".
check_plot() {
  "$vant_plot" --csv VANT.results >plot.csv 2>plot.err || fail "vant-plot: $(cat plot.err)"
  [ "$(wc -l <plot.csv)" -gt 2 ] || fail "vant-plot read no points"
  grep -q -F "VANT.results,VANT.results [$1]," plot.csv ||
    fail "vant-plot does not label the file as the cluster's: $(sed -n 2p plot.csv)"
}

# Each case's own line ("  NAME)") is what tests/mpi/CMakeLists.txt registers as a test.
case $case_name in
  whole_run)
    # 256 KB per rank: the sweep ends on the budget; no questionnaire. Unbound by mpirun, the
    # two ranks share the host's threads out: one core each here.
    run_two '256\nn\n' --bind-to none "${FAST[@]}" "$vant_mpi" --copies all
    check_whole_run "2 ranks on 1 host, 1 copy per rank (2 in all)"
    printf '#Ranks: 2\r\n#Copies: 1\r\n#Hosts: 1\r\n#Host: 2 %s\r\n' "$(hostname)" >expected
    head -4 VANT.results | cmp - expected || fail "not the cluster's header"
    sed -n 5p VANT.results | grep -q '^#Topology: packages=[0-9]* .* model=.*'$'\r''$' ||
      fail "no topology line"
    check_plot "2 ranks x 1 copy"
    ;;
  copies_per_rank)
    # Two copies in one rank: both threads take their turn at the job's barriers.
    run_ranks 1 '256\nn\n' --bind-to none "${FAST[@]}" "$vant_mpi" --copies 2
    check_whole_run "1 rank on 1 host, 2 copies per rank (2 in all)"
    head -2 VANT.results | cmp - <(printf '#Ranks: 1\r\n#Copies: 2\r\n') ||
      fail "not the cluster's header"
    check_plot "1 rank x 2 copies"
    ;;
  copies_refused)
    # Two ranks, each bound to its core by mpirun (or sharing the host): the copies do not fit.
    run_two '\n' "$vant_mpi" --copies 4096
    [ "$status" -eq 2 ] || fail "status $status"
    [ "$(grep -c '^vant-mpi' err)" -eq 1 ] || fail "not one line"
    grep -q "^vant-mpi: rank [01] on host .* may use [0-9]* hardware thread.*: too few for 4096 copies" err ||
      fail "no line naming the rank"
    check_nothing_written
    ;;
  rank_killed)
    start_sweep
    victim=""
    for environ in /proc/[0-9]*/environ; do
      variables=$(tr '\0' '\n' 2>/dev/null <"$environ") || continue
      if grep -qx "VANT_MPI_TEST_FOLDER=$folder" <<<"$variables" &&
         grep -qx 'OMPI_COMM_WORLD_RANK=1' <<<"$variables"; then
        victim=${environ#/proc/}
        victim=${victim%/environ}
      fi
    done
    [ -n "$victim" ] || fail "rank 1 not found"
    kill -KILL "$victim"
    check_sweep_ended "a rank was killed"
    grep -qi 'rank 1' err || fail "no message naming rank 1"
    ;;
  interrupted)
    # Ctrl-C reaches mpirun, which ends every rank: the job fails and leaves no results file.
    # mpirun sends SIGTERM, then SIGKILL once its timeout has passed (1 s unless set): more
    # here, so that rank 0 of a loaded test machine is sure to be scheduled in between.
    export OMPI_MCA_odls_base_sigkill_timeout=3
    start_sweep
    kill -INT "$job"
    check_sweep_ended "an interrupt"
    ;;
  probe_mismatch)
    run_two '\n' -x VANT_MPI_TEST_SKEW_GRID_RANK=1 "$vant_mpi_hooked"
    [ "$status" -ne 0 ] || fail "status 0"
    grep -q '^vant-mpi: rank 1 on host .* fixes a grid of 134217728 by 134217728' err ||
      fail "no line naming rank 1"
    check_nothing_written
    ;;
  bad_option)
    run_two '\n' "$vant_mpi" --copies 0
    [ "$status" -eq 2 ] || fail "status $status"
    # One line of ours (mpirun adds its own report of the status).
    [ "$(grep '^vant-mpi' err)" = "vant-mpi: bad --copies value '0': a whole number from 1 to 4096, or 'all'; see 'vant-mpi --help'" ] ||
      fail "not the one line"
    check_nothing_written
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
echo "ok: $case_name"
