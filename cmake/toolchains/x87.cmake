# Toolchain: 32-bit x86 with x87 arithmetic (g++ -m32 -mfpmath=387, Debian's g++-12-multilib).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# The kernel's <asm/...> headers serve both word sizes; the package that would link them for
# -m32 (gcc-multilib) cannot be installed beside a cross compiler, so they are searched last.
set(CMAKE_C_FLAGS_INIT "-m32 -mfpmath=387 -idirafter /usr/include/x86_64-linux-gnu")
set(CMAKE_CXX_FLAGS_INIT "-m32 -mfpmath=387 -idirafter /usr/include/x86_64-linux-gnu")

# Natively where the kernel runs 32-bit programs, else under qemu-user.
execute_process(COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE vant_native_i386
                OUTPUT_QUIET ERROR_QUIET)
if(NOT vant_native_i386 EQUAL 0)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L /)
endif()
set(VANT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "")
