# Configure check answers for box2d under emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 () (scripts/web_libs).
