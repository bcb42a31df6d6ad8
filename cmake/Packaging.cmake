# The Debian package: `cpack -G DEB` in a build folder makes wendrake_<version>_<arch>.deb from
# the install rules, with the library dependencies that dpkg-shlibdeps finds in the programs.
# The package's own conventions (compressed manual pages and changelog) are applied to its copy
# of the install only; an install from source keeps the files as they are.
set(CPACK_PACKAGE_NAME wendrake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Wendrake developers")
set(CPACK_PACKAGE_CONTACT "The Wendrake developers <maintainers@wendrake.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find dictionary words and phrases in phone numbers")
set(CPACK_PACKAGE_DESCRIPTION
    "Wendrake turns telephone-keypad digit strings into dictionary words and\n"
    "phrases, to find words in phone numbers (vanity numbers, mnemonics): 1\n"
    "separates words, and 2 to 9 spell the letters of their keys. Every\n"
    "combination of matching dictionary words is listed, one phrase a line.\n"
    "\n"
    "The package holds the window (wendrake), the command line for pipes and\n"
    "scripts (wendrake-cli) and an English dictionary made from SCOWL word lists.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://wendrake.example.org/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # wendrake_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(WENDRAKE_GUI)
  # Loaded by Qt at run time, so no library dependency names them: the platform plugins, and
  # the metric twin of the window's Arial.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
endif()

# Set only in the package's install: see the install(CODE) below, which also takes out of the
# stripped programs and modules the compiler's notes that Debian's own strip removes.
set(CPACK_CUSTOM_INSTALL_VARIABLES "WENDRAKE_DEBIAN_PACKAGE=ON")
find_program(WENDRAKE_OBJCOPY NAMES objcopy)
install(CODE "set(WENDRAKE_OBJCOPY \"${WENDRAKE_OBJCOPY}\")")
install(CODE [[
  if(WENDRAKE_DEBIAN_PACKAGE)
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(GLOB programs "${root}/bin/*")
    file(GLOB_RECURSE modules "${root}/lib/*.so")
    list(APPEND programs ${modules})
    foreach(program IN LISTS programs)
      if(WENDRAKE_OBJCOPY)
        execute_process(COMMAND "${WENDRAKE_OBJCOPY}" --remove-section=.comment "${program}"
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
          message(FATAL_ERROR "Cannot remove the .comment section of ${program}")
        endif()
      endif()
    endforeach()
    file(GLOB compress "${root}/share/man/man1/*.1" "${root}/share/doc/wendrake/changelog")
    foreach(file IN LISTS compress)
      execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "Cannot compress ${file}")
      endif()
    endforeach()
  endif()
]])

include(CPack)
