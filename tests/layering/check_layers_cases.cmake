# Runs check_layers.cmake on small trees, one include each, and fails when
# it lets a wrong include through or stops a right one.
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_cases.cmake

cmake_minimum_required(VERSION 3.25)

# case | including file | what it includes | pass or fail
set(cases
    "relative up into the windows|text/words.cpp|../runtime/prompts.h|fail"
    "relative up twice|shell/system_tray/tray.cpp|../../text/saved.h|fail"
    "beside the file, into a back end|shell/notes.cpp|system_tray/tray.h|fail"
    "from src into the windows|text/words.cpp|runtime/prompts.h|fail"
    "relative down to base|text/words.cpp|../base/numbers.h|pass"
    "relative in the same folder|text/words.cpp|./saved.h|pass"
    "from src down to base|text/words.cpp|base/numbers.h|pass"
)
# Every header the cases name exists, as the compiler would need.
set(headers runtime/prompts.h shell/system_tray/tray.h text/saved.h base/numbers.h)

set(wrong "")
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    list(GET parts 2 included)
    list(GET parts 3 expected)
    set(tree "${WORK}/tree")
    file(REMOVE_RECURSE "${tree}")
    foreach(header IN LISTS headers)
        file(WRITE "${tree}/${header}" "#pragma once\n")
    endforeach()
    file(WRITE "${tree}/${file}" "#include \"${included}\"\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(result EQUAL 0)
        set(got pass)
    else()
        set(got fail)
    endif()
    if(NOT got STREQUAL expected)
        list(APPEND wrong "${name}: ${file} including \"${included}\" should ${expected}, did ${got}\n${out}")
    endif()
endforeach()

if(wrong)
    list(JOIN wrong "\n  " text)
    message(FATAL_ERROR "The layering check is wrong on:\n  ${text}")
endif()
list(LENGTH cases count)
message(STATUS "Layering check: right on all ${count} cases")
