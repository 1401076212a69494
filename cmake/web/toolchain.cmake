# The browser build: emscripten's toolchain, with the libraries that cmake/web/deps.sh built for
# WebAssembly (its prefix in TILTARO_WEB_DEPS, a cache variable or the environment).
if(NOT TILTARO_WEB_DEPS)
  set(TILTARO_WEB_DEPS "$ENV{TILTARO_WEB_DEPS}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TILTARO_WEB_DEPS)
set(TILTARO_WEB_DEPS "${TILTARO_WEB_DEPS}" CACHE PATH "Prefix of the WebAssembly libraries (cmake/web/deps.sh)")
if(NOT EXISTS "${TILTARO_WEB_DEPS}/.complete")
  message(FATAL_ERROR "TILTARO_WEB_DEPS does not name a finished cmake/web/deps.sh prefix: run scripts/build-web.sh")
endif()

execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE TILTARO_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT TILTARO_EMSCRIPTEN_ROOT)
  set(TILTARO_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include(${TILTARO_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

list(APPEND CMAKE_FIND_ROOT_PATH "${TILTARO_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${TILTARO_WEB_DEPS}")
# pkg-config looks only at the prefix, never at the build machine's own libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${TILTARO_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Standard headers the emscripten release's libc++ lacks (see the files there).
# The header-only libraries (nlohmann, toml++) sit in the prefix; clang 14 warns that its support
# of the experimental coroutine header is going away, which is what emscripten 3.1.6 has.
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${CMAKE_CURRENT_LIST_DIR}/include -isystem ${TILTARO_WEB_DEPS}/include -Wno-deprecated-experimental-coroutine")
# Optimised for size: the download is the phone's first wait, and clang 14 crashes splitting some
# of the game's coroutines at -O2 and above.
set(CMAKE_C_FLAGS_RELEASE_INIT "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os -DNDEBUG")
