# Mirrors the data folder (SRC) into the program folder (DST). Files the program itself writes
# (the chosen language in Lang/Lang.ini) are copied only when missing, so a rebuild keeps what
# the user chose; every other file is brought up to date.
#   cmake -DSRC=<data folder> -DDST=<program folder> -P MirrorData.cmake
cmake_minimum_required(VERSION 3.21)
set(written "Lang/Lang.ini")
if(NOT IS_DIRECTORY "${SRC}" OR DST STREQUAL "")
  message(FATAL_ERROR "MirrorData: SRC must be a folder and DST given")
endif()
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(f IN LISTS files)
  if(f IN_LIST written AND EXISTS "${DST}/${f}")
    continue()
  endif()
  get_filename_component(dir "${DST}/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SRC}/${f}" "${DST}/${f}" ONLY_IF_DIFFERENT)
endforeach()
