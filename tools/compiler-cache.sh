# Sourced by build.sh and test.sh from the clone's root: the compiler cache every build folder uses.
# The cache lives outside the clone, so a fresh clone (CI makes one per run) finds the objects an
# earlier one compiled; paths are hashed relative to the clone's root and the compiler's working
# folder is left out, so the same sources at another path hit. CCACHE_DIR, when set, is kept.
# The sloppiness lets a fresh clone hit at all: every file in it was written moments before the build,
# which ccache otherwise takes for a header changing under the compiler; it checks contents instead.
station_cmake_cache_args=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  export CCACHE_BASEDIR="$(pwd -P)"
  export CCACHE_NOHASHDIR=true
  export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
  station_cmake_cache_args=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
