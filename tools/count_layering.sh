#!/bin/sh
# Counts what keeps the program's layers apart, by plain grep over the source folders; run it from
# the repository's top folder. Every figure but the last should be 0 or as named.
set -u
below="receive images transmit editor net widgets engine"

count() { # pattern, folders...
    pattern=$1
    shift
    grep -rE --include='*.h' --include='*.cpp' "$pattern" "$@" 2>/dev/null | wc -l | tr -d ' '
}

echo "includes of app/ (outside app/core/) from below app/: $(count '#include "app/([^c]|c[^o]|co[^r]|cor[^e]|core[^/])' $below)"
echo "files below app/ including app/ (outside app/core/): $(grep -rlE --include='*.h' --include='*.cpp' '#include "app/([^c]|c[^o]|co[^r]|cor[^e]|core[^/])' $below 2>/dev/null | wc -l | tr -d ' ')"
echo "App::instance() calls below app/: $(count 'App::instance\(\)' $below)"
if grep -qE 'class App\b[^;{]*\bAppSettings\b' app/App.h; then
    echo "App inherits AppSettings: yes"
else
    echo "App inherits AppSettings: no"
fi
echo "includes of another subsystem's files from a subsystem: $(for s in receive images transmit editor net; do grep -rhE --include='*.h' --include='*.cpp' '#include "(receive|images|transmit|editor|net)/' $s | grep -v "#include \"$s/"; done | wc -l | tr -d ' ')"
echo "declarations of readPictureFile: $(grep -rE --include='*.h' '\breadPictureFile\(' app $below ui | wc -l | tr -d ' ')"
echo "ui/ files including app/ (outside app/core/): $(grep -rlE --include='*.h' --include='*.cpp' '#include "app/([^c]|c[^o]|co[^r]|cor[^e]|core[^/])' ui | wc -l | tr -d ' ')"
