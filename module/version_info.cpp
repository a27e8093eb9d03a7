// The library's version marker and version texts. Linux has no version
// resource, so the texts the Windows build carries in its resource
// (pelmora.rc) are kept as data in the binary (readable with `strings`); the version itself is also in
// the file name and soname, libpelmora.so.3.3.0.0. No code reads either.

namespace {

[[gnu::used]] const char kBuildVersionMarker[] = "$BuildVer: 3.3.0.0 -  $";

// NUL-separated name=value pairs, in the order of a version resource.
[[gnu::used]] const char kVersionTexts[] =
    "FileVersion=3.3.0.0\0"
    "ProductVersion=3.3.0.0\0"
    "FileDescription=Orvane Cisco Collection Module\0"
    "InternalName=Pelmora\0"
    "OriginalFilename=Pelmora.dll\0"
    "FileType=dynamic library\0";

}  // namespace
