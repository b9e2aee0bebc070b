# What Debian asks of every package beside the program: the manual page (compressed),
# the machine-readable copyright file and the changelog (compressed) in
# /usr/share/doc/orvane-studio. gzip -n leaves out the file name and time, so the same
# sources give the same package.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(orvane_doc_build ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${orvane_doc_build})
foreach(source orvane-studio.1 changelog)
  add_custom_command(OUTPUT ${orvane_doc_build}/${source}.gz
                     COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/${source} > ${orvane_doc_build}/${source}.gz
                     DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${source} VERBATIM)
  list(APPEND orvane_doc_files ${orvane_doc_build}/${source}.gz)
endforeach()
add_custom_target(orvane_debian_docs ALL DEPENDS ${orvane_doc_files})
install(FILES ${orvane_doc_build}/orvane-studio.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${orvane_doc_build}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvane-studio)

set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvane.studio")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Orvane Studio runs up to four DMX laser projectors live. It turns the four\n"
    "fixtures into one 512-slot DMX universe and streams it as Art-Net, with arming,\n"
    "panic, blackout and a grand master between the stored values and the wire.\n"
    "It is played from the screen, from MIDI controllers and from the music.")
# Directories 0755 and files 0644/0755 inside the package, as Debian expects.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
