# The preview contact sheet: every icon of every family, the colour cases and the
# effect sketches, rendered to PNG files for a look by eye.
add_executable(preview_contact_sheet ${CMAKE_CURRENT_LIST_DIR}/contact_sheet.cpp)
target_link_libraries(preview_contact_sheet PRIVATE orvane_ui)
