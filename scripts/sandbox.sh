# Sourced by ./run and ./test: starts a private virtual display, a private
# PulseAudio server with a null sink, a private D-Bus session bus and the
# accessibility (AT-SPI) bus on it, exports what clients need to reach them,
# and stops exactly these again when the calling shell exits.
#   sandbox_start [--display-only-if-missing]

NUOOU_SINK=nuoou_null
_sandbox_pids=()

# Waits up to two seconds for the given processes to end, then kills them.
_sandbox_reap() {
  local pid i
  for pid in "$@"; do
    for i in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}

sandbox_stop() {
  local pulse_pid=
  if [ -n "${_sandbox_pulse_started:-}" ]; then
    pulse_pid=$(cat "$_sandbox_dir/run/pulse/pid" 2>/dev/null || true)
    pactl exit >/dev/null 2>&1 || true
  fi
  # Last started, first stopped: the accessibility bus before the session bus.
  local i
  for ((i = ${#_sandbox_pids[@]} - 1; i >= 0; i--)); do
    kill "${_sandbox_pids[i]}" 2>/dev/null || true
  done
  # The sound server removes its socket and pid file as it exits; removing the
  # directory under it would race with that.
  _sandbox_reap $pulse_pid "${_sandbox_pids[@]}"
  _sandbox_pids=()
  if [ -n "${_sandbox_dir:-}" ]; then
    rm -rf "$_sandbox_dir" 2>/dev/null || { sleep 0.5; rm -rf "$_sandbox_dir" || true; }
  fi
  return 0
}

# Whether a name is owned on the session bus (asking does not start its owner).
_sandbox_has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

sandbox_start() {
  _sandbox_dir=$(mktemp -d /tmp/nuoou-sandbox.XXXXXX)
  trap sandbox_stop EXIT

  # Display: Xvfb picks a free display number and tells it on fd 3.
  local fifo="$_sandbox_dir/display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  _sandbox_pids+=($!)
  local num
  read -r -t 20 num <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$num"
  unset WAYLAND_DISPLAY

  # Sound: a PulseAudio server of our own, whose only sink is silent.
  export XDG_RUNTIME_DIR="$_sandbox_dir/run"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  export PULSE_SINK="$NUOOU_SINK"
  export NUOOU_SINK
  # Not on a session bus from outside: it would claim the sound server's
  # name there, which a second sandbox started beside this one claims too.
  env -u DBUS_SESSION_BUS_ADDRESS pulseaudio -D -n --exit-idle-time=-1 --log-target=stderr \
    --load="module-null-sink sink_name=$NUOOU_SINK" \
    --load="module-native-protocol-unix auth-anonymous=1" 2>"$_sandbox_dir/pulse.log" || {
      echo "PulseAudio did not start:" >&2; cat "$_sandbox_dir/pulse.log" >&2; return 1; }
  _sandbox_pulse_started=1
  local i
  for i in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink "$NUOOU_SINK" >/dev/null 2>&1 || true

  # A session bus of our own, and on it the accessibility bus that screen
  # readers and the end-to-end test reach the program through. The launcher
  # runs the accessibility bus as its child and ends it when it ends itself.
  local bus
  bus=$(dbus-daemon --session --fork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    --print-address=1 --print-pid=1 2>"$_sandbox_dir/dbus.log") || {
      echo "D-Bus did not start:" >&2; cat "$_sandbox_dir/dbus.log" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  _sandbox_pids+=("${bus##*$'\n'}")
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$_sandbox_dir/at-spi.log" &
  _sandbox_pids+=($!)
  for i in $(seq 100); do
    _sandbox_has_name org.a11y.Bus && break
    sleep 0.1
  done
  _sandbox_has_name org.a11y.Bus || {
    echo "The accessibility bus did not start:" >&2; cat "$_sandbox_dir/at-spi.log" >&2; return 1; }
  echo "Virtual display $DISPLAY, sound server $PULSE_SERVER (sink $NUOOU_SINK)," \
    "session bus $DBUS_SESSION_BUS_ADDRESS with the accessibility bus"
}
