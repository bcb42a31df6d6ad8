# The fuzz targets' names and sources, and their replays: a plain program per target (its entry
# point and a small main, no libFuzzer, any compiler) and a ctest test that runs it over every
# file of fuzz/corpus/<target> and fuzz/regressions/<target>. Included from tests/ in every build
# and from fuzz/ when the fuzzers are built; the replays are defined once.
set(WENDRAKE_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(WENDRAKE_FUZZ_TARGETS open-dictionary ini-file word-finder)
set(WENDRAKE_FUZZ_SOURCE_open-dictionary OpenDictionaryFuzz.cpp)
set(WENDRAKE_FUZZ_SOURCE_ini-file IniFileFuzz.cpp)
set(WENDRAKE_FUZZ_SOURCE_word-finder WordFinderFuzz.cpp)

if(BUILD_TESTING AND NOT TARGET replay-open-dictionary)
  foreach(target IN LISTS WENDRAKE_FUZZ_TARGETS)
    add_executable(replay-${target} ${WENDRAKE_FUZZ_DIR}/ReplayMain.cpp
                                    ${WENDRAKE_FUZZ_DIR}/${WENDRAKE_FUZZ_SOURCE_${target}})
    target_link_libraries(replay-${target} PRIVATE wendrake-core wendrake-testkit)
    add_test(NAME fuzz-replay-${target}
             COMMAND replay-${target} ${WENDRAKE_FUZZ_DIR}/corpus/${target}
                     ${WENDRAKE_FUZZ_DIR}/regressions/${target})
  endforeach()
endif()
