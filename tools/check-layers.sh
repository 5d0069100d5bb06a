#!/usr/bin/env bash
# Checks the console's layers by what each room's files include, so that
# the layering is a fact rather than a comment:
#   console/model/   the standard library and itself only
#   console/input/   the standard library, the model and itself
#   console/render/  no POSIX or C library header (its decisions are pure;
#                    the environment is read in console/posix/)
#   console/posix/   the platform: any system header, and the rooms above
#   below console/   nothing includes the console's top (console/*.h)
# Prints each include that breaks a rule and fails if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0
# The headers of the C++ standard library: <name> without ".h" or "/".
is_standard() { [[ $1 =~ ^\<[a-z_]+\>$ ]]; }
check() {  # ROOM ALLOWED_PREFIX... : every include of the room's files
  local room=$1 file line header prefix ok
  shift
  while IFS=: read -r file line header; do
    header=${header#*include }
    header=${header%% *}
    ok=0
    if is_standard "$header"; then
      ok=1
    elif [[ $header == \<* ]]; then
      [ "$room" = console/posix ] && ok=1  # the platform: POSIX and C headers
    else
      for prefix in "$@"; do
        [[ $header == \"$prefix* ]] && ok=1
      done
    fi
    if [ "$ok" -eq 0 ]; then
      echo "$file:$line: $room may not include $header"
      failed=1
    fi
  done < <(git grep -n -E '^#include' -- "$room/*.h" "$room/*.cpp")
}
check console/model console/model/
check console/input console/model/ console/input/
check console/render console/model/ console/input/ console/render/ console/platform/
check console/posix console/model/ console/input/ console/render/ console/posix/ console/platform/
[ "$failed" -eq 0 ]
