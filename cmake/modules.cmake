# One static library per source folder, so a module builds and tests on its own.
#   junk_module(<target> <folder> [DEPS targets...])
# Sources are the folder's *.cpp files (not recursive); a folder without sources
# gives an INTERFACE library so dependents still link.
function(junk_module target folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# One test executable per test folder: tests/<layer>/<module>/*.cpp -> test_<layer>_<module>.
function(junk_test_folder layer module)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${layer}/${module}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  set(target test_${layer}_${module})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${T_DEPS} junk_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE JUNK_CONTENT_DIR="${JUNK_CONTENT_DIR}")
  # The tests' own code is half of what the build compiles but little of what a test run
  # spends (the game's libraries are optimised as usual): it is built with less optimisation,
  # and none in the sanitizer build, where instrumented optimisation costs the most. This
  # keeps CI on a two-core machine inside its time.
  if(JUNK_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE -O1)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  if(JUNK_SANITIZE)
    junk_sanitize_test_env(${target} "${T_DEPS}")
  endif()
endfunction()

# Sanitizer builds: every test of <target> runs with the sanitizer options and the leak
# suppressions of scripts/, so plain `ctest` in that build folder checks what CI checks.
# The discovered tests only exist once the test binary has listed them, so the options are
# set by a script that ctest reads after the list (the directory's TEST_INCLUDE_FILES run in order).
function(junk_sanitize_test_env target deps)
  set(env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  # Tests that open an OpenGL context: SDL unloads libEGL at the end and Mesa's driver goes
  # with it, so whatever the driver still held looks leaked and its frames cannot be named.
  # Loading the driver at start-up keeps it mapped until exit.
  if(deps MATCHES "engine_render|junk_app")
    set(dri "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri/swrast_dri.so")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
      OUTPUT_VARIABLE asan_rt OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(EXISTS "${dri}" AND EXISTS "${asan_rt}")
      # The sanitizer runtime must come first in the preload list.
      list(APPEND env "LD_PRELOAD=${asan_rt}:libEGL_mesa.so.0:${dri}")
    endif()
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_sanitize_env.cmake")
  file(WRITE "${script}"
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# One game/ folder as a library that names the folders it may use:
#   junk_game_folder(<folder> [USES folders...])
# makes game_<folder> from game/<folder>/*.cpp linking engine and game_<used> for each used
# folder. The folders of game/ point one way, and this keeps them so: an #include of a game/
# folder the library does not name fails the build (cmake/check_includes.cmake), even where the
# linker would have found the symbols through the final executable.
function(junk_game_folder folder)
  cmake_parse_arguments(G "" "" "USES" ${ARGN})
  set(deps engine)
  foreach(u ${G_USES})
    list(APPEND deps game_${u})
  endforeach()
  junk_module(game_${folder} ${folder} DEPS ${deps})
  file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/includes_${folder}.ok")
  string(REPLACE ";" "|" allowed "${folder};${G_USES}")
  string(REPLACE ";" "|" checked "${files}")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DALLOWED=${allowed}" "-DFILES=${checked}" "-DSTAMP=${stamp}"
            -P "${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake"
    DEPENDS ${files} "${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake"
    COMMENT "Checking what game/${folder} includes" VERBATIM)
  add_custom_target(game_${folder}_includes DEPENDS "${stamp}")
  add_dependencies(game_${folder} game_${folder}_includes)
endfunction()
