# The page template of the numbered-PNG preview: installed in the "template" folder beside
# the program and mirrored there in the build tree, where KvGetInstalledFilePath looks.
set(kv_render_template ${PROJECT_SOURCE_DIR}/resources/template/template_html5.txt)
configure_file(${kv_render_template} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/template/template_html5.txt
               COPYONLY)
install(FILES ${kv_render_template} DESTINATION bin/template)

# MP4 output: OpenH264 encodes the pictures, libavformat's mp4 muxer stores the track. The
# muxer's libraries are loaded when the first MP4 is written, so only their headers are used here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KV_H264 REQUIRED IMPORTED_TARGET openh264)
pkg_check_modules(KV_LIBAV REQUIRED libavformat libavcodec libavutil)
target_link_libraries(kv_edit PRIVATE PkgConfig::KV_H264 ${CMAKE_DL_LIBS})
target_include_directories(kv_edit SYSTEM PRIVATE ${KV_LIBAV_INCLUDE_DIRS})
