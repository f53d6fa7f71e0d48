# Toolchain: the host's clang++ in place of g++.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
