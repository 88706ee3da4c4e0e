# The Debian package (scripts/build-deb.sh): one package with both programs, built by
# CPack with its dependencies from dpkg-shlibdeps.

# The maintainer is whoever publishes the package: "Name <address>". Left empty, it is
# taken as Debian's own tools take it, from DEBFULLNAME and DEBEMAIL (or EMAIL). There
# is no made-up default: a package names a maintainer who can be reached.
set(MARLOVAN_PACKAGE_MAINTAINER "" CACHE STRING
    "Maintainer field of the Debian package, \"Name <address>\"")
# A build folder configured when the default was a made-up address forgets it.
if(MARLOVAN_PACKAGE_MAINTAINER STREQUAL "The Marlovan Settings developers <devel@marlovan.example>")
    set_property(CACHE MARLOVAN_PACKAGE_MAINTAINER PROPERTY VALUE "")
endif()
set(maintainer "${MARLOVAN_PACKAGE_MAINTAINER}")
if(NOT maintainer)
    set(address "$ENV{DEBEMAIL}")
    if(NOT address)
        set(address "$ENV{EMAIL}")
    endif()
    if(NOT address)
        message(FATAL_ERROR "The Debian package needs a maintainer: configure with "
            "-DMARLOVAN_PACKAGE_MAINTAINER=\"Name <address>\", or set DEBFULLNAME and DEBEMAIL")
    endif()
    if(address MATCHES "<")
        set(maintainer "${address}")
    else()
        set(name "$ENV{DEBFULLNAME}")
        if(NOT name)
            set(name "The Marlovan Settings developers")
        endif()
        set(maintainer "${name} <${address}>")
    endif()
    message(STATUS "Package maintainer: ${maintainer}")
endif()
if(NOT maintainer MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "The package maintainer must read \"Name <address>\": ${maintainer}")
endif()
if(maintainer MATCHES "@[^>]*example[.>]")
    message(FATAL_ERROR "The package maintainer is a placeholder address: ${maintainer}")
endif()
set(MARLOVAN_PACKAGE_MAINTAINER_FIELD "${maintainer}")

set(debianDocs ${CMAKE_INSTALL_DATADIR}/doc/marlovan-settings)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND ${GZIP} -n -9 -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_target(marlovan_debian_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${debianDocs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marlovan-settings)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "udev")
# The GTK platform theme makes the window follow a GNOME or Xfce desktop's dark mode.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme")
if(MARLOVAN_HOMEPAGE_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MARLOVAN_HOMEPAGE_URL}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "settings, profiles and firmware updates for the Marlovan joystick")
# The summary is the synopsis; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Marlovan Settings edits every setting the Marlovan force-sensing six-axis
joystick holds: axis response curves, deadzones, knobs, buttons, autofire,
cruise control, the vibration motor and the LEDs. It sends them to the stick
and reads them back over its HID and USB serial links, keeps them as profiles
in files, shows the stick's live output and updates its firmware through the
chip's boot monitor.
.
The package holds the window program marlovan-settings and the command-line
program marlovan-cli (profiles as JSON, sending a profile at login, firmware
updates from a script), and udev rules that give the joystick and its boot
monitor to the user at the computer and keep ModemManager away from them.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/postinst ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
