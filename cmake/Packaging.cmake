# The Debian package, made by CPack from the install rules: cpack -G DEB in a build configured
# with -DRC_DEBIAN=ON -DCMAKE_INSTALL_PREFIX=/usr (scripts/package does this).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rc-configurator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Разработчики rc-configurator")
set(CPACK_PACKAGE_CONTACT "Разработчики rc-configurator <rc-configurator@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configurator for a twelve-output remote-control receiver")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads the settings of a remote-control receiver with twelve switched outputs\n"
    "over a serial line (9600 bit/s, 8N1) into a table of twelve rows (button code,\n"
    "action and time), lets them be edited and writes them back after a\n"
    "confirmation. Button codes can be learnt from the remote control, and tables\n"
    "saved to files and loaded again. The interface is in Russian, or in English\n"
    "when the desktop's interface language is English.\n"
    "\n"
    "Also contains rc-configurator-cli, which reads, writes with verification and\n"
    "compares receivers from a console, and rc-receiver-sim, a simulated receiver on\n"
    "a pseudo-terminal, for trying the tools without a receiver.\n"
    "\n"
    "Licence: GPL-3.0-or-later, with an attribution term under its section 7(b).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_RELEASE ${RC_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # rc-configurator_<version>-<revision>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link against, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binaries cannot show:
set(rc_depends
    # Qt's X11 platform plugin (libqxcb.so), without which no window opens; Qt's libraries
    # only recommend it.
    qt6-qpa-plugins
    # The window asks for "MS Sans Serif" and falls back to DejaVu Sans Condensed (in
    # fonts-dejavu-extra), which keeps every text inside its control; fonts-dejavu-core holds
    # DejaVu Sans, the desktop's sans that fontconfig offers for the rest.
    fonts-dejavu-core fonts-dejavu-extra)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${rc_depends}")

include(CPack)
