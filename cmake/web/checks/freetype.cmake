# Configure check answers for freetype under emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 () (scripts/web_libs).
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
