# The program's layers as libraries: each subsystem's core and its panel, the shared bottom (common/),
# the engine's boundary (engine/) and the panels' toolkit (widgets/) are libraries of their own, and
# each sees and links only what its layer may use (README, "Layout of the source"). So the build
# itself refuses what tools/check_includes.py reads in the text and what it cannot read there:
#   - a file sees on its include path only the folders of its layer, through a folder of links made
#     for its library: another subsystem's header, a header included through a macro or a generated
#     header of another library is not found;
#   - every header of a layer is compiled on its own in its library's place, so a header no file of
#     the library includes (a port, a record) is held to the library's include path as well: a
#     window-free layer finds no Qt Widgets header, by module folder (the stand-ins below) or by bare
#     name (Qt Widgets is not on its path);
#   - each library is linked once as a shared object of its own that may leave no symbol undefined,
#     against only the libraries it names: a function of another subsystem declared by hand and
#     called does not link.
# The program itself still links the static libraries; the shared objects are only the linker's
# verdict.

# The Qt Widgets headers by module folder (<QtWidgets/QWidget>): the Qt include root comes with Qt
# Core, so a window-free library would find them. A folder of stand-ins, searched first, makes each
# an error there.
function(station_make_widget_stand_ins)
  set(_folder ${CMAKE_BINARY_DIR}/no-widgets)
  get_target_property(_widgets_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  foreach(_dir IN LISTS _widgets_dirs)
    if(_dir MATCHES "/QtWidgets$" AND IS_DIRECTORY "${_dir}")
      file(GLOB _widgets_headers RELATIVE ${_dir} ${_dir}/*)
      foreach(_header IN LISTS _widgets_headers)
        if(NOT EXISTS ${_folder}/QtWidgets/${_header})
          file(WRITE ${_folder}/QtWidgets/${_header}
               "#error \"Qt Widgets in the core library: a core has no widgets\"\n")
        endif()
      endforeach()
    endif()
  endforeach()
  set(STATION_NO_WIDGETS_DIR ${_folder} PARENT_SCOPE)
endfunction()

# station_layer_library(<target> FOLDERS <folder>... SEES <folder>... [WINDOW_FREE] [LINKS <lib>...])
# A static library of the files in FOLDERS (paths from the top, each without its sub-folders) whose
# include path holds only the folders in SEES (and its own), linking LINKS.
function(station_layer_library target)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "WINDOW_FREE" "" "FOLDERS;SEES;LINKS")
  set(_sources)
  set(_headers)
  foreach(_folder IN LISTS _arg_FOLDERS)
    file(GLOB _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_folder}/*.cpp ${CMAKE_SOURCE_DIR}/${_folder}/*.h)
    file(GLOB _found_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${_folder}/*.h)
    list(APPEND _sources ${_found})
    list(APPEND _headers ${_found_headers})
  endforeach()
  add_library(${target} STATIC ${_sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PUBLIC ${_arg_LINKS})

  # The folders it sees, as links in a folder of its own: the top folder itself is not on its path.
  set(_seen ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(_folder IN LISTS _arg_FOLDERS _arg_SEES)
    string(REGEX REPLACE "/.*" "" _top "${_folder}")
    if(NOT EXISTS ${_seen}/${_top})
      file(MAKE_DIRECTORY ${_seen})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${_top} ${_seen}/${_top} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${_seen})
  if(_arg_WINDOW_FREE)
    target_include_directories(${target} BEFORE PRIVATE ${STATION_NO_WIDGETS_DIR})
  endif()

  # The linker's verdict: every header on its own and the whole library, as a shared object that
  # may leave nothing undefined.
  set(_units)
  foreach(_header IN LISTS _headers)
    string(MAKE_C_IDENTIFIER "${_header}" _name)
    set(_unit ${_seen}-headers/${_name}.cpp)
    if(NOT EXISTS ${_unit})
      file(WRITE ${_unit} "#include \"${_header}\"\n")
    endif()
    list(APPEND _units ${_unit})
  endforeach()
  if(NOT _units)
    set(_units ${_seen}-headers/none.cpp)
    file(WRITE ${_units} "")
  endif()
  add_library(${target}_layering SHARED ${_units})
  target_include_directories(${target}_layering PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_link_libraries(${target}_layering PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  if(NOT APPLE)
    target_link_options(${target}_layering PRIVATE LINKER:--no-undefined)
  endif()
  set_target_properties(${target}_layering PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
endfunction()

# station_add_core(<subsystem> [FOLDERS <sub-folder>...] [LINKS <lib>...]): <subsystem>_core, the files
# at the folder's top and in the sub-folders named (paths below the subsystem's folder), window-free,
# seeing the engine's boundary, the shared bottom and itself.
function(station_add_core subsystem)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "FOLDERS;LINKS")
  set(_folders ${subsystem})
  foreach(_folder IN LISTS _arg_FOLDERS)
    list(APPEND _folders ${subsystem}/${_folder})
  endforeach()
  station_layer_library(${subsystem}_core WINDOW_FREE FOLDERS ${_folders} SEES engine common
                        LINKS station_common Qt6::Core Qt6::Gui ${_arg_LINKS})
endfunction()

# station_add_panel(<subsystem> [LINKS <lib>...]): <subsystem>_panel, the files of its panel/, seeing
# its own core, widgets/ and the bottom.
function(station_add_panel subsystem)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "LINKS")
  station_layer_library(${subsystem}_panel FOLDERS ${subsystem}/panel SEES ${subsystem} widgets engine common
                        LINKS ${subsystem}_core station_widgets Qt6::Widgets ${_arg_LINKS})
endfunction()
