# The one set of warnings every target is built with, tests and benchmarks
# included. SLUVARA_WERROR turns them into errors (CI builds that way).
option(SLUVARA_WERROR "Treat compiler warnings as errors" OFF)

set(SLUVARA_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
    -Wimplicit-fallthrough -Wmissing-declarations -Wundef)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 takes a std::string assigned a literal for an overlapping copy at
  # -O3 (GCC bug 105329): a false alarm in Release builds only.
  list(APPEND SLUVARA_WARNING_FLAGS -Wno-restrict)
endif()
if(SLUVARA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # The sanitizers' instrumentation makes g++ see uninitialized reads in
  # libstdc++ (std::regex, std::function) that are not there.
  list(APPEND SLUVARA_WARNING_FLAGS -Wno-maybe-uninitialized)
endif()

# Gives `target` the warnings (and -Werror when asked). Idempotent enough:
# a flag given twice is harmless.
function(sluvara_target_warnings target)
  target_compile_options(${target} PRIVATE ${SLUVARA_WARNING_FLAGS})
  if(SLUVARA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Gives every compiled target defined in `dir` and below the warnings.
function(sluvara_warnings_for_all_targets dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      sluvara_target_warnings(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    sluvara_warnings_for_all_targets("${subdir}")
  endforeach()
endfunction()
