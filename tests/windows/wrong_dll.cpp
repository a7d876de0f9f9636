// A library a host must not accept as Tidyline.aip: it exports two
// functions, needs the C++ runtime DLLs, and carries resources in the wrong
// language and with the wrong version (wrong_dll.rc). The DLL check has to
// name each of these faults.
#include <string>

extern "C" __declspec(dllexport) int PluginMain(const char* caller, const char*, void*) {
  return static_cast<int>(std::string(caller).size());
}

extern "C" __declspec(dllexport) int Extra() { return 0; }
