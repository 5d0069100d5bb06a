#!/bin/sh
# /init of the test machine. The kernel's own console is the first serial
# port, so tty1 (vgacon) shows only what quickkeys draws. The second serial
# port carries the harness's commands, one a line, and the replies:
#   run             starts quickkeys on tty1 ("started PID"); when it ends,
#                   "exit STATUS" (128 + the signal's number for a signal)
#   state           "state " and /proc/PID/syscall of quickkeys: what it
#                   waits in ("state gone" once it has ended)
#   io              "io WCHAR SYSCW": the bytes it has written and its
#                   write calls so far
#   kill SIGNAL     sends SIGNAL to quickkeys ("killed")
#   consoles        "consoles ", the console drivers' names, and "fb=" and
#                   the framebuffers (none wanted)
# The stand-in tool writes "tool ARGUMENTS" on that port itself.
export PATH=/bin
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp

# The port stays open from here on: what comes while no one has it open
# is lost. clocal: opening it waits for no carrier.
exec 3<>/dev/ttyS1
stty raw -echo clocal <&3
reply() { echo "$*" >&3; }

# tty1 blank, with no text left from the firmware.
printf '\033[H\033[2J' >/dev/tty1

quickkeys_pid=
run_quickkeys() {
  rm -f /tmp/pid /tmp/pid.new
  {
    # The shell's own process becomes quickkeys: its pid is the program's.
    TERM=linux LANG=C.UTF-8 COMSPEC=/bin/comspec.sh HOME=/ \
      sh -c 'echo $$ >/tmp/pid.new && mv /tmp/pid.new /tmp/pid && exec setsid -c quickkeys' \
      </dev/tty1 >/dev/tty1 2>&1 3>&-
    reply "exit $?"
  } &
  until [ -s /tmp/pid ]; do usleep 1000; done
  read -r quickkeys_pid </tmp/pid
  reply "started $quickkeys_pid"
}

reply ready
while read -r command argument; do
  case $command in
    run) run_quickkeys ;;
    state)
      if read -r syscall <"/proc/$quickkeys_pid/syscall" 2>/dev/null; then
        reply "state $syscall"
      else
        reply "state gone"
      fi
      ;;
    io)
      wchar=$(sed -n 's/^wchar: //p' "/proc/$quickkeys_pid/io")
      syscw=$(sed -n 's/^syscw: //p' "/proc/$quickkeys_pid/io")
      reply "io $wchar $syscw"
      ;;
    kill)
      kill -s "$argument" "$quickkeys_pid"
      reply killed
      ;;
    consoles)
      names=$(cat /sys/class/vtconsole/vtcon*/name | tr '\n' ';')
      reply "consoles $names fb=$(tr '\n' ';' </proc/fb)"
      ;;
    *) reply "unknown $command" ;;
  esac
done <&3
