# Runs the translation check on the fixture tree and expects it to fail, naming each fault.
execute_process(COMMAND ${PYTHON} ${CHECK} --lupdate ${LUPDATE} --source-dir ${FIXTURE}
                OUTPUT_VARIABLE aOutput ERROR_VARIABLE aOutput RESULT_VARIABLE aResult)
message("${aOutput}")
if(aResult EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with untranslated texts")
endif()
foreach(aExpected
        "no translation: [Sample] 'New text'"
        "no longer in the sources (remove it): [Sample] 'Gone text'"
        "shown text without tr(): src/gui/Sample.cpp:7:")
    string(FIND "${aOutput}" "${aExpected}" aAt)
    if(aAt EQUAL -1)
        message(FATAL_ERROR "the check did not report: ${aExpected}")
    endif()
endforeach()
foreach(aNotExpected "Shown and translated" "Belvane")
    string(FIND "${aOutput}" "${aNotExpected}" aAt)
    if(NOT aAt EQUAL -1)
        message(FATAL_ERROR "the check reported a text that is fine: ${aNotExpected}")
    endif()
endforeach()
