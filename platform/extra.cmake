# The platform layer's own libraries beyond the shared list: expat checks outside XML before the
# framework's parser sees it (platform/XmlGuard).
if(NOT TARGET PkgConfig::SXEXPAT)
  pkg_check_modules(SXEXPAT REQUIRED IMPORTED_TARGET GLOBAL expat)
endif()
target_link_libraries(${target} PUBLIC PkgConfig::SXEXPAT)
