# station_add_form(<target> <form.ui>): the form's header ui_<name>.h, made by uic at build time in
# <build>/generated/forms, which is on <target>'s public include path.
#
# The header is the declared output of its own build rule, so a build after the form changed remakes
# it first and then recompiles every file that includes it. Qt's automatic form handling (AUTOUIC)
# writes the header during the build as a side effect that the build tool has not been told of: the
# first build after the form changed recompiled only the files that changed for other reasons, and
# the rest kept the window's old layout, with which the program crashed until a second build.
function(station_add_form target form)
  get_filename_component(_name ${form} NAME_WE)
  set(_folder ${CMAKE_BINARY_DIR}/generated/forms)
  set(_header ${_folder}/ui_${_name}.h)
  add_custom_command(OUTPUT ${_header}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
                     COMMAND Qt6::uic -o ${_header} ${form}
                     DEPENDS ${form} Qt6::uic
                     COMMENT "Making ui_${_name}.h from the form"
                     VERBATIM)
  # A target of its own, made before the target's files compile: the target may live in another
  # folder than this rule (station_ui gets its files from ui/).
  add_custom_target(${target}_form_${_name} DEPENDS ${_header})
  add_dependencies(${target} ${target}_form_${_name})
  # The target's includes of a form's header are this rule's; the automatic handling would look for
  # the form itself.
  set_target_properties(${target} PROPERTIES AUTOUIC OFF)
  target_include_directories(${target} BEFORE PUBLIC ${_folder})
  # A build folder made while the automatic handling wrote the header still holds its last copy in
  # the target's automatic folder, which comes first on the target's include path: that copy would
  # be compiled in place of this one.
  get_target_property(_autogen ${target} AUTOGEN_BUILD_DIR)
  if(NOT _autogen)
    get_target_property(_binary ${target} BINARY_DIR)
    set(_autogen ${_binary}/${target}_autogen)
  endif()
  file(REMOVE ${_autogen}/include/ui_${_name}.h)
endfunction()
