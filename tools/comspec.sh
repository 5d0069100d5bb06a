#!/bin/sh
# A tiny command interpreter for quickkeys to name in COMSPEC. Called as
# "comspec.sh /C command", it runs the command with sh -c and ends with the
# command's exit status, as a DOS interpreter does with /C. Called with no
# arguments it starts an interactive sh.
#
#   export COMSPEC=/path/to/tools/comspec.sh
case $# in
  0) exec sh -i ;;
esac
case $1 in
  /C | /c)
    shift
    exec sh -c "$*"
    ;;
esac
echo "usage: $0 /C command" >&2
exit 2
