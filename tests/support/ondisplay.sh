#!/bin/sh
# Runs a test on the display CTest gave it from ./kv test's pool (its resource group names a
# display or a desktop as "id:<display number>,slots:1"); without one, on the caller's display.
for group in "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}"; do
    case "$group" in
        id:*)
            number="${group#id:}"
            DISPLAY=":${number%%,*}"
            export DISPLAY
            ;;
    esac
done
exec "$@"
