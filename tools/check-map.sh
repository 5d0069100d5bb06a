#!/usr/bin/env bash
# Checks that docs/architecture.md has a line for every source, test,
# benchmark and tool file of the checkout: each file's name must appear,
# in backticks, under its folder's heading. Prints each missing file and
# fails if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
map=docs/architecture.md
missing=0
while IFS= read -r path; do
  dir=$(dirname "$path")
  name=$(basename "$path")
  if [ "$dir" = . ]; then heading='## the top'; else heading="## \`$dir/\`"; fi
  # The lines of the folder's section: from its heading to the next one.
  if ! awk -v heading="$heading" -v name="\`$name\`" '
      $0 == heading { inside = 1; next }
      /^## / { inside = 0 }
      inside && index($0, name) { found = 1 }
      END { exit found ? 0 : 1 }' "$map"; then
    echo "$map: no line for $path"
    missing=1
  fi
done < <(git ls-files | grep -E '(\.(h|cpp|c|sh|cmake|py)$|CMakeLists\.txt$|^\.ci/run$|^debian/rules$)')
[ "$missing" -eq 0 ]
