# Read by cpack as it packages (CPACK_PROJECT_CONFIG_FILE): the Debian
# package's dependencies, found by dpkg-shlibdeps from the libraries the
# built program and speech library link.
# SPDX-License-Identifier: GPL-3.0-or-later
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(dpkg_shlibdeps dpkg-shlibdeps REQUIRED)
  # dpkg-shlibdeps wants a source package's debian/control where it runs.
  string(RANDOM LENGTH 8 tag)
  set(dir "${CMAKE_CURRENT_LIST_DIR}/shlibdeps-${tag}")
  file(WRITE "${dir}/debian/control" "Source: scribbix\n\nPackage: scribbix\nArchitecture: any\n")
  execute_process(COMMAND ${dpkg_shlibdeps} -O ${CPACK_SCRIBBIX_BINARIES}
    WORKING_DIRECTORY "${dir}" OUTPUT_VARIABLE substvars ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  file(REMOVE_RECURSE "${dir}")
  if(NOT result EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
  endif()
  # libcurl is loaded at the first web request, not linked: dpkg-shlibdeps
  # cannot see it. 7.85 is the first with the protocol list by name. The
  # speech engine and the sound server's library likewise come with the
  # first text read aloud (the speech service's library comes with the
  # service itself).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, libcurl4 (>= 7.85.0), libespeak-ng1, libpulse0")

  # The build's vendor host is what the package's home page, the About box,
  # the update check and the script repository use.
  if(CPACK_SCRIBBIX_VENDOR_HOST STREQUAL "localhost")
    message(WARNING
      "This package is built with the default vendor host, localhost: its home page and "
      "the About box name ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}, and its update check and script "
      "repository ask ${CPACK_SCRIBBIX_VENDOR_ADDRESS}, the reference vendor service on the "
      "user's own machine. For users, configure the build with the vendor's server: "
      "cmake -B build -DSCRIBBIX_VENDOR_HOST=<host> -DSCRIBBIX_VENDOR_PORT=80 "
      "(or -DSCRIBBIX_VENDOR_SCHEME=https -DSCRIBBIX_VENDOR_PORT=443), then make package.")
  endif()
endif()
