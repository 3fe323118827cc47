# Fails when a source file includes a header from a library it must not
# know: every library knows only what lies below it, the widget-free ones
# know no widgets, and only main.cpp names the real speech back end.
#   cmake -DSOURCE_DIR=<repository>/src -P check_layers.cmake

cmake_minimum_required(VERSION 3.25)

# folder | folders it may include from (besides itself) | may it use widgets
set(layers
    "base||no"
    "text|base|no"
    "text_chunker||no"
    "speech_rules|base|no"
    "settings|base|no"
    "books/pdf|books,base,text|no"
    "books|base,text|no"
    "mandarin|base|no"
    "speech/reading||no"
    "speech/espeak|speech,base,mandarin,text_chunker|no"
    "speech||no"
    "skin_engine||yes"
    "skin_set|skin_engine|no"
    "runtime|base|yes"
    "skin_loader/library|skin_loader,base|no"
    "skin_loader||no"
    "shell/system_tray|shell|yes"
    "shell/mpris|shell|no"
    "shell||yes"
    "web|base,runtime|yes"
    "app|base,text,settings,books,books/pdf,mandarin,speech,speech/reading,speech_rules,runtime,shell,skin_loader,web,resources,skin_set|yes"
)
set(own_folders base text books books/pdf text_chunker speech_rules settings mandarin speech speech/reading speech/espeak app runtime
    shell shell/system_tray shell/mpris skin_loader skin_loader/library skin_engine skin_set web resources)
set(widget_headers "QtWidgets|QWidget|QApplication|QDialog|QMainWindow|QPushButton|QLabel|QComboBox|QSlider|QMessageBox|QFileDialog|QPlainTextEdit|QProgressDialog|QSystemTrayIcon|QAbstractSlider")
# The real back ends, and the one file allowed to name them.
set(back_ends speech/espeak shell/system_tray shell/mpris skin_loader/library)
set(back_end_chooser "app/main.cpp")

# The innermost listed folder holding `file`.
function(folder_of file out)
    set(best "")
    foreach(entry IN LISTS layers)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 folder)
        if(file MATCHES "^${folder}/")
            string(LENGTH "${folder}" n)
            string(LENGTH "${best}" m)
            if(n GREATER m)
                set(best "${folder}")
            endif()
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(file IN LISTS sources)
    folder_of("${file}" folder)
    if(folder STREQUAL "")
        continue()
    endif()
    set(allowed "")
    set(widgets no)
    foreach(entry IN LISTS layers)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 name)
        if(name STREQUAL folder)
            list(GET parts 1 allowed)
            string(REPLACE "," ";" allowed "${allowed}")
            list(GET parts 2 widgets)
        endif()
    endforeach()
    list(APPEND allowed "${folder}")

    get_filename_component(here "${file}" DIRECTORY)
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(path "${CMAKE_MATCH_1}")
            # The compiler looks beside the including file first, so a path
            # that starts with a dot or names a file there is read from
            # there; any other is read from src, as -I src does.
            if(path MATCHES "^\\.\\.?/" OR EXISTS "${SOURCE_DIR}/${here}/${path}")
                cmake_path(SET path NORMALIZE "${here}/${path}")
            endif()
            get_filename_component(included "${path}" DIRECTORY)
            # Only the program's own folders count; generated headers and
            # the tests' own are not libraries.
            list(FIND own_folders "${included}" own)
            if(own EQUAL -1)
                continue()
            endif()
            if(included IN_LIST back_ends AND NOT folder STREQUAL included)
                if(NOT file STREQUAL back_end_chooser)
                    list(APPEND faults "${file}: names a real back end (${line}), only ${back_end_chooser} may")
                endif()
                continue()
            endif()
            list(FIND allowed "${included}" ok)
            if(ok EQUAL -1)
                list(APPEND faults "${file}: ${folder} must not include from ${included} (${line})")
            endif()
        elseif(widgets STREQUAL "no" AND line MATCHES "#[ \t]*include[ \t]*<(${widget_headers})[>/]")
            list(APPEND faults "${file}: ${folder} has no widgets, but includes <${CMAKE_MATCH_1}>")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layering faults:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layering: ${count} files checked, every include goes down")
