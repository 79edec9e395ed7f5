# Layers: each library names the headers it offers, and a target sees only the headers of the
# libraries it links (and its own), each under its folder's path ("common/console.h").
#
#   target_public_headers(target header... [PRIVATE header...])
#
# The headers are linked into an include folder of the target's own in the build tree; the
# PRIVATE ones into a second folder that only the target itself (and a test that names it with
# target_private_headers_of) sees.
function(target_public_headers target)
  cmake_parse_arguments(ARG "" "" "PRIVATE" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(offered_root ${PROJECT_BINARY_DIR}/include/${target})
  set(own_root ${PROJECT_BINARY_DIR}/include/${target}.private)
  link_headers(${offered_root} ${folder} ${ARG_UNPARSED_ARGUMENTS})
  link_headers(${own_root} ${folder} ${ARG_PRIVATE})
  target_include_directories(${target} PUBLIC ${offered_root} PRIVATE ${own_root})
endfunction()

# Lets a test of a library see that library's private headers as well.
function(target_private_headers_of target library)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/include/${library}.private)
endfunction()

function(link_headers root folder)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${ARGN})
    get_filename_component(subfolder ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${subfolder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
endfunction()
