# CPack pre-build script: Debian keeps the programs of the games section in /usr/games (policy 11.11),
# so the package moves them there from bin/; the game still finds its assets in ../share/curbline.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  file(RENAME "${root}/bin" "${root}/games")
endif()
