#pragma once

// The Explorer verb "Сделать фоновой картинкой CS" for the picture
// extensions that kPictureKinds (decode/PictureKind.h) offers it,
// registered for the current user alone.
bool IsContextVerbRegistered();
void RegisterContextVerb();
void RemoveContextVerb();
