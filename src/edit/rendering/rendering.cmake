# The page template of the numbered-PNG preview: installed in the "template" folder beside
# the program and mirrored there in the build tree, where KvGetInstalledFilePath looks.
set(kv_render_template ${PROJECT_SOURCE_DIR}/resources/template/template_html5.txt)
configure_file(${kv_render_template} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/template/template_html5.txt
               COPYONLY)
install(FILES ${kv_render_template} DESTINATION bin/template)

# MP4 output: OpenH264 encodes the pictures, libavformat's mp4 muxer stores the track. The
# encoder's and the muxer's libraries are loaded when the first MP4 is written, so only their
# headers are used here; the encoder's is opened by the name its run-time file carries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KV_H264 REQUIRED openh264)
pkg_check_modules(KV_LIBAV REQUIRED libavformat libavcodec libavutil)
find_library(KV_OPENH264_LIBRARY NAMES openh264 HINTS ${KV_H264_LIBRARY_DIRS} REQUIRED)
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${KV_OPENH264_LIBRARY} OUTPUT_VARIABLE kv_openh264_dynamic)
if(NOT kv_openh264_dynamic MATCHES "SONAME +([^ \n]+)")
  message(FATAL_ERROR "OpenH264's run-time name is unknown: ${KV_OPENH264_LIBRARY}")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/rendering/openh264encoder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS KV_OPENH264_SONAME="${CMAKE_MATCH_1}")
target_link_libraries(kv_edit PRIVATE ${CMAKE_DL_LIBS})
target_include_directories(kv_edit SYSTEM PRIVATE ${KV_H264_INCLUDE_DIRS} ${KV_LIBAV_INCLUDE_DIRS})
