#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
# Then the parsers of outside data and the engine's hostile-argument tests run
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded
# tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
source tools/configure.sh

# Why the stages are arranged so: on a small machine the three builds take most of the run, and the
# sound-server tests (label "realtime") play whole pictures in real time, one at a time, minutes
# of waiting that need little CPU. So the main suite runs first without them; then they run in the
# background, still one at a time, while the two sanitized builds compile; the sanitized suites run
# only once they have finished. Their output is shown when they end, and a failure among them fails
# the run. Where the run may (as root), the group runs at a higher priority than the compilers: the
# server needs its sound thread on time, the compiler does not. The builds themselves keep the
# normal priority, since on a busy machine a lowered one would starve them.
# Precompiled Qt and standard headers were measured and left out: with debug information the core
# library's header came to 180 MB, and its files took 8.8 s of CPU each with it against 9.1 s without.
(cd build && ctest --output-on-failure -j"$(nproc)" -LE '^realtime$')

realtime_log="$(mktemp)"
realtime_pid=
finish_realtime() {
  local status=0
  if [ -n "$realtime_pid" ]; then
    wait "$realtime_pid" || status=$?
    realtime_pid=
    echo "== The real-time sound-server tests (run beside the sanitized builds):"
    cat "$realtime_log"
    rm -f "$realtime_log"
  fi
  return "$status"
}
# A stage that fails still waits for the group, so no sound server is left behind and its output is shown.
trap 'finish_realtime || true' EXIT
realtime_nice=()
if [ "$(id -u)" -eq 0 ]; then realtime_nice=(nice -n -10); fi
(cd build && exec "${realtime_nice[@]}" ctest --output-on-failure -L '^realtime$') >"$realtime_log" 2>&1 &
realtime_pid=$!

sanitized_targets=(tests_app tests_engine tests_sstvengine tests_receive tests_images tests_net tests_editor tests_transmit_core tests_transmit)
sanitized_tests='^(app\.(Prefs|PictureLoader)|engine\.|sstvengine\.(EngineLibrary|Vis|BlockSize|DecodeStates|Mp3|WavWriter|UdpAudioListener|UdpCommand|Utf8Prefix)|receive\.(Wav|ReceiveWav)|images\.(ImageFiles|Thumbnails|ReceivedImageWindowTest\.ClosingAndReopening)|receive\.AudioFiles\.ClosingTheWindowDuringARead|net\.|editor\.ObjectsFile|transmit_core\.(Civ(Frames|Parser|Poll|PseudoTerminal)|SdrReplies)|transmit\.CwToneTest\.SendCwHandsTheWholeText)'
station_configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSTATION_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)" --target SstvEngine TestSstvEngine "${sanitized_targets[@]}"

# The engine's threaded tests, the end-to-end receive tests and the program's reading workers again
# under ThreadSanitizer: the engine's threads, the program's poll, the bitmaps both sides share, the
# worker that reads pictures for the window and the one that reads the editor's objects files. Any
# report fails the test (the sanitizer's exit code); tools/tsan.supp names the third-party libraries
# it may not judge.
# Two tests are left out whose deadlines a sanitized decoder cannot meet (a 30 s picture, and a
# memory measurement over ten minutes of audio); the same threads run in the others.
tsan_targets=(tests_sstvengine tests_receive tests_app tests_editor)
tsan_tests='^(sstvengine\.(EngineLibrary|FalseVisJoin|Mp3Join|TransmitJoin|UdpJoin|AudioEngineInput|AudioEngineStream|SilentFallbackTest|OutputPipeline|OutputPipelineAhead|TransmitQueueTest|TransmitQueueHold|TransmitQueueRealTime|TransmitQueueThreads|UdpAudioListener|SpscRing)|receive\.(ReceiveEndToEnd|AudioFileEndToEnd)|app\.PictureLoader|editor\.ObjectsFileReader)\.'
# The stereo WAV and MP3 test forks the MP3 encoder from a process that already runs threads, which
# ThreadSanitizer does not support (it ends the child); the other audio-file tests keep the file path covered.
tsan_slow='^(sstvengine\.(EngineLibrary\.RealSignalReportsAndNoiseAbortThroughTheEntries|MemoryJoin\.)|receive\.AudioFileEndToEnd\.AStereoWavAndAnMp3OfARenderedPictureAreDecodedThroughTheMenu)'
station_configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTATION_TSAN=ON
cmake --build build-tsan -j"$(nproc)" --target SstvEngine TestSstvEngine "${tsan_targets[@]}"

finish_realtime

# With leak checking on, a leak of the project's own fails its test; tools/lsan.supp is where a
# third-party library's lifetime allocations would be named, each with its reason.
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/../tools/lsan.supp:print_suppressions=0" \
    ctest --output-on-failure -j"$(nproc)" -R "$sanitized_tests")
(cd build-tsan && TSAN_OPTIONS="suppressions=$PWD/../tools/tsan.supp" \
    ctest --output-on-failure -j"$(nproc)" -R "$tsan_tests" -E "$tsan_slow")
