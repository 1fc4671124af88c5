/*
 * Pairs four kinds of Win32 handle with the call that releases them, as function objects that
 * ScopedHandle takes as a template argument.
 */
#pragma once
#include <windows.h>

#include "core/win/Handles.h"

// Owners for the handles only the tests acquire, beside the program's own.

struct FindCloseFn { void operator()(HANDLE h) const { FindClose(h); } };
// Gives back one reference; the module stays loaded while others hold it.
struct FreeLibraryFn { void operator()(HMODULE h) const { FreeLibrary(h); } };
struct DeleteEnhMetaFileFn { void operator()(HENHMETAFILE h) const { DeleteEnhMetaFile(h); } };
struct DeleteMetaFileFn { void operator()(HMETAFILE h) const { DeleteMetaFile(h); } };

using FileSearch = ScopedHandle<HANDLE, FindCloseFn, true>;   // FindFirstFileW
using LoadedModule = ScopedHandle<HMODULE, FreeLibraryFn>;
using EnhancedMetafile = ScopedHandle<HENHMETAFILE, DeleteEnhMetaFileFn>;
using WindowsMetafile = ScopedHandle<HMETAFILE, DeleteMetaFileFn>;
