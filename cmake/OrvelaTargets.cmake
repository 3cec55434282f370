# Common flags and helpers for every target of the project.
option(ORVELA_BUILD_TESTS "Build the test programs" ON)

add_library(orvela_flags INTERFACE)
target_include_directories(orvela_flags INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(orvela_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
# Warnings stop the build of the production code; test programs (marked by
# orvela_add_test) only show theirs.
option(ORVELA_WERROR "Warnings are errors outside the test programs" ON)
if(ORVELA_WERROR)
  target_compile_options(orvela_flags INTERFACE $<$<NOT:$<BOOL:$<TARGET_PROPERTY:ORVELA_TEST_PROGRAM>>>:-Werror>)
endif()

if(WIN32)
  set(ORVELA_TRIPLET_DIR ${ORVELA_DEPS_DIR}/${ORVELA_TRIPLET})
  target_compile_definitions(orvela_flags INTERFACE UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601)
  # One self-contained executable: nothing to copy next to it under Wine.
  target_link_options(orvela_flags INTERFACE -static -static-libgcc -static-libstdc++)

  add_library(orvela_gtest INTERFACE)
  target_include_directories(orvela_gtest INTERFACE ${ORVELA_TRIPLET_DIR}/include)
  target_link_libraries(orvela_gtest INTERFACE
    ${ORVELA_TRIPLET_DIR}/lib/libgmock.a ${ORVELA_TRIPLET_DIR}/lib/libgtest.a)

  # TinyXML, built with its standard-library option.
  if(NOT TARGET orvela_tinyxml)
    add_library(orvela_tinyxml INTERFACE)
    target_include_directories(orvela_tinyxml INTERFACE ${ORVELA_TRIPLET_DIR}/include)
    target_compile_definitions(orvela_tinyxml INTERFACE TIXML_USE_STL)
    target_link_libraries(orvela_tinyxml INTERFACE ${ORVELA_TRIPLET_DIR}/lib/libtinyxml.a)
  endif()

  # libpng 1.6 (static, built by scripts/setup.sh) over mingw's zlib.
  if(NOT TARGET orvela_png)
    add_library(orvela_png INTERFACE)
    target_include_directories(orvela_png INTERFACE ${ORVELA_TRIPLET_DIR}/include)
    target_link_libraries(orvela_png INTERFACE ${ORVELA_TRIPLET_DIR}/lib/libpng16.a z)
  endif()
else()
  find_package(GTest REQUIRED)
  add_library(orvela_gtest INTERFACE)
  target_link_libraries(orvela_gtest INTERFACE GTest::gtest GTest::gmock)
endif()

# Boost.Regex, header-only: a folder that holds only the link to Boost's
# headers (scripts/setup.sh), so that no other system header is reachable.
add_library(orvela_boost INTERFACE)
target_include_directories(orvela_boost SYSTEM INTERFACE ${ORVELA_DEPS_DIR}/boost-include)

# The host configuration that CI runs besides Wine: the portable engine and
# its tests with AddressSanitizer and UndefinedBehaviorSanitizer. Under clang
# the code also carries the coverage hooks of the fuzz targets (tests/fuzz).
option(ORVELA_SANITIZE "Host build with address and undefined-behaviour sanitizers" OFF)
if(NOT WIN32 AND ORVELA_SANITIZE)
  set(ORVELA_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
  target_compile_options(orvela_flags INTERFACE ${ORVELA_SANITIZERS} -fno-omit-frame-pointer)
  target_link_options(orvela_flags INTERFACE ${ORVELA_SANITIZERS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(orvela_flags INTERFACE -fsanitize=fuzzer-no-link)
    set(ORVELA_FUZZ ON)
  endif()
endif()

# orvela_test_main(<target>): the test programs' main (the per-test
# watchdog), compiled once for all of them.
function(orvela_test_main target)
  if(NOT TARGET orvela_test_main)
    add_library(orvela_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
    set_target_properties(orvela_test_main PROPERTIES ORVELA_TEST_PROGRAM ON)
    target_link_libraries(orvela_test_main PRIVATE orvela_flags orvela_gtest)
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:orvela_test_main>)
endfunction()

# orvela_add_test(NAME <name> [DISPLAY] [CLASSIC_LOOK] [OWN_PREFIX]
#                 SOURCES ... LIBS ... [NEEDS <fixture>...] [SHARDS <part> <filter>...])
# One test program per area; under Windows it runs through Wine. DISPLAY:
# the program opens windows and runs on a private X display
# (scripts/with-xvfb.sh). CLASSIC_LOOK: it runs a second time, as
# <name>_classic, in a prefix with visual styles turned off
# (ORVELA_CLASSIC_LOOK=1 tells the program and scripts/with-xvfb.sh).
# SHARDS: a long program runs as several CTest entries side by side,
# <name>_<part> with each GoogleTest filter (positive patterns only) and
# <name>_rest with every test the filters leave.
# Under Wine every entry of a DISPLAY program, and with OWN_PREFIX any
# other, runs in a prefix of its own (scripts/own-prefix.sh): the drive
# letters its tests link are its own. NEEDS small_target: the entry gets a
# small target drive T: of its own (scripts/small-target.sh).
# The entries' names are left in <name>_TESTS.
function(orvela_add_test)
  cmake_parse_arguments(T "DISPLAY;CLASSIC_LOOK;OWN_PREFIX" "NAME" "SOURCES;LIBS;NEEDS;SHARDS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  orvela_test_main(${T_NAME})
  # Batches of eight sources, as for the libraries: the sources that share
  # a file-local name with a neighbour compile alone (cmake/UnityAlone.cmake).
  set_target_properties(${T_NAME} PROPERTIES ORVELA_TEST_PROGRAM ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  foreach(src ${T_SOURCES})
    get_filename_component(path ${src} ABSOLUTE)
    if(path IN_LIST orvela_tests_alone)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_link_libraries(${T_NAME} PRIVATE orvela_flags orvela_gtest ${T_LIBS})
  # Programs that open windows take winsock2.h before windows.h, as it asks
  # to be (GoogleTest brings windows.h in first otherwise). A precompiled
  # header for them cost more than it saved once the sources compile in
  # batches: ccache hashed its 167 MB for every batch.
  if(WIN32 AND T_DISPLAY)
    target_compile_options(${T_NAME} PRIVATE -include winsock2.h)
  endif()
  # The entries and their filters ("" for the whole program).
  set(parts "")
  set(filters "")
  set(sharded "")
  while(T_SHARDS)
    list(POP_FRONT T_SHARDS part filter)
    list(APPEND parts ${T_NAME}_${part})
    list(APPEND filters "--gtest_filter=${filter}")
    string(APPEND sharded ":${filter}")
  endwhile()
  if(parts)
    string(SUBSTRING "${sharded}" 1 -1 sharded)
    list(APPEND parts ${T_NAME}_rest)
    list(APPEND filters "--gtest_filter=-${sharded}")
  else()
    set(parts ${T_NAME})
    set(filters "-")
  endif()
  set(small_target OFF)
  if("small_target" IN_LIST T_NEEDS)
    list(REMOVE_ITEM T_NEEDS small_target)
    set(small_target ${WIN32})
  endif()
  set(own_prefix OFF)
  if(WIN32 AND (T_DISPLAY OR T_OWN_PREFIX OR small_target))
    set(own_prefix ON)
  endif()
  set(runs "")
  foreach(part filter IN ZIP_LISTS parts filters)
    if(filter STREQUAL "-")
      set(filter "")
    endif()
    set(looks ${part})
    if(WIN32 AND T_DISPLAY AND T_CLASSIC_LOOK)
      list(APPEND looks ${part}_classic)
    endif()
    foreach(run ${looks})
      list(APPEND runs ${run})
      if(WIN32 AND T_DISPLAY)
        add_test(NAME ${run}
          COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh
                  ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh $<TARGET_FILE:${T_NAME}> ${filter})
      elseif(WIN32)
        add_test(NAME ${run}
          COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh $<TARGET_FILE:${T_NAME}> ${filter})
      else()
        add_test(NAME ${run} COMMAND $<TARGET_FILE:${T_NAME}> ${filter})
      endif()
      set(needs images ${T_NEEDS})
      set(environment "ORVELA_FIXTURES=${ORVELA_FIXTURE_DIR};ORVELA_SOURCE=${PROJECT_SOURCE_DIR};WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
      if(own_prefix)
        list(APPEND environment "ORVELA_PREFIX_NAME=${run}")
      endif()
      if(small_target)
        set(drive ${CMAKE_BINARY_DIR}/small-target-${run})
        add_test(NAME small_target_up_${run} COMMAND ${PROJECT_SOURCE_DIR}/scripts/small-target.sh up ${drive})
        add_test(NAME small_target_down_${run} COMMAND ${PROJECT_SOURCE_DIR}/scripts/small-target.sh down ${drive})
        set_tests_properties(small_target_up_${run} small_target_down_${run} PROPERTIES
          ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;ORVELA_PREFIX_NAME=${run}")
        set_tests_properties(small_target_up_${run} PROPERTIES FIXTURES_SETUP small_target_${run} FIXTURES_REQUIRED images)
        set_tests_properties(small_target_down_${run} PROPERTIES FIXTURES_CLEANUP small_target_${run})
        list(APPEND needs small_target_${run})
      endif()
      set_tests_properties(${run} PROPERTIES
        FIXTURES_REQUIRED "${needs}"
        ENVIRONMENT "${environment}"
        TIMEOUT 300)
      if(run MATCHES "_classic$")
        set_property(TEST ${run} APPEND PROPERTY ENVIRONMENT "ORVELA_CLASSIC_LOOK=1")
      endif()
    endforeach()
  endforeach()
  # Under Wine the prefix's image drives stand for the machine's disks
  # (platform/ImageDisks.h); the program asks for them only when told so.
  set_property(TEST ${runs} APPEND PROPERTY ENVIRONMENT "ORVELA_IMAGE_DISKS=1")
  set(${T_NAME}_TESTS ${runs} PARENT_SCOPE)
endfunction()

# orvela_ship(<target>): a program that ships carries no debug information;
# after each link it moves into <name>.debug beside the program (for crash
# dumps), and the build prints the sizes (cmake/StripProgram.cmake).
function(orvela_ship target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DPROGRAM=$<TARGET_FILE:${target}>
            -P ${PROJECT_SOURCE_DIR}/cmake/StripProgram.cmake
    VERBATIM)
endfunction()

# Console programs whose entry point is wmain.
function(orvela_wmain target)
  target_link_options(${target} PRIVATE -municode)
endfunction()
