#!/usr/bin/env bash
# Follows docs/archive.md's steps for a new PostgreSQL database on a fresh cluster: the lines of
# its fresh-postgresql block (run as the cluster's superuser in place of sudo -u postgres), the
# password in a password file, then vant-archive serve on the URI without one, an upload and
# the list. Without the password file the server is refused.
#   postgres_docs_test.sh DOCS POSTGRES_BIN VANT_ARCHIVE FIXTURE
set -euo pipefail
docs=$1 bin=$2 archive=$3 fixture=$4
folder=$(mktemp -d)
owner=()  # initdb refuses root: the cluster is then nobody's
if [ "$(id -u)" = 0 ]; then
  chown nobody "$folder"
  owner=(runuser -u nobody --)
fi
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  "${owner[@]}" "$bin/pg_ctl" -D "$folder/data" -w -s -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$folder"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$folder/archive.log" ] && cat "$folder/archive.log"; exit 1; }

# A fresh cluster on a socket in the scratch folder (no port is taken): its superuser postgres
# by the socket without a password, every other role by password only.
"${owner[@]}" "$bin/initdb" -D "$folder/data" -U postgres -E UTF8 --locale=C --no-sync -N \
  --auth-local=scram-sha-256 >/dev/null
printf 'local all postgres trust\nlocal all all scram-sha-256\n' >"$folder/hba"
chmod 644 "$folder/hba"
"${owner[@]}" cp "$folder/hba" "$folder/data/pg_hba.conf"
"${owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/pg.log" -w -s \
  -o "-k $folder -c listen_addresses=" start
export PGHOST=$folder PGUSER=postgres PATH=$bin:$PATH

# The documented lines, each as the superuser; the role's password typed twice on the prompt,
# which reads standard input where there is no terminal (setsid leaves none).
password="docs-test-$RANDOM-$RANDOM"
block=$(sed -n '/^<!-- fresh-postgresql/,/^```$/p' "$docs" | sed -n '/^sudo -u postgres /p')
[ "$(printf '%s\n' "$block" | wc -l)" -eq 3 ] || fail "the docs' block is not three commands"
while IFS= read -r line; do
  command=${line#sudo -u postgres }
  command=${command%%#*}
  printf '%s\n%s\n' "$password" "$password" | setsid -w bash -c "$command" >/dev/null ||
    fail "the docs' line failed: $line"
done <<<"$block"

uri="postgresql:///vant_archive?host=$folder&user=vant_archive"
start_server() {
  "$archive" serve --listen 127.0.0.1:0 --db "$uri" >"$folder/archive.log" 2>&1 &
  server=$!
  for _ in $(seq 200); do
    url=$(sed -n 's/.*listening on \(http:[^ ]*\)$/\1/p' "$folder/archive.log")
    [ -n "$url" ] && return 0
    kill -0 "$server" 2>/dev/null || { wait "$server" || true; server=""; return 1; }
    sleep 0.05
  done
  return 1
}

# Without the password: refused.
export PGPASSFILE=$folder/none
if start_server; then fail "served without the role's password"; fi
grep -q "password" "$folder/archive.log" || fail "the refusal does not name the password"

# With it in a password file of mode 0600.
export PGPASSFILE=$folder/pgpass
printf '*:*:vant_archive:vant_archive:%s\n' "$password" >"$PGPASSFILE"
chmod 600 "$PGPASSFILE"
start_server || fail "vant-archive did not start"
grep -q "PostgreSQL database, schema version" "$folder/archive.log" || fail "not PostgreSQL"
status=$(curl -s -o "$folder/reply" -w '%{http_code}' -H 'Content-Type: application/octet-stream' --data-binary @"$fixture" "$url/api/runs")
[ "$status" = 201 ] || fail "upload answered $status: $(cat "$folder/reply")"
curl -s "$url/api/runs" | grep -q '"total":1' || fail "the run is not listed"
# The tables are the role's own; PUBLIC has no right on the database.
owned=$(psql -d vant_archive -Atc "SELECT tableowner FROM pg_tables WHERE tablename = 'runs'")
[ "$owned" = vant_archive ] || fail "runs is owned by '$owned'"
public=$(psql -d vant_archive -Atc \
  "SELECT has_database_privilege('public', 'vant_archive', 'CONNECT')")
[ "$public" = f ] || fail "PUBLIC may still connect"
grep -q "$password" "$folder/archive.log" && fail "the password is in the log"
echo "PASS"
