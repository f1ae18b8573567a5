# make uninstall: takes away what the last install from this build folder put
# in place (its record, packaging/install_record.cmake) and nothing else: the
# installed files, the program's own folders, the folders under the prefix
# the install made once they are empty, and the desktop caches it caused
# once they index nothing; caches that were there before are brought up to date.
# CMake's own install manifest is not used: `make package` rewrites it with
# the package's /usr paths.
#
# Run as: cmake -DRECORD=build/install_record.txt -P uninstall.cmake
# with the install's DESTDIR in the environment.
# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.18)

set(dest "$ENV{DESTDIR}")
set(files "")
set(folders "")
set(made "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" lines)
endif()
if(NOT lines)
  get_filename_component(build "${RECORD}" DIRECTORY)
  message(FATAL_ERROR "Nothing installed from ${build}.")
endif()
foreach(line IN LISTS lines)
  if(line MATCHES "^file (.+)$")
    list(APPEND files "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^folder (.+)$")
    list(APPEND folders "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^made (.+)$")
    list(APPEND made "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(own "")
set(applications "")
set(themes "")
foreach(path IN LISTS files)
  file(REMOVE "${dest}${path}")
  if(path MATCHES "^(.*/(share/scribbix|lib/scribbix|share/doc/scribbix))/")
    list(APPEND own "${CMAKE_MATCH_1}")
  elseif(path MATCHES "^(.*/share/applications)/[^/]+\\.desktop$")
    list(APPEND applications "${CMAKE_MATCH_1}")
  elseif(path MATCHES "^(.*/share/icons/[^/]+)/")
    list(APPEND themes "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES own)
foreach(folder IN LISTS own)
  file(REMOVE_RECURSE "${dest}${folder}")
endforeach()

# Installed straight into a live system, the install brought the menus' and
# the icon theme's caches up to date; they learn of the removal the same way.
if(dest STREQUAL "")
  find_program(update_desktop_database update-desktop-database)
  find_program(gtk_update_icon_cache gtk-update-icon-cache)
  list(REMOVE_DUPLICATES applications)
  list(REMOVE_DUPLICATES themes)
  foreach(folder IN LISTS applications)
    if(update_desktop_database AND IS_DIRECTORY "${folder}")
      execute_process(COMMAND ${update_desktop_database} -q "${folder}")
    endif()
  endforeach()
  foreach(folder IN LISTS themes)
    if(gtk_update_icon_cache AND EXISTS "${folder}/index.theme")
      execute_process(COMMAND ${gtk_update_icon_cache} -q -t -f "${folder}")
    endif()
  endforeach()
endif()

# A cache the install caused goes once the folder it indexes holds nothing
# else: an empty cache of an empty folder.
foreach(cache IN LISTS made)
  get_filename_component(folder "${dest}${cache}" DIRECTORY)
  file(GLOB_RECURSE others LIST_DIRECTORIES false "${folder}/*")
  list(REMOVE_ITEM others "${dest}${cache}")
  if(NOT others)
    file(REMOVE "${dest}${cache}")
  endif()
endforeach()

# The folders the install made, deepest first, each only when empty.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${dest}${folder}")
    file(GLOB children LIST_DIRECTORIES true "${dest}${folder}/*" "${dest}${folder}/.*")
    if(NOT children)
      execute_process(COMMAND rmdir -- "${dest}${folder}" ERROR_QUIET)
    endif()
  endif()
endforeach()

# Nothing is left to remove; another make uninstall says so.
file(WRITE "${RECORD}" "")
