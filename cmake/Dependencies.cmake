# Imported targets for the toolkit (split into its base and GUI halves) and GTK.
# SPDX-License-Identifier: GPL-3.0-or-later

find_package(PkgConfig REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# Every HTTP request: TLS, framing and time limits from Debian's libcurl.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

function(sx_wx_target name)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(${name} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

sx_wx_target(sx::wxbase base net)
sx_wx_target(sx::wxgui core base aui html net richtext)

if(SCRIBBIX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

# Debian's Python 3, embedded for the scripts.
pkg_check_modules(PYTHON3 REQUIRED IMPORTED_TARGET python3-embed)
