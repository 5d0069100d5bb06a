#!/usr/bin/env bash
# Writes BBSLIST.DAT of the sample board directory: one 243-byte record per
# board, five fields of a length byte and the characters, each padded with
# zero bytes to its room (41, 37, 52, 76, 37 bytes).
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")"

rooms=(41 37 52 76 37)

# field VALUE ROOM: the length byte, the characters, zero bytes to the room.
field() {
  local value=$1 room=$2
  local length=${#value}
  if (( length >= room )); then
    echo "value too long for a room of $room: $value" >&2
    exit 1
  fi
  printf "\\$(printf '%03o' "$length")"
  printf '%s' "$value"
  head -c $(( room - 1 - length )) /dev/zero
}

# board NAME PLUS_O NUMBER INFO ADDED_BY
board() {
  local i=0 value
  for value in "$@"; do
    field "$value" "${rooms[i]}"
    i=$(( i + 1 ))
  done
}

{
  board "The Amber Rose" "yes" "+1 555 0100" "14400 baud, 2 nodes, message bases and doors" "sysop"
  board "Night Shift Depot" "no" "+1 555 0142" "2400-28800, files for the corvance package" "kestrel"
  board "Harbour Lights" "yes" "+44 555 0199" "one node, ansi art and echo mail" "mara of hl"
  board "Dust and Static" "" "+1 555 0177" "closed 2am-6am local time" "sysop"
} > BBSLIST.DAT
