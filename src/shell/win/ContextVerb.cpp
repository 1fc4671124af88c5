// Placeholder until the shell integration lands.
#include "shell/win/ContextVerb.h"

bool IsContextVerbRegistered() { return false; }
void RegisterContextVerb() {}
void RemoveContextVerb() {}
