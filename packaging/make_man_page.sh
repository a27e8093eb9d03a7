#!/bin/sh
# Writes the man page of pelmora from its own help texts with help2man: the
# synopsis and global options from `pelmora --help`, then a section per
# command from `pelmora COMMAND --help`, the commands taken from the list in
# the global help, so the page follows the help as it changes.
#
#   sh make_man_page.sh PELMORA VERSION OUTPUT.1
set -eu
pelmora=$1 version=$2 output=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The command list of the global help: lines "  NAME ..." after "COMMAND".
"$pelmora" --help >"$work/help.txt"
commands=$(awk '/^[A-Za-z].*[Cc]ommands?:?$/ { listing = 1; next }
                 listing && /^  [a-z][a-z-]*( |$)/ { print $1 }' "$work/help.txt" | awk '!seen[$0]++')
if [ -z "$commands" ]; then
  commands=$(awk '/^  [a-z][a-z-]*( |$)/ && !/^  -/ { print $1 }' "$work/help.txt" | awk '!seen[$0]++')
fi

{
  echo '[NAME]'
  echo 'pelmora \- collect the configuration of Fibre Channel SAN switches over SNMP'
  echo '[COMMANDS]'
  for command in $commands; do
    if "$pelmora" "$command" --help >"$work/command.txt" 2>/dev/null; then
      echo ".SS \"pelmora $command\""
      echo '.nf'
      # The global and SNMPv3 option blocks, which every command's help
      # repeats, are on the page once, above.
      awk '/^(Global|SNMPv3) options/ { skip = 1; next } skip && /^$/ { skip = 0; next } !skip' "$work/command.txt" |
        sed -e 's/\\/\\e/g' -e 's/^[.'"'"']/\\\&&/'
      echo '.fi'
    fi
  done
  echo '[FILES]'
  echo '.TP'
  echo '/etc/pelmora/traps.conf'
  echo 'settings of pelmora\-traps.service'
  echo '.TP'
  echo '/etc/pelmora/fleet.conf, /etc/pelmora/inventory'
  echo 'settings and inventory of the nightly pelmora\-fleet.service'
  echo '.TP'
  echo '/var/lib/pelmora'
  echo 'trap records (traps/) and nightly runs (runs/)'
  echo '[SEE ALSO]'
  echo 'The README of the package, /usr/share/doc/pelmora.'
} >"$work/include.h2m"

help2man --no-info --section=1 --version-string="$version" --name='SAN switch configuration collector' \
  --include="$work/include.h2m" --output="$work/pelmora.1" "$pelmora"
mv "$work/pelmora.1" "$output"
