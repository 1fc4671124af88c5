#pragma once

// The Explorer verb "Сделать фоновой картинкой CS" for .bmp, .jpg and .jpeg.
bool IsContextVerbRegistered();
void RegisterContextVerb();
void RemoveContextVerb();
