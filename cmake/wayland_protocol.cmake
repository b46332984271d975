# Client code for a Wayland protocol, made from its XML description by wayland-scanner:
# wayland_protocol(TARGET XML) adds NAME-client-protocol.h and NAME-protocol.c to TARGET, and
# to the target generated_sources.
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-scanner not found (libwayland-dev)")
endif()

function(wayland_protocol target xml)
  get_filename_component(name "${xml}" NAME_WE)
  set(out "${CMAKE_BINARY_DIR}/generated/wayland")
  set(header "${out}/${name}-client-protocol.h")
  set(code "${out}/${name}-protocol.c")
  add_custom_command(
    OUTPUT "${header}" "${code}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
    COMMAND ${WAYLAND_SCANNER} client-header "${xml}" "${header}"
    COMMAND ${WAYLAND_SCANNER} private-code "${xml}" "${code}"
    DEPENDS "${xml}"
    COMMENT "Wayland protocol ${name}")
  target_sources(${target} PRIVATE "${header}" "${code}")
  # Static analysis reads the sources without building them: it makes the generated ones first.
  if(NOT TARGET generated_sources)
    add_custom_target(generated_sources)
  endif()
  add_custom_target(${name}_sources DEPENDS "${header}" "${code}")
  add_dependencies(generated_sources ${name}_sources)
  target_include_directories(${target} PRIVATE "${out}")
endfunction()
