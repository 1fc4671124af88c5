#pragma once

// The Explorer verb "Сделать фоновой картинкой CS" for the picture
// extensions conversion/PictureKind.h offers it (.bmp, .jpg, .jpeg, .png,
// .gif, .tif, .tiff, .webp), registered for the current user alone.
bool IsContextVerbRegistered();
void RegisterContextVerb();
void RemoveContextVerb();
