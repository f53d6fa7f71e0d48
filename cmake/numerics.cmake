# The build settings that keep every result an IEEE double, whatever flags the user adds.

# Only GCC and Clang are known to honour the options below.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
  message(FATAL_ERROR "VANT builds with GCC or Clang only: no other compiler is known to round "
                      "every result to double with the options this project sets")
endif()

# Options that trade exact IEEE double rounding for speed, whether they come from CXXFLAGS,
# the cache or a toolchain file: the configure fails rather than build a benchmark whose
# kernel does different work.
set(vant_flag_sources CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS)
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  list(APPEND vant_flag_sources CMAKE_CXX_FLAGS_${config} CMAKE_EXE_LINKER_FLAGS_${config})
endforeach()
set(vant_unsafe_flags "(^| )(-Ofast|-ffast-math|-funsafe-math-optimizations|-fassociative-math|\
-freciprocal-math|-ffinite-math-only|-fno-signed-zeros|-ffp-contract=(fast|on)|\
-fexcess-precision=fast|-ffp-model=(fast|aggressive)|-fapprox-func|-mrecip[^ ]*|-mdaz-ftz)( |$)")
foreach(variable IN LISTS vant_flag_sources)
  if("${${variable}}" MATCHES "${vant_unsafe_flags}")
    message(FATAL_ERROR "${variable} holds ${CMAKE_MATCH_2}, which lets the compiler round "
                        "differently from IEEE double; VANT's figures would not compare")
  endif()
endforeach()

# After the user's flags on every command line, so these win: no fused multiply-add (GCC fuses
# by default wherever the CPU has it, Clang within an expression), no fast-math shortcuts.
add_compile_options(-ffp-contract=off -fno-fast-math)
