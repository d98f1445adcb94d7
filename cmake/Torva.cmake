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

# Where a target finds the headers it may include: a folder of the build tree per target,
# holding a link named after each source folder (or header) the target publishes, so
# code spells "console/screen.h" and finds it only where a library that publishes
# console/ is linked.
function(torva_include_dir out name)
  set(dir ${PROJECT_BINARY_DIR}/include/${name})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${dir}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${dir}/${path})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${dir}/${path} SYMBOLIC)
  endforeach()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# What a layer stands on, as the libraries to link (cmake/Layers.cmake); the other
# libraries it is given (ARGN) must be no layers.
function(torva_layer_links out layer)
  if(NOT layer IN_LIST TORVA_LAYERS)
    message(FATAL_ERROR "${layer} is not in cmake/Layers.cmake")
  endif()
  foreach(dep IN LISTS ARGN)
    string(REGEX REPLACE "^torva_" "" base "${dep}")
    if(dep MATCHES "^torva_" AND base IN_LIST TORVA_LAYERS)
      message(FATAL_ERROR "${layer}: ${dep} is a layer; what a layer stands on is said in cmake/Layers.cmake")
    endif()
  endforeach()
  set(links "")
  foreach(used IN LISTS TORVA_LAYER_USES_${layer})
    list(APPEND links torva_${used})
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# The sources the build compiles, for the layering test's look for forgotten files.
function(torva_note_sources)
  foreach(src IN LISTS ARGN)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY TORVA_BUILT_SOURCES ${src})
  endforeach()
endfunction()

# torva_library(LAYER SOURCES file... [DEPS target...]): the library torva_LAYER of the
# listed sources of the folder LAYER (a file belongs to a library because the list of its
# folder names it), linked to the layers it stands on and to DEPS; it publishes its folder.
function(torva_library layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPS")
  set(name torva_${layer})
  add_library(${name} STATIC ${arg_SOURCES})
  torva_include_dir(dir ${name} ${layer})
  target_include_directories(${name} PUBLIC ${dir})
  torva_layer_links(links ${layer} ${arg_DEPS})
  target_link_libraries(${name} PUBLIC ${links} ${arg_DEPS} PRIVATE torva_warnings)
  torva_note_sources(${arg_SOURCES})
endfunction()

# torva_headers(LAYER): a layer of headers only (its FILES in cmake/Layers.cmake), the
# library torva_LAYER that publishes just those.
function(torva_headers layer)
  set(name torva_${layer})
  add_library(${name} INTERFACE)
  torva_include_dir(dir ${name} ${TORVA_LAYER_FILES_${layer}})
  target_include_directories(${name} INTERFACE ${dir})
  torva_layer_links(links ${layer})
  target_link_libraries(${name} INTERFACE ${links})
endfunction()

# torva_program(LAYER [DEPS target...]): the program LAYER from its FILES in
# cmake/Layers.cmake, linked to the layers it stands on and to DEPS.
function(torva_program layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPS")
  set(sources "")
  foreach(f IN LISTS TORVA_LAYER_FILES_${layer})
    list(APPEND sources ${PROJECT_SOURCE_DIR}/${f})
  endforeach()
  add_executable(${layer} ${sources})
  torva_layer_links(links ${layer} ${arg_DEPS})
  target_link_libraries(${layer} PRIVATE ${links} ${arg_DEPS} torva_warnings)
  torva_note_sources(${sources})
endfunction()

# torva_test(NAME DIR SOURCES file... LIBS target...): the GoogleTest executable of the
# listed sources of tests/DIR, linked to LIBS. Its main function is the test support's
# (tests/support/test_main.cpp: the tests run in a fixed environment). CTest names a
# parameterised test by the suite's name generator alone (NO_PRETTY_VALUES: the printed
# parameter never becomes part of the name), so the names are the same in every build
# and every run. Each test is labelled with its folder (ctest -L '^e2e$').
function(torva_test name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LIBS")
  list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} torva_test_support GTest::gtest GTest::gmock torva_warnings)
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120 LABELS ${dir})
  torva_note_sources(${arg_SOURCES})
endfunction()
