# cmake -P script, run after a bundle's binary is linked:
#   -DBUNDLE_BINARY=<the bundle's .ofx>
#   -DBASE_LIBRARIES=<file with one soname a line: what every Linux system has>
#   -DSEARCH_DIRECTORIES=<;-list where the linker found the others>
# Copies every shared library the binary needs, directly or through another, that is not a base
# library into the binary's folder under its soname, where the $ORIGIN run paths find it. A
# library that cannot be found fails the build rather than ship a bundle that cannot load.
get_filename_component(bundle_folder "${BUNDLE_BINARY}" DIRECTORY)
file(STRINGS "${BASE_LIBRARIES}" base_libraries)
set(excluded)
foreach(library IN LISTS base_libraries)
    string(REPLACE "." "\\." pattern "${library}")
    string(REPLACE "+" "\\+" pattern "${pattern}")
    list(APPEND excluded "^${pattern}$")
endforeach()
# Sanitizer runtimes belong to instrumented test builds, which a host never loads.
list(APPEND excluded "^lib(a|ub|t|l)san\\.so")

file(GET_RUNTIME_DEPENDENCIES
    MODULES "${BUNDLE_BINARY}"
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    PRE_EXCLUDE_REGEXES ${excluded}
    DIRECTORIES ${SEARCH_DIRECTORIES})
if(unresolved)
    message(FATAL_ERROR "${BUNDLE_BINARY} needs libraries that were not found: ${unresolved}")
endif()
foreach(library IN LISTS resolved)
    get_filename_component(name "${library}" NAME)
    get_filename_component(folder "${library}" DIRECTORY)
    if(NOT folder STREQUAL bundle_folder)
        # The soname's file itself, never a link to a file outside the bundle.
        file(REAL_PATH "${library}" target_file)
        file(COPY_FILE "${target_file}" "${bundle_folder}/${name}" ONLY_IF_DIFFERENT)
        file(CHMOD "${bundle_folder}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
            GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
