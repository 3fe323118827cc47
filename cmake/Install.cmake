# Installing: the program directory (the executable, the render process, the
# skin engine and the folder `encounter`, where the program keeps its
# settings and the saved text, so the prefix must be one the user can write
# to, such as ~/.local), a command in bin, a menu entry and the icon.
set(NUOOU_INSTALL_PROGRAM_DIR lib/nuoou-reader)

install(TARGETS nuoou-reader nuoou-render RUNTIME DESTINATION ${NUOOU_INSTALL_PROGRAM_DIR})
install(TARGETS skin_engine LIBRARY DESTINATION ${NUOOU_INSTALL_PROGRAM_DIR})
install(DIRECTORY DESTINATION ${NUOOU_INSTALL_PROGRAM_DIR}/encounter)
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${NUOOU_INSTALL_PROGRAM_DIR}/nuoou-reader
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/nuoou-reader\" SYMBOLIC)
    set(NUOOU_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/nuoou-reader\")
    configure_file(\"${CMAKE_SOURCE_DIR}/src/resources/nuoou-reader.desktop.in\"
                   \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/nuoou-reader.desktop\" @ONLY)
")
foreach(size 16 32 48 64 128)
  install(FILES ${CMAKE_SOURCE_DIR}/src/resources/icons/program-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME nuoou-reader.png)
endforeach()

# The licences of the data compiled into the program: the reading tables
# (pinyin-pro, MIT) and the polyphone model (g2pM, Apache-2.0, whose NOTICE
# names it).
install(FILES ${CMAKE_SOURCE_DIR}/src/mandarin/readings/LICENSE.pinyin-pro DESTINATION share/doc/nuoou-reader)
install(FILES ${CMAKE_SOURCE_DIR}/src/mandarin/model/LICENSE DESTINATION share/doc/nuoou-reader RENAME LICENSE.g2pM)
install(FILES ${CMAKE_SOURCE_DIR}/src/mandarin/model/NOTICE DESTINATION share/doc/nuoou-reader RENAME NOTICE.g2pM)
