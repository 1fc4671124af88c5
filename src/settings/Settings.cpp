#include "settings/Settings.h"

stdconfig Settings;
