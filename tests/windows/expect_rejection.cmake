# Runs the DLL check on a file it must reject and requires both a failing
# exit status and every expected fault in its report.
#   cmake -DPYTHON=python3 "-DCHECK=check_dll.py;--resources;..." -DFILE=x.dll "-DFAULTS=re1;re2"
#         -P expect_rejection.cmake
execute_process(COMMAND ${PYTHON} ${CHECK} ${FILE}
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
message("${report}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check accepted ${FILE}")
endif()
foreach(fault IN LISTS FAULTS)
  if(NOT report MATCHES "${fault}")
    message(FATAL_ERROR "the check did not report: ${fault}")
  endif()
endforeach()
