#!/usr/bin/env bash
# The docs stay whole as the tree moves: every ./dev command is documented,
# every page under docs/ is reachable from the README, and every relative link
# in them leads to a file that exists.
#
#   check_docs.sh SOURCE_DIR
set -euo pipefail
cd "$1"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The commands as ./dev's own table lists them: "name args|what".
mapfile -t commands < <(sed -n 's/^    "\([a-z-]*\)[^|"]*|.*"$/\1/p' dev)
[ ${#commands[@]} -gt 0 ] || fail "no commands read from ./dev's table"
for name in "${commands[@]}"; do
    grep -rqF -- "./dev $name" README.md docs/ || fail "./dev $name is in no page of docs/ nor the README"
done

for page in docs/*.md; do
    grep -qF "](${page})" README.md || fail "$page is not linked from README.md"
done

# Relative links, with any #anchor dropped: [text](path) in README.md and docs/.
for file in README.md docs/*.md; do
    dir=$(dirname "$file")
    while IFS= read -r target; do
        target=${target%%#*}
        [ -n "$target" ] || continue
        [ -e "$dir/$target" ] || fail "$file links to $target, which does not exist"
    done < <(grep -o '](\([^)]*\))' "$file" | sed 's/^](\(.*\))$/\1/' | grep -v '^[a-z]*:')
done

[ $failed -eq 0 ] && echo "docs: ${#commands[@]} commands documented, every page linked, every link whole"
exit $failed
