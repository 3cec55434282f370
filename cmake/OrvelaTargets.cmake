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

# orvela_add_test(NAME <name> [DISPLAY] [CLASSIC_LOOK] SOURCES ... LIBS ...
#                 [NEEDS <fixture>...] [SHARDS <part>=<gtest filter>...])
# One test program per area; under Windows it runs through Wine. DISPLAY:
# the program opens windows and runs on a private X display
# (scripts/with-xvfb.sh). CLASSIC_LOOK: it runs a second time, as
# <name>_classic, in a prefix with visual styles turned off
# (ORVELA_CLASSIC_LOOK=1 tells the program and scripts/with-xvfb.sh).
# SHARDS: the program runs as one test <name>_<part> for each part, the
# tests its filter names (GTEST_FILTER), each with a Wine prefix of its own
# (ORVELA_PREFIX_NAME), so that the parts run side by side.
function(orvela_add_test)
  cmake_parse_arguments(T "DISPLAY;CLASSIC_LOOK" "NAME" "SOURCES;LIBS;NEEDS;SHARDS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
  set_target_properties(${T_NAME} PROPERTIES ORVELA_TEST_PROGRAM ON)
  target_link_libraries(${T_NAME} PRIVATE orvela_flags orvela_gtest ${T_LIBS})
  set(runs ${T_NAME})
  if(WIN32 AND T_DISPLAY AND T_CLASSIC_LOOK)
    list(APPEND runs ${T_NAME}_classic)
  endif()
  if(T_SHARDS)
    set(runs "")
    foreach(shard ${T_SHARDS})
      string(FIND "${shard}" "=" at)
      string(SUBSTRING "${shard}" 0 ${at} part)
      list(APPEND runs ${T_NAME}_${part})
    endforeach()
  endif()
  foreach(run ${runs})
    if(WIN32 AND T_DISPLAY)
      add_test(NAME ${run}
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh
                ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh $<TARGET_FILE:${T_NAME}>)
    elseif(WIN32)
      add_test(NAME ${run}
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh $<TARGET_FILE:${T_NAME}>)
    else()
      add_test(NAME ${run} COMMAND $<TARGET_FILE:${T_NAME}>)
    endif()
    set_tests_properties(${run} PROPERTIES
      FIXTURES_REQUIRED "images;${T_NEEDS}"
      ENVIRONMENT "ORVELA_FIXTURES=${ORVELA_FIXTURE_DIR};ORVELA_SOURCE=${PROJECT_SOURCE_DIR};WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
      TIMEOUT 300)
  endforeach()
  if(WIN32 AND T_DISPLAY AND T_CLASSIC_LOOK AND NOT T_SHARDS)
    set_property(TEST ${T_NAME}_classic APPEND PROPERTY ENVIRONMENT "ORVELA_CLASSIC_LOOK=1")
  endif()
  foreach(shard ${T_SHARDS})
    string(FIND "${shard}" "=" at)
    string(SUBSTRING "${shard}" 0 ${at} part)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${shard}" ${at} -1 filter)
    set_property(TEST ${T_NAME}_${part} APPEND PROPERTY ENVIRONMENT
      "GTEST_FILTER=${filter}" "ORVELA_PREFIX_NAME=${T_NAME}_${part}")
  endforeach()
  # Under Wine the prefix's image drives stand for the machine's disks
  # (platform/ImageDisks.h); the program asks for them only when told so.
  set_property(TEST ${runs} APPEND PROPERTY ENVIRONMENT "ORVELA_IMAGE_DISKS=1")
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
