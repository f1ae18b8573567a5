# scribbix_module(): one library per subsystem folder, in up to two halves,
# each seeing only its own headers and those of the modules it declares.
#
#   scribbix_module(<name>
#     [BASE <sources and headers>]     window-free half, on wxBase
#     [GUI <sources and headers>]      half that needs the GUI toolkit
#     [DEPENDS <modules>]              whose base halves both halves use
#     [GUI_DEPENDS <modules>]          whose GUI halves the GUI half uses
#     [BASE_LIBRARIES <targets>] [GUI_LIBRARIES <targets>]
#     [LOADED])
#
# The halves are the static libraries scribbix_<name>_base and
# scribbix_<name>_gui; the GUI half sees its own base half.
#
# A LOADED GUI half is instead a shared library the program opens at run time
# (libscribbix_<name>.so, beside the program), so the libraries only it needs
# are mapped only then. It links none of our modules, its own base half
# included: what it uses of them is the loading program's own copy, with its
# state (one background-work registry, one set of accessibility types), which
# the program exports to it (scribbix_export_to_loaded). Its dependents see
# its headers but do not link it; a test program that links it directly gets
# the modules it uses linked after it. A half's headers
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
function(scribbix_add_half name half folder kind)
  set(root ${SCRIBBIX_INCLUDE_ROOTS}/${name}_${half})
  scribbix_make_root(${root} ${folder} ${ARGN})
  add_library(scribbix_${name}_${half} ${kind} ${ARGN})
  target_include_directories(scribbix_${name}_${half} PUBLIC ${root})
endfunction()

# `target` sees the headers of `dependency` without linking it.
function(scribbix_see_headers target dependency)
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:${dependency},INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# `target` uses `dependency`: links it, or only sees its headers when one of
# the two is a loaded half (the loading program provides its code).
function(scribbix_use_module target dependency)
  get_target_property(loaded ${target} SCRIBBIX_LOADED)
  get_target_property(dependency_loaded ${dependency} SCRIBBIX_LOADED)
  if(loaded OR dependency_loaded)
    scribbix_see_headers(${target} ${dependency})
    if(loaded)
      # A program linking the loaded half links what it uses after it.
      target_link_libraries(${target} INTERFACE ${dependency})
    endif()
  else()
    target_link_libraries(${target} PRIVATE ${dependency})
  endif()
endfunction()

function(scribbix_module name)
  cmake_parse_arguments(M "LOADED" "FOLDER"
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
    scribbix_add_half(${name} base ${M_FOLDER} STATIC ${M_BASE})
    set_target_properties(scribbix_${name}_base PROPERTIES SCRIBBIX_LOADED FALSE)
    # The toolkit's GUI classes are not there for the window-free half.
    target_compile_definitions(scribbix_${name}_base PRIVATE wxUSE_GUI=0)
    target_link_libraries(scribbix_${name}_base PUBLIC sx::wxbase ${M_BASE_LIBRARIES})
    set_target_properties(scribbix_${name}_base PROPERTIES SCRIBBIX_BASE_DEPENDS "${M_DEPENDS}")
  elseif(M_BASE_LIBRARIES)
    message(FATAL_ERROR "scribbix_module(${name}): BASE_LIBRARIES without a base half")
  endif()

  if(M_GUI)
    set(target scribbix_${name}_gui)
    if(M_LOADED)
      scribbix_add_half(${name} gui ${M_FOLDER} SHARED ${M_GUI})
      set_target_properties(${target} PROPERTIES SCRIBBIX_LOADED TRUE
        OUTPUT_NAME scribbix_${name} POSITION_INDEPENDENT_CODE ON)
      set_property(GLOBAL APPEND PROPERTY SCRIBBIX_LOADED_HALVES ${target})
    else()
      scribbix_add_half(${name} gui ${M_FOLDER} STATIC ${M_GUI})
      set_target_properties(${target} PROPERTIES SCRIBBIX_LOADED FALSE)
    endif()
    target_link_libraries(${target} PUBLIC sx::wxgui PkgConfig::GTK3 ${M_GUI_LIBRARIES})
    if(M_BASE AND M_LOADED)
      scribbix_see_headers(${target} scribbix_${name}_base)
      target_link_libraries(${target} INTERFACE scribbix_${name}_base)
    elseif(M_BASE)
      target_link_libraries(${target} PUBLIC scribbix_${name}_base)
    endif()
    set_target_properties(${target} PROPERTIES
      SCRIBBIX_BASE_DEPENDS "${M_DEPENDS}" SCRIBBIX_GUI_DEPENDS "${M_GUI_DEPENDS}")
  elseif(M_GUI_DEPENDS OR M_GUI_LIBRARIES OR M_LOADED)
    message(FATAL_ERROR "scribbix_module(${name}): GUI_DEPENDS, GUI_LIBRARIES or LOADED without a GUI half")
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
        scribbix_use_module(${target} ${dep_target})
      endforeach()
      if(kind STREQUAL "gui")
        get_target_property(deps ${target} SCRIBBIX_GUI_DEPENDS)
        foreach(dep ${deps})
          scribbix_dependency_target(dep_target ${dep} gui)
          scribbix_use_module(${target} ${dep_target})
        endforeach()
      endif()
    endforeach()
  endforeach()
endfunction()

# `program` loads the loaded GUI halves at run time: it exports to them, and
# links, every symbol of our modules they use (cmake/loaded_exports.sh), so
# they find the program's own copy. A program that links a loaded half
# directly (the tests) needs none of this.
function(scribbix_export_to_loaded program)
  get_property(halves GLOBAL PROPERTY SCRIBBIX_LOADED_HALVES)
  get_property(modules GLOBAL PROPERTY SCRIBBIX_MODULES)
  set(libraries)
  foreach(half ${halves})
    list(APPEND libraries $<TARGET_FILE:${half}>)
  endforeach()
  set(archives)
  set(archive_targets)
  foreach(module ${modules})
    foreach(kind base gui)
      set(target scribbix_${module}_${kind})
      if(TARGET ${target})
        get_target_property(loaded ${target} SCRIBBIX_LOADED)
        if(NOT loaded)
          list(APPEND archives $<TARGET_FILE:${target}>)
          list(APPEND archive_targets ${target})
        endif()
      endif()
    endforeach()
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${program}_exports)
  add_custom_command(OUTPUT ${out}.rsp ${out}.list
    COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/loaded_exports.sh ${out} ${libraries} -- ${archives}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/loaded_exports.sh ${halves} ${archive_targets}
    COMMENT "Listing what ${program} exports to the libraries it loads"
    VERBATIM)
  add_custom_target(${program}_exports DEPENDS ${out}.rsp)
  add_dependencies(${program} ${program}_exports ${halves})
  target_link_options(${program} PRIVATE @${out}.rsp)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${out}.rsp)
endfunction()
