# The RPM for Red Hat-family hosts (RHEL, Rocky, Alma, Fedora), made from the same install as the
# Debian package; cmake/RpmStaging.cmake rearranges it the way those hosts lay files out.
# Their monitoring engines look for plugins in %{_libdir}/nagios/plugins, which is /usr/lib64 on a
# 64-bit host.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_QUILLORY_RPM_LIBDIR lib64)
else()
  set(CPACK_QUILLORY_RPM_LIBDIR lib)
endif()
set(CPACK_QUILLORY_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Ahead of cmake/PackageStaging.cmake, which then gives the directories made here their modes.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/RpmStaging.cmake)

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
# rpmbuild names the machine's own architecture, not the one cross-built for.
if(CMAKE_CROSSCOMPILING)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP Applications/System)
# No package names by hand: rpmbuild's look at the programs requires the sonames of libsigc++ 2
# and zlib and the C and C++ libraries' symbol versions, which dnf resolves to whichever package
# provides them there.
# But libsystemd, which the programs load only to read the journal, where rpmbuild cannot see it.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_RPM_PACKAGE_REQUIRES "libsystemd.so.0()(64bit)")
else()
  set(CPACK_RPM_PACKAGE_REQUIRES "libsystemd.so.0")
endif()
# Relocated, the plugin would be where no engine looks.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# The filesystem package owns these; the plugin folder is shared with nagios-plugins, which the
# package does not need, so it owns that too.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/licenses /usr/share/man /usr/share/man/man1)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/quillory/LICENSE")
# The staged files are final, stripped and compressed as in the Debian package: rpmbuild's own
# passes over them would add nothing, and without a debuginfo package its build-id links under
# /usr/lib/.build-id would only point back at the programs.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define __os_install_post %{nil}\n%define _build_id_links none")
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_SOURCE_DIR}/packaging/rpm/changelog)
