# A private Firebird server on a free localhost port, for the tests' second pass.
# The SYSDBA password is made up for the run and kept in a file only root can read.

find_free_port() {
  local port
  for port in $(seq 3051 3150); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

start_test_server() {
  local state="$VELTRAX_BUILD/test-server"
  mkdir -p "$state"
  chmod 700 "$state"
  if [ ! -s "$state/sysdba.password" ]; then
    (umask 077; head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$state/sysdba.password")
  fi
  VELTRAX_SERVER_PASSWORD=$(cat "$state/sysdba.password")
  local secdb=/var/lib/firebird/3.0/system/security3.fdb
  # The security database is only writable while no server holds it open.
  # Another server on the machine may hold it for a moment (a developer's own test run): wait.
  local try
  for try in $(seq 1 30); do
    if echo "create or alter user SYSDBA password '$VELTRAX_SERVER_PASSWORD' using plugin Srp; commit;" |
      as_root isql-fb -q -user SYSDBA "$secdb" > /dev/null 2>&1; then
      break
    fi
    if [ "$try" -eq 30 ]; then
      echo "No se pudo preparar la cuenta SYSDBA del servidor de pruebas (¿otro servidor Firebird en uso?)" >&2
      return 1
    fi
    sleep 2
  done
  VELTRAX_SERVER_DIR=$(mktemp -d /tmp/veltrax-server-XXXXXX)
  chmod 1777 "$VELTRAX_SERVER_DIR"
  VELTRAX_SERVER_PORT=$(find_free_port)
  # Started directly (not through a shell function) so that $! is the server itself; its output
  # goes to a log so it holds none of the caller's pipes.
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" setpriv --reuid=firebird --regid=firebird --init-groups \
    /usr/sbin/firebird -p "$VELTRAX_SERVER_PORT" > "$state/server.log" 2>&1 < /dev/null &
  VELTRAX_SERVER_PID=$!
  local i
  for i in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$VELTRAX_SERVER_PORT") 2>/dev/null; then
      echo "Servidor Firebird en el puerto $VELTRAX_SERVER_PORT (PID $VELTRAX_SERVER_PID)"
      return 0
    fi
    sleep 0.1
  done
  echo "El servidor Firebird no respondió en el puerto $VELTRAX_SERVER_PORT" >&2
  return 1
}

stop_test_server() {
  if [ -n "${VELTRAX_SERVER_PID:-}" ]; then
    kill -TERM "$VELTRAX_SERVER_PID" 2>/dev/null || true
    # A server that has not finished shutting down after half a minute (seen: one left polling
    # with its files already closed) is killed, so the test run always ends.
    local i
    for i in $(seq 1 300); do
      kill -0 "$VELTRAX_SERVER_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$VELTRAX_SERVER_PID" 2>/dev/null; then
      echo "El servidor Firebird de pruebas no terminó a tiempo; se detiene por la fuerza." >&2
      kill -KILL "$VELTRAX_SERVER_PID" 2>/dev/null || true
    fi
    wait "$VELTRAX_SERVER_PID" 2>/dev/null || true
    VELTRAX_SERVER_PID=
  fi
  [ -n "${VELTRAX_SERVER_DIR:-}" ] && rm -rf "$VELTRAX_SERVER_DIR"
  return 0
}
