# The fields of the per-frame settings record, read from its one definition so that tests that
# walk the record need no list of its fields of their own. Generates, in
# morvelane_record_fields' include folder:
#   recordFields.inc: RECORD_STRUCT(Struct) and RECORD_FIELD(Struct, field) for every struct and
#                     member of the record, in order;
#   recordLeaves.inc: RECORD_LEAF(path, type) for every number and flag of the whole record, by its
#                     path from the record ("grain.seed").
set(record_header
    ${PROJECT_SOURCE_DIR}/ofx-plugins/tavrineTexture/sources/MorvelaneModulesSettings.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${record_header})

file(READ ${record_header} record_text)
# The record's text as a CMake list of lines; its semicolons are set aside first.
string(REPLACE ";" "@" record_text "${record_text}")
string(REPLACE "\n" ";" record_lines "${record_text}")

set(record_structs "")
set(record_struct "")
set(fields_text "")
foreach(line IN LISTS record_lines)
    if(line MATCHES "^struct ([A-Za-z_][A-Za-z_0-9]*) {")
        set(record_struct ${CMAKE_MATCH_1})
        list(APPEND record_structs ${record_struct})
        set(record_members_${record_struct} "")
        string(APPEND fields_text "RECORD_STRUCT(${record_struct})\n")
    elseif(line MATCHES "^}@")
        set(record_struct "")
    elseif(record_struct AND line MATCHES "^ +([A-Za-z_][A-Za-z_0-9:]*) ([A-Za-z_][A-Za-z_0-9]*)( = [^@]*)?@")
        list(APPEND record_members_${record_struct} "${CMAKE_MATCH_2}:${CMAKE_MATCH_1}")
        string(APPEND fields_text "RECORD_FIELD(${record_struct}, ${CMAKE_MATCH_2})\n")
    endif()
endforeach()

list(GET record_structs -1 record_top)
set(leaves_text "")
foreach(member IN LISTS record_members_${record_top})
    string(REPLACE ":" ";" member "${member}")
    list(GET member 0 member_name)
    list(GET member 1 member_type)
    if(DEFINED record_members_${member_type})
        foreach(field IN LISTS record_members_${member_type})
            string(REPLACE ":" ";" field "${field}")
            list(GET field 0 field_name)
            list(GET field 1 field_type)
            string(APPEND leaves_text "RECORD_LEAF(${member_name}.${field_name}, ${field_type})\n")
        endforeach()
    else()
        string(APPEND leaves_text "RECORD_LEAF(${member_name}, ${member_type})\n")
    endif()
endforeach()

set(record_fields_folder ${CMAKE_CURRENT_BINARY_DIR}/recordFields)
file(CONFIGURE OUTPUT ${record_fields_folder}/recordFields.inc CONTENT "${fields_text}" @ONLY)
file(CONFIGURE OUTPUT ${record_fields_folder}/recordLeaves.inc CONTENT "${leaves_text}" @ONLY)

add_library(morvelane_record_fields INTERFACE)
target_include_directories(morvelane_record_fields INTERFACE
    ${record_fields_folder} ${PROJECT_SOURCE_DIR}/ofx-plugins/tavrineTexture/sources)
