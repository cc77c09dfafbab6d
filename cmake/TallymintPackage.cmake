# The Debian package: `cpack -G DEB` in the build tree, or the `package`
# target. It holds what a plain install installs, under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallymint)
set(CPACK_PACKAGE_VENDOR "The Tallymint developers")
set(CPACK_PACKAGE_CONTACT "${TALLYMINT_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for one share trade on the Thai market")
# The long description, wrapped as Debian's tools show it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tallymint works out one share trade: the break-even sell price, the profit"
  "at a typed sell price, and the sell price that yields a wanted profit, with"
  "the broker's commission and the VAT on it on both sides. Its window is in"
  "Thai, its fields keep their values from one run to the next, and numbers"
  "follow the decimal separator of the user's regional settings.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# A stripping install (the package's, or `cmake --install --strip`) strips
# the program as Debian's own packages are: besides the symbols, the
# compiler's version notes in .comment, which nothing at run time reads.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(
      COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tallymint>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
# Folders as Debian has them, whatever the umask of whoever builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tallymint developers <${TALLYMINT_CONTACT}>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TALLYMINT_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the program's own links (Qt's xcb platform plugin
# is in libqt6gui6); the Thai captions need a Thai font, which nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-thai-tlwg)
# Qt's Wayland platform plugin; without it Qt falls back to XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

include(CPack)
