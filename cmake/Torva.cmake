# Shared build settings and the one-library-per-folder helpers.

add_library(torva_warnings INTERFACE)
target_compile_options(torva_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-missing-field-initializers)
# GCC 12 at -O3 warns of overlapping copies inside the standard library's own
# "text" + std::string (a known false positive of that version), pages of it in a
# Release build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(torva_warnings INTERFACE -Wno-restrict)
endif()
if(TORVA_WERROR)
  target_compile_options(torva_warnings INTERFACE -Werror)
endif()
if(TORVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TORVA_FUZZ)
  # Every library is instrumented, so the fuzzers get coverage from the code they drive.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TORVA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# What the two programs link besides their libraries. The parts of the C++ runtime they
# use are built in: the shared libstdc++ costs every start its relocations and about
# 1.5 MB of touched pages, more than the rest of a short run together. Sanitizer builds
# keep the shared runtime, whose allocation functions the sanitizers replace.
add_library(torva_program_runtime INTERFACE)
if(NOT TORVA_SANITIZE AND NOT TORVA_TSAN AND NOT TORVA_FUZZ)
  target_link_options(torva_program_runtime INTERFACE -static-libstdc++ -static-libgcc)
endif()

# torva_library(NAME SOURCES file... [DEPS target...]): one static library of the listed
# sources (no globbing: a file belongs to a library because its folder's list says so).
# The include root is the project root, so code includes "console/screen.h" and so on.
function(torva_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPS")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${arg_DEPS} PRIVATE torva_warnings)
endfunction()

# torva_test(NAME DIR LIBS...): every .cpp in tests/DIR becomes one GoogleTest executable.
# Its main function is the test support's (tests/support/test_main.cpp: the tests run in a
# fixed environment). CTest names a parameterised test by the suite's name generator alone
# (NO_PRETTY_VALUES: the printed parameter never becomes part of the name), so the names
# are the same in every build and every run.
function(torva_test name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} torva_test_support GTest::gtest GTest::gmock torva_warnings)
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endfunction()
