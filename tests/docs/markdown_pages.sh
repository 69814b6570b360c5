# shellcheck shell=bash
# The Markdown pages of a source tree, sourced by the scripts that read them.
#
# markdown_pages ROOT: each page's path from ROOT, one a line, sorted. In a git checkout whose top
# is ROOT, the *.md files git tracks or would track (new ones included, ignored ones such as the
# build trees left out); elsewhere every *.md under ROOT outside build/ and build-*/.
markdown_pages() {
  local root top
  root=$(cd "$1" && pwd -P)
  top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null || true)
  if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$root" ]; then
    git -C "$root" ls-files --cached --others --exclude-standard -- '*.md' |
      while IFS= read -r page; do [ ! -f "$root/$page" ] || printf '%s\n' "$page"; done | sort -u
  else
    (cd "$root" && find . -name '*.md' -type f -not -path './build/*' -not -path './build-*' \
      -not -path '*/.git/*' | sed 's|^\./||' | sort)
  fi
}
