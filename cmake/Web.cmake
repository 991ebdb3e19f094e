# The browser build (CMAKE_SYSTEM_NAME Emscripten, configured by tools/web.sh through emcmake).
# Stands in for Dependencies.cmake and Assets.cmake:
# - the libraries are the static ones tools/web.sh built into ZIBBO_WEB_PREFIX, linked by full path
#   under the same target names the desktop build finds; there is no curl (the browser fetches)
#   and no fontconfig (the fonts are packed);
# - the assets are those of a desktop build tree (ZIBBO_WEB_ASSETS: its art, sound and data
#   come from host tools), in the page's forms (below), packed into zibbo.data together with the
#   fonts cut down to the characters the game can show;
# - the page (zibbo_web_page) is an installable web app that keeps its files for offline play.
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

# The desktop tree's assets in the page's forms, in web-assets/: every PNG recompressed by
# optipng (the same pixels, colour type and depth: only its compression is tighter), every short
# effect's WAV as Ogg Vorbis (the game plays sound/NAME.ogg where it finds one; quality 5, the
# sample count kept), everything else as it is.
find_program(OPTIPNG optipng REQUIRED)
find_program(SOX sox REQUIRED)
set(ZIBBO_WEB_PACKED ${PROJECT_BINARY_DIR}/web-assets)
file(GLOB_RECURSE zibbo_host_assets CONFIGURE_DEPENDS RELATIVE ${ZIBBO_WEB_ASSETS} ${ZIBBO_WEB_ASSETS}/*)
set(zibbo_packed_outputs)
foreach(rel ${zibbo_host_assets})
  set(in ${ZIBBO_WEB_ASSETS}/${rel})
  get_filename_component(dir ${ZIBBO_WEB_PACKED}/${rel} DIRECTORY)
  if(rel MATCHES "\\.png$")
    set(out ${ZIBBO_WEB_PACKED}/${rel})
    set(cmd ${OPTIPNG} -quiet -o2 -nb -nc -np -strip all -clobber -out ${out} ${in})
  elseif(rel MATCHES "^sound/.*\\.wav$")
    string(REGEX REPLACE "\\.wav$" ".ogg" out ${ZIBBO_WEB_PACKED}/${rel})
    set(cmd ${SOX} -R ${in} -C 5 ${out})
  else()
    set(out ${ZIBBO_WEB_PACKED}/${rel})
    set(cmd ${CMAKE_COMMAND} -E copy ${in} ${out})
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${cmd}
    DEPENDS ${in}
    COMMENT "Packing ${rel}" VERBATIM)
  list(APPEND zibbo_packed_outputs ${out})
endforeach()
add_custom_target(zibbo_assets ALL DEPENDS ${zibbo_font_outputs} ${zibbo_packed_outputs})
set(ZIBBO_WEB_PACKED_FILES ${zibbo_font_outputs} ${zibbo_packed_outputs})

# SDL's audio needs these runtime functions linked in. The names start with "$", which does not
# survive the shell quoting of a link option, so the list goes through a file.
set(ZIBBO_WEB_AUDIO_FUNCS ${PROJECT_BINARY_DIR}/web-audio-funcs.json)
file(WRITE ${ZIBBO_WEB_AUDIO_FUNCS} [=[["$autoResumeAudioContext","$dynCall"]]=])

# Link options of the page; applied to the executable by zibbo_web_executable().
function(zibbo_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -sMINIFY_HTML=0 -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sEXIT_RUNTIME=0 -sENVIRONMENT=web -lidbfs.js
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ZIBBO_WEB_AUDIO_FUNCS}"
    "SHELL:--preload-file ${ZIBBO_WEB_PACKED}@/assets"
    "SHELL:--preload-file ${ZIBBO_WEB_FONT_DIR}@/fonts"
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/tools/web/shell.html")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/shell.html
    ${ZIBBO_WEB_PACKED_FILES})
  add_dependencies(${target} zibbo_assets)
endfunction()

# The installable page around a page executable (zibbo.html): its web app manifest and icons,
# drawn from tools/art/icon/app_icon.svg at the sizes phones ask for (192 and 512, a maskable
# 512, Apple's 180), and, after every link, tools/web/offline.py: the build's digest stamped
# into the page, the service worker that keeps this build's files (TARGET-sw.js), and each file
# precompressed (.gz, and .br where brotli is installed) for hosts that serve them as they are.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(BROTLI brotli)
function(zibbo_web_page target)
  set(icon_svg ${PROJECT_SOURCE_DIR}/tools/art/icon/app_icon.svg)
  set(icons)
  foreach(entry "192|${target}-icon-192" "512|${target}-icon-512" "512|${target}-icon-maskable-512"
                "180|${target}-icon-180")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 size)
    list(GET entry 1 name)
    set(out ${PROJECT_BINARY_DIR}/${name}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${RSVG_CONVERT} --format=png --width=${size} --height=${size} --output=${out} ${icon_svg}
      DEPENDS ${icon_svg}
      COMMENT "Rendering the page's icon ${name}.png" VERBATIM)
    list(APPEND icons ${out})
  endforeach()
  set(manifest ${PROJECT_BINARY_DIR}/${target}.webmanifest)
  configure_file(${PROJECT_SOURCE_DIR}/tools/web/page.webmanifest ${manifest} @ONLY)
  add_custom_target(${target}_page_files DEPENDS ${icons})
  add_dependencies(${target} ${target}_page_files)
  set(brotli_arg)
  if(BROTLI)
    set(brotli_arg --brotli ${BROTLI})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/offline.py ${PROJECT_BINARY_DIR} ${target}
      ${brotli_arg}
    COMMENT "Stamping the build into ${target}.html, writing its service worker" VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/offline.py
    ${PROJECT_SOURCE_DIR}/tools/web/service-worker.js ${manifest})
endfunction()
