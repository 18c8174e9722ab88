# The interface's translations, from the sources of the targets whose texts are translated.
#   rc_add_translations(TARGET target TS_FILES file.ts... SOURCE_TARGETS target...
#                       QM_FILES_OUTPUT_VARIABLE variable)
# makes the .qm files for TARGET (their paths in the variable) and adds the update_translations
# target, which refreshes the .ts files from the SOURCE_TARGETS' own source lists: on Qt 6.8
# through its SOURCE_TARGETS, on Qt 6.4 (which reads one target's sources only) through the
# list gathered here. The tests check the translations against the same list
# (RC_TRANSLATION_SOURCES, RC_TRANSLATION_TS_FILES, RC_LUPDATE_OPTIONS).
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(RC_LUPDATE_OPTIONS -source-language ru -target-language en -locations none -no-obsolete)

# The C++ sources and headers of the targets, as absolute paths.
function(rc_target_sources out)
    set(files)
    foreach(target ${ARGN})
        get_target_property(sources ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        foreach(source ${sources})
            if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|h)$")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
            list(APPEND files ${source})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

function(rc_add_translations)
    cmake_parse_arguments(T "" "TARGET;QM_FILES_OUTPUT_VARIABLE" "TS_FILES;SOURCE_TARGETS" ${ARGN})
    rc_target_sources(sources ${T_SOURCE_TARGETS})
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.7)
        # Named, the targets are read at once; without them, from 6.7 on the call waits for the
        # end of the project and lupdate reads every target in it, the tests' too.
        set(read SOURCE_TARGETS ${T_SOURCE_TARGETS})
    else()
        # 6.4 reads the sources of the one target given, or those listed.
        set(read SOURCES ${sources})
    endif()
    qt_add_translations(${T_TARGET}
        TS_FILES ${T_TS_FILES}
        ${read}
        LUPDATE_OPTIONS ${RC_LUPDATE_OPTIONS}
        LRELEASE_OPTIONS -silent
        QM_FILES_OUTPUT_VARIABLE qm_files)
    set(${T_QM_FILES_OUTPUT_VARIABLE} ${qm_files} PARENT_SCOPE)
    set_property(GLOBAL PROPERTY RC_TRANSLATION_SOURCES ${sources})
    set_property(GLOBAL PROPERTY RC_TRANSLATION_TS_FILES ${T_TS_FILES})
endfunction()
