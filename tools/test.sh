#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
# Then the parsers of outside data and the engine's hostile-argument tests run
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")

sanitized_targets=(tests_app tests_engine tests_sstvengine tests_receive tests_images tests_net)
sanitized_tests='^(app\.Prefs|engine\.|sstvengine\.(EngineLibrary|Vis|BlockSize|DecodeStates|Mp3|WavWriter|UdpAudioListener|UdpCommand|Utf8Prefix)|receive\.(Wav|ReceiveWav)|images\.(ImageFiles|Thumbnails)|net\.)'
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSTATION_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)" --target SstvEngine TestSstvEngine "${sanitized_targets[@]}"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$(nproc)" -R "$sanitized_tests")
