// Planted: the Windows API in an entry, which sits above every module.
#include <Windows.h>
