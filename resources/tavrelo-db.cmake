# The shipped location database: made from the committed SQL text of
# tools/dbbuilder with the sqlite3 tool, so the build needs neither npm nor
# the network. Written to a temporary name first, so that a failed run never
# leaves a half-filled tavrelo.db in the bundle.
find_program(TAVRELO_SQLITE3 sqlite3 REQUIRED)

set(tavrelo_db_sql ${PROJECT_SOURCE_DIR}/tools/dbbuilder/tavrelo.sql)
set(tavrelo_db ${TAVRELO_BUNDLE_DIR}/tavrelo.db)
add_custom_command(OUTPUT ${tavrelo_db}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRELO_BUNDLE_DIR}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${tavrelo_db}.part
    COMMAND ${TAVRELO_SQLITE3} -bail ${tavrelo_db}.part ".read ${tavrelo_db_sql}"
    COMMAND ${CMAKE_COMMAND} -E rename ${tavrelo_db}.part ${tavrelo_db}
    DEPENDS ${tavrelo_db_sql}
    COMMENT "Building the location database tavrelo.db"
    VERBATIM)
add_custom_target(tavrelo_db DEPENDS ${tavrelo_db})
add_dependencies(bundle tavrelo_db)
