# The distribution's own compiler and linker flags, as Debian's package
# builds get them from dpkg-buildflags: fortified C library calls, the stack
# protector, and read-only relocations bound at start-up (relro, bindnow).
# The program that a package ships, and the one the tests run, is then built
# the way Debian builds its own programs.
#
# They come first, so that the caller's CXXFLAGS and LDFLAGS and the build
# type's flags (-O3 of a Release build) still have the last word; the
# engine's floating-point rules follow all of them anyway. The sanitizer and
# fuzzing builds leave them out by default: fortified C library calls would
# slip past AddressSanitizer's own checks of those calls, and the fuzzing
# build is clang's.
find_program(TALLYMINT_DPKG_BUILDFLAGS dpkg-buildflags)
if(TALLYMINT_DPKG_BUILDFLAGS AND NOT TALLYMINT_SANITIZE AND NOT TALLYMINT_FUZZ)
  set(debian_flags_default ON)
else()
  set(debian_flags_default OFF)
endif()
option(TALLYMINT_DEBIAN_FLAGS
       "Build with the distribution's flags from dpkg-buildflags, all hardening features on"
       ${debian_flags_default})

if(TALLYMINT_DEBIAN_FLAGS)
  if(NOT TALLYMINT_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TALLYMINT_DEBIAN_FLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  # Debian 12 leaves bindnow out unless asked; a packager's own options,
  # given after, still win.
  set(caller_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all ${caller_options}")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run in the source tree, so that the file-prefix map it adds shortens
    # the source paths recorded in the program to relative ones.
    execute_process(COMMAND ${TALLYMINT_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  set(ENV{DEB_BUILD_MAINT_OPTIONS} "${caller_options}")
  # Normal variables shadow the cache for this whole tree, so the cache keeps
  # only what the caller gave and a new configure does not add them twice.
  set(CMAKE_CXX_FLAGS "${debian_CPPFLAGS} ${debian_CXXFLAGS} ${CMAKE_CXX_FLAGS}")
  foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS "${debian_LDFLAGS} ${CMAKE_${kind}_LINKER_FLAGS}")
  endforeach()

  # Two protections that Debian 12's dpkg-buildflags does not give yet but
  # its hardening-check looks for: probes that keep a large stack frame from
  # jumping over the guard page, and the processor's control-flow checks
  # (x86's indirect-branch tracking and shadow stack).
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TALLYMINT_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      string(PREPEND CMAKE_CXX_FLAGS "${flag} ")
    endif()
  endforeach()
endif()

# The same source built in another folder gives the same program: every
# path the compiler records (assertions, debug information) is written
# relative to the source or build folder. dpkg-buildflags maps only the
# folder it ran in, and only for a Debian build. Where two maps match, the
# compiler takes the last: the build folder's goes last, as it may lie
# inside the source folder.
string(APPEND CMAKE_CXX_FLAGS
       " -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
