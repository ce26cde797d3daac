# Cross build for 64-bit Windows with Debian's mingw-w64 compilers. The posix thread model gives
# std::thread and std::mutex; everything is linked statically, so the executable needs no DLL
# beside it. Tests run under wine64 as CMake's cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VENDARO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VENDARO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VENDARO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VENDARO_MINGW_TRIPLET}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)

# Libraries come from mingw's own folder (zlib, the Windows import libraries) and from the
# prefixes of the statically cross-built ICU, expat, libzip and GoogleTest (build-windows passes
# them); never from the host. Paths under a root are not re-rooted, so the prefixes are roots.
set(VENDARO_WINDOWS_DEPS "" CACHE STRING "Prefixes of the statically cross-built libraries")
# CMake reads this file again for each compiler check, which must see the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VENDARO_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${VENDARO_MINGW_TRIPLET} ${VENDARO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the same places only, and gives the static link lines (Libs.private too).
set(vendaro_pkg_config_dirs /usr/${VENDARO_MINGW_TRIPLET}/lib/pkgconfig)
foreach(prefix IN LISTS VENDARO_WINDOWS_DEPS)
  list(PREPEND vendaro_pkg_config_dirs ${prefix}/lib/pkgconfig)
endforeach()
list(JOIN vendaro_pkg_config_dirs ":" vendaro_pkg_config_dirs)
set(ENV{PKG_CONFIG_LIBDIR} "${vendaro_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
