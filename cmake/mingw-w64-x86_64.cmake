# Cross-building the Windows console launcher with Debian's mingw-w64 (posix threads, which
# GoogleTest needs). Everything is linked statically, so bhrstart.exe and the test programs
# run on a bare Windows (or under Wine) without any runtime DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BHR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BHR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BHR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BHR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BHR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
