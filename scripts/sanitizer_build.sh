# Sourced by scripts/test and scripts/fuzz: how the sanitizer folders are
# configured, written once so both scripts share one AddressSanitizer build.
# clang, -O1 (readable reports, quick to compile) and line tables only (all a
# report's stack needs).
# The compiler is named on the command line, not only in CC/CXX: a folder an
# older script configured with g++ is then set up afresh for clang (CMake
# empties its cache when the compiler changes) instead of keeping g++.
sanitizer_build=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DDD_WERROR=ON -DDD_BENCH=OFF)

# AddressSanitizer and UndefinedBehaviorSanitizer, with libFuzzer's coverage
# hooks so the fuzz targets build in the same folder as the tests.
configure_asan() {
  CC=clang CXX=clang++ cmake -S . -B "$1" "${sanitizer_build[@]}" -DDD_SANITIZE=address,undefined -DDD_FUZZ=ON
}

configure_tsan() {
  CC=clang CXX=clang++ cmake -S . -B "$1" "${sanitizer_build[@]}" -DDD_SANITIZE=thread -DDD_FUZZ=OFF
}
