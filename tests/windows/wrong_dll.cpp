// A library a host must not accept as Tidyline.aip: it exports two
// functions, needs the C++ runtime DLLs and a function Windows XP lacks, says
// nothing of XP in its header, and carries resources in the wrong language
// and with the wrong version (wrong_dll.rc). The DLL check has to name each
// of these faults.
#define _WIN32_WINNT 0x0600  // Vista, for GetTickCount64
#include <windows.h>

#include <string>

extern "C" __declspec(dllexport) int PluginMain(const char* caller, const char*, void*) {
  return static_cast<int>(std::string(caller).size());
}

extern "C" __declspec(dllexport) int Extra() { return static_cast<int>(GetTickCount64() & 1); }
