# What cmake --install puts where, in the GNU folders: the programs, the desktop entry, the
# window icon in the hicolor theme, the table files' MIME type, the AppStream metainfo, the
# manual pages, the notices.
include(GNUInstallDirs)

set(RC_APP_ID org.example.rc_configurator)
option(RC_DEBIAN "Install the notices as a Debian package carries them" OFF)

install(TARGETS rc-configurator rc-configurator-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET rc-receiver-sim) # a Linux program: not in the Windows build
    install(TARGETS rc-receiver-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(NOT WIN32)
    install(FILES packaging/${RC_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The table files' type (*.rctable), which the desktop entry opens.
    install(FILES packaging/${RC_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
    configure_file(packaging/${RC_APP_ID}.metainfo.xml.in
        ${CMAKE_BINARY_DIR}/packaging/${RC_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/${RC_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size ${RC_WINDOW_ICON_SIZES})
        install(FILES ui/icons/window-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${RC_APP_ID}.png)
    endforeach()

    # Manual pages and the Debian changelog, compressed without name or time stamp (gzip -n),
    # so that the same source gives the same files.
    set(compressed)
    foreach(page rc-configurator rc-configurator-cli rc-receiver-sim)
        configure_file(man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
        list(APPEND compressed ${CMAKE_BINARY_DIR}/man/${page}.1)
    endforeach()
    execute_process(COMMAND date -u -R -d "${RC_RELEASE_DATE} 12:00"
        OUTPUT_VARIABLE RC_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(RC_DEBIAN_VERSION ${PROJECT_VERSION}-${RC_DEBIAN_REVISION})
    configure_file(packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
        @ONLY)
    list(APPEND compressed ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
    set(outputs)
    foreach(file ${compressed})
        add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${file})
        list(APPEND outputs ${file}.gz)
    endforeach()
    add_custom_target(rc-compressed-docs ALL DEPENDS ${outputs})
    install(FILES ${CMAKE_BINARY_DIR}/man/rc-configurator.1.gz
        ${CMAKE_BINARY_DIR}/man/rc-configurator-cli.1.gz ${CMAKE_BINARY_DIR}/man/rc-receiver-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES NOTICE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(RC_DEBIAN)
    # Debian keeps the licence's text in /usr/share/common-licenses; the copyright file names it.
    install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME rc-configurator)
else()
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
