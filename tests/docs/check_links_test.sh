#!/usr/bin/env bash
# check_links.sh on a small tree of its own: first a page whose links are all good (files,
# folders, pictures, anchors as GitHub names them, and what is no link: code, comments, other
# schemes), which must pass; then a page of broken links, one a line, each of which must be told
# at its line with its reason, and nothing else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d /tmp/sq-links.XXXXXX)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/docs" "$tree/pictures"
: >"$tree/LICENSE"
: >"$tree/pictures/screen.svg"
printf '# The top\n' >"$tree/README.md"
cat >"$tree/docs/good.md" <<'PAGE'
# A guide

## Keys, and more: `--rate`

## Keys, and more: `--rate`

Underlined heading
------------------

[up](../LICENSE) ![a picture](../pictures/screen.svg "its title") [a folder](../pictures/)
[here](#a-guide) [again](#keys-and-more---rate-1) [underlined](#underlined-heading)
[the other page](../README.md#the-top) [angle](<../LICENSE>) [web](https://example.org/x.md)
[mail](mailto:someone@example.org) [picture in a link![p](../pictures/screen.svg)](good.md)
`[code](missing.md)` <!-- [comment](missing.md) -->

[ref]: ../LICENSE

    [indented code](missing.md)

```
[fenced](missing.md)
```
PAGE

# Each broken link, and what the check must say of it.
cases=(
  "[gone](missing.md)|missing.md: no such file or folder (docs/missing.md)"
  "![gone](../pictures/missing.svg)|../pictures/missing.svg: no such file or folder (pictures/missing.svg)"
  "[wrong case](Good.md)|Good.md: no such file or folder (docs/Good.md)"
  "[no heading](good.md#keys)|good.md#keys: no heading #keys in docs/good.md"
  "[repeated once](good.md#keys-and-more---rate-2)|good.md#keys-and-more---rate-2: no heading #keys-and-more---rate-2 in docs/good.md"
  "[no heading here](#nowhere)|#nowhere: no heading #nowhere in docs/bad.md"
  "[out](../../outside.md)|../../outside.md: the path leaves the tree"
  "[empty]()|(): an empty link"
  "[ref]: missing-ref.md|missing-ref.md: no such file or folder (docs/missing-ref.md)"
)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

bash "$here/check_links.sh" "$tree" >"$tree/out" 2>&1 || {
  cat "$tree/out" >&2
  fail "the good page was refused"
}

for case in "${cases[@]}"; do printf '%s\n' "${case%%|*}"; done >"$tree/docs/bad.md"
if bash "$here/check_links.sh" "$tree" >"$tree/out" 2>&1; then
  cat "$tree/out" >&2
  fail "the page of broken links passed"
fi
expected=$(for i in "${!cases[@]}"; do echo "docs/bad.md:$((i + 1)): ${cases[i]#*|}"; done)
told=$(grep -v '^FAIL: ' "$tree/out" || true)
[ "$told" = "$expected" ] || {
  diff <(echo "$expected") <(echo "$told") >&2 || true
  fail "the broken links told are not those expected (< expected, > told)"
}
echo "check_links.sh passed the good links and told each of ${#cases[@]} broken ones"
