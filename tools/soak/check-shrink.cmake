# Runs the soak's shrinker on a log with one planted fault among sixty random commands and checks
# that the reproducer is that command alone (after the header line).
#   cmake -DSOAK=<soak binary> -DLOG=<planted log> -DOUT=<folder> -P check-shrink.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${SOAK} --shrink ${LOG} --out ${OUT} --shrink-seconds 120 RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the planted log did not fail (exit ${rc}): ${out}")
endif()
file(STRINGS ${OUT}/soak-repro.jsonl repro)
list(LENGTH repro n)
list(GET repro -1 last)
if(NOT n EQUAL 2 OR NOT last MATCHES "\"set\":-5")
  message(FATAL_ERROR "the reproducer is not the planted command alone (${n} lines): ${repro}")
endif()
file(READ ${OUT}/soak-failure.txt failure)
if(NOT failure MATCHES "coins below 0")
  message(FATAL_ERROR "unexpected failure: ${failure}")
endif()
