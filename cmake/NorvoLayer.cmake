# Shared build settings for every target of the project.
function(norvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # GCC 12 reports impossible overlaps and sizes inside libstdc++'s string
  # concatenation in optimised builds (GCC bug 105329; the sizes once the
  # library's headers come precompiled); later compilers do not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow)
  endif()
endfunction()

# Instruments a layer's target when only some layers are sanitized.
function(norvo_sanitize_layer layer target)
  if(NORVO_SANITIZE AND NORVO_SANITIZE_LAYERS AND layer IN_LIST NORVO_SANITIZE_LAYERS)
    target_compile_options(${target} PRIVATE ${NORVO_SANITIZER_FLAGS})
  endif()
endfunction()

# norvo_include_root(<target> <PUBLIC|PRIVATE> <layer> [layers...]) gives
# <target> an include root in the build tree that holds the named layers'
# folders of src/ and nothing else. Every layer exposes its headers through its
# own root, so "engine/X.h" resolves only in targets that are or link the
# engine layer: an include pointing up the layers fails to compile.
function(norvo_include_root target scope layer)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(each ${layer} ${ARGN})
    if(NOT IS_SYMLINK ${root}/${each})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${each} ${root}/${each} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# norvo_layer(<name> [LINK libs...] [PRECOMPILE sets...]) makes the static
# library norvo_<name> from every .cpp under src/<name>/ (new files are picked
# up on the next build); PRECOMPILE names the header sets of norvo_precompile.
function(norvo_layer name)
  cmake_parse_arguments(ARG "" "" "LINK;PRECOMPILE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources MATCHES "\\.cpp")
    return()
  endif()
  add_library(norvo_${name} STATIC ${sources})
  norvo_include_root(norvo_${name} PUBLIC ${name})
  target_link_libraries(norvo_${name} PUBLIC ${ARG_LINK})
  norvo_warnings(norvo_${name})
  norvo_sanitize_layer(${name} norvo_${name})
  norvo_precompile(norvo_${name} ${ARG_PRECOMPILE})
  norvo_unity_build(norvo_${name})
endfunction()

# Layers and test programs compile their files in batches, each batch as one
# file: most of a file's compile time goes to the same headers and templates
# (Qt, GoogleTest, the editor's model), which a batch compiles once. Names a
# file keeps to itself (an unnamed namespace, static) must therefore not
# clash with another's in the same target. 1 compiles file by file, as a
# developer may prefer while editing one layer.
set(NORVO_BATCH_SIZE 8 CACHE STRING "Source files compiled as one (0: a whole target; 1: one by one)")
function(norvo_unity_build target)
  if(NOT NORVO_BATCH_SIZE EQUAL 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${NORVO_BATCH_SIZE})
    # GCC warns of a class with linkage that holds or derives from a type of
    # an unnamed namespace, except in the file being compiled, where such a
    # class is one of its own. In a batch every file is included into the
    # batch, so a test fixture of a file, or a helper type that a class
    # defined in the same file holds, would be reported as if in a header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# norvo_test_suite(<name> [LINK libs...] [PRECOMPILE sets...]) makes one
# GoogleTest executable from every .cpp under tests/<name>/ and registers its
# tests with CTest; it precompiles GoogleTest and the named header sets.
function(norvo_test_suite name)
  cmake_parse_arguments(ARG "" "" "LINK;PROPERTIES;PRECOMPILE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_tests PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE NORVO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  norvo_warnings(${name}_tests)
  norvo_sanitize_layer(${name} ${name}_tests)
  norvo_precompile(${name}_tests TESTS ${ARG_PRECOMPILE})
  norvo_unity_build(${name}_tests)
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${ARG_PROPERTIES})
endfunction()
