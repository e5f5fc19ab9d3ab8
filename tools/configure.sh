# Sourced by build.sh and test.sh from the clone's root: station_configure FOLDER [cmake options...]
# configures a build folder the way every CI stage builds.
# Why so: the three builds (plain, AddressSanitizer, ThreadSanitizer) are most of a run's CPU time, and
# most of a file's compile time goes to reading the Qt, standard and GoogleTest headers. A unity build
# compiles a target's files in batches of eight through one compiler run each, reading those headers
# once per batch. Ninja starts a target's files as soon as the generated headers they need exist,
# where make waits for every library the target links, so the cores stay busy across targets.
# A folder made earlier by another generator keeps it: CMake refuses to switch in place.
source tools/compiler-cache.sh
station_configure() {
  local folder=$1
  shift
  local generator=()
  if [ ! -f "$folder/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S . -B "$folder" "${generator[@]}" "${station_cmake_cache_args[@]}" \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 "$@" >/dev/null
}
