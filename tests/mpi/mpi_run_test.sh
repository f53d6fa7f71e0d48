#!/usr/bin/env bash
# Whole runs of vant-mpi under mpirun with two ranks on this machine. The runs that measure use
# vant-mpi-hooked with its benchmark clock sped up; the MPI library keeps the real time.
#   mpi_run_test.sh CASE VANT_MPI VANT_MPI_HOOKED VANT_PLOT
set -uo pipefail
case_name=$1 vant_mpi=$2 vant_mpi_hooked=$3 vant_plot=$4

folder=$(mktemp -d)
cd "$folder" || exit 1
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1  # CI runs as root
export OMPI_MCA_rmaps_base_oversubscribe=1  # two ranks whatever the cores
# In a sanitized build: the MPI library keeps its own allocations to the end of the process,
# which the leak checker would report as ours; every memory access is still checked.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Every rank carries this folder in its environment, so that the case finds its own ranks.
MARK=(-x VANT_MPI_TEST_FOLDER="$folder")

# The ids of this case's ranks: all of them, or rank $1 alone.
rank_pids() {
  local environ
  for environ in $(grep -lzx "VANT_MPI_TEST_FOLDER=$folder" /proc/[0-9]*/environ 2>/dev/null); do
    if [ $# -eq 0 ] || grep -qzx "OMPI_COMM_WORLD_RANK=$1" "$environ" 2>/dev/null; then
      environ=${environ#/proc/}
      echo "${environ%/environ}"
    fi
  done
}

# Ends whatever this case started that is still running: mpirun, then its ranks.
end_job() {
  [ -n "${job:-}" ] && kill -KILL "$job" 2>/dev/null
  local pid
  for pid in $(rank_pids); do kill -KILL "$pid" 2>/dev/null; done
}
trap 'end_job; rm -rf "$folder"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- console"; cat out 2>/dev/null
  echo "--- errors"; cat err 2>/dev/null
  exit 1
}

# mpirun's options for ranks whose benchmark clock runs $1 times fast.
fast_clock() {
  FAST=(-x VANT_MPI_TEST_CLOCK_SPEED="$1")
}

# Runs mpirun with the given ranks, input and arguments; sets $status. A job that has not ended
# after 600 s has hung: timeout ends it, and its status (124) fails every case.
run_ranks() {
  local ranks=$1 input=$2
  shift 2
  printf '%b' "$input" | timeout 600 mpirun -np "$ranks" --oversubscribe "$@" >out 2>err
  status=$?
}

run_two() {
  run_ranks 2 "$@"
}

# The first two hardware threads this case may run on, as taskset -c takes them; fails when it
# may use only one.
first_two_threads() {
  local range thread threads=()
  for range in $(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr , ' '); do
    for ((thread = ${range%-*}; thread <= ${range#*-} && ${#threads[@]} < 2; ++thread)); do
      threads+=("$thread")
    done
  done
  [ ${#threads[@]} -eq 2 ] && echo "${threads[0]},${threads[1]}"
}

# The sweep's dots printed so far: the console's last line, while it holds dots alone.
sweep_dots() {
  local last
  last=$(tail -n 1 out 2>/dev/null)
  [[ $last =~ ^\.+$ ]] && echo "${#last}" || echo 0
}

# Starts two ranks in the background ($job: mpirun) and returns once the sweep has printed its
# second dot: its first count is measured and stored, and the sweep goes on for a minute or
# more. Each rank may use 64 MB, and its clock runs ten times fast: the sweep's 90 counts take
# about a second each, and while the counts are small their rates rise so fast that no slow
# trial of a loaded machine can bring one down to the tenth of the best that ends a sweep.
start_sweep() {
  fast_clock 10
  printf '65536\nn\n' >input
  mpirun -np 2 --oversubscribe "${MARK[@]}" "${FAST[@]}" "$vant_mpi_hooked" <input >out 2>err &
  job=$!
  local deadline=$((SECONDS + 300))
  while [ "$(sweep_dots)" -lt 2 ]; do
    kill -0 "$job" 2>/dev/null || fail "the job ended before its sweep was under way"
    [ $SECONDS -lt $deadline ] || fail "no sweep under way after 300 s"
    sleep 0.1
  done
}

# Waits for the job started by start_sweep after $1 and sets $status. A job still running after
# 300 s has hung: it is ended and the case fails.
wait_sweep() {
  local deadline=$((SECONDS + 300))
  while kill -0 "$job" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  if kill -0 "$job" 2>/dev/null; then
    end_job
    fail "the job hung after $1"
  fi
  wait "$job"
  status=$?
  job=""
}

# Checks a complete run, status 0 included: one probe report, then line $1.
check_whole_run() {
  [ "$status" -eq 0 ] || fail "status $status"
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
  wait_sweep "$1"
  [ "$status" -ne 0 ] || fail "status 0 after $1"
  [ ! -e VANT.results ] || fail "the unfinished results file was left"
}

# Waits for the job started by start_sweep, whose sweep $1 stopped gently: every rank stopped
# the same trial, and the run went on to a complete file with the counts measured before.
check_sweep_stopped() {
  wait_sweep "$1"
  check_whole_run "2 ranks on 1 host, 1 copy per rank (2 in all)"
  local stop dots
  stop=$(grep -n '^This run was stopped by the user at [0-9]* subintervals$' out) ||
    fail "no line saying the sweep was stopped"
  dots=$(sed -n "$((${stop%%:*} - 1))p" out)
  [[ $dots =~ ^\.+$ ]] || fail "no sweep before the stop"
  # The stopped count's dot has no data line: one line per dot before it, after the header.
  [ "$(grep -vc '^#' VANT.results)" -eq $((${#dots} - 1)) ] ||
    fail "not one data line for each of the ${#dots} dots but the last"
  check_plot "2 ranks x 1 copy"
}

# Checks that vant-plot reads the run's points and labels them "[$1]".
check_plot() {
  "$vant_plot" --csv VANT.results >plot.csv 2>plot.err || fail "vant-plot: $(cat plot.err)"
  [ "$(wc -l <plot.csv)" -ge 2 ] || fail "vant-plot read no points"
  grep -q -F "VANT.results,VANT.results [$1]," plot.csv ||
    fail "vant-plot does not label the file as the cluster's: $(sed -n 2p plot.csv)"
}

# Each case's own line ("  NAME)") is what tests/mpi/CMakeLists.txt registers as a test.
case $case_name in
  whole_run)
    # 256 KB per rank: the sweep ends on the budget; no questionnaire. Unbound by mpirun, the
    # two ranks share out the threads they may use: held to two (two cores or one core's two
    # threads, whatever the machine), one copy each.
    fast_clock 1000
    threads=$(first_two_threads) || fail "two hardware threads needed"
    run_two '256\nn\n' --bind-to none "${FAST[@]}" taskset -c "$threads" "$vant_mpi_hooked" \
      --copies all
    check_whole_run "2 ranks on 1 host, 1 copy per rank (2 in all)"
    printf '#Ranks: 2\r\n#Copies: 1\r\n#Hosts: 1\r\n#Host: 2 %s\r\n' "$(hostname)" >expected
    head -4 VANT.results | cmp - expected || fail "not the cluster's header"
    sed -n 5p VANT.results | grep -q '^#Topology: packages=[0-9]* .* model=.*'$'\r''$' ||
      fail "no topology line"
    # What rank 0's machine did during the sweep.
    sed -n 6,8p VANT.results | tr -d '\r' >conditions
    grep -qx '#Steal during sweep: [0-9]*\.[0-9][0-9]%' conditions || fail "no steal line"
    grep -qx '#Load during sweep: [0-9]*\.[0-9][0-9] of [1-9][0-9]* processors busy' conditions ||
      fail "no load line"
    grep -qxE '#Throttling during sweep: ([0-9]+ events|unknown)' conditions ||
      fail "no throttling line"
    check_plot "2 ranks x 1 copy"
    ;;
  copies_per_rank)
    # Two copies in one rank: both threads take their turn at the job's barriers.
    fast_clock 1000
    run_ranks 1 '256\nn\n' --bind-to none "${FAST[@]}" "$vant_mpi_hooked" --copies 2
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
  sweeps_refused)
    # Each sweep runs in a process of its own, which the ranks MPI started once cannot be yet.
    run_two '\n' "$vant_mpi" --sweeps 3
    [ "$status" -eq 2 ] || fail "status $status"
    [ "$(grep -c '^vant-mpi' err)" -eq 1 ] || fail "not one line"
    grep -q "^vant-mpi: --sweeps is vant's alone for now" err || fail "no line saying why"
    check_nothing_written
    ;;
  rank_killed)
    start_sweep
    victim=$(rank_pids 1)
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
  rank_zero_interrupted)
    # SIGINT to rank 0 alone, as a batch system or kill sends it: every rank stops the sweep.
    start_sweep
    kill -INT "$(rank_pids 0)"
    check_sweep_stopped "SIGINT to rank 0"
    ;;
  rank_one_interrupted)
    # SIGINT to another rank alone stops the sweep of every rank just the same.
    start_sweep
    kill -INT "$(rank_pids 1)"
    check_sweep_stopped "SIGINT to rank 1"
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
    # A long value with a byte that starts a terminal's control sequence: escaped and cut.
    run_two '\n' "$vant_mpi" --copies "$(printf '\x9b')$(printf '%0100000d' 7)"
    [ "$status" -eq 2 ] || fail "status $status"
    [ "$(grep '^vant-mpi' err)" = "vant-mpi: bad --copies value '\\x9b$(printf '%063d' 0)...': a whole number from 1 to 4096, or 'all'; see 'vant-mpi --help'" ] ||
      fail "not the one line, escaped and cut"
    check_nothing_written
    ;;
  answer_for_all)
    # -h or -V given to one rank alone (mpirun's "A : B" gives each rank its own words): every
    # rank answers as if all were given it, and none is left waiting for the others. Each line:
    # rank 0's word, rank 1's ("-": none), and the one they answer.
    while read -r first second answer; do
      run_two '' "$vant_mpi" "$answer"
      mv out expected
      words0=() words1=()
      [ "$first" = - ] || words0=("$first")
      [ "$second" = - ] || words1=("$second")
      timeout 600 mpirun -np 1 --oversubscribe "$vant_mpi" "${words0[@]}" \
        : -np 1 "$vant_mpi" "${words1[@]}" </dev/null >out 2>err
      status=$?
      [ "$status" -eq 0 ] || fail "status $status for '$first' and '$second'"
      cmp -s out expected || fail "not the answer to '$answer' for '$first' and '$second'"
    done <<'WORDS'
--help - --help
- --help --help
-V - -V
- -V -V
-V -h -h
WORDS
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
echo "ok: $case_name"
