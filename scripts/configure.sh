# Configures a build directory: `configure BUILD_DIR [cmake arguments]`.
# A new one is made for Ninja where it is installed, which starts the next
# step as soon as what it needs is there, across the whole tree; one made
# before keeps the generator it was made with.
configure() {
  local build=$1
  shift
  local generator=()
  if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$build" "${generator[@]}" "$@" >/dev/null
}
