# Install rules (program, desktop entry, icons, AppStream data), the CPack Debian package and
# the zip of the native Windows program.
#
#   cmake --install <build> --prefix /usr/local       # install into a prefix
#   cpack --config <build>/CPackConfig.cmake -G DEB   # or: cmake --build <build> --target package
#   cpack --config build-windows/CPackConfig.cmake    # the zip (tools/windows.sh build)
#
# The program writes nothing beside itself once installed: its temporary picture file goes to
# a private per-user temporary directory when its own directory is not writable.

include(GNUInstallDirs)

# The native Windows program (tools/windows.sh) installs into one folder to unpack anywhere,
# morva-<version>-win64, which its zip holds (with an entry of its own).
if(WIN32 AND TARGET morva AND NOT MORVA_BUILD_QT)
  set(MORVA_WINDOWS_ZIP ON)
  set(MORVA_WINDOWS_FOLDER morva-${PROJECT_VERSION}-win64)
else()
  set(MORVA_WINDOWS_ZIP OFF)
endif()

if(TARGET morva)
  if(MORVA_WINDOWS_ZIP)
    install(TARGETS morva RUNTIME DESTINATION ${MORVA_WINDOWS_FOLDER})
  else()
    install(TARGETS morva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()

  # Windows: copy the Qt libraries and plugins beside the program, where Qt 6 offers the
  # deployment script (windeployqt underneath). The JPEG reader is compiled in.
  if(WIN32 AND COMMAND qt_generate_deploy_app_script)
    qt_generate_deploy_app_script(TARGET morva OUTPUT_SCRIPT morva_deploy_script
                                  NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${morva_deploy_script})
  endif()
endif()

# Desktop integration following the freedesktop conventions (Linux and the other free desktops).
if(UNIX AND NOT APPLE)
  set(MORVA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
  install(FILES ${MORVA_PACKAGING_DIR}/morva.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${MORVA_PACKAGING_DIR}/morva.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${MORVA_PACKAGING_DIR}/icons/morva-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME morva.png)
  endforeach()
endif()

# The Windows zip's texts, with Windows line ends: the README (its @VERSION@ filled in), the
# project's licence where there is one, and the notices of the MinGW-w64 runtime (winpthreads
# among it) and of stb's JPEG reader, both compiled or linked into the program.
if(MORVA_WINDOWS_ZIP)
  set(MORVA_MINGW_NOTICE /usr/share/doc/mingw-w64-x86-64-dev/copyright
      CACHE FILEPATH "Licence notice of the MinGW-w64 runtime linked into morva.exe")
  # Copies the text file `from` to `to` in the zip, its @NAME@ filled in (README.txt.in's
  # @VERSION@), with Windows line ends.
  function(morva_zip_text from to)
    set(VERSION ${PROJECT_VERSION})
    configure_file(${from} ${CMAKE_BINARY_DIR}/zip-texts/${to} @ONLY NEWLINE_STYLE CRLF)
    cmake_path(GET to PARENT_PATH dir)
    install(FILES ${CMAKE_BINARY_DIR}/zip-texts/${to} DESTINATION ${MORVA_WINDOWS_FOLDER}/${dir})
  endfunction()
  morva_zip_text(${PROJECT_SOURCE_DIR}/src/ui/hosts/win32/README.txt.in README.txt)
  if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    morva_zip_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
  endif()
  morva_zip_text(${MORVA_MINGW_NOTICE} licences/mingw-w64.txt)
  morva_zip_text(/usr/share/doc/libstb-dev/copyright licences/stb.txt)
endif()

# ---------------------------------------------------------------------------------------------
# Packaging. Only the program's own files are installed (the tests and benchmarks have no
# install rules), so the package holds the executable and the desktop files above.

set(CPACK_PACKAGE_NAME morva)
set(CPACK_PACKAGE_VENDOR "The Morva developers")
set(MORVA_DEB_MAINTAINER "Morva maintainers <morva@example.org>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")
set(CPACK_PACKAGE_CONTACT ${MORVA_DEB_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based island strategy game")
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
elseif(MORVA_WINDOWS_ZIP)
  # morva-<version>-win64.zip holding the folder installed above (installed, not added by
  # CPack, so that the folder has its entry). Every entry gets one fixed time (FixedTimes.cmake),
  # and the strip honours SOURCE_DATE_EPOCH for the program's own time stamp, so that the same
  # program packs into the same zip.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${MORVA_WINDOWS_FOLDER})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/FixedTimes.cmake)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # morva_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
# The long description under the summary line (CPack indents it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Morva is a turn-based strategy game for one player against three to five
computer opponents on a new random island every game. Castles earn money and
train soldiers and mages; troops win or lose fights by their level alone and
wear enemy castles down. The last castle standing wins.")

# Run-time dependencies. The fonts are not linked libraries, so dpkg-shlibdeps cannot find
# them: Liberation stands in for "Times New Roman" and Comic Neue for "Comic Sans MS".
set(MORVA_DEB_FONTS "fonts-liberation, fonts-comic-neue")
find_program(MORVA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MORVA_DPKG_SHLIBDEPS)
  # The libraries' packages, with their versions, are read from the linked program; CPack
  # merges them with the list given here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${MORVA_DEB_FONTS})
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, ${MORVA_DEB_FONTS}")
endif()
# Native windows on Wayland desktops. The program runs without it (through XWayland), so it is
# recommended rather than depended on; apt installs recommended packages by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

include(CPack)

# The package test builds the package, installs it on this machine, runs it as a throwaway
# user and removes it again: it needs root and changes the system, so it is off by default.
option(MORVA_PACKAGE_TEST "Register the test that installs the Debian package (needs root)" OFF)
if(MORVA_PACKAGE_TEST)
  enable_testing()
  add_test(NAME package_install
           COMMAND ${PROJECT_SOURCE_DIR}/tests/package/test_package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_install PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 RUN_SERIAL ON)
endif()
