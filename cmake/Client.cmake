# Helpers shared by every folder's CMakeLists.txt.

# Build cost. A clean build (CI on a fresh machine has no compiler cache) spends most of its time
# parsing the same headers again for every source file, so:
# - each target compiles its sources in batches of CLIENT_UNITY_BATCH files (a unity build). A
#   file-local helper whose name another file of the same target also uses then clashes
#   ("redefinition of '{anonymous}::Name'"): give one of them a name of its own.
# - every test executable reuses one precompiled GoogleTest/GoogleMock header (CLIENT_TEST_PCH).
# Both are plain build settings and can be turned off for a build tree (-DCLIENT_UNITY_BUILD=OFF).
# ./test.sh builds with both on, so a new file-local name that clashes fails there first.
option(CLIENT_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(CLIENT_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")
option(CLIENT_TEST_PCH "Precompile the GoogleTest headers once for every test executable" ON)
option(CLIENT_LIBRARY_PCH "Precompile the standard headers once for every library" OFF)
set(CMAKE_UNITY_BUILD ${CLIENT_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${CLIENT_UNITY_BATCH})
if(CLIENT_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Inside a unity batch GCC takes every included .cpp for a header and warns about types from
    # anonymous namespaces used in classes (fixtures, pimpls); that warning means nothing here.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Linking some fifty test executables against static libraries is a good part of a clean build;
# mold (or lld) does it in a fraction of the time of the default linker. CLIENT_LINKER picks one
# ("default" keeps the compiler's own).
set(CLIENT_LINKER auto CACHE STRING "Linker: auto (mold, then lld), mold, lld or default")
if(CLIENT_LINKER STREQUAL "auto")
    find_program(CLIENT_MOLD mold)
    find_program(CLIENT_LLD ld.lld)
    if(CLIENT_MOLD)
        set(client_linker mold)
    elseif(CLIENT_LLD)
        set(client_linker lld)
    endif()
elseif(NOT CLIENT_LINKER STREQUAL "default")
    set(client_linker ${CLIENT_LINKER})
endif()
if(client_linker)
    add_link_options(-fuse-ld=${client_linker})
endif()

# Extra compile options of the test executables, their precompiled header and the benchmarks'
# own sources only. The sanitizer tree (tools/scripts/fuzz.sh) and CI's plain tree compile them with
# -O0: the code under test keeps the tree's own optimisation, and unoptimised test bodies compile
# in a third of the time. (CI runs the benchmarks only as smoke tests; their figures come from a
# developer's tree, where this is empty.)
set(CLIENT_TEST_COMPILE_OPTIONS "" CACHE STRING "Extra compile options of the test executables and benchmarks")
# In the fuzzing tree every library carries libFuzzer's coverage instrumentation, which the fuzz
# targets need; the test executables' own sources do not feed a fuzzer, so they leave it out (it
# costs a third of their compile time there). AddressSanitizer and UndefinedBehaviorSanitizer stay on.
set(client_test_flags ${CLIENT_TEST_COMPILE_OPTIONS})
if(CLIENT_FUZZ)
    list(APPEND client_test_flags -fno-sanitize=fuzzer-no-link)
endif()

# Each GoogleTest executable is one CTest test per test it holds, run in a process of its own. The
# sanitizer trees of ./test.sh run each executable whole instead, as one CTest test: starting an
# instrumented process costs a good part of a second, and every test still runs under the sanitizer.
option(CLIENT_TEST_WHOLE_EXECUTABLES "One CTest test per test executable instead of per test" OFF)
# With whole executables, each one can run as several CTest tests that split its tests between them
# (GoogleTest's shards), so one long executable does not leave the other cores idle at the end.
set(CLIENT_TEST_SHARDS 1 CACHE STRING "Shards per whole test executable")

# Warnings are errors in CI (CI=true, as CI services set it) and in ./test.sh, which passes
# -DCMAKE_COMPILE_WARNING_AS_ERROR=ON (the clang sanitizer tree too); a local build only shows them.
if("$ENV{CI}" STREQUAL "true" OR "$ENV{CI}" STREQUAL "1")
    set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

# client_add_library(<name> [DIR <dir>] [DEPS <targets...>])
# One static library from every .cpp in DIR (default: the current folder, not recursive).
function(client_add_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c)
    file(GLOB hdrs CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
    if(srcs)
        add_library(${name} STATIC ${srcs} ${hdrs})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        client_use_library_pch(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# client_batch_always(<target>): compiles a test or tool target in batches even in a tree that
# compiles every source on its own (the ThreadSanitizer tree does, to find program sources that
# build only beside a neighbour of their batch). Tests and tools need no such check there, and
# batching them saves that tree more than a third of its compile time.
function(client_batch_always target)
    if(NOT CLIENT_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CLIENT_UNITY_BATCH})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# client_add_test(<name> LABELS <labels...> SOURCES <files...> [DEPS <targets...>] [SLOW <regexes...>]
#                 [SERIAL <regexes...>])
# A GoogleTest executable registered with CTest. Tests labelled "unit" also join the
# unit_tests target, which the address sanitizer stage builds; tests labelled "threads" join
# thread_tests, which the thread sanitizer stage builds. Tests whose name (Suite.Test) matches a
# SLOW regular expression wait in real time and get the label "slow" as well, so that
# `ctest -LE slow` leaves them out. Tests whose name matches a SERIAL regular expression run with no
# other test beside them: what they measure (how fast an outside process grows) drowns in a full
# machine's load.
function(client_add_test name)
    cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;DEPS;SLOW;SERIAL" ${ARGN})
    set(registered TRUE)
    if("unit" IN_LIST ARG_LABELS AND NOT CLIENT_UNIT_TESTS)
        set(registered FALSE)
    endif()
    if(registered)
        add_executable(${name} ${ARG_SOURCES})
    else()
        add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testkit testkit_statecheck GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${client_test_flags})
    client_batch_always(${name})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        # GCC 12 reports std::string's operator+ on temporaries as out of bounds (a known false
        # positive of its -Warray-bounds); tests build strings that way all the time. Still shown.
        target_compile_options(${name} PRIVATE -Wno-error=array-bounds)
    endif()
    if(CLIENT_TEST_PCH)
        # SDL's compile flags define _REENTRANT; a precompiled header is only used where the
        # defines match, so every test and the header itself define it (glibc ignores it).
        target_compile_definitions(${name} PRIVATE _REENTRANT)
        if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/integration(/|$)" AND TARGET client_integration_pch)
            target_precompile_headers(${name} REUSE_FROM client_integration_pch)
        else()
            target_precompile_headers(${name} REUSE_FROM client_test_pch)
        endif()
    endif()
    if("unit" IN_LIST ARG_LABELS)
        add_dependencies(unit_tests ${name})
    endif()
    # Whole-client runs install the pre-game data the build writes once (tests/kit/PreGameData.h).
    if("integration" IN_LIST ARG_LABELS)
        add_dependencies(${name} pregame_data_files)
    endif()
    # Tests that run threads of the program (send lock and backlog, music stream, loading worker)
    # carry the label "threads" as well; the ThreadSanitizer stage builds only thread_tests.
    if("threads" IN_LIST ARG_LABELS)
        add_dependencies(thread_tests ${name})
    endif()
    if(NOT registered)
        return()
    endif()
    set(env "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;CLIENT_SOURCE_DIR=${PROJECT_SOURCE_DIR};CLIENT_BINARY_DIR=${PROJECT_BINARY_DIR}")
    if(CLIENT_TEST_WHOLE_EXECUTABLES AND CLIENT_TEST_SHARDS GREATER 1)
        math(EXPR last "${CLIENT_TEST_SHARDS} - 1")
        foreach(shard RANGE ${last})
            add_test(NAME ${name}_${shard} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
            set_tests_properties(${name}_${shard} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT
                "${env};GTEST_TOTAL_SHARDS=${CLIENT_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
        endforeach()
    elseif(CLIENT_TEST_WHOLE_EXECUTABLES)
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${env}")
    else()
        client_discover_tests(${name} "${ARG_LABELS}" "${env}" "${ARG_SLOW}" "${ARG_SERIAL}")
    endif()
    add_dependencies(all_tests ${name})
endfunction()

# client_discover_tests(<name> <labels> <environment> <slow regexes> <serial regexes>): one CTest
# test per test of the executable, found when CTest runs.
function(client_discover_tests name labels env slow serial)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        TEST_LIST ${name}_TESTS)
    # gtest_discover_tests keeps only the first element of a list property, so labels and
    # environment are set by a script CTest runs after the discovered tests are known.
    set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${props_file}
        "if(${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\" ENVIRONMENT \"${env}\")\n")
    foreach(pattern IN LISTS slow)
        file(APPEND ${props_file}
            "  foreach(t IN LISTS ${name}_TESTS)\n"
            "    if(t MATCHES \"${pattern}\")\n"
            "      set_tests_properties(\${t} PROPERTIES LABELS \"${labels};slow\")\n"
            "    endif()\n"
            "  endforeach()\n")
    endforeach()
    foreach(pattern IN LISTS serial)
        file(APPEND ${props_file}
            "  foreach(t IN LISTS ${name}_TESTS)\n"
            "    if(t MATCHES \"${pattern}\")\n"
            "      set_tests_properties(\${t} PROPERTIES RUN_SERIAL TRUE)\n"
            "    endif()\n"
            "  endforeach()\n")
    endforeach()
    file(APPEND ${props_file} "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
endfunction()

# client_add_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(client_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${CLIENT_TEST_COMPILE_OPTIONS})
endfunction()

# client_add_subdirs([RECURSE]): add every sub-folder below the current one that has a CMakeLists.txt.
function(client_add_subdirs)
    cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    else()
        file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    endif()
    list(SORT lists)
    foreach(list_file IN LISTS lists)
        get_filename_component(dir ${list_file} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()

# client_add_test_glob(<name> LABELS <labels...> [DEPS <targets...>] [SLOW <regexes...>]
# [SERIAL <regexes...>]): one test executable from every *Test.cpp in the current folder (not
# recursive). Several people can add test files to one folder without touching its CMakeLists.txt.
function(client_add_test_glob name)
    cmake_parse_arguments(ARG "" "" "LABELS;DEPS;SLOW;SERIAL" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    if(srcs)
        client_add_test(${name} LABELS ${ARG_LABELS} SOURCES ${srcs} DEPS ${ARG_DEPS} SLOW ${ARG_SLOW}
                        SERIAL ${ARG_SERIAL})
    endif()
endfunction()

# client_pch_library(<name>): a library of one empty source that only carries a precompiled header
# for other targets to reuse. It defines _REENTRANT as SDL's compile flags do: GCC uses a
# precompiled header only where the macros match.
function(client_pch_library name)
    set(src ${PROJECT_BINARY_DIR}/${name}.cpp)
    if(NOT EXISTS ${src})
        file(WRITE ${src} "// The precompiled header's own translation unit.\n")
    endif()
    add_library(${name} STATIC ${src})
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
    target_compile_definitions(${name} PRIVATE _REENTRANT)
endfunction()

# The precompiled header every test executable reuses: GoogleTest, GoogleMock and the standard
# headers most tests include. Called once from Dependencies.cmake, after GTest is found.
function(client_add_test_pch)
    if(NOT CLIENT_TEST_PCH)
        return()
    endif()
    client_pch_library(client_test_pch)
    target_link_libraries(client_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(client_test_pch PRIVATE ${client_test_flags})
    target_precompile_headers(client_test_pch PRIVATE
        <gtest/gtest.h> <gmock/gmock.h>
        <cstdint> <cstring> <string> <vector> <memory> <functional> <map> <filesystem>)
endfunction()

# The precompiled header the whole-client suites of tests/integration reuse: the test header's
# contents and the project headers nearly every one of them includes (the driver, the peer, the
# world and interface managers, the sample-data writers, the shared steps). Each of those suites
# parsed them anew, a third of its compile time. Called from tests/integration/CMakeLists.txt, which
# CMake reads before the suites' folders; it links what the suites link, so that the macros their
# compile lines define are the same (GCC uses a precompiled header only then).
function(client_add_integration_pch)
    if(NOT CLIENT_TEST_PCH)
        return()
    endif()
    client_pch_library(client_integration_pch)
    target_include_directories(client_integration_pch PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(client_integration_pch PRIVATE mkdata_lib app_lib platform_input dep::sdl2 testkit
                                                         GTest::gtest GTest::gmock)
    target_compile_options(client_integration_pch PRIVATE ${client_test_flags})
    target_precompile_headers(client_integration_pch PRIVATE
        <gtest/gtest.h> <gmock/gmock.h>
        <cstdint> <cstring> <string> <vector> <memory> <functional> <map> <filesystem>
        [["tests/kit/PreGameDriver.h"]] [["tests/kit/PeerLauncher.h"]] [["gamedata/CPlayerData.h"]]
        [["world/CWorldMgr.h"]] [["ui/framework/CInterfaceMgr.h"]] [["shell/ScreenState.h"]]
        [["render/CRenderer.h"]] [["tools/mkdata/Writers.h"]] [["tools/mkdata/TerrainWriter.h"]]
        [["tests/integration/create/CreateSteps.h"]] [["tests/integration/world/WorldSteps.h"]])
endfunction()

# The precompiled header the libraries reuse (CLIENT_LIBRARY_PCH): outside headers only. In the
# tree without unity batches (./test.sh's ThreadSanitizer tree) every source parses the standard
# headers anew, and at -O0 that is most of its compile time (half of it goes with this header). Our own headers stay out of it on
# purpose: that tree is where a source that does not include the project headers it uses fails, and
# a header given to every source would hide exactly that. GCC uses a precompiled header only where
# the compile flags and the macros it depends on match (else it warns, -Winvalid-pch, an error with
# warnings as errors), so every library and the header itself define _REENTRANT, as SDL's flags do.
function(client_add_library_pch)
    if(NOT CLIENT_LIBRARY_PCH)
        return()
    endif()
    client_pch_library(client_library_pch)
    # The standard headers most sources reach, and GLM (through platform/gfx/GfxTypes.h, half of them).
    target_precompile_headers(client_library_pch PRIVATE
        <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <cmath> <cassert> <cfloat> <climits> <cstdarg> <ctime>
        <algorithm> <array> <atomic> <functional> <list> <limits> <map> <memory> <mutex> <ostream> <stdexcept>
        <string> <string_view> <system_error> <thread> <tuple> <unordered_map> <utility> <vector> <glm/glm.hpp>)
endfunction()

# client_use_library_pch(<target>): the library reuses the standard headers' precompiled header.
function(client_use_library_pch name)
    if(NOT CLIENT_LIBRARY_PCH)
        return()
    endif()
    target_compile_definitions(${name} PRIVATE _REENTRANT)
    target_precompile_headers(${name} REUSE_FROM client_library_pch)
endfunction()

# Unity batches whose text is the same in every checkout. CMake's own batch files include their
# sources by absolute path, so a second clone of the same commit (CI clones afresh for every run)
# hashes differently and misses the compiler cache on every batch. These batch files name each
# source from the source root, found through the target's include path; with ccache's base folder
# set to the checkout (./test.sh sets it), ccache passes that include path on relative to the build
# folder, so the compile line and the batch text match in every checkout whose build folder sits at
# the same place inside it. Called once, after every folder is added: each target that CMake would
# batch is batched here instead, in the same order and sizes, leaving out what CMake leaves out.
function(client_relocatable_batches)
    client_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        client_batch_target(${target})
    endforeach()
endfunction()

# client_targets_below(<dir> <out>): every target defined in <dir> and its sub-folders.
function(client_targets_below dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        client_targets_below(${sub} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# client_batchable(<target> <source> <out>): whether a CMake batch would take <source>.
function(client_batchable target src out)
    set(${out} FALSE PARENT_SCOPE)
    if(NOT src MATCHES "\\.(cpp|c)$" OR NOT src MATCHES "^${PROJECT_SOURCE_DIR}/")
        return()
    endif()
    foreach(prop SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS
                 COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${src} TARGET_DIRECTORY ${target} ${prop})
        if(value)
            return()
        endif()
    endforeach()
    set(${out} TRUE PARENT_SCOPE)
endfunction()

function(client_batch_target target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        return()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
    set(batch_dir ${binary_dir}/Batches/${target})
    set(batched)
    set(batch_files)
    foreach(lang cxx c)
        if(lang STREQUAL "cxx")
            set(pattern "\\.cpp$")
        else()
            set(pattern "\\.c$")
        endif()
        set(count 0)
        set(index 0)
        set(text "")
        foreach(src IN LISTS sources)
            cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir} NORMALIZE)
            if(NOT src MATCHES "${pattern}")
                continue()
            endif()
            client_batchable(${target} ${src} ok)
            if(NOT ok)
                continue()
            endif()
            file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
            string(APPEND text "#include \"${rel}\"\n")
            list(APPEND batched ${src})
            math(EXPR count "${count} + 1")
            if(count EQUAL size)
                client_write_batch(${batch_dir}/batch_${index}.${lang} "${text}")
                list(APPEND batch_files ${batch_dir}/batch_${index}.${lang})
                math(EXPR index "${index} + 1")
                set(count 0)
                set(text "")
            endif()
        endforeach()
        if(count GREATER 0)
            client_write_batch(${batch_dir}/batch_${index}.${lang} "${text}")
            list(APPEND batch_files ${batch_dir}/batch_${index}.${lang})
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    if(NOT batched)
        return()
    endif()
    set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batch_files})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# client_write_batch(<file> <text>): writes a batch file only when its text changed, so that
# configuring again rebuilds nothing.
function(client_write_batch file text)
    set(text "/* Sources compiled together; written by cmake/Client.cmake. */\n${text}")
    if(EXISTS ${file})
        file(READ ${file} old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE ${file} "${text}")
endfunction()
