#!/bin/sh
# A tiny command interpreter for quickkeys to name in COMSPEC. Called as
# "comspec.sh /C command", it runs the command with sh -c and ends with the
# command's exit status, as a DOS interpreter does with /C; a command that
# begins with - or + is still the command, never an option of sh. Called
# with no arguments it starts an interactive sh.
#
# When the command ends with a non-zero status and standard input and
# output are a terminal, it says so in one line and waits for Enter, so
# that the message (a missing corvance, say) is read before the menu is
# drawn again over it.
#
#   export COMSPEC=/path/to/tools/comspec.sh
case $# in
  0) exec sh -i ;;
esac
case $1 in
  /C | /c)
    shift
    sh -c -- "$*"
    status=$?
    if [ "$status" -ne 0 ] && [ -t 0 ] && [ -t 1 ]; then
      printf '%s: exit status %s - press Enter to go back ' "$*" "$status"
      read -r _
    fi
    exit "$status"
    ;;
esac
echo "usage: $0 /C command" >&2
exit 2
