#!/usr/bin/env bash
# run-on-own-display.sh [--without-gl] <program> [arguments]: runs the program on a virtual display
# of its own and returns its exit status. CTest starts every test of the programs that open windows
# through it (their CROSSCOMPILING_EMULATOR), so tests running side by side never share a pointer, a
# keyboard focus or a screen: one test's windows take no clicks, keys or pixels from another's.
# --without-gl: a display without the OpenGL extension, for programs that never make an OpenGL
# context: loading the software OpenGL driver is most of a display's start (some 0.2 s of processor
# time, paid by every test). Without Xvfb the program runs on whatever display it was given.
set -u
extensions=()
if [ "${1:-}" = --without-gl ]; then
  extensions=(-extension GLX)
  shift
fi
command -v Xvfb >/dev/null 2>&1 || exec "$@"

# Xvfb picks a free display number itself and writes it to the pipe once it accepts clients.
# -noreset: a server that reset whenever its last client went would drop a test's next connection.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset "${extensions[@]}" 2>/dev/null; }
xvfb_pid=$XVFB_PID
number=""
read -r -t 60 number <&"${XVFB[0]}" || true
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  kill "$xvfb_pid" 2>/dev/null
  echo "run-on-own-display: Xvfb did not start; running on ${DISPLAY:-no display}" >&2
  exec "$@"
fi
stop_display() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}
trap stop_display EXIT
DISPLAY=":$number" "$@"
