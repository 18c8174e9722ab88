# The user's guides as web pages made with cmark from docs/guide.*.md, with their pictures, in
# the documentation folder; the Russian manual pages where man looks for a Russian locale
# (man/ru/, installed as share/man/ru/man1). The simulator's page stays English only.
include(GNUInstallDirs)

find_program(RC_CMARK cmark)
if(RC_CMARK)
    set(rc_guides)
    foreach(lang ru en)
        set(page ${CMAKE_BINARY_DIR}/docs/guide.${lang}.html)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
            COMMAND ${CMAKE_COMMAND} -E env CMARK=${RC_CMARK}
                    ${PROJECT_SOURCE_DIR}/scripts/guide-html
                    ${PROJECT_SOURCE_DIR}/docs/guide.${lang}.md ${page}
            DEPENDS ${PROJECT_SOURCE_DIR}/docs/guide.${lang}.md
                    ${PROJECT_SOURCE_DIR}/scripts/guide-html)
        list(APPEND rc_guides ${page})
    endforeach()
    add_custom_target(rc-guides ALL DEPENDS ${rc_guides})
    install(FILES ${rc_guides} DESTINATION ${CMAKE_INSTALL_DOCDIR})
    file(GLOB rc_guide_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/guide/*.png)
    install(FILES ${rc_guide_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide)
    if(RC_DEBIAN) # registered with doc-base, for the desktops' help browsers
        foreach(lang ru en)
            install(FILES packaging/rc-configurator-guide.${lang}.doc-base
                DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME rc-configurator-guide-${lang})
        endforeach()
    endif()
elseif(RC_DEBIAN)
    message(FATAL_ERROR "cmark is needed for the package's guides (apt-get install cmark)")
else()
    message(STATUS "cmark not found: the guides are not made into web pages")
endif()

if(NOT WIN32)
    set(rc_pages)
    foreach(page rc-configurator rc-configurator-cli)
        if(TARGET ${page} AND EXISTS ${PROJECT_SOURCE_DIR}/man/ru/${page}.1.in)
            set(file ${CMAKE_BINARY_DIR}/man/ru/${page}.1)
            configure_file(man/ru/${page}.1.in ${file} @ONLY)
            add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${file})
            list(APPEND rc_pages ${file}.gz)
        endif()
    endforeach()
    add_custom_target(rc-russian-pages ALL DEPENDS ${rc_pages})
    install(FILES ${rc_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
endif()
