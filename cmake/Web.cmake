# The browser build (CMAKE_SYSTEM_NAME Emscripten, configured by tools/web.sh through emcmake).
# Stands in for Dependencies.cmake and Assets.cmake:
# - the libraries are the static ones tools/web.sh built into ZIBBO_WEB_PREFIX, linked by full path
#   under the same target names the desktop build finds; there is no curl (the browser fetches)
#   and no fontconfig (the fonts are packed);
# - the assets are those of a desktop build tree (ZIBBO_WEB_ASSETS: its art, sound and data
#   come from host tools), packed into zibbo.data together with the fonts cut down to the
#   characters the game can show.
set(ZIBBO_WEB_PREFIX "" CACHE PATH "Folder of the libraries built for the browser (tools/web.sh)")
set(ZIBBO_WEB_ASSETS "" CACHE PATH "The assets folder of a desktop build tree")
if(NOT EXISTS "${ZIBBO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "ZIBBO_WEB_PREFIX must name the libraries built by tools/web.sh")
endif()
if(NOT IS_DIRECTORY "${ZIBBO_WEB_ASSETS}/art")
  message(FATAL_ERROR "ZIBBO_WEB_ASSETS must name a desktop build's assets folder")
endif()

# name, library file (or "" for headers or nothing)
function(zibbo_web_library name file)
  add_library(${name} INTERFACE IMPORTED)
  if(file)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ZIBBO_WEB_PREFIX}/lib/${file}")
  endif()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ZIBBO_WEB_PREFIX}/include")
endfunction()
zibbo_web_library(SDL2::SDL2 libSDL2.a)
set_property(TARGET SDL2::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${ZIBBO_WEB_PREFIX}/include/SDL2")
zibbo_web_library(SDL2_image::SDL2_image libSDL2_image.a)
zibbo_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
zibbo_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a)
set_property(TARGET SDL2_ttf::SDL2_ttf APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${ZIBBO_WEB_PREFIX}/lib/libfreetype.a")
zibbo_web_library(box2d::box2d libbox2d.a)
zibbo_web_library(OpenSSL::Crypto libcrypto.a)
zibbo_web_library(OpenSSL::SSL "")
zibbo_web_library(nlohmann_json::nlohmann_json "")
zibbo_web_library(CURL::libcurl "")
zibbo_web_library(Fontconfig::Fontconfig "")
zibbo_web_library(Threads::Threads "")

# C++ exceptions are off by default under emscripten; the game uses them.
add_compile_options(-fexceptions)
# Its libc++ 13 has coroutines only as <experimental/coroutine> (see engine/core/Coroutine.h),
# which clang 14 calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The packed files: the assets next to the "executable", and the fonts.
set(ZIBBO_WEB_FONT_DIR ${PROJECT_BINARY_DIR}/web-fonts)
find_program(PYFTSUBSET pyftsubset REQUIRED)
find_program(FC_MATCH fc-match REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZIBBO_WEB_CHARS ${PROJECT_BINARY_DIR}/web-font-chars.txt)
file(GLOB_RECURSE zibbo_text_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/data/*.json ${PROJECT_SOURCE_DIR}/core/*.cpp ${PROJECT_SOURCE_DIR}/play/*.cpp
  ${PROJECT_SOURCE_DIR}/screens/*.cpp ${PROJECT_SOURCE_DIR}/scenes/*.cpp ${PROJECT_SOURCE_DIR}/services/*.cpp)
add_custom_command(OUTPUT ${ZIBBO_WEB_CHARS}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/font_chars.py ${ZIBBO_WEB_CHARS} ${zibbo_text_sources}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/font_chars.py ${zibbo_text_sources}
  COMMENT "Collecting the characters the game can show" VERBATIM)

# The faces FontLibrary asks for, by the file names it opens in the browser (engine/ui/FontLibrary).
set(zibbo_web_fonts
  "DejaVuSans|DejaVu Sans" "NotoSansCJKjp|Noto Sans CJK JP" "NotoSansCJKkr|Noto Sans CJK KR"
  "NotoSansCJKsc|Noto Sans CJK SC" "NotoSansCJKtc|Noto Sans CJK TC")
set(zibbo_font_outputs)
foreach(entry ${zibbo_web_fonts})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 file)
  list(GET entry 1 family)
  foreach(weight Regular Bold)
    set(query "${family}")
    if(weight STREQUAL "Bold")
      set(query "${family}:bold")
    endif()
    execute_process(COMMAND ${FC_MATCH} -f "%{file}|%{index}" "${query}" OUTPUT_VARIABLE match
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "|" ";" match "${match}")
    list(GET match 0 font_file)
    list(GET match 1 font_index)
    set(out ${ZIBBO_WEB_FONT_DIR}/${file}-${weight}.ttf)
    # The page's SDL_ttf lays text out without HarfBuzz: the CJK faces' OpenType layout tables
    # (vertical forms, locale variants; over half of each cut face) are never read, so they go.
    # DejaVu keeps its tables (its kerning).
    set(layout "--layout-features=*")
    if(file MATCHES "CJK")
      set(layout "--layout-features=")
    endif()
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIBBO_WEB_FONT_DIR}
      COMMAND ${PYFTSUBSET} ${font_file} --font-number=${font_index} --text-file=${ZIBBO_WEB_CHARS}
        ${layout} --output-file=${out}
      DEPENDS ${ZIBBO_WEB_CHARS}
      COMMENT "Cutting ${family} ${weight} down to the game's characters" VERBATIM)
    list(APPEND zibbo_font_outputs ${out})
  endforeach()
endforeach()
add_custom_target(zibbo_assets ALL DEPENDS ${zibbo_font_outputs})

# SDL's audio needs these runtime functions linked in. The names start with "$", which does not
# survive the shell quoting of a link option, so the list goes through a file.
set(ZIBBO_WEB_AUDIO_FUNCS ${PROJECT_BINARY_DIR}/web-audio-funcs.json)
file(WRITE ${ZIBBO_WEB_AUDIO_FUNCS} [=[["$autoResumeAudioContext","$dynCall"]]=])

# Link options of the page; applied to the executable by zibbo_web_executable().
function(zibbo_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -sMINIFY_HTML=0 -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sEXIT_RUNTIME=0 -lidbfs.js
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ZIBBO_WEB_AUDIO_FUNCS}"
    "SHELL:--preload-file ${ZIBBO_WEB_ASSETS}@/assets"
    "SHELL:--preload-file ${ZIBBO_WEB_FONT_DIR}@/fonts"
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/tools/web/shell.html")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/shell.html)
endfunction()
