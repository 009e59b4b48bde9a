// The library registers nothing when it is loaded or unloaded: all state is created by the first
// LoadFile and released by the host with ReleaseProgram.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
