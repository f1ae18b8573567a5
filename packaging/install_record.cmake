# What an install put in place, for `make uninstall` (packaging/uninstall.cmake):
# the files, the folders under the prefix it made and the desktop caches it
# caused, in install_record.txt in the build folder (install_record_<component>.txt
# for an install of one component). Included by the install script, which
# calls scribbix_install_begin before anything is installed and
# scribbix_install_end after the last rule.
#
# Lines: "prefix PATH", "destdir PATH", "file PATH", "folder PATH", "made PATH";
# paths without DESTDIR, as in CMake's own install manifest.
# SPDX-License-Identifier: GPL-3.0-or-later
# The install script runs under CMake's oldest policies; if(IN_LIST) needs a newer one.
cmake_policy(PUSH)
cmake_policy(VERSION 3.18)

# The caches the install brings up to date in a live system (packaging/CMakeLists.txt).
set(SCRIBBIX_DESKTOP_CACHES share/applications/mimeinfo.cache share/icons/hicolor/icon-theme.cache)

# Notes which folders the install may make and which caches are still missing.
# The folders are those of the build's share/ tree, laid out as installed,
# and the program's own; with their parents up to the prefix.
function(scribbix_install_begin build)
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(folders bin lib lib/scribbix share share/doc share/doc/scribbix)
  file(GLOB_RECURSE below LIST_DIRECTORIES true RELATIVE "${build}/share" "${build}/share/*")
  foreach(relative IN LISTS below)
    if(IS_DIRECTORY "${build}/share/${relative}")
      list(APPEND folders "share/${relative}")
    endif()
  endforeach()
  set(missing "")
  foreach(relative IN LISTS folders SCRIBBIX_DESKTOP_CACHES)
    if(NOT EXISTS "${root}/${relative}")
      list(APPEND missing "${relative}")
    endif()
  endforeach()
  set(SCRIBBIX_MISSING_BEFORE_INSTALL "${missing}" PARENT_SCOPE)
endfunction()

# Writes the record. A package being staged (cpack runs the install script
# itself, not as a script of its own) leaves the record of the user's last
# install alone.
function(scribbix_install_end build)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    return()
  endif()
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  if(CMAKE_INSTALL_COMPONENT)
    set(record "${build}/install_record_${CMAKE_INSTALL_COMPONENT}.txt")
  else()
    set(record "${build}/install_record.txt")
  endif()

  set(lines "prefix ${CMAKE_INSTALL_PREFIX}" "destdir $ENV{DESTDIR}")
  foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    list(APPEND lines "file ${path}")
  endforeach()
  foreach(relative IN LISTS SCRIBBIX_MISSING_BEFORE_INSTALL)
    if(relative IN_LIST SCRIBBIX_DESKTOP_CACHES)
      if(EXISTS "${root}/${relative}")
        list(APPEND lines "made ${CMAKE_INSTALL_PREFIX}/${relative}")
      endif()
    elseif(IS_DIRECTORY "${root}/${relative}")
      list(APPEND lines "folder ${CMAKE_INSTALL_PREFIX}/${relative}")
    endif()
  endforeach()
  # Installed again over the same place: what the first install made is
  # still the install's own.
  if(EXISTS "${record}")
    file(STRINGS "${record}" previous)
    if("prefix ${CMAKE_INSTALL_PREFIX}" IN_LIST previous AND "destdir $ENV{DESTDIR}" IN_LIST previous)
      foreach(line IN LISTS previous)
        if(line MATCHES "^(folder|made) (.*)$")
          if(EXISTS "$ENV{DESTDIR}${CMAKE_MATCH_2}")
            list(APPEND lines "${line}")
          endif()
        endif()
      endforeach()
    endif()
  endif()
  list(REMOVE_DUPLICATES lines)
  list(JOIN lines "\n" text)
  file(WRITE "${record}" "${text}\n")
endfunction()

cmake_policy(POP)
