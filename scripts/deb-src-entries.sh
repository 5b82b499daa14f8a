#!/usr/bin/env bash
# Prints, in apt's deb822 form, a source-package entry (Types: deb-src) for every binary-package
# entry this machine's apt sources have: the same URIs, Suites, Components and Signed-By, from
# /etc/apt/sources.list and the sources folder, one-line and deb822 entries alike. Entries that
# are disabled (Enabled: no) and the file this project writes itself are left out.
# The folder to read can be given (for tests); it defaults to /etc/apt.
set -euo pipefail
etc=${1:-/etc/apt}
own=orvalen-deb-src.sources

files=()
[ -f "$etc/sources.list" ] && files+=("$etc/sources.list")
# In apt's order: the folder's files by name, whatever their kind.
for f in "$etc"/sources.list.d/*; do
    case "$f" in *.list | *.sources) ;; *) continue ;; esac
    [ -f "$f" ] && [ "$(basename "$f")" != "$own" ] && files+=("$f")
done
((${#files[@]})) || exit 0

for f in "${files[@]}"; do
    case "$f" in
    *.sources)
        # One stanza per entry, blank lines between; a field may go on in indented lines,
        # comments start with #.
        awk '
            function flush() {
                if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no" && uris != "" && suites != "") {
                    print "Types: deb-src"
                    print "URIs: " uris
                    print "Suites: " suites
                    if (components != "") print "Components: " components
                    if (signed != "") print "Signed-By: " signed
                    print ""
                }
                types = uris = suites = components = signed = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[A-Za-z-]+:/ {
                field = tolower(substr($0, 1, index($0, ":") - 1))
                value = substr($0, index($0, ":") + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", value)
                if (field == "types") types = value
                else if (field == "uris") uris = value
                else if (field == "suites") suites = value
                else if (field == "components") components = value
                else if (field == "signed-by") signed = value
                else if (field == "enabled") enabled = tolower(value)
                next
            }
            { gsub(/^[ \t]+|[ \t]+$/, ""); if (field == "uris") uris = uris " " $0
              else if (field == "suites") suites = suites " " $0
              else if (field == "components") components = components " " $0 }
            END { flush() }
        ' "$f"
        ;;
    *)
        # deb [options] URI SUITE [COMPONENT...]
        awk '
            /^[ \t]*deb[ \t]/ {
                sub(/#.*/, "")
                n = split($0, w, /[ \t]+/)
                i = (w[1] == "" ? 2 : 1) + 1
                signed = ""
                if (w[i] ~ /^\[/) {
                    opts = ""
                    while (i <= n) { opts = opts " " w[i]; if (w[i] ~ /\]$/) { i++; break } i++ }
                    if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
                }
                if (i + 1 > n) next
                uri = w[i]; suite = w[i + 1]; comps = ""
                for (j = i + 2; j <= n; j++) if (w[j] != "") comps = comps (comps == "" ? "" : " ") w[j]
                print "Types: deb-src"
                print "URIs: " uri
                print "Suites: " suite
                if (comps != "") print "Components: " comps
                if (signed != "") print "Signed-By: " signed
                print ""
            }
        ' "$f"
        ;;
    esac
done | awk 'BEGIN { RS = "" } !seen[$0]++ { if (n++) print ""; print }'
