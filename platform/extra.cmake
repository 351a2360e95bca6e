# The platform layer's own libraries beyond the shared list: expat checks outside XML before the
# framework's parser sees it (platform/XmlGuard); fontconfig tells which languages an installed
# font writes (platform/FontLanguages; private, as no header of ours shows its types).
if(NOT TARGET PkgConfig::SXEXPAT)
  pkg_check_modules(SXEXPAT REQUIRED IMPORTED_TARGET GLOBAL expat)
endif()
if(NOT TARGET PkgConfig::SXFONTCONFIG)
  pkg_check_modules(SXFONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
endif()
target_link_libraries(${target} PUBLIC PkgConfig::SXEXPAT)
target_link_libraries(${target} PRIVATE PkgConfig::SXFONTCONFIG)
# libsodium's short hash (SipHash-2-4) keys the hash tables of text from outside (platform/KeyedHash).
if(NOT TARGET PkgConfig::SXSODIUM)
  pkg_check_modules(SXSODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
endif()
target_link_libraries(${target} PRIVATE PkgConfig::SXSODIUM)
# libX11 tells before the framework starts whether the display opens (platform/XDisplayConnection;
# Xlib's macros keep that source out of the unity batches).
if(NOT TARGET PkgConfig::SXX11)
  pkg_check_modules(SXX11 REQUIRED IMPORTED_TARGET GLOBAL x11)
endif()
target_link_libraries(${target} PRIVATE PkgConfig::SXX11)
set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/XDisplayConnection.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
