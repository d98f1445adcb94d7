# Fails when the package's changelog or a manual page states another version than
# the project. Run by CTest:
#   cmake -DSOURCE=<source dir> -DVERSION=<project version> -P tools/check_version.cmake
file(STRINGS "${SOURCE}/debian/changelog" top LIMIT_COUNT 1)
string(REPLACE "." "\\." version_re "${VERSION}")
if(NOT top MATCHES "^torva \\(${version_re}(-[^)]*)?\\) ")
  message(FATAL_ERROR "debian/changelog starts with \"${top}\"; the project is ${VERSION}")
endif()
foreach(page torva.1 tvset.1)
  file(STRINGS "${SOURCE}/man/${page}" th REGEX "^\\.TH ")
  if(NOT th MATCHES "\"torva ${version_re}\"")
    message(FATAL_ERROR "man/${page}: \"${th}\" does not name torva ${VERSION}")
  endif()
endforeach()
