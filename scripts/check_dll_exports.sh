#!/bin/sh
# Checks Pelmora.dll as the host sees it: a PE32 (i386) DLL whose export
# table holds exactly the fifteen entry points by their plain names, and
# which imports from system DLLs and the host's pelmorahost.dll only.
#
#   sh scripts/check_dll_exports.sh PATH/Pelmora.dll [OBJDUMP]
set -eu
dll=$1
objdump=${2:-i686-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll")
status=0

echo "$dump" | grep -q 'file format pei-i386' || { echo "not an i386 PE file: $dll"; status=1; }
echo "$dump" | grep -q '^Magic.*(PE32)' || { echo "not PE32: $dll"; status=1; }
# The flags listed under Characteristics, one per line, up to the blank line.
echo "$dump" | sed -n '/^Characteristics/,/^$/p' | grep -qx '[[:space:]]*DLL' || { echo "not a DLL: $dll"; status=1; }

# The export table's name list: lines "[ordinal] name" after "[Ordinal/Name Pointer] Table".
exports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
expected=$(printf '%s\n' Configuration Discovery EventError EventInfo FeatureDescription FeatureId FeatureName \
  FeatureVersion Fini Init ModInfo ProductId ProductVersion SnmpTrap Verify | sort)
if [ "$exports" != "$expected" ]; then
  echo "export table differs from the fifteen entry points:"
  echo "--- expected"; echo "$expected"; echo "--- found"; echo "$exports"
  status=1
fi

# Imported DLLs: Windows system DLLs and the host's; no C++ runtime DLL.
imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
for name in $imports; do
  case $(echo "$name" | tr 'A-Z' 'a-z') in
    kernel32.dll|msvcrt.dll|pelmorahost.dll) ;;
    *) echo "unexpected import: $name"; status=1 ;;
  esac
done

[ $status -eq 0 ] && echo "Pelmora.dll: PE32 DLL, exports $(echo "$exports" | wc -l) entry points, imports: $(echo $imports)"
exit $status
