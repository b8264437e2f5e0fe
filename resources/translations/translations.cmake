# Compiles the editor's translation sources (*.ts beside this file) with lrelease and embeds
# the results in the calling library under ":/translations".
# Usage, in the library's CMakeLists.txt: kv_add_translations(TARGET)
function(kv_add_translations target)
  find_program(KV_LRELEASE NAMES lrelease lrelease-qt6
               HINTS /usr/lib/qt6/bin ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}
                     ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}
               REQUIRED)
  set(ts_dir ${PROJECT_SOURCE_DIR}/resources/translations)
  set(qm_dir ${CMAKE_CURRENT_BINARY_DIR}/translations)
  file(GLOB ts_files CONFIGURE_DEPENDS ${ts_dir}/*.ts)
  set(qm_files)
  foreach(ts ${ts_files})
    get_filename_component(base ${ts} NAME_WE)
    set(qm ${qm_dir}/${base}.qm)
    add_custom_command(OUTPUT ${qm}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_dir}
                       COMMAND ${KV_LRELEASE} -silent ${ts} -qm ${qm}
                       DEPENDS ${ts}
                       VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  # Stored uncompressed: a translator then reads its file where it lies in the library,
  # where a compressed one is unpacked into a copy at every load (each start loads the
  # English texts twice).
  qt_add_resources(${target} kv_translations PREFIX /translations BASE ${qm_dir}
                   FILES ${qm_files} OPTIONS --no-compress)
endfunction()
