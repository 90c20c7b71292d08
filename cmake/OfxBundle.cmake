# Builds an OpenFX plug-in as a bundle in the build tree:
#   <NAME>.ofx.bundle/Contents/<arch>/<NAME>.ofx
#   <NAME>.ofx.bundle/Contents/Resources/
# The bundle's binary folder name is fixed by the OpenFX standard per platform.
if(WIN32)
    set(OFX_BUNDLE_ARCH "Win64")
elseif(APPLE)
    set(OFX_BUNDLE_ARCH "MacOS")
else()
    set(OFX_BUNDLE_ARCH "Linux-x86-64")
endif()

set(OFX_BUNDLE_BASE_LIBRARIES "${CMAKE_CURRENT_LIST_DIR}/BaseSystemLibraries.txt")
set(OFX_BUNDLE_COPY_DEPENDENCIES "${CMAKE_CURRENT_LIST_DIR}/CopyBundleDependencies.cmake")

function(add_ofx_bundle target bundle_name)
    add_library(${target} MODULE ${ARGN})
    set(bundle_dir "${CMAKE_BINARY_DIR}/${bundle_name}.ofx.bundle")
    set(binary_dir "${bundle_dir}/Contents/${OFX_BUNDLE_ARCH}")
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        SUFFIX ".ofx"
        OUTPUT_NAME "${bundle_name}"
        LIBRARY_OUTPUT_DIRECTORY "${binary_dir}"
        RUNTIME_OUTPUT_DIRECTORY "${binary_dir}"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        BUILD_RPATH "$ORIGIN"
        INSTALL_RPATH "$ORIGIN")
    foreach(config Debug Release RelWithDebInfo MinSizeRel)
        string(TOUPPER ${config} config_upper)
        set_target_properties(${target} PROPERTIES
            LIBRARY_OUTPUT_DIRECTORY_${config_upper} "${binary_dir}"
            RUNTIME_OUTPUT_DIRECTORY_${config_upper} "${binary_dir}")
    endforeach()
    file(MAKE_DIRECTORY "${bundle_dir}/Contents/Resources")
    set_property(TARGET ${target} PROPERTY OFX_BUNDLE_DIR "${bundle_dir}")
endfunction()

# Copies every file of source_dir into the bundle's Contents/Resources/<subdir>/.
function(add_ofx_bundle_resources target subdir source_dir)
    get_target_property(bundle_dir ${target} OFX_BUNDLE_DIR)
    set(destination "${bundle_dir}/Contents/Resources/${subdir}")
    file(MAKE_DIRECTORY "${destination}")
    file(GLOB resources CONFIGURE_DEPENDS "${source_dir}/*")
    set(copied)
    foreach(resource IN LISTS resources)
        get_filename_component(name "${resource}" NAME)
        add_custom_command(OUTPUT "${destination}/${name}"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${resource}" "${destination}/${name}"
            DEPENDS "${resource}")
        list(APPEND copied "${destination}/${name}")
    endforeach()
    add_custom_target(${target}_resources_${subdir} ALL DEPENDS ${copied})
    add_dependencies(${target} ${target}_resources_${subdir})
endfunction()

# Makes a bundle that a user installs self-contained: its binary finds libraries through $ORIGIN
# only, and every library it needs beyond those of BaseSystemLibraries.txt is copied next to it.
# Call it after every other step that puts a library into the bundle.
function(ofx_bundle_self_contained target)
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()
    set(search_directories ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_SYSTEM_LIBRARY_PATH})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            "-DBUNDLE_BINARY=$<TARGET_FILE:${target}>"
            "-DBASE_LIBRARIES=${OFX_BUNDLE_BASE_LIBRARIES}"
            "-DSEARCH_DIRECTORIES=${search_directories}"
            -P "${OFX_BUNDLE_COPY_DEPENDENCIES}"
        VERBATIM)
endfunction()
