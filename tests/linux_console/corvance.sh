#!/bin/sh
# The stand-in for the board's tool on the test machine: says on the
# harness's port that it runs, with its arguments, writes one line on its
# terminal and waits for Enter there.
echo "tool $*" >/dev/ttyS1
echo "corvance $* running"
read -r _
