# Sourced by ./run and ./test: starts a private virtual display and a private
# PulseAudio server with a null sink, exports what clients need to reach them,
# and stops exactly these two again when the calling shell exits.
#   sandbox_start [--display-only-if-missing]

NUOOU_SINK=nuoou_null
_sandbox_pids=()

sandbox_stop() {
  local pid
  if [ -n "${_sandbox_pulse_started:-}" ]; then
    pactl exit >/dev/null 2>&1 || true
  fi
  for pid in "${_sandbox_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  [ -n "${_sandbox_dir:-}" ] && rm -rf "$_sandbox_dir"
  return 0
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
  pulseaudio -D -n --exit-idle-time=-1 --log-target=stderr \
    --load="module-null-sink sink_name=$NUOOU_SINK" \
    --load="module-native-protocol-unix auth-anonymous=1" 2>"$_sandbox_dir/pulse.log" || {
      echo "PulseAudio did not start:" >&2; cat "$_sandbox_dir/pulse.log" >&2; return 1; }
  _sandbox_pulse_started=1
  local i
  for i in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink "$NUOOU_SINK" >/dev/null 2>&1 || true
  echo "Virtual display $DISPLAY, sound server $PULSE_SERVER (sink $NUOOU_SINK)"
}
