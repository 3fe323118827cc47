#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks what lands where, and starts
# the installed program through its menu entry's command, then closes it.
#   install_and_start.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/nuoou-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
program_dir=$prefix/lib/nuoou-reader
for f in "$program_dir/nuoou-reader" "$program_dir/nuoou-render" "$program_dir/zq47.dll" \
         "$prefix/bin/nuoou-reader" "$prefix/share/applications/nuoou-reader.desktop" \
         "$prefix/share/doc/nuoou-reader/LICENSE.g2pM" "$prefix/share/doc/nuoou-reader/NOTICE.g2pM" \
         "$prefix/share/doc/nuoou-reader/LICENSE.pinyin-pro"; do
  [ -e "$f" ] || { echo "not installed: ${f#$prefix/}"; exit 1; }
done
[ -d "$program_dir/encounter" ] || { echo "no folder encounter in the program directory"; exit 1; }
for size in 16 32 48 64 128; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/nuoou-reader.png
  identify -format '%wx%h' "$icon" | grep -qx "${size}x${size}" || { echo "icon ${size}: $(identify "$icon")"; exit 1; }
done

entry=$prefix/share/applications/nuoou-reader.desktop
desktop-file-validate "$entry"
command=$(sed -n 's/^Exec="\(.*\)" %F$/\1/p' "$entry")
for type in text/plain application/epub+zip application/pdf; do
  grep -q "^MimeType=.*$type;" "$entry" || { echo "the menu entry does not open $type"; exit 1; }
done
[ "$command" = "$prefix/bin/nuoou-reader" ] || { echo "the menu entry runs \"$command\""; exit 1; }

# The installed program starts from the menu entry's command with a file,
# as "Open with" starts it, and shows its window; it runs from its own
# directory, and ends cleanly when asked to.
book=$prefix/书.txt
printf '第一章\n打开的书。\n' > "$book"
"$command" "$book" &
pid=$!
window=
for _ in $(seq 200); do
  # Shown, not only made: the window maps once the program's event loop runs.
  window=$(xdotool search --onlyvisible --pid "$pid" --name '糯鸥语音朗读助手' 2>/dev/null | head -1) &&
    [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; echo "the installed program ended at its start"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { kill -9 "$pid"; echo "the installed program showed no window"; exit 1; }
[ "$(readlink "/proc/$pid/exe")" = "$program_dir/nuoou-reader" ] || { kill -9 "$pid"; echo "runs $(readlink "/proc/$pid/exe")"; exit 1; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the installed program ended with $status"; exit 1; }
echo "installed into $prefix, started from its menu entry and closed"
