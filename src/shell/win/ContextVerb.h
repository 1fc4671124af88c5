#pragma once

// The Explorer verb "Сделать фоновой картинкой CS" for .bmp, .jpg and .jpeg,
// registered for the current user alone.
bool IsContextVerbRegistered();
void RegisterContextVerb();
void RemoveContextVerb();
