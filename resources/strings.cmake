# String tables: every strings/*.ts (Qt Linguist source, context = table name,
# source = key, translation = text) is compiled by lrelease into
# <bundle>/strings/<same name>.qm, as part of the `bundle` target.
file(GLOB string_tables CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/strings/*.ts)

set(string_outputs)
foreach(ts IN LISTS string_tables)
    get_filename_component(table ${ts} NAME_WE)
    set(qm ${TAVRELO_BUNDLE_DIR}/strings/${table}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRELO_BUNDLE_DIR}/strings
        COMMAND $<TARGET_FILE:Qt6::lrelease> -silent ${ts} -qm ${qm}
        DEPENDS ${ts} Qt6::lrelease
        COMMENT "Compiling string table ${table}" VERBATIM)
    list(APPEND string_outputs ${qm})
endforeach()

add_custom_target(bundle_strings DEPENDS ${string_outputs})
add_dependencies(bundle bundle_strings)
