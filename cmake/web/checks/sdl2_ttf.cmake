# Configure check answers for sdl2_ttf under emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 () (scripts/web_libs).
set(LIBC_IS_GLIBC "" CACHE INTERNAL "")
