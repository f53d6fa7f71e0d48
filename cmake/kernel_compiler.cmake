# The compiler of the timed kernel: clang++ when installed, whose split loop runs faster than
# g++'s, else the project's own; and vant_clang_kernel(), which builds the kernel with clang++.

find_program(VANT_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
option(VANT_KERNEL_WITH_CLANG "Build the timed kernel with clang++ when it is installed" ON)
set(VANT_KERNEL_SOURCE ${PROJECT_SOURCE_DIR}/src/kernel/kernel.cpp)

#[[
Adds to target the object of the kernel built by clang++ with the project's numeric flags
(-O3, no fused multiply-add, no fast-math, generic x86-64), its function renamed to symbol.
#]]
function(vant_clang_kernel target symbol)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.o)
  set(includes "$<TARGET_PROPERTY:vant_kernel,INCLUDE_DIRECTORIES>")
  set(werror "")
  if(VANT_WERROR)
    set(werror -Werror)
  endif()
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${VANT_CLANGXX} -std=c++20 -O3 -ffp-contract=off -fno-fast-math -Wall -Wextra
            -Wpedantic ${werror} "-I$<JOIN:${includes},;-I>" -Dhierarchical_integrate=${symbol}
            -MD -MF ${object}.d -c ${VANT_KERNEL_SOURCE} -o ${object}
    DEPENDS ${VANT_KERNEL_SOURCE}
    DEPFILE ${object}.d
    COMMAND_EXPAND_LISTS
    COMMENT "Building the kernel with clang++ as ${symbol}")
  target_sources(${target} PRIVATE ${object})
endfunction()

#[[
Builds the timed kernel of target (the folder that lists kernel.cpp) with clang++ where that is
installed. Only a plain native optimised build swaps compilers: instrumented, cross and toolchain
builds keep their own compiler for every file, so they test and measure what they mean to.
#]]
function(vant_kernel_compiler target)
  if(VANT_KERNEL_WITH_CLANG AND VANT_CLANGXX AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT CMAKE_CROSSCOMPILING
     AND NOT CMAKE_TOOLCHAIN_FILE AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64"
     AND NOT VANT_SANITIZE AND NOT VANT_SANITIZE_THREAD AND NOT VANT_BUILD_FUZZ)
    set_source_files_properties(${VANT_KERNEL_SOURCE} PROPERTIES HEADER_FILE_ONLY ON)
    vant_clang_kernel(${target} hierarchical_integrate)
    set(compiler ${VANT_CLANGXX})
  else()
    set(compiler ${CMAKE_CXX_COMPILER})
  endif()
  message(STATUS "The timed kernel is built by ${compiler}")
endfunction()
