#!/usr/bin/env bash
# `nuoou-reader --export-chapters` as a person runs it in a terminal, with no
# display: two small books become folders of MP3 files, one per chapter, that
# sound; a book that cannot be read is named with its reason, and the exit
# code says that not all went well.
#   export_chapters_command.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '西游记\n第一回 灵根孕育\n花果山上有一块仙石。\n第二回 悟彻菩提\n猴王拜师学艺。\n' > "$work/西游.txt"
cat > "$work/春江.html" <<'HTML'
<html><head><title>春江花月夜</title></head><body>
<h1>第一章 江畔</h1><p>春江潮水连海平，海上明月共潮生。</p>
<h1>第二章 月下</h1><p>空里流霜不觉飞，汀上白沙看不见。</p>
</body></html>
HTML
printf '%%PDF-1.4\n' > "$work/扫描.pdf"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$program" --export-chapters "$work/有声书" "$work/西游.txt" "$work/扫描.pdf" "$work/春江.html" \
  > "$work/out.txt" 2> "$work/err.txt"
code=$?
cat "$work/out.txt"
[ "$code" -eq 1 ] || { echo "exit code $code, not 1"; cat "$work/err.txt"; exit 1; }
grep -q "扫描.pdf：" "$work/err.txt" || { echo "the failing book was not named:"; cat "$work/err.txt"; exit 1; }

for file in "西游记/001 第一回 灵根孕育.mp3" "西游记/002 第二回 悟彻菩提.mp3" \
            "春江花月夜/001 第一章 江畔.mp3" "春江花月夜/002 第二章 月下.mp3"; do
  path="$work/有声书/$file"
  [ -s "$path" ] || { echo "missing: $file"; ls -R "$work/有声书"; exit 1; }
  seconds=$(soxi -D "$path" 2>/dev/null)
  awk -v s="$seconds" 'BEGIN { exit !(s > 0.5) }' || { echo "$file lasts ${seconds:-?} s"; exit 1; }
done
echo "two books exported by chapter without a display; the third named: $(cat "$work/err.txt")"
