# The environment every test run gets, whether ./kv test or a build by hand runs CTest:
#   . tools/testenv.sh   (from the checkout)
# Leak detection itself is set per test program by the build (on for the programs that
# need no display); the suppressions name what a library leaks by design.
kv_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$kv_root/tools/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=xcb
export KV_FIXTURES_DIR="$kv_root/tests/fixtures"
# The tests draw text only with the fonts they bring: this configuration sees no other font
# on the machine (each test program's main sets the same before its first window).
export FONTCONFIG_FILE="$kv_root/tests/fixtures/testfonts/fonts.conf"
# No session bus: with none at the address, libdbus would start one through dbus-launch,
# forking a child of a threaded program; under the sanitizers such a child can hang before its
# exec and keep the editor's boot lock, which every later start then waits on.
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/kelvora7-tests-bus"
unset kv_root
