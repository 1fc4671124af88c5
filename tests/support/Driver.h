#pragma once
// Drives the real Velmora.exe from outside, as a user would: a throwaway game
// folder, the process, its windows, menus, message boxes and keyboard, and
// what only a probe inside its process can read. One include for a suite;
// each subject has a header of its own.
#include "ConfigFiles.h"
#include "Files.h"
#include "Keyboard.h"
#include "Menus.h"
#include "OpenDialog.h"
#include "MessageBoxes.h"
#include "Probes.h"
#include "Process.h"
#include "Text.h"
#include "Window.h"
