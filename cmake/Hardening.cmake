# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on: stack protector, fortified functions, format checks, read-only
# relocations and immediate binding, for the program, the speech library and
# the tests alike. Optimisation, debug information and path mapping stay with
# the build type, so every checkout builds with the same command lines and
# shares the compiler cache.
# SPDX-License-Identifier: GPL-3.0-or-later
option(SCRIBBIX_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(SCRIBBIX_HARDENING)
  find_program(SCRIBBIX_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT SCRIBBIX_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found (package dpkg-dev): building without hardening flags")
  else()
    function(sx_debian_flags kind out)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${SCRIBBIX_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-g|^-O|prefix-map=")
      # Fortified functions need the optimiser; a Debug build would only warn.
      if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        list(FILTER flags EXCLUDE REGEX "_FORTIFY_SOURCE")
      endif()
      set(${out} ${flags} PARENT_SCOPE)
    endfunction()
    sx_debian_flags(CPPFLAGS cppflags)
    sx_debian_flags(CFLAGS cflags)
    sx_debian_flags(CXXFLAGS cxxflags)
    sx_debian_flags(LDFLAGS ldflags)
    add_compile_options(${cppflags})
    foreach(flag ${cflags})
      add_compile_options("$<$<COMPILE_LANGUAGE:C>:${flag}>")
    endforeach()
    foreach(flag ${cxxflags})
      add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${flag}>")
    endforeach()
    add_link_options(${ldflags})
  endif()
endif()
