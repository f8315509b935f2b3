# GCC 12 warns at -O3 (-Wrestrict) of an overlap inside libstdc++'s std::string when a string
# literal and a std::string are added, which cannot happen (GCC bug 105651, mended in GCC 13).
# Only the programs around the library add strings so; the library itself is built with it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
