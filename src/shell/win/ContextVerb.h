#pragma once

// The Explorer verb "Сделать фоновой картинкой CS" for the picture kinds the
// program reads (.bmp, .jpg, .jpeg, .png, .gif, .tif, .tiff, .webp),
// registered for the current user alone.
bool IsContextVerbRegistered();
void RegisterContextVerb();
void RemoveContextVerb();
