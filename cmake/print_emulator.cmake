# Prints the command, one word a line, that runs a program built with the toolchain file
# TOOLCHAIN on this machine: its CMAKE_CROSSCOMPILING_EMULATOR, nothing where programs run as
# they are.
#   cmake -DTOOLCHAIN=FILE -P cmake/print_emulator.cmake
include(${TOOLCHAIN})
foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${word}")
endforeach()
