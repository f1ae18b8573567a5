#!/bin/sh
# What a program exports to the libraries it loads at run time, and pulls in
# for them: every symbol those libraries leave undefined that one of our
# module archives defines. Writes <out>.list (a dynamic list for the linker)
# and <out>.rsp (the compiler options that use it, one symbol each kept).
#   loaded_exports.sh <out> <loaded library>... -- <archive>...
# SPDX-License-Identifier: GPL-3.0-or-later
set -eu
out=$1
shift
libraries=
while [ "$1" != "--" ]; do
  libraries="$libraries $1"
  shift
done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2086
nm -D --undefined-only --format=posix $libraries | awk '{ print $1 }' | sort -u > "$work/wanted"
nm --defined-only --extern-only --format=posix "$@" 2>/dev/null |
  awk 'NF >= 2 && $2 ~ /^[TDRBVW]$/ { print $1 }' | sort -u > "$work/ours"
comm -12 "$work/wanted" "$work/ours" > "$work/symbols"
{
  echo "{"
  sed 's/.*/  "&";/' "$work/symbols"
  echo "};"
} > "$out.list.new"
{
  echo "-Wl,--dynamic-list=$out.list"
  sed 's/.*/-Wl,--undefined=&/' "$work/symbols"
} > "$out.rsp.new"
mv "$out.list.new" "$out.list"
mv "$out.rsp.new" "$out.rsp"
