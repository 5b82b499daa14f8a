# Read by cpack for each generator: the Debian package gets the system layout, an archive the
# portable folder.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL system)
else()
    set(CPACK_COMPONENTS_ALL portable)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_PACKAGE_FILE_NAME "orvalen-${CPACK_PACKAGE_VERSION}-portatil")
endif()
