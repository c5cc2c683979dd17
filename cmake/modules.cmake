# Shared compile flags and the module helper. A module is a static library made of every
# .cpp in its folders, so adding a file never needs a CMake edit.

function(arrowkeep_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(ARROWKEEP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ARROWKEEP_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(ARROWKEEP_TSAN)
    target_compile_options(${target} PUBLIC -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

function(arrowkeep_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_UNPARSED_ARGUMENTS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A folder that has no code yet still gives a target, so the layers above can link it.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  # The module's own folders are all it adds to the include path, through a folder of links
  # of its own; the layers it links bring theirs. A header of a layer above is not on the
  # path, so including one fails the build.
  set(include_root ${PROJECT_BINARY_DIR}/layers/${name})
  foreach(dir IN LISTS M_UNPARSED_ARGUMENTS)
    get_filename_component(parent ${include_root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${include_root}/${dir})
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir})
        file(MAKE_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
      endif()
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${include_root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  arrowkeep_flags(${name})
endfunction()

# One test program per source folder: tests/<folder>/*.cpp.
function(arrowkeep_test name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/source_assets.cpp)
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ARROWKEEP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ARROWKEEP_BINARY="$<TARGET_FILE:arrowkeep>")
  arrowkeep_flags(${name})
  # A test is named in ctest as gtest names it: a parameterised one by its generated name,
  # never by the bytes of its parameter, which change from run to run.
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
