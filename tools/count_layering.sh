#!/bin/sh
# Counts what keeps the program's layers apart, by plain grep over the source folders; run it from
# the repository's top folder. Every figure but the last should be 0 or as named.
set -u
# The folder lists are the layering check's own, so that both count the same folders.
folders() { /usr/bin/python3 "$(dirname "$0")/check_includes.py" --folders "$1"; }
subsystems=$(folders subsystems)
below=$(folders below-app)
program=$(folders program)
# The subsystems as one alternative of a pattern: receive|images|...
any_subsystem=$(echo $subsystems | tr ' ' '|')

# An include of app/, in quotes or angle brackets, relative or not.
app_include='#include *[<"](\.\./)*app/'

count() { # pattern, folders...
    pattern=$1
    shift
    grep -rE --include='*.h' --include='*.cpp' "$pattern" "$@" 2>/dev/null | wc -l | tr -d ' '
}

echo "includes of app/ from below app/: $(count "$app_include" $below)"
echo "files below app/ including app/: $(grep -rlE --include='*.h' --include='*.cpp' "$app_include" $below 2>/dev/null | wc -l | tr -d ' ')"
echo "App::instance() calls below app/: $(count 'App::instance\(\)' $below)"
if grep -qE 'class App\b[^;{]*\bAppSettings\b' app/App.h; then
    echo "App inherits AppSettings: yes"
else
    echo "App inherits AppSettings: no"
fi
echo "includes of another subsystem's files from a subsystem: $(for s in $subsystems; do grep -rhE --include='*.h' --include='*.cpp' "#include *[<\"](\\.\\./)*($any_subsystem)/" $s | grep -vE "#include *[<\"](\.\./)*$s/"; done | wc -l | tr -d ' ')"
echo "declarations of readPictureFile: $(grep -rE --include='*.h' '\breadPictureFile\(' app common $below ui | wc -l | tr -d ' ')"
echo "includes of the engine's internals from the program: $(count '#include *[<"](\.\./)*sstvengine/' app common $below ui)"
echo "ui/ files including app/: $(grep -rlE --include='*.h' --include='*.cpp' "$app_include" ui | wc -l | tr -d ' ')"
echo "engine calls in receive's panel: $(grep -rhoE --include='*.cpp' '\bengine(\(\))?\.[A-Za-z_]+\(' receive/panel | wc -l | tr -d ' ')"
echo "engine calls in receive's core: $(grep -rhoE --include='*.cpp' '\bengine(\(\))?\.[A-Za-z_]+\(' $(ls -d receive/* | grep -v '/panel$') | wc -l | tr -d ' ')"
echo "App::instance() calls in ui/: $(count 'App::instance\(\)' ui)"
echo "ui/ files naming the whole settings record: $(grep -rlE --include='*.h' --include='*.cpp' '\bAppSettings\b|settings\(\)\.(receive|images|transmit|editor|net|station)\b' ui | wc -l | tr -d ' ')"
# The station, a port or a window made, or a control wired, anywhere but the composition root (app/:
# the application object makes the windows that outlive a main window, the station the rest). A
# panel wires the controls it owns; the frame's panel is ui/FramePanel. A window's attach() hands a
# control its data and ports.
made_outside="$(grep -rnE --include='*.h' --include='*.cpp' 'make_unique<Station>|std::make_unique<[A-Za-z:]*Neighbours>|\bnew [A-Za-z]+Window\b|make_unique<[A-Za-z]+Window>|\bwire\(|->attach\(' app ui $below | grep -vE '^app/' | grep -vE "^(($any_subsystem)/panel/|ui/FramePanel\\.cpp:)" | grep -vE '^widgets/' | wc -l | tr -d ' ')"
echo "places that make the station, a port or a window, or wire a control, outside app/ and the panels: $made_outside"
# Folder cycles: folders (by the file's folder) that include each other in a loop.
echo "folder cycles: $(/usr/bin/python3 - $program <<'PY'
import pathlib, re, posixpath, sys
root = pathlib.Path('.')
inc = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
folders = sys.argv[1:]
edges = {}
for top in folders:
    for f in root.joinpath(top).rglob('*'):
        if f.suffix not in ('.h', '.cpp'):
            continue
        src = f.parent.as_posix()
        for name in inc.findall(f.read_text(errors='replace')):
            for base in (src, ''):
                p = posixpath.normpath(posixpath.join(base, name))
                if root.joinpath(p).is_file():
                    dst = posixpath.dirname(p)
                    if dst != src:
                        edges.setdefault(src, set()).add(dst)
                    break
# Tarjan's strongly connected components.
index, low, stack, on, out, n = {}, {}, [], set(), [], [0]
def visit(v):
    index[v] = low[v] = n[0]; n[0] += 1; stack.append(v); on.add(v)
    for w in edges.get(v, ()):
        if w not in index:
            visit(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v:
                break
        if len(comp) > 1:
            out.append(sorted(comp))
sys.setrecursionlimit(10000)
for v in list(edges):
    if v not in index:
        visit(v)
print(len(out), ' '.join('{' + ', '.join(c) + '}' for c in out))
PY
)"
