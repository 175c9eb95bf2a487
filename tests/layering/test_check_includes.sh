#!/usr/bin/env bash
# The include check on a small planted tree: a clean tree passes; an include upwards or sideways
# is refused with its file and line.
set -euo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

plant() {   # plant ROOT: a clean tree of three layers, two folders side by side on top and in the middle
    rm -rf "$1"; mkdir -p "$1"/{app,tools,print,orders,platform/printers}
    echo 'Layers, top to bottom: `app`, `tools` > `print`, `orders` > `platform`' >"$1/README.md"
    printf '#include "print/A.h"\n#include "platform/B.h"\n#include <QString>\n' >"$1/app/W.cpp"
    printf '#include "print/A.h"\n#include "orders/O.h"\n' >"$1/tools/T.cpp"
    printf '#include "print/A.h"\n#include "platform/B.h"\n' >"$1/print/A.cpp"
    printf '#include "orders/O.h"\n#include "platform/printers/P.h"\n' >"$1/orders/O.cpp"
    printf '#pragma once\n#include "platform/B.h"\n' >"$1/platform/C.h"
    printf '#pragma once\n#include "platform/C.h"\n' >"$1/platform/printers/P.h"
}

plant "$tmp/clean"
"$check" "$tmp/clean" || fail "a clean tree was refused"

# case name | file | line to add | expected report
while IFS='|' read -r name file line expected; do
    plant "$tmp/case"
    printf '%s\n' "$line" >>"$tmp/case/$file"
    if out=$("$check" "$tmp/case"); then fail "$name: accepted"; fi
    grep -qF "$expected" <<<"$out" || fail "$name: report was '$out', expected '$expected'"
done <<'CASES'
upward from the bottom|platform/C.h|#include "app/W.h"|platform/C.h:3: includes app/, which stands above platform/
upward one layer|print/A.cpp|  #  include "tools/T.h"|print/A.cpp:3: includes tools/, which stands above print/
sideways on top|tools/T.cpp|#include "app/W.h"|tools/T.cpp:3: includes app/, which stands beside tools/
sideways in the middle|print/A.cpp|#include "orders/O.h"|print/A.cpp:3: includes orders/, which stands beside print/
upward from a subfolder|platform/printers/P.h|#include "print/A.h"|platform/printers/P.h:3: includes print/, which stands above platform/
CASES

echo '# no layering line' >"$tmp/clean/README.md"
set +e; "$check" "$tmp/clean" 2>/dev/null; rc=$?; set -e
[[ $rc -eq 2 ]] || fail "a README without the layering line gave $rc, not 2"
echo ok
