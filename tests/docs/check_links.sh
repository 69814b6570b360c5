#!/usr/bin/env bash
# Every relative link and picture of a tree's Markdown pages points at a file or folder that
# exists in the tree, and every #anchor into a Markdown page names one of its headings. Each
# link that does not is told as PAGE:LINE, and the check fails.
#
#   check_links.sh ROOT     the pages of the tree at ROOT (see markdown_pages.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:?the root of the tree to check}" && pwd -P)
source "$here/markdown_pages.sh"
cd "$root"

mapfile -t pages < <(markdown_pages "$root")
((${#pages[@]})) || {
  echo "FAIL: no Markdown page under $root" >&2
  exit 1
}

# The awk script's lines: E for a link to a file to look for, F for a link wrong as it stands.
links=0
problems=()
while IFS=$'\t' read -r kind where link detail; do
  case $kind in
    E)
      links=$((links + 1))
      [ -e "$detail" ] || problems+=("$where: $link: no such file or folder ($detail)")
      ;;
    F) problems+=("$where: $link: $detail") ;;
  esac
done < <(LC_ALL=C awk -f "$here/markdown_links.awk" "${pages[@]}")

if ((${#problems[@]})); then
  printf '%s\n' "${problems[@]}" | sort -t: -k1,1 -k2,2n >&2
  echo "FAIL: ${#problems[@]} broken link(s) in the Markdown pages" >&2
  exit 1
fi
echo "$links links in ${#pages[@]} Markdown pages, each to a file and heading that exist"
