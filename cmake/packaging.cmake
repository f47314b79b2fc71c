# The Debian package (scripts/package runs cpack): what `cmake --install` lays out, under /usr.
# Libraries the binary links come into Depends from dpkg-shlibdeps; listed by hand are what
# the game opens at run time without linking: OpenGL and EGL (SDL loads them), the CJK font
# and fc-list that finds it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME junkyard)
set(CPACK_PACKAGE_VENDOR "The junkyard developers")
set(CPACK_PACKAGE_CONTACT "The junkyard developers <junkyard@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade game: scrape junk cars, sell the frags and upgrade")
set(CPACK_PACKAGE_DESCRIPTION
  "Steer a character with a floating joystick through a junkyard, scrape
fragments off junk cars, carry them in the trunk to the merchant, sell them
for coins, buy upgrades and move on level by level over a road map.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-wqy-microhei, fontconfig")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, fonts-font-awesome")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
