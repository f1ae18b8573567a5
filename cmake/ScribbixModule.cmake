# scribbix_module(): one library per subsystem folder, in up to two halves,
# each seeing only its own headers and those of the modules it declares.
#
#   scribbix_module(<name>
#     [BASE <sources and headers>]     window-free half, on wxBase
#     [GUI <sources and headers>]      half that needs the GUI toolkit
#     [DEPENDS <modules>]              whose base halves both halves use
#     [GUI_DEPENDS <modules>]          whose GUI halves the GUI half uses
#     [BASE_LIBRARIES <targets>] [GUI_LIBRARIES <targets>])
#
# The halves are the static libraries scribbix_<name>_base and
# scribbix_<name>_gui; the GUI half sees its own base half. A half's headers
# are linked into an include root of its own in the build tree
# (include/<name>_<half>/<folder>/...), and a target's include path holds only
# its own roots and those of the modules it links directly, so
# `#include "other/x.h"` of an undeclared module, or of a GUI header from a
# base half, fails to compile. A header that includes another module's header
# makes its users declare that module too. Quoted includes name their folder
# ("storage/stream.h"): a bare or ../ name would find the source folder
# beside the file and get round the roots, so configuring refuses it.
# The source folder's name is the module's folder unless FOLDER says otherwise.
# SPDX-License-Identifier: GPL-3.0-or-later

set(SCRIBBIX_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# Refuses quoted includes that do not name their folder.
function(scribbix_check_includes)
  foreach(file ${ARGN})
    if(NOT file MATCHES "\\.(h|hpp|c|cpp)$")
      continue()
    endif()
    get_filename_component(path ${file} ABSOLUTE)
    file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(NOT included MATCHES "^[A-Za-z0-9_]+/" OR included MATCHES "\\.\\.")
        message(FATAL_ERROR "${path}: #include \"${included}\" must name its folder "
          "(\"folder/${included}\"), so the module's declared dependencies decide what it sees")
      endif()
    endforeach()
  endforeach()
endfunction()

# Links the headers among the files into a fresh include root.
function(scribbix_make_root root folder)
  file(REMOVE_RECURSE ${root})
  foreach(file ${ARGN})
    if(file MATCHES "\\.(h|hpp)$")
      get_filename_component(dir ${root}/${folder}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${root}/${folder}/${file} SYMBOLIC)
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${root})
endfunction()

# The half of `module` that a dependent of kind `kind` (base or gui) links.
function(scribbix_dependency_target out module kind)
  if(kind STREQUAL "gui" AND TARGET scribbix_${module}_gui)
    set(${out} scribbix_${module}_gui PARENT_SCOPE)
  elseif(TARGET scribbix_${module}_base)
    set(${out} scribbix_${module}_base PARENT_SCOPE)
  else()
    message(FATAL_ERROR "scribbix_module: no module `${module}`"
      " (or it has no base half for a DEPENDS)")
  endif()
endfunction()

# The static library scribbix_<name>_<half>, with its headers in a root of
# its own.
function(scribbix_add_half name half folder)
  set(root ${SCRIBBIX_INCLUDE_ROOTS}/${name}_${half})
  scribbix_make_root(${root} ${folder} ${ARGN})
  add_library(scribbix_${name}_${half} STATIC ${ARGN})
  target_include_directories(scribbix_${name}_${half} PUBLIC ${root})
endfunction()

function(scribbix_module name)
  cmake_parse_arguments(M "" "FOLDER"
    "BASE;GUI;DEPENDS;GUI_DEPENDS;BASE_LIBRARIES;GUI_LIBRARIES" ${ARGN})
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "scribbix_module(${name}): unknown arguments ${M_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT M_FOLDER)
    get_filename_component(M_FOLDER ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  scribbix_check_includes(${M_BASE} ${M_GUI})
  set_property(GLOBAL APPEND PROPERTY SCRIBBIX_MODULES ${name})

  if(M_BASE)
    scribbix_add_half(${name} base ${M_FOLDER} ${M_BASE})
    # The toolkit's GUI classes are not there for the window-free half.
    target_compile_definitions(scribbix_${name}_base PRIVATE wxUSE_GUI=0)
    target_link_libraries(scribbix_${name}_base PUBLIC sx::wxbase ${M_BASE_LIBRARIES})
    set_target_properties(scribbix_${name}_base PROPERTIES SCRIBBIX_BASE_DEPENDS "${M_DEPENDS}")
  elseif(M_BASE_LIBRARIES)
    message(FATAL_ERROR "scribbix_module(${name}): BASE_LIBRARIES without a base half")
  endif()

  if(M_GUI)
    set(target scribbix_${name}_gui)
    scribbix_add_half(${name} gui ${M_FOLDER} ${M_GUI})
    target_link_libraries(${target} PUBLIC sx::wxgui PkgConfig::GTK3 ${M_GUI_LIBRARIES})
    if(M_BASE)
      target_link_libraries(${target} PUBLIC scribbix_${name}_base)
    endif()
    set_target_properties(${target} PROPERTIES
      SCRIBBIX_BASE_DEPENDS "${M_DEPENDS}" SCRIBBIX_GUI_DEPENDS "${M_GUI_DEPENDS}")
  elseif(M_GUI_DEPENDS OR M_GUI_LIBRARIES)
    message(FATAL_ERROR "scribbix_module(${name}): GUI_DEPENDS or GUI_LIBRARIES without a GUI half")
  endif()
endfunction()

# Links every declared module to its dependencies, once all are declared, so
# folders may be added in any order (app's base half comes before mainwindow,
# its GUI half after).
function(scribbix_link_modules)
  get_property(modules GLOBAL PROPERTY SCRIBBIX_MODULES)
  foreach(module ${modules})
    foreach(kind base gui)
      set(target scribbix_${module}_${kind})
      if(NOT TARGET ${target})
        continue()
      endif()
      get_target_property(deps ${target} SCRIBBIX_BASE_DEPENDS)
      foreach(dep ${deps})
        scribbix_dependency_target(dep_target ${dep} base)
        target_link_libraries(${target} PRIVATE ${dep_target})
      endforeach()
      if(kind STREQUAL "gui")
        get_target_property(deps ${target} SCRIBBIX_GUI_DEPENDS)
        foreach(dep ${deps})
          scribbix_dependency_target(dep_target ${dep} gui)
          target_link_libraries(${target} PRIVATE ${dep_target})
        endforeach()
      endif()
    endforeach()
  endforeach()
endfunction()
