#include "core/Settings.h"

stdconfig Settings;
