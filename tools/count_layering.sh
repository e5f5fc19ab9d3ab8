#!/bin/sh
# Counts what keeps the program's layers apart, by plain grep over the source folders; run it from
# the repository's top folder. Every figure but the last should be 0 or as named.
set -u
below="receive images transmit editor net widgets engine"

# An include of app/ outside app/core/, in quotes or angle brackets, relative or not.
app_include='#include *[<"](\.\./)*app/([^c]|c[^o]|co[^r]|cor[^e]|core[^/])'

count() { # pattern, folders...
    pattern=$1
    shift
    grep -rE --include='*.h' --include='*.cpp' "$pattern" "$@" 2>/dev/null | wc -l | tr -d ' '
}

echo "includes of app/ (outside app/core/) from below app/: $(count "$app_include" $below)"
echo "files below app/ including app/ (outside app/core/): $(grep -rlE --include='*.h' --include='*.cpp' "$app_include" $below 2>/dev/null | wc -l | tr -d ' ')"
echo "App::instance() calls below app/: $(count 'App::instance\(\)' $below)"
if grep -qE 'class App\b[^;{]*\bAppSettings\b' app/App.h; then
    echo "App inherits AppSettings: yes"
else
    echo "App inherits AppSettings: no"
fi
echo "includes of another subsystem's files from a subsystem: $(for s in receive images transmit editor net; do grep -rhE --include='*.h' --include='*.cpp' '#include *[<"](\.\./)*(receive|images|transmit|editor|net)/' $s | grep -vE "#include *[<\"](\.\./)*$s/"; done | wc -l | tr -d ' ')"
echo "declarations of readPictureFile: $(grep -rE --include='*.h' '\breadPictureFile\(' app $below ui | wc -l | tr -d ' ')"
echo "includes of the engine's internals from the program: $(count '#include *[<"](\.\./)*sstvengine/' app $below ui)"
echo "ui/ files including app/ (outside app/core/): $(grep -rlE --include='*.h' --include='*.cpp' "$app_include" ui | wc -l | tr -d ' ')"
