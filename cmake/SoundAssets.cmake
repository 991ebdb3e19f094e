# Sounds: every tools/sound/music/*.score and tools/sound/sfx/*.{sfx,score} is rendered by our own
# synthesiser (zibbo_synth, tools/sound/*.cpp, standard library only) into a WAV file in
# ${ZIBBO_SOUND_WAV_DIR}. Short effects (*.sfx) ship as that WAV in ${ZIBBO_ASSET_DIR}/sound/;
# music and the long scored effects (*.score) ship as Ogg Vorbis, encoded by sox, which keeps
# the sample count exactly (the game times the main theme by the opening's length). One command
# per sound, so editing a source renders only that sound again; changing the synthesiser renders
# them all.
file(GLOB ZIBBO_SYNTH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/sound/*.cpp)
add_executable(zibbo_synth ${ZIBBO_SYNTH_SOURCES})
zibbo_target_warnings(zibbo_synth)
# It renders more than a minute of music per source: keep it fast in Debug builds too.
target_compile_options(zibbo_synth PRIVATE -O2)

find_program(SOX sox REQUIRED)
set(ZIBBO_SOUND_WAV_DIR ${PROJECT_BINARY_DIR}/sound-wav)

file(GLOB ZIBBO_SOUND_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tools/sound/music/*.score
  ${PROJECT_SOURCE_DIR}/tools/sound/sfx/*.sfx
  ${PROJECT_SOURCE_DIR}/tools/sound/sfx/*.score)

set(ZIBBO_SOUND_OUTPUTS)
set(zibbo_sound_names)
foreach(src ${ZIBBO_SOUND_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(name IN_LIST zibbo_sound_names)
    message(FATAL_ERROR "Two sound sources render to ${name}.wav; sound names must be unique")
  endif()
  list(APPEND zibbo_sound_names ${name})
  set(wav ${ZIBBO_SOUND_WAV_DIR}/${name}.wav)
  add_custom_command(OUTPUT ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIBBO_SOUND_WAV_DIR}
    COMMAND zibbo_synth ${src} ${wav}
    DEPENDS zibbo_synth ${src}
    COMMENT "Synthesising ${name}.wav"
    VERBATIM)
  if(src MATCHES "\\.score$")
    set(out ${ZIBBO_ASSET_DIR}/sound/${name}.ogg)
    # Quality 3 (about 110 kbit/s): clean for these synthesised tones at a tenth of the size.
    # -R: the same bytes on every build. The WAV an older build shipped in its place goes.
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIBBO_ASSET_DIR}/sound
      COMMAND ${SOX} -R ${wav} -C 3 ${out}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${ZIBBO_ASSET_DIR}/sound/${name}.wav
      DEPENDS ${wav}
      COMMENT "Encoding sound/${name}.ogg"
      VERBATIM)
  else()
    set(out ${ZIBBO_ASSET_DIR}/sound/${name}.wav)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${wav} ${out}
      DEPENDS ${wav}
      VERBATIM)
  endif()
  list(APPEND ZIBBO_SOUND_OUTPUTS ${out})
endforeach()

add_custom_target(zibbo_sounds DEPENDS ${ZIBBO_SOUND_OUTPUTS})
add_dependencies(zibbo_assets zibbo_sounds)
