# What a released executable carries: the version from the VERSION file (in
# the About box and in the version resource), and a build that gives the same
# bytes on every machine and in every folder.
file(STRINGS "${CMAKE_SOURCE_DIR}/VERSION" VELMORA_VERSION LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/VERSION")
if(NOT VELMORA_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "VERSION must read MAJOR.MINOR.PATCH, not \"${VELMORA_VERSION}\"")
endif()
set(VELMORA_VERSION_MAJOR ${CMAKE_MATCH_1})
set(VELMORA_VERSION_MINOR ${CMAKE_MATCH_2})
set(VELMORA_VERSION_PATCH ${CMAKE_MATCH_3})
set(VELMORA_COPYRIGHT_YEAR 2026)
set(velmora_generated "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/VelmoraVersion.h.in" "${velmora_generated}/VelmoraVersion.h" @ONLY)

if(WIN32)
  # No link time in the PE header, no build time in the code, and no folder
  # of this machine in it.
  add_link_options(-Wl,--no-insert-timestamp)
  add_compile_options(-Werror=date-time
    "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
endif()

# velmora_release_program(target file_name description_ru description_en):
# a program that goes into the zips. It carries a version resource in a
# Russian and an English block, so that Explorer and the SmartScreen prompt
# say what it is, and no symbols or debugging data (which would name the
# folders of the machine that built the libraries).
function(velmora_release_program target file_name description_ru description_en)
  set(VELMORA_FILE_NAME "${file_name}")
  set(VELMORA_DESCRIPTION_RU "${description_ru}")
  set(VELMORA_DESCRIPTION_EN "${description_en}")
  set(rc "${velmora_generated}/${target}.version.rc")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  target_link_options(${target} PRIVATE -s)
endfunction()
