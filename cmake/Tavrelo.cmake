# Helpers shared by the project's CMakeLists files.

# tavrelo_glob_library(NAME DIR [LIBS ...])
# A static library of every .cpp/.h below DIR (not recursing into folders
# that have a CMakeLists.txt of their own). Does nothing while DIR holds no
# source yet, so a folder can be laid out before its first class lands.
function(tavrelo_glob_library name dir)
    cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "${ex}")
    endforeach()
    list(FILTER srcs EXCLUDE REGEX "/tests?/")
    set(cpps ${srcs})
    list(FILTER cpps INCLUDE REGEX "\\.cpp$")
    if(NOT cpps)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${dir})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${dir})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE tavrelo_warnings)
endfunction()

# tavrelo_add_qtest(NAME SOURCES ... LIBS ... [LABELS ...])
# One QtTest executable, registered with CTest, run offscreen with a fresh
# temporary home folder (the test support library makes it).
function(tavrelo_add_qtest name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test tavrelo_warnings)
    add_dependencies(${name} bundle)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRELO_BUNDLE=${TAVRELO_BUNDLE_DIR};TAVRELO_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(tavrelo_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
