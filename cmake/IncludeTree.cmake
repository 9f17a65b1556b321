# Include trees: a folder in the build tree holding links to exactly the headers a target may
# include, under their usual paths ("engine/base/Ref.h", "stage/StageLayer.h"). A target whose
# include path has its tree and not the source tree cannot include any other header of ours: the
# compiler does not find it. Each link is a file of its own, made at configure time; the globs that
# list the headers run the configure again when headers come or go, and links whose header left the
# tree's list are removed.

# pim_include_tree(<tree> <header>...): the headers are paths relative to the source tree.
function(pim_include_tree tree)
    set(wanted)
    foreach(header IN LISTS ARGN)
        set(link ${tree}/${header})
        list(APPEND wanted ${link})
        get_filename_component(folder ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${link} SYMBOLIC)
    endforeach()
    file(GLOB_RECURSE present LIST_DIRECTORIES false ${tree}/*)
    foreach(link IN LISTS present)
        if(NOT link IN_LIST wanted)
            file(REMOVE ${link})
        endif()
    endforeach()
endfunction()

# pim_headers_of(<out> <folder>...): the headers directly in each folder of the source tree.
function(pim_headers_of out)
    set(headers)
    foreach(folder IN LISTS ARGN)
        file(GLOB folder_headers RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
        list(APPEND headers ${folder_headers})
    endforeach()
    set(${out} ${headers} PARENT_SCOPE)
endfunction()
