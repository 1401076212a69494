# Runs the roster embedder on a malformed table and expects it to stop with a message
# naming the file and line. Variables: TOOL, WORK_DIR.
file(MAKE_DIRECTORY ${WORK_DIR})
set(bad ${WORK_DIR}/bad_roster.tsv)
file(WRITE ${bad} "aaron\tUnited States of America\nlonely\n")
execute_process(
  COMMAND ${TOOL} ${bad} ${WORK_DIR}/bad_roster.cpp
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the embedder accepted a row with one column")
endif()
if(NOT err MATCHES "bad_roster.tsv:2: error: expected 2 tab-separated columns")
  message(FATAL_ERROR "unexpected message: ${err}")
endif()

set(short ${WORK_DIR}/short_roster.tsv)
file(WRITE ${short} "aaron\tUnited States of America\n")
execute_process(
  COMMAND ${TOOL} ${short} ${WORK_DIR}/short_roster.cpp 1545
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "expected 1545 rows, found 1")
  message(FATAL_ERROR "a short table was not rejected: ${err}")
endif()
