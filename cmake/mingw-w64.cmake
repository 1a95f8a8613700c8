# Cross build for Windows with MinGW-w64 (the "-posix" compilers, whose C++
# threads the engine's tests use). QVEX_MINGW_ARCH picks the target: i686 (the
# 32-bit applet libraries) or x86_64 (the same sources as 64-bit Windows,
# whose programs run under Wine).
#
#   cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DQVEX_MINGW_ARCH=i686
#
# The language runtime (libgcc, libstdc++, winpthreads) is linked statically,
# so a library needs nothing beside it but the system's own DLLs and the
# platform libraries it imports.

if(NOT QVEX_MINGW_ARCH)
  set(QVEX_MINGW_ARCH "$ENV{QVEX_MINGW_ARCH}")
endif()
if(NOT QVEX_MINGW_ARCH)
  set(QVEX_MINGW_ARCH i686)
endif()
if(NOT QVEX_MINGW_ARCH MATCHES "^(i686|x86_64)$")
  message(FATAL_ERROR "QVEX_MINGW_ARCH is '${QVEX_MINGW_ARCH}'; use i686 or x86_64")
endif()
# try_compile projects read this file again and need the choice too.
set(ENV{QVEX_MINGW_ARCH} ${QVEX_MINGW_ARCH})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QVEX_MINGW_ARCH)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QVEX_MINGW_ARCH})
set(_triplet ${QVEX_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)
set(CMAKE_NM ${_triplet}-nm CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${_triplet}-objdump CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config, too, looks into the target's root only, never at the build
# machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${_triplet}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# A release build is optimised as the Linux builds are (-O2: GCC 12's -O3
# reports false overlaps in std::string, fatal with warnings as errors) and
# its libraries carry no symbol table.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE "-s" CACHE STRING "")

# 32-bit code does its floating-point arithmetic in SSE2 registers, as 64-bit
# code does, so that every computed value (a lookup table's curve, a rounded
# rate) comes out the same in every form: the x87 unit's wider intermediates
# round differently. The curves' vector code then passes its vectors as the
# 64-bit form does. A host built by another compiler keeps the stack only
# 4-byte aligned, so a function that needs more aligns it itself.
if(QVEX_MINGW_ARCH STREQUAL "i686")
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
