# cmake -DNAME=<test> -DWHY=<reason> -DSKIP_DIR=<dir> -P skip_test.cmake
#
# Stands in for a test whose tool is missing: says it skips and why (the
# test's SKIP_REGULAR_EXPRESSION takes "skipped: "), and leaves the reason
# for the summary after the run (skip_reasons.cmake).
file(WRITE "${SKIP_DIR}/${NAME}" "${NAME}: ${WHY}\n")
message("skipped: ${WHY}")
