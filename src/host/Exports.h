#pragma once
// The functions the host calls by name (docs/module-abi.md). On this platform the host
// runtime's register call and the standard call are one convention.
//
// No exception leaves these functions: a failure answers 0 and leaves its message for the host
// in PravelLastErrorW / PravelLastErrorClassW until the next exported call.
#include <cstdint>

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

using PravelText = const char16_t *; // Bstr, null-terminated or counted, as each function says

PRAVEL_EXPORT std::intptr_t KOpLoadDll(std::intptr_t ignored, PravelText protocolo, PravelText sesion,
                                       PravelText servidor, PravelText codUsua, PravelText password,
                                       PravelText derechos, PravelText filtro, PravelText versionYFecha);
PRAVEL_EXPORT std::intptr_t KOpLoadDllW(std::intptr_t ignored, PravelText protocolo, PravelText sesion,
                                        PravelText servidor, PravelText codUsua, PravelText password,
                                        PravelText derechos, PravelText filtro, PravelText versionYFecha);
PRAVEL_EXPORT std::intptr_t KOpUnLoadDll();
PRAVEL_EXPORT std::intptr_t PFormCreate(std::intptr_t applicationHandle);
PRAVEL_EXPORT std::intptr_t CambiarTamano(std::int32_t alto, std::int32_t ancho);
PRAVEL_EXPORT std::intptr_t CambiarTamanoW(PravelText alto, PravelText ancho);
PRAVEL_EXPORT std::intptr_t CambiarAltura(std::int32_t alto);

PRAVEL_EXPORT std::intptr_t getServerGuidNet(char16_t **value);
PRAVEL_EXPORT std::intptr_t getServerNameNet(char16_t **value);
PRAVEL_EXPORT std::intptr_t getServerPublicT(char16_t **value);
PRAVEL_EXPORT std::intptr_t getServerGuidNetW(const char16_t **value);
PRAVEL_EXPORT std::intptr_t getServerNameNetW(const char16_t **value);
PRAVEL_EXPORT std::intptr_t getServerPublicTW(const char16_t **value);

PRAVEL_EXPORT void PravelFreeString(char16_t *text);
PRAVEL_EXPORT const char16_t *PravelLastErrorW();
PRAVEL_EXPORT const char16_t *PravelLastErrorClassW();
