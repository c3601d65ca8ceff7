# TOLMA.ini holds the passwords: it is put beside the programs readable by
# its owner only, and only when there is none, so that configuring again
# never replaces a site's edited settings.
function(tolma_install_settings source folder)
  get_filename_component(_name ${source} NAME)
  if(NOT EXISTS ${folder}/${_name})
    file(COPY ${source} DESTINATION ${folder} FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
  endif()
endfunction()
