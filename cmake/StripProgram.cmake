# Run after a shipped program links (cmake -P, see orvela_ship): its debug
# information and symbols move into <program>.debug beside it, kept for
# reading crash dumps; the program keeps only a link to that file
# (.gnu_debuglink), and the build prints both sizes.
#   -DOBJCOPY=<objcopy> -DPROGRAM=<path of the program>
get_filename_component(dir "${PROGRAM}" DIRECTORY)
get_filename_component(name "${PROGRAM}" NAME_WE)
set(debug "${dir}/${name}.debug")
execute_process(COMMAND "${OBJCOPY}" --only-keep-debug "${PROGRAM}" "${debug}" RESULT_VARIABLE failed)
if(NOT failed)
  # The link names the file without its folder: debuggers look beside the
  # program.
  execute_process(COMMAND "${OBJCOPY}" --strip-all --add-gnu-debuglink=${name}.debug "${PROGRAM}"
    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE failed)
endif()
if(failed)
  file(REMOVE "${PROGRAM}")
  message(FATAL_ERROR "could not move the debug information of ${PROGRAM} aside")
endif()
file(SIZE "${PROGRAM}" program_size)
file(SIZE "${debug}" debug_size)
math(EXPR program_kb "${program_size} / 1024")
math(EXPR debug_kb "${debug_size} / 1024")
message(STATUS "shipped ${PROGRAM}: ${program_kb} KiB stripped, debug information ${debug_kb} KiB in ${name}.debug")
