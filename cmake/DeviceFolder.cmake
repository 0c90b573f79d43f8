# Assembles device/ in the application folder: the default media (made once by the tool, since
# encoding takes a while) and the folders the player expects.
set(LUMIVEX_DEVICE_DIR ${LUMIVEX_APP_DIR}/device)
set(LUMIVEX_DEFAULT_MEDIA
    ${LUMIVEX_DEVICE_DIR}/video/Default.mpg
    ${LUMIVEX_DEVICE_DIR}/video/Default.avi
    ${LUMIVEX_DEVICE_DIR}/video/Default1.jpg
    ${LUMIVEX_DEVICE_DIR}/image/Default1.jpg
    ${LUMIVEX_DEVICE_DIR}/image/Default2.jpg
    ${LUMIVEX_DEVICE_DIR}/image/Default3.jpg)
set(LUMIVEX_MEDIA_FROM "" CACHE PATH "A device folder to copy the default media from")
if(LUMIVEX_MEDIA_FROM)
    add_custom_command(
        OUTPUT ${LUMIVEX_DEFAULT_MEDIA}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${LUMIVEX_MEDIA_FROM}/video
                ${LUMIVEX_DEVICE_DIR}/video
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${LUMIVEX_MEDIA_FROM}/image
                ${LUMIVEX_DEVICE_DIR}/image
        COMMENT "Copying the default media"
        VERBATIM)
else()
    add_custom_command(
        OUTPUT ${LUMIVEX_DEFAULT_MEDIA}
        COMMAND ${CMAKE_SOURCE_DIR}/tools/make-default-media ${LUMIVEX_DEVICE_DIR}
        DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-default-media
        COMMENT "Making the default media"
        VERBATIM)
endif()
# The mixer effect is our own data file, kept as one file a family of techniques and assembled
# in this order (the prelude first) whenever one of them changes.
set(LUMIVEX_EFFECT_PARTS common channel solo duo-transitions duo-layouts trio quad)
list(TRANSFORM LUMIVEX_EFFECT_PARTS PREPEND ${CMAKE_SOURCE_DIR}/assets/effect/)
list(TRANSFORM LUMIVEX_EFFECT_PARTS APPEND .fx)
set(LUMIVEX_EFFECT_FILE ${LUMIVEX_DEVICE_DIR}/effect/VideoMixerV4.fxo)
add_custom_command(
    OUTPUT ${LUMIVEX_EFFECT_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMIVEX_DEVICE_DIR}/effect
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${LUMIVEX_EFFECT_FILE} "-DINPUTS=${LUMIVEX_EFFECT_PARTS}"
            -P ${CMAKE_SOURCE_DIR}/cmake/ConcatFiles.cmake
    DEPENDS ${LUMIVEX_EFFECT_PARTS} ${CMAKE_SOURCE_DIR}/cmake/ConcatFiles.cmake
    COMMENT "Assembling the mixer effect"
    VERBATIM)
add_custom_target(device_folder ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMIVEX_DEVICE_DIR}/effect
            ${LUMIVEX_DEVICE_DIR}/qpf
    DEPENDS ${LUMIVEX_DEFAULT_MEDIA} ${LUMIVEX_EFFECT_FILE})
