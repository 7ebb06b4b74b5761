# Configure check answers for sdl2_mixer under emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 () (scripts/web_libs).
