# Reads Markdown pages (their paths from the tree's root as the file names) and writes, one a
# line, tab-separated:
#   E  PAGE:LINE  LINK  PATH     a relative link or picture, PATH its file from the tree's root
#   F  PAGE:LINE  LINK  REASON   a link that is wrong as it stands (an anchor without a heading,
#                                a path out of the tree, an empty link)
# Fenced and indented code, code spans and HTML comments hold no links. Headings are named as
# GitHub names their anchors: the text in lower case, ASCII punctuation dropped, each blank a
# hyphen, a repeated name followed by -1, -2, ...; bytes past ASCII are kept as they are.
# Run with LC_ALL=C, so that a byte is a character.

function dir_of(path) {
  return match(path, /\/[^\/]*$/) ? substr(path, 1, RSTART - 1) : ""
}

# The path with "." and ".." taken out; ".." left at its start when it climbs out of the tree.
function normal(path,   parts, kept, n, k, i) {
  n = split(path, parts, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == ".." && k > 0 && kept[k] != "..") { k--; continue }
    kept[++k] = parts[i]
  }
  path = ""
  for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") kept[i]
  return path == "" ? "." : path
}

# A link in a heading's text reads as its own text.
function link_text(text,   out, inner) {
  out = ""
  while (match(text, /\[[^\]]*\]\([^)]*\)/)) {
    inner = substr(text, RSTART + 1, RLENGTH - 1)
    sub(/\]\(.*$/, "", inner)
    out = out substr(text, 1, RSTART - 1) inner
    text = substr(text, RSTART + RLENGTH)
  }
  return out text
}

function anchor_of(text,   i, c, name) {
  text = tolower(link_text(text))
  name = ""
  for (i = 1; i <= length(text); i++) {
    c = substr(text, i, 1)
    if (c == " ") name = name "-"
    else if (c ~ /[a-z0-9_-]/ || c > "~") name = name c
  }
  return name
}

function add_heading(text,   name) {
  sub(/^ *#+[ \t]*/, "", text)
  sub(/[ \t]+#+[ \t]*$/, "", text)
  sub(/[ \t]+$/, "", text)
  name = anchor_of(text)
  if ((FILENAME, name) in headings) {
    repeats[FILENAME, name]++
    name = name "-" repeats[FILENAME, name]
  }
  headings[FILENAME, name] = 1
}

function check(link, where,   target, path, anchor, at) {
  sub(/^[ \t]+/, "", link)
  if (link ~ /^</) {
    target = substr(link, 2)
    sub(/>.*$/, "", target)
  } else {
    target = link
    sub(/[ \t].*$/, "", target)
  }
  if (target == "") { print "F\t" where "\t()\tan empty link"; return }
  if (target ~ /^[A-Za-z][A-Za-z0-9+.-]*:/ || target ~ /^\/\//) return  # not a file of the tree
  at = index(target, "#")
  path = at ? substr(target, 1, at - 1) : target
  anchor = at ? substr(target, at + 1) : ""
  if (path == "") path = FILENAME
  else if (path ~ /^\//) path = normal(substr(path, 2))
  else path = normal(dir_of(FILENAME) "/" path)
  if (path ~ /^\.\.(\/|$)/) { print "F\t" where "\t" target "\tthe path leaves the tree"; return }
  print "E\t" where "\t" target "\t" path
  if (anchor != "" && path ~ /\.md$/) {
    wanted[++anchors] = anchor
    wanted_page[anchors] = path
    wanted_where[anchors] = where
    wanted_link[anchors] = target
  }
}

FNR == 1 { fence = ""; indented = 0; blank = 1; paragraph = 0; pages[FILENAME] = 1 }

{
  line = $0
  where = FILENAME ":" FNR
  if (match(line, /^ *(```|~~~)/)) {
    marker = substr(line, RLENGTH - 2, 3)
    if (fence == "") fence = marker
    else if (marker == fence) fence = ""
    paragraph = 0
    next
  }
  if (fence != "") next
  if (line ~ /^[ \t]*$/) { blank = 1; paragraph = 0; next }
  if ((line ~ /^(    |\t)/) && (blank || indented)) { indented = 1; blank = 0; next }
  indented = 0
  blank = 0
  gsub(/<!--.*-->/, "", line)
  text = line
  gsub(/`/, "", text)  # a heading's code reads as its text
  gsub(/`[^`]*`/, "", line)
  if (line ~ /^ *#+([ \t]|$)/) { add_heading(text); paragraph = 0; next }
  if (paragraph && (line ~ /^ *=+ *$/ || line ~ /^ *-+ *$/)) { add_heading(paragraph_text); paragraph = 0; next }
  paragraph = line !~ /^ *([-*+|>]|[0-9]+\.)/
  paragraph_text = text
  rest = line
  while (match(rest, /\]\([^)]*\)/)) {
    link = substr(rest, RSTART + 2, RLENGTH - 3)
    rest = substr(rest, RSTART + RLENGTH)
    check(link, where)
  }
  if (match(line, /^ *\[[^\]]+\]:/)) check(substr(line, RLENGTH + 1), where)
}

END {
  for (i = 1; i <= anchors; i++) {
    if (!(wanted_page[i] in pages)) continue  # a page that is not there is told by its E line
    if (!((wanted_page[i], wanted[i]) in headings))
      print "F\t" wanted_where[i] "\t" wanted_link[i] "\tno heading #" wanted[i] " in " wanted_page[i]
  }
}
