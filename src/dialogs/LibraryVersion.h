#pragma once
// The version data every shared library of the suite carries: one exported function,
// PravelLibraryVersion, answering "Entry=Value" lines in UTF-8 (docs/library-version.md).
// A library states it once in one of its sources:
//     PRAVEL_LIBRARY_VERSION("ErrorLib", "Ventana de errores de Pravel")
// with PRAVEL_VERSION defined by its build ("22.0.1").
#ifndef PRAVEL_VERSION
#error "PRAVEL_VERSION must be defined by the library's build"
#endif

#define PRAVEL_LIBRARY_VERSION(internalName, description)                                         \
    extern "C" __attribute__((visibility("default"))) const char *PravelLibraryVersion()          \
    {                                                                                            \
        return "CompanyName=Pravel\n"                                                            \
               "FileDescription=" description "\n"                                               \
               "FileVersion=" PRAVEL_VERSION "\n"                                                \
               "InternalName=" internalName "\n"                                                 \
               "OriginalFileName=lib" internalName ".so\n"                                       \
               "ProductName=Pravel HCM\n"                                                        \
               "ProductVersion=" PRAVEL_VERSION "\n";                                            \
    }
