# Shared by the run and test commands: install what is missing, then build.
set -euo pipefail
VELTRAX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VELTRAX_BUILD=${VELTRAX_BUILD:-$VELTRAX_ROOT/build}

VELTRAX_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libsodium-dev libbenchmark-dev libmuparser-dev libkainjow-mustache-dev
  libgsf-1-dev zlib1g-dev poppler-utils locales xvfb
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${VELTRAX_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Instalando paquetes: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  install_locale es_CR.UTF-8
}

# The window tests run a second time under a clerk's regional settings (comma decimals, "₡").
install_locale() {
  local name=$1
  locale -a 2>/dev/null | grep -qix "${name/UTF-8/utf8}" && return 0
  grep -q "^# *$name" /etc/locale.gen && as_root sed -i "s/^# *$name/$name/" /etc/locale.gen
  grep -q "^$name" /etc/locale.gen || echo "$name UTF-8" | as_root tee -a /etc/locale.gen > /dev/null
  as_root locale-gen > /dev/null
}

# Builds the targets named, or every target (tests and benchmarks included) when none is named.
build_project() {
  if [ ! -f "$VELTRAX_BUILD/build.ninja" ]; then
    cmake -S "$VELTRAX_ROOT" -B "$VELTRAX_BUILD" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
      -DVELTRAX_WERROR="${VELTRAX_WERROR:-OFF}"
  elif [ -n "${VELTRAX_WERROR:-}" ]; then
    # Only the test command asks for it; the run command keeps whatever the folder has, so
    # running the program after the tests does not rebuild everything.
    cmake "$VELTRAX_BUILD" -DVELTRAX_WERROR="$VELTRAX_WERROR" > /dev/null
  fi
  if [ $# -gt 0 ]; then
    cmake --build "$VELTRAX_BUILD" --target "$@"
  else
    cmake --build "$VELTRAX_BUILD"
  fi
}
