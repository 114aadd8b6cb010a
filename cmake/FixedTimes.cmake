# Run by CPack once the files are staged, before they are packed: every file and folder gets
# one time, SOURCE_DATE_EPOCH or else 1980-01-01 00:00 UTC (the earliest a zip can hold), so
# that a package's entries do not carry the time of the build.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(time $ENV{SOURCE_DATE_EPOCH})
else()
  set(time 315532800)
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(COMMAND touch -h -d @${time} ${CPACK_TEMPORARY_DIRECTORY} ${entries}
                COMMAND_ERROR_IS_FATAL ANY)
