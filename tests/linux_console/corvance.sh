#!/bin/sh
# The stand-in for the board's tool on the test machine: writes one line
# on its terminal, then says on the harness's port that it runs, with its
# arguments, and waits for Enter on its terminal.
echo "corvance $* running"
echo "tool $*" >/dev/ttyS1
read -r _
